/*
 * Runs the desktop restore once the caller's check agrees; without a form routine the answer is
 * false and the folder is not even read.
 */
#include "backup/Qv.Backup.DesktopRestoreController.h"

TQvDesktopRestoreController::TQvDesktopRestoreController(TRunDatasetRestore aRunDatasetRestore,
                                                         std::function<QString()> aDataFolder)
    : fRunDatasetRestore(std::move(aRunDatasetRestore))
    , fDataFolder(std::move(aDataFolder))
{}

bool TQvDesktopRestoreController::Execute(const TBackupBeforeStart& aOnBeforeStart)
{
    if (aOnBeforeStart && !aOnBeforeStart(brRestore))
        return false;
    return fRunDatasetRestore && fRunDatasetRestore(fDataFolder());
}
