/*
 * Builds the crop activity window: a selection pane with a property combo and three trees
 * (location, season, date), beside a panel that hosts other forms. Choosing in a tree turns the
 * highlighted nodes into filter fields on the window, and the history list is then told to reload
 * by location, season or date. Rebuilding a tree destroys its nodes, so selections, ticks and node
 * pointers taken before a rebuild do not outlive it. While an activity form is in the centre the
 * location tree serves to tick paddocks instead, and the tree used before is remembered so it can
 * come back afterwards. Tables, filters and ranges are shared between the fills, so each fill sets
 * up what it reads before walking it.
 */
#include "crops/forms/mainwindow/CropActivityMainH.h"

#include "crops/forms/mainwindow/CropActivityHistoryListP.h"

#include "core/signals/mvSignalClient.h"
#include "crops/forms/CropActivityShareAdjustH.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "crops/forms/mainwindow/CropHostAccessP.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/seasons/CropOptionsP.h"
#include "crops/trees/CropUtilsD.h"
#include "datasets/PVisualH.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.Standards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

// Set as the last part of construction and cleared by the destructor only if it still points at
// that instance. It is null before the first window and after the last one, so readers have to
// test it.
TFrmCropActivityMain* FrmCropActivityMain = nullptr;
// What follows the name in a location caption: 0 nothing, 1 the seasons, 2 the arable area, 3 the
// total area. It is static and the constructor puts it back to 1. The value must match the order
// of the captions in CreateMenus.
int TFrmCropActivityMain::NodeTextMode = 1;

namespace {

// These three are positions in comboTreeview and must follow the order in which CreateControls
// adds the items.
constexpr int DateTreeIndex = 0;
constexpr int LocationTreeIndex = 1;
constexpr int SeasonTreeIndex = 2;
// The two values kept in a location node's ImageIndex. TickTractorNodes reads the mark back by
// comparing with TractorImageIndex, so the two must stay different.
constexpr int UnmarkedImageIndex = -99;
constexpr int TractorImageIndex = -1;
constexpr QChar Bullet(0x2022);
// SelectedPropertyID recognises the unrestricted entry by this text, so the item and the
// comparison must use the same constant.
const QString ShowAll = QStringLiteral("Show All");
const QString SignalKey = QStringLiteral("fSPCOE");

// A table's controls, filter, range and order as they were, put back however a fill ends.
class TTableState
{
public:
    // Only reads the table. The caller is free to change the filter and the order once this object
    // exists.
    explicit TTableState(TDbTable& aTable)
        : fTable(aTable)
        , fFilter(aTable.Filter())
        , fFiltered(aTable.Filtered())
        , fIndexName(aTable.IndexName())
        , fIndexFields(aTable.GetIndexFieldNames())
    {}
    // The filter is switched off before its text changes and switched back only if it was on, so
    // the old text is never applied halfway through.
    ~TTableState()
    {
        // A destructor that lets an exception out ends the program, hence the catch around every
        // table call.
        try {
            fTable.SetFiltered(false);
            fTable.SetFilter(fFilter);
            fTable.SetFiltered(fFiltered);
            // The order may have been given by field names or by index name. Field names win when
            // there are any; otherwise the name is restored, even an empty one.
            if (!fIndexFields.isEmpty())
                fTable.SetIndexFieldNames(fIndexFields);
            else
                fTable.SetIndexName(fIndexName);
        } catch (...) {
            // The fill's own failure is the one the caller sees.
        }
    }
    // A copy would put the same state back a second time, possibly over changes made in between.
    TTableState(const TTableState&) = delete;
    TTableState& operator=(const TTableState&) = delete;

private:
    // Held by reference, so the table must outlive this object.
    TDbTable& fTable;
    QString fFilter;
    bool fFiltered;
    QString fIndexName;
    QString fIndexFields;
};

// A filter on the table for one pass, taken off again with its text however the pass ends.
class TPassFilter
{
public:
    // Unlike TTableState this does not remember an earlier filter: the table ends with no filter
    // text at all. Use it only on tables whose filter need not survive the pass.
    TPassFilter(TDbTable& aTable, const QString& aFilter)
        : fTable(aTable)
    {
        fTable.SetFiltered(false);
        fTable.SetFilter(aFilter);
        fTable.SetFiltered(true);
    }
    ~TPassFilter()
    {
        try {
            fTable.SetFiltered(false);
            fTable.SetFilter(QString());
        } catch (...) {
            // The pass's own failure is the one the caller sees.
        }
    }
    TPassFilter(const TPassFilter&) = delete;
    TPassFilter& operator=(const TPassFilter&) = delete;

private:
    TDbTable& fTable;
};

// The tree's fill: painting held, old data freed, and on the way out sorted (when asked),
// expanded, scrolled to the top and painting resumed.
class TTreeRebuild
{
public:
    // aSort is false for the date tree, whose nodes are added in the order they should be shown;
    // sorting captions alphabetically would break up the dates.
    TTreeRebuild(TMvTreeView& aTree, bool aSort)
        : fTree(aTree)
        , fSort(aSort)
    {
        fTree.BeginUpdate();
        // The data has to be freed while the nodes that lead to it still exist, so this comes
        // before Clear.
        FreeTreeNodeData(fTree);
        fTree.Clear();
    }
    ~TTreeRebuild()
    {
        // Sorting and expanding happen while updates are still held, so the tree is not redrawn
        // for each step. Scrolling comes last, when the node order and the expansion are final.
        if (fSort)
            fTree.SortAlphabetically();
        fTree.FullExpand();
        fTree.viewport()->update();
        fTree.EndUpdate();
        ScrollTreeToTop(fTree);
    }
    TTreeRebuild(const TTreeRebuild&) = delete;
    TTreeRebuild& operator=(const TTreeRebuild&) = delete;

private:
    TMvTreeView& fTree;
    bool fSort;
};

// Sets a flag for as long as it lives.
class TFlagScope
{
public:
    TFlagScope(const std::function<void(bool)>& aSet)
        : fSet(aSet)
    {
        fSet(true);
    }
    ~TFlagScope() { fSet(false); }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    // Kept by value, so a temporary lambda may be passed in. What the lambda captures by reference
    // must still outlive the scope.
    std::function<void(bool)> fSet;
};

// Gives text such as 2024-05-10, the form in which dates are written into the table filters below.
QString IsoDate(const QDate& aDate)
{
    return aDate.toString(Qt::ISODate);
}

// A location is closed when it has a close date no later than today.
bool IsClosed(const QVariant& aClosedDate, const QDate& aToday)
{
    // No close date means the location is open. The season filter uses the same rule for season
    // close dates.
    if (aClosedDate.isNull())
        return false;
    const QDateTime closed = TDbDialect::ParseDateTime(aClosedDate);
    // A close date that cannot be parsed counts as open. With today at 2024-05-10, a close date of
    // 2024-05-10 00:00 is closed and one of 2024-05-11 is still open.
    return closed.isValid() && closed <= aToday.startOfDay();
}

// As the shortest text that reads back as the same number.
QString AreaText(double aArea)
{
    // Fifteen significant digits drop trailing zeros and binary noise: 12.50 gives 12.5, and a sum
    // stored as 0.30000000000000004 gives 0.3.
    return QString::number(aArea, 'g', 15);
}

QString WithBracket(const QString& aName, const QString& aText)
{
    // With the name North and the text 12.5 the result is North, the bullet, then (12.5). Without
    // text the name stands alone, so a paddock with no season shows no empty brackets.
    return aText.isEmpty() ? aName : aName + Bullet + u'(' + aText + u')';
}

// Asks whether the widget is hidden relative to its parent, not whether it is on screen. The
// answer is therefore right even while the window itself has not been shown, when isVisible would
// be false for every tree.
bool Shown(const QWidget* aWidget)
{
    return aWidget && aWidget->isVisibleTo(aWidget->parentWidget());
}

// The node's date from the year, month and day above it.
QDate DayNodeDate(const TMvTreeNode& aDay)
{
    // In the date tree the ID of a node is the number at its level, so year 2024, month 3 and day
    // 15 give 2024-03-15. A node lacking either ancestor, or any of the data, gives a null date,
    // which tvDateClick skips.
    const TMvTreeNode* month = aDay.Parent();
    const TMvTreeNode* year = month ? month->Parent() : nullptr;
    const TCropNavTreeNode* dayData = CropNodeData(aDay);
    const TCropNavTreeNode* monthData = month ? CropNodeData(*month) : nullptr;
    const TCropNavTreeNode* yearData = year ? CropNodeData(*year) : nullptr;
    if (!dayData || !monthData || !yearData)
        return {};
    return QDate(yearData->ID, monthData->ID, dayData->ID);
}

// Property nodes are at level 0 and are left alone, so only paddocks and sub-paddocks take a mark.
void SetAllImageIndexes(TMvTreeView& aTree, const std::function<int(TMvTreeNode&)>& aIndex)
{
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->Level() > 0)
            node->ImageIndex = aIndex(*node);
    aTree.viewport()->update();
}

} // namespace

