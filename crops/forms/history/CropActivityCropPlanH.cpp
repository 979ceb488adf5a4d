/*
 * Shows the planned activities of a source season and paddock in the main window's activity list
 * table, where the user ticks the ones to save onto the paddocks ticked in the main window. Tick
 * signals and grid clicks lead to UpdateDestination, which takes the crop type from the
 * destination season and allows ticks only while there is one. A changed crop type refilters the
 * season box, a changed season reloads the paddock box, and either selection reloads the grid.
 * TCropPlanP does the loading, ticking and saving; this form holds the selections and the view.
 */
#include "crops/forms/history/CropActivityCropPlanH.h"

#include "core/base/MvExcept.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/signals/mvSignalClient.h"
#include "crops/forms/history/CropActivityCropPlanP.h"
#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/history/CropActivityHistoryP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "datasets/Qv.SupportMode.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvTickDelegate.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kIsSelected = QStringLiteral("IsSelected");

// The constructor takes its main window from here, so creating the form without one fails with
// this exception instead of a null access later.
TFrmCropActivityMain& MainWindow()
{
    if (!FrmCropActivityMain)
        throw EMvException(QStringLiteral("The crop plan needs the crop main window"));
    return *FrmCropActivityMain;
}

// The plan has no table of its own: it loads its rows into the one the history list shows, and a
// list of another type is refused.
TMvMemTable& GridTable(TFrmCropActivityMain& aMain)
{
    auto* list = dynamic_cast<TCropActivityHistoryList*>(aMain.HistoryList());
    if (!list)
        throw EMvException(QStringLiteral("The crop plan needs the activity list"));
    return list->mtActHistGrid;
}

// 0 stands for no selection, which the filters compare and pass on as an id.
int32_t SelectedID(const QComboBox& aCombo)
{
    return aCombo.currentIndex() < 0 ? 0 : aCombo.currentData().toInt();
}

// Name is the grid column's own name and Field the table field behind it. BindGrid puts a computed
// item in the place of the field for some columns.
struct TColumnDef
{
    const char* Name;
    const char* Field;
    const char* Caption;
    TcxValueType Type;
};

// In the order of TfrmCropActivityCropPlan::TColumn: the history's shown columns after the tick.
const TColumnDef ColumnDefs[] = {
    {"viewActHistIsSelected", "IsSelected", "", TcxValueType::vtBoolean},
    {"viewActHistActivityDate", "ActivityDate", "Date", TcxValueType::vtDateTime},
    {"viewActHistActivity", "Activity", "Activity", TcxValueType::vtString},
    {"viewActHistSumActivityAreaInHectares", "SumActivityAreaInHectares", "Area (ha)",
     TcxValueType::vtFloat},
    {"viewActHistActivityCostPerHectare", "ActivityCostPerHectare", "Exp / ha",
     TcxValueType::vtCurrency},
    {"viewActHistCostForArea", "CostForArea", "Exp Total", TcxValueType::vtCurrency},
    {"viewActHistActivityIncomePerHectare", "ActivityIncomePerHectare", "Inc / ha",
     TcxValueType::vtCurrency},
    {"viewActHistIncomeForArea", "IncomeForArea", "Inc Total", TcxValueType::vtCurrency},
};

// The data set a hidden grid is bound to.
TMvMemTable* GridData(const TCropEditGrid* aGrid)
{
    // Null as well when the source's data set is not a TMvMemTable.
    return aGrid && aGrid->DataSource() ? dynamic_cast<TMvMemTable*>(aGrid->DataSource()->DataSet())
                                        : nullptr;
}

} // namespace

void RegisterCropPlanForm()
{
    RegisterCropFormClass(CropPlanFormClass,
                          [](QWidget* aOwner) { return new TfrmCropActivityCropPlan(aOwner); });
}

