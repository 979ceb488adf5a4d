/*
 * Runs the page on which users are listed, edited, added, deleted and, when hosted, tied to online
 * accounts. SetActiveUser brings a listed user into the edits through LoadUser, Modified compares
 * the edits with that user, and Save validates a copy, stores it through the user service and puts
 * it back in the list. Moving to another row, adding a user and closing first go through
 * AskSaveChanges, which may save, revert or refuse. fLoading keeps the change handlers quiet while
 * code, not the user, fills the edits or moves the row. Online account details are fetched on a
 * pool thread and applied on the main thread.
 */
#include "ui/uac/UacManageUsersH.h"

#include "access/UacManager.h"
#include "access/UacUserRows.h"
#include "access/UacUserService.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The access item that decides, by its atAllowed permission, whether the payroll label, edit and
// check box are shown at all.
constexpr int PayrollAccessItem = 78;
// The first entry of the role box. Code recognises it by its index, 0, so it has to stay the first
// item added.
const QString NoRole = QStringLiteral("(No role)");
const QString SaveQuestion = QStringLiteral("Do you want to save changes?");

} // namespace

// The flag shared by the page and one background lookup. Each lookup gets a task of its own and
// the flag is not set back to false, so a late answer for an earlier user cannot pass for the
// current one.
struct TfrmManageUsers::TOnlineAccountTask
{
    // Atomic because the main thread sets it while the pool thread may be reading it.
    std::atomic_bool Cancelled{false};
};

// The list's two columns over the page's users: the display name and the first role's name.
class TUsersDataSource : public TmvcxCustomDataSource
{
public:
    TUsersDataSource(const TUserList& aUsers, const TRoleList& aRoles)
        : fUsers(aUsers)
        , fRoles(aRoles)
    {}
    int GetRecordCount() const override { return fUsers.Count(); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        // The index is dereferenced without a check here, so it must lie between 0 and
        // GetRecordCount() - 1.
        const TUser& user = *fUsers.GetUser(aRecordIndex);
        // The item index is the number given to LinkColumn in BuildLayout: 0 is the username
        // column, and anything else falls through to the role.
        if (aItemIndex == 0)
            return user.DisplayName();
        // A user without a role, or with a role ID that is not in the list, gets an empty cell.
        const TRole* role = user.RoleCount() ? fRoles.Find(user.GetRole(0)) : nullptr;
        return role ? role->RoleName : QString();
    }

private:
    // The source refers to the page's lists and holds no copy. Users may come and go inside the
    // list, but the list objects must stay the same for as long as the grid uses this source.
    const TUserList& fUsers;
    const TRoleList& fRoles;
};

TfrmManageUsers::TfrmManageUsers(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices,
                                 bool aHubInitialisationMode)
    : TfrmUacPageBase(aOwner, aUac, std::move(aServices))
    , fHubInitialisationMode(aHubInitialisationMode)
{
    setObjectName(QStringLiteral("frmManageUsers"));
    setWindowTitle(QStringLiteral("Manage Users"));
    fHelpContext = 17020;
    // Both lists have to be there before BuildLayout, which dereferences them to make the grid's
    // data source.
    fUsers = fServices.Users->GetUsers();
    fRoles = fUac.GetAllRoles();
    fSignalClient = std::make_shared<TQvSignalClient>();
    fUserUpdatedSignal = fSignalClient->RegisterFor(UacUserUpdatedSignal);
    fUserUpdatedSignal->OnSignal(
        [this](const QString&, int32_t aUserID, const TObjectPtr&) { UserUpdated(aUserID); });
    BuildLayout();
    // Fills the role box, so it comes after BuildLayout has created it and before the first user
    // is loaded.
    LoadRoles();
    fPayrollVisible =
        fServices.RoleAuthorised->RoleAuthorised(PayrollAccessItem, atAllowed, NoDataValue) == urOk;
    for (QWidget* w : {static_cast<QWidget*>(lblPayroll), static_cast<QWidget*>(edtPayrollUserName),
                       static_cast<QWidget*>(chkDifferentPayroll)})
        w->setVisible(fPayrollVisible);
    // These start hidden and stay so when the page is not hosted, because
    // UpdateOnlineAccountControls then returns early. When hosted with an accounts service,
    // SetActiveUser just below already shows btnConvert again.
    lblCheckAccess->setVisible(false);
    btnConvert->setVisible(false);
    btnResend->setVisible(false);
    lblPending->setVisible(false);
    SetActiveUser(nullptr);
    UpdateActions();
}

TfrmManageUsers::~TfrmManageUsers()
{
    // Must happen before the page goes: an answer already queued holds a pointer to the page and
    // checks this flag before using it.
    CancelOnlineAccountRefresh();
    fSignalClient->UnRegister(UacUserUpdatedSignal);
    // The grid and its source are children of the page, and Qt deletes children in the base
    // destructor, after the page's own members are gone. Detaching the source here keeps the grid
    // from asking it for users by then.
    grdUsers->SetDataSource(nullptr);
}

// Takes over a change made to a user elsewhere. A user that can't be read, or that isn't in the
// list, leaves the page as it is.
void TfrmManageUsers::UserUpdated(int32_t aUserID)
{
    std::unique_ptr<TUser> user = fServices.Users->GetUser(aUserID);
    if (!user)
        return;
    // Both flags are worked out before Update, because afterwards the edits would be compared with
    // the new data and a mere outside change would look like an edit.
    const bool active = fActiveUser && fActiveUser->UserID() == aUserID;
    // Edits under way stay; they are now compared with the reloaded user.
    const bool reload = active && !Modified();
    const int index = fUsers->Update(std::move(user));
    if (index < 0)
        return;
    // The active user is told by pointer throughout the page, so it must point at the object the
    // list now holds at this index.
    if (active)
        fActiveUser = fUsers->GetUser(index);
    if (reload)
        LoadUser();
    RefreshList();
}

