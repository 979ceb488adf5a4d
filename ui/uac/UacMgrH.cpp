/*
 * Runs the modal hub window that shows one page at a time under a common toolbar, caption strip
 * and optional tips. A toolbar action leads to ShowPage, which decides whether the page may open,
 * and on to ShowUacForm, which closes the current page, builds the next and fits the window to it.
 * The page is held only by frmpnlUac, so UacForm() asks that panel for it. When a page is
 * destroyed, PageDestroyed empties the panel and, for some pages, reloads the manager behind fUac.
 * Execute must open the hub, since it takes the single-user slot that the destructor gives back.
 */
#include "ui/uac/UacMgrH.h"

#include "access/UacManager.h"
#include "access/UacRestrictedAccessController.h"
#include "core/crypto/MvPasswordHash.h"
#include "datasets/Qv.Session.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/uac/UacAccessItemEditorH.h"
#include "ui/uac/UacCheckPermsTestH.h"
#include "ui/uac/UacDataSecurityH.h"
#include "ui/uac/UacImages.h"
#include "ui/uac/UacManageGuestsH.h"
#include "ui/uac/UacManagePermissionsH.h"
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/UacReportUserRolesD.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves as the window title and is also built into the "is using" message and the closing
// question.
const QString HubCaption = QStringLiteral("User Management and Security");
constexpr int UserManagementItem = 1;
// Used while no page is shown; ShowUacForm replaces it with the page's own context and
// PageDestroyed puts it back.
constexpr int HubHelpContext = 17010;

// These parallel arrays are indexed by int(TUacPage) and walked by loops that run to 5, so a page
// must have the same position in all of them. Index 3, for example, gives actDBSecurity,
// TfrmDBSecurity, "Data Security" and "database-padlock". The class names must also match what
// CreatePage builds, because ShowPage and SynchToolbar recognise a page by inherits().
const char* const PageActionNames[] = {"actManageUsers", "actManageRoles",
                                       "actManageGuestCompanies", "actDBSecurity",
                                       "actEditAccessItems"};
// The page class of each toolbar action, in the order of TUacPage.
const char* const PageClasses[] = {"TfrmManageUsers", "TfrmManagePermissions", "TfrmManageGuests",
                                   "TfrmDBSecurity", "TfrmAccessItemEditor"};
const char* const PageCaptions[] = {"Users", "Roles", "Guests", "Data Security", "Edit Access"};
const char* const PagePictures[] = {"users-man-woman", "protection-user-group", "user-unknown",
                                    "database-padlock", "protection-ok"};
// Drawn larger than shown, so the toolbar's pictures stay sharp on a monitor of a larger scale.
constexpr int PictureSize = 64;

QIcon UacIcon(const char* aPicture)
{
    // The 64-pixel picture is twice the toolbar's 32-pixel icon size, so it needs no enlarging up
    // to a display scale of 200%.
    return QIcon(QPixmap::fromImage(UacPicture(QLatin1String(aPicture), PictureSize)));
}

QString UsersTip()
{
    return QStringLiteral(
        "Users are the people who can log in to this set of books when the Security Level is "
        "Standard or Full.\r\nUsers are ignored and access is unrestricted if the Security Level "
        "is set to None.\r\n\r\nIt is recommended that you change the default password for the "
        "\"admin\" user \r\n- click the \"admin\" Username to select it, then click the Change "
        "Password button.\r\nYou may also wish to create additional users for this set of "
        "books. \r\n\r\nSome points to keep in mind: \r\n* A user must have a role assigned in "
        "order to be able to log in.\r\n* If you want users to set their own passwords, tick "
        "\"Force Password Change at Next Login\".");
}

QString RolesTip()
{
    return QStringLiteral("Roles determine the permissions users have. Users with the same roles "
                          "always have the same permissions.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("Only selected users should have the \"Administer User Management\" "
                          "permission. \r\nUsers with this permission have access to this "
                          "\"User Management and Security\" form.");
}

