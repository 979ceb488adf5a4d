/*
 * Writes an application log as a text file of stamped lines, optionally mirrored in a list widget
 * and passed to a handler. Public events meet in LogEvent, which creates the file when it is
 * absent, builds the line and hands it to AppendLine. That appends under a file lock, so several
 * processes can share one log. A failed write goes to ReportWriteError, which turns logging off
 * through FEnabled. Loaded writes the opening line; the destructor writes the closing one and then
 * shortens a file that has grown past its limit.
 */
#include "core/log/MvTxtLog.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/DesktopLauncher.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The codes the log's messages tell apart.
constexpr int AccessDenied = 5;
constexpr int SharingViolation = 32;
// How long a line waits for another writer's append of the same file.
constexpr int LockWaitMs = 2000;

// An open file descriptor, closed on every way out.
class TFileHandle
{
public:
    explicit TFileHandle(int handle)
        : FHandle(handle)
    {}
    ~TFileHandle()
    {
        // A failed open gives a negative descriptor, which must not be closed.
        if (FHandle >= 0)
            ::close(FHandle);
    }
    int Get() const { return FHandle; }

private:
    int FHandle;
};

QString LongTimeFormat(const QLocale& locale)
{
    // The locale's long time form without the time zone, which the stamp has never carried.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // A format such as "h:mm:ss AP t" becomes "h:mm:ss AP" once the blank left behind is trimmed.
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

TTextLog::TTextLog()
    : FLogFileName(QStringLiteral("/MOR-VANE.LOG"))
    , FEditor(QStringLiteral("NOTEPAD.EXE"))
    , FRecordOptions({ldoTime, ldoSeparator})
    , FLogOptions({loCreate, loDestroy, loMoveFile, loCreateFile, loClearFile, loViewFile})
    , FMaxFileSize(0xE000)
    , FLinesPreserved(250)
    , FSeparatorChar(QLatin1Char('>'))
    , FClock([] { return QDateTime::currentDateTime(); })
{}

TTextLog::~TTextLog()
{
    // The list widget may already be gone by now, so the closing lines go to the file only.
    FEventOutput = nullptr;
    // LogEvent can throw, and an exception leaving a destructor would end the program.
    try {
        if (FLogOptions.Contains(loDestroy))
            LogMarkerEvent(QStringLiteral("%1 closed (%2).")
                               .arg(QFileInfo(FLogFileName).fileName(), ApplicationTitle()),
                           15, QLatin1Char('*'));
        else
            LogEvent(QStringLiteral("******"));
        // 0xE000 by default, 57344 bytes. The size is taken after the closing lines, so they count
        // too.
        if (FileSize() > FMaxFileSize)
            Truncate();
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("The log %1 could not be closed: %2")
                          .arg(FLogFileName, QString::fromUtf8(e.what())));
    }
}

void TTextLog::SetClock(TClock clock)
{
    // An empty clock falls back to the system time, so FClock can always be called.
    FClock = clock ? std::move(clock) : TClock([] { return QDateTime::currentDateTime(); });
}

QString TTextLog::TimeText(const QDateTime& moment)
{
    const QLocale locale;
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), LongTimeFormat(locale));
}

