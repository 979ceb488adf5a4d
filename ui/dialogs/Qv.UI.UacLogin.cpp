/*
 * Collects credentials in three dialogs: the login, a new password and a password change. In
 * hosted mode the login asks for the name first and may ask an online service about it before it
 * shows the password; otherwise both fields stand on one page. The service is asked on a pool
 * thread while a nested event loop keeps the dialog responsive and Cancel usable. The login dialog
 * only gathers the answers, and its caller performs the login after a result of 1. The two other
 * dialogs share one set of password rules, and the password change goes through the manager lent
 * to it by Execute().
 */
#include "ui/dialogs/Qv.UI.UacLogin.h"

#include "access/UacUserRows.h"
#include "core/base/Qv.ThreadCancel.h"
#include "core/base/Qv.Types.WebExceptions.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "platform/ioc/IocContainer.h"
#include "ui/forms/MvMsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <future>

namespace {

constexpr int MaxUsernameLength = 320;
// Unscaled heights; they pass through ScaleValue() before use. LayoutPasswordPanel() also uses
// this one to tell whether the dialog has the short form.
constexpr int UsernameStepHeight = 155;
constexpr int PasswordStepHeight = 220;

QLabel* NewLabel(const QString& aName, const QString& aText, QWidget* aParent)
{
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

QLineEdit* NewEdit(const QString& aName, QWidget* aParent, bool aMasked)
{
    auto* edit = new QLineEdit(aParent);
    edit->setObjectName(aName);
    if (aMasked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* NewButton(const QString& aName, const QString& aText, QWidget* aParent)
{
    auto* button = new QPushButton(aText, aParent);
    button->setObjectName(aName);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus, Back or Cancel for example. With this off, Enter goes to the button
    // marked with setDefault().
    button->setAutoDefault(false);
    return button;
}

QLabel* NewValidationLabel(QWidget* aParent)
{
    QLabel* label = NewLabel(QStringLiteral("lblValidation"), QString(), aParent);
    label->setWordWrap(true);
    label->setVisible(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

// The service could not answer: what it said goes to the user, and the dialog stays.
void ShowLookupError(const QString& aTitle, const QString& aMessage, const QString& aDetails)
{
    TQvMessageService::Show([aTitle, aMessage, aDetails](IQvMessageService& s) {
        s.ProductTechnicalMsg(aTitle, aMessage, aDetails, QString(), TQvMsgType::mtError);
    });
}

void ShowValidation(QLabel* aLabel, const QString& aMessage)
{
    // One call both shows and clears: an empty message hides the label.
    aLabel->setText(aMessage);
    aLabel->setVisible(!aMessage.isEmpty());
}

} // namespace

// --- The dataset's users

std::unique_ptr<TUser> TUacLoginDirectory::GetUser(const QString& aName)
{
    // A text that names two users names neither: the login refuses it as it stands.
    bool ambiguous = false;
    return ReadUacUserByLoginName(fDB, aName, ambiguous);
}

std::unique_ptr<TUser>
TUacLoginDirectory::GetUserForOnlineAccountId(const QString& aOnlineAccountId)
{
    bool ambiguous = false;
    // The id is bound to the placeholder and not written into the condition's text.
    return ReadOneUacUser(fDB, QStringLiteral("u.\"OnlineAccountId\" = ?"), {aOnlineAccountId},
                          ambiguous);
}

QString TUacLoginDirectory::OnlineAccountIdForEmail(const QString& aEmail)
{
    // The service is made at the first look-up and then kept. The login dialog calls this on a
    // pool thread, and because it lets one look-up finish before it starts the next, its look-ups
    // don't reach fService at the same time.
    if (!fService && fServiceProvider)
        fService = fServiceProvider();
    TQvOnlineAccount account;
    // An empty id means that there is no service or that it knows no such account. Exceptions are
    // not caught here; they reach the caller.
    return fService && fService->OnlineAccountExistsForEmail(aEmail, account) ? account.Id
                                                                              : QString();
}

// --- Login dialog

struct TfrmUACLogin::TLookUp
{
    // The main thread sets this flag and the pool thread works under it, hence the atomic. The
    // look-up itself is shared by the dialog, the worker and the queued wake-up, so it lasts until
    // the last of them lets go.
    TQvThreadCancel::TFlag Cancel = std::make_shared<std::atomic<bool>>(false);
    // Written by the pool thread before Done is set.
    QString AccountId;
    // Carries an exception from the pool thread to the main thread, where LookUpOnlineAccount()
    // throws it again.
    std::exception_ptr Error;
    std::promise<void> Done;
    // Has to stay below Done, whose future it takes while the members are initialised in order.
    std::shared_future<void> Finished = Done.get_future().share();
    // The dialog's wait, on the main thread only.
    QEventLoop* Wait = nullptr;
};

TfrmUACLogin::TfrmUACLogin(std::shared_ptr<IUacLoginDirectory> aDirectory,
                           std::function<bool()> aHostedMode, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fDirectory(std::move(aDirectory))
    , fHostedMode(std::move(aHostedMode))
{
    setObjectName(QStringLiteral("frmUACLogin"));
    // The family's launcher is not this program: the login speaks under the program's caption.
    setWindowTitle(ProductMsgCaption(false));
    resize(348, 191);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    lblUsername = NewLabel(QStringLiteral("lblUsername"), QStringLiteral("Username"), pnlTop);
    edtUsername = NewEdit(QStringLiteral("edtUsername"), pnlTop, false);
    edtUsername->setMaxLength(MaxUsernameLength);
    lblOnlineUsername = NewLabel(QStringLiteral("lblOnlineUsername"), QString(), pnlTop);
    QFont bold = lblOnlineUsername->font();
    bold.setBold(true);
    lblOnlineUsername->setFont(bold);
    lblOnlineUsername->setVisible(false);
    edtRandomDatasetKey = NewEdit(QStringLiteral("edtRandomDatasetKey"), pnlTop, false);
    edtRandomDatasetKey->setReadOnly(true);
    edtRandomDatasetKey->setVisible(false);

    pnlPassword = new QWidget(pnlTop);
    pnlPassword->setObjectName(QStringLiteral("pnlPassword"));
    lblPassword = NewLabel(QStringLiteral("lblPassword"), QStringLiteral("Password"), pnlPassword);
    // QLabel has no signal for a double click, so eventFilter() watches the label to show or hide
    // the dataset key.
    lblPassword->installEventFilter(this);
    edtPassword = NewEdit(QStringLiteral("edtPassword"), pnlPassword, true);
    btnViewPassword = new QToolButton(pnlPassword);
    btnViewPassword->setObjectName(QStringLiteral("btnViewPassword"));
    btnViewPassword->setText(QStringLiteral("&Show"));
    btnViewPassword->setEnabled(false);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edtPassword);
    passwordRow->addWidget(btnViewPassword);
    auto* passwordLayout = new QVBoxLayout(pnlPassword);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(lblPassword);
    passwordLayout->addLayout(passwordRow);

    auto* topLayout = new QVBoxLayout(pnlTop);
    topLayout->addWidget(lblUsername);
    topLayout->addWidget(edtUsername);
    topLayout->addWidget(lblOnlineUsername);
    topLayout->addWidget(edtRandomDatasetKey);
    topLayout->addStretch();
    topLayout->addWidget(pnlPassword);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnOk = NewButton(QStringLiteral("btnOk"), QStringLiteral("&Login"), pnlBottom);
    btnOk->setDefault(true);
    btnCancel = NewButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), pnlBottom);
    btnBack = NewButton(QStringLiteral("btnBack"), QStringLiteral("&Back"), pnlBottom);
    btnBack->setVisible(false);
    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->addWidget(btnBack);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop, 1);
    layout->addWidget(pnlBottom);

    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    // Goes through reject() rather than done(2), because during a look-up Cancel must end the
    // look-up and leave the dialog open.
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { ShowUsernameStep(); });
    connect(btnViewPassword, &QToolButton::clicked, this, [this] { TogglePasswordView(); });
    // Typing the first character enables the view button; emptying the field disables it and masks
    // the field again.
    connect(edtPassword, &QLineEdit::textChanged, this,
            [this](const QString& aText) { EnableViewPassword(!aText.isEmpty()); });
}

TfrmUACLogin::~TfrmUACLogin()
{
    // The look-up asks the directory that this dialog shares: it ends first.
    if (fLookUp) {
        *fLookUp->Cancel = true;
        // The flag only asks the worker to stop; this wait ensures that it has let go of the
        // directory. The worker sets Done without needing the main thread, so blocking here cannot
        // lock the two against each other.
        fLookUp->Finished.wait();
    }
}

// To be called before the dialog is shown, because FormBaseShow() picks the first step from the
// text in the field.
void TfrmUACLogin::SetUsername(const QString& aUsername)
{
    fUsername = aUsername;
    edtUsername->setText(aUsername);
}

void TfrmUACLogin::SetRandomDatasetKey(const QString& aKey)
{
    edtRandomDatasetKey->setText(aKey);
}

void TfrmUACLogin::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    EndAllBusy();
    raise();
    btnBack->setVisible(false);
    if (!fHostedMode || !fHostedMode()) {
        ShowClassicLogin();
        return;
    }
    // Picks the hosted first step. An empty field or the name of an online account starts at the
    // username step, where OkClicked() can deal with the account. Any other prefilled name, also
    // one the dataset doesn't know, goes straight to the password.
    const QString typed = edtUsername->text().trimmed();
    std::unique_ptr<TUser> user = typed.isEmpty() ? nullptr : fDirectory->GetUser(typed);
    if (typed.isEmpty() || (user && user->IsOnlineAccount()))
        ShowUsernameStep();
    else
        ShowPasswordStep();
}