// The order of the steps matters: the permission is needed to fill the property combo, the
// controls are needed before anything is filled, and the tables must be open before the first fill
// reads them.
TFrmCropActivityMain::TFrmCropActivityMain(TFrmCropsMain& aHost, TdmCropActivity& aStore,
                                           std::shared_ptr<IUacPermission> aPermission)
    : TfrmPanelClient(&aHost)
    , fHost(aHost)
    , fStore(aStore)
    , fPermission(std::move(aPermission))
    , sigActivityMain(std::make_unique<TNewSignalClient>())
{
    setObjectName(QStringLiteral("FrmCropActivityMain"));
    setWindowTitle(QStringLiteral("Activity History"));
    setWindowFlags(Qt::Widget);
    resize(1284, 798);
    // A null permission falls back to the shared one. The fills dereference fPermission without a
    // test, so it has to be settled here.
    if (!fPermission)
        fPermission = CropPermission();
    // The options service is optional. When it is not registered fQvOptions stays null, and the
    // destructor tests it before saving.
    if (GlobalContainer().HasService<IQvOptions>()) {
        fQvOptions = GlobalContainer().Resolve<IQvOptions>();
        fQvOptions->LoadAll(*this, QString());
    }
    CreateControls();
    CreateMenus();
    OpenTables();
    fHistoryList = std::make_unique<TCropActivityHistoryList>(*this);
    NodeTextMode = 1;
    // Setting the index from code does not raise the combo's activated signal, so no tree is
    // filled by this line. That is why PopulateTree is called below.
    comboTreeview->setCurrentIndex(LocationTreeIndex);
    PopulatePropertyFilter();
    fTreeviewBeforeActivity = LocationTreeIndex;
    PopulateTree(nullptr, true, false);
    // The entry is blanked and not removed, because removal would shift the positions of Location
    // and Season. comboTreeviewCloseUp sends a choice of the blank entry back to Location.
    if (!fHost.DateTreeAllowed())
        comboTreeview->setItemText(DateTreeIndex, QString());
    sigActivityMain->RegisterKey(SignalKey);
    sigActivityMain->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
            if (aKey != SignalKey)
                return;
            PopulatePropertyFilter();
            CmbPropFilter->setCurrentIndex(0);
        });

    // The store's load shows in the progress dialog; its owner-share question in its dialog.
    fStore.SetOnProgress([this](int aCount, int aTotal, bool aPass, const QString& aText) {
        // aPass marks the end of the load: the dialog is hidden and destroyed, and the next report
        // after that makes a new one. The end may arrive without a dialog ever having been made.
        if (aPass) {
            if (fProgress)
                fProgress->HideProgress();
            fProgress.reset();
            return;
        }
        // Made on the first report and reused for the later ones, which only change the caption
        // and the count.
        if (!fProgress) {
            fProgress = std::make_unique<TfrmProgress>(this);
            fProgress->Execute(QStringLiteral("Preparing Cropping"));
        }
        fProgress->SetCaption(aText);
        fProgress->ShowProgress(aCount, aTotal);
    });
    ConnectSeasonOwnerShareDialog(fStore);
    FrmCropActivityMain = this;
    SetCropActivityMain(this);
}

TFrmCropActivityMain::~TFrmCropActivityMain()
{
    // Another window may have registered itself since, so each registration is withdrawn only if
    // it is still this one.
    if (CropActivityMain() == this)
        SetCropActivityMain(nullptr);
    if (FrmCropActivityMain == this)
        FrmCropActivityMain = nullptr;
    // The callback captures this window and the store is only referenced here, so it must not be
    // left able to call a destroyed object.
    fStore.SetOnProgress({});
    // The splitter width is read from a child widget. The children are destroyed by the base class
    // after this body, so they can still be used here.
    try {
        SaveSettings();
        if (fQvOptions)
            fQvOptions->SaveAll(*this, QString());
    } catch (...) {
        // A window going away cannot report that its settings were not stored.
    }
    sigActivityMain->UnRegisterKey(SignalKey);
    // Frees the node data while the trees still exist; the widgets themselves go with their
    // parent.
    for (TMvTreeView* tree : {fctvSelection, tvDate, tvSeason})
        FreeTreeNodeData(*tree);
    ClearPropertyFilter();
}

// Ties fShowProductsInHistory to a roaming user option with True as its default. The option is
// addressed by its group and name text, so renaming either one loses the values users have stored.
std::vector<TOptionDescriptor> TFrmCropActivityMain::OptionDescriptors()
{
    return {OptionField(
        OptionAttribute(QStringLiteral("Cropping"), TOptionType::otUserRoaming,
                        QStringLiteral("ShowProductsInHistory"), QStringLiteral("True")),
        TTypeInfo::Of(TTypeKind::Boolean, QStringLiteral("Boolean")), fShowProductsInHistory)};
}

// --- layout ----------------------------------------------------------------------------------

void TFrmCropActivityMain::CreateControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splActivityMain = new QSplitter(Qt::Horizontal, this);
    splActivityMain->setObjectName(QStringLiteral("splActivityMain"));
    splActivityMain->setHandleWidth(5);
    layout->addWidget(splActivityMain);

    pnlLeft = new QFrame(splActivityMain);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    pnlSelectionPanel = new QLabel(QStringLiteral("Selection Panel"), pnlLeft);
    pnlSelectionPanel->setObjectName(QStringLiteral("pnlSelectionPanel"));
    left->addWidget(pnlSelectionPanel);

    pnlSelectProperty = new QFrame(pnlLeft);
    pnlSelectProperty->setObjectName(QStringLiteral("pnlSelectProperty"));
    pnlSelectProperty->setFixedHeight(75);
    auto* select = new QGridLayout(pnlSelectProperty);
    auto* lblPropertySelect = new QLabel(QStringLiteral("Property"), pnlSelectProperty);
    lblPropertySelect->setObjectName(QStringLiteral("lblPropertySelect"));
    CmbPropFilter = new QComboBox(pnlSelectProperty);
    CmbPropFilter->setObjectName(QStringLiteral("CmbPropFilter"));
    auto* lblTreeView = new QLabel(QStringLiteral("Tree View"), pnlSelectProperty);
    lblTreeView->setObjectName(QStringLiteral("lblTreeView"));
    comboTreeview = new QComboBox(pnlSelectProperty);
    comboTreeview->setObjectName(QStringLiteral("comboTreeview"));
    comboTreeview->addItems(
        {QStringLiteral("Date"), QStringLiteral("Location"), QStringLiteral("Season")});
    select->addWidget(lblPropertySelect, 0, 0);
    select->addWidget(CmbPropFilter, 0, 1);
    select->addWidget(lblTreeView, 1, 0);
    select->addWidget(comboTreeview, 1, 1);
    left->addWidget(pnlSelectProperty);

    // Makes a tree with the settings shared by all three. Adding it to the layout with a stretch
    // of 1 lets whichever tree is visible take the free height.
    const auto newTree = [this, left](const char* aName) {
        auto* tree = new TMvTreeView(pnlLeft);
        tree->setObjectName(QLatin1String(aName));
        tree->SetMultiSelectEnabled(true);
        tree->setContextMenuPolicy(Qt::DefaultContextMenu);
        // Mouse and context menu events of a scroll area arrive at its viewport while key events
        // arrive at the tree itself, so the filter goes on both. It can already be called while
        // the later trees are still null.
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this);
        tree->OnCalcNodeAttributes = SetCropTreeNodeAttributes;
        tree->OnDrawText = DrawCropTreeNodeText;
        left->addWidget(tree, 1);
        return tree;
    };
    fctvSelection = newTree("fctvSelection");
    fctvSelection->SetShowCheckboxes(true);
    fctvSelection->OnToggleCheckbox = [this](TMvTreeView& aTree, TMvTreeNode& aNode) {
        fctvSelectionToggleCheckbox(aTree, aNode);
    };
    tvSeason = newTree("tvSeason");
    // Only one tree is visible at a time. GetCurrentTreeView and the combo handlers depend on that
    // to tell which tree is in use.
    tvSeason->hide();
    tvDate = newTree("tvDate");
    tvDate->hide();

    // The two boxes are handed back through the reference parameters. The first starts ticked and
    // the second does not, so the window opens on active locations and current seasons.
    const auto filterPanel = [this, left](const char* aName, const char* aFirstName,
                                          const char* aFirst, const char* aSecondName,
                                          const char* aSecond, QCheckBox*& aFirstBox,
                                          QCheckBox*& aSecondBox) {
        auto* panel = new QFrame(pnlLeft);
        panel->setObjectName(QLatin1String(aName));
        panel->setFixedHeight(33);
        auto* row = new QHBoxLayout(panel);
        aFirstBox = new QCheckBox(QLatin1String(aFirst), panel);
        aFirstBox->setObjectName(QLatin1String(aFirstName));
        aFirstBox->setChecked(true);
        aSecondBox = new QCheckBox(QLatin1String(aSecond), panel);
        aSecondBox->setObjectName(QLatin1String(aSecondName));
        row->addWidget(aFirstBox);
        row->addWidget(aSecondBox);
        left->addWidget(panel);
        return panel;
    };
    pnlActiveLocationsFilter = filterPanel(
        "pnlActiveLocationsFilter", "chkActiveLocations", "Active Locations", "chkClosedLocations",
        "Closed Locations", chkActiveLocations, chkClosedLocations);
    pnlActiveSeasonsFilter =
        filterPanel("pnlActiveSeasonsFilter", "chkCurrentSeasons", "Current Seasons",
                    "chkClosedSeasons", "Closed Seasons", chkCurrentSeasons, chkClosedSeasons);

    pnlRight = new QFrame(splActivityMain);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto* right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    fpnlTop = new TcsFormPanel(pnlRight);
    fpnlTop->setObjectName(QStringLiteral("fpnlTop"));
    fpnlTop->hide();
    pnlActivityHeading = new QLabel(pnlRight);
    pnlActivityHeading->setObjectName(QStringLiteral("pnlActivityHeading"));
    pnlActivityHeading->setFixedHeight(25);
    fpnlCentre = new TcsFormPanel(pnlRight);
    fpnlCentre->setObjectName(QStringLiteral("fpnlCentre"));
    fpnlCentre->setMinimumHeight(426);
    // Runs after each change of the centre form and brings the controller and the combos in line
    // with it.
    fpnlCentre->OnAfterFormChanged = [this](TcsFormPanel*) { fpnlCentreAfterFormChanged(); };
    fpnlBottom = new TcsFormPanel(pnlRight);
    fpnlBottom->setObjectName(QStringLiteral("fpnlBottom"));
    right->addWidget(fpnlTop);
    right->addWidget(pnlActivityHeading);
    right->addWidget(fpnlCentre, 1);
    right->addWidget(fpnlBottom);
    splActivityMain->setStretchFactor(1, 1);
    // Starting widths only; RestoreSplitterPosition replaces them when the window is shown.
    splActivityMain->setSizes({275, 1004});

    pnlLeft->setStyleSheet(QStringLiteral("QFrame#pnlLeft { background: #FAFAFA; }"));
    splActivityMain->setStyleSheet(QStringLiteral("QSplitter::handle { background: #F5F5F5; }"));

    // The activated signal comes only from the user, so code can set this combo to match a tree
    // without causing a rebuild. The property combo uses currentIndexChanged, which code also
    // raises, so code that refills it has to block its signals.
    connect(comboTreeview, &QComboBox::activated, this, [this] { comboTreeviewCloseUp(); });
    connect(CmbPropFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!signalsBlocked())
            CmbPropFilterChange();
    });
    // The clicked signal is not raised by setChecked, so ticking a box from code does not rebuild
    // the tree.
    for (QCheckBox* box : {chkActiveLocations, chkClosedLocations})
        connect(box, &QCheckBox::clicked, this, [this] { Event_ActiveLocationsCheckboxClick(); });
    for (QCheckBox* box : {chkCurrentSeasons, chkClosedSeasons})
        connect(box, &QCheckBox::clicked, this, [this] { Event_SeasonsCheckboxClick(); });
}

