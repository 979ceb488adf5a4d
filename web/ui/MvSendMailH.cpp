#include "web/ui/MvSendMailH.h"

#include "core/base/MvString.h"
#include "platform/os/DesktopLauncher.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int FileNameRole = Qt::UserRole;
constexpr int AttNumberRole = Qt::UserRole + 1;
const QString FixedPitchFont = QStringLiteral("Consolas");
const QString FallbackFixedPitchFont = QStringLiteral("Courier New");

// Holds the hourglass over the dialog's work.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QIcon AttachmentIcon(int aImageIndex)
{
    static const QStringList themeNames = {
        QStringLiteral("text-x-generic"),       QStringLiteral("application-pdf"),
        QStringLiteral("x-office-spreadsheet"), QStringLiteral("x-office-document"),
        QStringLiteral("image-x-generic"),      QStringLiteral("application-x-sqlite3")};
    return QIcon::fromTheme(themeNames.value(aImageIndex),
                            QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

} // namespace

int AttachmentImageIndex(const QString& aFileName)
{
    const QString extension = QFileInfo(aFileName).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return 1;
    if (QStringList{"xls", "xlsx", "csv"}.contains(extension))
        return 2;
    if (QStringList{"txt", "doc", "docx"}.contains(extension))
        return 3;
    if (QStringList{"bmp", "png", "jpg", "jpeg", "tif", "gif"}.contains(extension))
        return 4;
    if (extension == QLatin1String("qvbak"))
        return 5;
    return 0;
}

TfrmSendMail::TfrmSendMail(QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fMail(std::make_unique<TMvSendMail>())
{
    setObjectName(QStringLiteral("frmSendMail"));
    setWindowTitle(QStringLiteral("Send mail"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(550, 400);
    resize(550, 400);
    BuildControls();
    ClearMessage();
    EnableMailActions(true);
    pnlConfirmation->hide();
    SetDialogMode(0);
    SetMvEmailSelectContacts(nullptr);
}

TfrmSendMail::~TfrmSendMail() = default;

void TfrmSendMail::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbarMain->setIconSize(QSize(32, 32));
    const auto makeAction = [this](const char* name, const QString& caption, const QString& hint,
                                   QStyle::StandardPixmap icon) {
        auto* action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    actSendMessage = makeAction("actSendMessage", QStringLiteral("&Send"),
                                QStringLiteral("Send message"), QStyle::SP_DialogOkButton);
    actSendMessage->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_S)});
    actAddressBook = makeAction("actAddressBook", QStringLiteral("Address book"),
                                QStringLiteral("Address Book"), QStyle::SP_DirHomeIcon);
    actAddressBook->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    actValidateAddressList = makeAction(
        "actValidateAddressList", QStringLiteral("Validate"),
        QStringLiteral("Validate against address book - show Names"), QStyle::SP_DialogApplyButton);
    actValidateAddressList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actAddAttachment = makeAction("actAddAttachment", QStringLiteral("Attach file"),
                                  QStringLiteral("Attach a file"), QStyle::SP_FileIcon);
    actAddAttachment->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    actSkip = makeAction("actSkip", QStringLiteral("Skip"), QString(), QStyle::SP_ArrowRight);
    actAbort =
        makeAction("actAbort", QStringLiteral("Cancel"), QString(), QStyle::SP_DialogCancelButton);
    actClose = makeAction("actClose", QStringLiteral("Close"), QStringLiteral("Close"),
                          QStyle::SP_DialogCloseButton);
    tbarMain->addAction(actSendMessage);
    tbarMain->addSeparator();
    tbarMain->addAction(actAddressBook);
    tbarMain->addAction(actValidateAddressList);
    tbarMain->addSeparator();
    tbarMain->addAction(actAddAttachment);
    tbarMain->addSeparator();
    tbarMain->addAction(actSkip);
    tbarMain->addSeparator();
    tbarMain->addAction(actAbort);
    tbarMain->addSeparator();
    tbarMain->addAction(actClose);
    layout->addWidget(tbarMain);

    pnlConfirmation = new QLabel(QStringLiteral("  > Message has been sent"), this);
    pnlConfirmation->setObjectName(QStringLiteral("pnlConfirmation"));
    layout->addWidget(pnlConfirmation);

    pnlAddress = new QWidget(this);
    pnlAddress->setObjectName(QStringLiteral("pnlAddress"));
    auto* grid = new QGridLayout(pnlAddress);
    btnTo = new QPushButton(QStringLiteral("&To..."), pnlAddress);
    btnTo->setObjectName(QStringLiteral("btnTo"));
    btnCc = new QPushButton(QStringLiteral("&Cc..."), pnlAddress);
    btnCc->setObjectName(QStringLiteral("btnCc"));
    edtTo = new QLineEdit(pnlAddress);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    edtCc = new QLineEdit(pnlAddress);
    edtCc->setObjectName(QStringLiteral("edtCc"));
    edtSubject = new QLineEdit(pnlAddress);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    grid->addWidget(btnTo, 0, 0);
    grid->addWidget(edtTo, 0, 1);
    grid->addWidget(btnCc, 1, 0);
    grid->addWidget(edtCc, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Subject"), pnlAddress), 2, 0);
    grid->addWidget(edtSubject, 2, 1);
    layout->addWidget(pnlAddress);

    splitter = new QSplitter(Qt::Vertical, this);
    pnlAttachments = new QWidget(splitter);
    pnlAttachments->setObjectName(QStringLiteral("pnlAttachments"));
    pnlAttachments->setMinimumHeight(55);
    auto* attachmentLayout = new QVBoxLayout(pnlAttachments);
    attachmentLayout->setContentsMargins(4, 0, 4, 0);
    attachmentLayout->addWidget(new QLabel(QStringLiteral("Attachments"), pnlAttachments));
    lvAttachments = new QListWidget(pnlAttachments);
    lvAttachments->setObjectName(QStringLiteral("lvAttachments"));
    lvAttachments->setViewMode(QListView::ListMode);
    lvAttachments->setFlow(QListView::LeftToRight);
    lvAttachments->setWrapping(true);
    lvAttachments->setIconSize(QSize(24, 24));
    lvAttachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAttachments->setToolTip(QStringLiteral("Double click to view attachment"));
    lvAttachments->setMouseTracking(true);
    lvAttachments->installEventFilter(this);
    lvAttachments->viewport()->installEventFilter(this);
    attachmentLayout->addWidget(lvAttachments);
    memBody = new QPlainTextEdit(splitter);
    memBody->setObjectName(QStringLiteral("memBody"));
    memBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    splitter->addWidget(pnlAttachments);
    splitter->addWidget(memBody);
    pnlAttachments->hide();
    layout->addWidget(splitter, 1);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    layout->addWidget(sbStatus);

    connect(actSendMessage, &QAction::triggered, this, &TfrmSendMail::actSendMessageClick);
    connect(actAddressBook, &QAction::triggered, this, &TfrmSendMail::ShowAddressBookDialog);
    connect(btnTo, &QPushButton::clicked, this, &TfrmSendMail::ShowAddressBookDialog);
    connect(btnCc, &QPushButton::clicked, this, &TfrmSendMail::ShowAddressBookDialog);
    connect(actValidateAddressList, &QAction::triggered, this,
            &TfrmSendMail::actValidateAddressListClick);
    connect(actAddAttachment, &QAction::triggered, this, &TfrmSendMail::actAddAttachmentClick);
    connect(actSkip, &QAction::triggered, this, [this] { done(mrCancel); });
    connect(actAbort, &QAction::triggered, this, &TfrmSendMail::actAbortClick);
    connect(actClose, &QAction::triggered, this, &TfrmSendMail::actCloseClick);
    connect(lvAttachments, &QListWidget::itemDoubleClicked, this,
            &TfrmSendMail::lvAttachmentsDblClick);
}

bool TfrmSendMail::Logon(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation)
{
    fMail->SetOnAfterLogon([this] { MapiSessionAfterLogon(); });
    fMail->SetOnAfterLogoff([this] { MapiSessionAfterLogoff(); });
    bool loggedOn = false;
    try {
        loggedOn = fMail->Logon(aEmailClient, aOnMoreInformation);
    } catch (const std::exception& error) {
        LockMailForm();
        ProductTechnicalMsg(
            mtError, QString(),
            QStringLiteral("Could not log on to %1. \r\nCheck that it is configured correctly.")
                .arg(aEmailClient),
            QString::fromUtf8(error.what()), QStringLiteral("Email Login"));
        loggedOn = false;
    }
    sbStatus->showMessage(
        QStringLiteral("%1 %2 (%3)")
            .arg(loggedOn ? QStringLiteral("Logged on.") : QStringLiteral("Unable to logon."),
                 aEmailClient, fMail->MapiDescription()));
    return loggedOn;
}

void TfrmSendMail::MapiSessionAfterLogon()
{
    EnableMailActions(true);
    if (isVisible())
        edtTo->setFocus();
}

void TfrmSendMail::MapiSessionAfterLogoff()
{
    ClearMessage();
    EnableMailActions(false);
}

void TfrmSendMail::SetEmailTo(const QString& Value)
{
    edtTo->setText(Value);
}

QString TfrmSendMail::GetEmailTo() const
{
    return edtTo->text();
}

QString TfrmSendMail::GetEmailCc() const
{
    return edtCc->text();
}

void TfrmSendMail::SetEmailCc(const QString& Value)
{
    edtCc->setText(Value);
}

bool TfrmSendMail::GetActive() const
{
    return fMail && fMail->Active();
}

void TfrmSendMail::SetSubject(const QString& Value)
{
    fSubject = Value;
    edtSubject->setText(Value);
}

QStringList TfrmSendMail::GetAttPathNames() const
{
    return fMail->AttPathNames();
}

void TfrmSendMail::SetAttPathNames(const QStringList& Value)
{
    for (const QString& path : Value)
        AddFileAttachment(path);
}

void TfrmSendMail::AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd)
{
    if (aClearBeforeAdd)
        memBody->clear();
    memBody->appendPlainText(aStr);
}

bool TfrmSendMail::AddFileAttachment(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile()) {
        InfoMsg(QStringLiteral("Could not attach file to email. File \"%1\" does not exist.")
                    .arg(AFileName));
        return false;
    }
    auto* item = new QListWidgetItem(AttachmentIcon(AttachmentImageIndex(AFileName)),
                                     QFileInfo(AFileName).fileName(), lvAttachments);
    item->setData(FileNameRole, AFileName);
    item->setData(AttNumberRole, -1);
    item->setToolTip(AFileName);
    if (pnlAttachments->isHidden())
        pnlAttachments->show();
    return true;
}