void TfrmUACLogin::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    // The panel's minimum height is held in pixels, so it has to be worked out again for the new
    // scale.
    LayoutPasswordPanel();
}

void TfrmUACLogin::ShowClassicLogin()
{
    // Painting is held back until the step is complete, so the user doesn't see the fields move
    // one by one. The other steps do the same.
    setUpdatesEnabled(false);
    resize(width(), ScaleValue(PasswordStepHeight));
    pnlPassword->setVisible(true);
    EnableViewPassword(false);
    btnBack->setVisible(false);
    btnOk->setText(QStringLiteral("&Login"));
    edtUsername->setVisible(true);
    lblOnlineUsername->setVisible(false);
    LayoutPasswordPanel();
    setUpdatesEnabled(true);
    edtUsername->setFocus();
}

void TfrmUACLogin::ShowUsernameStep()
{
    setUpdatesEnabled(false);
    resize(width(), ScaleValue(UsernameStepHeight));
    EnableViewPassword(false);
    pnlPassword->setVisible(false);
    // Going back drops the password, so one typed for the first name isn't left in the field for
    // the next.
    edtPassword->clear();
    btnBack->setVisible(false);
    btnOk->setText(QStringLiteral("&Next"));
    edtUsername->setVisible(true);
    lblOnlineUsername->setVisible(false);
    LayoutPasswordPanel();
    setUpdatesEnabled(true);
    edtUsername->setFocus();
}

