/*
 * Runs one crop activity from opening to save, cancel or delete, and leaves the fields of each
 * activity type to descendants through hooks. InitActivity puts the store's activity row into edit
 * or insert state, and the later steps work on that current row. SaveActivity checks, writes
 * inside stacked transactions and then chooses the form to show; DeleteActivity first runs that
 * same save inside a transaction of its own. After a failed write the memory tables are reloaded
 * to match the database. The deleting, cancelling and navigation flags, with the host's chained
 * flag, tell these calls which path they are on.
 */
#include "crops/forms/activities/CropActivityBaseH.h"

#include "core/options/QvLocaleFormatController.h"
#include "crops/forms/CropActivityShareAdjustH.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/DbTypes.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridHelpers.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kActivityTypeID = QStringLiteral("ActivityTypeID");

const QString ReallocateQuestion = QStringLiteral(
    "When you change the Total Area for an Activity or the Total Quantity of a Product, the "
    "quantities taken from Inventory are reset.\r\rWould you like to reallocate Products from "
    "Inventory to this Activity?");
const QString ReopenedForReallocation = QStringLiteral(
    "When you changed the Total Area for the last Activity the quantities taken from Inventory "
    "for \"this\" Activity were reset.\r\rThis Activity has been opened so that you can "
    "reallocate Products from Inventory to it.");
const QString NotSaved = QStringLiteral("An error occurred - the activity could not be saved.");

// The Action menu: caption and the activity type it opens.
struct TMenuEntry
{
    const char* Caption;
    int16_t ActivityTypeID;
};
// The order here is the order in the menu, and the number goes unchanged to ShowCropActivityForm.
constexpr TMenuEntry kActivityMenu[] = {
    {"Open Season", 1},  {"Planting", 15},       {"Spraying", 20}, {"Cultivating", 25},
    {"Fertilising", 26}, {"Irrigation", 30},     {"Tests", 50},    {"Monitoring", 65},
    {"Harvesting", 10},  {"Recommendation", 75}, {"Other", 99},    {"Crop Plan", 55},
    {"Close Season", 2}};

} // namespace

// --- TCropImageList ------------------------------------------------------------------------------

TCropImageList::TCropImageList(QObject* aOwner, const QString& aName, int aImageSize)
    : QObject(aOwner)
    , fImageSize(aImageSize)
{
    setObjectName(aName);
}

// Names and images share one index, so they are always added together. Glyph also relies on the
// order of adding: the normal picture first, then its disabled one.
void TCropImageList::Add(const QString& aImageName, const QIcon& aImage)
{
    fNames << aImageName;
    fImages << aImage;
}

QIcon TCropImageList::Glyph(int aGlyphIndex) const
{
    // Two images make one glyph: index 2 reads images 4 and 5. An index outside the list gives an
    // empty icon.
    const int normal = aGlyphIndex * 2;
    if (normal < 0 || normal >= fImages.size())
        return {};
    QIcon glyph;
    // Each size is copied so that the glyph stays sharp at other scales; an image that reports no
    // sizes adds nothing.
    for (const QSize& size : fImages.at(normal).availableSizes())
        glyph.addPixmap(fImages.at(normal).pixmap(size), QIcon::Normal);
    // When the last glyph has no disabled picture, Qt derives one from the normal picture.
    if (normal + 1 < fImages.size())
        for (const QSize& size : fImages.at(normal + 1).availableSizes())
            glyph.addPixmap(fImages.at(normal + 1).pixmap(size), QIcon::Disabled);
    return glyph;
}

// --- TfrmCropActivityBase ------------------------------------------------------------------------

const QString TfrmCropActivityBase::GlyphStrip20Name = QStringLiteral("il20TwoState");
const QString TfrmCropActivityBase::GlyphStrip16Name = QStringLiteral("il16TwoState");

