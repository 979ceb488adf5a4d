#pragma once

// What the session asks of the backup subsystem, which registers the implementation: the entry
// controller of the "Backup" and "Restore" commands, handed out fresh by its factory.

#include <functional>
#include <memory>

enum TBackupRestore { brUndefined, brBackup, brRestore };

// Asked before the work starts; false stops it.
using TBackupRestoreBeforeStart = std::function<bool(TBackupRestore)>;

class IBackupRestoreController
{
public:
    virtual ~IBackupRestoreController() = default;
    // Backs up or restores the open dataset; with brUndefined the user is asked which, and the
    // answer is written back. True when the backup or restore was carried out.
    virtual bool Execute(TBackupRestore& aBackupRestoreType,
                         const TBackupRestoreBeforeStart& aOnBeforeBackupRestore) = 0;
};

class IBackupRestoreControllerFactory
{
public:
    virtual ~IBackupRestoreControllerFactory() = default;
    // A new controller on each call.
    virtual std::shared_ptr<IBackupRestoreController> Controller() = 0;
};