void TfrmUACLogin::ShowPasswordStep()
{
    setUpdatesEnabled(false);
    resize(width(), ScaleValue(PasswordStepHeight));
    pnlPassword->setVisible(true);
    EnableViewPassword(false);
    btnBack->setVisible(true);
    btnOk->setText(QStringLiteral("&Login"));
    lblOnlineUsername->setText(edtUsername->text().trimmed());
    lblOnlineUsername->setVisible(true);
    // More than appearance: OkClicked() reads the visibility of this field to know which step the
    // dialog is at.
    edtUsername->setVisible(false);
    LayoutPasswordPanel();
    setUpdatesEnabled(true);
    edtPassword->setFocus();
}

void TfrmUACLogin::LayoutPasswordPanel()
{
    // At the username step the panel is hidden and needs no room. At a scale of 1 a height of 155
    // returns here, while the 220 of the password step goes on.
    if (height() <= ScaleValue(UsernameStepHeight))
        return;
    // The edit and the panel both lie in pnlTop, so this edge can be compared with pnlTop's
    // height. Example at a scale of 1: with the edit's bottom at 50 and pnlTop 170 high, 170 - 52
    // leaves 118, and a size hint of 60 is used whole. With pnlTop only 40 high the difference is
    // -12, and qMax makes it 0.
    const int edgeBottom = edtUsername->geometry().bottom() + ScaleValue(2);
    pnlPassword->setMinimumHeight(
        qMax(0, qMin(pnlPassword->sizeHint().height(), pnlTop->height() - edgeBottom)));
}