void TfrmManageUsers::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbarUsers"));
    actNewUser = AddToolAction(toolbar, "actNewUser", QStringLiteral("&New User"), QString(),
                               [this] { NewUser(); });
    actDelete = AddToolAction(toolbar, "actDelete", QStringLiteral("&Delete"), QString(),
                              [this] { DeleteUser(); });
    actSave = AddToolAction(toolbar, "actSave", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to users"), [this] { Save(); });
    actUndo = AddToolAction(
        toolbar, "actUndo", QStringLiteral("&Undo"), QStringLiteral("Undo all changes"), [this] {
            if (ProductYesNoMsg(mtConfirmation,
                                QStringLiteral("Do you want to undo any unsaved changes?"),
                                QString(), QStringLiteral("&Undo Changes"),
                                QStringLiteral("&Cancel"), mrYes) == mrYes)
                Revert();
        });
    layout->addWidget(toolbar);

    auto* body = new QHBoxLayout;
    grdUsers = new TmvcxTableView(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->SetDataOptions({});
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsers->LinkColumn(grdUsers->CreateColumn(QStringLiteral("colUsername")), 0,
                         TcxValueType::vtString);
    grdUsers->Column(0).Caption = QStringLiteral("Username");
    grdUsers->LinkColumn(grdUsers->CreateColumn(QStringLiteral("colRole")), 1,
                         TcxValueType::vtString);
    grdUsers->Column(1).Caption = QStringLiteral("Role");
    grdUsers->ColumnsChanged();
    // The source is built on the lists themselves, so a change to a list shows as soon as
    // DataChanged is called.
    fUsersSource = new TUsersDataSource(*fUsers, *fRoles);
    fUsersSource->setParent(this);
    grdUsers->SetDataSource(fUsersSource);
    // The handler is tied to the selection model the grid has at this moment. Qt gives a view a
    // new selection model when its model is replaced, so the connection has to follow the setting
    // of the source.
    connect(grdUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent) {
                if (!fLoading)
                    SelectRow(aCurrent.isValid() ? aCurrent.row() : -1);
            });
    body->addWidget(grdUsers, 3);

    auto* right = new QVBoxLayout;
    pnlDetails = new QWidget(this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    auto* form = new QFormLayout(pnlDetails);
    // Makes a line edit whose changes refresh the actions. A maximum of 0 means that no limit is
    // set. The helper captures locals by reference and is used only inside this method, while the
    // connected handler captures just the page.
    const auto edit = [&](const char* aName, int aMax = 0) {
        auto* e = new QLineEdit(pnlDetails);
        e->setObjectName(QLatin1String(aName));
        if (aMax)
            e->setMaxLength(aMax);
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!fLoading)
                UpdateActions();
        });
        return e;
    };
    edtUsername = edit("edtUsername", 320);
    // Qt runs handlers in the order they were connected, so UpdateActions runs first and
    // UsernameChanged second. When the latter changes the payroll text, that edit's own handler
    // updates the actions again, so the buttons end up right.
    connect(edtUsername, &QLineEdit::textChanged, this, [this] { UsernameChanged(); });
    lblUsername = new QLabel(QStringLiteral("Username or Email Address*"), pnlDetails);
    form->addRow(lblUsername, edtUsername);
    edtGivenName = edit("edtGivenName");
    form->addRow(QStringLiteral("User's Given Name"), edtGivenName);
    edtSurname = edit("edtSurname");
    form->addRow(QStringLiteral("User's Surname"), edtSurname);
    auto* roleRow = new QHBoxLayout;
    cmbUserRole = new QComboBox(pnlDetails);
    cmbUserRole->setObjectName(QStringLiteral("cmbUserRole"));
    // Guarded by fLoading because setCurrentIndex in LoadUser raises the signal too.
    connect(cmbUserRole, &QComboBox::currentIndexChanged, this, [this] {
        if (!fLoading)
            UpdateActions();
    });
    // Shares the row with the role box. LoadUser shows this read-only edit for a system-defined
    // user and the box for others.
    edtSysUserRole = new QLineEdit(pnlDetails);
    edtSysUserRole->setObjectName(QStringLiteral("edtSysUserRole"));
    edtSysUserRole->setEnabled(false);
    edtSysUserRole->hide();
    roleRow->addWidget(cmbUserRole);
    roleRow->addWidget(edtSysUserRole);
    lblPending = new QLabel(QStringLiteral("Pending"), pnlDetails);
    lblPending->setObjectName(QStringLiteral("lblPending"));
    roleRow->addWidget(lblPending);
    form->addRow(QStringLiteral("Role*"), roleRow);
    auto* payrollRow = new QHBoxLayout;
    edtPayrollUserName = edit("edtPayrollUserName");
    connect(edtPayrollUserName, &QLineEdit::textChanged, this, [this] { PayrollChanged(); });
    lblCheckAccess = new QLabel(QStringLiteral("check access..."), pnlDetails);
    lblCheckAccess->setObjectName(QStringLiteral("lblCheckAccess"));
    payrollRow->addWidget(edtPayrollUserName);
    payrollRow->addWidget(lblCheckAccess);
    lblPayroll = new QLabel(QStringLiteral("Payroll Email Address"), pnlDetails);
    form->addRow(lblPayroll, payrollRow);
    chkDifferentPayroll =
        new QCheckBox(QStringLiteral("Different than Username email address"), pnlDetails);
    chkDifferentPayroll->setObjectName(QStringLiteral("chkDifferentPayroll"));
    // Qt raises clicked for the user's own clicks and not for setChecked, so LoadUser can set this
    // box without overwriting the payroll text it has just loaded. Unticking fills the address
    // from the username again.
    connect(chkDifferentPayroll, &QCheckBox::clicked, this, [this](bool aChecked) {
        edtPayrollUserName->setEnabled(aChecked);
        if (aChecked) {
            edtPayrollUserName->setFocus();
        } else {
            QString payroll;
            TUserPayrollUsernameAutofill::GetPayrollUsername(edtUsername->text(), payroll);
            edtPayrollUserName->setText(payroll);
        }
    });
    form->addRow(QString(), chkDifferentPayroll);
    chkUserEnabled = new QCheckBox(QStringLiteral("User Enabled"), pnlDetails);
    chkUserEnabled->setObjectName(QStringLiteral("chkUserEnabled"));
    connect(chkUserEnabled, &QCheckBox::clicked, this, [this] { UserEnabledClicked(); });
    form->addRow(QString(), chkUserEnabled);
    auto* passwordRow = new QHBoxLayout;
    btnChangePassword = new QPushButton(QStringLiteral("Change Password"), pnlDetails);
    btnChangePassword->setObjectName(QStringLiteral("btnChangePassword"));
    connect(btnChangePassword, &QPushButton::clicked, this, [this] { ChangePassword(); });
    chkMustChangePassword =
        new QCheckBox(QStringLiteral("Force Password Change at Next Login"), pnlDetails);
    chkMustChangePassword->setObjectName(QStringLiteral("chkMustChangePassword"));
    // Unlike clicked, toggled is also raised by setChecked, hence the check of fLoading.
    connect(chkMustChangePassword, &QCheckBox::toggled, this, [this] {
        if (!fLoading)
            UpdateActions();
    });
    passwordRow->addWidget(btnChangePassword);
    passwordRow->addWidget(chkMustChangePassword);
    form->addRow(QString(), passwordRow);
    btnConvert = new QPushButton(QStringLiteral("Convert to Quorvel Online Account"), pnlDetails);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    connect(btnConvert, &QPushButton::clicked, this, [this] { ConvertUser(); });
    form->addRow(QString(), btnConvert);
    btnResend = new QPushButton(QStringLiteral("Resend Quorvel Online Account Invitation Email"),
                                pnlDetails);
    btnResend->setObjectName(QStringLiteral("btnResend"));
    connect(btnResend, &QPushButton::clicked, this, [this] { ResendInvitation(); });
    form->addRow(QString(), btnResend);
    form->addRow(new QLabel(QStringLiteral("* denotes a required field"), pnlDetails));
    right->addWidget(pnlDetails);

    // Takes the place of pnlDetails for an online account opened where the page is not hosted.
    // SetActiveUser shows it, and EnableEdits switches back to the details.
    mmoOnlineAccountMessage = new QPlainTextEdit(this);
    mmoOnlineAccountMessage->setObjectName(QStringLiteral("mmoOnlineAccountMessage"));
    mmoOnlineAccountMessage->setReadOnly(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    mmoOnlineAccountMessage->setFont(font);
    mmoOnlineAccountMessage->setPlainText(
        QStringList{QStringLiteral("This user is a Quorvel Online Account."), QString(),
                    QStringLiteral("Quorvel Online Accounts can only be accessed "),
                    QStringLiteral("when opened with Quorvel Live."), QString(),
                    QStringLiteral("To continue please open this dataset on "),
                    QStringLiteral("Quorvel Live or select another user.")}
            .join(QLatin1Char('\n')));
    mmoOnlineAccountMessage->hide();
    right->addWidget(mmoOnlineAccountMessage);
    body->addLayout(right, 4);
    layout->addLayout(body);
}

