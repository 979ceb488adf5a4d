#pragma once

// The one entry of the program's "Backup" and "Restore" commands: asks which when the caller did
// not say, runs the caller's check, warns that a restore overwrites the open set of books, and
// hands over to the backup or restore controller the backup subsystem registered.

#include "backup/Qv.Backup.Interfaces.h"

#include <functional>
#include <memory>

class TQvBackupRestoreController : public IBackupRestoreController
{
public:
    // aSessionActive: whether a dataset is open; aDatasetName: its first name line.
    TQvBackupRestoreController(std::shared_ptr<IBackupController> aBackup,
                               std::shared_ptr<IRestoreController> aRestore,
                               std::function<bool()> aSessionActive,
                               std::function<QString()> aDatasetName);

    bool Execute(TBackupRestore& aBackupRestoreType,
                 const TBackupRestoreBeforeStart& aOnBeforeBackupRestore) override;

private:
    bool AskBackupOrRestore(TBackupRestore& aType) const;
    bool ConfirmRestore() const;

    std::shared_ptr<IBackupController> fBackup;
    std::shared_ptr<IRestoreController> fRestore;
    std::function<bool()> fSessionActive;
    std::function<QString()> fDatasetName;
};

class TQvBackupRestoreControllerFactory : public IBackupRestoreControllerFactory
{
public:
    explicit TQvBackupRestoreControllerFactory(
        std::function<std::shared_ptr<IBackupRestoreController>()> aControllerFactory);

    std::shared_ptr<IBackupRestoreController> Controller() override;

private:
    std::function<std::shared_ptr<IBackupRestoreController>()> fControllerFactory;
};