// A disabled view button also masks the password again.
void TfrmUACLogin::EnableViewPassword(bool aEnable)
{
    // isVisibleTo() tells whether the panel would show once the dialog does. isVisible() would be
    // false as long as the dialog itself is not on screen.
    const bool enabled = aEnable && pnlPassword->isVisibleTo(this);
    btnViewPassword->setEnabled(enabled);
    if (!enabled && edtPassword->echoMode() != QLineEdit::Password) {
        edtPassword->setEchoMode(QLineEdit::Password);
        btnViewPassword->setText(QStringLiteral("&Show"));
    }
}

void TfrmUACLogin::TogglePasswordView()
{
    // The echo mode is itself the state, so there is no separate flag to keep in step with it.
    const bool show = edtPassword->echoMode() == QLineEdit::Password;
    edtPassword->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    btnViewPassword->setText(show ? QStringLiteral("&Hide") : QStringLiteral("&Show"));
    edtPassword->setFocus();
    // Puts the cursor at the end without a selection, so the next key adds to the password and
    // doesn't replace it.
    edtPassword->end(false);
}

bool TfrmUACLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblPassword && event->type() == QEvent::MouseButtonDblClick)
        edtRandomDatasetKey->setVisible(!edtRandomDatasetKey->isVisible());
    // The double click is observed, not consumed; the base class still decides what happens to the
    // event.
    return TfrmMvStayOnTop::eventFilter(watched, event);
}

void TfrmUACLogin::reject()
{
    // Cancel, Escape and closing the window give up a look-up, not the login.
    if (fLookUp && fLookUp->Wait) {
        CancelLookUp();
        return;
    }
    // Members and fields are emptied before closing, so a caller that reads the name or password
    // after a cancel gets empty text.
    fUsername.clear();
    fPassword.clear();
    edtUsername->clear();
    edtPassword->clear();
    done(2);
}

// In hosted mode this runs once per step: the first click checks the name, the second takes the
// password. On the one-page login the first click already reaches the last lines. A result of 1
// means that the input is complete, not that the login is accepted.
void TfrmUACLogin::OkClicked()
{
    const QString typed = edtUsername->text().trimmed();
    if (typed.isEmpty()) {
        edtUsername->clear();
        edtUsername->setFocus();
        return;
    }
    if (fHostedMode && fHostedMode() && edtUsername->isVisible()) {
        std::unique_ptr<TUser> user = fDirectory->GetUser(typed);
        // False means that the look-up was cancelled or its error already shown, so the dialog
        // stays at the username step. The call may also replace user, so the tests below look at
        // the user it leaves behind.
        if (!CheckOnlineAccount(typed, user))
            return;
        // A confirmed online account needs no password from this dialog, which closes with an
        // empty one. Accounts still pending, local users and unknown names go on to the password
        // step.
        if (user && user->IsOnlineAccount() && !user->IsPendingOnlineAccount()) {
            fUsername = typed;
            fPassword.clear();
            done(1);
            return;
        }
        ShowPasswordStep();
        return;
    }
    fUsername = typed;
    fPassword = edtPassword->text().trimmed();
    done(1);
}

// Returns false when the dialog has to stay where it is. True doesn't promise a user: for a name
// that nobody has, aUser stays null and the password step follows as usual.
bool TfrmUACLogin::CheckOnlineAccount(const QString& aTyped, std::unique_ptr<TUser>& aUser)
{
    // The service is asked when the dataset has no such user, or when the user found has an online
    // email other than the typed text. A user without an online email is taken as found, and so is
    // one whose email differs from the text only in case.
    if (!aUser || (!aUser->OnlineAccountEmail().isEmpty() &&
                   aUser->OnlineAccountEmail().compare(aTyped, Qt::CaseInsensitive) != 0)) {
        try {
            QString accountId;
            if (!LookUpOnlineAccount(aTyped, accountId))
                return false;
            if (!accountId.isEmpty()) {
                // From here the account id decides. It replaces a user found by name, and aUser
                // becomes null when nobody in the dataset carries that id.
                aUser = fDirectory->GetUserForOnlineAccountId(accountId);
                if (aUser)
                    fOnlineAccountId = accountId;
            }
        } catch (const EWebException& e) {
            ShowLookupError(e.Message(), e.MoreInfo(), e.RawMessage());
            return false;
        } catch (const EMvApiException& e) {
            ShowLookupError(e.Message(), QString(), e.TechnicalInfo());
            return false;
        } catch (const EQvInvalidEmailAddress&) {
            const QString text =
                QStringLiteral("The username \"%1\" is not a valid address.").arg(aTyped);
            TQvMessageService::Show([text](IQvMessageService& s) {
                s.ProductInfoMsgEx(QStringLiteral("Please enter a valid email address"), text);
            });
            return false;
        } catch (const EQvNotAnEmailAddress&) {
            // A local user's name: no online account to look for.
        }
    }
    if (aUser && aUser->IsPendingOnlineAccount()) {
        QString accountId;
        // The look-up uses the stored email, not the typed text. An exception here doesn't stop
        // the login: the id stays empty and the account is left pending. Only a cancel returns
        // false.
        try {
            if (!LookUpOnlineAccount(aUser->OnlineAccountEmail(), accountId))
                return false;
        } catch (const std::exception&) {
        }
        if (!accountId.isEmpty())
            aUser->SetOnlineAccountId(accountId);
    }
    return true;
}

