#include "backup/warehouse/forms/PTokRevokeH.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QvWarehouseForms;

TfrmRevokePermissions::TfrmRevokePermissions(QWidget* aOwner, IQvSessionLogPtr aSessionLog,
                                             TStoreFactory aStore)
    : TfrmMvStayOnTop(aOwner)
    , FSessionLog(std::move(aSessionLog))
    , FStoreFactory(std::move(aStore))
{
    setObjectName(QStringLiteral("frmRevokePermissions"));
    setWindowTitle(QStringLiteral("Revoke Permissions"));
    lblSelect = new QLabel(QStringLiteral("Select a set of books then click Revoke:"), this);
    lboxFTPFolders = new QListWidget(this);
    lboxFTPFolders->setObjectName(QStringLiteral("lboxFTPFolders"));
    btnRevoke = new QPushButton(QStringLiteral("&Revoke"), this);
    btnRevoke->setObjectName(QStringLiteral("btnRevoke"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRevoke);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSelect);
    layout->addWidget(lboxFTPFolders);
    layout->addWidget(lblProgress);
    layout->addWidget(pbProgress);
    layout->addLayout(buttons);
    connect(btnRevoke, &QPushButton::clicked, this, [this] { btnRevokeClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRevokePermissions::Log(const QString& aLine)
{
    LogTo(FSessionLog, aLine);
}

QvWarehouseForms::TWarehouseConnectView TfrmRevokePermissions::ConnectView() const
{
    return {lblProgress, pbProgress, FSessionLog, true};
}

void TfrmRevokePermissions::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    const QString owner = OwnerId();
    if (owner.isEmpty() || !FindMasterToken(owner + QStringLiteral("*.TOK"), true))
        return;
    lblProgress->setText(QStringLiteral("Connecting..."));
    FStore = FStoreFactory ? FStoreFactory() : nullptr;
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    if (!FStore) {
        lblProgress->setText(QStringLiteral("Connect failed. Reached max hosts."));
        return;
    }
    if (!ConnectToWarehouse(*FStore, master.LoginID, master.LoginPass, ConnectView()))
        return;
    pbProgress->hide();
    lblProgress->setText(QStringLiteral("Connected. Loading..."));
    FtpItems = FStore->ListSets();
    for (const TWarehouseBookSet& set : FtpItems)
        lboxFTPFolders->addItem(set.Description);
    FStore->Quit();
    lblProgress->clear();
}

void TfrmRevokePermissions::btnRevokeClick()
{
    const int chosen = lboxFTPFolders->currentRow();
    if (chosen < 0 || chosen >= FtpItems.size()) {
        InfoMsg(QStringLiteral("Select the set of books you wish to revoke \r\npermissions for "
                               "from the list provided. "));
        return;
    }
    if (ConfirmMsg(QStringLiteral("This will revoke permissions for this data.\r\nALL parties "
                                  "that you have given permissions to\r\nwill no longer be able to "
                                  "access this data\r\nuntil you re-issue them with new "
                                  "permissions.\r\n\r\nDo you wish to continue?"),
                   mbYesNo) != mrYes)
        return;
    const TWarehouseBookSet set = FtpItems.at(chosen);
    const QString renamed = QvWarehouseKeys::RevokedFolderName(set.Folder);
    try {
        const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
        if (!FStore ||
            !ConnectToWarehouse(*FStore, master.LoginID, master.LoginPass, ConnectView()))
            return;
        pbProgress->hide();
        const bool done = FStore->RenameFolder(set.Folder, renamed);
        FStore->Quit();
        if (!done) {
            ErrorMsg(QStringLiteral("Failed revoking permission"));
            Log(QStringLiteral("Failed revoking permission"));
            return;
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Exception line 206 PTokRevokeH ") + QString::fromUtf8(e.what()));
        return;
    }
    FtpItems.removeAt(chosen);
    delete lboxFTPFolders->takeItem(chosen);
    QString description = set.Description;
    description.replace(QLatin1Char('&'), QStringLiteral("&&"));
    InfoMsg(QStringLiteral("Permissions have been revoked for ") + description +
            QStringLiteral(".") + QStringLiteral("\r\n") +
            QStringLiteral("You will need to re-issue access keys to the third parties") +
            QStringLiteral("\r\n") + QStringLiteral("you wish to have access to this data."));
}
