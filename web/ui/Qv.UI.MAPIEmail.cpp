/*
 * Holds a message until it is wanted, then fills the dialog and logs on in one step,
 * PrepareAndLogon. Calls that show or send go through that step first and return 3 if it fails.
 * Subject and address lines are kept and set again each time, while added recipients, body lines
 * and attachments are queues emptied on hand-over. Auto-close and layout settings bypass this and
 * go directly to the dialog.
 */
#include "web/ui/Qv.UI.MAPIEmail.h"

#include "core/base/MvWin32.h"
#include "platform/ioc/IocContainer.h"
#include "web/mail/Qv.Email.Interfaces.h"
#include "web/ui/MvSendMailH.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <QDir>

TMAPIMail::TMAPIMail(TContainer& aContainer)
    : frmSendMail(std::make_unique<TfrmSendMail>().release())
{
    frmSendMail->SetLogFilename(
        QDir(TMvWinPath::GetLogsDir()).filePath(QStringLiteral("Email.log")));
    if (aContainer.HasService<IEmailContactsSelector>())
        frmSendMail->SetMvEmailSelectContacts(aContainer.Resolve<IEmailContactsSelector>());
    fdmEmailConfig = aContainer.Resolve<IEmailConfig>();
}

// The dialog may still be handling events of its own: it goes once they are done.
TMAPIMail::~TMAPIMail()
{
    // The QPointer turns null if an owner window has already destroyed the dialog, which prevents
    // a second deletion.
    if (frmSendMail)
        frmSendMail->deleteLater();
}

bool TMAPIMail::GetActive() const
{
    return frmSendMail->GetActive();
}

bool TMAPIMail::GetAutoCloseAfterSend() const
{
    return frmSendMail->GetAutoCloseAfterSend();
}

void TMAPIMail::SetAutoCloseAfterSend(bool Value)
{
    frmSendMail->SetAutoCloseAfterSend(Value);
}

void TMAPIMail::AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd)
{
    // Clears only the queue. Adding "A", "B" and then "C" with the flag set leaves just "C" to
    // hand over.
    if (aClearBeforeAdd)
        fBodyTextLine.clear();
    fBodyTextLine << aStr;
}

bool TMAPIMail::AddFileAttachment(const QString& AFilePath)
{
    fAttachments << AFilePath;
    // True means queued: the path first reaches the dialog in PrepareAndLogon.
    return true;
}

void TMAPIMail::ClearAttachments()
{
    fAttachments.clear();
    // Paths from an earlier hand-over are no longer in the queue but may still be listed in the
    // dialog, so both are cleared.
    frmSendMail->ClearAttachments();
}

void TMAPIMail::AddToAddress(const QString& AEmailTo)
{
    fAddressesTo << AEmailTo;
}

// The queued recipients and body lines are handed over once: showing the object again hands
// over only what was queued since.
bool TMAPIMail::PrepareAndLogon()
{
    TfrmSendMail& dialog = *frmSendMail;
    dialog.SetSubject(fSubject);
    dialog.SetEmailTo(fEmailTo);
    dialog.SetEmailCc(fEmailCC);
    dialog.SetEmailBcc(fEmailBcc);
    // Follows SetEmailTo, so these addresses are added to the line just set. GetEmailTo does not
    // include them.
    for (const QString& address : std::as_const(fAddressesTo))
        dialog.AddToAddress(address);
    fAddressesTo.clear();
    bool attached = true;
    for (const QString& path : std::as_const(fAttachments))
        attached = dialog.AddFileAttachment(path);
    fAttachments.clear();
    if (!attached) {
        FLoggedOn = false;
        return false;
    }
    // The clear flag was already applied when each line was queued; passing false here lets the
    // lines build up in order.
    for (const QString& line : std::as_const(fBodyTextLine))
        dialog.AddBodyTextLine(line, false);
    fBodyTextLine.clear();
    // An active session is reused: the || skips Logon when GetActive is true.
    FLoggedOn = dialog.GetActive() || dialog.Logon(fdmEmailConfig->EmailClientString(), {});
    return FLoggedOn;
}

int TMAPIMail::ShowModal()
{
    return PrepareAndLogon() ? frmSendMail->ShowModal() : 3;
}

int TMAPIMail::ShowModalConfirmation(const QString& AConfirmationMsg)
{
    return PrepareAndLogon() ? frmSendMail->ShowModalConfirmation(AConfirmationMsg) : 3;
}

int TMAPIMail::ShowModalConfirmationPlus(const QString& AConfirmationMsg)
{
    return PrepareAndLogon() ? frmSendMail->ShowModalConfirmationPlus(AConfirmationMsg) : 3;
}

int TMAPIMail::SendMessage()
{
    return PrepareAndLogon() ? frmSendMail->SendMessage() : 3;
}

bool TMAPIMail::GetMonospaceBody() const
{
    return frmSendMail->MonospaceBody();
}

void TMAPIMail::SetMonospaceBody(bool Value)
{
    frmSendMail->SetMonospaceBody(Value);
}

bool TMAPIMail::GetFixedPitchMessageFont() const
{
    return frmSendMail->FixedPitchMessageFont();
}

void TMAPIMail::SetFixedPitchMessageFont(bool Value)
{
    frmSendMail->SetFixedPitchMessageFont(Value);
}

void TMAPIMail::SetDialogSize(uint16_t AHeight, uint16_t AWidth)
{
    frmSendMail->SetDialogSize(AHeight, AWidth);
}
