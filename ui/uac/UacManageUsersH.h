#pragma once

// "Manage Users": the hub's page that lists the dataset's users and edits one at a time: names,
// role, enabled flag, password and, in hosted mode, the user's online account. Edits are saved
// on an explicit Save only; the stored user takes the values once the store succeeded, so a
// save that fails keeps the edits pending.

#include "ui/uac/UacPageBase.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TmvcxTableView;
class TUsersDataSource;
class IOnQvSignal;
class IQvSignalListener;

class TfrmManageUsers : public TfrmUacPageBase
{
    Q_OBJECT
public:
    TfrmManageUsers(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices,
                    bool aHubInitialisationMode = false);
    ~TfrmManageUsers() override;

    // Stores a new user; false, after telling the user, when the name is taken.
    bool InsertUser(TUser& aUser);

    TUser* ActiveUser() const { return fActiveUser; }
    const TUserList& Users() const { return *fUsers; }
    bool Modified() const;
    // Selects the user of the list row, asking first when the active user has changes.
    void SelectRow(int aRow);
    bool Save();
    bool CloseQuery() override;

private:
    void BuildLayout();
    void LoadRoles();
    void SetActiveUser(TUser* aUser);
    void EnableEdits(bool aEnable, bool aSystemUser);
    void UpdateOnlineAccountControls();
    void LoadUser();
    void Revert();
    bool AskSaveChanges(bool aWithCancel);
    void UpdateActions();
    void RefreshList();
    int RowOf(const TUser* aUser) const;
    void SelectRowSilently(int aRow);
    void UsernameChanged();
    void PayrollChanged();
    void NewUser();
    void NewOnlineUser();
    void ConvertUser();
    // Hosted, with the online-account service and its wizards.
    bool OnlineWizards() const;
    void DeleteUser();
    void ChangePassword();
    void UserEnabledClicked();
    void ResendInvitation();
    bool IsLoggedInUser(const TUser& aUser) const;
    bool PayrollVisible() const { return fPayrollVisible; }
    void UserUpdated(int32_t aUserID);
    // The active online account's details are fetched on a pool thread and taken over on the
    // main thread, unless the task was cancelled meanwhile.
    void StartOnlineAccountRefresh();
    void CancelOnlineAccountRefresh();
    void TakeOnlineAccount(const TQvOnlineAccount& aAccount, bool aPending);

    struct TOnlineAccountTask;
    std::shared_ptr<TOnlineAccountTask> fOnlineAccountTask;
    std::shared_ptr<IQvSignalListener> fSignalClient;
    std::shared_ptr<IOnQvSignal> fUserUpdatedSignal;
    std::unique_ptr<TUserList> fUsers;
    std::unique_ptr<TRoleList> fRoles;
    TUser* fActiveUser = nullptr;
    QString fPassword;
    QString fOnlineAccountId;
    QString fOnlineAccountEmail;
    bool fHubInitialisationMode;
    bool fPayrollVisible = false;
    bool fLoading = false;

    TmvcxTableView* grdUsers = nullptr;
    TUsersDataSource* fUsersSource = nullptr;
    QWidget* pnlDetails = nullptr;
    QPlainTextEdit* mmoOnlineAccountMessage = nullptr;
    QLabel* lblUsername = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtGivenName = nullptr;
    QLineEdit* edtSurname = nullptr;
    QComboBox* cmbUserRole = nullptr;
    QLineEdit* edtSysUserRole = nullptr;
    QLabel* lblPending = nullptr;
    QLabel* lblPayroll = nullptr;
    QLineEdit* edtPayrollUserName = nullptr;
    QLabel* lblCheckAccess = nullptr;
    QCheckBox* chkDifferentPayroll = nullptr;
    QCheckBox* chkUserEnabled = nullptr;
    QPushButton* btnChangePassword = nullptr;
    QCheckBox* chkMustChangePassword = nullptr;
    QPushButton* btnConvert = nullptr;
    QPushButton* btnResend = nullptr;
    QAction* actNewUser = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSave = nullptr;
    QAction* actUndo = nullptr;
};
