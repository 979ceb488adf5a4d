/*
 * Turns each event into one line and appends it to a file it holds open, raising an exception when
 * a step fails.
 */
#include "core/log/Qv.Log.FileAppender.h"

#include "core/base/MvExcept.h"

// Only names the file; the disk is not touched before the first Send.
TQvFileLogAppender::TQvFileLogAppender(const QString& fileName, TLineFormat format)
    : FFileName(fileName)
    , FFormat(std::move(format))
    , FStream(fileName)
{}

void TQvFileLogAppender::Send(TLogLevel level, const QString& text, const QDateTime& moment)
{
    if (!FFileOpened) {
        if (!FStream.open(QIODevice::WriteOnly | QIODevice::Append))
            throw EQvException(QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(FFileName, FStream.errorString()));
        // Set only after a successful open, so after a failure the next Send tries to open the
        // file again.
        FFileOpened = true;
    }
    const QString body = FFormat ? FFormat(level, text, moment)
                                 : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                                       QStringLiteral(" [") + LogLevelWord(level) +
                                       QStringLiteral("] ") + text;
    const QByteArray line = (body + QStringLiteral("\r\n")).toUtf8();
    // Flushing each line hands it to the system at once, so it does not wait in Qt's buffer.
    if (FStream.write(line) != line.size() || !FStream.flush())
        throw EQvException(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, FStream.errorString()));
}
