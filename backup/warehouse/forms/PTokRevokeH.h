#pragma once

// Revoking access: the owner renames one set's folder on the warehouse, which every access key
// granted for it names, so that none of them reaches the data any more.

#include "backup/warehouse/Qv.Warehouse.BookStore.h"
#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;
class QProgressBar;
class QListWidget;
class QPushButton;

class TfrmRevokePermissions : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    using TStoreFactory = std::function<std::unique_ptr<IWarehouseBookStore>()>;
    TfrmRevokePermissions(QWidget* aOwner, IQvSessionLogPtr aSessionLog, TStoreFactory aStore);

    std::function<QString()> OwnerId = GetWarehouseOwnerId;

    void btnRevokeClick();

protected:
    void FormBaseShow() override;

private:
    void Log(const QString& aLine);
    QvWarehouseForms::TWarehouseConnectView ConnectView() const;

    IQvSessionLogPtr FSessionLog;
    TStoreFactory FStoreFactory;
    std::unique_ptr<IWarehouseBookStore> FStore;
    QList<TWarehouseBookSet> FtpItems;

    QLabel* lblSelect;
    QListWidget* lboxFTPFolders;
    QPushButton* btnRevoke;
    QPushButton* btnClose;
    QLabel* lblProgress;
    QProgressBar* pbProgress;
};
