/*
 * Turns stored option texts into the log's settings, falling back to defaults, and builds the file
 * name and folder the text writer asks for.
 */
#include "core/log/Qv.Log.Options.h"

bool QvIsRemoteSession()
{
    // One non-empty variable is enough: SSH servers set the first two, xrdp the third.
    return !qEnvironmentVariableIsEmpty("SSH_CONNECTION") ||
           !qEnvironmentVariableIsEmpty("SSH_CLIENT") ||
           !qEnvironmentVariableIsEmpty("XRDP_SESSION");
}

// The reader must be callable; an empty one would throw here, so the registration tests it first.
void TQvLogOptions::Load(const TQvLogOptionReader& read)
{
    const QString section = QString::fromLatin1(Section);
    // The result can be ignored because an unknown name leaves FLevel as it was. Case does not
    // matter: " plwarn " gives plWarn.
    LogLevelFromName(
        read(section, QString::fromLatin1(LevelOption), QString::fromLatin1(LevelDefault))
            .trimmed(),
        FLevel);
    const QString stamp = read(section, QString::fromLatin1(WriteTimestampOption),
                               QString::fromLatin1(WriteTimestampDefault))
                              .trimmed();
    // Booleans are kept as "True" and "False"; older stores wrote "1" and "0".
    if (stamp.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || stamp == "1")
        FWriteTimestamp = true;
    else if (stamp.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || stamp == "0")
        FWriteTimestamp = false;
}

void TQvTextLogOptions::Load(const TQvLogOptionReader& read)
{
    const QString name = read(QString::fromLatin1(Section), QString::fromLatin1(FilenameOption),
                              QString::fromLatin1(FilenameDefault))
                             .trimmed();
    // A blank stored name would leave the daily file with nothing but its date.
    FFilename = name.isEmpty() ? QString::fromLatin1(FilenameDefault) : name;
}

TQvTextLogOptions::TQvTextLogOptions(const QString& logsDir)
    : FLogsDir(logsDir)
{}

QString TQvTextLogOptions::LogFolder() const
{
    return FLogFolder.isEmpty() ? FLogsDir : FLogFolder;
}

QString TQvTextLogOptions::Filename() const
{
    // For user "anna" this gives "anna_QvSystem.log", and the writer puts the date in front of it.
    return FPrefixUserName ? FUserName + QLatin1Char('_') + FFilename : FFilename;
}

void TQvTextLogOptions::SetUserNamePrefix(bool prefix, const QString& userName)
{
    FPrefixUserName = prefix;
    FUserName = userName;
}
