#pragma once

// The restore outside hosted mode: the backup form, into the open dataset's folder.

#include "backup/Qv.Backup.Interfaces.h"

#include <functional>

// The backup form's restore routine: true when the form closed with a successful restore.
using TRunDatasetRestore = std::function<bool(const QString& aDestination)>;

class TQvDesktopRestoreController : public IRestoreController
{
public:
    TQvDesktopRestoreController(TRunDatasetRestore aRunDatasetRestore,
                                std::function<QString()> aDataFolder);

    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override;
    TQvRestoreType RestoreType() const override { return rtDesktop; }

private:
    TRunDatasetRestore fRunDatasetRestore;
    std::function<QString()> fDataFolder;
};