// Puts each role's ID in its item's data, from where Modified and Save read it. Template roles are
// left out, so a role found in fRoles does not necessarily have an item here.
void TfrmManageUsers::LoadRoles()
{
    cmbUserRole->clear();
    cmbUserRole->addItem(NoRole, 0);
    for (const auto& role : *fRoles)
        if (!role->IsTemplate)
            cmbUserRole->addItem(role->RoleName, role->RoleID());
}

// Compares names without regard to case, not IDs, so "ANN" in the list counts as the logged-in
// "Ann". With nobody logged in the answer is no.
bool TfrmManageUsers::IsLoggedInUser(const TUser& aUser) const
{
    const TUser* current = fUac.GetUserProperty();
    return current && current->UserName().compare(aUser.UserName(), Qt::CaseInsensitive) == 0;
}

// Compares what the edits hold with the active user. It decides whether Save and Undo are enabled
// and whether AskSaveChanges asks anything, so a field that is added to the page needs a
// comparison here as well as lines in LoadUser and Save.
bool TfrmManageUsers::Modified() const
{
    if (!fActiveUser)
        return false;
    const TUser& u = *fActiveUser;
    // A user that has not been stored yet counts as modified even with nothing typed, so leaving
    // it asks whether to save and Undo can remove it.
    if (u.UserID() < 1)
        return true;
    // A disabled username edit is not compared. When hosted it holds the display name, which may
    // differ from the username, and Save leaves the username alone in that state too.
    if (edtUsername->isEnabled() && edtUsername->text() != u.UserName())
        return true;
    if (PayrollVisible() && edtPayrollUserName->text() != u.PayrollUserName())
        return true;
    if (fServices.Hosted() &&
        (fOnlineAccountId != u.OnlineAccountId() || fOnlineAccountEmail != u.OnlineAccountEmail()))
        return true;
    // fPassword equals the user's stored value until ChangePassword replaces it, so a new password
    // shows as a change here.
    if (edtGivenName->text() != u.GivenName() || edtSurname->text() != u.Surname() ||
        chkUserEnabled->isChecked() != u.IsEnabled() ||
        chkMustChangePassword->isChecked() != u.MustChangePassword() || fPassword != u.Password())
        return true;
    // A system-defined user's role is shown in a read-only edit and the role box is hidden, so the
    // box says nothing about that user.
    if (u.IsSystemDefinedUser())
        return false;
    // Index 0 is "(No role)" and -1 means nothing is chosen; both count as no role. For example, a
    // user with role 7 is unmodified while the current item's data is 7, and modified at index 0
    // or at an item with data 9.
    const int index = cmbUserRole->currentIndex();
    if (index >= 1 && u.RoleCount() == 0)
        return true;
    if (index <= 0)
        return u.RoleCount() > 0;
    return cmbUserRole->currentData().toInt() != u.GetRole(0);
}

