#pragma once

// The refusal to restore over the example data, which the program installs and refreshes
// itself.

#include "backup/Qv.Backup.Interfaces.h"

class TQvExampleDataRestoreController : public IRestoreController
{
public:
    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override;
    TQvRestoreType RestoreType() const override { return rtExampleData; }
};