// Without aHost the global FrmCropsMain is used, so that window must exist by then. The host is
// held by reference and must outlive this form.
TfrmCropActivityBase::TfrmCropActivityBase(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmPanelClient(aOwner)
    , fHost(aHost ? *aHost : *FrmCropsMain)
    , lfcCroppingBase(std::make_unique<TQvLocaleFormatController>())
{
    setWindowFlag(Qt::Dialog);
    resize(894, 410);
    CreateControls();
    CreateActivityMenu();
    ConnectSeasonOwnerShareDialog(Store());

    tbSetup->show();
    // Held back while the form is being built; showEvent allows the message again.
    Controller().SetSuppressAreaMessage(true);
    TdmCropActivity& store = Store();
    // The store remembers which cost fields the user last typed in, and a new form must not
    // inherit those of the form before it.
    store.SetCostField(QString());
    store.SetLabourField(QString());
    store.SetMachineryField(QString());
    store.SetSprayField(QString());
    store.SetProductField(QString());
    fValidation = new TMvValidation(this);
    fValidation->setObjectName(QStringLiteral("fValidation"));
    fValidation->SetErrorColor(QColor(255, 255, 0));
    fDeletingActivity = false;
    fBtnPreviousOrNextClicked = false;
    UpdateActions();
}

// Defined here because the unique_ptr needs the complete type of TQvLocaleFormatController to
// delete it.
TfrmCropActivityBase::~TfrmCropActivityBase() = default;

// The order matters: the image lists come first because the actions and buttons take pictures from
// them, then the actions, then the buttons that trigger them.
void TfrmCropActivityBase::CreateControls()
{
    setAutoFillBackground(true);
    QPalette window = palette();
    window.setColor(QPalette::Window, Qt::white);
    setPalette(window);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setAutoFillBackground(true);
    pnlToolbar->setPalette(window);
    pnlToolbar->setFixedHeight(47);
    auto* toolbarLayout = new QHBoxLayout(pnlToolbar);
    toolbarLayout->setContentsMargins(3, 0, 3, 0);
    toolbarLayout->setSpacing(0);
    layout->addWidget(pnlToolbar);

    ilToolbar = new TCropImageList(this, QStringLiteral("ilToolbar"), 24);
    ilToolbarDisabled = new TCropImageList(this, QStringLiteral("ilToolbarDisabled"), 24);
    // The positions are used below: Image(0) is the save button's picture and Image(1) the delete
    // action's.
    for (const char* image : {"symbol-ok", "trash"}) {
        const QString name = QLatin1String(image);
        ilToolbar->Add(name, QIcon::fromTheme(name));
        ilToolbarDisabled->Add(name + QStringLiteral("_Disabled"), QIcon::fromTheme(name));
    }

    actDelete = new QAction(QStringLiteral("Delete"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actDelete->setIcon(ilToolbar->Image(1));
    actPrint = new QAction(QStringLiteral("Print"), this);
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actHelp = new QAction(QStringLiteral("Help"), this);
    actHelp->setObjectName(QStringLiteral("actHelp"));
    actExit = new QAction(QStringLiteral("&Close"), this);
    actExit->setObjectName(QStringLiteral("actExit"));
    connect(actDelete, &QAction::triggered, this, [this] { DeleteActivity(); });
    connect(actHelp, &QAction::triggered, this, [this] { ShowHelp(); });
    connect(actExit, &QAction::triggered, this, [this] { CloseActivity(); });

    tbSetup = new QToolBar(pnlToolbar);
    tbSetup->setObjectName(QStringLiteral("tbSetup"));
    tbSetup->setIconSize(QSize(24, 24));
    tbSetup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbarLayout->addWidget(tbSetup);
    const auto button = [this](const char* aName, const QString& aCaption) {
        auto* b = new QToolButton(tbSetup);
        b->setObjectName(QLatin1String(aName));
        b->setText(aCaption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setMinimumSize(91, 38);
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("&Save  "));
    btnSave->setIcon(ilToolbar->Image(0));
    tbSetup->addWidget(btnSave);
    btnCancel = button("btnCancel", QStringLiteral("    Cancel  "));
    tbSetup->addWidget(btnCancel);
    tbSetup->addSeparator();
    ToolbtnDelete = button("ToolbtnDelete", QString());
    // The button takes its caption, picture and enabled state from the action, so UpdateActions
    // switches it without touching the button.
    ToolbtnDelete->setDefaultAction(actDelete);
    tbSetup->addWidget(ToolbtnDelete);
    tbSetup->addSeparator();
    ToolbtnPrint = button("ToolbtnPrint", QString());
    ToolbtnPrint->setDefaultAction(actPrint);
    // A toolbar shows its widgets through the action that addWidget returns, so hiding has to be
    // done on that action and not on the button.
    tbSetup->addWidget(ToolbtnPrint)->setVisible(false);
    tbSetup->addSeparator()->setVisible(false);
    ToolbtnClose = button("ToolbtnClose", QStringLiteral("&Close   "));
    // Goes through actExit, as the Alt key in keyPressEvent does, so both ways of closing share
    // one path.
    connect(ToolbtnClose, &QToolButton::clicked, actExit, &QAction::trigger);
    tbSetup->addWidget(ToolbtnClose);
    btnDummy = button("btnDummy", QString());
    btnDummy->setPopupMode(QToolButton::InstantPopup);
    tbSetup->addWidget(btnDummy)->setVisible(false);

    pnlOtherButtons = new QFrame(pnlToolbar);
    pnlOtherButtons->setObjectName(QStringLiteral("pnlOtherButtons"));
    pnlOtherButtons->setAutoFillBackground(true);
    QPalette other = window;
    other.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF8));
    pnlOtherButtons->setPalette(other);
    pnlOtherButtons->setFrameShape(QFrame::StyledPanel);
    toolbarLayout->addWidget(pnlOtherButtons, 1);
    auto* otherLayout = new QHBoxLayout(pnlOtherButtons);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->setSpacing(0);
    const auto bitButton = [this, otherLayout](const char* aName, const char* aCaption,
                                               int aWidth) {
        auto* b = new QPushButton(QLatin1String(aCaption), pnlOtherButtons);
        b->setObjectName(QLatin1String(aName));
        b->setFixedWidth(aWidth);
        otherLayout->addWidget(b);
        return b;
    };
    btnPrevious = bitButton("btnPrevious", "Previous Activity", 140);
    btnNext = bitButton("btnNext", "Activity Created", 140);
    // Puts the icon to the right of the caption, where the button leads onward.
    btnNext->setLayoutDirection(Qt::RightToLeft);
    btnNext->hide();
    btnAction = bitButton("btnAction", "Action", 75);
    otherLayout->addStretch(1);
    connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnAction, &QPushButton::clicked, this, [this] { btnActionClick(); });
    // Placed by ScaleLayout at the top right, outside the buttons' layout.
    lnkHelp = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), pnlOtherButtons);
    lnkHelp->setObjectName(QStringLiteral("lnkHelp"));
    lnkHelp->setTextFormat(Qt::RichText);
    connect(lnkHelp, &QLabel::linkActivated, actHelp, &QAction::trigger);

    lblComboActivityErrorMarker =
        new QLabel(QStringLiteral("Marker for decendants validation error messages"), this);
    lblComboActivityErrorMarker->setObjectName(QStringLiteral("lblComboActivityErrorMarker"));
    lblComboActivityErrorMarker->hide();

    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    layout->addWidget(pnlClient, 1);
}