// Waits for the service without freezing the dialog. Returns false after a cancel and true
// otherwise, with an empty id if no account was found. What the service threw is thrown again
// here, on the main thread, so callers can catch it as if the call were direct.
bool TfrmUACLogin::LookUpOnlineAccount(const QString& aEmail, QString& aAccountId)
{
    // One look-up at a time: a cancelled one ends within moments.
    if (fLookUp)
        fLookUp->Finished.wait();
    auto lookUp = std::make_shared<TLookUp>();
    fLookUp = lookUp;
    QEventLoop wait;
    // Points to a loop on this stack frame, so it is reset as soon as exec() returns. Setting,
    // testing and resetting it all happen on the main thread and need no lock.
    lookUp->Wait = &wait;
    // The worker captures the look-up, the directory and the email, but not the dialog, and so has
    // no way to touch widgets from the pool thread. It is mutable because it resets its directory
    // pointer.
    QThreadPool::globalInstance()->start([lookUp, directory = fDirectory, aEmail]() mutable {
        {
            // The block ends the cancel scope before Done is set and before the pool gives this
            // thread other work.
            const TQvThreadCancel cancel(lookUp->Cancel);
            try {
                lookUp->AccountId = directory->OnlineAccountIdForEmail(aEmail);
            } catch (...) {
                // An exception that left the pool's function would end the program, so anything
                // thrown is stored for the main thread.
                lookUp->Error = std::current_exception();
            }
        }
        // Released before Done is set, so whoever waited on Finished knows that the worker no
        // longer holds the directory.
        directory.reset();
        lookUp->Done.set_value();
        // Queued to the application object, which lives on the main thread and doesn't depend on
        // the dialog. If the worker finishes before wait.exec() starts, the call stays in the
        // queue and ends the loop once it runs; a direct quit() at that moment would be lost.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [lookUp] {
                if (lookUp->Wait)
                    lookUp->Wait->quit();
            },
            Qt::QueuedConnection);
    });
    // Has to come before the loop: exec() delivers clicks and keys, and with Login still enabled a
    // second click would start OkClicked() again inside this one.
    ShowLookingUp(true);
    wait.exec();
    lookUp->Wait = nullptr;
    ShowLookingUp(false);
    // Tested before the results are read. After a cancel the worker may still be running and
    // writing AccountId or Error, so neither may be touched.
    if (*lookUp->Cancel)
        return false;
    if (lookUp->Error)
        std::rethrow_exception(lookUp->Error);
    aAccountId = lookUp->AccountId;
    return true;
}

void TfrmUACLogin::CancelLookUp()
{
    if (!fLookUp || !fLookUp->Wait)
        return;
    *fLookUp->Cancel = true;
    // Frees the dialog at once, while the worker ends in its own time. fLookUp stays set so that
    // the next look-up or the destructor can wait for it.
    fLookUp->Wait->quit();
}

