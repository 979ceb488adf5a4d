#include "core/log/Qv.Log.Options.h"

TQvTextLogOptions::TQvTextLogOptions(const QString& logsDir)
    : FLogsDir(logsDir)
{}

QString TQvTextLogOptions::LogFolder() const
{
    return FLogFolder.isEmpty() ? FLogsDir : FLogFolder;
}

QString TQvTextLogOptions::Filename() const
{
    return FPrefixUserName ? FUserName + QLatin1Char('_') + FFilename : FFilename;
}

void TQvTextLogOptions::SetUserNamePrefix(bool prefix, const QString& userName)
{
    FPrefixUserName = prefix;
    FUserName = userName;
}