void TfrmCropActivityBase::CreateActivityMenu()
{
    mnu_Activities = new QMenu(this);
    mnu_Activities->setObjectName(QStringLiteral("mnu_Activities"));
    for (const TMenuEntry& entry : kActivityMenu) {
        QAction* item = mnu_Activities->addAction(QLatin1String(entry.Caption));
        // Copied by value into the lambda, which is called long after this loop has ended.
        const int16_t type = entry.ActivityTypeID;
        connect(item, &QAction::triggered, this, [this, type] { OpenFollowUpActivity(type); });
    }
}

TFrmCropActivityMain& TfrmCropActivityBase::Main() const
{
    return fHost.ActivityMain();
}

TdmCropActivity& TfrmCropActivityBase::Store() const
{
    return fHost.Store();
}

TActivityHistoryController& TfrmCropActivityBase::Controller() const
{
    return Store().Controller();
}

QWidget* TfrmCropActivityBase::ActionButton()
{
    return btnAction;
}

QWidget* TfrmCropActivityBase::NextButton()
{
    return btnNext;
}

// --- showing and laying out ---------------------------------------------------------------------

void TfrmCropActivityBase::showEvent(QShowEvent* aEvent)
{
    TfrmPanelClient::showEvent(aEvent);
    ScaleLayout();
    // The follow-up menu is offered on these two centre forms alone. They are recognised by class
    // name, so renaming either class would hide the button.
    const QString centre = Main().CentreFormClass();
    btnAction->setVisible(centre == QLatin1String("TFrmCropActivityRecommendation") ||
                          centre == QLatin1String("TFrmCropActivityMonitoringAndTest"));
    // Ends the suppression begun in the constructor, now that filling the controls can no longer
    // set the message off.
    Controller().SetSuppressAreaMessage(false);
}

void TfrmCropActivityBase::Activate(QWidget* aSender)
{
    FitGrids();
    tbSetup->show();
    if (OnActivate)
        OnActivate(aSender);
}

void TfrmCropActivityBase::resizeEvent(QResizeEvent* aEvent)
{
    TfrmPanelClient::resizeEvent(aEvent);
    FitGrids();
    // ScaleLayout uses the toolbar, its buttons and the link, and a resize can arrive before
    // CreateControls has made them; the link is the last of these to be created.
    if (lnkHelp)
        ScaleLayout();
}

void TfrmCropActivityBase::FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI)
{
    setUpdatesEnabled(false);
    // The destructor turns painting on again even when the inherited handler throws; otherwise the
    // form would stay frozen.
    const struct TUnlock
    {
        QWidget& Form;
        ~TUnlock() { Form.setUpdatesEnabled(true); }
    } unlock{*this};
    TfrmPanelClient::FormBaseAfterMonitorDpiChanged(aOldDPI, aNewDPI);
    ScaleLayout();
    FitGrids();
}

void TfrmCropActivityBase::FitGrids()
{
    // A grid on a hidden page is skipped, and fitted by a later activation or resize that finds it
    // visible.
    for (TMvDBGrid* grid : findChildren<TMvDBGrid*>())
        if (grid->isVisible())
            FitGridColumnsToWidth(grid);
}

// Gives null while the form is not visible, so ScaleLayout leaves the button icons alone until the
// first showing. An empty name matches the first list found, and case is ignored.
TCropImageList* TfrmCropActivityBase::FindImageList(const QString& aName)
{
    if (!isVisible())
        return nullptr;
    for (TCropImageList* list : findChildren<TCropImageList*>())
        if (aName.isEmpty() || list->objectName().compare(aName, Qt::CaseInsensitive) == 0)
            return list;
    return nullptr;
}

void TfrmCropActivityBase::ScaleLayout()
{
    const QMargins inner = pnlToolbar->layout()->contentsMargins();
    // Adds up what the tallest button needs: with a button of 38, no toolbar margin, a frame 1
    // wide and no scaling, that is 2 + 38 + 0 + 2 = 42.
    pnlToolbar->setFixedHeight(ScaleValue(2) + btnSave->minimumHeight() +
                               2 * tbSetup->contentsMargins().top() +
                               2 * pnlOtherButtons->frameWidth() + inner.top() + inner.bottom());
    lnkHelp->adjustSize();
    // The link keeps a scaled gap of 20 from the right edge: in a panel 600 wide, a link of 80
    // starts at 500. It is outside any layout, so each resize has to place it again.
    lnkHelp->move(pnlOtherButtons->contentsRect().width() - lnkHelp->width() - ScaleValue(20),
                  (pnlOtherButtons->height() - lnkHelp->height()) / 2);
    if (TCropImageList* glyphs = FindImageList(GlyphStrip20Name)) {
        btnPrevious->setIcon(glyphs->Glyph(0));
        btnNext->setIcon(glyphs->Glyph(1));
        btnAction->setIcon(glyphs->Glyph(2));
    }
}