// The three menus belong to the location, season and date trees in that order; eventFilter picks
// the one for the tree that was clicked.
void TFrmCropActivityMain::CreateMenus()
{
    const auto addItem = [this](QMenu* aMenu, const QString& aCaption,
                                const std::function<void()>& aRun) {
        QAction* action = aMenu->addAction(aCaption);
        connect(action, &QAction::triggered, this, aRun);
        return action;
    };
    pmnuNavTree = new QMenu(this);
    pmnuNavTree->setObjectName(QStringLiteral("pmnuNavTree"));
    addItem(pmnuNavTree, QStringLiteral("Tick All"), [this] {
        TickAllLocations(true);
    })->setVisible(false);
    addItem(pmnuNavTree, QStringLiteral("Untick All"), [this] { TickAllLocations(false); });
    pmnuNavTree->addSeparator();
    addItem(pmnuNavTree, QStringLiteral("Tick Tractors"), [this] { TickTractorNodes(); });
    pmnuNavTree->addSeparator();
    addItem(pmnuNavTree, QStringLiteral("Expand All"), [this] { fctvSelection->expandAll(); });
    addItem(pmnuNavTree, QStringLiteral("Collapse All"), [this] { fctvSelection->collapseAll(); });
    pmnuNavTree->addSeparator();
    // The position of a caption in this list is its NodeTextMode, so Season is 1 and Total Area is
    // 3. Each action captures its own copy of the counter. Choosing one refills the location tree,
    // which drops its ticks and selection.
    int mode = 0;
    for (const char* caption : {"nil", "Season", "Arable Area", "Total Area"}) {
        fCaptionItems << addItem(pmnuNavTree, QLatin1String(caption), [this, mode] {
            NodeTextMode = mode;
            PopulateTree(nullptr, true, false);
        });
        ++mode;
    }
    // Checked each time the menu opens because the centre form changes. Refilling the tree during
    // an activity would lose the paddocks ticked for it, so the items are disabled then.
    connect(pmnuNavTree, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : std::as_const(fCaptionItems))
            item->setEnabled(IsNavigationAllowed());
    });

    PmuNavTree3 = new QMenu(this);
    PmuNavTree3->setObjectName(QStringLiteral("PmuNavTree3"));
    const auto tickSeasons = [this](bool aTicked) {
        for (int i = 0; i < tvSeason->Count(); ++i)
            tvSeason->Node(i)->SetChecked(aTicked);
        tvSeason->viewport()->update();
    };
    // The helper is captured by copy because the action runs long after CreateMenus has returned.
    addItem(PmuNavTree3, QStringLiteral("Tick All"), [tickSeasons] { tickSeasons(true); });
    addItem(PmuNavTree3, QStringLiteral("Untick All"), [tickSeasons] { tickSeasons(false); });
    PmuNavTree3->addSeparator();
    addItem(PmuNavTree3, QStringLiteral("Expand All"), [this] { tvSeason->expandAll(); });
    addItem(PmuNavTree3, QStringLiteral("Collapse All"), [this] { tvSeason->collapseAll(); });

    pmuNavTree2 = new QMenu(this);
    pmuNavTree2->setObjectName(QStringLiteral("pmuNavTree2"));
    addItem(pmuNavTree2, QStringLiteral("Expand All"), [this] { tvDate->expandAll(); });
    addItem(pmuNavTree2, QStringLiteral("Collapse All"), [this] { tvDate->collapseAll(); });
}

// Several table objects open the same Paddock table on purpose. Each has its own position, filter
// and order, so a walk over paddocks can look up sub-paddocks or closed locations without losing
// its place.
void TFrmCropActivityMain::OpenTables()
{
    TDbDatabase* db = &fStore.Database();
    const struct
    {
        TDbTable& Table;
        const char* Name;
        const char* IndexFields;
    } tables[] = {{tblProperty, "Property", "PropertyName"},
                  {tblPaddock, "Paddock", "PropertyID"},
                  {tblsubpaddock, "Paddock", "ParentPaddockID"},
                  {ltPaddock, "Paddock", "PaddockID"},
                  {ltSeasons, "CropSeasons", "SeasonID"},
                  {tblActivityHistory, "AH", "ActivityDate"},
                  {tblPadActHist, "PAH", "ActivityHistoryID"},
                  {tblCropSeasonPaddock, "SeasPad", "SeasonID"},
                  {qryClosed, "Paddock", "PaddockID"}};
    for (const auto& table : tables) {
        table.Table.SetDatabase(db);
        table.Table.SetTableName(QLatin1String(table.Name));
        // The keys given to FindKey and SetRange elsewhere follow these fields. ltSeasons, for
        // example, is searched with a single SeasonID, and tblPadActHist is ranged by
        // ActivityHistoryID.
        table.Table.SetIndexFieldNames(QLatin1String(table.IndexFields));
        table.Table.Open();
    }
}

void TFrmCropActivityMain::showEvent(QShowEvent* aEvent)
{
    TfrmPanelClient::showEvent(aEvent);
    // The location status is a cached reading of two boxes, so it is brought up to date when the
    // window appears.
    UpdateActiveLocationStatus();
    for (QLabel* heading : {pnlSelectionPanel, pnlActivityHeading})
        TQvUIStandard::ConfigurePanelHeading(heading, QColor(0xF5, 0xF5, 0xF5), false);
    pnlSelectProperty->setStyleSheet(
        QStringLiteral("QFrame#pnlSelectProperty { background: #F8F8F8; }"));
    RestoreSplitterPosition();
}

void TFrmCropActivityMain::closeEvent(QCloseEvent* aEvent)
{
    TfrmPanelClient::closeEvent(aEvent);
    // Closing destroys the window, but only once control is back in the event loop, so code still
    // running on it can finish. The settings are stored by the destructor.
    deleteLater();
}

void TFrmCropActivityMain::FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI)
{
    TfrmPanelClient::FormBaseAfterMonitorDpiChanged(aOldDPI, aNewDPI);
    // The cast gives null both for an empty panel and for a form of another kind, and neither is
    // told.
    if (auto* form = qobject_cast<TMvFormBase*>(fpnlCentre->Form()))
        form->HostMonitorDpiChanged(aOldDPI, aNewDPI);
}

void TFrmCropActivityMain::RestoreSplitterPosition()
{
    // The stored width can widen the left pane but never bring it under this minimum, which is
    // larger for the large font.
    const int minimum = ScaleValue(TQvFont::IsLargeFont() ? 275 : 257);
    int width = minimum;
    if (const TCropOptions* options = CropOptions())
        width = std::max(minimum, ScaleValue(options->MainSplitterHome()));
    QList<int> sizes = splActivityMain->sizes();
    // Keeps at least one pixel for the right pane, even before the splitter has real sizes. With
    // sizes 275 and 1004 and a width of 300 the total is 1279, so the panes become 300 and 979.
    const int total = std::max(sizes.value(0) + sizes.value(1), width + 1);
    splActivityMain->setSizes({width, total - width});
}

void TFrmCropActivityMain::SaveSettings()
{
    TCropOptions* options = CropOptions();
    if (!options)
        return;
    // The width is stored free of screen scaling, as RestoreSplitterPosition scales it again on
    // loading. Options are written only when the width has changed.
    const int width = NormaliseValue(pnlLeft->width());
    if (width != options->MainSplitterHome()) {
        options->SetMainSplitterHome(width);
        options->SaveOptions();
    }
}

// --- the property filter ---------------------------------------------------------------------

void TFrmCropActivityMain::ClearPropertyFilter()
{
    // Clearing a combo changes its current index, which would run CmbPropFilterChange and rebuild
    // a tree. That must not happen here, least of all from the destructor.
    const QSignalBlocker blocker(CmbPropFilter);
    CmbPropFilter->clear();
}

void TFrmCropActivityMain::PopulatePropertyFilter()
{
    // ClearPropertyFilter blocks the same combo again. A blocker restores the state it found, so
    // signals stay blocked here until this outer one ends.
    const QSignalBlocker blocker(CmbPropFilter);
    ClearPropertyFilter();
    // Each item carries its PropertyID as data; 0 stands for no restriction.
    CmbPropFilter->addItem(ShowAll, 0);
    {
        // The walk needs its own order and no filter. The inner block ends the state object, and
        // so restores the table's filter and order, before the combo is used again.
        const TTableState state(tblProperty);
        tblProperty.SetFiltered(false);
        tblProperty.CancelRange();
        tblProperty.SetIndexFieldNames(QStringLiteral("PropertyName"));
        for (tblProperty.First(); !tblProperty.Eof(); tblProperty.Next())
            if (PropertyAllowedForCropping(*fPermission, tblProperty))
                CmbPropFilter->addItem(
                    tblProperty.FieldValue(QStringLiteral("PropertyName")).toString(),
                    tblProperty.FieldValue(QStringLiteral("PropertyID")).toInt());
    }
    CmbPropFilter->setCurrentIndex(0);
}

// Returns 0 for Show All and for an empty combo. Callers treat only values above 0 as a chosen
// property.
int32_t TFrmCropActivityMain::SelectedPropertyID() const
{
    if (CmbPropFilter->currentText() == ShowAll || CmbPropFilter->currentIndex() < 0)
        return 0;
    return CmbPropFilter->currentData().toInt();
}

// Call this only with a property chosen. The order must be PropertyID before the range is set,
// since the range values are matched against it. The range stays on tblProperty until somebody
// cancels it.
void TFrmCropActivityMain::RestrictToSelectedProperty()
{
    const int32_t property = SelectedPropertyID();
    tblProperty.SetIndexFieldNames(QStringLiteral("PropertyID"));
    tblProperty.SetRange({property}, {property});
}

// --- the location tree -----------------------------------------------------------------------

void TFrmCropActivityMain::UpdateActiveLocationStatus()
{
    const bool active = chkActiveLocations->isChecked();
    const bool closed = chkClosedLocations->isChecked();
    fActiveLocationStatus = active && closed ? alsActiveAndClosedLocations
                            : active         ? alsActiveLocations
                            : closed         ? alsClosedLocations
                                             : alsNoLocations;
}

