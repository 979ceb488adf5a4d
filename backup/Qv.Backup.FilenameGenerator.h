/*
 * Declares a name maker without state of its own: the tag inside a file name is the one
 * GetVersionTag returns for that version.
 */
#pragma once

// Names of new archives: "2024-05-13 at 14-30_v118.QVBAK".

#include "backup/Qv.Backup.Interfaces.h"

class TQvBackupFilenameGen : public IBackupFilenameGenerator
{
public:
    QString GetFilename(const std::shared_ptr<IQvVersion>& aVersion,
                        const QDateTime& aDateTime) override;
    QString GetFilename(const std::shared_ptr<IQvVersion>& aVersion) override;
    QString GetVersionTag(const std::shared_ptr<IQvVersion>& aVersion) override;
};