QString GuestsTip()
{
    return QStringLiteral(
        "You can give a third party, such as your accountant or adviser, permission to access "
        "your data if you both use Quorvel Live. To give guest access permission, you need the "
        "Quorvel Live Company Code of the third party. Add their Company Code to the Guest list "
        "here.\r\nYou can revoke access at any time by deleting their Code.\r\nQuorvel Company "
        "Codes are normally five letters, for example: ABCTO\r\nor may include numbers, for "
        "example: ABC50\r\n \r\nAlso Add a User:\r\nOnce you have given guest access to a third "
        "party, you must also give them a Quorvel user name and an initial password with which "
        "to log in.\r\nIt is likely that your accountant or consultant will have a preferred "
        "user name common to all their Quorvel Live clients so that they can use the same "
        "username and password no matter which client data they need to open. Obtain the user "
        "name preferred by your accountant or consultant.\r\nTo add a user:\r\n1. Click the "
        "Users button on the toolbar above.\r\n2. Add their preferred user name.\r\n3. Set an "
        "initial password.\r\n4. Tick \u201cForce Password Change at Next Login\u201d so that "
        "the accountant or adviser can then enter (is forced to enter) their own password.");
}

// The hosted text describes only None and Standard; the other one also explains Full.
QString DataSecurityTip(bool aHosted)
{
    if (aHosted)
        return QStringLiteral(
            "Do you require extra security for this set of books?\r\n\r\nNone : No extra "
            "password is required.\r\n- Once logged into Quorvel Live, opening this set of "
            "books will not require an additional password.\r\n\r\nStandard : After logging "
            "into Quorvel Live, opening this set of books will require an additional "
            "password.\r\n- Choose this option if users accessing your Quorvel Live account "
            "should not have full access to this set of books.");
    return QStringLiteral(
        "Do you require a password to open this set of books?\r\n\r\nChoose the database "
        "security level you need, either:\r\n* None : No passwords required.\r\n* Standard : "
        "Passwords required - good security (Recommended)\r\n* Full : Passwords required - "
        "maximum security (Not recommended)\r\n\r\nCaution! - Full security significantly "
        "increases the size of the database backup.\r\nFull Security databases are not readily "
        "compressible and will result in much larger backup sizes than Standard security.");
}

// The enum's ordinal is the index into the list, so the names must follow the order of
// TDatabaseSecurityLevel. QStringList::value returns an empty string for an index outside the
// list.
QString LevelDisplayName(TDatabaseSecurityLevel aLevel)
{
    static const QStringList names = {QStringLiteral("None"), QStringLiteral("Standard"),
                                      QStringLiteral("Full")};
    return names.value(int(aLevel));
}

} // namespace

TfrmUacMgr::TfrmUacMgr(QWidget* aParent, TUacPageServices aServices)
    : TfrmMvStayOnTop(aParent)
    , fServices(std::move(aServices))
{
    setObjectName(QStringLiteral("frmUacMgr"));
    // ShowUacManagerForm keeps the hub on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildLayout();
    // The refresh comes before the manager is fetched, so fUac points to what the factory holds
    // afterwards. It can be null, which Execute checks before anything is shown.
    if (TQuorvelSession* session = QvSession())
        session->RefreshUac();
    fUac = TUACFactory::UACManager();
    setWindowTitle(HubCaption);
    fHelpContext = HubHelpContext;
}

TfrmUacMgr::~TfrmUacMgr()
{
    // The page goes first: it may still use the manager.
    if (TfrmUacPageBase* page = UacForm()) {
        // Without the disconnect, deleting the page would call PageDestroyed on a hub that is
        // being torn down, and could reload the manager for nothing.
        disconnect(page, nullptr, this, nullptr);
        delete page;
    }
    // Set only once Execute has been granted the slot, so a hub that was refused does not release
    // a slot held by another user.
    if (FHaveFormAccess) {
        // An exception that left a destructor would end the program, so it stops here.
        try {
            TRestrictedAccessController::FormAccessRelease(ftUAC);
        } catch (const std::exception&) {
            // The slot goes with the session's semaphores when it closes.
        }
    }
}