void TTextLog::LogEvent(const QString& event)
{
    if (!FEnabled)
        return;
    // Checked for each event, so a log deleted while the program runs is made again, folder
    // included.
    if (!QFileInfo::exists(FLogFileName)) {
        QvOs::MakePrivatePath(QFileInfo(FLogFileName).absolutePath());
        QFile file(FLogFileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EMvException(QStringLiteral("Could not create log file \r") + FLogFileName);
        file.close();
        // The call nests only once, because the file exists by now. Its line lands before the
        // event that caused the creation.
        if (FLogOptions.Contains(loCreateFile))
            LogEvent(QStringLiteral("Created new log file"));
    }
    QString line;
    if (FRecordOptions.Contains(ldoTime))
        line += TimeText(FClock()) + QLatin1Char(' ');
    if (FRecordOptions.Contains(ldoSeparator))
        line += FSeparatorChar + QLatin1Char(' ');
    line += event;

    AppendLine(line);
    if (FEventOutput) {
        FEventOutput->addItem(line);
        FEventOutput->setCurrentRow(FEventOutput->count() - 1);
    }
    // The handler receives the bare event, without the time and separator of the file's line.
    if (FOnLogEvent)
        FOnLogEvent(this, event);
}

void TTextLog::AppendLine(const QString& line)
{
    const QByteArray path = QFile::encodeName(FLogFileName);
    // O_APPEND puts each write at the current end, even after another process has added lines.
    // There is no O_CREAT: creating the file is left to LogEvent.
    const TFileHandle file(::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (file.Get() < 0) {
        ReportWriteError(RtlIoErrorCode(errno));
        return;
    }
    // Another writer of the same file holds the lock while it appends, a moment at most: only
    // a lock held longer than that is another program keeping the file.
    const QDeadlineTimer deadline(LockWaitMs);
    // Asks without blocking and retries every 5 ms, so a stuck holder delays the caller by about
    // two seconds at most. Closing the descriptor releases the lock on every return.
    while (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            ReportWriteError(RtlIoErrorCode(errno));
            return;
        }
        QThread::msleep(5);
    }
    // Line and ending go out in one write, so the line is not built up in pieces in the file.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (::write(file.Get(), bytes.constData(), size_t(bytes.size())) != bytes.size())
        ReportWriteError(RtlIoErrorCode(errno));
}

void TTextLog::ReportWriteError(int code)
{
    QString message;
    if (code == AccessDenied)
        message = QStringLiteral("Log file ") + FLogFileName +
                  QStringLiteral("\ris read-only or is being used by another program.\r"
                                 "Logging disabled");
    else if (code == SharingViolation)
        message = QStringLiteral("Log file ") + FLogFileName +
                  QStringLiteral("\ris being used by another program.\rLogging disabled");
    else
        message = QStringLiteral("I/O Error %1 accessing log file ").arg(code) + FLogFileName +
                  QStringLiteral("\rLogging disabled");
    // Set before the message is shown, so an event logged meanwhile returns at once and does not
    // bring up another message.
    FEnabled = false;
    TQvMessageService::Show(
        [message](IQvMessageService& service) { service.ShowMessage(message); });
}

void TTextLog::LogMarkerEvent(const QString& event, int markerLength, QChar marker)
{
    LogEvent(event);
    // A negative length gives an empty marker, which is still logged as a stamped line.
    LogEvent(QString(qMax(markerLength, 0), marker));
}

void TTextLog::EditLog()
{
    // Logged before the file is opened, so the viewer already shows this entry.
    if (FLogOptions.Contains(loViewFile))
        LogEvent(QStringLiteral("Log file accessed - ") + FEditor);
    const QString editor = QStandardPaths::findExecutable(FEditor);
    // When the editor is not found, the desktop's own program for the file is used.
    TellWhenNotOpened(
        editor.isEmpty() ? QvOs::OpenDocument(FLogFileName)
                         : QvOs::StartProgram(editor, {FLogFileName}),
        QStringLiteral("the log file %1").arg(QDir::toNativeSeparators(FLogFileName)));
}

void TTextLog::ClearLog()
{
    if (QFileInfo::exists(FLogFileName))
        QFile::remove(FLogFileName);
    if (FEventOutput)
        FEventOutput->clear();
    // This event makes the file again. With loCreateFile set, "Created new log file" comes first
    // and "Log file cleared" second; without loClearFile the file stays absent until the next
    // event.
    if (FLogOptions.Contains(loClearFile))
        LogEvent(QStringLiteral("Log file cleared"));
}

void TTextLog::Loaded()
{
    if (FLogOptions.Contains(loCreate))
        LogEvent(ApplicationTitle() + QStringLiteral(" started"));
}

qint64 TTextLog::FileSize() const
{
    // Zero for a disabled or unreadable log keeps the destructor from shortening it.
    if (!FEnabled)
        return 0;
    QFile file(FLogFileName);
    return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

void TTextLog::Truncate()
{
    if (!FEnabled || !FTruncateFile)
        return;
    QFile log(FLogFileName);
    if (!log.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = log.readAll().split('\n');
    log.close();
    // A file that ends with a line break yields an empty last piece, which would otherwise count
    // as a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // With 300 lines and 250 to keep, the first 50 go. Zero or less keeps none of them, only the
    // notice written below.
    if (lines.size() > FLinesPreserved)
        lines = lines.mid(lines.size() - qMax(FLinesPreserved, 0));

    // The shortened log is written beside the old one and only then takes its place, so a
    // failure leaves the old log whole.
    const QString temporary = QFileInfo(FLogFileName).dir().filePath(QStringLiteral("LOG.TMP"));
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray text =
        (TimeText(FClock()) + QStringLiteral(" ****** Log file truncated ******")).toUtf8() +
        "\r\n";
    // Splitting at LF leaves the CR on each line. It is removed and both are written again, so
    // lines that ended in LF alone also come out with CR LF.
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        text += line + "\r\n";
    }
    // flush brings buffered write errors to light before the old log is replaced.
    const bool written = out.write(text) == text.size() && out.flush();
    out.close();
    // std::rename replaces an existing target, which QFile::rename refuses to do. It needs both
    // names on one file system, hence the temporary file in the log's own folder.
    if (!written || std::rename(QFile::encodeName(temporary).constData(),
                                QFile::encodeName(FLogFileName).constData()) != 0)
        QFile::remove(temporary);
}

QString TTextLog::ApplicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}
