/*
 * Builds and runs the window in which an email is written, confirmed and sent. Two settings work
 * side by side: the mode, normal or confirmation, mainly decides which actions are visible, and
 * the state, enabled, sending or sent, decides which can be used. SendFromWindow moves the state
 * from enabled to sending and then to sent, or back to enabled when FError is set. The attachment
 * list is the only store of attachment paths, and the temporary copies among them are deleted when
 * the list is cleared. Status calls let events run, so handlers can be entered while other work is
 * under way.
 */
#include "web/ui/Qv.UI.SMTPEmail.Client.h"

#include "core/base/QvTempFiles.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/Qv.UI.Standards.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/mail/desktop/MvSendMailP.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/statfs.h>

namespace {

// Each attachment row carries its path, a number and an icon index under these roles, which start
// at Qt::UserRole to keep clear of the roles Qt uses itself.
constexpr int RoleFileName = Qt::UserRole;
constexpr int RoleAttNumber = Qt::UserRole + 1;
constexpr int RoleIcon = Qt::UserRole + 2;
constexpr double CautionSizeMB = 7.0;
// 1024 * 1024, so sizes and limits here count in binary megabytes.
constexpr double BytesPerMB = 1048576.0;
// Design sizes at 96 DPI.
constexpr int ToolbarPadding = 2;
constexpr int ToolbarEndGap = 4;
constexpr int DefaultWidth = 800;
constexpr int DefaultHeight = 450;
constexpr int SplitterWidth = 6;
constexpr int ActivityWidth = 200;
constexpr int BalloonIconSize = 20;
// The hint waits 400 ms after the mouse first moves over the list and goes 7 seconds after it
// appeared.
constexpr int BalloonShowDelayMs = 400;
constexpr int BalloonHideDelayMs = 7000;

double FileSizeMB(const QString& aPath)
{
    const QFileInfo info(aPath);
    // A file that no longer exists counts as 0 and so adds nothing to a total. A file of 3,670,016
    // bytes gives 3.5.
    return info.exists() ? double(info.size()) / BytesPerMB : 0.0;
}

QLineEdit* Edit(QWidget* aParent, const QString& aName, int aMaxLength)
{
    auto* edit = new QLineEdit(aParent);
    edit->setObjectName(aName);
    // QLineEdit cuts longer text to this length, also when the text is set by code.
    edit->setMaxLength(aMaxLength);
    return edit;
}

QToolButton* AddressButton(QWidget* aParent, const QString& aName, const QString& aText)
{
    auto* button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setText(aText);
    return button;
}

} // namespace

// Gives the 1-based position of the extension in the list, and 0 for a file without an extension
// or with one not listed. "report.pdf" gives 1, "photo.jpeg" 14 and "data.gz" 0, where indexOf's
// -1 becomes 0. The numbers follow the list's order, so an entry put in the middle would shift
// those after it.
int AttachmentIconIndex(const QString& aFileName)
{
    static const QStringList extensions = {
        QStringLiteral(".pdf"),  QStringLiteral(".csv"), QStringLiteral(".doc"),
        QStringLiteral(".docx"), QStringLiteral(".rtf"), QStringLiteral(".xls"),
        QStringLiteral(".xlsx"), QStringLiteral(".zip"), QStringLiteral(".txt"),
        QStringLiteral(".bmp"),  QStringLiteral(".gif"), QStringLiteral(".jpg"),
        QStringLiteral(".png"),  QStringLiteral(".jpeg")};
    // Only the file name is searched, so the dot in "/a.b/readme" does not pass for an extension.
    const QString name = QFileInfo(aFileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    return int(extensions.indexOf(name.mid(dot))) + 1;
}

bool IsOnNetworkDrive(const QString& aPath)
{
    struct statfs info = {};
    // A path whose file system cannot be read counts as local, and AddFileAttachment then uses it
    // without making a copy.
    if (statfs(QFile::encodeName(aPath).constData(), &info) != 0)
        return false;
    // The kernel's magic numbers of NFS, SMB, CIFS, SMB2 and FUSE file systems.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
    case 0x65735546UL:
        return true;
    default:
        return false;
    }
}