// Fills the given tree, or fctvSelection when none is given, with properties, their paddocks and
// their sub-paddocks at levels 0, 1 and 2. When aFiltered is false every cropping property is
// read, even if one is chosen in the combo.
void TFrmCropActivityMain::PopulateTree(TMvTreeView* aTreeview, bool aFiltered, bool)
{
    TMvTreeView& tree = aTreeview ? *aTreeview : *fctvSelection;
    const TBusyScope busy;
    // The host's list holds pointers to nodes that are about to be destroyed, so it is emptied
    // first.
    fHost.SelectedNodes().clear();
    {
        TdmCropUtils utils(&fStore.Database(), fPermission);
        const TTreeRebuild rebuild(tree, true);
        // Runs on every way out, including the early return and an exception. Being declared after
        // the rebuild object, it ends first, so the history list is cleared before the tree is
        // expanded and painted.
        const struct TAfterFill
        {
            TFrmCropActivityMain& Main;
            ~TAfterFill()
            {
                Main.fStore.Controller().SetSeasonsSet(false);
                if (Main.fHistoryList)
                    Main.fHistoryList->Clear();
            }
        } afterFill{*this};
        // With neither box ticked the tree stays empty, and the history list is still cleared on
        // the way out.
        if (fActiveLocationStatus == alsNoLocations)
            return;
        const QDate today = QDate::currentDate();
        QString filter;
        // A chosen property is reached by a range and needs no cropping condition. Otherwise an
        // earlier range has to be cancelled, or only that one property would be found.
        if (aFiltered && SelectedPropertyID() > 0) {
            RestrictToSelectedProperty();
        } else {
            tblProperty.CancelRange();
            filter = QStringLiteral("(QvCropping<>False)");
        }
        // For 2024-05-10 with no property chosen the filter becomes (QvCropping<>False) and
        // ((ClosedDate is null) or (ClosedDate > '2024-05-10')).
        if (fActiveLocationStatus == alsActiveLocations) {
            if (!filter.isEmpty())
                filter += QStringLiteral(" and ");
            filter +=
                QStringLiteral("((ClosedDate is null) or (ClosedDate > '%1'))").arg(IsoDate(today));
        }
        tblProperty.Refresh();
        // A chosen property with every location wanted takes no filter: an earlier fill's
        // filter of open locations would hide the closed ones asked for.
        tblProperty.SetFiltered(false);
        tblProperty.SetFilter(filter);
        tblProperty.SetFiltered(!filter.isEmpty());
        // Read whole first: the checks and the paddock fills run statements of their own.
        struct TPropertyRow
        {
            int32_t ID;
            QString Name;
            double TotalArea;
            QVariant ClosedDate;
        };
        QList<TPropertyRow> properties;
        for (tblProperty.First(); !tblProperty.Eof(); tblProperty.Next())
            if (PropertyAllowedForCropping(*fPermission, tblProperty))
                properties.append(
                    {tblProperty.FieldValue(QStringLiteral("PropertyID")).toInt(),
                     tblProperty.FieldValue(QStringLiteral("PropertyName")).toString(),
                     tblProperty.FieldValue(QStringLiteral("TotalArea")).toDouble(),
                     tblProperty.FieldValue(QStringLiteral("ClosedDate"))});
        for (const TPropertyRow& row : properties) {
            const bool closed = IsClosed(row.ClosedDate, today);
            // When only closed locations are wanted, an open property is kept if something on it
            // is closed; otherwise its closed paddocks would have no parent to hang under.
            if (fActiveLocationStatus == alsClosedLocations && !closed &&
                !HasClosedLocation(QStringLiteral("PropertyID"), row.ID, today))
                continue;
            // A property shows its total area in both area modes, and only its name in the other
            // two.
            const QString caption =
                NodeTextMode >= 2 ? WithBracket(row.Name, AreaText(row.TotalArea)) : row.Name;
            auto data = NewCropNodeData(cntProperty, row.ID, caption);
            data->Inactive = closed;
            TMvTreeNode* node = tree.AddChildObject(nullptr, caption, std::move(data));
            SetCropNodeSlots(*node, QString::number(row.ID), row.Name);
            AddPaddockNodes(*node, utils, today);
        }
    }
    // An unfiltered fill has cancelled the range, so the restriction to the chosen property is put
    // back for later users of tblProperty.
    if (!aFiltered && SelectedPropertyID() > 0)
        RestrictToSelectedProperty();
}

// aField says which parent to search under: PropertyID for anything closed on a property,
// ParentPaddockID for the closed sub-paddocks of a paddock. For 2024-05-10 the condition is
// ClosedDate < '2024-05-11', so a time of day on the 10th still counts.
bool TFrmCropActivityMain::HasClosedLocation(const QString& aField, int32_t aID,
                                             const QDate& aToday)
{
    // Closed by today: a close date before tomorrow begins.
    const TPassFilter filter(qryClosed, QStringLiteral("(%1 = %2) and (ClosedDate is not null) "
                                                       "and (ClosedDate < '%3')")
                                            .arg(aField)
                                            .arg(aID)
                                            .arg(IsoDate(aToday.addDays(1))));
    qryClosed.First();
    // The result is read before the filter object ends and removes the condition.
    return !qryClosed.Eof();
}

// Adds the paddocks that lie directly on the property, those whose ParentPaddockID is 0. Their
// sub-paddocks follow in a second step.
void TFrmCropActivityMain::AddPaddockNodes(TMvTreeNode& aProperty, TdmCropUtils& aUtils,
                                           const QDate& aToday)
{
    const TCropNavTreeNode* property = CropNodeData(aProperty);
    QString filter =
        QStringLiteral("(PropertyID = %1) and (ParentPaddockID = 0)").arg(property->ID);
    if (fActiveLocationStatus == alsActiveLocations)
        filter += QStringLiteral(" and ((ClosedDate is null) or (ClosedDate > '%1'))")
                      .arg(IsoDate(aToday));
    tblPaddock.Refresh();
    tblPaddock.SetIndexFieldNames(QStringLiteral("PropertyID"));
    QList<TMvTreeNode*> added;
    {
        const TPassFilter pass(tblPaddock, filter);
        for (tblPaddock.First(); !tblPaddock.Eof(); tblPaddock.Next()) {
            const int32_t id = tblPaddock.FieldValue(QStringLiteral("PaddockID")).toInt();
            // The same rule as for properties: an open paddock stays in the closed view when one
            // of its sub-paddocks is closed, so that the sub-paddock has a parent node.
            if (fActiveLocationStatus == alsClosedLocations &&
                !IsClosed(tblPaddock.FieldValue(QStringLiteral("ClosedDate")), aToday) &&
                !HasClosedLocation(QStringLiteral("ParentPaddockID"), id, aToday))
                continue;
            added << AddLocationNode(tblPaddock, *aProperty.TreeView(), cntPaddock, aUtils,
                                     aProperty, aToday);
        }
    }
    // Runs after the pass on tblPaddock has ended and its filter is gone, so the sub-paddock fills
    // never work inside a half-read table.
    for (TMvTreeNode* paddock : std::as_const(added))
        AddSubPaddockNodes(*paddock, aUtils, aToday);
}

// Sub-paddocks are the lowest level, so only their own close date decides and nothing is searched
// beneath them.
void TFrmCropActivityMain::AddSubPaddockNodes(TMvTreeNode& aPaddock, TdmCropUtils& aUtils,
                                              const QDate& aToday)
{
    QString filter = QStringLiteral("([ParentPaddockID] = %1)").arg(CropNodeData(aPaddock)->ID);
    if (fActiveLocationStatus == alsActiveLocations)
        filter += QStringLiteral(" and ((ClosedDate is null) or (ClosedDate > '%1'))")
                      .arg(IsoDate(aToday));
    tblsubpaddock.Refresh();
    tblsubpaddock.SetIndexFieldNames(QStringLiteral("ParentPaddockID"));
    tblsubpaddock.CancelRange();
    const TPassFilter pass(tblsubpaddock, filter);
    for (tblsubpaddock.First(); !tblsubpaddock.Eof(); tblsubpaddock.Next()) {
        if (fActiveLocationStatus == alsClosedLocations &&
            !IsClosed(tblsubpaddock.FieldValue(QStringLiteral("ClosedDate")), aToday))
            continue;
        AddLocationNode(tblsubpaddock, *aPaddock.TreeView(), cntSubPaddock, aUtils, aPaddock,
                        aToday);
    }
}

// Joins the descriptions of up to two seasons with two spaces. An ID of 0 or less, or one not
// found in ltSeasons, adds nothing, and with neither season the text is empty, so WithBracket
// leaves the bare name.
QString TFrmCropActivityMain::SeasonText(TdmCropUtils& aUtils, int32_t aSeason1ID,
                                         int32_t aSeason2ID, bool aBoth)
{
    QString text;
    const auto description = [this, &aUtils](int32_t aSeasonID) {
        if (aSeasonID <= 0 || !ltSeasons.FindKey({aSeasonID}))
            return std::optional<QString>();
        return std::optional<QString>(aUtils.GetSeasonDescription(
            ltSeasons.FieldValue(QStringLiteral("CropTypeID")).toInt(),
            ltSeasons.FieldValue(QStringLiteral("GrowingPeriodID")).toInt(),
            ltSeasons.FieldValue(QStringLiteral("Perennial")).toBool()));
    };
    if (const auto first = description(aSeason1ID))
        text = *first;
    if (aBoth) {
        if (const auto second = description(aSeason2ID)) {
            if (!text.isEmpty())
                text += QStringLiteral("  ");
            text += *second;
        }
    }
    return text;
}

// Reads the current row of aRow, so the caller must have positioned it. It serves paddocks and
// sub-paddocks alike, as both come from the Paddock table.
TMvTreeNode* TFrmCropActivityMain::AddLocationNode(TDbTable& aRow, TMvTreeView& aTree,
                                                   TCropNavTreeNodeType aNodeType,
                                                   TdmCropUtils& aUtils, TMvTreeNode& aParent,
                                                   const QDate& aToday)
{
    const int32_t id = aRow.FieldValue(QStringLiteral("PaddockID")).toInt();
    const QString name = aRow.FieldValue(QStringLiteral("PaddockName")).toString();
    QString caption = name;
    switch (NodeTextMode) {
    case 1:
        caption = WithBracket(
            name, SeasonText(aUtils, aRow.FieldValue(QStringLiteral("Season1ID")).toInt(),
                             aRow.FieldValue(QStringLiteral("Season2ID")).toInt(), true));
        break;
    case 2:
        caption =
            WithBracket(name, AreaText(aRow.FieldValue(QStringLiteral("ArableArea")).toDouble()));
        break;
    case 3:
        caption =
            WithBracket(name, AreaText(aRow.FieldValue(QStringLiteral("TotalArea")).toDouble()));
        break;
    default:
        break;
    }
    auto data = NewCropNodeData(aNodeType, id, caption);
    // TickNodesForActivity reads this later to learn that an activity lies on a closed location.
    // It must be set before the data is moved into the node.
    data->Inactive = IsClosed(aRow.FieldValue(QStringLiteral("ClosedDate")), aToday);
    TMvTreeNode* node = aTree.AddChildObject(&aParent, caption, std::move(data));
    SetCropNodeSlots(*node, QString::number(id), name);
    node->ImageIndex = UnmarkedImageIndex;
    return node;
}