void TfrmUacMgr::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbarUac = new QToolBar(this);
    tbarUac->setObjectName(QStringLiteral("tbarUac"));
    tbarUac->setIconSize(QSize(32, 32));
    tbarUac->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    fPageGroup = new QActionGroup(this);
    // At most one page action is checked, and checking one unchecks the previous one.
    fPageGroup->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        auto* action =
            new QAction(UacIcon(PagePictures[i]), QString::fromLatin1(PageCaptions[i]), this);
        action->setObjectName(QLatin1String(PageActionNames[i]));
        action->setCheckable(true);
        fPageGroup->addAction(action);
        tbarUac->addAction(action);
        const auto page = TUacPage(i);
        // The click has already moved the check mark when this runs. If ShowPage refuses,
        // SynchToolbar moves the mark back to the page still on display.
        connect(action, &QAction::triggered, this, [this, page] {
            ShowPage(page);
            SynchToolbar();
        });
        fPageActions[i] = action;
    }
    fPageActions[int(TUacPage::EditAccess)]->setVisible(false);
    tbarUac->addSeparator();
    auto* report = new QAction(UacIcon("report-open-user-group"), QStringLiteral("Report"), this);
    report->setObjectName(QStringLiteral("actReports"));
    auto* menu = new QMenu(this);
    auto* userRoles = menu->addAction(QStringLiteral("User Roles"));
    userRoles->setObjectName(QStringLiteral("actUserRolesReport"));
    connect(userRoles, &QAction::triggered, this, [this] { PreviewUserRoles(); });
    auto* rolePermissions = menu->addAction(QStringLiteral("Role Permissions"));
    rolePermissions->setObjectName(QStringLiteral("actRolePermissionsReport"));
    rolePermissions->setVisible(false);
    report->setMenu(menu);
    tbarUac->addAction(report);
    // The button exists only after addAction. The report action has no handler of its own, so a
    // click anywhere on the button opens the menu at once.
    if (auto* button = qobject_cast<QToolButton*>(tbarUac->widgetForAction(report)))
        button->setPopupMode(QToolButton::InstantPopup);
    tbarUac->addSeparator();
    auto* exit = new QAction(QStringLiteral("Close"), this);
    exit->setObjectName(QStringLiteral("actExit"));
    connect(exit, &QAction::triggered, this, [this] { close(); });
    tbarUac->addAction(exit);
    layout->addWidget(tbarUac);

    pnlUacFormCaption = new QWidget(this);
    pnlUacFormCaption->setObjectName(QStringLiteral("pnlUacFormCaption"));
    pnlUacFormCaption->setAutoFillBackground(true);
    QPalette white = pnlUacFormCaption->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlUacFormCaption->setPalette(white);
    auto* captionLayout = new QVBoxLayout(pnlUacFormCaption);
    // The link keeps 10 pixels from the hub's right edge, whatever the strip's margins.
    QMargins margins = captionLayout->contentsMargins();
    margins.setRight(0);
    captionLayout->setContentsMargins(margins);
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, ScaleValue(10), 0);
    lblUacFormCaption = new QLabel(pnlUacFormCaption);
    lblUacFormCaption->setObjectName(QStringLiteral("lblUacFormCaption"));
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(16);
    lblUacFormCaption->setFont(captionFont);
    captionRow->addWidget(lblUacFormCaption, 1);
    lblLearnMore = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), pnlUacFormCaption);
    lblLearnMore->setObjectName(QStringLiteral("lblLearnMore"));
    // The topic is asked for at the moment of the click, not when the label is built.
    connect(lblLearnMore, &QLabel::linkActivated, this,
            [this] { QvApp::HelpContext(HelpTopic()); });
    captionRow->addWidget(lblLearnMore, 0, Qt::AlignRight | Qt::AlignVCenter);
    captionLayout->addLayout(captionRow);

    pnlHelpText = new QWidget(pnlUacFormCaption);
    pnlHelpText->setObjectName(QStringLiteral("pnlHelpText"));
    pnlHelpText->setAutoFillBackground(true);
    QPalette tips = pnlHelpText->palette();
    tips.setColor(QPalette::Window, QColor(0xF0, 0xFB, 0xFF));
    pnlHelpText->setPalette(tips);
    auto* tipsLayout = new QVBoxLayout(pnlHelpText);
    mmoHelpText = new QPlainTextEdit(pnlHelpText);
    mmoHelpText->setObjectName(QStringLiteral("mmoHelpText"));
    mmoHelpText->setReadOnly(true);
    mmoHelpText->setFrameShape(QFrame::NoFrame);
    tipsLayout->addWidget(mmoHelpText);
    auto* hideTips = new QPushButton(QStringLiteral("^ Hide tips"), pnlHelpText);
    hideTips->setObjectName(QStringLiteral("btnHideTips"));
    hideTips->setFlat(true);
    connect(hideTips, &QPushButton::clicked, this, [this] { HideTips(); });
    tipsLayout->addWidget(hideTips, 0, Qt::AlignRight);
    // Stays hidden unless FormBaseShow finds the hub in initialisation mode.
    pnlHelpText->hide();
    captionLayout->addWidget(pnlHelpText);
    layout->addWidget(pnlUacFormCaption);

    frmpnlUac = new TcsFormPanel(this);
    frmpnlUac->setObjectName(QStringLiteral("frmpnlUac"));
    // The stretch factor gives the page panel all the height that the toolbar and caption strip
    // leave over.
    layout->addWidget(frmpnlUac, 1);

    // Developer tools, never shown to a user.
    auto* accessItemEditor = new QPushButton(QStringLiteral("Access Item Editor"), this);
    accessItemEditor->setObjectName(QStringLiteral("btnAccessItemEditor"));
    accessItemEditor->hide();
    auto* checkPermissionTest = new QPushButton(QStringLiteral("Check Permission Test"), this);
    checkPermissionTest->setObjectName(QStringLiteral("btnCheckPermissionTest"));
    checkPermissionTest->hide();
    connect(checkPermissionTest, &QPushButton::clicked, this, [this] {
        if (!fUac)
            return;
        TfrmCheckPermsTest dialog(this, Uac());
        RunCheckPermsTest(dialog);
    });
}

