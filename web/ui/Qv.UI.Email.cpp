/*
 * Chooses a mail object from the configured method and forwards the sender's calls to it. The
 * constructor makes the choice once, through MailObjectName and the container, and falls back to
 * TNoMail. Message fields go straight to the chosen object, and layout calls reach it only if it
 * has the layout interface. ShowModal first checks the settings and stops with an explanation if
 * they do not pass. RegisterMailObjects supplies the container entries this choice works from.
 */
#include "web/ui/Qv.UI.Email.h"

#include "platform/ioc/IocContainer.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "web/mail/Qv.Email.Interfaces.h"
#include "web/ui/Qv.UI.MAPIEmail.h"
#include "web/ui/Qv.UI.NoEmail.h"

namespace {

// The same constant serves the lookup in TQvMail's constructor and the registration at the end, so
// the two names cannot drift apart.
const QString MapiMailName = QStringLiteral("MAPI");
const QString SmtpMailName = QStringLiteral("SMTP");

QString MailObjectName(TEmailMethod aMethod)
{
    if (aMethod == emClient)
        return MapiMailName;
    // Relies on the declared order of TEmailMethod, both ends included. A method inserted between
    // emFuture3 and emOther is treated as SMTP without a change here; one outside the range, other
    // than emClient, gets no name.
    if (aMethod >= emFuture3 && aMethod <= emOther)
        return SmtpMailName;
    return QString();
}

const QString EnableEmailText = QStringLiteral(
    "Please use Quorvel 'Options' to enable and configure email:\r\n1. Exit back to the initial "
    "Quorvel Suite screen.\r\n2. Click the 'Options' toolbar button.\r\n3. Click the 'Send "
    "Emails' tab.");
const QString CorrectAddressText = QStringLiteral(
    "Please use Quorvel 'Options' to correct the email address:\r\n1. Exit back to the initial "
    "Quorvel Suite screen.\r\n2. Click the 'Options' toolbar button.\r\n3. Click the 'Send "
    "Emails' tab.");
const QString MoreInformation = QStringLiteral("More Information");

} // namespace

TQvMail::TQvMail(TContainer& aContainer)
    : FEmailConfig(aContainer.Resolve<IEmailConfig>())
    , FEmailConfigValidator(aContainer.Resolve<IEmailConfigValidator>())
{
    // The method is read once for the choice. If the setting changes later, EmailMethod() reports
    // the new one while FMail stays as chosen; a new TQvMail is needed to switch.
    const QString name = MailObjectName(FEmailConfig->EmailMethod());
    // HasService guards against resolving a name nobody registered. For emClient the name is
    // "MAPI" and the result a TMAPIMail; for a method without a name the container is not asked
    // and TNoMail is used. Either way FMail is set, which the forwarding methods rely on.
    if (!name.isEmpty() && aContainer.HasService<IMvEmail>(name))
        FMail = aContainer.Resolve<IMvEmail>(name);
    else
        FMail = std::make_shared<TNoMail>();
}

TEmailMethod TQvMail::EmailMethod() const
{
    return FEmailConfig->EmailMethod();
}

IMvEmailLayout* TQvMail::Layout() const
{
    // A cast across to a sibling interface, worked out at run time. TMAPIMail has both interfaces
    // and gives a pointer; TNoMail has only IMvEmail and gives null, so callers have to test the
    // result.
    return dynamic_cast<IMvEmailLayout*>(FMail.get());
}

void TQvMail::SetEmailTo(const QString& Value)
{
    FMail->SetEmailTo(Value);
}

QString TQvMail::GetEmailTo() const
{
    return FMail->GetEmailTo();
}

QString TQvMail::GetEmailCc() const
{
    return FMail->GetEmailCc();
}

void TQvMail::SetEmailCc(const QString& Value)
{
    FMail->SetEmailCc(Value);
}

QString TQvMail::GetEmailBcc() const
{
    return FMail->GetEmailBcc();
}

void TQvMail::SetEmailBcc(const QString& Value)
{
    FMail->SetEmailBcc(Value);
}

bool TQvMail::GetActive() const
{
    return FMail->GetActive();
}

void TQvMail::SetSubject(const QString& Value)
{
    FMail->SetSubject(Value);
}

QString TQvMail::GetSubject() const
{
    return FMail->GetSubject();
}

QStringList TQvMail::GetAttPathNames() const
{
    return FMail->GetAttPathNames();
}

void TQvMail::SetAttPathNames(const QStringList& Value)
{
    FMail->SetAttPathNames(Value);
}