// --- the season tree -------------------------------------------------------------------------

bool TFrmCropActivityMain::SeasonPassesCloseFilter(const QVariant& aCloseDate) const
{
    const bool current = chkCurrentSeasons->isChecked();
    const bool closed = chkClosedSeasons->isChecked();
    if (current && closed)
        return true;
    const bool isClosed = IsClosed(aCloseDate, QDate::currentDate());
    return (current && !isClosed) || (closed && isClosed);
}

// Fills the given tree, or tvSeason when none is given, with properties at level 0 and their
// seasons at level 1. A property with no season passing the boxes still gets its node.
void TFrmCropActivityMain::PopulateSeasonTreeView(TMvTreeView* aTreeview, bool aFiltered)
{
    TMvTreeView& tree = aTreeview ? *aTreeview : *tvSeason;
    if (aFiltered) {
        if (SelectedPropertyID() > 0)
            RestrictToSelectedProperty();
        else
            tblProperty.CancelRange();
    } else {
        tblProperty.CancelRange();
        tblProperty.SetFiltered(false);
        tblProperty.SetFilter(QStringLiteral("QvCropping<>False"));
        tblProperty.SetFiltered(true);
    }
    {
        TdmCropUtils utils(&fStore.Database(), fPermission);
        const TTreeRebuild rebuild(tree, true);
        const struct TAfterFill
        {
            TFrmCropActivityMain& Main;
            ~TAfterFill()
            {
                if (Main.fHistoryList)
                    Main.fHistoryList->Clear();
            }
        } afterFill{*this};
        struct TSeasonRow
        {
            int32_t SeasonID;
            QString Description;
            QVariant CloseDate;
            int32_t GrowingPeriodID;
            int32_t CropTypeID;
            bool Perennial;
        };
        TDbDatabase& db = fStore.Database();
        const auto q = [&db](const char* aName) { return db.QuoteName(QLatin1String(aName)); };
        // All seasons are read by one statement and grouped by property in memory, so the loop
        // over properties runs no season query of its own.
        QHash<int32_t, QList<TSeasonRow>> byProperty;
        // The reading below goes by column position: 0 is the season, 2 its close date and 6 the
        // property. Change the select list and those numbers together. Rows are grouped by close
        // date too, so one season can come back more than once for a property.
        QSqlQuery rows =
            db.Execute(QStringLiteral("SELECT CS.%1, CS.%2, CSP.%3, CS.%4, CS.%5, CS.%6, Pr.%7 "
                                      "FROM %8 CS INNER JOIN %9 CSP ON (CS.%1 = CSP.%1) ")
                           .arg(q("SeasonID"), q("SeasonDescription"), q("SeasonCloseDate"),
                                q("GrowingPeriodID"), q("CropTypeID"), q("Perennial"),
                                q("PropertyID"), q("CropSeasons"), q("SeasPad")) +
                       QStringLiteral("INNER JOIN %1 Pa ON (CSP.%2 = Pa.%2) "
                                      "INNER JOIN %3 Pr ON (Pa.%4 = Pr.%4) "
                                      "GROUP BY CS.%5, CS.%6, CSP.%7, CS.%8, CS.%9, ")
                           .arg(q("Paddock"), q("PaddockID"), q("Property"), q("PropertyID"),
                                q("SeasonID"), q("SeasonDescription"), q("SeasonCloseDate"),
                                q("GrowingPeriodID"), q("CropTypeID")) +
                       QStringLiteral("CS.%1, Pr.%2").arg(q("Perennial"), q("PropertyID")));
        while (rows.next())
            byProperty[rows.value(6).toInt()].append(
                {rows.value(0).toInt(), rows.value(1).toString(), rows.value(2),
                 rows.value(3).toInt(), rows.value(4).toInt(), rows.value(5).toBool()});
        for (tblProperty.First(); !tblProperty.Eof(); tblProperty.Next()) {
            if (!PropertyAllowedForCropping(*fPermission, tblProperty))
                continue;
            const int32_t id = tblProperty.FieldValue(QStringLiteral("PropertyID")).toInt();
            const QString name = tblProperty.FieldValue(QStringLiteral("PropertyName")).toString();
            TMvTreeNode* property =
                tree.AddChildObject(nullptr, name, NewCropNodeData(cntProperty, id, name));
            SetCropNodeSlots(*property, QString::number(id), name);
            // Keeps a season from appearing twice under a property. If season 7 has one row with
            // no close date and one closed last year, Current Seasons alone takes the first,
            // Closed Seasons alone the second, and both boxes together still give one node.
            QSet<int32_t> added;
            for (const TSeasonRow& row : byProperty.value(id)) {
                if (!SeasonPassesCloseFilter(row.CloseDate) || added.contains(row.SeasonID))
                    continue;
                added.insert(row.SeasonID);
                // The caption is composed from crop type, growing period and perennial flag, while
                // the description stored with the season goes into the node's slots.
                const QString caption =
                    utils.GetSeasonDescription(row.CropTypeID, row.GrowingPeriodID, row.Perennial);
                TMvTreeNode* season = tree.AddChildObject(
                    property, caption, NewCropNodeData(cntSeason, row.SeasonID, caption));
                SetCropNodeSlots(*season, QString::number(row.SeasonID), row.Description);
            }
        }
    }
    if (!aFiltered && SelectedPropertyID() > 0)
        RestrictToSelectedProperty();
}

// --- the date tree ---------------------------------------------------------------------------

bool TFrmCropActivityMain::SeasonHasShownPaddock(int32_t aSeasonID)
{
    const auto known = fShownSeasons.constFind(aSeasonID);
    if (known != fShownSeasons.constEnd())
        return *known;
    bool shown = false;
    tblCropSeasonPaddock.SetRange({aSeasonID}, {aSeasonID});
    // Stops at the first row that passes, since one is enough.
    for (tblCropSeasonPaddock.First(); !tblCropSeasonPaddock.Eof() && !shown;
         tblCropSeasonPaddock.Next())
        shown = SeasonPassesCloseFilter(
            tblCropSeasonPaddock.FieldValue(QStringLiteral("SeasonCloseDate")));
    tblCropSeasonPaddock.CancelRange();
    fShownSeasons.insert(aSeasonID, shown);
    return shown;
}

// Fills the given tree, or tvDate when none is given, with the dates of activities whose season
// passes the boxes. When a property is chosen and aFiltered is set, only activities on that
// property count.
void TFrmCropActivityMain::PopulateDateTreeView(TMvTreeView* aTreeview, bool aFiltered)
{
    TMvTreeView& tree = aTreeview ? *aTreeview : *tvDate;
    const int32_t property = SelectedPropertyID();
    const bool byProperty = aFiltered && property > 0;
    tblPadActHist.SetFiltered(false);
    // This filter works together with the range set on each activity below: what remains are the
    // activity's rows on the chosen property.
    if (byProperty) {
        tblPadActHist.SetFilter(QStringLiteral("PropertyID=%1").arg(property));
        tblPadActHist.SetFiltered(true);
    }
    {
        const TTreeRebuild rebuild(tree, false);
        const struct TAfterFill
        {
            TFrmCropActivityMain& Main;
            ~TAfterFill()
            {
                Main.tblPadActHist.SetFiltered(false);
                Main.fShownSeasons.clear();
                if (Main.fHistoryList)
                    Main.fHistoryList->Clear();
            }
        } afterFill{*this};
        fShownSeasons.clear();
        tblActivityHistory.Refresh();
        tblActivityHistory.SetIndexFieldNames(QStringLiteral("ActivityDate"));
        TCropDateTreeBuilder dates(tree);
        // Walks the date order backwards, so the builder receives the newest date first.
        for (tblActivityHistory.Last(); !tblActivityHistory.Bof(); tblActivityHistory.Prior()) {
            const int32_t id =
                tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID")).toInt();
            if (byProperty) {
                // The range is cancelled at once, before the skip, so it is off whichever way the
                // loop goes on.
                tblPadActHist.SetRange({id}, {id});
                const bool onProperty = !tblPadActHist.IsEmpty();
                tblPadActHist.CancelRange();
                if (!onProperty)
                    continue;
            }
            const int32_t season =
                tblActivityHistory.FieldValue(QStringLiteral("SeasonID")).toInt();
            const int32_t other =
                tblActivityHistory.FieldValue(QStringLiteral("OtherSeasonID")).toInt();
            // An activity can name two seasons, and one shown season is enough. IDs below 1 mean
            // no season and are not looked up.
            if (!((season > 0 && SeasonHasShownPaddock(season)) ||
                  (other >= 1 && SeasonHasShownPaddock(other))))
                continue;
            const QVariant date = tblActivityHistory.FieldValue(QStringLiteral("ActivityDate"));
            // An activity without a date is still passed on, as a null date.
            dates.Add(date.isNull() ? QDate() : TDbDialect::ParseDateTime(date).date());
        }
    }
    // The fill leaves tblPadActHist unfiltered. After an unfiltered fill with a property chosen,
    // the restriction is set again here.
    if (!aFiltered && property > 0) {
        tblPadActHist.SetFilter(QStringLiteral("PropertyID=%1").arg(property));
        tblPadActHist.SetFiltered(true);
    }
}

// --- switching trees -------------------------------------------------------------------------

TMvTreeView* TFrmCropActivityMain::GetCurrentTreeView() const
{
    for (TMvTreeView* tree : {fctvSelection, tvDate, tvSeason})
        if (Shown(tree))
            return tree;
    return nullptr;
}

void TFrmCropActivityMain::ShowTree(TMvTreeView* aTree)
{
    for (TMvTreeView* tree : {fctvSelection, tvDate, tvSeason})
        tree->setVisible(tree == aTree);
    // The location boxes make sense only beside the location tree. The season boxes are left
    // alone, since they also affect the history list loaded by location.
    pnlActiveLocationsFilter->setVisible(aTree == fctvSelection);
}

