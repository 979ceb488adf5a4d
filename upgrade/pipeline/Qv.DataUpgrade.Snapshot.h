#pragma once

// The copy of a dataset taken before an upgrade changes anything, and its way back after a
// failure or a cancel. The snapshot folder "FFSAVE" keeps the newest copy, FFSAVE1 to FFSAVE5
// the older ones. The database goes through the engine (embedded, a page copy in one read;
// on the server, its dump); the other files of the data folder are copied one by one, except
// the kinds a snapshot leaves out (the engine's transaction file, earlier snapshots, images and
// raster maps), which stay where they are. What an upgrade deletes or replaces (the detached
// files, old map symbols, the legacy farm folder) is kept whole, images included. A manifest
// names the dataset, the upgrade and every file, so that a restore puts back only this upgrade's
// own copy of this dataset, and removes only what the upgrade added; it marks the snapshot ended
// once the upgrade is through or put back, so that one which never ended is known at the next.

#include "core/base/MvExcept.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QJsonObject>
#include <QList>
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
    void EndSnapshot() override;
    QString SnapshotLocation() override;
    // Puts back the newest snapshot of the dataset when its upgrade never ended (the program
    // stopped part-way); true when it did. An upgrade that had written its new version is only
    // marked ended. Raises when the putting back fails.
    bool RestoreInterrupted();
    // Whether any kept generation holds a snapshot that never ended, of any dataset.
    bool HasUnendedSnapshot() const;

    // In the hosted mode the working folder's "FFSAVE", else the program's version folder's.
    QString GetSnapshotFolder() const;
    // Made anew for each snapshot object: the pipeline keeps one for the whole upgrade.
    const QString& UpgradeId() const { return fUpgradeId; }

private:
    // A snapshot folder of the dataset and its manifest.
    struct TKept
    {
        QString Folder;
        QJsonObject Manifest;
    };

    TMvDataBase& Database() const;
    // The folders an upgrade may delete or replace, kept whole, images and all.
    QStringList WholeFolders() const;
    // The kept generations that are of this dataset, newest first.
    QList<TKept> SnapshotsOfThisDataset(TMvDataBase& aDb, const QString& aFolder) const;
    void MarkEnded(TKept& aKept) const;
    // Under the snapshots' lock.
    bool PutBackInterrupted(TMvDataBase& aDb, const QString& aFolder);
    static bool WentThrough(TMvDataBase& aDb, const QJsonObject& aManifest);
    void PutBack(TMvDataBase& aDb, TKept& aKept);
    // Frees the snapshot folder's name: false when it is still taken afterwards.
    bool Rotate(const QString& aFolder) const;
    void Copy(TMvDataBase& aDb, const QString& aFolder);
    void Log(TLogLevel aLevel, const QString& aText) const;

    std::shared_ptr<IQvDataUpgradeEnvironment> fEnvironment;
    std::shared_ptr<IQvDataUpgradeLogging> fLogging;
    std::shared_ptr<TMainDatabaseFactory> fDatabaseFactory;
    QString fUpgradeId;
};

// At the open of a dataset, before its version is read: puts back an upgrade of it that never
// ended (the program stopped part-way), with the dataset to itself; true when it did. While
// another program uses the dataset nothing is put back. Raises when the putting back fails.
bool PutBackInterruptedUpgrade(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                               const TQvDataUpgradeDatasetLocation& aLocation);
