#include "backup/warehouse/forms/PTokRequestH.h"

#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "core/base/Qv.EmailAddress.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/reports/MvEmailI.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QvWarehouseForms;
using namespace QvWarehouseKeys;

namespace {

QLineEdit* MakeEdit(QWidget* aParent, const char* aName)
{
    auto* edit = new QLineEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    return edit;
}

QPushButton* MakeButton(QWidget* aParent, const char* aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(QLatin1String(aName));
    return button;
}

} // namespace

TfrmRequestPermissions::TfrmRequestPermissions(QWidget* aOwner, TDataIdentification* aDataset,
                                               IQvSessionLogPtr aSessionLog,
                                               const TAccessKeyFiles& aFiles)
    : TfrmMvStayOnTop(aOwner)
    , FDataset(aDataset)
    , FSessionLog(std::move(aSessionLog))
    , FFiles(aFiles)
{
    setObjectName(QStringLiteral("frmRequestPermissions"));
    setWindowTitle(QStringLiteral("Request Permissions"));

    auto* to = new QGroupBox(QStringLiteral("Requesting from"), this);
    auto* toForm = new QFormLayout(to);
    edtToName = MakeEdit(to, "edtToName");
    edtToEmail = MakeEdit(to, "edtToEmail");
    btnAddress = MakeButton(to, "btnAddress", QStringLiteral("..."));
    edtToCompany = MakeEdit(to, "edtToCompany");
    memComment = new QPlainTextEdit(to);
    memComment->setObjectName(QStringLiteral("memComment"));
    auto* emailRow = new QHBoxLayout;
    emailRow->addWidget(edtToEmail, 1);
    emailRow->addWidget(btnAddress);
    toForm->addRow(QStringLiteral("Name:"), edtToName);
    toForm->addRow(QStringLiteral("Email:"), emailRow);
    toForm->addRow(QStringLiteral("Company:"), edtToCompany);
    toForm->addRow(QStringLiteral("Reason/Comment:"), memComment);

    auto* mine = new QGroupBox(QStringLiteral("Your Details"), this);
    auto* mineForm = new QFormLayout(mine);
    edtRequesterName = MakeEdit(mine, "edtRequesterName");
    edtRequesterEmail = MakeEdit(mine, "edtRequesterEmail");
    edtRequesterCompany = MakeEdit(mine, "edtRequesterCompany");
    mineForm->addRow(QStringLiteral("Name:"), edtRequesterName);
    mineForm->addRow(QStringLiteral("Email:"), edtRequesterEmail);
    mineForm->addRow(QStringLiteral("Company:"), edtRequesterCompany);

    btnSave = MakeButton(this, "btnSave", QStringLiteral("&Save"));
    btnEmail = MakeButton(this, "btnEmail", QStringLiteral("&Email"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("&Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnEmail);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(to);
    layout->addWidget(mine);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnAddress, &QPushButton::clicked, this, [this] { btnAddressClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRequestPermissions::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    FReqSentDir = SentDir();
    if (!EnsureFolder(FReqSentDir)) {
        ErrorMsg(QStringLiteral("Could not create ") + FReqSentDir);
        LogTo(FSessionLog, QStringLiteral("Qvwarehouse: could not create ") + FReqSentDir +
                               QStringLiteral(" in PTokRequestH"));
    }
    FCopyDir = RequestCopiesDir();
    if (!EnsureFolder(FCopyDir))
        ErrorMsg(QStringLiteral("Could not create folder. It may be that your drive is read-only "
                                "\r\nor has security permissions implemented."));
    FillRequesterFromDataset();
    FReqOwnerID = OwnerId();
}

bool TfrmRequestPermissions::CheckFields()
{
    for (QLineEdit* edit : {edtToName, edtToEmail, edtToCompany, edtRequesterName,
                            edtRequesterEmail, edtRequesterCompany}) {
        if (edit->text().trimmed().isEmpty()) {
            ErrorMsg(QStringLiteral("Please complete all fields"));
            edit->setFocus();
            return false;
        }
    }
    for (QLineEdit* edit : {edtRequesterEmail, edtToEmail}) {
        edit->setText(NormaliseEmailAddress(edit->text()));
        if (!IsValidEmailAddress(edit->text())) {
            ProductWarningMsg(QStringLiteral("The email address you entered may not be valid"),
                              QStringLiteral("Please check that you have typed it correctly."));
            edit->setFocus();
            return false;
        }
    }
    if (memComment->toPlainText().trimmed().isEmpty()) {
        ErrorMsg(QStringLiteral("You must complete all fields"));
        memComment->setFocus();
        return false;
    }
    return true;
}

TRequestLines TfrmRequestPermissions::RequestLines(const QString& aFileName) const
{
    TRequestLines lines{{QStringLiteral("Filename"), aFileName},
                        {QStringLiteral("RequesterOwnerID"), FReqOwnerID},
                        {QStringLiteral("RequesterName"), edtRequesterName->text()},
                        {QStringLiteral("RequesterCompany"), edtRequesterCompany->text()},
                        {QStringLiteral("RequesterEmail"), edtRequesterEmail->text()},
                        {QStringLiteral("OwnerName"), edtToName->text()},
                        {QStringLiteral("OwnerCompany"), edtToCompany->text()},
                        {QStringLiteral("OwnerEmail"), edtToEmail->text()}};
    const QStringList comment = memComment->toPlainText().split(QLatin1Char('\n'));
    for (int i = 0; i < comment.size(); ++i)
        lines.append({QStringLiteral("Comment%1").arg(i + 1), comment.at(i)});
    return lines;
}

bool TfrmRequestPermissions::WriteRequest(const QString& aPath, const QString& aFailure)
{
    try {
        FFiles.WriteRequest(aPath, RequestLines(QFileInfo(aPath).fileName()));
        return true;
    } catch (const std::exception&) {
        ErrorMsg(aFailure);
        LogTo(FSessionLog, QStringLiteral("Qvwarehouse: Error saving request to ") + aPath);
        return false;
    }
}

void TfrmRequestPermissions::FillRequesterFromDataset()
{
    if (FDataset) {
        edtRequesterCompany->setText(FDataset->DataName1());
        edtRequesterEmail->setText(FDataset->Email());
    }
}

void TfrmRequestPermissions::ClearFields()
{
    // The next request is the same user's: only whom it goes to and why are entered afresh.
    for (QLineEdit* edit : {edtToName, edtToEmail, edtToCompany})
        edit->clear();
    memComment->clear();
}

void TfrmRequestPermissions::btnSaveClick()
{
    if (!CheckFields())
        return;
    const QString folder =
        ChooseFolder(this, QStringLiteral("Save to"),
                     QStringLiteral("Select the folder in which to save your request"));
    if (folder.isEmpty())
        return;
    const QString name = RequestFileName(FReqOwnerID, Now(), edtToName->text());
    const QString path = QDir(folder).filePath(name);
    if (!WriteRequest(path, QStringLiteral("Error saving request.")))
        return;
    // The copies are the user's own record of what was asked; the request itself went out.
    WriteRequest(QDir(FReqSentDir).filePath(name), QStringLiteral("Error saving request."));
    WriteRequest(QDir(FCopyDir).filePath(name), QStringLiteral("Error saving request."));
    if (!QFileInfo::exists(path))
        return;
    InfoMsg(QStringLiteral("Your request has been saved to \r\n") + path);
    LogTo(FSessionLog, QStringLiteral("Qvwarehouse: Request created and saved to ") + path);
    ClearFields();
}

void TfrmRequestPermissions::btnEmailClick()
{
    if (!CheckFields())
        return;
    const std::shared_ptr<IMvEmail> mail = ContainerMail();
    if (!mail) {
        ErrorMsg(NoEmailMethodText());
        return;
    }
    const QString name = RequestFileName(FReqOwnerID, Now(), edtToName->text());
    const QString path = QDir(FReqSentDir).filePath(name);
    if (!WriteRequest(path, QStringLiteral("Error saving file.")))
        return;
    WriteRequest(QDir(FCopyDir).filePath(name), QStringLiteral("Error saving file."));
    mail->ClearAttachments();
    mail->AddBodyTextLine(memComment->toPlainText(), true);
    mail->SetSubject(QStringLiteral("Quorvel Warehouse - Requesting Permissions"));
    mail->SetEmailTo(edtToEmail->text());
    const bool attached = mail->AddFileAttachment(path);
    if (attached && mail->ShowModal() == mrOk) {
        InfoMsg(QStringLiteral("Your request to ") + edtToName->text() + QStringLiteral(" (") +
                edtToEmail->text() + QStringLiteral(") ") + QStringLiteral("\r\n") +
                QStringLiteral("has been attached to an email and sent to your default email "
                               "program,") +
                QStringLiteral("\r\n") +
                QStringLiteral("which will handle the actual sending of the email."));
        LogTo(FSessionLog, QStringLiteral("Qvwarehouse: Request emailed to ") + edtToEmail->text());
        ClearFields();
        return;
    }
    ErrorMsg(QStringLiteral("Failed attaching file to email."));
    LogTo(FSessionLog, QStringLiteral("Qvwarehouse: Error emailing file or user aborted."));
}

void TfrmRequestPermissions::btnAddressClick()
{
    const std::shared_ptr<IEmailContactsSelector> contacts = ContainerContacts();
    if (!contacts)
        return;
    QString to = edtToEmail->text();
    QString cc;
    QString bcc;
    if (contacts->SelectAddresses(to, cc, bcc))
        edtToEmail->setText(to);
}
