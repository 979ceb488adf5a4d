/*
 * Takes an existing dataset user through a disclaimer, an email page and a look-up result, and
 * finishes by linking the found account or inviting the typed address. The base wizard drives the
 * pages and makes the service calls; the overrides here add the refusal rule, the final caption
 * and the final step. Pages count in the order they are added, so the disclaimer is 0, the email
 * page 1 and the result page 2.
 */
#include "web/ui/Qv.UI.OnlineAccounts.ConvertUser.h"

#include "access/UacTypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmConvertOnlineAccount::TfrmConvertOnlineAccount(
    QWidget* aOwner, int32_t aUserId, std::shared_ptr<IUacUserService> aUserService,
    std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService)
    : TfrmOnlineAccountWizard(
          aOwner, std::move(aUserService), std::move(aOnlineAccountsService),
          {QStringLiteral("There was an issue converting this user"),
           QStringLiteral("Complete Convert User Process"),
           QStringLiteral("The current user will not be converted to a Quorvel Online Account and "
                          "will not have access to the Quorvel Live Mobile app.")})
    , fUserId(aUserId)
{
    setObjectName(QStringLiteral("frmConvertOnlineAccount"));
    setWindowTitle(QStringLiteral("Convert to Quorvel Online Account"));
    QVBoxLayout* page =
        AddPage("tabDisclaimer",
                QStringLiteral("The user account will be converted to a Quorvel Online Account"),
                &lblDisclaimerHeading);
    // Without wrapping, the label's size hint is the width of the whole line, which FormBaseShow
    // measures to widen the form.
    lblDisclaimerHeading->setWordWrap(false);
    lblDisclaimer = new QLabel(pgcWizard->widget(0));
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    page->addWidget(lblDisclaimer);
    page->addStretch();
    AddEmailPage(QStringLiteral("Quorvel Online Account Email Address"),
                 QStringLiteral("User's Email Address"));
    AddOnlineAccountPage();
    resize(531, 294);
    ShowPage(0);
}

QString TfrmConvertOnlineAccount::OnlineAccountEmail() const
{
    // Gives the address as typed, even when the account found carries its own Email.
    return edtEmail->text();
}

QString TfrmConvertOnlineAccount::RefuseAddress(const QString& aEmail) const
{
    // The converted user may already hold this address, so a match with the same UserID is
    // accepted and only another user's match refuses it.
    const std::unique_ptr<TUser> other = fUserService->GetUser(aEmail);
    return other && other->UserID() != fUserId
               ? QStringLiteral("A user already exists with this email address")
               : QString();
}

bool TfrmConvertOnlineAccount::OnFinalPage() const
{
    return CurrentPage() == pgcWizard->count() - 1;
}

QString TfrmConvertOnlineAccount::FinalCaption() const
{
    return fOnlineAccount ? QStringLiteral("Enable") : QStringLiteral("Invite");
}

void TfrmConvertOnlineAccount::FinalStep()
{
    // Nothing was written to the dataset before this call, so the undo step is empty.
    LinkOrInvite(OnlineAccountEmail(), [] {});
}

void TfrmConvertOnlineAccount::FormBaseShow()
{
    // The base enlarges the heading font, so it has to run before the heading is measured. At
    // scale 1, a hint of 500 with a left offset of 11 needs 500 + 22 + 14 = 536, and a form 531
    // wide grows to 536.
    TfrmOnlineAccountWizard::FormBaseShow();
    lblDisclaimer->setText(
        QStringLiteral("A Quorvel Online Account is required for accessing the Quorvel Live "
                       "Mobile app and Quorvel Online. \n\nOnce a user has been converted to "
                       "a Quorvel Online account, they will be required to sign in to Quorvel "
                       "using their email address and password.\n\nDo you wish to "
                       "continue?"));
    // The heading stands on one line: the form is widened to hold it with its margins.
    const int needed = lblDisclaimerHeading->sizeHint().width() +
                       2 * lblDisclaimerHeading->mapTo(this, QPoint()).x() + ScaleValue(14);
    if (width() < needed)
        resize(needed, height());
}