// Marks the running lookup as unwanted without waiting for it. The worker holds its own share of
// the task, so the flag outlives the page's pointer, and the service call may still run to its end
// with its answer dropped.
void TfrmManageUsers::CancelOnlineAccountRefresh()
{
    if (fOnlineAccountTask)
        fOnlineAccountTask->Cancelled = true;
    fOnlineAccountTask.reset();
}

// Looks up the active user's online account in the background. A pending account is sought by its
// email address, to see whether the invitation has been taken up; one that is not pending is
// sought by its ID, to see whether its email address has changed.
void TfrmManageUsers::StartOnlineAccountRefresh()
{
    CancelOnlineAccountRefresh();
    if (!fServices.Hosted() || !fServices.OnlineAccounts || !fActiveUser ||
        !fActiveUser->IsOnlineAccount())
        return;
    // The worker gets copies of the task, the service and the strings. It must not read
    // fActiveUser, which the main thread may change or remove meanwhile.
    auto task = std::make_shared<TOnlineAccountTask>();
    fOnlineAccountTask = task;
    const std::shared_ptr<IQvOnlineAccountsService> service = fServices.OnlineAccounts;
    const bool pending = fActiveUser->IsPendingOnlineAccount();
    const QString email = fActiveUser->OnlineAccountEmail();
    const QString id = fActiveUser->OnlineAccountId();
    QThreadPool::globalInstance()->start([this, task, service, pending, email, id] {
        TQvOnlineAccount account;
        try {
            if (pending) {
                if (!service->OnlineAccountExistsForEmail(email, account))
                    return;
            } else if (std::unique_ptr<TQvOnlineAccount> found =
                           service->GetOnlineAccountForId(id)) {
                // The answer is copied out, since the found object lives only as long as this
                // branch.
                account = *found;
            } else {
                return;
            }
        } catch (const std::exception&) {
            // The details are refreshed the next time the user is selected.
            return;
        }
        // Spares the trip to the main thread when the page has moved on. The flag can still be set
        // after this line, so it is read again on arrival.
        if (task->Cancelled)
            return;
        // The page cancels the task on the main thread before it goes, so the check there is
        // safe.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, task, account, pending] {
                // Cancelling and this check both happen on the main thread, so no cancellation can
                // slip in between the check and the call.
                if (!task->Cancelled)
                    TakeOnlineAccount(account, pending);
            },
            Qt::QueuedConnection);
    });
}

// Puts a lookup's answer in the edits and stores it through Save, as if it had been typed. An
// account that is not pending and whose email address is unchanged causes no save.
void TfrmManageUsers::TakeOnlineAccount(const TQvOnlineAccount& aAccount, bool aPending)
{
    if (aPending) {
        fOnlineAccountId = aAccount.Id;
        edtGivenName->setText(aAccount.GivenName);
        edtSurname->setText(aAccount.Surname);
        Save();
        // Runs after Save, because the label, the buttons and the pending mark are taken from the
        // active user, which receives the new account ID only there.
        UpdateOnlineAccountControls();
    } else if (aAccount.Email != fOnlineAccountEmail) {
        // The address is kept in fOnlineAccountEmail, from which Save takes it. Setting the
        // username text also runs UsernameChanged, so the payroll address follows unless its box
        // is ticked.
        fOnlineAccountEmail = aAccount.Email;
        edtUsername->setText(aAccount.Email);
        Save();
        RefreshList();
    }
}

// Makes a user, or none, the one being edited. It asks nothing about changes, so callers settle
// those first. The order matters: EnableEdits reads fActiveUser, UpdateActions needs the loaded
// edits, and the refresh compares its answer with the email address LoadUser has set.
void TfrmManageUsers::SetActiveUser(TUser* aUser)
{
    // Done before the user changes, as an answer for the old user would otherwise be written into
    // the new one's edits.
    CancelOnlineAccountRefresh();
    fActiveUser = aUser;
    if (aUser) {
        if (aUser->IsSystemDefinedUser()) {
            EnableEdits(true, true);
        } else if (fServices.Hosted() || !aUser->IsOnlineAccount()) {
            EnableEdits(true, false);
        } else {
            pnlDetails->hide();
            mmoOnlineAccountMessage->show();
        }
    } else {
        EnableEdits(false, false);
    }
    LoadUser();
    // The change handlers were quiet during LoadUser, so the buttons have to be updated here.
    UpdateActions();
    StartOnlineAccountRefresh();
}

