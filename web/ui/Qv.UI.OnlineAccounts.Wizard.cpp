/*
 * Drives the pages, the buttons and the online calls that the derived wizards share. Derived
 * constructors add their pages and then call ShowPage, which sets the buttons and tells the page
 * hook. Next goes to one of three places: the email step, the derived final step, or simply the
 * following page. The email step leaves its result in fOnlineAccount, and that one field later
 * decides the texts, the final caption and whether LinkOrInvite links or invites.
 */
#include "web/ui/Qv.UI.OnlineAccounts.Wizard.h"

#include "access/UacTypes.h"
#include "core/base/Qv.Types.WebExceptions.h"
#include "ui/forms/Qv.UI.WebExceptions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString NextCaption = QStringLiteral("Next");

// The call under the busy cursor, which is gone again before any box tells of a failure.
template <typename TCall> auto Busy(const TCall& aCall)
{
    // BeginBusy is matched by one EndBusy on each way out: after a void call, after a call with a
    // result, and before an exception goes on to the caller.
    BeginBusy();
    try {
        if constexpr (std::is_void_v<decltype(aCall())>) {
            aCall();
            EndBusy();
        } else {
            // The result waits in a local so that the busy cursor ends before it is returned.
            auto result = aCall();
            EndBusy();
            return result;
        }
    } catch (...) {
        EndBusy();
        throw;
    }
}

} // namespace