// While the service is asked the dialog shows that it waits, and only Cancel answers.
void TfrmUACLogin::ShowLookingUp(bool aLookingUp)
{
    edtUsername->setEnabled(!aLookingUp);
    btnOk->setEnabled(!aLookingUp);
    btnBack->setEnabled(!aLookingUp);
    if (aLookingUp) {
        setCursor(Qt::WaitCursor);
        // A line edit has a cursor of its own that hides the one set on the dialog, so it is
        // changed here and put back below.
        edtUsername->setCursor(Qt::WaitCursor);
        btnCancel->setCursor(Qt::ArrowCursor);
        return;
    }
    unsetCursor();
    edtUsername->setCursor(Qt::IBeamCursor);
    btnCancel->unsetCursor();
    // Disabling the field took the focus from it, so it is given back here.
    edtUsername->setFocus();
}

// --- New password

bool ValidateNewPassword(const QString& aPassword, const QString& aConfirm, QString& aMessage)
{
    // The checks run in order and report the first failure: blank, then different, then too
    // simple. Blanks at the ends don't count, so " ab " and "ab" match, while "ab" and "Ab" do
    // not. aMessage is overwritten in all cases, and an empty one means the password is accepted.
    const QString password = aPassword.trimmed();
    if (password.isEmpty())
        aMessage = QStringLiteral("The password cannot be blank.");
    else if (password != aConfirm.trimmed())
        aMessage = QStringLiteral("Passwords do not match.");
    else
        aMessage = PasswordStatusText(TUserValidator::ValidatePasswordComplexity(password));
    return aMessage.isEmpty();
}