TfrmCropActivityCropPlan::TfrmCropActivityCropPlan(
    QWidget* aOwner, std::shared_ptr<IQuorvelSupportMode> aSupportMode)
    : QWidget(aOwner)
    , fMain(MainWindow())
    , fSupportMode(CropHistorySupportMode(std::move(aSupportMode)))
    , fPlan(std::make_unique<TCropPlanP>(fMain.Store(), GridTable(fMain)))
    , lfcCropActivityCropPlan(NewCropHistoryFormatController())
{
    setObjectName(QStringLiteral("frmCropActivityCropPlan"));
    setWindowTitle(QStringLiteral("Crop Plan"));
    // The columns must exist before BindGrid links them, and the stored layout is laid over the
    // finished grid last.
    CreateControls();
    BindGrid();
    LoadSettings();
    // Reading the layout back can resize columns and so queue a save. With the flag down again
    // that queued call does nothing, and the layout just read is not stored again.
    fSavePending = false;
    fPlan->OnBindProductGrids = [this](bool aRecommendation) { BindProductGrids(aRecommendation); };
    fPlan->LoadSeasonList();
    comboPaddock->setEnabled(false);
    // Stays in the store until the form is closed; both closeEvent and CloseClick take it out.
    fPlan->CreatePlaceholderActivity(*fMain.LocationTree());
}

TfrmCropActivityCropPlan::~TfrmCropActivityCropPlan()
{
    // The signal client goes first, so that no tick signal reaches a form being taken down. The
    // grids are child widgets, which QWidget deletes only after this form's members are gone, so
    // they let go of their data sources here.
    sigCropPlan.reset();
    fPlan->OnBindProductGrids = nullptr;
    grdProducts->SetDataSource(nullptr);
    grdSpray->SetDataSource(nullptr);
    viewActHist->SetDataSource(nullptr);
}

void TfrmCropActivityCropPlan::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlCropPlanSelectors = new QFrame(this);
    pnlCropPlanSelectors->setObjectName(QStringLiteral("pnlCropPlanSelectors"));
    pnlCropPlanSelectors->setAutoFillBackground(true);
    QPalette palette = pnlCropPlanSelectors->palette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pnlCropPlanSelectors->setPalette(palette);
    auto* selectors = new QHBoxLayout(pnlCropPlanSelectors);
    selectors->addWidget(new QLabel(QStringLiteral("Season"), pnlCropPlanSelectors));
    comboSeason = new QComboBox(pnlCropPlanSelectors);
    comboSeason->setObjectName(QStringLiteral("comboSeason"));
    comboSeason->setMinimumContentsLength(30);
    selectors->addWidget(comboSeason);
    selectors->addWidget(new QLabel(QStringLiteral("Paddock"), pnlCropPlanSelectors));
    comboPaddock = new QComboBox(pnlCropPlanSelectors);
    comboPaddock->setObjectName(QStringLiteral("comboPaddock"));
    comboPaddock->setMinimumContentsLength(20);
    selectors->addWidget(comboPaddock);
    selectors->addStretch();
    layout->addWidget(pnlCropPlanSelectors);

    CreateGrid();
    layout->addWidget(grdActHist, 1);

    // The calculations read the copied activity's spray and product rows through these.
    for (auto [grid, name] : {std::pair{&grdProducts, "grdProducts"}, {&grdSpray, "grdSpray"}}) {
        *grid = new TCropEditGrid(this);
        (*grid)->setObjectName(QLatin1String(name));
        (*grid)->SetEditable(false);
        (*grid)->hide();
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnSave);
    layout->addLayout(bottom);

    // QComboBox sends activated only for a choice by the user. Code that sets the index itself has
    // to call SeasonSelected or update the filter ids.
    connect(comboSeason, &QComboBox::activated, this, [this] { SeasonSelected(); });
    connect(comboPaddock, &QComboBox::activated, this, [this] { PaddockSelected(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseClick(); });
}