// --- state ---------------------------------------------------------------------------------------

void TfrmCropActivityBase::UpdateActions()
{
    // A new activity has no saved row yet, so delete and print wait for the edit state.
    actDelete->setEnabled(fActivityState == cadsEdit && !fIsReadOnly);
    actPrint->setEnabled(fActivityState == cadsEdit);
    actExit->setEnabled(true);
    actHelp->setEnabled(true);
}

// Disabling a direct child disables everything inside it, so going one level down is enough. The
// toolbar is left out so that a read-only activity can still be closed.
void TfrmCropActivityBase::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != pnlToolbar && child != fValidation)
            child->setEnabled(!aValue);
    pnlToolbar->setEnabled(true);
    actDelete->setEnabled(!aValue);
    // Has the last word on actDelete: with aValue false, a new activity still ends up with delete
    // switched off.
    UpdateActions();
}

// Switches all direct children of the panel, then gives back those named in aKeep. The panel
// itself stays enabled, because a disabled parent would override each of them.
void TfrmCropActivityBase::EnableOtherButtons(bool aEnabled, const QList<QWidget*>& aKeep)
{
    pnlOtherButtons->setEnabled(true);
    for (QWidget* child : pnlOtherButtons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(aEnabled);
        // Compared by object name rather than by pointer, so a widget in aKeep selects the button
        // of the same name; null entries are skipped.
        if (!aEnabled)
            for (const QWidget* keep : aKeep)
                if (keep && keep->objectName() == child->objectName())
                    child->setEnabled(true);
    }
    lnkHelp->setEnabled(true);
}

void TfrmCropActivityBase::CostEditChange(QObject* aSender)
{
    // A cost typed after an area change: the next area change tells the user again.
    Controller().SetSuppressAreaMessage(false);
    // The focus test separates typing from a value set by the program, so only a field the user is
    // in is remembered. Another kind of sender gives null and is ignored.
    auto* edit = qobject_cast<TMvDBCurrencyEdit*>(aSender);
    if (edit && edit->hasFocus())
        Store().SetCostField(edit->DataField());
}

// --- opening an activity ---------------------------------------------------------------------

void TfrmCropActivityBase::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    const TBusyScope busy;
    TdmCropActivity& store = Store();
    TMvMemTable& activity = store.tblActivityHistory;
    // Either ID is enough to open an existing activity; only two zeros start a new one.
    if (aActivityHistoryID != 0 || aSeasonID != 0) {
        fActivityState = cadsEdit;
        UpdateActions();
        // The row must be found before Edit below, which acts on whatever row is current.
        Controller().LocateActivity(aActivityHistoryID);
        store.StartHistoryTransactions();
        Controller().SetHistoryMasterLinks(false);
        activity.Edit();
        LoadActivity(aActivityHistoryID, aSeasonID);
    } else {
        fActivityState = cadsNew;
        UpdateActions();
        store.StartHistoryTransactions();
        Controller().SetHistoryMasterLinks(false);
        // When the row has no number yet, it gets the larger of the controller's and the table's
        // next number, so with 120 and 118 it becomes 120 and neither count is undercut.
        activity.Append();
        // The new activity has its number from the start: its detail rows and its link to
        // the activity it follows carry it before the first post.
        if (activity.FieldValue(kActivityHistoryID).isNull())
            activity.SetFieldValue(kActivityHistoryID,
                                   std::max<qint64>(Controller().NextActivityHistoryID(),
                                                    activity.NextAutoIncValue()));
        // A link row already in insert state belongs to the activity this one follows. It gets the
        // new number here, and SaveActivity posts it only if the numbers still agree.
        if (store.tblActivityActPrevAction.State() == TDbDataSetState::dsInsert)
            store.tblActivityActPrevAction.SetFieldValue(QStringLiteral("ActionActHistID"),
                                                         activity.FieldValue(kActivityHistoryID));
        store.SyncDetailLinks();
        store.tblActivityActPrevPrevious.Refresh();
        // The paddock rows of a new activity come from the ticks in the location tree, and must be
        // in place before NewActivity fills in the rest.
        const TCropCentreForm centre = Main().CentreForm();
        if (centre != ccfCloseSeason && centre != ccfNone)
            Controller().RebuildPaddocksFromTree(*Main().LocationTree());
        NewActivity();
    }
    // The previous and next tables follow the current activity, so they are synchronised before
    // the buttons ask whether they hold anything.
    store.SyncDetailLinks();
    btnPrevious->setVisible(!store.tblActivityActPrevPrevious.IsEmpty());
    btnNext->setVisible(!store.tblActivityActPrevNext.IsEmpty());

    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    if (!ticked || ticked->empty())
        return;
    const int32_t first = ticked->front().fPaddockID;
    // The first ticked paddock gives a new activity its seasons; an ID of 0 or less is passed over
    // and leaves them unset.
    if (activity.State() == TDbDataSetState::dsInsert) {
        if (first > 0) {
            Controller().FirstPaddockTicked(first);
            Controller().WriteSeasonsToActivity();
        }
    } else if (activity.State() == TDbDataSetState::dsEdit) {
        // An existing activity keeps its seasons; only an open-season form has the split to show.
        // Either pointer may be null when the centre form is of another kind.
        ICropCentreForm* centre = Main().CentreFormIntf();
        ICropActivityOpenForm* open = centre ? centre->OpenForm() : nullptr;
        if (open && open->IsOpenSeasonForm())
            open->ShowSeasonsSplit(first);
    }
}

