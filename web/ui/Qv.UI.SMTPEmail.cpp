/*
 * Creates a compose window set up from the email configuration and passes the calls of the mail
 * interface on to it. The constructor does all the wiring; after that the methods are plain
 * forwards, so recipients, body and attachments live in the window and nothing is held twice. The
 * callbacks given to the window look up the database and the session when they run, not when the
 * object is built. Registration ties the class to the container, which supplies the configuration.
 */
#include "web/ui/Qv.UI.SMTPEmail.h"

#include "core/base/MvWin32.h"
#include "core/base/Qv.EmailAddress.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/ui/Qv.UI.SMTPEmail.Client.h"
#include "web/ui/Qv.UI.SMTPEmail.Contacts.h"
#include "web/ui/Qv.UI.SMTPEmail.Log.h"

#include <QDir>

// Without a configuration the window keeps its own defaults for account, OAuth2 and send method,
// but the log file and the callbacks are still set.
TSMTPMail::TSMTPMail(const IEmailConfigPtr& aEmailConfig)
    : frmSendSMTPMail(std::make_unique<TfrmSendSMTPMail>())
{
    TfrmSendSMTPMail& window = *frmSendSMTPMail;
    window.SetLogFilename(QDir(TMvWinPath::GetLogsDir()).filePath(QStringLiteral("Email.log")));
    if (aEmailConfig) {
        const TSMTPEmailAcct* account = aEmailConfig->EmailAccount();
        // The account goes in first, so that the sign-in address found below is applied on top of
        // it.
        window.SetEmailAccount(account);
        if (account && account->EmailMethod() == emMicrosoft &&
            !account->Username().trimmed().isEmpty()) {
            // That provider sends only from the address the user signs in with.
            const QString address = NormaliseEmailAddress(account->Username());
            // A user name that is not an address, such as "farmer", leaves the account's own
            // address in place.
            if (IsValidEmailAddress(address))
                window.SetFromAddress(address);
        }
        window.SetOAuth2(aEmailConfig->OAuth2());
        window.SetSendMethod(aEmailConfig->SendMethod());
    }
    window.SetContactsEdit(
        [](int aID, int aX, int aY) { ShowCardFileEmailsForClient(uint32_t(aID), aX, aY); });
    // The database is fetched each time the contacts are loaded; with none open the list is empty.
    window.SetContactsLoad([] {
        TMvDataBase* db = (*ServiceLocator().GetService<TMainDatabaseFactory>())();
        return db ? FillClientEmailAddressList(*db) : QList<QStringList>();
    });
    // A new context is taken for each saved message, so the entry gets the user and module of that
    // moment.
    window.SetLogSentItem([](const TMvEmailMsgEntry& aEntry) {
        SaveEmailSentItem(TSentItemsContext::FromSession(), aEntry);
    });
    window.SetViewSentItems([] { ViewEmailSentItems(); });
}

// Defined here because unique_ptr needs the complete window type to delete it, and the header only
// declares that type.
TSMTPMail::~TSMTPMail() = default;

void TSMTPMail::SetEmailTo(const QString& Value)
{
    frmSendSMTPMail->SetEmailTo(Value);
}
QString TSMTPMail::GetEmailTo() const
{
    return frmSendSMTPMail->GetEmailTo();
}
QString TSMTPMail::GetEmailCc() const
{
    return frmSendSMTPMail->GetEmailCc();
}
void TSMTPMail::SetEmailCc(const QString& Value)
{
    frmSendSMTPMail->SetEmailCc(Value);
}
QString TSMTPMail::GetEmailBcc() const
{
    return frmSendSMTPMail->GetEmailBcc();
}
void TSMTPMail::SetEmailBcc(const QString& Value)
{
    frmSendSMTPMail->SetEmailBcc(Value);
}
void TSMTPMail::SetSubject(const QString& Value)
{
    frmSendSMTPMail->SetSubject(Value);
}
QString TSMTPMail::GetSubject() const
{
    return frmSendSMTPMail->Subject();
}
QStringList TSMTPMail::GetAttPathNames() const
{
    return frmSendSMTPMail->AttPathNames();
}
// With aClearBeforeAdd the line replaces the whole body; without it, the line goes below the
// present text.
void TSMTPMail::AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd)
{
    frmSendSMTPMail->AddBodyTextLine(aStr, aClearBeforeAdd);
}
bool TSMTPMail::AddFileAttachment(const QString& AFilePath)
{
    return frmSendSMTPMail->AddFileAttachment(AFilePath);
}
int TSMTPMail::ShowModal()
{
    return frmSendSMTPMail->ShowModal();
}
void TSMTPMail::SetAttPathNames(const QStringList& Value)
{
    frmSendSMTPMail->SetAttPathNames(Value);
}
bool TSMTPMail::GetAutoCloseAfterSend() const
{
    return frmSendSMTPMail->AutoCloseAfterSend();
}
void TSMTPMail::SetAutoCloseAfterSend(bool Value)
{
    frmSendSMTPMail->SetAutoCloseAfterSend(Value);
}
void TSMTPMail::ClearAttachments()
{
    frmSendSMTPMail->ClearAttachments();
}
void TSMTPMail::AddToAddress(const QString& AEmailTo)
{
    frmSendSMTPMail->AddToAddress(AEmailTo);
}
int TSMTPMail::ShowModalConfirmation(const QString& AConfirmationMsg)
{
    return frmSendSMTPMail->ShowModalConfirmation(AConfirmationMsg);
}
int TSMTPMail::ShowModalConfirmationPlus(const QString& AConfirmationMsg)
{
    return frmSendSMTPMail->ShowModalConfirmationPlus(AConfirmationMsg);
}
// Sends without showing the window.
int TSMTPMail::SendMessage()
{
    return frmSendSMTPMail->SendMessage();
}
bool TSMTPMail::GetFixedPitchMessageFont() const
{
    return frmSendSMTPMail->FixedPitchMessageFont();
}
void TSMTPMail::SetFixedPitchMessageFont(bool Value)
{
    frmSendSMTPMail->SetFixedPitchMessageFont(Value);
}
bool TSMTPMail::GetMonospaceBody() const
{
    return frmSendSMTPMail->MonospaceBody();
}
void TSMTPMail::SetMonospaceBody(bool Value)
{
    frmSendSMTPMail->SetMonospaceBody(Value);
}
// Height comes first here, the reverse of QSize.
void TSMTPMail::SetDialogSize(uint16_t AHeight, uint16_t AWidth)
{
    frmSendSMTPMail->SetDialogSize(AHeight, AWidth);
}

void RegisterSMTPMail(TContainer& aContainer)
{
    // Transient, so each resolve gets a new object with its own window, and one message's fields
    // cannot turn up in the next.
    aContainer.RegisterType<TSMTPMail>()
        .Implements<IMvEmail>(QStringLiteral("SMTP"))
        .AsTransient()
        .DelegateTo(
            [](TContainer& c) { return std::make_shared<TSMTPMail>(c.Resolve<IEmailConfig>()); });
    RegisterEmailContacts(aContainer);
}