// Checks the permission first, then takes the slot that admits one user at a time, and only then
// shows the hub. Returns 0 without showing it when there is no manager, the permission is missing
// or someone else holds the slot; in the last case the user is told who and since when.
int TfrmUacMgr::Execute(bool aInitialisationMode)
{
    FHaveFormAccess = false;
    if (!fUac || !fUac->TaskPermitted(UserManagementItem, true))
        return 0;
    QString user;
    TDateTime start;
    if (!TRestrictedAccessController::FormAccessGranted(ftUAC, user, start)) {
        InfoMsg(QStringLiteral("\"%1\" is using %2.\r\n- opened: %3\r\nThis task can be carried "
                               "out by only one user at any one time.")
                    .arg(user, HubCaption,
                         QLocale().toString(start.ToDateTime(), QLocale::ShortFormat)));
        return 0;
    }
    FHaveFormAccess = true;
    // Must be settled before exec(), because FormBaseShow reads it to choose the first page and
    // the tips. The stored start-up setting can switch the mode on even when the caller did not
    // ask for it.
    fInitialisationMode =
        aInitialisationMode || fUac->ConfigOnStartup() == cuosDoNotAutoConfigButShowHints;
    return exec();
}

// Null when the panel is empty or holds a form that is not a hub page. Callers use this as the
// test for whether a page is open.
TfrmUacPageBase* TfrmUacMgr::UacForm() const
{
    return qobject_cast<TfrmUacPageBase*>(frmpnlUac ? frmpnlUac->Form() : nullptr);
}

QAction* TfrmUacMgr::PageAction(TUacPage aPage) const
{
    return fPageActions[int(aPage)];
}

// Prepares the first page as the window appears: Users normally, Data Security in initialisation
// mode.
void TfrmUacMgr::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // The caption keeps its size but follows the family's font.
    QFont captionFont = lblUacFormCaption->font();
    captionFont.setFamily(font().family());
    lblUacFormCaption->setFont(captionFont);
    // A later show finds the page still in place and must neither replace it nor repeat the
    // exclusive-access note.
    if (UacForm())
        return;
    // IsLiveMode() is consulted only when the services bring no HostedMode of their own.
    PageAction(TUacPage::Guests)
        ->setVisible(fServices.Hosted() || (!fServices.HostedMode && IsLiveMode()));
    PageAction(TUacPage::EditAccess)->setVisible(false);
    if (!fInitialisationMode) {
        pnlUacFormCaption->setMinimumHeight(ScaleValue(33));
        ShowPage(TUacPage::Users);
    } else {
        pnlHelpText->show();
        pnlUacFormCaption->setMinimumHeight(ScaleValue(128));
        TQuorvelSession* session = QvSession();
        // Asked here, before ShowPage, because ShowPage would refuse Data Security and leave the
        // hub without a page. Having no session counts as permitted.
        if (!session || session->ExclusiveAccessTasksArePermitted()) {
            ShowPage(TUacPage::DataSecurity);
        } else {
            ProductLinkMsg(mtInformation,
                           QStringLiteral("Note - Exclusive Access is needed to set the Security "
                                          "Level"),
                           QStringLiteral("Cannot %1 unless you open the data with Exclusive "
                                          "Access.\r\n(The Exclusive Access checkbox is\r\n"
                                          "available from the Select Set of Books window.)")
                               .arg(QStringLiteral("set the security level")),
                           0, {}, false, QStringLiteral("&Continue..."), QString());
            ShowPage(TUacPage::Users);
        }
    }
    SynchToolbar();
}

