#pragma once

// The permission request: a user who wants access to another owner's data on the warehouse
// writes a request file for that owner, saves it to a folder or mails it, and keeps copies.

#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"
#include "backup/warehouse/forms/Qv.Warehouse.FormSupport.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QDateTime>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataIdentification;

class TfrmRequestPermissions : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The dataset's identity gives the requester's company and address; it may be absent.
    TfrmRequestPermissions(QWidget* aOwner, TDataIdentification* aDataset,
                           IQvSessionLogPtr aSessionLog, const TAccessKeyFiles& aFiles);

    QvWarehouseForms::TChooseFolder ChooseFolder = QvWarehouseForms::AskForFolder;
    // The installation's owner id, read when the form is shown.
    std::function<QString()> OwnerId = GetWarehouseOwnerId;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void btnSaveClick();
    void btnEmailClick();
    void btnAddressClick();

protected:
    void FormBaseShow() override;

private:
    bool CheckFields();
    TRequestLines RequestLines(const QString& aFileName) const;
    // Writes the request, enciphered, at the path; false, told and logged, when it cannot.
    bool WriteRequest(const QString& aPath, const QString& aFailure);
    void ClearFields();
    // "Your company" and "Email" from the open dataset.
    void FillRequesterFromDataset();

    TDataIdentification* FDataset;
    IQvSessionLogPtr FSessionLog;
    TAccessKeyFiles FFiles;
    QString FReqOwnerID;
    QString FReqSentDir;
    QString FCopyDir;

    QLineEdit* edtToName;
    QLineEdit* edtToEmail;
    QPushButton* btnAddress;
    QLineEdit* edtToCompany;
    QPlainTextEdit* memComment;
    QLineEdit* edtRequesterName;
    QLineEdit* edtRequesterEmail;
    QLineEdit* edtRequesterCompany;
    QPushButton* btnSave;
    QPushButton* btnEmail;
    QPushButton* btnClose;
};
