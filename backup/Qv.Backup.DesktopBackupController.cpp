/*
 * Runs the desktop backup: the caller's check comes first, then the presence of a form routine,
 * and the folder and name are read only after both.
 */
#include "backup/Qv.Backup.DesktopBackupController.h"

TQvDesktopBackupController::TQvDesktopBackupController(TRunDatasetBackup aRunDatasetBackup,
                                                       std::function<QString()> aDataFolder,
                                                       std::function<QStringList()> aNameLines)
    : fRunDatasetBackup(std::move(aRunDatasetBackup))
    , fDataFolder(std::move(aDataFolder))
    , fNameLines(std::move(aNameLines))
{}

bool TQvDesktopBackupController::Execute(const TBackupBeforeStart& aOnBeforeStart)
{
    if (aOnBeforeStart && !aOnBeforeStart(brBackup))
        return false;
    if (!fRunDatasetBackup)
        return false;
    // value(0) of an empty list is an empty string, so a missing or blank first name line both end
    // as "Unnamed".
    QString name = fNameLines().value(0);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Unnamed");
    return fRunDatasetBackup(fDataFolder(), name, true, false) != 0;
}
