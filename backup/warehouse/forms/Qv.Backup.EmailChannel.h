#pragma once

// The backup form's e-mail channel. The mail program's inbox cannot be read on this system, so
// a restore from a mailed backup goes through the Drive channel once the attachment is saved;
// a backup is never mailed (the form backs up to the warehouse instead).

#include "backup/forms/PBackupH.h"

class TQvEmailChannel : public IBackupEmailChannel
{
public:
    void Activate(TfrmMvBackup& aForm) override;
    bool SendBackup(TfrmMvBackup& aForm, const QString& aArchive) override;
    QString FetchForRestore(TfrmMvBackup& aForm) override;
};