void TfrmManageUsers::EnableEdits(bool aEnable, bool aSystemUser)
{
    pnlDetails->show();
    mmoOnlineAccountMessage->hide();
    edtUsername->setEnabled(aEnable && !aSystemUser);
    edtGivenName->setEnabled(aEnable);
    edtSurname->setEnabled(aEnable);
    btnChangePassword->setEnabled(aEnable);
    // Nobody can change their own role here: the box stays disabled for the logged-in user.
    // fActiveUser must therefore be set before this method is called.
    cmbUserRole->setEnabled(aEnable && !aSystemUser && fActiveUser &&
                            !IsLoggedInUser(*fActiveUser));
    chkUserEnabled->setEnabled(aEnable && !aSystemUser);
    chkMustChangePassword->setEnabled(aEnable && fUac.DatabaseSecurityLevel() != dslNone);
    // Comes last because, for an online account, it disables name edits that the lines above have
    // just enabled.
    UpdateOnlineAccountControls();
}

// Adapts the labels and buttons to the kind of account. It returns at once unless the page is
// hosted and has an accounts service, which leaves the constructor's hidden buttons hidden. It
// disables the name edits but does not enable them again; that is up to EnableEdits.
void TfrmManageUsers::UpdateOnlineAccountControls()
{
    if (!fServices.Hosted() || !fServices.OnlineAccounts)
        return;
    const bool online = fActiveUser && fActiveUser->IsOnlineAccount();
    const bool pending = fActiveUser && fActiveUser->IsPendingOnlineAccount();
    lblUsername->setText(online ? QStringLiteral("Quorvel Online Account Email Address*")
                                : QStringLiteral("Username or Email Address*"));
    lblPending->setVisible(pending);
    // Also shown when no user is active; UpdateActions then keeps it disabled.
    btnConvert->setVisible(!online);
    btnResend->setVisible(pending);
    btnChangePassword->setVisible(!online);
    chkMustChangePassword->setVisible(!online);
    if (online)
        for (QLineEdit* e : {edtUsername, edtGivenName, edtSurname})
            e->setEnabled(false);
}

// Fills the edits from the active user, or empties them when there is none. It does not update the
// actions, so callers do that where the result may differ. Being a plain reload, it is also how
// Revert drops the changes to a stored user.
void TfrmManageUsers::LoadUser()
{
    // Without this, each setText would run UpdateActions on half-loaded edits, and setting the
    // username would overwrite the payroll address. Both ways out of the method must clear it
    // again.
    fLoading = true;
    if (!fActiveUser) {
        for (QLineEdit* e : {edtUsername, edtGivenName, edtSurname, edtPayrollUserName})
            e->clear();
        fPassword.clear();
        fOnlineAccountId.clear();
        fOnlineAccountEmail.clear();
        for (QCheckBox* c : {chkDifferentPayroll, chkUserEnabled, chkMustChangePassword})
            c->setChecked(false);
        cmbUserRole->setCurrentIndex(-1);
        lblCheckAccess->hide();
        fLoading = false;
        return;
    }
    const TUser& u = *fActiveUser;
    fPassword = u.Password();
    edtGivenName->setText(u.GivenName());
    edtSurname->setText(u.Surname());
    edtPayrollUserName->setText(u.PayrollUserName());
    if (fServices.Hosted()) {
        edtUsername->setText(u.DisplayName());
        fOnlineAccountId = u.OnlineAccountId();
        fOnlineAccountEmail = u.OnlineAccountEmail();
    } else {
        edtUsername->setText(u.UserName());
        fOnlineAccountId.clear();
        fOnlineAccountEmail.clear();
    }
    // Works out whether the payroll address is one of its own. An empty address is not, nor is a
    // local user's that equals the username, nor an online account's that equals the account's
    // email address. An online account whose payroll address equals just its username does count
    // as different, and a system-defined user is treated so in every case.
    bool different;
    if (u.IsSystemDefinedUser())
        different = true;
    else if (u.PayrollUserName().isEmpty() ||
             (!u.IsOnlineAccount() && u.PayrollUserName() == u.UserName()))
        different = false;
    else
        different = !(u.IsOnlineAccount() && u.PayrollUserName() == u.OnlineAccountEmail());
    chkDifferentPayroll->setChecked(different);
    // For a system-defined user the box is fixed at ticked, which leaves the payroll edit enabled
    // and keeps UsernameChanged from filling it.
    chkDifferentPayroll->setEnabled(!u.IsSystemDefinedUser());
    edtPayrollUserName->setEnabled(different);
    lblCheckAccess->setVisible(PayrollVisible() && !u.PayrollUserName().trimmed().isEmpty());
    const TRole* role = u.RoleCount() ? fRoles->Find(u.GetRole(0)) : nullptr;
    cmbUserRole->setVisible(!u.IsSystemDefinedUser());
    edtSysUserRole->setVisible(u.IsSystemDefinedUser());
    if (u.IsSystemDefinedUser()) {
        edtSysUserRole->setText(role ? role->RoleName : QString());
    } else {
        const int index = role ? cmbUserRole->findText(role->RoleName) : -1;
        // A role that has no item in the box is shown as "(No role)", index 0.
        cmbUserRole->setCurrentIndex(index < 0 ? 0 : index);
    }
    chkUserEnabled->setChecked(u.IsEnabled());
    chkMustChangePassword->setChecked(u.MustChangePassword());
    fLoading = false;
}

// Lets the payroll address follow the username while the box for a different address is unticked.
// During loading it does nothing, so the stored address stays.
void TfrmManageUsers::UsernameChanged()
{
    if (fLoading || chkDifferentPayroll->isChecked())
        return;
    QString payroll;
    TUserPayrollUsernameAutofill::GetPayrollUsername(edtUsername->text(), payroll);
    edtPayrollUserName->setText(payroll);
}

