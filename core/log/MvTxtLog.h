#pragma once

// The older event log: one time-stamped line per event appended to a text file of the owner's
// choosing, optionally echoed into a list box and to a handler. The file is opened and closed
// for every line and is cut down to its last lines when the log is freed.

#include <QDateTime>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <functional>

enum TTextLogDisplayOptions { ldoTime, ldoSeparator };
enum TTextLogLogOptions { loCreate, loDestroy, loMoveFile, loCreateFile, loClearFile, loViewFile };

// Sets over the enumerations above, one bit each.
template <typename TEnum> class TTextLogSet
{
public:
    constexpr TTextLogSet() = default;
    constexpr TTextLogSet(std::initializer_list<TEnum> members)
    {
        for (TEnum member : members)
            FBits |= 1u << member;
    }
    constexpr bool Contains(TEnum member) const { return (FBits & (1u << member)) != 0; }
    constexpr bool operator==(const TTextLogSet&) const = default;

private:
    unsigned FBits = 0;
};
using TTextLogRecordOptions = TTextLogSet<TTextLogDisplayOptions>;
using TTextLogLogSettings = TTextLogSet<TTextLogLogOptions>;

class TTextLog;
using TTextLogEvent = std::function<void(TTextLog* sender, const QString& event)>;

class TTextLog
{
public:
    using TClock = std::function<QDateTime()>;

    TTextLog();
    // Writes the closing line and truncates a file grown past MaxFileSize.
    ~TTextLog();
    TTextLog(const TTextLog&) = delete;
    TTextLog& operator=(const TTextLog&) = delete;

    QString LogFileName() const { return FLogFileName; }
    void SetLogFileName(const QString& value) { FLogFileName = value; }
    QString Editor() const { return FEditor; }
    void SetEditor(const QString& value) { FEditor = value; }
    TTextLogRecordOptions RecordOptions() const { return FRecordOptions; }
    void SetRecordOptions(TTextLogRecordOptions value) { FRecordOptions = value; }
    TTextLogLogSettings LogOptions() const { return FLogOptions; }
    void SetLogOptions(TTextLogLogSettings value) { FLogOptions = value; }
    qint64 MaxFileSize() const { return FMaxFileSize; }
    void SetMaxFileSize(qint64 value) { FMaxFileSize = value; }
    int LinesPreserved() const { return FLinesPreserved; }
    void SetLinesPreserved(int value) { FLinesPreserved = value; }
    QChar SeparatorChar() const { return FSeparatorChar; }
    void SetSeparatorChar(QChar value) { FSeparatorChar = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    QListWidget* EventOutput() const { return FEventOutput; }
    void SetEventOutput(QListWidget* value) { FEventOutput = value; }
    TTextLogEvent OnLogEvent() const { return FOnLogEvent; }
    void SetOnLogEvent(TTextLogEvent value) { FOnLogEvent = std::move(value); }
    bool TruncateFile() const { return FTruncateFile; }
    void SetTruncateFile(bool value) { FTruncateFile = value; }

    // Raises EMvException when a missing log file cannot be created. A file that cannot be
    // written shows one message and disables the log.
    void LogEvent(const QString& event);
    void LogMarkerEvent(const QString& event, int markerLength, QChar marker);
    // Opens the file in the editor (or, without one on the path, in the desktop's viewer); the
    // log does not wait for it.
    void EditLog();
    void ClearLog();
    // For a log set up from stored settings: logs the start when asked to.
    void Loaded();

    // The moment lines are stamped with; the system clock by default.
    void SetClock(TClock clock);
    // The stamp of a line: the short date and long time of the current locale.
    static QString TimeText(const QDateTime& moment);

private:
    void AppendLine(const QString& line);
    void ReportWriteError(int code);
    qint64 FileSize() const;
    void Truncate();
    static QString ApplicationTitle();

    QString FLogFileName;
    QString FEditor;
    TTextLogRecordOptions FRecordOptions;
    TTextLogLogSettings FLogOptions;
    qint64 FMaxFileSize;
    int FLinesPreserved;
    QChar FSeparatorChar;
    bool FEnabled = false;
    QPointer<QListWidget> FEventOutput;
    TTextLogEvent FOnLogEvent;
    bool FTruncateFile = true;
    TClock FClock;
};