// Runs when the user picks an entry. It fills the chosen tree anew each time, because the property
// or the boxes may have changed while it was hidden.
void TFrmCropActivityMain::comboTreeviewCloseUp()
{
    if (comboTreeview->currentIndex() == DateTreeIndex && !fHost.DateTreeAllowed())
        comboTreeview->setCurrentIndex(LocationTreeIndex);
    const int index = comboTreeview->currentIndex();
    bool tickForSeasons = false;
    // The season tree is examined before it is hidden, as the test depends on it being the visible
    // one. A selected node there means its paddocks should be ticked in the location tree.
    if (index == LocationTreeIndex && Shown(tvSeason))
        for (TMvTreeNode* node = tvSeason->First(); node && !tickForSeasons;
             node = tvSeason->Next(node))
            tickForSeasons = node->MultiSelected;
    if (index == DateTreeIndex) {
        ShowTree(tvDate);
        if (ICropCentreForm* form = CentreFormIntf(); form && HistoryFormInCentre())
            form->SetGrossMarginVisible(false);
        PopulateDateTreeView(nullptr, true);
    } else if (index == LocationTreeIndex) {
        // The fill must come before the ticking, since it replaces every node and would discard
        // the ticks.
        PopulateTree(nullptr, true, false);
        if (tickForSeasons)
            TickTreeviewPaddocksForSelectedSeason();
        ShowTree(fctvSelection);
    } else {
        ShowTree(tvSeason);
        PopulateSeasonTreeView(nullptr, true);
    }
    AfterTreeSwitch();
}

void TFrmCropActivityMain::AfterTreeSwitch()
{
    // The To Do List works from whole properties, so all top level nodes of the new tree are
    // selected for it.
    if (CentreForm() == ccfToDoList)
        SelectAllTopLevelNodes(GetCurrentTreeView(), true);
    fHost.SelectedNodes().clear();
}

// Only the visible tree is refilled. The others are refilled when the user switches to them.
void TFrmCropActivityMain::CmbPropFilterChange()
{
    if (Shown(fctvSelection))
        PopulateTree(nullptr, true, false);
    else if (Shown(tvSeason))
        PopulateSeasonTreeView(nullptr, true);
    else
        PopulateDateTreeView(nullptr, true);
    AfterTreeSwitch();
}

// Status, tree, list, in that order: the fill reads the status, and the list reads the selection
// from the new nodes.
void TFrmCropActivityMain::Event_ActiveLocationsCheckboxClick()
{
    UpdateActiveLocationStatus();
    PopulateTree(nullptr, true, false);
    DoActivityHistoryByLocation();
}

// What the season boxes affect depends on the visible tree: with locations only the list is
// reloaded, with seasons or dates the tree is rebuilt as well.
void TFrmCropActivityMain::Event_SeasonsCheckboxClick()
{
    if (Shown(fctvSelection)) {
        if (fHistoryList)
            fHistoryList->LoadByLocation();
    } else if (Shown(tvSeason)) {
        PopulateSeasonTreeView(nullptr, true);
        RefreshActivityHistoryBySeason();
    } else {
        PopulateDateTreeView(nullptr, true);
        // No day is chosen in the new tree: no activity matches.
        fDateWhereClause = QStringLiteral("and AH.ActivityHistoryID=-1 ");
        // The values must match the question marks in the clause one for one, and this clause has
        // none.
        fDateWhereValues.clear();
        RefreshActivityHistoryByDate();
    }
}

// --- tree events -----------------------------------------------------------------------------

bool TFrmCropActivityMain::TreeChangeAllowed() const
{
    return !fpnlCentre->Form() || HistoryFormInCentre();
}

// Returning true stops the event from reaching the tree, returning false lets the tree handle it
// as well.
bool TFrmCropActivityMain::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    for (TMvTreeView* tree : {fctvSelection, tvSeason, tvDate}) {
        // The trees are watched from their creation on.
        if (!tree)
            continue;
        if (aWatched == tree->viewport()) {
            if (aEvent->type() == QEvent::MouseButtonPress) {
                if (!TreeChangeAllowed())
                    return true;
                auto* mouse = static_cast<QMouseEvent*>(aEvent);
                // Below the last node itemAt gives null, which TreeMouseDown has to cope with.
                TreeMouseDown(*tree, static_cast<TMvTreeNode*>(tree->itemAt(mouse->pos())), *mouse);
            } else if (aEvent->type() == QEvent::MouseButtonRelease) {
                // The list is reloaded on release, after the press has already changed the
                // selection.
                TreeClick(*tree);
            } else if (aEvent->type() == QEvent::ContextMenu) {
                QMenu* menu = tree == fctvSelection ? pmnuNavTree
                              : tree == tvSeason    ? PmuNavTree3
                                                    : pmuNavTree2;
                menu->popup(static_cast<QContextMenuEvent*>(aEvent)->globalPos());
                return true;
            }
            return false;
        }
        if (aWatched == tree && aEvent->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(aEvent);
            const int code = key->key();
            if (code != Qt::Key_Left && code != Qt::Key_Up && code != Qt::Key_Right &&
                code != Qt::Key_Down)
                return false;
            if (!TreeChangeAllowed())
                return true;
            // The location tree moves its selection through HandleTreeKeyDown, so the key is
            // swallowed to keep the tree from moving again. The other two trees use their normal
            // arrow key handling.
            if (tree == fctvSelection) {
                int handled = code;
                HandleTreeKeyDown(*tree, handled, key->modifiers());
                if (HistoryFormInCentre())
                    DoActivityHistoryByLocation();
                return true;
            }
            return false;
        }
    }
    return TfrmPanelClient::eventFilter(aWatched, aEvent);
}

void TFrmCropActivityMain::TreeMouseDown(TMvTreeView& aTree, TMvTreeNode* aNode,
                                         QMouseEvent& aEvent)
{
    const int x = int(aEvent.position().x());
    const int y = int(aEvent.position().y());
    if (&aTree == fctvSelection) {
        // Clicks on empty space, or with no suitable form in the centre, get only the tree's own
        // behaviour.
        if (aNode && HistoryFormInCentre())
            HandleTreeMouseDown(aTree, aNode, aEvent.button(), aEvent.modifiers(), x, y);
    } else if (&aTree == tvSeason) {
        if (!aNode)
            return;
        // The season tree works on one clicked node at a time: every other node is unticked and
        // the current item is moved to the clicked one before the selection is handled.
        for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node)) {
            if (node == aNode)
                continue;
            node->SetChecked(false);
            if (aTree.currentItem() == node)
                aTree.setCurrentItem(aNode);
        }
        aTree.setCurrentItem(aNode);
        HandleTreeMouseDown(aTree, aNode, aEvent.button(), aEvent.modifiers(), x, y);
    } else {
        HandleTreeMouseDown(aTree, aNode, aEvent.button(), aEvent.modifiers(), x, y);
    }
}

void TFrmCropActivityMain::TreeClick(TMvTreeView& aTree)
{
    if (&aTree == fctvSelection) {
        if (HistoryFormInCentre())
            DoActivityHistoryByLocation();
    } else if (&aTree == tvSeason) {
        if (HistoryFormInCentre()) {
            // Season IDs left from the previous choice are dropped before the list is loaded for
            // the new one.
            fActHistFilter_SeasonIDs.clear();
            RefreshActivityHistoryBySeason();
        } else {
            aTree.viewport()->update();
        }
    } else {
        tvDateClick();
    }
}

// Turns the highlighted days into fDateWhereClause and fDateWhereValues, then reloads the list.
// With two days chosen the clause holds two bracketed ranges joined by OR, and there are four
// values.
void TFrmCropActivityMain::tvDateClick()
{
    if (!HistoryFormInCentre()) {
        tvDate->viewport()->update();
        return;
    }
    QStringList days;
    QVariantList values;
    const QString column = fStore.Database().QuoteName(QStringLiteral("ActivityDate"));
    for (TMvTreeNode* node = tvDate->First(); node; node = tvDate->Next(node)) {
        // Only day nodes count, at level 2 under year and month; a highlighted year or month adds
        // nothing by itself.
        if (node->Level() != 2 || !node->MultiSelected)
            continue;
        const QDate day = DayNodeDate(*node);
        if (!day.isValid())
            continue;
        // Each day is a range from its midnight up to but not including the next one, so
        // activities with a time of day are found. The start and end values below must be added in
        // this order.
        days << QStringLiteral("(AH.%1 >= ? AND AH.%1 < ?)").arg(column);
        values << CropBoundDateTime(fStore.Database(), day.startOfDay())
               << CropBoundDateTime(fStore.Database(), day.addDays(1).startOfDay());
    }
    fDateWhereClause = days.isEmpty()
                           ? QString()
                           : QStringLiteral("and (") + days.join(QStringLiteral(" OR ")) + u')';
    fDateWhereValues = values;
    RefreshActivityHistoryByDate();
}

// Runs when the user toggles a box in the location tree. With an empty centre or the To Do List
// there is no activity to change, so nothing follows.
void TFrmCropActivityMain::fctvSelectionToggleCheckbox(TMvTreeView& aTree, TMvTreeNode& aNode)
{
    const TCropCentreForm form = CentreForm();
    if (form == ccfNone || form == ccfToDoList)
        return;
    // Set by TickNodesForActivity when the activity covers a closed location, and reset by
    // ShowDefaultActivityForm. Until then each toggle is undone.
    if (fInactiveLocationTicked) {
        const auto handler = std::move(aTree.OnToggleCheckbox);
        // The handler is taken off while the tick is turned back, because SetChecked would
        // otherwise call it again and undo the undoing.
        aTree.OnToggleCheckbox = nullptr;
        aNode.SetChecked(!aNode.Checked());
        aTree.OnToggleCheckbox = handler;
        ShowMsg(QStringLiteral("Cannot partially edit Activities on closed locations"));
        return;
    }
    ToggleLocationCheckbox(aTree, aNode);
}

// --- ticks -----------------------------------------------------------------------------------

void TFrmCropActivityMain::TickAllLocations(bool aTicked)
{
    for (int i = 0; i < fctvSelection->Count(); ++i)
        fctvSelection->Node(i)->SetChecked(aTicked);
    fctvSelection->viewport()->update();
}