void TfrmCropActivityCropPlan::CreateGrid()
{
    grdActHist = new TmvcxGrid(this);
    grdActHist->setObjectName(QStringLiteral("grdActHist"));
    viewActHist = grdActHist->CreateGroupedView(QStringLiteral("viewActHist"));
    viewActHist->SetFormatController(lfcCropActivityCropPlan.get());
    // The ticks are the only change the grid takes, one click each.
    viewActHist->SetDataOptions({});
    viewActHist->setSelectionBehavior(QAbstractItemView::SelectItems);
    viewActHist->setShowGrid(false);
    viewActHist->SetColumnAutoWidth(true);
    viewActHist->SetShowFooter(false);
    for (const TColumnDef& def : ColumnDefs) {
        TmvcxGridColumn& column = viewActHist->CreateColumn(QLatin1String(def.Name));
        column.Caption = QLatin1String(def.Caption);
        column.ValueType = def.Type;
        column.Editing = false;
        // Works from the row's fields and not from the columns, since the status and growth stage
        // have no column. The current time is read at each call, so the colour follows the clock
        // without a reload.
        column.OnGetContentColor = [this](int aRecordIndex) {
            try {
                return IsCropProjectedRow(
                           RecordValue(aRecordIndex, QStringLiteral("ActivityStatusID")),
                           RecordValue(aRecordIndex, QStringLiteral("ActivityDate")),
                           RecordValue(aRecordIndex, QStringLiteral("GrowthStage")),
                           QDateTime::currentDateTime())
                           ? CropProjectedRowColour()
                           : QColor();
            } catch (const std::exception&) {
                // A row that cannot be read keeps the default style.
                return QColor();
            }
        };
        if (def.Type == TcxValueType::vtFloat)
            column.HorzAlignment = Qt::AlignRight;
    }
    viewActHist->Column(colIsSelected).HorzAlignment = Qt::AlignHCenter;
    viewActHist->setItemDelegateForColumn(colIsSelected, new TMvTickDelegate(viewActHist));

    // The form's own menu in place of the grid's.
    pmuTick = new QMenu(this);
    pmuTick->setObjectName(QStringLiteral("pmuTick"));
    actTickAll = pmuTick->addAction(QStringLiteral("Tick All"));
    actUntickAll = pmuTick->addAction(QStringLiteral("Untick All"));
    viewActHist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(viewActHist, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
        pmuTick->popup(viewActHist->viewport()->mapToGlobal(aAt));
    });
    connect(actTickAll, &QAction::triggered, this, [this] { SetAllPlanTicks(true); });
    connect(actUntickAll, &QAction::triggered, this, [this] { SetAllPlanTicks(false); });
    connect(viewActHist, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& aIndex) { CellClicked(aIndex); });
    connect(viewActHist, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& aIndex) { OpenActivity(aIndex.row()); });
    // Needed for the space bar: the view would otherwise handle the key before the form sees it.
    viewActHist->installEventFilter(this);
    // A run of resizes (a layout read back, a drag) stores the layout once.
    connect(viewActHist->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (fSavePending)
            return;
        fSavePending = true;
        // The queued call runs once control is back in the event loop, so ten resizes in one drag
        // step still queue a single save. The flag is tested again there because a direct
        // SaveSettings may have done the work meanwhile. With this as the context object, a form
        // deleted before then gets no call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (fSavePending)
                    SaveSettings();
            },
            Qt::QueuedConnection);
    });
}

void TfrmCropActivityCropPlan::BindGrid()
{
    TMvMemTable& table = GridTable(fMain);
    fGridSource = new TCropHistoryGridSource(table, this);
    fGridSource->setObjectName(QStringLiteral("mdsActHistGrid"));
    // One item per column, in the order of TColumn. Each starts as the plain field of its name,
    // and the computed items below replace some of them before the columns are linked.
    std::vector<int> items(colCount, -1);
    for (int column = 0; column < colCount; ++column)
        items[size_t(column)] = fGridSource->ItemIndex(QLatin1String(ColumnDefs[column].Field));
    items[colActivity] = fGridSource->AddComputedItem([this](int aRecord) -> QVariant {
        QVariant activity = RecordValue(aRecord, QStringLiteral("Activity"));
        // An empty activity stays empty in a plain row. When the grid is grouped by activity it
        // still goes through the text function, as the group needs a caption.
        if (activity.isNull() && !IsGroupedByActivity())
            return activity;
        return CropHistoryActivityText(
            activity.toString(), RecordValue(aRecord, QStringLiteral("ActivityTypeID")).toInt(),
            RecordValue(aRecord, QStringLiteral("ActivitySubTypeID")), IsGroupedByActivity(),
            fSupportMode->IsSupportMode());
    });
    for (const int column :
         {int(colSumActivityAreaInHectares), int(colActivityCostPerHectare), int(colCostForArea),
          int(colActivityIncomePerHectare), int(colIncomeForArea)}) {
        const QString field = QLatin1String(ColumnDefs[column].Field);
        // Tells ShownValue which side the figure is on, as an activity type may leave one side
        // blank and show the other.
        const bool income = column == colActivityIncomePerHectare || column == colIncomeForArea;
        items[size_t(column)] = fGridSource->AddComputedItem(
            [this, field, income](int aRecord) { return ShownValue(aRecord, field, income); });
    }
    for (int column = 0; column < colCount; ++column)
        viewActHist->LinkColumn(viewActHist->Column(column), items[size_t(column)],
                                ColumnDefs[column].Type);
    viewActHist->Loaded();
    viewActHist->sortByColumn(colActivityDate, Qt::AscendingOrder);
    viewActHist->SetDataSource(fGridSource);
    // The view follows every load and tick of the list while the plan is open.
    const QPointer<TfrmCropActivityCropPlan> self(this);
    // This handler sits on the list's table, which does not belong to the form. Once the form is
    // gone self is null and the handler does nothing; capturing this would leave a dangling
    // pointer there.
    table.Handlers().OnDataChange = [self](TMvMemTable&) {
        if (self && self->fGridSource)
            self->fGridSource->Invalidate();
    };
}