// Returns true when the page is on display afterwards, including when it was there already; that
// case returns early, so an open page keeps its state. False means that exclusive access is
// missing or the current page would not close.
bool TfrmUacMgr::ShowPage(TUacPage aPage)
{
    TfrmUacPageBase* current = UacForm();
    if (current && current->inherits(PageClasses[int(aPage)]))
        return true;
    // The text has to be chosen before ShowUacForm, which copies fHelpText into the tips box.
    if (fInitialisationMode) {
        switch (aPage) {
        case TUacPage::Users:
            fHelpText = UsersTip();
            break;
        case TUacPage::Roles:
            fHelpText = RolesTip();
            break;
        case TUacPage::Guests:
            fHelpText = GuestsTip();
            break;
        case TUacPage::DataSecurity:
            fHelpText = DataSecurityTip(fServices.Hosted());
            break;
        case TUacPage::EditAccess:
            fHelpText.clear();
            break;
        }
    }
    // Tested before the current page is closed, so a refusal leaves that page untouched.
    if (aPage == TUacPage::DataSecurity) {
        TQuorvelSession* session = QvSession();
        if (session && session->ExclusiveAccessTasksProhibited_AndDisplayReason())
            return false;
    }
    // FormCloseQuery reopens this page when the user decides not to close the hub after all.
    fLastShowFormAction = aPage;
    // Tells PageDestroyed to reload the manager when this page goes away. Users and Guests do
    // without the reload.
    const bool refresh = aPage == TUacPage::Roles || aPage == TUacPage::DataSecurity ||
                         aPage == TUacPage::EditAccess;
    if (aPage == TUacPage::Roles)
        BeginBusy();
    const bool shown = ShowUacForm(aPage, refresh);
    if (aPage == TUacPage::Roles)
        EndBusy();
    if (shown && aPage == TUacPage::DataSecurity)
        if (auto* security = qobject_cast<TfrmDBSecurity*>(UacForm()))
            security->SetInitialisationMode(true);
    return shown;
}

// Errors from building or previewing the report become a message here, since Qt does not support
// exceptions that leave a slot.
void TfrmUacMgr::PreviewUserRoles()
{
    try {
        auto report =
            TdmRBReportBase::CreateModule<TdmReportUserRoles>(this, fUac, fServices.Users);
        report->SetReportName(QStringLiteral("Users and Assigned Roles"));
        report->Preview();
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromUtf8(error.what()));
    }
}

// Returns true when no page is left. The page may refuse to close, for instance over unsaved
// edits, and then stays in the panel.
bool TfrmUacMgr::CloseCurrentPage()
{
    TfrmUacPageBase* page = UacForm();
    if (!page)
        return true;
    page->close();
    // Carries out pending deferred deletions now instead of on a later pass of the event loop. The
    // destroyed signal thus reaches PageDestroyed before the next line looks at the panel, and a
    // page pointer taken earlier must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !UacForm();
}

// The hub becomes the owner of the new page. ShowUacForm uses the result without a null test, so a
// new TUacPage value needs its own case here.
TfrmUacPageBase* TfrmUacMgr::CreatePage(TUacPage aPage)
{
    switch (aPage) {
    case TUacPage::Users:
        return new TfrmManageUsers(this, Uac(), fServices, fInitialisationMode);
    case TUacPage::Roles:
        return new TfrmManagePermissions(this, Uac(), fServices);
    case TUacPage::Guests:
        return new TfrmManageGuests(this, Uac(), fServices);
    case TUacPage::DataSecurity:
        return new TfrmDBSecurity(this, Uac(), fServices);
    case TUacPage::EditAccess:
        return new TfrmAccessItemEditor(this, Uac(), fServices);
    }
    return nullptr;
}

