/*
 * Filters events by level, makes each a single line and appends it to the file of its day. Both
 * WriteLog forms meet in WriteLine, which alone touches the file. A failed write goes to the
 * fallback output instead of raising an exception.
 */
#include "core/log/Qv.Log.Writer.TextFile.h"

#include "core/base/MvExcept.h"
#include "core/base/MvFormat.h"
#include "platform/os/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

TQvLogWriterTextFile::TQvLogWriterTextFile(std::shared_ptr<IQvLogOptions> logOptions,
                                           std::shared_ptr<IQvTextLogOptions> textLogOptions)
    : TQvLogWriter(std::move(logOptions))
    , FTextLogOptions(std::move(textLogOptions))
{
    // The folder is made once, here; WriteLine expects it to exist.
    const QString folder = FTextLogOptions->LogFolder();
    if (!QvOs::MakePrivatePath(folder))
        throw EQvException(QStringLiteral("Unable to create directory %1").arg(folder));
}

void TQvLogWriterTextFile::WriteLog(const QString& message, TLogLevel level)
{
    if (Passes(level))
        WriteLine(message, level);
}

void TQvLogWriterTextFile::WriteLog(const QString& format, const QVariantList& arguments,
                                    TLogLevel level)
{
    // Tested before formatting, so a suppressed event costs no formatting.
    if (!Passes(level))
        return;
    QString text;
    try {
        text = MvFormat(format, arguments);
    } catch (const std::exception& e) {
        // The format's fault must not hide what was to be logged.
        text = format + QStringLiteral(" (") + QString::fromUtf8(e.what()) + QLatin1Char(')');
    }
    WriteLine(text, level);
}

QString TQvLogWriterTextFile::FilePath(const QDateTime& moment) const
{
    return QDir(FTextLogOptions->LogFolder())
        .filePath(moment.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
                  FTextLogOptions->Filename());
}

void TQvLogWriterTextFile::WriteLine(const QString& text, TLogLevel level)
{
    // One moment serves both the stamp and the file name, so a line stamped 23:59:59.999 goes to
    // that day's file even if midnight passes meanwhile.
    const QDateTime now = Now();
    QString line =
        QLatin1Char('[') + LogLevelWord(level) + QStringLiteral("] ") + QvLogOneLine(text);
    // The stamp goes in front last, as in "[2025-01-31 10:15:00.000][WARN] text".
    if (WriteTimestamp())
        line = QLatin1Char('[') + Timestamp(now) + QLatin1Char(']') + line;
    const QByteArray bytes = line.toUtf8() + "\r\n";

    // Taken once the text is ready, so threads wait only for file work. The file is declared after
    // the locker and therefore closes before the lock is released.
    QMutexLocker locker(&FLock);
    QFile file(FilePath(now));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        QvLogFallback(QStringLiteral("Cannot write the log file %1 (%2): %3")
                          .arg(file.fileName(), file.errorString(), line));
    }
}