// --- checks --------------------------------------------------------------------------------------

bool TfrmCropActivityBase::CheckActivityAndPaddocks()
{
    // A null list and an empty one differ: null means there is no paddock choice to check and
    // passes, empty means that nothing is ticked and is refused.
    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    if (!ticked)
        return true;
    if (Store().tblActivityHistory.FieldValue(QStringLiteral("ActivityID")).toInt() == 0) {
        ProductInfoMsg(QStringLiteral("Please select an Activity Name"));
        return false;
    }
    if (ticked->empty()) {
        ProductInfoMsg(QStringLiteral("Please select a paddock to save this activity on"));
        return false;
    }
    // The open-season rule is checked when an activity is created; editing a saved one does not
    // repeat it.
    if (fActivityState == cadsNew)
        return CheckOpenSeasons(*ticked);
    return true;
}

// Goes through all paddocks and shows one message at the end, however many fail. A paddock not
// found in the table does not count against the save.
bool TfrmCropActivityBase::CheckOpenSeasons(const TCropTickedNodeList& aTicked)
{
    TMvTable& paddocks = Store().tblPaddock;
    bool passed = true;
    for (const TCropTickedNode& node : aTicked) {
        if (!paddocks.FindKey({node.fPaddockID}))
            continue;
        // Either season will do: 0 and 7 pass, 0 and 0 fail.
        if (paddocks.FieldValue(QStringLiteral("Season1ID")).toInt() != 0)
            continue;
        if (paddocks.FieldValue(QStringLiteral("Season2ID")).toInt() == 0)
            passed = false;
    }
    if (!passed)
        ShowMsg(QStringLiteral("All selected paddocks must have an open season"));
    return passed;
}

// --- the save ------------------------------------------------------------------------------------

bool TfrmCropActivityBase::ResetInventoryUsageRows()
{
    TMvMemTable& products = Store().tblProductHistory;
    bool reset = false;
    // The loop moves the table's current row, which the user may be working on, so the position is
    // kept and restored if it is still valid.
    const TDbBookmark position = products.GetBookmark();
    for (products.First(); !products.Eof(); products.Next()) {
        if (!products.FieldValue(QStringLiteral("InventoryUsageReset")).toBool())
            continue;
        products.Edit();
        products.SetFieldValue(QStringLiteral("InventoryUsageReset"), false);
        products.Post();
        reset = true;
    }
    if (position.IsValid() && products.BookmarkValid(position))
        products.GotoBookmark(position);
    return reset;
}

// Call this after the database has rolled back, since it reloads the memory tables from there.
void TfrmCropActivityBase::HandleWriteFailure(const std::exception& aFailure)
{
    // A row another user changed or removed since the store read it is the one refusal the user
    // can act on: the message says so.
    const auto* changed = dynamic_cast<const EDbRecordChanged*>(&aFailure);
    ShowMsg(changed ? NotSaved + QStringLiteral("\r\n\r\n") + changed->Message() : NotSaved);
    // The memory tables still hold rows that the database has refused; without the reload, the
    // next save would start from them.
    Store().LoadAllHistoryTables();
    Main().SelectPreviousNode();
    // SaveActivity passes this on to ShowDefaultActivityForm, so the form shown next knows that
    // the activity was given up.
    fCancelingActivity = true;
}

