#pragma once

// A copy of a dataset folder taken before a hosted-mode restore replaces it: a failed restore
// puts it back, and mapping images, which backups usually leave out, come back from it after a
// successful one. Restore points lie beside the dataset folder as "Restore_<name>.SAV<n>"; five
// generations are kept, 0 the newest, and a successful restore removes none.
//
// A dataset on a database server is no file of its folder: its restore point also holds the
// database's dump, taken before the restore changes anything, and a revert loads it back, so no
// restored row outlives a revert.

#include "backup/Qv.Backup.Interfaces.h"

#include <memory>

class TMainDatabaseFactory;

class TQvBackupRestorePoint : public IBackupRestorePoint
{
public:
    static constexpr int Generations = 5;

    // Without a factory, or with an embedded database, the folder's files alone are kept.
    explicit TQvBackupRestorePoint(std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory = {});

    bool NewRestorePoint(const QString& aTarget, TBackupErrorListPtr& aErrors,
                         bool aForce) override;
    bool RevertToRestorePoint(const QString& aTarget) override;
    bool CopyRestorePointImagesToFolder(const QString& aDestinationPath) override;

    // The restore point this object made; blank until NewRestorePoint succeeds.
    QString CurrentRestorePoint() const { return _currentRestorePoint; }
    // The folder of a generation of the dataset folder's restore points.
    static QString RestorePointFolder(const QString& aTarget, int aGeneration);

private:
    bool HasRestorePoint() const { return !_currentRestorePoint.trimmed().isEmpty(); }

    std::shared_ptr<TMainDatabaseFactory> fDatabaseFactory;
    QString _currentRestorePoint;
    // The server database's dump in the restore point; blank for an embedded dataset.
    QString fDatabaseDump;
};