void TfrmSendMail::ClearAttachments()
{
    lvAttachments->clear();
    fMail->ClearAttachments();
}

// The lines as the dialog shows them now are what the recipient is added to.
void TfrmSendMail::AddToAddress(const QString& AEmailTo)
{
    fMail->UpdateRecipients(edtTo->text(), edtCc->text());
    fMail->AddRecipient_To(AEmailTo);
    ShowRecipients();
}

void TfrmSendMail::ShowRecipients()
{
    edtTo->setText(fMail->EmailTo());
    edtCc->setText(fMail->EmailCc());
}

int TfrmSendMail::ShowModalConfirmation(const QString& AConfirmationMsg)
{
    SetDialogMode(1);
    if (!IsBlank(AConfirmationMsg))
        setWindowTitle(AConfirmationMsg);
    return exec();
}

int TfrmSendMail::ShowModalConfirmationPlus(const QString& AConfirmationMsg)
{
    SetAutoCloseAfterSend(true);
    SetDialogMode(2);
    if (!IsBlank(AConfirmationMsg))
        setWindowTitle(AConfirmationMsg);
    return exec();
}

// The dialog's lines go to the mail object, and its attachments as they are listed now, so that
// a second try after a failed send hands each file over once.
void TfrmSendMail::HandOverMessage()
{
    fMail->UpdateRecipients(edtTo->text(), edtCc->text());
    fMail->SetSubject(edtSubject->text());
    fMail->SetMessageText(memBody->toPlainText());
    fMail->ClearAttachments();
    for (int row = 0; row < lvAttachments->count(); ++row)
        fMail->AddAttachment(lvAttachments->item(row)->data(FileNameRole).toString());
}