bool TQvMail::GetAutoCloseAfterSend() const
{
    return FMail->GetAutoCloseAfterSend();
}

void TQvMail::SetAutoCloseAfterSend(bool Value)
{
    FMail->SetAutoCloseAfterSend(Value);
}

void TQvMail::AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd)
{
    FMail->AddBodyTextLine(aStr, aClearBeforeAdd);
}

bool TQvMail::AddFileAttachment(const QString& AFilePath)
{
    return FMail->AddFileAttachment(AFilePath);
}

void TQvMail::ClearAttachments()
{
    FMail->ClearAttachments();
}

void TQvMail::AddToAddress(const QString& AEmailTo)
{
    FMail->AddToAddress(AEmailTo);
}

int TQvMail::ShowModal()
{
    // Comes before the checks, so it has run whether a settings message or the compose dialog
    // opens next.
    EndAllBusy();
    // Tested before validation, so missing settings get their own message. This and the other
    // refusals return before FMail is touched: the message gathered so far stays there, and the
    // same object can be shown again.
    if (!FEmailConfig->EmailConfigured()) {
        ProductInfoMsgEx(
            QStringLiteral("Unfortunately, some email settings are needed for this set of books"),
            EnableEmailText, {}, false, QString(), QString(), true);
        return mrCancel;
    }
    // Validate returns nothing; its findings are read afterwards through IsValid and
    // StatusMessage, so it has to run first. It runs at each showing, which picks up settings
    // corrected in between.
    FEmailConfigValidator->Validate(*FEmailConfig);
    // IsValid gives a status code, not a bool. With TNoMail behind the facade, ecvsOk still leads
    // to that object's own message and mrCancel.
    switch (FEmailConfigValidator->IsValid()) {
    case ecvsOk:
        return FMail->ShowModal();
    case ecvsUserError_AddressMismatch:
        ProductWarningMsg(QStringLiteral("Email address mismatch"),
                          FEmailConfigValidator->StatusMessage(), {}, false, CorrectAddressText,
                          MoreInformation, true);
        return mrCancel;
    // Catches each status not named above, so a newly added one blocks the dialog until it gets a
    // case.
    default:
        ProductWarningMsg(QStringLiteral("There's a problem with the email settings"),
                          FEmailConfigValidator->StatusMessage(), {}, false, EnableEmailText,
                          MoreInformation, true);
        return mrCancel;
    }
}

int TQvMail::ShowModalConfirmation(const QString& AConfirmationMsg)
{
    EndAllBusy();
    return FMail->ShowModalConfirmation(AConfirmationMsg);
}

int TQvMail::ShowModalConfirmationPlus(const QString& AConfirmationMsg)
{
    EndAllBusy();
    return FMail->ShowModalConfirmationPlus(AConfirmationMsg);
}

int TQvMail::SendMessage()
{
    // The result is passed on unchanged, so its meaning comes from the chosen object: with
    // TMAPIMail, 1 for handed over, 2 for not, 3 for stopped before the dialog; with TNoMail,
    // mrCancel.
    return FMail->SendMessage();
}

bool TQvMail::GetMonospaceBody() const
{
    const IMvEmailLayout* layout = Layout();
    // Without a layout interface the answer is false, and the matching setter does nothing, so a
    // value set on TNoMail does not read back.
    return layout && layout->GetMonospaceBody();
}

void TQvMail::SetMonospaceBody(bool Value)
{
    if (IMvEmailLayout* layout = Layout())
        layout->SetMonospaceBody(Value);
}

bool TQvMail::GetFixedPitchMessageFont() const
{
    const IMvEmailLayout* layout = Layout();
    return layout && layout->GetFixedPitchMessageFont();
}

void TQvMail::SetFixedPitchMessageFont(bool Value)
{
    if (IMvEmailLayout* layout = Layout())
        layout->SetFixedPitchMessageFont(Value);
}

void TQvMail::SetDialogSize(uint16_t AHeight, uint16_t AWidth)
{
    if (IMvEmailLayout* layout = Layout())
        layout->SetDialogSize(AHeight, AWidth);
}

void RegisterMailObjects(TContainer& aContainer)
{
    // The facade is registered without a name and the desktop object with one, which keeps the
    // facade's named lookup from finding another facade. Transient gives each sender its own
    // object, so messages do not mix.
    aContainer.RegisterType<IMvEmail, TQvMail>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TQvMail>(c); });
    aContainer.RegisterType<IMvEmail, TMAPIMail>(MapiMailName)
        .AsTransient()
        .DelegateTo([](TContainer& c) { return std::make_shared<TMAPIMail>(c); });
}