// False has two meanings. A refusal by a check or by the user comes before the write and leaves
// the form and its input as they are; a failed write has already reloaded the store and, unless
// another form was asked for, shown the default one.
bool TfrmCropActivityBase::SaveActivity()
{
    fCancelingActivity = false;
    TdmCropActivity& store = Store();
    TActivityHistoryController& controller = Controller();
    TMvMemTable& activity = store.tblActivityHistory;
    const bool openSeason = activity.FieldValue(kActivityTypeID).toInt() == 1;
    bool seasonChanged = false;
    ICropActivityOpenForm* openForm = nullptr;
    if (openSeason) {
        ICropCentreForm* centre = Main().CentreFormIntf();
        openForm = centre ? centre->OpenForm() : nullptr;
        seasonChanged = openForm && openForm->IsOpenSeasonForm() && openForm->SeasonChanged();
    }
    // Read before the write, because the split and the posts may move the current row.
    int32_t focusedID = activity.FieldValue(kActivityHistoryID).toInt();

    if (!CheckActivityAndPaddocks() || !ValidateActivity())
        return false;
    // An open season is what sets the owners' shares up, and a delete no longer needs them, so
    // both skip the check.
    if (!openSeason && !fDeletingActivity && !controller.CheckSeasonOwnerShares())
        return false;
    store.RefreshAutoIncFloors();
    // What the descendant writes itself (the open season's season) stands or falls with the
    // activity's write below.
    std::optional<TDbTransaction> details(std::in_place, store.Database());
    // Any return from here until the commit destroys the outer transaction, which takes back what
    // the descendant has written.
    if (!SaveActivityDetails())
        return false;
    // Yes keeps the form open so the products can be allocated again, and nothing is saved. The
    // rows' flags are cleared by then, so the next save does not ask again unless a row is flagged
    // anew.
    if (!fDeletingActivity && controller.InventoryUsageReset() && ResetInventoryUsageRows() &&
        ConfirmMsg(ReallocateQuestion, mbYesNo) == mrYes)
        return false;

    const TBusyScope busy;
    // Asked before the write, which splits these paddocks off; the answer is still needed
    // afterwards.
    const bool orphans = controller.HasOrphanPaddocks();
    bool showDefault = false;
    bool saved = true;
    // True when the user has already chosen which form comes next, so the save must not open one
    // of its own.
    const bool navigating = fHost.ChainedActivity() || fBtnPreviousOrNextClicked;
    // Decided after the split, which asks for the activity it splits off to be reopened.
    bool reopen = false;
    const auto write = [&] {
        TDbTransaction transaction(store.Database());
        // Only an activity that was already saved can leave paddocks behind to be split off; a new
        // one just drops its paddock flags.
        if (activity.State() == TDbDataSetState::dsEdit)
            controller.SplitOrphanPaddocks();
        else if (activity.State() == TDbDataSetState::dsInsert)
            controller.ClearPaddockFlags();
        reopen = !navigating && !fDeletingActivity && controller.ReopenForReallocation();
        // Post is meant for a row being edited or inserted; a row already back in browse state has
        // nothing to post.
        if (activity.State() != TDbDataSetState::dsBrowse)
            activity.Post();
        if (!fDeletingActivity && !orphans)
            SaveContractorLink(focusedID);
        // A follow-up opened from the Action menu is linked to the activity it follows once it
        // is saved itself.
        TMvTable& link = store.tblActivityActPrevAction;
        // The number is compared so that a link row prepared for a different activity is not
        // posted with this one.
        if (!fDeletingActivity && link.State() == TDbDataSetState::dsInsert &&
            link.FieldValue(QStringLiteral("ActionActHistID")).toInt() == focusedID)
            link.Post();
        if (!fDeletingActivity) {
            store.SaveAllHistoryTables();
            if (activity.FieldValue(QStringLiteral("GrowthStage")).toBool())
                controller.GenerateGrowthStages(focusedID);
            AfterSaveActivity();
            // The open season's new season reaches its paddocks' activities in the same write.
            if (!navigating && !reopen && seasonChanged)
                controller.AdjustActivitiesForChangedSeason(OriginalSeasonID(), NewSeasonID(),
                                                            SavePaddocks());
        }
        // Runs during a delete as well, since the split has then been written too and the
        // descendant may have rows to divide between the two activities.
        if (orphans)
            AfterSplitActivity(controller.SplitSourceActivity(), controller.SplitNewActivity(),
                               controller.SplitAreaBefore(), controller.SplitKeptArea());
        // Comes last, so an exception in any step above leaves the whole write undone.
        transaction.Commit();
    };
    // No try block here: an exception must reach DeleteActivity, whose own transaction surrounds
    // this one. fSplitInSave tells it whether the memory tables need a reload if the delete is
    // refused later.
    if (fDeletingActivity) {
        // The delete owns the transaction and its failure.
        write();
        details->Commit();
        fSplitInSave = orphans;
        return true;
    }
    try {
        write();
        // The outer transaction is committed only after the inner one, so the descendant's rows
        // are not kept without the activity they belong to.
        details->Commit();
    } catch (const std::exception& e) {
        // Whatever failed, the database wrote nothing: memory goes back with it.
        details.reset();
        // Runs after the rollback, so the reload reads the database as it was before the save.
        HandleWriteFailure(e);
        focusedID = 0;
        showDefault = true;
        saved = false;
    }

    // Both navigation flags are cleared whether or not the save worked, or the next ordinary save
    // would still count as navigation.
    if (navigating) {
        fHost.SetChainedActivity(false);
        fBtnPreviousOrNextClicked = false;
        // The form asked for opens instead of the default form, on the reloaded store and
        // without a link to the activity that was not saved.
        if (!saved && store.tblActivityActPrevAction.State() == TDbDataSetState::dsInsert)
            store.tblActivityActPrevAction.Cancel();
        showDefault = false;
    } else if (saved && reopen) {
        ReopenForReallocation();
    } else if (saved) {
        showDefault = true;
    }
    // A reopen this save did not make would open another save's activity later.
    controller.SetReopenForReallocation(false);
    // Reached with true after a plain save, where focusedID is the saved activity, and after a
    // failure, where it is 0 so that no particular activity is asked for.
    if (showDefault) {
        Main().SelectPreviousNode();
        Main().ShowDefaultActivityForm(fCancelingActivity, focusedID);
    }
    return saved;
}