TfrmSendSMTPMail::TfrmSendSMTPMail(QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
{
    setObjectName(QStringLiteral("frmSendSMTPMail"));
    setWindowTitle(QStringLiteral("Send Email"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The controls come first, since the calls below work on them.
    BuildControls();
    // A copy service registered with the locator takes precedence; otherwise the window makes its
    // own.
    FTempFileCopy = ServiceLocator().HasService<IQvCopyFile>()
                        ? ServiceLocator().GetService<IQvCopyFile>()
                        : std::make_shared<TQvCopyFile>();
    // Close is offered only after a message was sent; SetState shows it then.
    actClose->setVisible(false);
    sepClose->setVisible(false);
    sbStatus->setVisible(false);
    SetMode(mfmNormal);
    lblConfirmation->setVisible(false);
    actContacts->setVisible(true);
    chkBccToSender->setVisible(true);
    ResetMessage();
}

TfrmSendSMTPMail::~TfrmSendSMTPMail()
{
    // The list widget still exists here, as Qt deletes child widgets after this body, so the
    // temporary copies can still be found and deleted.
    ClearAttachments();
}

// Stacks the toolbar, the confirmation strip, the splitter and the status bar from top to bottom,
// with message and activity side by side in the splitter. Signals are connected at the end, when
// all the widgets they use exist.
void TfrmSendSMTPMail::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlToolbar = new QWidget(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    auto* top = new QHBoxLayout(pnlToolbar);
    tbActions = new QToolBar(pnlToolbar);
    tbActions->setObjectName(QStringLiteral("tbActions"));
    tbActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes an action whose shortcut works wherever the focus is in the window. An empty hint
    // falls back to the caption, and empty keys leave the action without a shortcut.
    const auto action = [this](const QString& aName, const QString& aText, const QString& aHint,
                               const QString& aKeys) {
        auto* a = new QAction(aText, this);
        a->setObjectName(aName);
        a->setToolTip(aHint.isEmpty() ? aText : aHint);
        if (!aKeys.isEmpty())
            a->setShortcut(QKeySequence(aKeys));
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    actSend = action(QStringLiteral("actSend"), QStringLiteral("&Send"),
                     QStringLiteral("Send message"), QStringLiteral("Ctrl+Return"));
    actNew = action(QStringLiteral("actNew"), QStringLiteral("New Message"), QString(),
                    QStringLiteral("Ctrl+N"));
    actContacts = action(QStringLiteral("actContacts"), QStringLiteral("Contacts"),
                         QStringLiteral("Contacts List"), QStringLiteral("Ctrl+L"));
    actAttach = action(QStringLiteral("actAttach"), QStringLiteral("Attach File"),
                       QStringLiteral("Attach a file"), QStringLiteral("Ctrl+A"));
    actSentItems = action(QStringLiteral("actSentItems"), QStringLiteral("Sent Items"), QString(),
                          QStringLiteral("Ctrl+I"));
    actSkip = action(QStringLiteral("actSkip"), QStringLiteral("Skip"),
                     QStringLiteral("Skip this email"), QString());
    actCancel = action(QStringLiteral("actCancel"), QStringLiteral("Cancel"),
                       QStringLiteral("Stop sending emails"), QString());
    actClose = action(QStringLiteral("actClose"), QStringLiteral("Close"), QString(), QString());
    tbActions->addAction(actSend);
    // The separators are kept because SetMode hides them together with the buttons they set apart.
    sepSkip = tbActions->addSeparator();
    tbActions->addAction(actSkip);
    tbActions->addAction(actCancel);
    sepNew = tbActions->addSeparator();
    tbActions->addAction(actNew);
    tbActions->addAction(actContacts);
    sepAttach = tbActions->addSeparator();
    tbActions->addAction(actAttach);
    tbActions->addAction(actSentItems);
    sepClose = tbActions->addSeparator();
    tbActions->addAction(actClose);
    top->addWidget(tbActions);
    top->addStretch();
    lblActivity = new QLabel(QStringLiteral("Activity >>"), pnlToolbar);
    lblActivity->setObjectName(QStringLiteral("lblActivity"));
    top->addWidget(lblActivity);
    layout->addWidget(pnlToolbar);

    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setAutoFillBackground(true);
    QPalette strip = lblConfirmation->palette();
    strip.setColor(QPalette::Window, QColor(240, 244, 253));
    lblConfirmation->setPalette(strip);
    layout->addWidget(lblConfirmation);

    splActivity = new QSplitter(Qt::Horizontal, this);
    splActivity->setObjectName(QStringLiteral("splActivity"));
    // Dragging the splitter cannot squeeze a side to nothing, so only ToggleActivity hides the
    // panel.
    splActivity->setChildrenCollapsible(false);
    pnlMessage = new QWidget(splActivity);
    auto* message = new QVBoxLayout(pnlMessage);
    auto* grid = new QGridLayout;
    btnTo = AddressButton(pnlMessage, QStringLiteral("btnTo"), QStringLiteral("&To..."));
    btnCc = AddressButton(pnlMessage, QStringLiteral("btnCc"), QStringLiteral("&Cc..."));
    btnBcc = AddressButton(pnlMessage, QStringLiteral("btnBcc"), QStringLiteral("Bcc..."));
    edtTo = Edit(pnlMessage, QStringLiteral("edtTo"), 8192);
    edtCc = Edit(pnlMessage, QStringLiteral("edtCc"), 8192);
    edtBcc = Edit(pnlMessage, QStringLiteral("edtBcc"), 8192);
    edtSubject = Edit(pnlMessage, QStringLiteral("edtSubject"), 255);
    edtFrom = Edit(pnlMessage, QStringLiteral("edtFrom"), 255);
    edtFrom->setReadOnly(true);
    chkBccToSender = new QCheckBox(QStringLiteral("&Include Bcc to this address"), pnlMessage);
    chkBccToSender->setObjectName(QStringLiteral("chkBccToSender"));
    grid->addWidget(btnTo, 0, 0);
    grid->addWidget(edtTo, 0, 1);
    grid->addWidget(btnCc, 1, 0);
    grid->addWidget(edtCc, 1, 1);
    grid->addWidget(btnBcc, 2, 0);
    grid->addWidget(edtBcc, 2, 1);
    auto* lblSubject = new QLabel(QStringLiteral("Subject"), pnlMessage);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    grid->addWidget(lblSubject, 3, 0);
    grid->addWidget(edtSubject, 3, 1);
    auto* lblFrom = new QLabel(QStringLiteral("From"), pnlMessage);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    grid->addWidget(lblFrom, 4, 0);
    grid->addWidget(edtFrom, 4, 1);
    grid->addWidget(chkBccToSender, 5, 1);
    message->addLayout(grid);
    pnlAttached = new QWidget(pnlMessage);
    auto* attached = new QVBoxLayout(pnlAttached);
    attached->setContentsMargins(0, 0, 0, 0);
    attached->addWidget(new QLabel(QStringLiteral("Attached"), pnlAttached));
    lvAttached = new QListWidget(pnlAttached);
    lvAttached->setObjectName(QStringLiteral("lvAttached"));
    lvAttached->setViewMode(QListView::ListMode);
    lvAttached->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are sorted by name, so row 0 is the first by name and not the first attached, and
    // AttPathNames follows that order.
    lvAttached->setSortingEnabled(true);
    attached->addWidget(lvAttached);
    message->addWidget(pnlAttached);
    memBody = new QPlainTextEdit(pnlMessage);
    memBody->setObjectName(QStringLiteral("memBody"));
    memBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    message->addWidget(memBody, 1);

    pnlActivity = new QWidget(splActivity);
    pnlActivity->setObjectName(QStringLiteral("pnlActivity"));
    auto* activity = new QVBoxLayout(pnlActivity);
    activity->addWidget(new QLabel(QStringLiteral("SENT MAIL"), pnlActivity));
    memSentMail = new QPlainTextEdit(pnlActivity);
    memSentMail->setObjectName(QStringLiteral("memSentMail"));
    memSentMail->setReadOnly(true);
    activity->addWidget(memSentMail);
    activity->addWidget(new QLabel(QStringLiteral("LAST MAIL ACTIVITY"), pnlActivity));
    memStatus = new QPlainTextEdit(pnlActivity);
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    activity->addWidget(memStatus);
    layout->addWidget(splActivity, 1);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    lblStatus = new QLabel(sbStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    pbProgress = new QProgressBar(sbStatus);
    pbProgress->setRange(0, 100);
    pbProgress->setTextVisible(false);
    sbStatus->addWidget(lblStatus, 1);
    sbStatus->addPermanentWidget(pbProgress);
    layout->addWidget(sbStatus);
    BuildBalloonHint();

    connect(actSend, &QAction::triggered, this, [this] { SendFromWindow(); });
    connect(actNew, &QAction::triggered, this, [this] { SetState(mfsEnabled); });
    connect(actContacts, &QAction::triggered, this, [this] { ContactsAction(); });
    connect(actAttach, &QAction::triggered, this, [this] {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Select a file to attach..."),
                                         QString(), QStringLiteral("All files (*)"));
        if (!file.isEmpty())
            AttachChosenFile(file);
    });
    connect(actSentItems, &QAction::triggered, this, [this] {
        // The callback is optional; without one the action does nothing.
        if (FViewSentItems)
            FViewSentItems();
    });
    connect(actSkip, &QAction::triggered, this, [this] { SkipAction(); });
    connect(actCancel, &QAction::triggered, this, [this] { CancelAction(); });
    connect(actClose, &QAction::triggered, this, [this] { CloseAction(); });
    for (QToolButton* b : {btnTo, btnCc, btnBcc})
        connect(b, &QToolButton::clicked, this, [this] { ContactsAction(); });
    connect(lblActivity, &QLabel::linkActivated, this, [this] { ToggleActivity(); });
    connect(lvAttached, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* aItem) {
        const QString file = aItem->data(RoleFileName).toString();
        // Double-clicking opens a file with the desktop's own program, except for a backup
        // attachment, which is left closed.
        if (IsBackupAttachment(file))
            return;
        BeginBusy();
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        EndBusy();
    });
}

// Addresses ------------------------------------------------------------------------------------

void TfrmSendSMTPMail::SetEmailTo(const QString& aValue)
{
    edtTo->setText(aValue);
}
QString TfrmSendSMTPMail::GetEmailTo() const
{
    return edtTo->text();
}
QString TfrmSendSMTPMail::GetEmailCc() const
{
    return edtCc->text();
}
void TfrmSendSMTPMail::SetEmailCc(const QString& aValue)
{
    edtCc->setText(aValue);
}
QString TfrmSendSMTPMail::GetEmailBcc() const
{
    return edtBcc->text();
}
void TfrmSendSMTPMail::SetEmailBcc(const QString& aValue)
{
    edtBcc->setText(aValue);
    // A filled address opens the row, but a blank one does not close it; that choice is made when
    // the window is shown.
    if (!aValue.trimmed().isEmpty())
        SetBccRowVisible(true);
}
QString TfrmSendSMTPMail::Subject() const
{
    return edtSubject->text();
}
void TfrmSendSMTPMail::SetSubject(const QString& aValue)
{
    edtSubject->setText(aValue);
}
QString TfrmSendSMTPMail::Body() const
{
    return memBody->toPlainText();
}

void TfrmSendSMTPMail::AddToAddress(const QString& aEmailTo)
{
    const QString address = aEmailTo.trimmed();
    // A blank field takes the address alone, so no separator leads the line: adding A and then B
    // gives "A; B".
    edtTo->setText(edtTo->text().trimmed().isEmpty()
                       ? address
                       : edtTo->text() + QStringLiteral("; ") + address);
}

void TfrmSendSMTPMail::AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd)
{
    if (aClearBeforeAdd)
        memBody->clear();
    // On an empty body the text becomes the first line, so clearing first leaves no blank line
    // above it.
    memBody->appendPlainText(aStr);
}

void TfrmSendSMTPMail::SetEmailAccount(const TSMTPEmailAcct* aValue)
{
    // The window keeps its own clone and not the caller's pointer. Null removes the sender, and
    // the From line is then emptied.
    FEmailAcct = aValue ? aValue->Clone() : nullptr;
    RefreshFromLine();
}

QString TfrmSendSMTPMail::FromAddress() const
{
    return FEmailAcct ? FEmailAcct->EmailAddress() : QString();
}

void TfrmSendSMTPMail::SetFromAddress(const QString& aValue)
{
    // An address can be set before an account was given; an account is then created to hold it.
    if (!FEmailAcct)
        FEmailAcct = std::make_unique<TSMTPEmailAcct>();
    FEmailAcct->SetEmailAddress(aValue);
    RefreshFromLine();
}

QString TfrmSendSMTPMail::FromLine() const
{
    return edtFrom->text();
}

void TfrmSendSMTPMail::RefreshFromLine()
{
    if (!FEmailAcct) {
        edtFrom->clear();
        return;
    }
    // The From line shows the reply address, while FromAddress returns the email address, so the
    // two can differ. With a name "Office" and a reply address R the line reads "Office <R>"; if
    // one of them is blank, the other stands alone.
    const QString reply = FEmailAcct->ReplyAddress();
    const QString name = FEmailAcct->AccountName();
    if (name.trimmed().isEmpty())
        edtFrom->setText(reply);
    else if (reply.trimmed().isEmpty())
        edtFrom->setText(name);
    else
        edtFrom->setText(name + QStringLiteral(" <") + reply + QLatin1Char('>'));
}

// Attachments ----------------------------------------------------------------------------------

bool TfrmSendSMTPMail::AddFileAttachment(const QString& aFilePath)
{
    const QFileInfo info(aFilePath);
    // A folder fails this test as well as a missing path, since isFile accepts only files.
    if (!info.isFile()) {
        InfoMsg(QStringLiteral("Could not attach file to email.\r\nFile \"%1\" does not exist.")
                    .arg(info.fileName()));
        return false;
    }
    // Names are compared without case and without their folders. One already listed counts as
    // attached: the result is true and no second row appears.
    for (int i = 0; i < lvAttached->count(); ++i)
        if (lvAttached->item(i)->text().compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return true;
    QString path = aFilePath;
    if (IsOnNetworkDrive(aFilePath)) {
        // A drive of another machine may be gone by the time the mail is sent.
        ShowStatus(QStringLiteral("Attaching file - one moment please..."));
        QString copy;
        // If the copy fails, path keeps the original location and the file is attached from there.
        if (FTempFileCopy->CopyFileToTemp(aFilePath, copy))
            path = copy;
        ShowStatus(QStringLiteral("\"%1\" file attached ready to send.").arg(info.fileName()));
        // The bar goes again once the copying is over, while both lines stay in the activity log.
        lblStatus->clear();
        sbStatus->setVisible(false);
    }
    // Name and icon come from the original file, even when the stored path points to a temporary
    // copy.
    auto* item = new QListWidgetItem(info.fileName());
    item->setData(RoleFileName, path.trimmed());
    item->setData(RoleAttNumber, -1);
    item->setData(RoleIcon, AttachmentIconIndex(info.fileName()));
    item->setToolTip(path.trimmed());
    lvAttached->addItem(item);
    // The panel is hidden while a message has no attachments, so the first file has to bring it
    // back.
    pnlAttached->setVisible(true);
    return true;
}

void TfrmSendSMTPMail::AttachChosenFile(const QString& aFilePath)
{
    // Puts a file chosen in the dialog through the size limits before attaching it;
    // AddFileAttachment and SetAttPathNames do not apply them. With a limit of 10 MB and 8 MB
    // listed, a 3 MB file makes 11 and is refused, while one of 1.5 MB makes 9.5, passes and
    // brings the caution above 7.0. A total equal to the limit is accepted.
    const QString name = QFileInfo(aFilePath).fileName();
    const double size = FileSizeMB(aFilePath);
    if (size > double(FMaxAttachmentFileSize)) {
        WarningMsgCaption(
            QStringLiteral("Selected file is larger than the email attachment size limit.\r\n\r\n"
                           "Maximum size allowed is: %1 MB.\r\nFile %2 is: %3 MB.")
                .arg(FMaxAttachmentFileSize, 0, 'f', 2)
                .arg(name)
                .arg(size, 0, 'f', 2),
            QStringLiteral("File Size Limit Exceeded"));
        return;
    }
    double total = size;
    // The listed files are measured on disk again each time, so the total follows changes made
    // since they were attached.
    for (int i = 0; i < lvAttached->count(); ++i)
        total += FileSizeMB(lvAttached->item(i)->data(RoleFileName).toString());
    if (total > double(FMaxAttachmentFileSize)) {
        WarningMsgCaption(
            QStringLiteral("Adding the selected file would take the total\r\nsize over the email "
                           "attachment size limit.\r\n\r\nMaximum size allowed is: %1 MB.\r\n"
                           "Total of all file attachments would be: %2 MB.")
                .arg(FMaxAttachmentFileSize, 0, 'f', 2)
                .arg(total, 0, 'f', 2),
            QStringLiteral("Attachment Size Limit Exceeded"));
        return;
    }
    // The caution does not stop the attachment. It is given once, until SetState(mfsEnabled)
    // allows it again.
    if (total > CautionSizeMB && FAllowAttachmentWarning) {
        FAllowAttachmentWarning = false;
        InfoMsgCaption(QStringLiteral("Caution: Attachment/s are over %1 MBytes.\r\n\r\nEmail "
                                      "services used by some contacts may impose smaller "
                                      "attachment size limits.\r\nSome contacts may not be able "
                                      "to receive very large attachments.")
                           .arg(CautionSizeMB, 0, 'f', 1),
                       QStringLiteral("Caution"));
    }
    AddFileAttachment(aFilePath);
}

void TfrmSendSMTPMail::ClearAttachments()
{
    // Only files the copy service knows as its temporary ones are deleted; the user's own files
    // are just dropped from the list. This has to come before clear(), which destroys the rows
    // holding the paths.
    for (int i = 0; i < lvAttached->count(); ++i) {
        const QString file = lvAttached->item(i)->data(RoleFileName).toString();
        if (FTempFileCopy && FTempFileCopy->IsTempFile(file))
            FTempFileCopy->DeleteTempFile(file);
    }
    lvAttached->clear();
}

QStringList TfrmSendSMTPMail::AttPathNames()
{
    // The list is rebuilt from the rows on each call, so it matches what the window shows.
    FAttPathNames.clear();
    for (int i = 0; i < lvAttached->count(); ++i)
        FAttPathNames << lvAttached->item(i)->data(RoleFileName).toString();
    return FAttPathNames;
}

void TfrmSendSMTPMail::SetAttPathNames(const QStringList& aValue)
{
    // Adds to the attachments already there instead of replacing them. A missing file brings its
    // message and the loop goes on with the next.
    for (const QString& file : aValue)
        AddFileAttachment(file);
}

QList<int> TfrmSendSMTPMail::AttachmentIcons() const
{
    // Reads the rows in the same order as AttPathNames, so entry i of both lists belongs to the
    // same file.
    QList<int> icons;
    for (int i = 0; i < lvAttached->count(); ++i)
        icons << lvAttached->item(i)->data(RoleIcon).toInt();
    return icons;
}

// Showing, modes and states --------------------------------------------------------------------

void TfrmSendSMTPMail::SetDialogSize(uint16_t aHeight, uint16_t aWidth)
{
    // Values at or below these bounds are ignored and leave the earlier size in place: a height of
    // 450 changes nothing, 451 is taken. The sizes are unscaled; showEvent scales them.
    if (aHeight > 450)
        FDialogHeight = aHeight;
    if (aWidth > 750)
        FDialogWidth = aWidth;
}

bool TfrmSendSMTPMail::FixedPitchMessageFont() const
{
    // No flag is kept: the answer is read back from the body's font family.
    return memBody->font().family() == TQvUIStandard::MonospacedFontName();
}

void TfrmSendSMTPMail::SetFixedPitchMessageFont(bool aValue)
{
    QFont font = memBody->font();
    if (aValue) {
        font.setFamily(TQvUIStandard::MonospacedFontName());
        font.setPointSize(TQvUIStandard::MonospacedDefaultFontSize());
    } else {
        font.setFamily(this->font().family());
    }
    memBody->setFont(font);
}

void TfrmSendSMTPMail::SetShowContacts(bool aValue)
{
    // The choice is remembered because SetMode and ShowModalConfirmationPlus set the button's
    // visibility again from it.
    FShowContacts = aValue;
    actContacts->setVisible(aValue);
}

void TfrmSendSMTPMail::SetShowBccToReplyAddress(bool aValue)
{
    // Hiding the box also switches its effect off, since SendFromWindow counts it only while it is
    // visible.
    chkBccToSender->setVisible(aValue);
}

void TfrmSendSMTPMail::SetBccRowVisible(bool aVisible)
{
    // The rows below close up over a hidden row and open again for it: the address grid moves
    // Subject, From and the check box by the row's height.
    edtBcc->setVisible(aVisible);
    btnBcc->setVisible(aVisible);
}

void TfrmSendSMTPMail::SizeToolbar()
{
    QAction* last = actSentItems;
    if (FFormMode == mfmConfirmation)
        last = actCancel;
    else if (actClose->isVisible())
        last = actClose;
    // The buttons laid out at the width they need, before the toolbar takes the width that ends
    // at the last one.
    tbActions->setMinimumWidth(0);
    // An earlier call fixed the width, and that limit has to go before the toolbar can be measured
    // afresh.
    tbActions->setMaximumWidth(QWIDGETSIZE_MAX);
    // Laying the buttons out now gives them current positions; otherwise the geometry read below
    // could still be that of the previous layout.
    tbActions->layout()->setGeometry(QRect(QPoint(), tbActions->sizeHint()));
    const QWidget* button = tbActions->widgetForAction(last);
    // QRect's right() is the last pixel inside, hence the + 1: a button at 300 with width 60 has
    // right() 359, and with the gap of 4 at 96 DPI the toolbar becomes 364 wide.
    tbActions->setFixedWidth(button->geometry().right() + 1 + ScaleValue(ToolbarEndGap));
    const int padding = ScaleValue(ToolbarPadding);
    pnlToolbar->layout()->setContentsMargins(0, padding, 0, padding);
    const int border =
        tbActions->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, tbActions) +
        tbActions->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tbActions);
    // The height is fixed as well: with a padding of 2, a button 22 high and a border of 3, it is
    // 4 + 22 + 6 = 32.
    pnlToolbar->setFixedHeight(2 * padding + button->sizeHint().height() + 2 * border);
}

void TfrmSendSMTPMail::FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI)
{
    setUpdatesEnabled(false);
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(aOldDPI, aNewDPI);
    // The fixed sizes do not follow a change of DPI by themselves, so they are worked out again
    // after the base has adapted the window. Updates are off meanwhile, so the steps between are
    // not painted.
    SizeToolbar();
    setUpdatesEnabled(true);
}