TfrmOnlineAccountWizard::TfrmOnlineAccountWizard(
    QWidget* aOwner, std::shared_ptr<IUacUserService> aUserService,
    std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService, TTexts aTexts)
    : TfrmMvStayOnTop(aOwner)
    , fOnlineAccountsService(std::move(aOnlineAccountsService))
    , fUserService(std::move(aUserService))
    , fTexts(std::move(aTexts))
{
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    pgcWizard = new QStackedWidget(this);
    pgcWizard->setObjectName(QStringLiteral("pgcWizard"));
    layout->addWidget(pgcWizard, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char* aName, const QString& aCaption) {
        auto* b = new QPushButton(aCaption, this);
        b->setObjectName(QLatin1String(aName));
        // Enter belongs to the e-mail edit, which runs the e-mail step itself.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnBack = button("btnBack", QStringLiteral("Back"));
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnNext = button("btnNext", NextCaption);
    btnCancel = button("btnCancel", QStringLiteral("&Cancel"));
    layout->addLayout(buttons);
    // Back needs no range check of its own, since ShowPage ignores an index below 0.
    connect(btnBack, &QPushButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Appends a page and returns its layout for the caller to fill. The new page always has index
// count() - 1, which the callers use to reach its widget.
QVBoxLayout* TfrmOnlineAccountWizard::AddPage(const char* aName, const QString& aHeading,
                                              QLabel** aHeadingLabel)
{
    auto* page = new QWidget(pgcWizard);
    page->setObjectName(QLatin1String(aName));
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(aHeading, page);
    heading->setWordWrap(true);
    // Headings are collected because their font is set later, in FormBaseShow, from the font the
    // form has by then.
    fHeadings << heading;
    if (aHeadingLabel)
        *aHeadingLabel = heading;
    layout->addWidget(heading);
    pgcWizard->addWidget(page);
    return layout;
}

void TfrmOnlineAccountWizard::AddEmailPage(const QString& aHeading, const QString& aPrompt)
{
    QVBoxLayout* page = AddPage("tabEmail", aHeading);
    fEmailPage = pgcWizard->count() - 1;
    page->addWidget(new QLabel(aPrompt, pgcWizard->widget(fEmailPage)));
    edtEmail = new QLineEdit(pgcWizard->widget(fEmailPage));
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    // The filter lets Enter in this field run the email step.
    edtEmail->installEventFilter(this);
    page->addWidget(edtEmail);
    lblValidation = new QLabel(pgcWizard->widget(fEmailPage));
    lblValidation->setObjectName(QStringLiteral("lblValidation"));
    lblValidation->setWordWrap(true);
    QPalette palette = lblValidation->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    lblValidation->setPalette(palette);
    lblValidation->hide();
    page->addWidget(lblValidation);
    page->addStretch();
    // Any edit takes away the old refusal and lets UpdateButtons decide again whether Next can be
    // pressed.
    connect(edtEmail, &QLineEdit::textChanged, this, [this] {
        lblValidation->hide();
        UpdateButtons();
    });
}

void TfrmOnlineAccountWizard::AddOnlineAccountPage()
{
    QVBoxLayout* page = AddPage("tabOnlineAccount", QString(), &lblOnlineHeading);
    QWidget* owner = pgcWizard->widget(pgcWizard->count() - 1);
    lblOnlineHeading->setObjectName(QStringLiteral("lblOnlineHeading"));
    lblOnlineDetails = new QLabel(owner);
    lblOnlineDetails->setObjectName(QStringLiteral("lblOnlineDetails"));
    lblOnlineDetails->setWordWrap(true);
    page->addWidget(lblOnlineDetails);
    // Builds a caption and value row and returns the value label. The caption is handed out on
    // request; only the name row asks for it, because ShowLookup hides that caption when no
    // account was found.
    const auto line = [&](const QString& aCaption, const char* aName, QLabel** aCaptionLabel) {
        auto* row = new QHBoxLayout;
        auto* caption = new QLabel(aCaption, owner);
        auto* value = new QLabel(owner);
        value->setObjectName(QLatin1String(aName));
        row->addWidget(caption);
        row->addWidget(value, 1);
        page->addLayout(row);
        if (aCaptionLabel)
            *aCaptionLabel = caption;
        return value;
    };
    lblEmail = line(QStringLiteral("Email:"), "lblEmail", nullptr);
    lblOnlineName = line(QStringLiteral("Name:"), "lblOnlineName", &lblNameCaption);
    page->addStretch();
}

// Finds a page by object name and gives -1 for an unknown one, an index ShowPage ignores.
int TfrmOnlineAccountWizard::PageIndex(const char* aName) const
{
    for (int i = 0; i < pgcWizard->count(); ++i)
        if (pgcWizard->widget(i)->objectName() == QLatin1String(aName))
            return i;
    return -1;
}

int TfrmOnlineAccountWizard::CurrentPage() const
{
    return pgcWizard->currentIndex();
}

// Moves first, then sets the buttons, then calls PageShown, so the hook already finds the new page
// current. It reaches pure virtual methods through UpdateButtons, so the first call belongs in a
// derived constructor and not in the one of this class.
void TfrmOnlineAccountWizard::ShowPage(int aIndex)
{
    if (aIndex < 0 || aIndex >= pgcWizard->count())
        return;
    pgcWizard->setCurrentIndex(aIndex);
    UpdateButtons();
    PageShown(aIndex);
}

void TfrmOnlineAccountWizard::UpdateButtons()
{
    btnBack->setVisible(CurrentPage() > 0);
    // Next starts enabled on each update, which lifts the block a blank address put on it.
    btnNext->setEnabled(true);
    const QIcon forward = style()->standardIcon(QStyle::SP_ArrowForward);
    // The email page is tested before the final page, in the same order as in Next, so the caption
    // matches what the click will do.
    if (OnEmailPage()) {
        btnNext->setEnabled(!edtEmail->text().trimmed().isEmpty());
        btnNext->setText(NextCaption);
        btnNext->setIcon(forward);
    } else if (OnFinalPage()) {
        btnNext->setText(FinalCaption());
        btnNext->setIcon(QIcon());
    } else {
        btnNext->setText(NextCaption);
        btnNext->setIcon(forward);
    }
}

void TfrmOnlineAccountWizard::Next()
{
    if (OnEmailPage())
        EmailStep();
    else if (OnFinalPage())
        FinalStep();
    else
        ShowPage(CurrentPage() + 1);
}

void TfrmOnlineAccountWizard::EmailStep()
{
    const QString email = edtEmail->text();
    QString error;
    // RefuseAddress is asked only about an address the validator accepted; otherwise its empty
    // answer would wipe out the validator's error.
    if (TUserValidator::ValidateOnlineAccount(email, error))
        error = RefuseAddress(email);
    if (!error.isEmpty()) {
        lblValidation->setText(error);
        lblValidation->show();
        edtEmail->setFocus();
        return;
    }
    TQvOnlineAccount account;
    bool found = false;
    // A failed look-up returns before fOnlineAccount is touched or the page changes, so the user
    // can press Next again on the same address.
    try {
        found = Busy(
            [&] { return fOnlineAccountsService->OnlineAccountExistsForEmail(email, account); });
    } catch (const EWebException& e) {
        TShowWebExcept::Show(e);
        return;
    } catch (const EMvApiException& e) {
        ProductTechnicalMsg(mtError, fTexts.LookupErrorTitle, e.Message(), e.ServerMessage(),
                            QString());
        return;
    }
    // The result is stored before the two calls below, since both the look-up page and
    // AddressLookedUp read it. A miss clears the account found for an earlier address.
    fOnlineAccount = found ? std::optional(account) : std::nullopt;
    ShowLookup(email);
    AddressLookedUp(email);
    ShowPage(CurrentPage() + 1);
}

void TfrmOnlineAccountWizard::ShowLookup(const QString& aEmail)
{
    // The page is filled again after each look-up, so both branches set all the texts and leave
    // nothing of the previous result.
    if (fOnlineAccount) {
        lblOnlineHeading->setText(QStringLiteral("A Quorvel Online Account was found"));
        lblOnlineDetails->setText(QStringLiteral("A notification email will be sent to the email "
                                                 "address for this existing Quorvel Online "
                                                 "Account."));
        lblEmail->setText(fOnlineAccount->Email);
        lblOnlineName->setText(fOnlineAccount->GivenName + QLatin1Char(' ') +
                               fOnlineAccount->Surname);
    } else {
        lblOnlineHeading->setText(QStringLiteral("No Quorvel Online Account was found"));
        lblOnlineDetails->setText(QStringLiteral("An invitation email for a new Quorvel Online "
                                                 "Account will be sent to this email address."));
        lblEmail->setText(aEmail);
        lblOnlineName->clear();
    }
    lblNameCaption->setVisible(fOnlineAccount.has_value());
    lblOnlineName->setVisible(fOnlineAccount.has_value());
}

void TfrmOnlineAccountWizard::LinkOrInvite(const QString& aEmail,
                                           const std::function<void()>& aUndo)
{
    const QString apiTitle = QStringLiteral("There was an issue with the Quorvel API");
    try {
        // One busy call covers both cases: with an account its Id gets the dataset, without one
        // the address gets the invitation.
        Busy([&] {
            if (fOnlineAccount)
                fOnlineAccountsService->AddDatasetToOnlineAccount(fOnlineAccount->Id);
            else
                fOnlineAccountsService->InviteOnlineAccount(aEmail);
        });
    } catch (const EMvApiDatasetAttachmentException&) {
        // The account has the dataset already, which is all the wizard wanted.
    } catch (const EMvApiBadRequestException& e) {
        // Handlers are tried from top to bottom, so the general API handler has to stay below the
        // more specific ones. This one shows the JSON text where the general one shows the server
        // message.
        ProductTechnicalMsg(mtError, apiTitle, e.Message(), e.JsonString(), QString());
        aUndo();
        return;
    } catch (const EMvApiException& e) {
        ProductTechnicalMsg(mtError, apiTitle, e.Message(), e.ServerMessage(), QString());
        aUndo();
        return;
    } catch (const EWebException& e) {
        aUndo();
        TShowWebExcept::Show(e);
        return;
    } catch (...) {
        // An unexpected exception still undoes the caller's work before it travels on.
        aUndo();
        throw;
    }
    // Reached after success and after the already-attached case, so both close the wizard with
    // mrClose, the result the callers test for.
    done(mrClose);
}

void TfrmOnlineAccountWizard::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // The size is worked out from the form's own font and not from the label's, so showing the
    // form again does not enlarge it further: a 9 point form gives 13 point headings each time.
    QFont heading = font();
    heading.setPointSizeF(font().pointSizeF() + 4);
    for (QLabel* label : std::as_const(fHeadings))
        label->setFont(heading);
}

void TfrmOnlineAccountWizard::reject()
{
    // Cancel, like Escape in a dialog, ends here, and nothing closes unless the question is
    // answered with Yes. done is called directly, as calling reject again would repeat the
    // question.
    if (ProductCancelMsg(fTexts.CancelTitle,
                         fTexts.CancelText +
                             QStringLiteral("\r\n\r\nAre you sure you wish to cancel?"),
                         mrYes, true) == mrYes)
        done(mrCancel);
}

bool TfrmOnlineAccountWizard::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == edtEmail && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        // A disabled Next means a blank address, and Enter then does nothing special. Otherwise
        // the key is consumed, so the dialog does not handle it a second time.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnNext->isEnabled()) {
            EmailStep();
            return true;
        }
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}