void TfrmCropActivityBase::ReopenForReallocation()
{
    TActivityHistoryController& controller = Controller();
    // The activity to reopen is taken to be the one with the highest number: with 121 next, it is
    // 120. Nothing may create another activity between the save and this call.
    const int32_t newest = controller.NextActivityHistoryID() - 1;
    // The nodes are ticked before the form opens, because InitActivity reads the ticked paddocks.
    Main().TickNodesForActivity(newest);
    const auto type = int16_t(Store().tblActivityHistory.FieldValue(kActivityTypeID).toInt());
    fHost.ShowCropActivityForm(type, newest, 0);
    // Shown after the form is open, as the text says that the activity has been opened.
    ShowMsg(ReopenedForReallocation);
    controller.SetReopenForReallocation(false);
}

// --- cancel and rollback -------------------------------------------------------------------------

void TfrmCropActivityBase::CancelActivity()
{
    const TBusyScope busy;
    fCancelingActivity = true;
    TdmCropActivity& store = Store();
    // A new activity that is given up must not leave behind the link to the one it was to follow.
    // An edited one keeps its links.
    if (store.tblActivityHistory.State() == TDbDataSetState::dsInsert) {
        if (!store.tblActivityActPrevPrevious.IsEmpty())
            store.tblActivityActPrevPrevious.Delete();
        store.tblActivityActPrevAction.Refresh();
    }
    // The descendant lets go of its own part first, while the rows are still there to be read.
    CancelActivityDetails();
    RollbackAHDbCropActivityTrans();
    Main().SelectPreviousNode();
    Main().ShowDefaultActivityForm(false, 0);
}

void TfrmCropActivityBase::CancelActivityDetails()
{
    fCancelingActivity = true;
}

void TfrmCropActivityBase::RollbackAHDbCropActivityTrans()
{
    // May run twice in one close, once from CancelActivity and once from FormCloseQuery; the
    // second time there is no transaction left to roll back.
    TDbDatabase& db = Store().Database();
    if (db.InTransaction())
        db.Rollback();
    Store().RollbackHistoryTables();
}

// --- the delete ----------------------------------------------------------------------------------

void TfrmCropActivityBase::DeleteActivity()
{
    if (ProductDeleteMsg(QStringLiteral("Are you sure you wish to delete this record?"), mrYes) !=
        mrYes)
        return;
    // The descendant can refuse here, before any flag is set or any row touched.
    if (!OKToDeleteActivity())
        return;
    fDeletingActivity = true;
    // Clears the flag on every way out, including the early returns, so a later save is not
    // mistaken for part of a delete.
    const struct TDeleting
    {
        bool& Flag;
        ~TDeleting() { Flag = false; }
    } deleting{fDeletingActivity};
    if (!CheckActivityAndPaddocks() || !ValidateActivity())
        return;
    TdmCropActivity& store = Store();
    const int32_t id = store.tblActivityHistory.FieldValue(kActivityHistoryID).toInt();
    fSplitInSave = false;
    // Collects the refusals that come without an exception. The three steps below stop at the
    // first one that fails: the save, then the descendant's part, then the store's delete.
    bool refused = false;
    try {
        const TBusyScope busy;
        // The split of the save, the descendant's part (inventory given back) and the store's
        // delete stand or fall together.
        TDbTransaction transaction(store.Database());
        // An activity the store cannot delete whole keeps what the descendant gave back.
        refused = !SaveActivity() || !DeleteItem() || !Controller().DeleteActivity(id, [this] {
            if (fOnAfterDeleteActivity)
                fOnAfterDeleteActivity(this);
        });
        // Without this commit the transaction rolls back at the end of the block, taking the
        // save's split and the returned inventory with it.
        if (!refused)
            transaction.Commit();
    } catch (const std::exception& e) {
        // Cleared by hand because the next form opens below, before the guard's destructor runs.
        fDeletingActivity = false;
        HandleWriteFailure(e);
        Main().ShowDefaultActivityForm(true, 0);
        return;
    }
    // A refused delete leaves the activity open on the form.
    if (refused) {
        // The split's rows went with the transaction's rollback: the memory tables follow.
        if (fSplitInSave)
            store.LoadAllHistoryTables();
        return;
    }
    Main().SelectPreviousNode();
    fDeletingActivity = false;
    if (Controller().ReopenForReallocation())
        ReopenForReallocation();
    else
        Main().ShowDefaultActivityForm(false, 0);
}

bool TfrmCropActivityBase::OKToDeleteActivity()
{
    return true;
}

// --- leaving the form ----------------------------------------------------------------------------

void TfrmCropActivityBase::CloseActivity()
{
    // With a follow-up waiting, FormCloseQuery comes first because it saves, and CancelActivity
    // would roll the edits back. Otherwise nothing is to be kept and the cancel goes first.
    if (fHost.ChainedActivity() || fBtnPreviousOrNextClicked) {
        FormCloseQuery();
        CancelActivity();
    } else {
        CancelActivity();
        FormCloseQuery();
    }
}

