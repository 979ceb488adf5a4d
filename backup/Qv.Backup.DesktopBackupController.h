#pragma once

// The backup outside hosted mode: the backup form, over the open dataset's folder.

#include "backup/Qv.Backup.Interfaces.h"

#include <QStringList>
#include <functional>

// The backup form's entry routine: the data folder, the description, whether to ask for the
// integrity check first, whether to take the budgeting program's files; 1 when the form ran.
using TRunDatasetBackup = std::function<int(const QString& aDataFolder, const QString& aDescription,
                                            bool aAskIntegrityCheck, bool aIncludeBudgets)>;

class TQvDesktopBackupController : public IBackupController
{
public:
    // aDataFolder and aNameLines read the open dataset's folder and identity.
    TQvDesktopBackupController(TRunDatasetBackup aRunDatasetBackup,
                               std::function<QString()> aDataFolder,
                               std::function<QStringList()> aNameLines);

    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override;

private:
    TRunDatasetBackup fRunDatasetBackup;
    std::function<QString()> fDataFolder;
    std::function<QStringList()> fNameLines;
};