TfrmUacUserNewPassword::TfrmUacUserNewPassword(QWidget* parent)
    : TMvFormBase(parent)
{
    setObjectName(QStringLiteral("frmUacUserNewPassword"));
    setWindowTitle(QStringLiteral("User Password"));
    edtPassword = NewEdit(QStringLiteral("edtPassword"), this, true);
    edtConfirm = NewEdit(QStringLiteral("edtConfirm"), this, true);
    lblValidation = NewValidationLabel(this);
    btnOk = NewButton(QStringLiteral("btnOk"), QStringLiteral("&Set"), this);
    btnOk->setDefault(true);
    btnCancel = NewButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        NewLabel(QStringLiteral("lblPassword"), QStringLiteral("New Password"), this));
    layout->addWidget(edtPassword);
    layout->addWidget(
        NewLabel(QStringLiteral("lblConfirm"), QStringLiteral("Confirm Password"), this));
    layout->addWidget(edtConfirm);
    layout->addWidget(lblValidation);
    layout->addLayout(buttons);

    connect(edtPassword, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(edtConfirm, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    // No text has changed yet, so without this call the button would start enabled over two empty
    // fields.
    UpdateOk();
}

QString TfrmUacUserNewPassword::Password() const
{
    // Trimmed in the same way as in ValidateNewPassword(), so the caller gets the very text that
    // was checked.
    return edtPassword->text().trimmed();
}

void TfrmUacUserNewPassword::FormBaseShow()
{
    TMvFormBase::FormBaseShow();
    lblValidation->setFont(font());
    edtPassword->setFocus();
}

void TfrmUacUserNewPassword::UpdateOk()
{
    // Looks at the raw text, so blanks alone enable the button; the click then answers that the
    // password cannot be blank.
    btnOk->setEnabled(!edtPassword->text().isEmpty() && !edtConfirm->text().isEmpty());
}

void TfrmUacUserNewPassword::OkClicked()
{
    QString message;
    const bool valid = ValidateNewPassword(edtPassword->text(), edtConfirm->text(), message);
    // Called for a valid password too, because its empty message removes an earlier complaint.
    ShowValidation(lblValidation, message);
    if (valid)
        done(1);
}

// --- Password change

TfrmUserPasswordChange::TfrmUserPasswordChange(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmUserPasswordChange"));
    setWindowTitle(QStringLiteral("Change Password"));

    pnlOldPassword = new QWidget(this);
    pnlOldPassword->setObjectName(QStringLiteral("pnlOldPassword"));
    lblOldPassword =
        NewLabel(QStringLiteral("lblOldPassword"), QStringLiteral("Old Password"), pnlOldPassword);
    edtOldPassword = NewEdit(QStringLiteral("edtOldPassword"), pnlOldPassword, true);
    lblMustChange = NewLabel(QStringLiteral("lblMustChange"),
                             QStringLiteral("Your password must be changed."), pnlOldPassword);
    lblMustChange->setVisible(false);
    auto* oldLayout = new QVBoxLayout(pnlOldPassword);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    oldLayout->addWidget(lblMustChange);
    oldLayout->addWidget(lblOldPassword);
    oldLayout->addWidget(edtOldPassword);

    edtNewPassword = NewEdit(QStringLiteral("edtNewPassword"), this, true);
    edtConfirmPassword = NewEdit(QStringLiteral("edtConfirmPassword"), this, true);
    lblValidation = NewValidationLabel(this);
    btnNewPasswordOk = NewButton(QStringLiteral("btnNewPasswordOk"), QStringLiteral("&OK"), this);
    btnNewPasswordOk->setDefault(true);
    btnCancelPasswordChange =
        NewButton(QStringLiteral("btnCancelPasswordChange"), QStringLiteral("&Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNewPasswordOk);
    buttons->addWidget(btnCancelPasswordChange);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlOldPassword);
    layout->addWidget(
        NewLabel(QStringLiteral("lblNewPassword"), QStringLiteral("New Password"), this));
    layout->addWidget(edtNewPassword);
    layout->addWidget(
        NewLabel(QStringLiteral("lblConfirmPassword"), QStringLiteral("Confirm Password"), this));
    layout->addWidget(edtConfirmPassword);
    layout->addWidget(lblValidation);
    layout->addLayout(buttons);

    connect(edtNewPassword, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(edtConfirmPassword, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(btnNewPasswordOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancelPasswordChange, &QPushButton::clicked, this, [this] { done(2); });
    UpdateOk();
}

// In must-change mode the old password is not asked for and Cancel is hidden; reject() and
// closeEvent() then refuse the other ways out. To be set before Execute().
void TfrmUserPasswordChange::SetMustChangeMode(bool aMustChange)
{
    fMustChange = aMustChange;
    btnCancelPasswordChange->setVisible(!aMustChange);
    lblOldPassword->setVisible(!aMustChange);
    edtOldPassword->setVisible(!aMustChange);
    lblMustChange->setVisible(aMustChange);
}

// The manager is borrowed for the modal run alone. Clearing the pointer afterwards keeps the
// dialog from using a manager that may be gone by then.
int TfrmUserPasswordChange::Execute(TUACManager& aManager)
{
    fManager = &aManager;
    const int result = exec();
    fManager = nullptr;
    // Handles events still pending, such as the repaint of what lay under the dialog, before the
    // caller goes on.
    QCoreApplication::processEvents();
    return result;
}

// In must-change mode only a new password closes the dialog.
void TfrmUserPasswordChange::reject()
{
    if (!fMustChange)
        done(2);
}

void TfrmUserPasswordChange::closeEvent(QCloseEvent* event)
{
    // Once done(1) has stored its result, a close is let through in must-change mode as well.
    if (fMustChange && result() != 1)
        event->ignore();
    else
        TfrmMvStayOnTop::closeEvent(event);
}

void TfrmUserPasswordChange::UpdateOk()
{
    btnNewPasswordOk->setEnabled(!edtNewPassword->text().isEmpty() &&
                                 !edtConfirmPassword->text().isEmpty());
}

void TfrmUserPasswordChange::OkClicked()
{
    QString message;
    // The conditions run from left to right, so the manager is asked only for a password that
    // passed the local checks. Either side may fill message. The third argument is false in
    // must-change mode, where the old password field is hidden.
    if (ValidateNewPassword(edtNewPassword->text(), edtConfirmPassword->text(), message) &&
        fManager &&
        fManager->ChangePassword(edtOldPassword->text(), edtNewPassword->text(), !fMustChange,
                                 message) == urOk) {
        ShowValidation(lblValidation, QString());
        done(1);
        return;
    }
    // Reached with an empty message when the password was valid but the dialog was not run through
    // Execute(). A complaint from the checks is kept.
    if (!fManager && message.isEmpty())
        message = QStringLiteral("No user is logged in.");
    ShowValidation(lblValidation, message);
}

void RegisterUacDialogTypes(TContainer& aContainer)
{
    // Transient, so each request builds a new dialog and no typed password carries over from an
    // earlier one. Callers can ask for it through IUacPasswordChangeDialog without knowing the
    // form.
    aContainer.RegisterType<TfrmUserPasswordChange>()
        .Implements<IUacPasswordChangeDialog>()
        .AsTransient()
        .DelegateTo([] { return std::make_shared<TfrmUserPasswordChange>(); });
}