QVariant TfrmCropActivityCropPlan::RecordValue(int aRecordIndex, const QString& aField) const
{
    // Looks the field up by name in the source, so it also reads fields without a column, and
    // returns the stored value where a column shows a computed one.
    return fGridSource ? fGridSource->GetValue(aRecordIndex, fGridSource->ItemIndex(aField))
                       : QVariant();
}

QVariant TfrmCropActivityCropPlan::ShownValue(int aRecordIndex, const QString& aField,
                                              bool aIncome) const
{
    // An empty value, not a zero, is returned for the side that does not apply to the activity
    // type, so the cell stays blank.
    if (IsCropHistoryValueBlank(RecordValue(aRecordIndex, QStringLiteral("ActivityTypeID")).toInt(),
                                aIncome))
        return {};
    return RecordValue(aRecordIndex, aField);
}

bool TfrmCropActivityCropPlan::IsGroupedByActivity() const
{
    // Grouping lists the column indexes the view is grouped by, at whatever level, so one hit is
    // enough.
    const std::vector<int>& grouping = viewActHist->Grouping();
    return std::find(grouping.begin(), grouping.end(), int(colActivity)) != grouping.end();
}

void TfrmCropActivityCropPlan::SaveSettings()
{
    // Lowered first, so that a save still in the queue finds nothing left to do.
    fSavePending = false;
    StoreCropHistoryGridLayout(*viewActHist, *this);
}

void TfrmCropActivityCropPlan::LoadSettings()
{
    RestoreCropHistoryGridLayout(*viewActHist, *this);
}

TMvMemTable* TfrmCropActivityCropPlan::SprayGridData()
{
    return GridData(grdSpray);
}

TMvMemTable* TfrmCropActivityCropPlan::ProductGridData()
{
    return GridData(grdProducts);
}

TDbTable* TfrmCropActivityCropPlan::CostSource()
{
    return &fMain.Store().tblStorageBatch;
}

void TfrmCropActivityCropPlan::BindProductGrids(bool aRecommendation)
{
    TdmCropActivity& store = fMain.Store();
    // Both grids switch together: products from the recommendation with spray rows from the
    // activity would mix two sources in one calculation. TCropPlanP calls this through
    // OnBindProductGrids.
    grdProducts->SetDataSource(aRecommendation ? &store.dsRecomProductsHistory
                                               : &store.dsProductHistory);
    grdSpray->SetDataSource(aRecommendation ? &store.dsRecomSprayHistory : &store.dsActivitySpray);
}

