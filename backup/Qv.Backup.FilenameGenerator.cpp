/*
 * Joins time, version tag and extension, in that order, into an archive's name; the overload
 * without a time passes on an invalid one.
 */
#include "backup/Qv.Backup.FilenameGenerator.h"

#include "backup/Qv.Backup.Archive.h"
#include "core/base/Qv.Version.Interfaces.h"

#include <QDateTime>

QString TQvBackupFilenameGen::GetFilename(const std::shared_ptr<IQvVersion>& aVersion,
                                          const QDateTime& aDateTime)
{
    return GetDefaultBackupName(aDateTime) + GetVersionTag(aVersion) + BackupExtension;
}

QString TQvBackupFilenameGen::GetFilename(const std::shared_ptr<IQvVersion>& aVersion)
{
    return GetFilename(aVersion, QDateTime());
}

QString TQvBackupFilenameGen::GetVersionTag(const std::shared_ptr<IQvVersion>& aVersion)
{
    // A null version gives an empty tag, so the extension follows the time directly.
    return aVersion ? BackupVersionTag(aVersion->ToDataVersionString()) : QString();
}