int TfrmSendMail::SendMessage()
{
    const TWaitCursor wait;
    if (IsBlank(edtTo->text()))
        return mrCancel;
    HandOverMessage();
    return fMail->SendMessage() == amrOK ? mrOk : mrCancel;
}

void TfrmSendMail::actSendMessageClick()
{
    QToolTip::hideText();
    const TWaitCursor wait;
    if (IsBlank(edtTo->text())) {
        ErrorMsg(QStringLiteral(
            "Who is this to be sent to?\r\nPlease enter or select at least one email address."));
        edtTo->setFocus();
        return;
    }
    if (IsBlank(edtSubject->text()) &&
        ConfirmMsg(QStringLiteral("There is no subject. Send the message anyway?"), mbYesNo) !=
            mrYes)
        return;
    HandOverMessage();
    EnableMailActions(false);
    if (fMail->SendMessage() == amrFailed) {
        EnableMailActions(true);
        return;
    }
    if (fAutoCloseAfterSend) {
        done(mrOk);
        EnableMailActions(true);
        return;
    }
    ClearMessage();
    pnlConfirmation->show();
}

void TfrmSendMail::actValidateAddressListClick()
{
    const TBusyScope busy;
    fMail->UpdateRecipients(edtTo->text(), edtCc->text());
    if (fMail->ResolveAddresses(false, false))
        ShowRecipients();
}