// Offers the access check only for an address that is visible, not blank and accepted by the
// validator. The validator's error text is not shown, since the user may still be typing.
void TfrmManageUsers::PayrollChanged()
{
    QString error;
    const QString text = edtPayrollUserName->text();
    lblCheckAccess->setVisible(PayrollVisible() && !text.trimmed().isEmpty() &&
                               TUserValidator::ValidatePayrollUsername(text, error));
}

// Sets the buttons from the edits and the active user. The change handlers call it on each edit,
// but not while fLoading is set.
void TfrmManageUsers::UpdateActions()
{
    const bool modified = Modified();
    actSave->setEnabled(modified);
    actUndo->setEnabled(modified);
    actDelete->setEnabled(fActiveUser);
    // The given name edit stands for whether the user's details may be edited; it is disabled for
    // an online account and when there is no user.
    btnChangePassword->setEnabled(fActiveUser && edtGivenName->isEnabled());
    btnConvert->setEnabled(fActiveUser && OnlineWizards());
}

bool TfrmManageUsers::OnlineWizards() const
{
    return fServices.Hosted() && fServices.OnlineAccounts && fServices.OnlineAccountWizards;
}

// Finds a user by its address in memory, not by ID, because users not yet stored have no ID to
// tell them apart. The pointer is not dereferenced, so null or a user no longer listed simply
// gives -1.
int TfrmManageUsers::RowOf(const TUser* aUser) const
{
    for (int i = 0; i < fUsers->Count(); ++i)
        if (fUsers->GetUser(i) == aUser)
            return i;
    return -1;
}

// Moves the grid's current row without SelectRow taking it for the user's choice; -1 leaves no
// current row. It ends with fLoading false whatever it was before, so it should not be called in
// the middle of a load.
void TfrmManageUsers::SelectRowSilently(int aRow)
{
    fLoading = true;
    if (aRow < 0)
        grdUsers->selectionModel()->clearCurrentIndex();
    else
        grdUsers->setCurrentIndex(grdUsers->model()->index(aRow, 0));
    fLoading = false;
}

void TfrmManageUsers::RefreshList()
{
    // The row is looked up before the grid is told of the change, and set again afterwards, since
    // the reload may move the current row. The handler must be quiet meanwhile, or such a move
    // would switch users.
    const int row = RowOf(fActiveUser);
    fLoading = true;
    fUsersSource->DataChanged();
    fLoading = false;
    SelectRowSilently(row);
}

// Returns true when the caller may go on: nothing was changed, the changes were saved, or they
// were dropped. It returns false on Cancel and also when the user chose to save but Save refused,
// for instance because the name is taken, so that the entries are not lost.
bool TfrmManageUsers::AskSaveChanges(bool aWithCancel)
{
    if (!Modified())
        return true;
    const int answer =
        aWithCancel ? ProductSaveChangesMsg(SaveQuestion, QString(), mrYes)
                    : ProductYesNoMsg(mtWarning, SaveQuestion, QString(), QStringLiteral("&Save"),
                                      QStringLiteral("&Don't Save"), mrYes);
    if (answer == mrYes)
        return Save();
    if (answer == mrNo) {
        // For a user not yet stored this removes it from the list, so callers must not rely on an
        // earlier row number or on the old fActiveUser.
        Revert();
        return true;
    }
    return false;
}

// Answers a click on another row. The grid has already moved by now, so a refusal has to put the
// row back.
void TfrmManageUsers::SelectRow(int aRow)
{
    TUser* wanted = aRow >= 0 && aRow < fUsers->Count() ? fUsers->GetUser(aRow) : nullptr;
    // Moving to the user already being edited must not ask about its changes.
    if (wanted == fActiveUser)
        return;
    TUser* previous = fActiveUser;
    if (!AskSaveChanges(false)) {
        SelectRowSilently(RowOf(previous));
        return;
    }
    // Reverting a new user removes it from the list, which moves the rows up.
    if (wanted && RowOf(wanted) < 0)
        wanted = nullptr;
    SetActiveUser(wanted);
    // Needed although the user clicked this row: Save refreshes the list, which puts the current
    // row back on the user just saved, and a removed new user may have shifted the rows.
    SelectRowSilently(RowOf(wanted));
}

void TfrmManageUsers::Revert()
{
    if (!fActiveUser)
        return;
    if (fActiveUser->UserID() > 0) {
        LoadUser();
    } else {
        // A new user has nothing stored to go back to, so undoing it takes it out of the list.
        // fActiveUser is cleared before RefreshList looks for its row, and SetActiveUser then
        // empties the edits.
        fUsers->Remove(fActiveUser);
        fActiveUser = nullptr;
        RefreshList();
        SetActiveUser(nullptr);
    }
    UpdateActions();
}