// Lists the ticked locations, or the highlighted ones when aGetTicked is false. Null means the
// tree is empty, while an empty list means nothing was chosen. The caller owns the list.
TCropTickedNodeListPtr TFrmCropActivityMain::GetPaddocksToDoThisActivityOn(bool aGetTicked, bool)
{
    if (fctvSelection->Count() == 0)
        return nullptr;
    auto list = std::make_unique<TCropTickedNodeList>();
    for (TMvTreeNode* node = fctvSelection->First(); node; node = fctvSelection->Next(node)) {
        if (!(aGetTicked ? node->Checked() : node->MultiSelected))
            continue;
        const TCropNavTreeNode* data = CropNodeData(*node);
        if (!data || (data->NodeType != cntPaddock && data->NodeType != cntSubPaddock))
            continue;
        // A paddock with an open child is left out. Its sub-paddocks are listed in its place when
        // they are chosen themselves.
        if (data->NodeType == cntPaddock && HasOpenChild(node))
            continue;
        TCropTickedNode item;
        item.fPaddockID = data->ID;
        // Climbs to the root, which is the property, whatever level the location is at.
        const TMvTreeNode* property = node;
        while (property->Parent())
            property = property->Parent();
        if (const TCropNavTreeNode* propertyData = CropNodeData(*property))
            item.fPropertyID = propertyData->ID;
        if (data->NodeType == cntSubPaddock)
            if (const TCropNavTreeNode* parent = CropNodeData(*node->Parent()))
                item.fParentPaddockID = parent->ID;
        item.fNodeLevel = node->Level();
        // This pointer is good only until the tree is filled again, which is why the IDs are
        // stored beside it.
        item.fNodeItemId = node;
        list->push_back(item);
    }
    return list;
}

// Brings the location tree forward for an activity and records in fTreeviewBeforeActivity which
// tree to return to. All ticks are removed first, so an activity starts from none.
void TFrmCropActivityMain::ShowLocationTreeView(int, bool aTickPaddocksForSeason)
{
    TickAllLocations(false);
    if (Shown(fctvSelection)) {
        fTreeviewBeforeActivity = LocationTreeIndex;
        return;
    }
    fTreeviewBeforeActivity = Shown(tvDate) ? DateTreeIndex : SeasonTreeIndex;
    if (aTickPaddocksForSeason)
        TickTreeviewPaddocksForSelectedSeason();
    ShowTree(fctvSelection);
    // Setting the combo from code does not refill the tree, so the ticks just made survive.
    comboTreeview->setCurrentIndex(LocationTreeIndex);
}

// Builds one condition for each highlighted season, each with three values: property, season,
// season. Two seasons give six. PropertyID is written without an alias, so the query that uses the
// clause must have just one column of that name.
TCropSqlCondition TFrmCropActivityMain::BuildSeasonWhereClause(const QString& aFirstColumn,
                                                               const QString& aSecondColumn) const
{
    const TDbDatabase& db = fStore.Database();
    // "AH.SeasonID": the table's alias as written, the column quoted.
    const auto column = [&db](const QString& aName) {
        // For AH.SeasonID the dot is at 2, so the first three characters are kept as they are and
        // only SeasonID is quoted.
        const qsizetype dot = aName.lastIndexOf(u'.');
        return dot < 0 ? db.QuoteName(aName)
                       : aName.left(dot + 1) + db.QuoteName(aName.mid(dot + 1));
    };
    const QString piece = QStringLiteral("(%1=? AND (%2=? OR %3=?))")
                              .arg(db.QuoteName(QStringLiteral("PropertyID")), column(aFirstColumn),
                                   column(aSecondColumn));
    TCropSqlCondition condition;
    QStringList pieces;
    for (TMvTreeNode* node = tvSeason->First(); node; node = tvSeason->Next(node)) {
        if (node->Level() != 1 || !node->MultiSelected)
            continue;
        const TCropNavTreeNode* season = CropNodeData(*node);
        const TCropNavTreeNode* property = CropNodeData(*node->Parent());
        if (!season || !property)
            continue;
        pieces << piece;
        // The season is bound twice because it may stand in either column. The order follows the
        // question marks of the piece above.
        condition.Values << property->ID << season->ID << season->ID;
    }
    // No season chosen: a condition no paddock meets.
    condition.Sql = pieces.isEmpty()
                        ? QStringLiteral("(%1=-1)").arg(db.QuoteName(QStringLiteral("PropertyID")))
                        : u'(' + pieces.join(QStringLiteral("OR")) + u')';
    return condition;
}

// Reads the highlighted seasons from tvSeason and ticks the paddocks that carry them, so tvSeason
// must still hold its nodes. Paddocks hidden by the location boxes have no node and are passed
// over.
void TFrmCropActivityMain::TickTreeviewPaddocksForSelectedSeason()
{
    TickAllLocations(false);
    const TCropSqlCondition condition =
        BuildSeasonWhereClause(QStringLiteral("Season1ID"), QStringLiteral("Season2ID"));
    TDbDatabase& db = fStore.Database();
    QSet<int32_t> paddocks;
    QSqlQuery rows = db.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE ")
                                        .arg(db.QuoteName(QStringLiteral("PaddockID")),
                                             db.QuoteName(QStringLiteral("Paddock"))) +
                                    condition.Sql,
                                condition.Values);
    while (rows.next())
        paddocks.insert(rows.value(0).toInt());
    for (TMvTreeNode* node = fctvSelection->First(); node; node = fctvSelection->Next(node)) {
        node->ImageIndex = UnmarkedImageIndex;
        // The level test matters because properties and paddocks are numbered separately, so a
        // property could have the same number as a paddock in the set.
        if (node->Level() > 0 && paddocks.contains(node->StringData1.toInt()))
            node->SetChecked(true);
    }
    fctvSelection->viewport()->update();
}

// Ticks the paddocks an activity was recorded on, then has the controller load its seasons. The
// ticks are made by code, so the toggle handler is off and the controller ignores tree signals
// until the method ends, even when it ends by an exception.
void TFrmCropActivityMain::TickNodesForActivity(int32_t aActHistID)
{
    TActivityHistoryController& controller = fStore.Controller();
    const auto handler = fctvSelection->OnToggleCheckbox;
    fctvSelection->OnToggleCheckbox = nullptr;
    const TFlagScope ignoring([&controller](bool aSet) { controller.SetIgnoreTreeSignals(aSet); });
    // Refers to the saved handler above, so the handler must be declared first and thus be
    // destroyed later.
    const struct TRestore
    {
        TMvTreeView& Tree;
        const TMvTreeView::TToggleCheckboxEvent& Handler;
        ~TRestore() { Tree.OnToggleCheckbox = Handler; }
    } restore{*fctvSelection, handler};
    // Unticks every node first, so ticks from an earlier activity cannot mix with this one's.
    ShowLocationTreeView(2, false);
    TDbDatabase& db = fStore.Database();
    const auto q = [&db](const char* aName) { return db.QuoteName(QLatin1String(aName)); };
    QSqlQuery rows =
        db.Execute(QStringLiteral("SELECT Pa.%1, Pa.%2, Pa.%3 FROM %4 PAH INNER JOIN %5 Pa "
                                  "ON Pa.%2 = PAH.%2 WHERE PAH.%6 = ? ORDER BY Pa.%1, Pa.%2")
                       .arg(q("PropertyID"), q("PaddockID"), q("ParentPaddockID"), q("PAH"),
                            q("Paddock"), q("ActivityHistoryID")),
                   {aActHistID});
    bool missing = false;
    while (rows.next()) {
        const int32_t paddock = rows.value(1).toInt();
        // A ParentPaddockID other than 0 marks a sub-paddock, and the search needs the node type
        // as well as the number.
        TMvTreeNode* node = FindTreeNodeByID(
            *fctvSelection, paddock, rows.value(2).toInt() != 0 ? cntSubPaddock : cntPaddock);
        if (!node) {
            missing = true;
            continue;
        }
        node->SetChecked(true);
        if (node->Level() > 0)
            UpdateParentTicks(*fctvSelection, *node);
        // One closed location is enough to block changes to the ticks for the whole activity.
        if (const TCropNavTreeNode* data = CropNodeData(*node); data && data->Inactive)
            fInactiveLocationTicked = true;
    }
    if (missing) {
        // The busy state ends before the message, which waits for the user.
        EndBusy();
        ShowMsg(QStringLiteral(
            "At least one of this activity's paddocks \rhas been closed, and is currently hidden"));
    }
    if (controller.LocateActivity(aActHistID))
        controller.LoadSeasonsFromActivity();
}

// Marks the locations of one activity and clears the marks of all others. An ID below 1 stands for
// no activity and clears every mark.
void TFrmCropActivityMain::TractoriseNodes(int32_t aActHistID)
{
    if (aActHistID < 1) {
        SetAllImageIndexes(*fctvSelection, [](TMvTreeNode&) { return UnmarkedImageIndex; });
        return;
    }
    TDbDatabase& db = fStore.Database();
    QSet<int32_t> paddocks;
    QSqlQuery rows = db.Execute(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = ?")
                                    .arg(db.QuoteName(QStringLiteral("PaddockID")),
                                         db.QuoteName(QStringLiteral("PAH")),
                                         db.QuoteName(QStringLiteral("ActivityHistoryID"))),
                                {aActHistID});
    while (rows.next())
        paddocks.insert(rows.value(0).toInt());
    SetAllImageIndexes(*fctvSelection, [&paddocks](TMvTreeNode& aNode) {
        bool number = false;
        const int32_t id = aNode.StringData1.toInt(&number);
        // Text that is no number would convert to 0, so -1 is looked up instead.
        return paddocks.contains(number ? id : -1) ? TractorImageIndex : UnmarkedImageIndex;
    });
}

// Makes the ticks equal to the marks: a marked node is ticked and a ticked node without a mark is
// unticked. Nodes with neither are not touched, which spares needless toggles.
void TFrmCropActivityMain::TickTractorNodes()
{
    for (TMvTreeNode* node = fctvSelection->First(); node; node = fctvSelection->Next(node)) {
        const bool marked = node->Level() > 0 && node->ImageIndex == TractorImageIndex;
        if (marked || node->Checked())
            node->SetChecked(marked);
    }
    fctvSelection->viewport()->update();
}

void TFrmCropActivityMain::ShowAndTickTractors()
{
    // Taken from the store's current activity row, so that row must be the wanted one before this
    // is called.
    const int32_t id =
        fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID")).toInt();
    if (fHistoryList)
        fHistoryList->FocusActivity(id);
    if (Shown(fctvSelection))
        TractoriseNodes(id);
    TickTractorNodes();
}

