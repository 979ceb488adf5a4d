#pragma once

// The process-wide system log: any code writes a message with a level through TQvSystemLog, and
// the registered writer appends it as one line to the daily log file. Writing to the log never
// raises: a log that cannot be written must not take down the operation that reports through it.

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

enum TLogLevel { plError = 0, plWarn = 1, plInfo = 2, plDebug = 3 };

// The level's enumerator name ("plInfo"), as option stores keep it.
QString LogLevelName(TLogLevel level);
// Reads an enumerator name; false (level unchanged) for anything else.
bool LogLevelFromName(const QString& name, TLogLevel& level);
// The word a log line shows: "ERROR", "WARN", "INFO" or "DEBUG".
QString LogLevelWord(TLogLevel level);

class IQvLogOptions
{
public:
    virtual ~IQvLogOptions() = default;
    virtual TLogLevel Level() const = 0;
    virtual bool WriteTimestamp() const = 0;
    virtual void SetWriteTimestamp(bool value) = 0;
    virtual void SetLevel(TLogLevel value) = 0;
};

class IQvTextLogOptions
{
public:
    virtual ~IQvTextLogOptions() = default;
    virtual QString LogFolder() const = 0;
    virtual void SetLogFolder(const QString& value) = 0;
    virtual QString Filename() const = 0;
    virtual void SetFilename(const QString& value) = 0;
};

class IQvLogWrite
{
public:
    virtual ~IQvLogWrite() = default;
    virtual void WriteLog(const QString& message, TLogLevel level) = 0;
    // The text is formatted (MvFormat) only when the level is written.
    virtual void WriteLog(const QString& format, const QVariantList& arguments,
                          TLogLevel level) = 0;
};

// The type under which the system log's writer is registered and resolved.
class IQvSystemLogWriter : public IQvLogWrite
{};

class TQvSystemLog
{
public:
    using TWriterResolver = std::function<std::shared_ptr<IQvSystemLogWriter>()>;

    // How the front door finds the writer on every call; the composition root points it at the
    // container. Without a resolver, or when it yields nothing, lines go to standard error.
    static void SetWriterResolver(TWriterResolver resolver);

    static void WriteLog(const QString& message, TLogLevel level);
    static void WriteLog(const QString& format, const QVariantList& arguments, TLogLevel level);
};

class TQvDebug
{
public:
    static void DebugLog(const QString& moduleName, const QString& text);
};

// Writes a line to standard error when the log itself cannot be written.
void QvLogFallback(const QString& text);

// The text as one line of a log: each line break (CR LF, CR or LF) becomes "|", so that one
// event never reads as several.
QString QvLogOneLine(const QString& text);