// Stores the edits and returns whether that succeeded. Checks come first, then the insert for a
// new user, the update and the role. On a refusal or an exception from the update the listed user
// keeps its old values and the edits keep the new ones.
bool TfrmManageUsers::Save()
{
    if (!fActiveUser)
        return false;
    // The edits go into a copy; the listed user takes them once they are stored.
    TUser edited = *fActiveUser;
    // A new password is hashed here, so that neither the list nor the page keeps it.
    edited.SetPassword(TUacUserService::StoredPassword(fPassword));
    // For an online account the edit is disabled and shows the display name or email address,
    // which must not replace the username.
    if (edtUsername->isEnabled())
        edited.SetUserName(edtUsername->text());
    edited.SetGivenName(edtGivenName->text());
    edited.SetSurname(edtSurname->text());
    if (PayrollVisible())
        edited.SetPayrollUserName(edtPayrollUserName->text());
    if (fServices.Hosted()) {
        edited.SetOnlineAccountId(fOnlineAccountId);
        edited.SetOnlineAccountEmail(fOnlineAccountEmail);
    }
    edited.SetMustChangePassword(chkMustChangePassword->isChecked());
    edited.SetIsEnabled(chkUserEnabled->isChecked());
    if (!edited.IsSystemDefinedUser()) {
        // The user is left with at most one role, the chosen one; index 0 or -1 leaves none. A
        // system-defined user keeps its roles.
        edited.ClearAllRoles();
        if (cmbUserRole->currentIndex() >= 1)
            edited.AddRole(cmbUserRole->currentData().toInt(), false);
    }
    QString error;
    if (!TUserValidator::Validate(edited, error)) {
        ProductWarningLinkMsg(error, QString());
        return false;
    }
    // A new user needs its ID before the role can be stored, so it is inserted first and then goes
    // through the same update as an existing one.
    if (edited.UserID() <= 0 && !InsertUser(edited))
        return false;
    // Finding the user itself is no clash. Say user 12 is saved as "Ann": if the service finds
    // user 12 the save goes on, if it finds user 30 it is refused.
    if (std::unique_ptr<TUser> other = fServices.Users->GetUser(edited.UserName());
        other && other->UserID() != edited.UserID()) {
        ProductInfoMsg(QStringLiteral("Username %1 already exists.").arg(edited.UserName()));
        return false;
    }
    // The page's own change is not to come back to it as another's.
    fSignalClient->StartIgnoringSignals();
    try {
        fServices.Users->UpdateUser(edited);
        if (!edited.IsSystemDefinedUser()) {
            // The stored roles are replaced rather than compared: all are deleted and the chosen
            // one, if there is one, is inserted.
            fServices.Users->DeleteAllRoles(edited.UserID());
            if (edited.RoleCount() > 0)
                fServices.Users->InsertUserRole(edited.UserID(), edited.GetRole(0));
        }
    } catch (...) {
        // Signals must be taken up again on failure too, or the page would miss later changes by
        // others. The exception then goes on to the caller.
        fSignalClient->StopIgnoringSignals();
        throw;
    }
    fSignalClient->StopIgnoringSignals();
    // The copy now matches what is stored, so it is marked unmodified before it replaces the
    // listed user.
    edited.ResetRoleStatus(usUnmodified);
    edited.ResetStatus(usUnmodified);
    *fActiveUser = edited;
    // Keeps Modified from seeing a difference after the save, and replaces the password as typed
    // with its stored form.
    fPassword = edited.Password();
    RefreshList();
    UpdateActions();
    return true;
}

bool TfrmManageUsers::InsertUser(TUser& aUser)
{
    if (fServices.Users->GetUser(aUser.UserName())) {
        ProductInfoMsg(QStringLiteral("Username %1 already exists.").arg(aUser.UserName()));
        return false;
    }
    // The ID is written into the caller's copy, so the rest of Save works on the new user.
    aUser.SetUserID(fServices.Users->InsertUser(aUser));
    aUser.ResetStatus(usUnmodified);
    return true;
}

void TfrmManageUsers::NewUser()
{
    if (!AskSaveChanges(true))
        return;
    if (OnlineWizards()) {
        NewOnlineUser();
        return;
    }
    // The old user is let go before the list is refreshed, so that its row is not made current
    // again on the way to the new one.
    fActiveUser = nullptr;
    TUser* user = fUsers->Add(std::make_unique<TUser>());
    RefreshList();
    SetActiveUser(user);
    // Selects the last row, the one the new user was added at.
    SelectRowSilently(fUsers->Count() - 1);
    edtUsername->setFocus();
}

void TfrmManageUsers::NewOnlineUser()
{
    // The wizard gathers the details itself, so the page does not start editing the new user; the
    // active user and its row stay as they were.
    std::unique_ptr<TUser> user = fServices.OnlineAccountWizards->AddOnlineUser(
        this, *fRoles, fServices.Users, fServices.OnlineAccounts);
    if (!user)
        return;
    const TUser* added = fUsers->Add(std::move(user));
    RefreshList();
    // The wording depends on the account ID: a blank one means the person still has to respond to
    // the invitation.
    ProductConfirmDetailsMsg(
        added->OnlineAccountId().trimmed().isEmpty()
            ? QStringLiteral("An Invitation email has been sent. Please ensure the user responds "
                             "to the email to complete the process.")
            : QStringLiteral("%1 %2 has successfully been added to this dataset and a "
                             "notification email has been sent.")
                  .arg(added->GivenName(), added->Surname()),
        QString(), QString());
}

void TfrmManageUsers::ConvertUser()
{
    if (!fActiveUser || !OnlineWizards())
        return;
    if (fActiveUser->IsAdminUser()) {
        ProductInfoMsg(QStringLiteral("The system defined Admin user cannot be converted to a "
                                      "Quorvel Online Account.\r\n\r\nPlease select a different "
                                      "user or create a new user."),
                       QStringLiteral("The master Admin account must be preserved to retain the "
                                      "option of using this dataset with Quorvel Desktop "
                                      "installed on a PC, if or when required."),
                       QStringLiteral("More Information"));
        return;
    }
    // The wizard is given the user's ID, not the edits, so changes still on the page would not
    // reach it.
    if (Modified()) {
        ProductInfoMsg(
            QStringLiteral("The user needs to be saved before converting to a Quorvel Online "
                           "Account."));
        return;
    }
    if (fHubInitialisationMode) {
        ProductInfoMsg(QStringLiteral("Please complete setting up the new set of books before "
                                      "converting users to Quorvel Online Accounts"));
        return;
    }
    const std::optional<TOnlineAccountConversion> conversion =
        fServices.OnlineAccountWizards->ConvertUser(this, fActiveUser->UserID(), fServices.Users,
                                                    fServices.OnlineAccounts);
    // Without a result from the wizard, nothing on the page changes.
    if (!conversion)
        return;
    fOnlineAccountEmail = conversion->Email;
    edtUsername->setText(conversion->Email);
    // Disabled before Save on purpose: Save skips a disabled username edit, so the email address
    // just shown does not overwrite the username.
    edtUsername->setEnabled(false);
    // Without an account the result gives just the email address, so the ID and the names stay as
    // they are.
    if (conversion->Account) {
        fOnlineAccountId = conversion->Account->Id;
        edtGivenName->setText(conversion->Account->GivenName);
        edtSurname->setText(conversion->Account->Surname);
    }
    Save();
    // Has to follow Save, for only then does the active user count as an online account here.
    UpdateOnlineAccountControls();
    ProductConfirmDetailsMsg(
        QStringLiteral("The user has been successfully converted to a Quorvel Online Account"),
        QString(), QString());
}

