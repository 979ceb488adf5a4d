#pragma once

// Binds every backup and restore service in the container, and picks the backup and restore
// controllers each time one is resolved: the refusal for example data, the hosted-mode
// controllers in hosted mode, the backup form's otherwise.

#include "backup/Qv.Backup.DesktopBackupController.h"
#include "backup/Qv.Backup.DesktopRestoreController.h"
#include "core/app/Qv.Ioc.h"

// The backup form's entry routines, which the desktop controllers run. The program sets them
// where it has the form; until then the desktop controllers do nothing and answer false.
struct TQvDesktopBackupRoutines
{
    TRunDatasetBackup RunDatasetBackup;
    TRunDatasetRestore RunDatasetRestore;
};
TQvDesktopBackupRoutines& DesktopBackupRoutines();

class TQvBackupRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// The selection rules, with the container's services.
std::shared_ptr<IRestoreController> SelectRestoreController(TContainer& aContainer);
std::shared_ptr<IBackupController> SelectBackupController(TContainer& aContainer);