bool TfrmUacMgr::ShowUacForm(TUacPage aPage, bool aRefreshUac)
{
    // The old page must be gone before the new one is built: its PageDestroyed may replace fUac,
    // and the new page is given the manager that is current by then. Painting is switched off only
    // after this return, so a refusal does not leave the window frozen.
    if (!CloseCurrentPage())
        return false;
    setUpdatesEnabled(false);
    TfrmUacPageBase* page = CreatePage(aPage);
    connect(page, &QObject::destroyed, this, [this] { PageDestroyed(); });
    // Describes the new page, so it is set only after the old page's PageDestroyed has used the
    // previous value.
    fRefreshUac = aRefreshUac;
    // Takes the larger value in each direction: a hint of 700 x 450 and a size of 640 x 480 give
    // 700 x 480. The height is remembered because FitHeight needs it again later.
    const QSize size = page->sizeHint().expandedTo(page->size());
    fFormUacHeight = size.height();
    // The window is never made narrower than the toolbar needs; the height is left to FitHeight.
    resize(std::max(size.width(), tbarUac->sizeHint().width()), height());
    // Only the text box is shown again, not the panel around it, so tips the user has hidden stay
    // hidden on later pages.
    if (fInitialisationMode) {
        mmoHelpText->setPlainText(fHelpText);
        mmoHelpText->moveCursor(QTextCursor::Start);
        mmoHelpText->show();
    }
    lblUacFormCaption->setText(page->windowTitle());
    frmpnlUac->SetForm(page);
    fHelpContext = page->HelpContext();
    FitHeight();
    setUpdatesEnabled(true);
    return true;
}

// Adds up caption strip, toolbar and page, then limits the sum so that the window with its frame
// fits the work area. With 40 + 60 + 600 = 700 wanted, a work area 728 high and 38 for the frame,
// the height becomes 690.
void TfrmUacMgr::FitHeight()
{
    int height =
        pnlUacFormCaption->sizeHint().height() + tbarUac->sizeHint().height() + fFormUacHeight;
    if (const QScreen* s = screen())
        height = std::min(height, s->availableGeometry().height() -
                                      (frameGeometry().height() - this->height()));
    resize(width(), height);
    MakeFullyVisible();
}

// QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a frame 800
// wide at 1500 moves left to 1920 - 800 = 1120.
void TfrmUacMgr::MakeFullyVisible()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    // Moved back onto the monitor's work area, its top-left corner kept on it when the form is
    // larger than the area.
    const int left =
        std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        move(pos() + QPoint(left - frame.left(), top - frame.top()));
}

// Runs from the page's destroyed signal, when the page is no longer usable, so the panel must let
// go of it first.
void TfrmUacMgr::PageDestroyed()
{
    frmpnlUac->SetForm(nullptr);
    fHelpContext = HubHelpContext;
    if (!fRefreshUac)
        return;
    fRefreshUac = false;
    // The old pointer is dropped before the refresh and fetched again afterwards, so the hub does
    // not hold on to a manager that the refresh may have replaced. Without a session the manager
    // is refreshed directly.
    fUac = nullptr;
    if (TQuorvelSession* session = QvSession())
        session->RefreshUac();
    else if (TUACManager* manager = TUACFactory::UACManager())
        manager->Refresh();
    fUac = TUACFactory::UACManager();
}

// Makes the check mark follow the page really shown. setChecked does not emit triggered, so this
// cannot start another ShowPage.
void TfrmUacMgr::SynchToolbar()
{
    TfrmUacPageBase* page = UacForm();
    if (!page)
        return;
    for (int i = 0; i < 5; ++i)
        if (page->inherits(PageClasses[i]) && !fPageActions[i]->isChecked())
            fPageActions[i]->setChecked(true);
}

