#pragma once

// A copy of a dataset folder taken before a hosted-mode restore replaces it: a failed restore
// puts it back, and mapping images, which backups usually leave out, come back from it after a
// successful one. Restore points lie beside the dataset folder as "Restore_<name>.SAV<n>"; five
// generations are kept, 0 the newest, and a successful restore removes none.

#include "backup/Qv.Backup.Interfaces.h"

class TQvBackupRestorePoint : public IBackupRestorePoint
{
public:
    static constexpr int Generations = 5;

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

    QString _currentRestorePoint;
};