void TfrmSendMail::ShowAddressBookDialog()
{
    if (fMail->ExtendedMAPI()) {
        const TBusyScope busy;
        fMail->UpdateRecipients(edtTo->text(), edtCc->text());
        if (fMail->ShowAddressBook(abmToCc))
            ShowRecipients();
        return;
    }
    if (!fSelectContacts)
        return;
    QString to = edtTo->text();
    QString cc = edtCc->text();
    QString bcc;
    if (fSelectContacts->SelectAddresses(to, cc, bcc)) {
        edtTo->setText(to);
        edtCc->setText(cc);
    }
}

void TfrmSendMail::actAddAttachmentClick()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Select a file to attach..."), QString(),
                                     QStringLiteral("All files (*.*)"));
    if (!file.isEmpty())
        AddFileAttachment(file);
}

void TfrmSendMail::actAbortClick()
{
    if (ConfirmMsg(QStringLiteral("Don't send this email, and cancel all remaining emails?"),
                   mbYesNo) == mrYes)
        done(mrAbort);
}

void TfrmSendMail::actCloseClick()
{
    if (!pnlConfirmation->isHidden()) {
        done(mrOk);
        return;
    }
    if (actAbort->isVisible()) {
        actAbortClick();
        return;
    }
    if (ConfirmTitleMsg(QStringLiteral("Discard the message"),
                        QStringLiteral("Are you sure you want to discard?"),
                        QStringLiteral("Send mail"), mbYesNo) == mrYes)
        done(mrCancel);
}

// Escape and the window's close button are the Close action.
void TfrmSendMail::reject()
{
    actCloseClick();
}

void TfrmSendMail::done(int r)
{
    TfrmMvStayOnTop::done(r);
    ClearMessage();
    EnableMailActions(true);
}

void TfrmSendMail::lvAttachmentsDblClick()
{
    QListWidgetItem* item = lvAttachments->currentItem();
    if (!item)
        return;
    const QString file = item->data(FileNameRole).toString();
    if (IsBackupAttachment(file))
        return;
    const TBusyScope busy;
    QvOs::OpenDocument(file);
}

bool TfrmSendMail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvAttachments && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        qDeleteAll(lvAttachments->selectedItems());
        return true;
    }
    if (watched == lvAttachments->viewport() && event->type() == QEvent::MouseMove &&
        !fAttachmentHintShown && lvAttachments->count() > 0 &&
        IsViewableAttachment(lvAttachments->item(0)->data(FileNameRole).toString())) {
        fAttachmentHintShown = true;
        QToolTip::showText(lvAttachments->mapToGlobal(QPoint(0, 0)),
                           QStringLiteral("Double-click the attached file to view it... "),
                           lvAttachments, QRect(), 7000);
    }
    return TfrmMvStayOnTop::eventFilter(watched, event);
}