bool TfrmCropActivityCropPlan::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The space bar ticks the focused activity, as a click on its box does.
    if (aWatched == viewActHist && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space) {
        // Only the tick column takes the space bar. Returning true keeps the key from the view; in
        // other columns it goes on as usual.
        const QModelIndex current = viewActHist->currentIndex();
        if (current.isValid() && current.column() == colIsSelected) {
            CellClicked(current);
            return true;
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmCropActivityCropPlan::CellClicked(const QModelIndex& aIndex)
{
    // A row on screen is not a record number once the grid is sorted or grouped, so it is
    // translated first. A negative result means that there is no record to tick.
    const int record = aIndex.isValid() ? viewActHist->RecordIndexAtRow(aIndex.row()) : -1;
    if (record >= 0 && aIndex.column() == colIsSelected && fValid)
        ToggleTick(record);
    // Runs for a click in any column and after the toggle, which goes by fValid as it was last
    // worked out. It refreshes that state and tells the user when there is no destination.
    CheckDestination();
}

void TfrmCropActivityCropPlan::ToggleTick(int aRecordIndex)
{
    if (!fValid)
        return;
    // The new tick is the opposite of what the row holds now. The grid is redrawn through the
    // table's OnDataChange handler, not from here.
    fPlan->SetPlanTick(RecordValue(aRecordIndex, QStringLiteral("ActivityHistoryID")),
                       RecordValue(aRecordIndex, QStringLiteral("ActivitySubTypeID")),
                       !RecordValue(aRecordIndex, kIsSelected).toBool());
}

void TfrmCropActivityCropPlan::InitActivity(int32_t, int32_t)
{
    // Neither id is used: the grid depends on the season and paddock filters alone.
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    // A form hidden and shown again keeps its signal client and its selections.
    if (fShown)
        return;
    fShown = true;
    sigCropPlan = std::make_unique<TNewSignalClient>();
    sigCropPlan->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&,
                                          int32_t, const TObjectPtr&) { UpdateDestination(); });
    // A first paddock, the last one unticked, and every other tick the controller handled.
    for (const char* key : {"fCFirstPaddockTicked", "cLPU", "cCTB"})
        sigCropPlan->RegisterKey(QLatin1String(key));
    // Works out the starting state, since ticks made before the keys were registered sent this
    // form no signal.
    UpdateDestination();
}

void TfrmCropActivityCropPlan::closeEvent(QCloseEvent* aEvent)
{
    SaveSettings();
    fPlan->RemovePlaceholderActivity();
    // The form is freed unless the fOnClose handler sets another action. deleteLater is used
    // because the close event is still being handled by this object.
    TCloseAction action = caFree;
    if (fOnClose)
        fOnClose(this, action);
    aEvent->accept();
    if (action == caFree)
        deleteLater();
}

// --- the destination ---------------------------------------------------------------------------

bool TfrmCropActivityCropPlan::UpdateDestination()
{
    const TActivityHistoryController& controller = fMain.Store().Controller();
    // 0 means no destination season. It gives crop type 0 and so fValid false, which clears the
    // ticks and disables both boxes and the tick menu.
    const int32_t season = controller.SeasonsSet() ? controller.SeasonBlock().SeasonID : 0;
    const int32_t cropType = season < 1 ? 0 : fPlan->GetCropTypeForSeason(season);
    // Kept from before the change, to tell below whether the source lists have to be rebuilt.
    const int32_t oldCropType = fDestinationCropTypeID;
    const bool oldValid = fValid;
    fDestinationCropTypeID = cropType;
    // The ticks take a change only while fValid holds.
    fValid = cropType > 0;
    if (!fValid) {
        fDestinationCropTypeID = 0;
        // Ticks set for a destination that no longer exists must not be left for a later save.
        SetAllPlanTicks(false);
    }
    comboSeason->setEnabled(fValid);
    comboPaddock->setEnabled(fValid && comboSeason->count() > 0);
    if (!comboPaddock->isEnabled())
        comboPaddock->setCurrentIndex(-1);
    actTickAll->setEnabled(fValid);
    actUntickAll->setEnabled(fValid);
    // Ticking another paddock of the same crop type ends here, so the source season and paddock
    // the user chose are kept.
    if (fValid != oldValid || fDestinationCropTypeID != oldCropType) {
        FilterSeasonsByCropType(fDestinationCropTypeID);
        // The filter fills the box with its signals blocked, so the new selection is taken over by
        // this call.
        SeasonSelected();
    }
    return fValid;
}

void TfrmCropActivityCropPlan::CheckDestination()
{
    if (!UpdateDestination())
        ShowMsg(QStringLiteral("Please tick at least one paddock with an active season before "
                               "ticking planned activities"));
}

// --- the source --------------------------------------------------------------------------------

