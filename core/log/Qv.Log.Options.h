#pragma once

// The system log's options. They live in the computer-wide option store under the section
// "Suite"; the names and defaults below are the stored ones. They are read once, when the writer
// is built, and hold for the life of the process.

#include "core/log/Qv.Log.h"

#include <QString>
#include <functional>

// Reads one stored option of the computer-wide store: section, name and the default to give when
// nothing is stored. The options service answers it for the composition root.
using TQvLogOptionReader =
    std::function<QString(const QString& section, const QString& name, const QString& fallback)>;

// Whether the process runs in the session of a user who is not at the machine (a secure-shell or
// remote-desktop login). Such users share the machine's logs folder at the same time.
bool QvIsRemoteSession();

class TQvLogOptions : public IQvLogOptions
{
public:
    static constexpr const char* Section = "Suite";
    static constexpr const char* LevelOption = "LogLevel";
    static constexpr const char* LevelDefault = "plInfo";
    static constexpr const char* WriteTimestampOption = "LogWriteTimestamp";
    static constexpr const char* WriteTimestampDefault = "True";

    // Takes the stored values; a level or flag the store holds in no known form keeps its
    // default.
    void Load(const TQvLogOptionReader& read);

    TLogLevel Level() const override { return FLevel; }
    bool WriteTimestamp() const override { return FWriteTimestamp; }
    void SetWriteTimestamp(bool value) override { FWriteTimestamp = value; }
    void SetLevel(TLogLevel value) override { FLevel = value; }

private:
    TLogLevel FLevel = plInfo;
    bool FWriteTimestamp = true;
};

class TQvTextLogOptions : public IQvTextLogOptions
{
public:
    static constexpr const char* Section = "Suite";
    static constexpr const char* FilenameOption = "TextLogFilename";
    static constexpr const char* FilenameDefault = "QvSystem.log";

    // The logs folder of this major version, reported while no folder is set.
    explicit TQvTextLogOptions(const QString& logsDir);

    void Load(const TQvLogOptionReader& read);

    QString LogFolder() const override;
    void SetLogFolder(const QString& value) override { FLogFolder = value; }
    // The stored name, behind the user's name and "_" when several users share the folder.
    QString Filename() const override;
    void SetFilename(const QString& value) override { FFilename = value; }

    // Users who share one machine's logs folder at the same time (remote sessions) get a file of
    // their own.
    void SetUserNamePrefix(bool prefix, const QString& userName);

private:
    QString FLogsDir;
    QString FLogFolder;
    QString FFilename = QString::fromLatin1(FilenameDefault);
    bool FPrefixUserName = false;
    QString FUserName;
};
