/*
 * Adds a new dataset user in three pages: address, look-up result, then name and role. The look-up
 * fills the details page through AddressLookedUp, and the read-only state of the name fields then
 * records that an account was found. FinalStep checks the input, stores the user through the users
 * page and only then links or invites. The stored user is kept in fUser, which tells a later try
 * that the insert is already done and gives UndoInsert the user to delete.
 */
#include "web/ui/Qv.UI.OnlineAccounts.NewUser.h"

#include "ui/uac/UacManageUsersH.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmNewOnlineAccount::TfrmNewOnlineAccount(
    QWidget* aOwner, TfrmManageUsers* aManageUsers, const TRoleList& aRoles,
    std::shared_ptr<IUacUserService> aUserService,
    std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService)
    : TfrmOnlineAccountWizard(
          aOwner, std::move(aUserService), std::move(aOnlineAccountsService),
          {QStringLiteral("There was an issue creating the new user"),
           QStringLiteral("Complete Add User Process"),
           QStringLiteral("The new user will not be created and will not have access to this "
                          "data.")})
    , fManageUsers(aManageUsers)
    , fRoles(std::make_unique<TRoleList>())
{
    setObjectName(QStringLiteral("frmNewOnlineAccount"));
    setWindowTitle(QStringLiteral("New Quorvel Online Account"));
    // The roles are copied one by one, so the wizard does not depend on the caller's list staying
    // alive.
    for (const auto& role : aRoles)
        fRoles->Add(std::make_unique<TRole>(*role));
    AddEmailPage(QStringLiteral("Quorvel Online Account"),
                 QStringLiteral("New User's Email Address"));
    AddOnlineAccountPage();

    QVBoxLayout* page = AddPage("tabDetails", QStringLiteral("New User's Details"));
    // A page just added is the last one, so its index is count() - 1, here 2 after the email and
    // look-up pages.
    fDetailsPage = pgcWizard->count() - 1;
    QWidget* owner = pgcWizard->widget(fDetailsPage);
    auto* form = new QFormLayout;
    const auto edit = [&](const char* aName, const QString& aCaption) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(aName));
        form->addRow(aCaption, e);
        return e;
    };
    edtOnlineEmail = edit("edtOnlineEmail", QStringLiteral("Email Address*"));
    // The address is the one looked up on the first page.
    edtOnlineEmail->setReadOnly(true);
    edtGivenName = edit("edtGivenName", QStringLiteral("User's Given Name*"));
    edtSurname = edit("edtSurname", QStringLiteral("User's Surname"));
    cmbUserRole = new QComboBox(owner);
    cmbUserRole->setObjectName(QStringLiteral("cmbUserRole"));
    // The placeholder takes row 0, which FinalStep refuses. Templates are skipped below, so a row
    // number does not match a position in fRoles; the role's ID travels as item data instead.
    cmbUserRole->addItem(QStringLiteral("(No role)"), 0);
    for (const auto& role : *fRoles)
        if (!role->IsTemplate)
            cmbUserRole->addItem(role->RoleName, role->RoleID());
    form->addRow(QStringLiteral("Role*"), cmbUserRole);
    page->addLayout(form);
    page->addWidget(new QLabel(QStringLiteral("* denotes a required field"), owner));
    page->addStretch();

    resize(531, 398);
    // This first ShowPage calls PageShown and OnFinalPage, which compare with fDetailsPage, so it
    // comes after that index is set.
    ShowPage(0);
}

TfrmNewOnlineAccount::~TfrmNewOnlineAccount() = default;

void TfrmNewOnlineAccount::AddressLookedUp(const QString& aEmail)
{
    // Runs on each successful look-up, also after going Back, and overwrites the earlier names.
    // Names from an account are locked; without one the fields are emptied and opened for typing.
    const bool found = fOnlineAccount.has_value();
    edtOnlineEmail->setText(found ? fOnlineAccount->Email : aEmail);
    edtGivenName->setText(found ? fOnlineAccount->GivenName : QString());
    edtSurname->setText(found ? fOnlineAccount->Surname : QString());
    edtGivenName->setReadOnly(found);
    edtSurname->setReadOnly(found);
}

void TfrmNewOnlineAccount::PageShown(int aIndex)
{
    if (aIndex != fDetailsPage)
        return;
    // The role falls back to the placeholder each time the details page appears, so it has to be
    // chosen again after Back and Next.
    cmbUserRole->setCurrentIndex(0);
    if (edtGivenName->isReadOnly())
        cmbUserRole->setFocus();
    else
        edtGivenName->setFocus();
}

bool TfrmNewOnlineAccount::OnFinalPage() const
{
    return CurrentPage() == fDetailsPage;
}

QString TfrmNewOnlineAccount::FinalCaption() const
{
    return fOnlineAccount ? QStringLiteral("Save") : QStringLiteral("Invite");
}

void TfrmNewOnlineAccount::FinalStep()
{
    // A locked name is not checked here, because the user could not correct it.
    if (!edtGivenName->isReadOnly() && edtGivenName->text().trimmed().isEmpty()) {
        ProductWarningLinkMsg(QStringLiteral("Please enter a given name"), QString());
        edtGivenName->setFocus();
        return;
    }
    // Covers both the placeholder at 0 and an empty selection at -1.
    if (cmbUserRole->currentIndex() <= 0) {
        ProductWarningLinkMsg(QStringLiteral("Please select a role"), QString());
        cmbUserRole->setFocus();
        return;
    }
    const QString email = edtOnlineEmail->text().trimmed();
    // A user stored by an earlier try whose invitation failed is stored already: only the
    // invitation is tried again.
    if (fUser) {
        LinkOrInvite(email, [this] { UndoInsert(); });
        return;
    }
    TUser user;
    user.SetUserName(email);
    user.SetOnlineAccountEmail(email);
    user.SetGivenName(edtGivenName->text().trimmed());
    user.SetSurname(edtSurname->text().trimmed());
    if (fOnlineAccount)
        user.SetOnlineAccountId(fOnlineAccount->Id);
    user.AddRole(cmbUserRole->currentData().toInt(), false);
    QString error;
    // Validation comes before the insert, so a refused user leaves nothing in the dataset and the
    // page stays open.
    if (!TUserValidator::Validate(user, error)) {
        ProductWarningLinkMsg(error, QString());
        return;
    }
    // With no users page, or a failed insert, the wizard closes as cancelled and no account is
    // linked or invited.
    if (!fManageUsers || !fManageUsers->InsertUser(user)) {
        done(mrCancel);
        return;
    }
    // fUser is set before the link is tried, because the undo callback works on it.
    fUser = std::make_unique<TUser>(user);
    LinkOrInvite(email, [this] { UndoInsert(); });
}

void TfrmNewOnlineAccount::UndoInsert()
{
    // Only a user stored for an existing account goes; a user whose invitation failed stays
    // stored, as a pending online account.
    if (!fUser || !fOnlineAccount || fOnlineAccount->Id.trimmed().isEmpty())
        return;
    fUserService->DeleteUser(fUser->UserID());
    // Emptying fUser makes the next try insert the user again instead of going straight to the
    // link.
    fUser.reset();
}