void TfrmCropActivityCropPlan::FilterSeasonsByCropType(int32_t aCropTypeID)
{
    // With no season for the crop type, both filter ids go back to 0 along with the emptied boxes.
    const std::vector<TCropPlanSeason> seasons = fPlan->SeasonsOfCropType(aCropTypeID);
    const QSignalBlocker blocker(comboSeason);
    comboSeason->clear();
    for (const TCropPlanSeason& season : seasons)
        comboSeason->addItem(season.SeasonDescription, season.SeasonID);
    if (seasons.empty()) {
        comboSeason->setCurrentIndex(-1);
        fFilterSeasonID = 0;
        fFilterPaddockID = 0;
        comboPaddock->clear();
        comboPaddock->setEnabled(false);
        return;
    }
    // The default is an id, which findData turns into its position; an id that is not listed gives
    // -1, no selection.
    comboSeason->setCurrentIndex(comboSeason->findData(TCropPlanP::DefaultSeason(seasons)));
}

void TfrmCropActivityCropPlan::SeasonSelected()
{
    const int32_t season = SelectedID(*comboSeason);
    // Choosing the same season again reloads nothing, which keeps the chosen paddock and the
    // loaded rows.
    if (season == fFilterSeasonID)
        return;
    fFilterSeasonID = season;
    // Must come before the grid is loaded: it also sets fFilterPaddockID, and the old one belongs
    // to the previous season.
    LoadPaddockList();
    comboPaddock->setEnabled(fFilterSeasonID > 0);
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::PaddockSelected()
{
    const int32_t paddock = SelectedID(*comboPaddock);
    if (paddock == fFilterPaddockID)
        return;
    fFilterPaddockID = paddock;
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::LoadPaddockList()
{
    const QSignalBlocker blocker(comboPaddock);
    comboPaddock->clear();
    for (const TCropPlanPaddock& paddock : fPlan->LoadPaddockList(fFilterSeasonID))
        comboPaddock->addItem(paddock.PaddockName, paddock.PaddockID);
    // The first paddock after "Show All".
    comboPaddock->setCurrentIndex(std::min(1, comboPaddock->count() - 1));
    // With "Show All" and three paddocks the count is 4 and index 1 is chosen. "Show All" alone
    // gives index 0, and an empty list gives -1, for which SelectedID returns 0.
    fFilterPaddockID = SelectedID(*comboPaddock);
}

void TfrmCropActivityCropPlan::LoadCropPlanGrid()
{
    fPlan->LoadCropPlanGrid(fFilterSeasonID, fFilterPaddockID);
    // The grid source is told to read again after the rows have been replaced beneath it.
    fGridSource->Invalidate();
}

void TfrmCropActivityCropPlan::SetAllPlanTicks(bool aValue)
{
    fPlan->SetAllPlanTicks(aValue);
    fGridSource->Invalidate();
}

void TfrmCropActivityCropPlan::OpenActivity(int aRow)
{
    const int record = viewActHist->RecordIndexAtRow(aRow);
    // A row without a record, such as one that only heads a group, gets the same message as a
    // missing crops window.
    if (!FrmCropsMain || record < 0) {
        ShowMsg(QStringLiteral("Cannot display activity. Please restart Cropping."));
        return;
    }
    OpenCropHistoryActivity(fMain, RecordValue(record, QStringLiteral("ActivityHistoryID")).toInt(),
                            cdfActivityHistory);
}

// --- saving ------------------------------------------------------------------------------------

void TfrmCropActivityCropPlan::SaveClick()
{
    // The paddocks ticked in the main window are the destination. A null list is passed on as an
    // empty one, so Save always has a list to judge.
    const TCropTickedNodeListPtr paddocks = fMain.GetPaddocksToDoThisActivityOn(true, false);
    // When Save returns false the plan stays open with its ticks, and the user can go on from
    // there.
    if (!fPlan->Save(paddocks ? *paddocks : TCropTickedNodeList{}))
        return;
    fMain.ShowDefaultActivityForm(false, 0);
}

void TfrmCropActivityCropPlan::CloseClick()
{
    // Taken out before the main window switches to its default form, so that the form does not
    // open with the placeholder still in the store.
    fPlan->RemovePlaceholderActivity();
    fMain.ShowDefaultActivityForm(false, 0);
}