// Rewrites the captions of the listed locations in place, so ticks and selection survive where a
// full refill would lose them.
void TFrmCropActivityMain::RefreshNodeCaptions(const TCropTickedNodeList& aNodesList)
{
    TdmCropUtils utils(&fStore.Database(), fPermission);
    for (const TCropTickedNode& item : aNodesList) {
        TMvTreeNode* node = nullptr;
        // The stored pointer is only compared with live nodes and never followed, as the tree may
        // have been refilled since the list was made. If it is not found, the paddock is searched
        // by its number, first as a paddock and then as a sub-paddock.
        for (TMvTreeNode* each = fctvSelection->First(); each && !node;
             each = fctvSelection->Next(each))
            if (each == item.fNodeItemId)
                node = each;
        if (!node)
            node = FindTreeNodeByID(*fctvSelection, item.fPaddockID, cntPaddock);
        if (!node)
            node = FindTreeNodeByID(*fctvSelection, item.fPaddockID, cntSubPaddock);
        if (!node || node->Level() == 0)
            continue;
        QString name;
        // Stays at -1 when the paddock is not found, which the text shows as (unknown). An area of
        // 0 is a real value and shows as (0).
        double arable = -1;
        double total = -1;
        int32_t season1 = 0;
        if (ltPaddock.FindKey({item.fPaddockID})) {
            name = ltPaddock.FieldValue(QStringLiteral("PaddockName")).toString();
            arable = ltPaddock.FieldValue(QStringLiteral("ArableArea")).toDouble();
            total = ltPaddock.FieldValue(QStringLiteral("TotalArea")).toDouble();
            season1 = ltPaddock.FieldValue(QStringLiteral("Season1ID")).toInt();
        }
        const auto area = [](double aArea) {
            return aArea <= -1 ? QStringLiteral("(unknown)") : u'(' + AreaText(aArea) + u')';
        };
        QString text = name;
        switch (NodeTextMode) {
        case 1:
            text = WithBracket(name, SeasonText(utils, season1, 0, false));
            break;
        case 2:
            text = name + Bullet + area(arable);
            break;
        case 3:
            text = name + Bullet + area(total);
            break;
        default:
            break;
        }
        node->SetText(text);
    }
    fctvSelection->viewport()->update();
}

// Highlights the host's remembered nodes again in the visible tree. Nodes are matched by comparing
// pointers, so ones that are no longer in the tree are simply not found.
void TFrmCropActivityMain::SelectPreviousNode()
{
    ICropCentreForm* form = CentreFormIntf();
    if (!form || (!HistoryFormInCentre() && form->FormClass() != TCropCentreFormClass::cfcActivity))
        return;
    if (TMvTreeView* tree = GetCurrentTreeView())
        for (TMvTreeNode* wanted : std::as_const(fHost.SelectedNodes()))
            for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
                if (node == wanted)
                    node->MultiSelected = true;
    if (HistoryFormInCentre() && fHistoryList) {
        // The two areas are fetched into the window's fields before the totals are refreshed.
        fHistoryList->GetCropArea(fSelectedCropArea, fSelectedCropAreaProjected);
        fHistoryList->UpdateSummaryTotals();
    }
}

// --- the centre panel ------------------------------------------------------------------------

ICropCentreForm* TFrmCropActivityMain::CentreFormIntf() const
{
    return dynamic_cast<ICropCentreForm*>(fpnlCentre->Form());
}

// The embedded database is given the date as text in its stored form, so that it compares properly
// with the column; other servers take a real date-time value.
QVariant CropBoundDateTime(const TDbDatabase& aDb, const QDateTime& aValue)
{
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? QVariant(TDbDialect::StoredDateTimeText(aValue))
               : QVariant(aValue);
}

bool TFrmCropActivityMain::CurrentSeasonsChecked() const
{
    return chkCurrentSeasons->isChecked();
}

bool TFrmCropActivityMain::ClosedSeasonsChecked() const
{
    return chkClosedSeasons->isChecked();
}

// True for every centre form that is not an activity, so the To Do List counts as well as the
// history.
bool TFrmCropActivityMain::HistoryFormInCentre() const
{
    const ICropCentreForm* form = CentreFormIntf();
    return form && form->FormClass() != TCropCentreFormClass::cfcActivity;
}

// Stricter than HistoryFormInCentre for a crop plan, which locks the combos, but an empty centre
// is allowed here.
bool TFrmCropActivityMain::IsNavigationAllowed() const
{
    const ICropCentreForm* form = CentreFormIntf();
    return !form || (form->FormClass() != TCropCentreFormClass::cfcActivity &&
                     form->FormClass() != TCropCentreFormClass::cfcCropPlan);
}

TCropCentreForm TFrmCropActivityMain::CentreForm()
{
    const ICropCentreForm* form = CentreFormIntf();
    return form ? form->CentreForm() : ccfNone;
}

bool TFrmCropActivityMain::OpenSeasonChanged()
{
    ICropCentreForm* form = CentreFormIntf();
    ICropActivityOpenForm* open = form ? form->OpenForm() : nullptr;
    return open && open->IsOpenSeasonForm() && open->SeasonChanged();
}

// The controller belongs to the store; the caller must not delete it.
ICropTreeActivity* TFrmCropActivityMain::TreeActivity()
{
    return &fStore.Controller();
}

void TFrmCropActivityMain::fpnlCentreAfterFormChanged()
{
    ICropCentreForm* form = CentreFormIntf();
    if (QWidget* widget = fpnlCentre->Form())
        TQvUIStandard::ApplyAll(widget);
    // The controller gets null when the new centre form offers no open form, so it does not go on
    // using the previous one.
    fStore.Controller().SetOpenForm(form ? form->OpenForm() : nullptr);
    if (form && form->FormClass() == TCropCentreFormClass::cfcActivity) {
        QWidget* action = form->ActionButton();
        QWidget* next = form->NextButton();
        const bool withAction =
            fCentreFormClass == QLatin1String("TFrmCropActivityRecommendation") ||
            fCentreFormClass == QLatin1String("TFrmCropActivityMonitoringAndTest");
        // The action button appears only for the two classes named above, and only while the next
        // button is absent or hidden. isHidden is used because it gives the right answer before
        // the form is on screen.
        if (action)
            action->setVisible(withAction && !(next && !next->isHidden()));
    }
    const bool allowed = IsNavigationAllowed();
    comboTreeview->setEnabled(allowed);
    CmbPropFilter->setEnabled(allowed);
}

// Queues a form that ShowDefaultActivityForm will show once in place of the usual one.
void TFrmCropActivityMain::SetNextForm(QWidget* aForm, const QString& aFormClass)
{
    fNextForm = aForm;
    fNextFormClass = aFormClass;
}

// Puts the window back to browsing after an activity: the queued form, the To Do List or the
// history goes into the centre, then the tree used before the activity returns and the list is
// brought up to date.
void TFrmCropActivityMain::ShowDefaultActivityForm(bool aClosingOrCancelingActivity,
                                                   int32_t aFocusedActivityID)
{
    const ICropCentreForm* current = CentreFormIntf();
    // Has to be asked now, because the current form is replaced further down.
    const bool canceling = current && current->FormClass() == TCropCentreFormClass::cfcActivity &&
                           current->CancelingActivity();
    pnlActivityHeading->setText(QStringLiteral("Activity History"));
    bool focusGrid = false;
    if (fNextForm) {
        QWidget* next = fNextForm;
        // Cleared before the form is shown, so the queue is used up once and the next call goes to
        // the default form.
        fNextForm = nullptr;
        fNextFormClass.clear();
        fHost.ShowFormInHost(next);
    } else if (fCropDefaultForm == cdfActivityToDoList) {
        fHost.ShowFormInCentrePanel(fHost.FormInstance(CropToDoListFormClass),
                                    CropToDoListFormClass, *fpnlCentre);
        pnlActivityHeading->setText(QStringLiteral("To Do List"));
    } else {
        fHost.ShowFormInCentrePanel(fHost.FormInstance(CropActivityHistoryFormClass),
                                    CropActivityHistoryFormClass, *fpnlCentre);
        pnlActivityHeading->setText(QStringLiteral("Activity History"));
        focusGrid = true;
    }
    if (fTreeviewBeforeActivity == LocationTreeIndex) {
        // After closing or cancelling, a list by location is not reloaded; only its totals and the
        // expanded state of the grid are renewed.
        if (aClosingOrCancelingActivity || canceling) {
            UpdateActivitySummaryTotals();
            if (ICropCentreForm* form = CentreFormIntf(); form && HistoryFormInCentre())
                form->ForceHistoryGridExpandState();
        } else if (fHistoryList) {
            fHistoryList->LoadByLocation();
        }
    } else if (fTreeviewBeforeActivity == SeasonTreeIndex) {
        ShowTree(tvSeason);
        comboTreeview->setCurrentIndex(SeasonTreeIndex);
        RefreshActivityHistoryBySeason();
    } else {
        ShowTree(tvDate);
        comboTreeview->setCurrentIndex(DateTreeIndex);
        RefreshActivityHistoryByDate();
    }
    // The activity is over, so its closed locations no longer block ticking.
    fInactiveLocationTicked = false;
    // Comes after the load, so the row to focus can be in the list. It applies only when the
    // history form was put in the centre here.
    if (focusGrid && fHistoryList)
        fHistoryList->FocusActivity(aFocusedActivityID);
}

// --- the activity list -----------------------------------------------------------------------

void TFrmCropActivityMain::SetHistoryList(std::unique_ptr<ICropActivityHistoryList> aList)
{
    fHistoryList = std::move(aList);
}

// Collects the IDs of the highlighted paddocks and sub-paddocks and reloads the list from them. A
// highlighted property adds nothing by itself, and with nothing highlighted the ID list stays
// empty.
void TFrmCropActivityMain::DoActivityHistoryByLocation()
{
    if (!HistoryFormInCentre())
        return;
    const TBusyScope busy;
    fActHistFilter_PaddockIDs.clear();
    for (TMvTreeNode* node = fctvSelection->First(); node; node = fctvSelection->Next(node)) {
        // A new selection also clears the tractor marks of the activity looked at before.
        node->ImageIndex = UnmarkedImageIndex;
        if ((node->Level() == 1 || node->Level() == 2) && node->MultiSelected &&
            !fActHistFilter_PaddockIDs.contains(node->StringData1))
            fActHistFilter_PaddockIDs << node->StringData1;
    }
    if (fHistoryList)
        fHistoryList->LoadByLocation();
}

void TFrmCropActivityMain::RefreshActivityHistoryBySeason()
{
    if (fHistoryList)
        fHistoryList->LoadBySeason();
}

// The list reads the date condition from the window, so fDateWhereClause and fDateWhereValues must
// be set before this call.
void TFrmCropActivityMain::RefreshActivityHistoryByDate()
{
    if (fHistoryList)
        fHistoryList->LoadByDate();
}

void TFrmCropActivityMain::UpdateActivitySummaryTotals()
{
    if (fHistoryList)
        fHistoryList->UpdateSummaryTotals();
}