void TfrmManageUsers::UserEnabledClicked()
{
    if (!fActiveUser || !IsLoggedInUser(*fActiveUser)) {
        UpdateActions();
        return;
    }
    // The click has already changed the box, so it is ticked again. setChecked does not raise
    // clicked, so this handler is not run a second time.
    chkUserEnabled->setChecked(true);
    ProductInfoMsg(QStringLiteral("You are currently logged in as %1 and so cannot perform this "
                                  "operation.")
                       .arg(fActiveUser->DisplayName()));
}

// Deletes the active user after refusing the logged-in and the system-defined one. An online
// account is detached first and the local user deleted after it, so when detaching fails the local
// user is still there to try again.
void TfrmManageUsers::DeleteUser()
{
    if (!fActiveUser)
        return;
    TUser& user = *fActiveUser;
    if (IsLoggedInUser(user)) {
        chkUserEnabled->setChecked(true);
        ProductInfoMsg(QStringLiteral("You are currently logged in as %1 and so cannot perform "
                                      "this operation.")
                           .arg(user.DisplayName()));
        return;
    }
    if (user.IsSystemDefinedUser()) {
        chkUserEnabled->setChecked(true);
        ProductInfoMsg(QStringLiteral("%1 is a system-defined user and cannot be deleted.")
                           .arg(user.UserName()));
        return;
    }
    const QString question =
        user.IsOnlineAccount()
            ? QStringLiteral(
                  "'%1' will no longer be able to access Quorvel Online Services.\r\n\r\n"
                  "Do you wish to continue?")
                  .arg(user.DisplayName())
            : QStringLiteral("Really delete '%1'? This operation cannot be undone.")
                  .arg(user.DisplayName());
    if (ProductDeleteMsg(question, mrNo) != mrYes)
        return;
    // A pending account is not detached; it goes straight to the local deletion.
    if (user.IsOnlineAccount() && !user.IsPendingOnlineAccount() && fServices.OnlineAccounts) {
        BeginBusy();
        try {
            fServices.OnlineAccounts->DetachDataset(user.OnlineAccountId());
        } catch (const EMvApiUsersNotFoundException&) {
            // The online user is gone already: the local user goes too.
        } catch (const EMvApiException& e) {
            EndBusy();
            ProductTechnicalMsg(mtError, QStringLiteral("There was an issue deleting this user"),
                                e.Message(), QString(), QString());
            return;
        }
        // Reached both after a successful detach and when the online user was not found; the other
        // error path ends the busy state itself before its message.
        EndBusy();
    }
    try {
        // A user that was added but not saved has no stored record, so it is merely taken out of
        // the list.
        if (user.UserID() > 0)
            fServices.Users->DeleteUser(user.UserID());
    } catch (const EUACCannotDeleteUserException& e) {
        ProductInfoMsg(QStringLiteral("User %1 cannot be deleted.\r\n\r\nAlternatively, disable "
                                      "the user to prevent them from logging in (untick the "
                                      "\"User Enabled\" checkbox).")
                           .arg(user.UserName()),
                       e.Message(), QStringLiteral("Technical"));
        return;
    }
    fUsers->Remove(fActiveUser);
    // Cleared at once after the removal, because RefreshList looks up the row of fActiveUser.
    fActiveUser = nullptr;
    RefreshList();
    // The last user left becomes the active one. With four left that is row 3; with none left the
    // value is -1, which gives no active user and no current row.
    const int last = fUsers->Count() - 1;
    SetActiveUser(last >= 0 ? fUsers->GetUser(last) : nullptr);
    SelectRowSilently(last);
}

void TfrmManageUsers::ChangePassword()
{
    TfrmUacUserNewPassword dialog(parentWidget() ? parentWidget() : this);
    if (dialog.exec() == QDialog::Accepted) {
        // The new password waits in fPassword until Save. Undo reloads the user and so drops it.
        fPassword = dialog.Password();
        UpdateActions();
    }
}

void TfrmManageUsers::ResendInvitation()
{
    if (!fActiveUser || !fServices.OnlineAccounts)
        return;
    // A lookup still under way is dropped, so that its answer no longer changes and saves the
    // edits.
    CancelOnlineAccountRefresh();
    BeginBusy();
    fServices.OnlineAccounts->InviteOnlineAccount(fActiveUser->OnlineAccountEmail());
    EndBusy();
    ProductConfirmDetailsMsg(QStringLiteral("A Quorvel Online Account Invitation email has been "
                                            "sent to %1")
                                 .arg(fActiveUser->OnlineAccountEmail()),
                             QString(), QString());
}

bool TfrmManageUsers::CloseQuery()
{
    if (!AskSaveChanges(true))
        return false;
    // Done only once closing is agreed: after a Cancel the page stays open and may still use the
    // answer.
    CancelOnlineAccountRefresh();
    return true;
}
