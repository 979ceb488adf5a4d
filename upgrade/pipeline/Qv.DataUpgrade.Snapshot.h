#pragma once

// The copy of a dataset taken before an upgrade changes anything, and its way back after a
// failure or a cancel. The snapshot folder "FFSAVE" keeps the newest copy, FFSAVE1 to FFSAVE5
// the older ones. The database goes through the engine (embedded, a page copy in one read;
// on the server, its dump); the other files of the data folder are copied one by one, except
// the kinds a snapshot leaves out (the engine's transaction file, earlier snapshots, images and
// raster maps), which stay where they are. A manifest names the dataset, the upgrade and every
// file of the folder, so that a restore puts back only this upgrade's own copy of this dataset.

#include "core/base/MvExcept.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QString>
#include <memory>

class TMainDatabaseFactory;

QV_DECLARE_EXCEPTION(EQvDataUpgradeSnapshotException, EQvException);
QV_DECLARE_EXCEPTION(EQvDataUpgradeSnapshotRestoreException, EQvException);

class TQvDataUpgradeSnapshot : public IQvDataUpgradeSnapshot
{
public:
    TQvDataUpgradeSnapshot(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                           std::shared_ptr<IQvDataUpgradeLogging> aLogging,
                           std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory);

    bool Snapshot() override;
    bool RestoreSnapshot() override;

    // In the hosted mode the working folder's "FFSAVE", else the program's version folder's.
    QString GetSnapshotFolder() const;
    // Made anew for each snapshot object: the pipeline keeps one for the whole upgrade.
    const QString& UpgradeId() const { return fUpgradeId; }

private:
    TMvDataBase& Database() const;
    // Frees the snapshot folder's name: false when it is still taken afterwards.
    bool Rotate(const QString& aFolder) const;
    void Copy(TMvDataBase& aDb, const QString& aFolder);
    void Log(TLogLevel aLevel, const QString& aText) const;

    std::shared_ptr<IQvDataUpgradeEnvironment> fEnvironment;
    std::shared_ptr<IQvDataUpgradeLogging> fLogging;
    std::shared_ptr<TMainDatabaseFactory> fDatabaseFactory;
    QString fUpgradeId;
};