void TfrmUacMgr::FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    setUpdatesEnabled(false);
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(aOldDpi, aNewDpi);
    // Keeps the remembered page height in step with the new scale: 600 at 96 dpi becomes 900 at
    // 144 dpi. The test also rules out a division by zero, and the double keeps the fraction until
    // rounding.
    if (aOldDpi > 0 && aOldDpi != aNewDpi)
        fFormUacHeight = qRound(double(fFormUacHeight) * aNewDpi / aOldDpi);
    if (TfrmUacPageBase* page = UacForm())
        page->HostMonitorDpiChanged(aOldDpi, aNewDpi);
    setUpdatesEnabled(true);
}

void TfrmUacMgr::HideTips()
{
    mmoHelpText->hide();
    pnlHelpText->hide();
    // Lowers the minimum that FormBaseShow set to make room for the tips; otherwise the strip
    // could not shrink when FitHeight runs.
    pnlUacFormCaption->setMinimumHeight(lblUacFormCaption->sizeHint().height());
    FitHeight();
}

// Every way of ending the dialog passes through here, and it stays open unless the base class is
// called. FormCloseQuery closes a page and may show messages, during which another close request
// can arrive; fClosing makes that one do nothing.
void TfrmUacMgr::done(int aResult)
{
    if (fClosing)
        return;
    fClosing = true;
    const bool close = FormCloseQuery();
    fClosing = false;
    if (close)
        TfrmMvStayOnTop::done(aResult);
}

// Closes the page first and, in initialisation mode, then sums up the chosen security and asks for
// confirmation. False keeps the hub open.
bool TfrmUacMgr::FormCloseQuery()
{
    if (!CloseCurrentPage()) {
        SynchToolbar();
        return false;
    }
    if (!fInitialisationMode || !fUac)
        return true;
    // Read after the page has closed, so a reload made by PageDestroyed is already reflected in
    // the level.
    const TDatabaseSecurityLevel level = Uac().DatabaseSecurityLevel();
    const QString title =
        QStringLiteral("The security level chosen is \"%1\".").arg(LevelDisplayName(level));
    QString message;
    if (level == dslNone) {
        message = QStringLiteral("No passwords will be used or required.");
    } else {
        const QString defaultPassword =
            fServices.DefaultAdminPassword ? fServices.DefaultAdminPassword() : QString();
        // Stays null if the admin user cannot be fetched. The remark about the password is then
        // left out, as it is when no default password is supplied, and closing goes on.
        std::unique_ptr<TUser> admin;
        try {
            admin = Uac().GetAdminUser();
        } catch (const EUACException&) {
        }
        if (admin && !defaultPassword.isEmpty() &&
            TMvPasswordHash::Verify(defaultPassword, admin->Password()))
            message = QStringLiteral("The \"admin\" user password was not changed - the password "
                                     "is still \"%1\".")
                          .arg(defaultPassword);
    }
    // The blank line is added only when there is a sentence above the question.
    if (!message.isEmpty())
        message += QStringLiteral("\r\n\r\n");
    message += QStringLiteral("Close %1?").arg(HubCaption);
    // The page is already gone by now, so staying in the hub means building the last one anew.
    if (ProductCloseMsg(title, message, mrYes) != mrYes) {
        ShowPage(fLastShowFormAction);
        SynchToolbar();
        return false;
    }
    const int again = ProductYesNoMsg(
        mtConfirmation, QStringLiteral("Show Next Time This Data Is Opened?"),
        QStringLiteral("Would you like the User Management and Security form to be displayed the "
                       "next time this set of books is opened?"),
        QStringLiteral("&Yes"), QStringLiteral("&No"), mrYes);
    // Either answer replaces the stored setting that makes Execute turn on initialisation mode by
    // itself.
    Uac().SetUacConfigProperty_ConfigOnStartup(again == mrYes ? cuosConfig : cuosDoNotConfig);
    return true;
}

// The hub lives only for this call; its destructor gives the slot back on return, also when
// Execute refused or an exception passes through.
void ShowUacManagerForm(bool aInitialisationMode)
{
    TfrmUacMgr hub;
    hub.Execute(aInitialisationMode);
}

// Only registers the function with TQvSessionGUI; no window is created until it is called.
void InstallUacManagerForm()
{
    TQvSessionGUI::SetUacManagerForm(ShowUacManagerForm);
}