void TfrmSendMail::showEvent(QShowEvent* event)
{
    actValidateAddressList->setVisible(fMail->ExtendedMAPI());
    QFont font = pnlConfirmation->font();
    font.setPointSizeF(this->font().pointSizeF() + 1);
    pnlConfirmation->setFont(font);
    pnlConfirmation->setForegroundRole(QPalette::Link);
    if (fDialogWidth != 0 && fDialogHeight != 0)
        resize(int(std::lround(fDialogWidth * ScaleFactor())),
               int(std::lround(fDialogHeight * ScaleFactor())));
    TfrmMvStayOnTop::showEvent(event);
}

void TfrmSendMail::ClearMessage()
{
    edtTo->clear();
    edtCc->clear();
    edtSubject->clear();
    lvAttachments->clear();
    fMail->ClearAttachments();
    memBody->clear();
    pnlAttachments->hide();
}

void TfrmSendMail::EnableMailActions(bool aOn)
{
    for (QAction* action : {actSendMessage, actAddressBook, actAddAttachment,
                            actValidateAddressList, actSkip, actAbort})
        action->setEnabled(aOn);
    btnTo->setEnabled(aOn);
    btnCc->setEnabled(aOn);
    if (aOn)
        pnlConfirmation->hide();
}

void TfrmSendMail::LockMailForm()
{
    actSendMessage->setEnabled(false);
    tbarMain->setEnabled(false);
    pnlAddress->setEnabled(false);
    btnTo->setEnabled(false);
    btnCc->setEnabled(false);
    memBody->setEnabled(false);
    lvAttachments->setEnabled(false);
}

void TfrmSendMail::SetDialogMode(int aMode)
{
    actAddAttachment->setVisible(true);
    actClose->setVisible(aMode != 2);
    actSkip->setVisible(aMode == 2);
    actAbort->setVisible(aMode != 0);
}

bool TfrmSendMail::MonospaceBody() const
{
    return fMail->MonospaceBody();
}

void TfrmSendMail::SetMonospaceBody(bool aValue)
{
    fMail->SetMonospaceBody(aValue);
}

// Where the first choice of fixed-pitch font is not installed the second one counts as well.
bool TfrmSendMail::FixedPitchMessageFont() const
{
    const QString family = memBody->font().family();
    return family == FixedPitchFont || family == FallbackFixedPitchFont;
}

void TfrmSendMail::SetFixedPitchMessageFont(bool aValue)
{
    QFont font = this->font();
    if (aValue) {
        const bool installed = QFontDatabase::families().contains(FixedPitchFont);
        font.setFamily(installed ? FixedPitchFont : FallbackFixedPitchFont);
        font.setPointSize(installed ? 10 : 9);
    }
    memBody->setFont(font);
}

QString TfrmSendMail::LogFilename() const
{
    return fMail->LogFileName();
}

void TfrmSendMail::SetLogFilename(const QString& aValue)
{
    fMail->SetLogFileName(aValue);
}

// Without a contact picker the buttons that would run it are not offered.
void TfrmSendMail::SetMvEmailSelectContacts(std::shared_ptr<IEmailContactsSelector> aValue)
{
    fSelectContacts = std::move(aValue);
    const bool offered = fSelectContacts || fMail->ExtendedMAPI();
    actAddressBook->setVisible(offered);
    btnTo->setVisible(offered);
    btnCc->setVisible(offered);
}

void TfrmSendMail::SetDialogSize(uint16_t AHeight, uint16_t AWidth)
{
    fDialogHeight = AHeight;
    fDialogWidth = AWidth;
}

void TfrmSendMail::ScanInbox(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation,
                             const TMvParseMessageEvent& aOnParseMessage)
{
    fMail->ScanInbox(aEmailClient, aOnParseMessage, aOnMoreInformation, {});
}

void TfrmSendMail::ScanInboxForAttachmentTypes(const QString& aEmailClient,
                                               const TMvNotifyEvent& aOnMoreInformation,
                                               const TMvParseMessageEvent& aOnParseMessage,
                                               const QString& aAttachmentExtension)
{
    fMail->ScanInboxForAttachmentTypes(aEmailClient, aOnMoreInformation, aOnParseMessage,
                                       aAttachmentExtension);
}
