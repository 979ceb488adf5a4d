/*
 * Offers no mailbox transfer: activating the channel only shows why and disables the form's file
 * list and Restore button, while SendBackup reports false and FetchForRestore hands back an empty
 * path.
 */
#include "backup/warehouse/forms/Qv.Backup.EmailChannel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void TQvEmailChannel::Activate(TfrmMvBackup& aForm)
{
    const TBackupChannelControls c = aForm.ChannelControls();
    c.Status->setText(QStringLiteral("Reading the mail program's inbox is not available on this "
                                     "system"));
    c.Files->clear();
    c.Files->setEnabled(false);
    c.Restore->setEnabled(false);
}

bool TQvEmailChannel::SendBackup(TfrmMvBackup& /*aForm*/, const QString& /*aArchive*/)
{
    return false;
}

QString TQvEmailChannel::FetchForRestore(TfrmMvBackup& /*aForm*/)
{
    return QString();
}
