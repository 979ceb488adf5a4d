#pragma once

// Granting access: the owner works through the imported permission requests, picks sets of books
// or single backups of the warehouse for each, and makes one access key per pick, saved to a
// folder or mailed to the requester.

#include "accounting/shared/PTokenP.h"
#include "backup/warehouse/Qv.Warehouse.BookStore.h"
#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"
#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QDateTime>
#include <QStringList>

class QCheckBox;
class QLabel;
class QProgressBar;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TRequestRec
{
    QString FilePath;
    QString OwnerName;
    QString OwnerCompany;
    QString OwnerEmail;
    QString RequesterName;
    QString RequesterCompany;
    QString RequesterEmail;
    QStringList Comment;
};

class TfrmGrantPermissions : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    using TStoreFactory = std::function<std::unique_ptr<IWarehouseBookStore>()>;
    TfrmGrantPermissions(QWidget* aOwner, IQvSessionLogPtr aSessionLog,
                         const TAccessKeyFiles& aFiles, TStoreFactory aStore);

    QvWarehouseForms::TChooseFolder ChooseFolder = QvWarehouseForms::AskForFolder;
    std::function<QString()> OwnerId = GetWarehouseOwnerId;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    const QList<TRequestRec>& Requests() const { return FRequestArray; }
    void ChooseRequest(int aIndex);
    void btnApplyClick();
    void btnClearClick();
    void btnSaveClick();
    void btnSendClick();

protected:
    void FormBaseShow() override;
    void done(int aResult) override;

private:
    void LoadRequests();
    void LoadBookSets();
    void LoadFiles(QTreeWidgetItem* aSet);
    void UntickAll();
    // Writes the keys into the folder and their copies into the copy folder; false when a key
    // could not be made. Each written key is handed to aWritten.
    bool MakeKeys(const QString& aFolder, const QString& aCopyFolder, bool aSending,
                  const std::function<void(const QString&)>& aWritten);
    void WriteReference(const QString& aFolder);
    bool PrepareFolder(const QString& aFolder, const QString& aFailure);
    void FinishRequest();
    void Log(const QString& aLine);

    IQvSessionLogPtr FSessionLog;
    TAccessKeyFiles FFiles;
    TStoreFactory FStoreFactory;
    std::unique_ptr<IWarehouseBookStore> FStore;
    QString FGrantedDir;
    QString FProcessedDir;
    QString FRequestDir;
    QString FOwnerID;
    QString FAllowBackup;
    QList<TRequestRec> FRequestArray;
    TTokenArray FTokenArray;
    QStringList FSummary;
    int FRequestIdx = 0;
    int FPrevIdx = -1;
    bool FError = false;

    QListWidget* nbRequests;
    QLabel* lblSentTo;
    QLabel* lblRequestedBy;
    QPlainTextEdit* memRequestComment;
    QTreeWidget* tvFTPsite;
    QCheckBox* chkLimitFiles;
    QCheckBox* chkAllowBackup;
    QPushButton* btnApply;
    QPushButton* btnClear;
    QPlainTextEdit* memSummary;
    QPushButton* btnSave;
    QPushButton* btnSend;
    QPushButton* btnClose;
    QLabel* lblProgress;
    QProgressBar* pbProgress;
};
