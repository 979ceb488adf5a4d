#pragma once

// The login of a dataset with access control, and the dialogs in which a password is chosen:
// the new password of a user page and the change of the logged-in user's own password.

#include "access/UacManager.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TContainer;
class TDbDatabase;

// What the login asks about a typed name before it knows whether to ask for a password.
class IUacLoginDirectory
{
public:
    virtual ~IUacLoginDirectory() = default;
    // The one user of that user name or online-account e-mail; null for none.
    virtual std::unique_ptr<TUser> GetUser(const QString& aName) = 0;
    virtual std::unique_ptr<TUser> GetUserForOnlineAccountId(const QString& aOnlineAccountId) = 0;
    // The ID of the online account of that e-mail address, empty when there is none. Raises
    // what the online-account service raises: EWebException or EMvApiException when it cannot
    // answer, EQvInvalidEmailAddress and EQvNotAnEmailAddress for a text that is no address.
    // The login asks it on a pool thread, one look-up at a time, and gives up on it through
    // the thread's cancel flag (TQvThreadCancel): it never uses the dialog's database.
    virtual QString OnlineAccountIdForEmail(const QString& aEmail) = 0;
};

// The users of the dataset, and the online accounts of the service that the program registered;
// without one no online account is known.
class TUacLoginDirectory : public IUacLoginDirectory
{
public:
    using TServiceProvider = std::function<std::shared_ptr<IQvOnlineAccountsService>()>;
    explicit TUacLoginDirectory(TDbDatabase& aDB,
                                TServiceProvider aService = RegisteredOnlineAccountsService)
        : fDB(aDB)
        , fServiceProvider(std::move(aService))
    {}
    std::unique_ptr<TUser> GetUser(const QString& aName) override;
    std::unique_ptr<TUser> GetUserForOnlineAccountId(const QString& aOnlineAccountId) override;
    QString OnlineAccountIdForEmail(const QString& aEmail) override;

private:
    TDbDatabase& fDB;
    TServiceProvider fServiceProvider;
    // Asked for on first use: the login of a local user never needs it.
    std::shared_ptr<IQvOnlineAccountsService> fService;
};

class TfrmUACLogin : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aHostedMode answers whether the program runs hosted; the login then asks for the name
    // first and for a password only for the dataset's own users.
    TfrmUACLogin(std::shared_ptr<IUacLoginDirectory> aDirectory, std::function<bool()> aHostedMode,
                 QWidget* parent = nullptr);
    ~TfrmUACLogin() override;
    TfrmUACLogin(const TfrmUACLogin&) = delete;
    TfrmUACLogin& operator=(const TfrmUACLogin&) = delete;

    const QString& Username() const { return fUsername; }
    void SetUsername(const QString& aUsername);
    const QString& Password() const { return fPassword; }
    const QString& OnlineAccountId() const { return fOnlineAccountId; }
    // The key that an administrator's recovery password must hold, shown on request.
    void SetRandomDatasetKey(const QString& aKey);

    void reject() override;

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowClassicLogin();
    void ShowUsernameStep();
    void ShowPasswordStep();
    void LayoutPasswordPanel();
    void EnableViewPassword(bool aEnable);
    void TogglePasswordView();
    void OkClicked();
    // The user-name step: false when the dialog stays where it is.
    bool CheckOnlineAccount(const QString& aTyped, std::unique_ptr<TUser>& aUser);
    // The online account of aEmail, asked on a pool thread while the dialog waits with the busy
    // cursor; false when Cancel ended the wait. The look-up's failure is raised here.
    bool LookUpOnlineAccount(const QString& aEmail, QString& aAccountId);
    void CancelLookUp();
    void ShowLookingUp(bool aLookingUp);

    struct TLookUp;
    // The running look-up, or the last one.
    std::shared_ptr<TLookUp> fLookUp;

    std::shared_ptr<IUacLoginDirectory> fDirectory;
    std::function<bool()> fHostedMode;
    QString fUsername;
    QString fPassword;
    QString fOnlineAccountId;

    QWidget* pnlTop;
    QWidget* pnlBottom;
    QLabel* lblUsername;
    QLineEdit* edtUsername;
    QLabel* lblOnlineUsername;
    QLineEdit* edtRandomDatasetKey;
    QWidget* pnlPassword;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QToolButton* btnViewPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnBack;
};

// The new password of a user, typed twice.
class TfrmUacUserNewPassword : public TMvFormBase
{
    Q_OBJECT
public:
    explicit TfrmUacUserNewPassword(QWidget* parent = nullptr);

    // The password without its edge blanks, as a login will compare it.
    QString Password() const;

protected:
    void FormBaseShow() override;

private:
    void UpdateOk();
    void OkClicked();

    QLineEdit* edtPassword;
    QLineEdit* edtConfirm;
    QLabel* lblValidation;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// The new password that passes the rules, or the text that says why not; the two entries are
// compared without their edge blanks.
bool ValidateNewPassword(const QString& aPassword, const QString& aConfirm, QString& aMessage);

// The logged-in user's own password: the old one, then the new one twice. In must-change mode
// the user can neither cancel nor is asked the old password.
class TfrmUserPasswordChange : public TfrmMvStayOnTop, public IUacPasswordChangeDialog
{
    Q_OBJECT
public:
    explicit TfrmUserPasswordChange(QWidget* parent = nullptr);

    void SetMustChangeMode(bool aMustChange) override;
    bool MustChangeMode() const { return fMustChange; }
    int Execute(TUACManager& aManager) override;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateOk();
    void OkClicked();

    TUACManager* fManager = nullptr;
    bool fMustChange = false;
    QWidget* pnlOldPassword;
    QLabel* lblOldPassword;
    QLineEdit* edtOldPassword;
    QLabel* lblMustChange;
    QLineEdit* edtNewPassword;
    QLineEdit* edtConfirmPassword;
    QLabel* lblValidation;
    QPushButton* btnNewPasswordOk;
    QPushButton* btnCancelPasswordChange;
};

// The password-change dialog, for the access-control manager to show.
void RegisterUacDialogTypes(TContainer& aContainer);