void TfrmSendSMTPMail::BuildBalloonHint()
{
    // The hint is a window of its own with two single-shot timers: a mouse move starts the first,
    // which shows the hint and starts the second, which hides it.
    bhAttached = new QFrame(this, Qt::ToolTip);
    bhAttached->setObjectName(QStringLiteral("bhAttached"));
    bhAttached->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(bhAttached);
    auto* icon = new QLabel(bhAttached);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxInformation)
                        .pixmap(BalloonIconSize, BalloonIconSize));
    row->addWidget(icon);
    auto* title =
        new QLabel(QStringLiteral("Double-click the attached file to view it... "), bhAttached);
    title->setObjectName(QStringLiteral("lblBalloonTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);
    tmrBalloonShow = new QTimer(this);
    tmrBalloonShow->setSingleShot(true);
    tmrBalloonShow->setInterval(BalloonShowDelayMs);
    tmrBalloonHide = new QTimer(this);
    tmrBalloonHide->setSingleShot(true);
    tmrBalloonHide->setInterval(BalloonHideDelayMs);
    connect(tmrBalloonShow, &QTimer::timeout, this, [this] {
        // The size has to be settled before the width is used for centring. Over a list 400 wide,
        // whose centre is 199, a hint of 260 starts at 199 - 130 = 69; the point is then mapped to
        // the screen, where top-level windows are placed.
        bhAttached->adjustSize();
        const QRect list = lvAttached->rect();
        bhAttached->move(lvAttached->mapToGlobal(
            QPoint(list.center().x() - bhAttached->width() / 2, list.top())));
        bhAttached->show();
        tmrBalloonHide->start();
    });
    connect(tmrBalloonHide, &QTimer::timeout, this, [this] { HideBalloonHint(); });
    // Without tracking, moves arrive only while a button is held. Both calls go to the viewport,
    // because that is the widget that receives a list's mouse events.
    lvAttached->viewport()->setMouseTracking(true);
    lvAttached->viewport()->installEventFilter(this);
}

void TfrmSendSMTPMail::HideBalloonHint()
{
    // Stopping the first timer too keeps a hint that is still waiting from appearing after it was
    // dismissed.
    tmrBalloonShow->stop();
    tmrBalloonHide->stop();
    bhAttached->hide();
}

bool TfrmSendSMTPMail::BalloonHintVisible() const
{
    return bhAttached->isVisible();
}

bool TfrmSendSMTPMail::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The hint starts on a move over the list when the first row can be viewed. The flag is set at
    // once, so further moves do not restart the delay, and the event still goes on to the base.
    if (aWatched == lvAttached->viewport() && aEvent->type() == QEvent::MouseMove &&
        !FBalloonHintShown && lvAttached->count() > 0 &&
        IsViewableAttachment(lvAttached->item(0)->data(RoleFileName).toString())) {
        FBalloonHintShown = true;
        tmrBalloonShow->start();
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

void TfrmSendSMTPMail::changeEvent(QEvent* aEvent)
{
    // The hint is a separate window and would stay on the screen when this one loses activation
    // or, as in moveEvent, is moved away from under it.
    if (aEvent->type() == QEvent::ActivationChange)
        HideBalloonHint();
    TfrmMvStayOnTop::changeEvent(aEvent);
}

void TfrmSendSMTPMail::moveEvent(QMoveEvent* aEvent)
{
    HideBalloonHint();
    TfrmMvStayOnTop::moveEvent(aEvent);
}

void TfrmSendSMTPMail::showEvent(QShowEvent* aEvent)
{
    pbProgress->setValue(0);
    // The requested size is the size with the activity panel, which opens hidden.
    splActivity->setHandleWidth(ScaleValue(SplitterWidth));
    // The activity panel's share is taken off because the panel starts hidden: at 96 DPI the
    // default gives 800 - (200 + 6) = 594. Without a requested size the defaults apply.
    resize(ScaleValue(FDialogWidth > 0 ? FDialogWidth : DefaultWidth) - ActivityRoom(),
           ScaleValue(FDialogHeight > 0 ? FDialogHeight : DefaultHeight));
    // Each showing starts ready for editing, so a window shown again after a send does not stay in
    // the sent state.
    SetState(mfsEnabled);
    SetBccRowVisible(!edtBcc->text().trimmed().isEmpty());
    pnlActivity->setVisible(false);
    lblActivity->setText(QStringLiteral("<a href=\"#\">Activity &gt;&gt;</a>"));
    actClose->setVisible(false);
    sepClose->setVisible(false);
    if (FFormMode == mfmConfirmation) {
        // The address is what a confirmation asks to be checked, so the cursor goes to its start
        // with nothing selected.
        edtTo->setFocus();
        edtTo->setCursorPosition(0);
        edtTo->deselect();
    }
    TfrmMvStayOnTop::showEvent(aEvent);
    // After the base: the font it gives the window sets the buttons' sizes.
    SizeToolbar();
}

int TfrmSendSMTPMail::ActivityRoom() const
{
    return ScaleValue(ActivityWidth) + ScaleValue(SplitterWidth);
}

void TfrmSendSMTPMail::ToggleActivity()
{
    const bool show = !pnlActivity->isVisible();
    // The message keeps its width; the window grows or shrinks by the panel and its splitter.
    const int message = pnlMessage->width();
    // The message's width was read before this line, since showing or hiding the panel makes the
    // splitter share out the space again. At 96 DPI a window of 594 grows to 800 and returns to
    // 594.
    pnlActivity->setVisible(show);
    resize(width() + (show ? ActivityRoom() : -ActivityRoom()), height());
    if (show)
        splActivity->setSizes({message, ScaleValue(ActivityWidth)});
    lblActivity->setText(show ? QStringLiteral("<a href=\"#\">&lt;&lt; Activity</a>")
                              : QStringLiteral("<a href=\"#\">Activity &gt;&gt;</a>"));
}

void TfrmSendSMTPMail::SetState(TMessageFormState aState)
{
    // Sending can start only from enabled, and sent can follow only sending. Another request for
    // these two is dropped without an error, so a caller who depends on the change has to check
    // FMessageFormState afterwards.
    if (aState == mfsSending && FMessageFormState != mfsEnabled)
        return;
    if (aState == mfsSent && FMessageFormState != mfsSending)
        return;
    FMessageFormState = aState;
    const bool enabled = aState == mfsEnabled;
    switch (aState) {
    case mfsEnabled:
        actNew->setEnabled(false);
        actNew->setText(QString());
        actSentItems->setEnabled(true);
        memStatus->clear();
        lblStatus->clear();
        pbProgress->setValue(0);
        sbStatus->setVisible(false);
        // The size caution may be given once more for the new message.
        FAllowAttachmentWarning = true;
        break;
    case mfsSending:
        memStatus->clear();
        lblStatus->clear();
        pbProgress->setValue(0);
        // The error of an earlier try is forgotten here, so after the send FError speaks of this
        // one alone.
        FError = false;
        actNew->setEnabled(false);
        actSentItems->setEnabled(false);
        break;
    case mfsSent:
        // After a send the message area is disabled, and what remains is starting a new message,
        // viewing sent items or closing.
        actClose->setVisible(true);
        sepClose->setVisible(true);
        actNew->setEnabled(true);
        actNew->setText(QStringLiteral("New"));
        actSentItems->setEnabled(true);
        break;
    case mfsNone:
        break;
    }
    pnlMessage->setEnabled(enabled);
    for (QAction* a : {actSend, actSkip, actCancel, actContacts, actAttach})
        a->setEnabled(enabled);
    actClose->setEnabled(aState != mfsSending);
    // The address buttons need the normal mode as well as the enabled state.
    const bool addressButtons = enabled && FFormMode == mfmNormal;
    for (QToolButton* b : {btnTo, btnCc, btnBcc})
        b->setEnabled(addressButtons);
    QFont bold = lblActivity->font();
    bold.setBold(aState == mfsSending);
    lblActivity->setFont(bold);
    // The focus moves only in a window already on screen; while it is being shown, showEvent
    // handles the confirmation case itself.
    if (enabled && isVisible() && edtTo->isEnabled())
        edtTo->setFocus();
    // "New Message" changes its caption and Close comes and goes: the toolbar ends at the last
    // button still.
    if (isVisible())
        SizeToolbar();
    // Events run last, when the controls are already disabled, so the change is painted before the
    // send takes over and a waiting click cannot start a second one.
    if (aState == mfsSending)
        QApplication::processEvents();
}

void TfrmSendSMTPMail::SetMode(TMessageFormMode aMode)
{
    // Sets visibility from the mode alone and leaves the message state as it is. Contacts also
    // depends on FShowContacts, so that choice survives a change of mode.
    FFormMode = aMode;
    const bool confirm = aMode == mfmConfirmation;
    actSkip->setVisible(confirm);
    sepSkip->setVisible(confirm);
    actCancel->setVisible(confirm);
    actContacts->setVisible(!confirm && FShowContacts);
    actAttach->setVisible(!confirm);
    sepAttach->setVisible(!confirm);
    actNew->setVisible(!confirm);
    sepNew->setVisible(!confirm);
    actSentItems->setVisible(!confirm);
    lblActivity->setVisible(!confirm);
    for (QToolButton* b : {btnTo, btnCc, btnBcc})
        b->setEnabled(!confirm);
}

void TfrmSendSMTPMail::SetConfirmation(const QString& aMessage)
{
    SetMode(mfmConfirmation);
    // A blank message hides only the strip; the window stays in confirmation mode.
    if (aMessage.trimmed().isEmpty()) {
        lblConfirmation->setVisible(false);
        return;
    }
    QString text = aMessage;
    lblConfirmation->setText(QStringLiteral("  ") +
                             text.replace(QLatin1Char('&'), QStringLiteral("&&")));
    lblConfirmation->setVisible(true);
}

int TfrmSendSMTPMail::ShowModal()
{
    return exec();
}

int TfrmSendSMTPMail::ShowModalConfirmation(const QString& aConfirmationMsg)
{
    SetConfirmation(aConfirmationMsg);
    return exec();
}

int TfrmSendSMTPMail::ShowModalConfirmationPlus(const QString& aConfirmationMsg)
{
    // The confirmation is set first because its SetMode hides the controls that the next lines
    // bring back.
    SetConfirmation(aConfirmationMsg);
    actContacts->setVisible(FShowContacts);
    actAttach->setVisible(true);
    sepAttach->setVisible(true);
    lblActivity->setVisible(true);
    for (QToolButton* b : {btnTo, btnCc, btnBcc})
        b->setEnabled(true);
    return exec();
}

void TfrmSendSMTPMail::ResetMessage()
{
    edtTo->clear();
    edtCc->clear();
    edtBcc->clear();
    edtSubject->clear();
    // This deletes the temporary copies, so a reset must not come before the send has finished
    // with them.
    ClearAttachments();
    pnlAttached->setVisible(false);
    memBody->clear();
    // The sender is not part of the message: the account stays and its line is written again.
    RefreshFromLine();
}

void TfrmSendSMTPMail::ShowStatus(const QString& aText)
{
    QString line = aText;
    // Line breaks become spaces, so one call makes one line in the activity log.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    lblStatus->setText(line);
    memStatus->appendPlainText(line);
    sbStatus->setVisible(true);
    // Lets the text appear while a long step holds the thread. Handlers may run inside this call,
    // so callers should have their state in order first.
    QApplication::processEvents();
}

QStringList TfrmSendSMTPMail::SentMailLog() const
{
    const QString text = memSentMail->toPlainText();
    // Splitting an empty text would give a list with one empty entry, so an empty log is answered
    // separately; ActivityLog does the same.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList TfrmSendSMTPMail::ActivityLog() const
{
    const QString text = memStatus->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmSendSMTPMail::AddSentMailLines(const QStringList& aLines)
{
    // Replaces the whole log, so lines that are to stay have to be passed again.
    memSentMail->setPlainText(aLines.join(QLatin1Char('\n')));
}

// Actions --------------------------------------------------------------------------------------

void TfrmSendSMTPMail::SendFromWindow()
{
    HideBalloonHint();
    SetState(mfsSending);
    // SetState may have refused the change, so the message is sent only when the window really is
    // in the sending state.
    if (FMessageFormState == mfsSending) {
        try {
            // A hidden check box counts as unticked, whatever its stored value.
            Send(chkBccToSender->isVisible() && chkBccToSender->isChecked());
        } catch (...) {
            // The failure was shown by the send; the window follows what its events left.
            FError = true;
        }
    }
    // On failure the text and attachments stay for another try. A confirmation window closes with
    // mrCancel instead, so its caller can go on.
    if (FError) {
        SetState(mfsEnabled);
        if (FFormMode == mfmConfirmation)
            done(mrCancel);
        return;
    }
    // The message is cleared only after success, and before the sent state disables the empty
    // fields.
    ResetMessage();
    SetState(mfsSent);
    if (FFormMode == mfmConfirmation || FAutoClose)
        done(mrOk);
}

int TfrmSendSMTPMail::SendMessage()
{
    // Sends without going through the window's states and without the extra Bcc that the check box
    // asks for.
    return Send(false);
}

void TfrmSendSMTPMail::CloseAction()
{
    // The visible button tells which case applies. Close means the message is already sent, so the
    // window ends with mrOk and no question. Cancel means a confirmation, where leaving asks about
    // the remaining emails. Otherwise the unsent message is discarded only after a Yes.
    if (actClose->isVisible()) {
        done(mrOk);
        return;
    }
    if (actCancel->isVisible()) {
        CancelAction();
        return;
    }
    if (ProductYesNoMsg(mtConfirmation, QStringLiteral("Discard the message"),
                        QStringLiteral("Are you sure you want to discard?"), QStringLiteral("&Yes"),
                        QStringLiteral("&No"), mrYes, QString(), QString(), true) == mrYes)
        done(mrCancel);
}

void TfrmSendSMTPMail::SkipAction()
{
    // Skipping gives mrCancel, which concerns this email alone; CancelAction gives mrAbort, by
    // which a caller with more emails can tell that the rest are to be dropped too.
    done(mrCancel);
}

void TfrmSendSMTPMail::CancelAction()
{
    if (ProductYesNoMsg(mtConfirmation,
                        QStringLiteral("Don't send this email, and cancel all remaining emails?"),
                        QString(), QStringLiteral("&Yes"), QStringLiteral("&No"), mrYes, QString(),
                        QString(), true) == mrYes)
        done(mrAbort);
}

void TfrmSendSMTPMail::ContactsAction(QWidget* aBelow)
{
    // The dialog works on this window's address lines, which outlive it.
    std::shared_ptr<IMvEmailAddresses> addresses(std::shared_ptr<void>(), this);
    // The shared pointer passed here has no owner, so releasing it does not delete this window.
    // That holds because exec() returns before the window can go out of use.
    TfrmEmailContacts dialog(addresses);
    dialog.SetSendToCcBcc(SendToCcBccAll);
    dialog.AlignToControl(aBelow ? aBelow : edtSubject);
    dialog.SetEdit(FContactsEdit);
    dialog.SetLoad(FContactsLoad);
    dialog.exec();
    // The dialog may have filled the Bcc line while its row was hidden, so the row is opened for
    // it.
    if (!edtBcc->text().trimmed().isEmpty())
        SetBccRowVisible(true);
}

void TfrmSendSMTPMail::keyPressEvent(QKeyEvent* aEvent)
{
    // Escape takes the same way as the close action, with its questions, instead of the dialog's
    // default handling.
    if (aEvent->key() == Qt::Key_Escape) {
        CloseAction();
        return;
    }
    // Delete removes rows only while the list has the focus.
    if (aEvent->key() == Qt::Key_Delete && lvAttached->hasFocus()) {
        const QList<QListWidgetItem*> selected = lvAttached->selectedItems();
        // Counting down keeps the rows still to be visited at their index: with rows 1 and 2
        // selected, removing 2 first leaves 1 in place. takeItem hands the item over, so it has to
        // be deleted here.
        for (int i = lvAttached->count() - 1; i >= 0; --i)
            if (selected.contains(lvAttached->item(i)))
                delete lvAttached->takeItem(i);
        return;
    }
    TfrmMvStayOnTop::keyPressEvent(aEvent);
}