// Does more than answer: with navigation pending it saves the activity, otherwise it rolls back.
// Either way it clears the remembered field names, so calling it just to ask has effects.
bool TfrmCropActivityBase::FormCloseQuery()
{
    bool canClose = true;
    TdmCropActivity& store = Store();
    if (fHost.ChainedActivity() || fBtnPreviousOrNextClicked) {
        TMvTable& link = store.tblActivityActPrevAction;
        // Writes the first half of the link: when activity 41 gets a follow-up 42, 41 goes in here
        // as the previous one and InitActivity adds 42 later. The state test keeps a second call
        // from starting another row.
        if (fHost.ChainedActivity() && link.State() != TDbDataSetState::dsInsert) {
            link.Insert();
            link.SetFieldValue(QStringLiteral("PreviousActHistID"),
                               store.tblActivityHistory.FieldValue(kActivityHistoryID));
        }
        if (CheckActivityAndPaddocks() && ValidateActivity()) {
            SaveActivity();
        } else {
            // The navigation is dropped along with the failed check, so the next attempt to close
            // counts as an ordinary one.
            fHost.SetChainedActivity(false);
            fBtnPreviousOrNextClicked = false;
            canClose = false;
        }
    } else {
        RollbackAHDbCropActivityTrans();
    }
    store.SetCostField(QString());
    store.SetLabourField(QString());
    store.SetMachineryField(QString());
    store.SetSprayField(QString());
    store.SetProductField(QString());
    store.SetPaddockField(QString());
    store.SetYieldField(QString());
    Controller().SetInventoryUsageReset(false);
    return canClose;
}

void TfrmCropActivityBase::closeEvent(QCloseEvent* aEvent)
{
    if (!FormCloseQuery()) {
        aEvent->ignore();
        return;
    }
    // The handler may change the action; unless it does, the form is deleted after closing.
    TCloseAction action = caFree;
    if (fOnClose)
        fOnClose(this, action);
    aEvent->accept();
    // Deleting directly would destroy the form while it is still handling its own event.
    if (action == caFree)
        deleteLater();
}

void TfrmCropActivityBase::keyPressEvent(QKeyEvent* aEvent)
{
    // The key is taken from the button's caption, so "&Close" makes it Alt+C and a changed caption
    // changes the key with it.
    if (aEvent->modifiers().testFlag(Qt::AltModifier) &&
        QKeySequence(aEvent->key() | Qt::AltModifier) ==
            QKeySequence::mnemonic(ToolbtnClose->text())) {
        aEvent->accept();
        actExit->trigger();
        return;
    }
    TfrmPanelClient::keyPressEvent(aEvent);
}

// --- navigation ----------------------------------------------------------------------------------

void TfrmCropActivityBase::OpenLinkedActivity(IDbDataSet& aLink, IDbDataSet& aActivity,
                                              const QString& aIDField)
{
    // Set before the other form is asked for, so that closing this one saves the activity instead
    // of rolling it back.
    fBtnPreviousOrNextClicked = true;
    // Read before the links are synchronised, which may move the link table to another row.
    const int32_t id = aLink.FieldValue(aIDField).toInt();
    Store().SyncDetailLinks();
    int16_t type = 0;
    // The type stays 0 when the linked activity cannot be found.
    if (!aActivity.IsEmpty())
        type = int16_t(aActivity.FieldValue(kActivityTypeID).toInt());
    fHost.ShowCropActivityForm(type, id, 0);
}

void TfrmCropActivityBase::btnPreviousClick()
{
    TdmCropActivity& store = Store();
    OpenLinkedActivity(store.tblActivityActPrevPrevious,
                       store.ltActivityHistoryActPrevActionPrevious,
                       QStringLiteral("PreviousActHistID"));
}

void TfrmCropActivityBase::btnNextClick()
{
    TdmCropActivity& store = Store();
    OpenLinkedActivity(store.tblActivityActPrevNext, store.ltActivityHistoryActPrevActionNext,
                       QStringLiteral("ActionActHistID"));
}

void TfrmCropActivityBase::btnActionClick()
{
    // The menu opens only on an activity that passes its checks, since choosing a follow-up leads
    // to this one being saved.
    if (!ValidateActivity())
        return;
    mnu_Activities->popup(btnAction->mapToGlobal(QPoint(0, btnAction->height())));
}

void TfrmCropActivityBase::OpenFollowUpActivity(int16_t aActivityTypeID)
{
    // Set before the form is asked for, so the host knows that the request comes from the menu.
    // Two zero IDs are what InitActivity takes as a new activity.
    fHost.SetActivityMenuUsed(true);
    fHost.ShowCropActivityForm(aActivityTypeID, 0, 0);
}

void TfrmCropActivityBase::mtmGeneralClick()
{
    // Opens type 3, which the Action menu does not list.
    OpenFollowUpActivity(3);
}

// --- the descendants' defaults -------------------------------------------------------------------

void TfrmCropActivityBase::ShowHelp()
{
    QvApp::HelpContext(HelpContext);
}

// Receives the source activity, the new activity, the area before the split and the area kept. It
// runs inside the save's transaction, so an override that throws undoes the save.
void TfrmCropActivityBase::AfterSplitActivity(int32_t, int32_t, double, double) {}

// Called inside the transaction once the history tables are saved, so an override can rely on
// those rows and its own writes are committed with them.
void TfrmCropActivityBase::AfterSaveActivity() {}

// Receives the activity's number, and is skipped for a delete and for a save that splits paddocks
// off.
void TfrmCropActivityBase::SaveContractorLink(int32_t) {}
