/*
 * Records a harvest: its costs, the yield, income, processing and freight figures of each produce
 * item, and the deliveries behind them. Each tab stands for one produce item, and switching tabs
 * filters the store's yield rows and points the delivery grid at the same item. Yield totals are
 * either worked out from the deliveries or typed by hand, as a flag on the yield row says, and
 * typing over calculated totals asks first. While open, the form puts its own handlers, filter and
 * formats on the shared store and location tree, and these must be taken off again when it closes.
 */
#include "crops/forms/activities/CropActivityHarvestingH.h"

#include "core/signals/mvSignalClient.h"
#include "crops/forms/activities/CropHarvestDeliveriesP.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/activities/CropYieldAdjustmentH.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbQuery.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBCurrencyText.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

const QString kFirstPaddockTicked = QStringLiteral("fCFirstPaddockTicked");
const QString kYieldTypeID = QStringLiteral("YieldTypeID");
// The field on the yield row that holds whether its totals come from the deliveries. The check box
// mirrors it.
const QString kAutoCalc = QStringLiteral("YieldTotalsFromDeliveries");
constexpr int32_t HarvestingType = 10;

const QString DeleteDeliveriesQuestion = QStringLiteral(
    "Deleting this harvesting activity will also delete the corresponding delivery records from "
    "the Inventory.\r\n\r\nContinue?");
const QString TurnOffQuestion =
    QStringLiteral("This will turn off the auto-calculation of totals from the delivery table. "
                   "\r\n\r\nProceed?");
const QString TurnOnQuestion =
    QStringLiteral("This will turn auto-calculation of totals from the delivery table on, and "
                   "reset these yield totals.\r\n\r\nProceed?");
// The yield row's money fields show plain figures while a harvest is on screen, and the
// currency format again once it has gone.
const QStringList kYieldMoneyFields{
    QStringLiteral("AvgPricePerHarvestUnit"),       QStringLiteral("ActivityIncome"),
    QStringLiteral("ActivityIncomePerHectare"),     QStringLiteral("ProcessingCost"),
    QStringLiteral("ProcessingCostPerHarvestUnit"), QStringLiteral("FreightCost"),
    QStringLiteral("FreightCostPerHarvestUnit")};
const QString kPlainMoneyFormat = QStringLiteral("0.00");
const QString kCurrencyMoneyFormat = QStringLiteral("$#,###,###,###,##0.00;-$#,###,###,###,##0.00");

// The formats sit on the store's own data source and outlive the form, so whatever sets the plain
// format must later put the currency format back.
void SetYieldMoneyFormat(TMvDataSource& aSource, const QString& aFormat)
{
    for (const QString& field : kYieldMoneyFields)
        aSource.SetFieldFormat(field, {aFormat, QString()});
}

const QString SaveFailed = QStringLiteral("The Save failed due to a problem with the database.\n"
                                          "Please contact MORVANE technical support");

} // namespace

TFrmCropActivityHarvesting::TFrmCropActivityHarvesting(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
    , ltStatus(&Store().Database())
    , sigHarvesting(std::make_unique<TNewSignalClient>())
{
    setObjectName(QStringLiteral("FrmCropActivityHarvesting"));
    ltStatus.SetTableName(QStringLiteral("AStat"));
    ltStatus.SetIndexFieldNames(QStringLiteral("ActivityStatus"));
    ltStatus.Open();
    dsStatus.SetDataSet(&ltStatus);
    CreateControls();
    // The delivery grid is there only when a factory is registered. Code that uses
    // fFrmDeliveryGrid must test it first, or rely on Deliveries() having returned a data set.
    if (ServiceLocator().HasService<IDeliveryGridFactory>()) {
        fFrmDeliveryGrid =
            ServiceLocator().GetService<IDeliveryGridFactory>()->Create(frmpnlDeliveryGrid);
        frmpnlDeliveryGrid->SetForm(fFrmDeliveryGrid->Widget());
    }
    // Makes sigHarvestingSignalChange pass over the first signal it receives, so it is set before
    // the key is registered.
    fSignalFlag = true;
    sigHarvesting->RegisterKey(kFirstPaddockTicked);
    sigHarvesting->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
            sigHarvestingSignalChange(aKey);
        });
}

TFrmCropActivityHarvesting::~TFrmCropActivityHarvesting()
{
    // The signal goes first, so that no paddock tick reaches a form that is already being taken
    // down.
    sigHarvesting->UnRegisterKey(kFirstPaddockTicked);
    // closeEvent may have done this and the next step already. ReleaseStore can be repeated
    // without harm, and RestoreLocationTree returns once its flag is cleared.
    ReleaseStore();
    RestoreLocationTree();
    // Lifts the range BuildYieldTabs put on the store's table, which would otherwise stay limited
    // to this activity's produce items.
    Store().tblYieldType.CancelRange();
    SetYieldMoneyFormat(Store().dsYieldHistory, kCurrencyMoneyFormat);
    if (fFrmDeliveryGrid) {
        // The listener holds a pointer to this form and must not outlast it.
        fFrmDeliveryGrid->RemovePriceDetailsListener();
        frmpnlDeliveryGrid->SetForm(nullptr);
    }
    // The combo is destroyed with the other child widgets, after the members dsStatus and
    // ltStatus, so it has to let go of them now.
    for (TMvDBLookupCombo* combo : {cmbStatus}) {
        combo->SetLookupSource(nullptr);
        combo->SetDataSource(nullptr);
    }
}

void TFrmCropActivityHarvesting::CreateControls()
{
    TdmCropActivity& store = Store();
    pnlHarvesting = new QWidget(pnlSelectionClient);
    pnlHarvesting->setObjectName(QStringLiteral("pnlHarvesting"));
    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(pnlHarvesting);
    auto* layout = new QVBoxLayout(pnlHarvesting);

    grpCosts = new QGroupBox(pnlHarvesting);
    grpCosts->setObjectName(QStringLiteral("grpCosts"));
    auto* costs = new QGridLayout(grpCosts);
    dbedtMachCost =
        NewBoundEdit(grpCosts, "dbedtMachCost", &store.dsActivityHistory, "MachineryCost");
    edtMacCostPerHa = NewBoundEdit(grpCosts, "edtMacCostPerHa", &store.dsActivityHistory,
                                   "MachineryCostPerHectare");
    dbedtLabourCost =
        NewBoundEdit(grpCosts, "dbedtLabourCost", &store.dsActivityHistory, "LabourCost");
    edtLabCostPerHa =
        NewBoundEdit(grpCosts, "edtLabCostPerHa", &store.dsActivityHistory, "LabourCostPerHectare");
    dbtxtActivityCost =
        NewBoundText(grpCosts, "dbtxtActivityCost", &store.dsActivityHistory, "ActivityCost");
    dbtxtActCostPH = NewBoundText(grpCosts, "dbtxtActCostPH", &store.dsActivityHistory,
                                  "ActivityCostPerHectare");
    btnMachineryCostDetails = new QPushButton(QStringLiteral("Details"), grpCosts);
    btnMachineryCostDetails->setObjectName(QStringLiteral("btnMachineryCostDetails"));
    btnLabourCostDetails = new QPushButton(QStringLiteral("Details"), grpCosts);
    btnLabourCostDetails->setObjectName(QStringLiteral("btnLabourCostDetails"));
    connect(btnMachineryCostDetails, &QPushButton::clicked, this,
            [this] { ShowMachineryCostDetails(Store(), this, IsReadOnly()); });
    connect(btnLabourCostDetails, &QPushButton::clicked, this,
            [this] { ShowLabourCostDetails(Store(), this, IsReadOnly()); });
    LayOutCostRows(*costs, grpCosts,
                   {{"Machinery Cost", dbedtMachCost, edtMacCostPerHa, btnMachineryCostDetails},
                    {"Labour Cost", dbedtLabourCost, edtLabCostPerHa, btnLabourCostDetails},
                    {"Total Cost", dbtxtActivityCost, dbtxtActCostPH, nullptr}});
    layout->addWidget(grpCosts);

    tabctlYield = new QTabBar(pnlHarvesting);
    tabctlYield->setObjectName(QStringLiteral("tabctlYield"));
    // The edit handlers are off while the tab changes, so that focus moving between editors in the
    // meantime is not taken for the user starting to type over a total.
    connect(tabctlYield, &QTabBar::currentChanged, this, [this](int aIndex) {
        HookYieldEditEvents(false);
        ShowYieldTab(aIndex);
        HookYieldEditEvents(true);
    });
    layout->addWidget(tabctlYield);

    pnlYieldTotals = new QWidget(pnlHarvesting);
    pnlYieldTotals->setObjectName(QStringLiteral("pnlYieldTotals"));
    auto* totals = new QGridLayout(pnlYieldTotals);
    TMvDataSource* yield = &store.dsYieldHistory;
    dbedtTotalYield = NewBoundEdit(pnlYieldTotals, "dbedtTotalYield", yield, "Yield");
    dbedtYieldPerHectare =
        NewBoundEdit(pnlYieldTotals, "dbedtYieldPerHectare", yield, "YieldPerHectare");
    dbedtTotalIncome = NewBoundEdit(pnlYieldTotals, "dbedtTotalIncome", yield, "ActivityIncome");
    dbedtTotalIncomePerHa =
        NewBoundEdit(pnlYieldTotals, "dbedtTotalIncomePerHa", yield, "ActivityIncomePerHectare");
    dbedtAvgPrice = NewBoundEdit(pnlYieldTotals, "dbedtAvgPrice", yield, "AvgPricePerHarvestUnit");
    dbedtProcessingCost =
        NewBoundEdit(pnlYieldTotals, "dbedtProcessingCost", yield, "ProcessingCost");
    dbedtProcessingCostPerHarvestUnit = NewBoundEdit(
        pnlYieldTotals, "dbedtProcessingCostPerHarvestUnit", yield, "ProcessingCostPerHarvestUnit");
    dbedtFreightCost = NewBoundEdit(pnlYieldTotals, "dbedtFreightCost", yield, "FreightCost");
    dbedtFreightCostPerHarvestUnit = NewBoundEdit(pnlYieldTotals, "dbedtFreightCostPerHarvestUnit",
                                                  yield, "FreightCostPerHarvestUnit");
    // Yields are quantities in the harvest unit, not money.
    for (TMvDBCurrencyEdit* plain : {dbedtTotalYield, dbedtYieldPerHectare})
        plain->SetUseCurrencySymbol(false);
    const auto label = [this](const char* aName, const char* aText) {
        auto* l = new QLabel(QLatin1String(aText), pnlYieldTotals);
        l->setObjectName(QLatin1String(aName));
        return l;
    };
    // The question marks stand until UpdateHarvestUnitLabels knows the produce item's unit.
    lblYieldUnit = label("lblYieldUnit", "? ");
    lblYieldUnitPerHa = label("lblYieldUnitPerHa", "? / ha");
    lblAvgPriceHarvestUnit = label("lblAvgPriceHarvestUnit", "/ ?");
    lblProcessingCostPerHarvestUnit = label("lblProcessingCostPerHarvestUnit", "/ ?");
    lblFreightCostPerHarvestUnit = label("lblFreightCostPerHarvestUnit", "/ ?");
    chkYieldTotalsFromDeliveries =
        new QCheckBox(QStringLiteral("Auto-Calculate Totals From Table"), pnlYieldTotals);
    chkYieldTotalsFromDeliveries->setObjectName(QStringLiteral("chkYieldTotalsFromDeliveries"));
    btnYieldDetails = new QPushButton(QStringLiteral("Details"), pnlYieldTotals);
    btnYieldDetails->setObjectName(QStringLiteral("btnYieldDetails"));
    connect(btnYieldDetails, &QPushButton::clicked, this, [this] { btnYieldDetailsClick(); });
    // One entry is one grid row: caption in column 0, total in 1, its unit in 2, the per-unit
    // figure in 3 and that figure's unit in 4. A null pointer leaves the cell empty.
    const struct
    {
        const char* Caption;
        QWidget* Total;
        QWidget* Unit;
        QWidget* Per;
        QWidget* PerUnit;
    } totalRows[] = {
        {"Total Yield", dbedtTotalYield, lblYieldUnit, dbedtYieldPerHectare, lblYieldUnitPerHa},
        {"Total Income", dbedtTotalIncome, nullptr, dbedtTotalIncomePerHa, nullptr},
        {"Avg. Price", dbedtAvgPrice, lblAvgPriceHarvestUnit, nullptr, nullptr},
        {"Processing Cost", dbedtProcessingCost, nullptr, dbedtProcessingCostPerHarvestUnit,
         lblProcessingCostPerHarvestUnit},
        {"Freight Cost", dbedtFreightCost, nullptr, dbedtFreightCostPerHarvestUnit,
         lblFreightCostPerHarvestUnit}};
    int row = 0;
    for (const auto& r : totalRows) {
        totals->addWidget(new QLabel(QLatin1String(r.Caption), pnlYieldTotals), row, 0);
        totals->addWidget(r.Total, row, 1);
        if (r.Unit)
            totals->addWidget(r.Unit, row, 2);
        if (r.Per)
            totals->addWidget(r.Per, row, 3);
        if (r.PerUnit)
            totals->addWidget(r.PerUnit, row, 4);
        ++row;
    }
    // After the five rows above, row is 5, so the check box comes below them across three columns.
    // The Details button sits in column 5 of the first row.
    totals->addWidget(chkYieldTotalsFromDeliveries, row, 0, 1, 3);
    totals->addWidget(btnYieldDetails, 0, 5);
    layout->addWidget(pnlYieldTotals);

    frmpnlDeliveryGrid = new TcsFormPanel(pnlHarvesting);
    frmpnlDeliveryGrid->setObjectName(QStringLiteral("frmpnlDeliveryGrid"));
    layout->addWidget(frmpnlDeliveryGrid, 1);
    btnDelivery_New = new QPushButton(pnlHarvesting);
    btnDelivery_New->setObjectName(QStringLiteral("btnDelivery_New"));
    btnDelivery_New->hide();
    connect(btnDelivery_New, &QPushButton::clicked, this, [this] { btnDelivery_NewClick(); });
    btnDelivery_Delete = new QPushButton(pnlHarvesting);
    btnDelivery_Delete->setObjectName(QStringLiteral("btnDelivery_Delete"));
    btnDelivery_Delete->hide();
    connect(btnDelivery_Delete, &QPushButton::clicked, this, [this] { btnDelivery_DeleteClick(); });

    const TActivityStatusPanel status =
        CreateActivityStatusPanel(pnlHarvesting, store, &dsStatus, "dtharvestduedate",
                                  [this] { ShowActivityNotes(Store(), this, IsReadOnly()); });
    pnlBottom = status.Panel;
    cmbStatus = status.Status;
    dtharvestduedate = status.DueDate;
    btnNotes = status.Notes;
    layout->addWidget(pnlBottom);

    // Lets eventFilter see the key presses of the two yield editors.
    for (TMvDBCurrencyEdit* editor : {dbedtTotalYield, dbedtYieldPerHectare})
        editor->installEventFilter(this);
    connect(ComboActivity, &QComboBox::activated, this, [this] { ComboActivityHarvestCloseUp(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });
}

// --- opening ---------------------------------------------------------------------------------

void TFrmCropActivityHarvesting::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    // The row went into edit or insert on the table itself: the bound controls follow.
    Store().dsActivityHistory.DataSetChanged();
    Store().dsYieldHistory.DataSetChanged();
    dtharvestduedate->SetDate(
        Store().tblActivityHistory.FieldValue(QStringLiteral("DueDate")).toDateTime());
}

// Takes the id from the store's current activity row, which must already exist. The paddock signal
// calls this as well, to pick up the id again.
void TFrmCropActivityHarvesting::NewActivity()
{
    fActivityHistoryID = Int(Store().tblActivityHistory, QStringLiteral("ActivityHistoryID"));
}

// Returns 0 for a season that does not exist, which ShowYieldTab treats as no crop type.
int32_t TFrmCropActivityHarvesting::CropTypeOfSeason(int32_t aSeasonID)
{
    TDbQuery season(&Store().Database());
    season.SetSQL(
        QStringLiteral("SELECT \"CropTypeID\" FROM \"CropSeasons\" WHERE \"SeasonID\" = :ID"));
    season.SetParam(QStringLiteral("ID"), aSeasonID);
    season.Open();
    return season.Eof() ? 0 : season.Fields(0).AsInteger();
}

void TFrmCropActivityHarvesting::LoadActivity(int32_t aActivityHistoryID, int32_t)
{
    // The flag keeps a second load from saving this form's own handler as the original, which
    // would leave the tree calling a destroyed form later.
    if (!fTreeHandlerSaved) {
        TMvTreeView* tree = Main().LocationTree();
        fSavedLocationTreeviewToggleCheckbox = tree->OnToggleCheckbox;
        fTreeHandlerSaved = true;
        tree->OnToggleCheckbox = [this](TMvTreeView& aTree, TMvTreeNode& aNode) {
            Event_LocationTreeviewToggleCheckbox(aTree, aNode);
        };
    }
    // With id 0 there is no stored activity to read, so only the tree handler has been put in
    // place.
    if (aActivityHistoryID == 0)
        return;
    fActivityHistoryID = aActivityHistoryID;
    TMvMemTable& activity = Store().tblActivityHistory;
    // A SeasonPercent of 0 or less means the activity belongs to the other season: 0 picks
    // OtherSeasonID, 60 picks SeasonID.
    fSeasonID = Num(activity, QStringLiteral("SeasonPercent")) <= 0
                    ? Int(activity, QStringLiteral("OtherSeasonID"))
                    : Int(activity, QStringLiteral("SeasonID"));
    fCropTypeID = CropTypeOfSeason(fSeasonID);
    BuildYieldTabs();
    // BuildYieldTabs returns early when the row has no activity, and this call still sets the
    // filter and the check box in that case.
    ShowYieldTab(0);
}

void TFrmCropActivityHarvesting::Event_LocationTreeviewToggleCheckbox(TMvTreeView& aTree,
                                                                      TMvTreeNode& aNode)
{
    // The paddocks of the harvest shown stay as they are: the tick is turned back.
    const auto handler = std::exchange(aTree.OnToggleCheckbox, nullptr);
    aNode.SetChecked(!aNode.Checked());
    aTree.OnToggleCheckbox = handler;
}

// Gives the tree its former handler back once. Later calls do nothing, and a tree that has already
// gone is passed over.
void TFrmCropActivityHarvesting::RestoreLocationTree()
{
    if (!fTreeHandlerSaved)
        return;
    fTreeHandlerSaved = false;
    if (TMvTreeView* tree = Main().LocationTree())
        tree->OnToggleCheckbox = std::move(fSavedLocationTreeviewToggleCheckbox);
}

void TFrmCropActivityHarvesting::GetActivityFilter(QString& aFilter)
{
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(HarvestingType);
}

// --- the produce items -----------------------------------------------------------------------

void TFrmCropActivityHarvesting::BuildYieldTabs()
{
    // Without a chosen activity the existing tabs and ids are left untouched.
    const int32_t activityID = Int(Store().tblActivityHistory, QStringLiteral("ActivityID"));
    if (activityID <= 0)
        return;
    {
        // Removing and adding tabs changes the current index, and each change would run
        // ShowYieldTab on a half-built list. The signals are therefore blocked for this block
        // only.
        const QSignalBlocker blocked(tabctlYield);
        while (tabctlYield->count() > 0)
            tabctlYield->removeTab(0);
        TDbTable& items = Store().tblYieldType;
        items.SetIndexFieldNames(QStringLiteral("ActivityID"));
        // The same value at both ends limits the table to the rows of this one activity.
        items.SetRange({activityID}, {activityID});
        fYieldTypeIDs.clear();
        for (items.First(); !items.Eof(); items.Next()) {
            // A tab and its id are added in the same pass, so tab 2 belongs to fYieldTypeIDs[2].
            // CurrentYieldTypeID depends on this, and the tabs must not be reordered on their own.
            tabctlYield->addTab(items.FieldValue(QStringLiteral("ProduceName")).toString());
            fYieldTypeIDs.push_back(items.FieldValue(kYieldTypeID).toInt());
        }
        tabctlYield->setCurrentIndex(fYieldTypeIDs.empty() ? -1 : 0);
    }
    // The index change above was silent, so the first item is shown by hand.
    ShowYieldTab(0);
}

int32_t TFrmCropActivityHarvesting::CurrentYieldTypeID() const
{
    // Returns 0 when there is no tab or no id for it. Callers take 0 as no produce item.
    const int index = tabctlYield->currentIndex();
    return index >= 0 && size_t(index) < fYieldTypeIDs.size() ? fYieldTypeIDs[size_t(index)] : 0;
}

void TFrmCropActivityHarvesting::UpdateHarvestUnitLabels()
{
    // Stays -1 when the produce item is not found.
    fHarvestUnitID = -1;
    const int32_t yieldTypeID = CurrentYieldTypeID();
    TDbQuery item(&Store().Database());
    item.SetSQL(QStringLiteral("SELECT u.\"Abbrev\", u.\"Abbrev Plural\", y.\"HarvestUnitID\" "
                               "FROM \"YieldType\" y LEFT JOIN \"MeasUnit\" u ON "
                               "u.\"Measurement Units ID\" = y.\"HarvestUnitID\" WHERE "
                               "y.\"YieldTypeID\" = :ID"));
    item.SetParam(QStringLiteral("ID"), yieldTypeID);
    item.Open();
    if (item.Eof())
        return;
    // The LEFT JOIN returns the produce item even if its unit has no row, so the unit id is read
    // before the abbreviation is tested.
    fHarvestUnitID = item.Fields(2).AsInteger();
    if (item.Fields(0).IsNull())
        return;
    // For a unit "bale" with the plural "bales", the price label reads " / bale" and the yield per
    // hectare label "bales / ha".
    const QString single = item.Fields(0).AsString();
    const QString plural = item.Fields(1).AsString();
    lblAvgPriceHarvestUnit->setText(QStringLiteral(" / ") + single);
    lblYieldUnitPerHa->setText(plural + QStringLiteral(" / ha"));
    lblYieldUnit->setText(plural);
    lblProcessingCostPerHarvestUnit->setText(QStringLiteral("/ ") + single);
    lblFreightCostPerHarvestUnit->setText(QStringLiteral("/ ") + single);
}

// Brings everything that depends on the produce item in line with the current tab. The index
// passed in is not used, as CurrentYieldTypeID reads it from the tab bar.
void TFrmCropActivityHarvesting::ShowYieldTab(int)
{
    // This must come first, because it sets the fHarvestUnitID that is passed to the grid below.
    UpdateHarvestUnitLabels();
    const int32_t yieldTypeID = CurrentYieldTypeID();
    if (fFrmDeliveryGrid && yieldTypeID > 0) {
        // A grid that is already set up only changes to the other produce item. A new activity
        // starts an empty grid, and a stored one loads its deliveries.
        if (fGridInitialised) {
            fFrmDeliveryGrid->SetYieldInfo(yieldTypeID, fHarvestUnitID, true);
        } else if (ActivityState() == cadsNew) {
            // The crop type of a new activity is known once a paddock has been ticked. Until then
            // fGridInitialised stays false, and a later call tries again.
            if (fCropTypeID > 0) {
                fFrmDeliveryGrid->Initialise(fCropTypeID, dguHarvesting, 0, fHarvestUnitID,
                                             yieldTypeID);
                fGridInitialised = true;
            }
        } else {
            // The listener is off during the load, so that values being filled in do not count as
            // price changes.
            fFrmDeliveryGrid->RemovePriceDetailsListener();
            fFrmDeliveryGrid->LoadDeliveriesForActivity(fActivityHistoryID, fSeasonID,
                                                        fHarvestUnitID, yieldTypeID);
            AddPriceListener();
            fGridInitialised = true;
        }
    }
    // The order matters: the filter selects the yield row, the check box is read from that row,
    // and the refresh then goes by the check box.
    Store().SetYieldTypeFilter(yieldTypeID);
    Store().dsYieldHistory.DataSetChanged();
    SyncAutoCalcCheckBox();
    RefreshTotalsFromDeliveries();
}

void TFrmCropActivityHarvesting::SyncAutoCalcCheckBox()
{
    // Setting the box from the row must not act like a click. With no yield row the box is
    // unticked.
    const QSignalBlocker blocked(chkYieldTotalsFromDeliveries);
    TMvMemTable& yield = Store().tblYieldHistory;
    chkYieldTotalsFromDeliveries->setChecked(!yield.IsEmpty() && Flag(yield, kAutoCalc));
}

void TFrmCropActivityHarvesting::AddPriceListener()
{
    if (fFrmDeliveryGrid)
        fFrmDeliveryGrid->AddPriceDetailsListener(
            [this](const QString& aField) { Event_PriceDetailsChanged(aField); });
}

void TFrmCropActivityHarvesting::RefreshTotalsFromDeliveries()
{
    if (!fFrmDeliveryGrid)
        return;
    // Writing the totals could report price changes back to this form, so the listener is off
    // meanwhile. The small struct puts it back when the function is left, whichever way that
    // happens.
    fFrmDeliveryGrid->RemovePriceDetailsListener();
    const struct TListenAgain
    {
        TFrmCropActivityHarvesting& Form;
        ~TListenAgain() { Form.AddPriceListener(); }
    } listenAgain{*this};
    if (chkYieldTotalsFromDeliveries->isChecked() && fFrmDeliveryGrid->UpdateTotalsFromSummaries())
        pnlYieldTotals->update();
}

void TFrmCropActivityHarvesting::Event_PriceDetailsChanged(const QString&)
{
    IDbDataSet* deliveries = Deliveries();
    if (!deliveries || deliveries->IsEmpty())
        return;
    // A delivery still being typed in is left alone: with a quantity and a price but no value yet,
    // the totals wait until all three are filled.
    for (const char* field : {"Quantity", "IncomePerHarvestUnit", "Value"})
        if (deliveries->FieldByName(QLatin1String(field)).IsNull())
            return;
    fFrmDeliveryGrid->UpdateTotalsFromSummaries();
}

IDbDataSet* TFrmCropActivityHarvesting::Deliveries() const
{
    return fFrmDeliveryGrid ? fFrmDeliveryGrid->Deliveries() : nullptr;
}

// --- the totals from the deliveries ------------------------------------------------------------

void TFrmCropActivityHarvesting::chkYieldTotalsFromDeliveriesClick()
{
    TMvMemTable& yield = Store().tblYieldHistory;
    if (yield.IsEmpty())
        return;
    // The new setting goes onto the row before the question is asked, and a No is undone by
    // flipping it again. For example, ticking writes true, and No makes ToggleAutoCalc write false
    // and untick the box.
    BeginEdit(yield);
    yield.SetFieldValue(kAutoCalc, chkYieldTotalsFromDeliveries->isChecked());
    if (!chkYieldTotalsFromDeliveries->hasFocus())
        return;
    const bool confirmed =
        chkYieldTotalsFromDeliveries->isChecked() ? AskTurnOnAutoCalc() : AskTurnOffAutoCalc();
    if (!confirmed)
        ToggleAutoCalc();
}

// Returns true when the user agrees. On No the totals are calculated again, provided the box is
// still ticked, as it is when ConfirmAutoCalcOff asks.
bool TFrmCropActivityHarvesting::AskTurnOffAutoCalc()
{
    if (WarningQuestionMsg(TurnOffQuestion, mbYesNo) != mrYes) {
        RefreshTotalsFromDeliveries();
        return false;
    }
    return true;
}

bool TFrmCropActivityHarvesting::AskTurnOnAutoCalc()
{
    // RefreshTotalsFromDeliveries goes by the check box, so the box must already be ticked when
    // this question is asked.
    if (WarningQuestionMsg(TurnOnQuestion, mbYesNo) == mrYes) {
        RefreshTotalsFromDeliveries();
        return true;
    }
    return false;
}

// Flips the flag as it stands on the row and makes the box follow silently, so no second question
// appears. The yields per paddock are cleared in both directions.
void TFrmCropActivityHarvesting::ToggleAutoCalc()
{
    const QSignalBlocker blocked(chkYieldTotalsFromDeliveries);
    TMvMemTable& yield = Store().tblYieldHistory;
    BeginEdit(yield);
    const bool on = !Flag(yield, kAutoCalc);
    yield.SetFieldValue(kAutoCalc, on);
    chkYieldTotalsFromDeliveries->setChecked(on);
    ClearPaddockYields();
}

// Sets the yields to null rather than 0, so a paddock reads as not entered and not as a harvest of
// nothing. Each row is posted before moving on.
void TFrmCropActivityHarvesting::ClearPaddockYields()
{
    TMvMemTable& paddocks = Store().tblPaddockYield;
    for (paddocks.First(); !paddocks.Eof(); paddocks.Next()) {
        paddocks.Edit();
        paddocks.SetFieldValue(QStringLiteral("Yield"), QVariant());
        paddocks.SetFieldValue(QStringLiteral("YieldPerHectare"), QVariant());
        paddocks.Post();
    }
}

void TFrmCropActivityHarvesting::ConfirmAutoCalcOff()
{
    if (!chkYieldTotalsFromDeliveries->isChecked())
        return;
    if (AskTurnOffAutoCalc())
        ToggleAutoCalc();
    else if (cmbStatus->isEnabled() && cmbStatus->isVisibleTo(this))
        cmbStatus->setFocus();
}

// --- editing the totals by hand --------------------------------------------------------------

QList<TMvDBCurrencyEdit*> TFrmCropActivityHarvesting::YieldEditors() const
{
    return {dbedtTotalYield,
            dbedtYieldPerHectare,
            dbedtTotalIncome,
            dbedtTotalIncomePerHa,
            dbedtAvgPrice,
            dbedtProcessingCost,
            dbedtProcessingCostPerHarvestUnit,
            dbedtFreightCost,
            dbedtFreightCostPerHarvestUnit};
}

// Switches the handlers of the cost and yield editors on or off together. Off assigns empty
// functions, so a caller that switches them off must switch them on again.
void TFrmCropActivityHarvesting::HookYieldEditEvents(bool aOn)
{
    fYieldEventsOn = aOn;
    for (TMvDBCurrencyEdit* cost :
         {dbedtMachCost, dbedtLabourCost, edtMacCostPerHa, edtLabCostPerHa})
        cost->OnChange = aOn ? [this](QObject* aSender) { CostEditChange(aSender); }
                             : std::function<void(QObject*)>();
    for (TMvDBCurrencyEdit* editor : YieldEditors())
        editor->OnEnter = aOn ? [this, editor](QObject*) { Event_YieldTotalsChanged(editor); }
                              : std::function<void(QObject*)>();
}

// Runs when a yield editor is entered. If the totals are calculated, it asks before they are typed
// over, except for the two processing cost editors.
void TFrmCropActivityHarvesting::Event_YieldTotalsChanged(TMvDBCurrencyEdit* aEditor)
{
    bool asked = false;
    if (chkYieldTotalsFromDeliveries->isChecked() && aEditor->hasFocus() &&
        aEditor != dbedtProcessingCost && aEditor != dbedtProcessingCostPerHarvestUnit) {
        // The question takes the focus away and may give it back, which would count as entering
        // the editor again. The handlers are off so that it is asked once.
        HookYieldEditEvents(false);
        asked = true;
        ConfirmAutoCalcOff();
        HookYieldEditEvents(true);
    }
    // The focus is tested again because a No may have moved it to the status. Yields per paddock
    // are cleared only if the user is really in one of the two yield editors.
    if (aEditor->hasFocus() && (aEditor == dbedtTotalYield || aEditor == dbedtYieldPerHectare))
        ClearPaddockYields();
    // Tells the store which figure is being worked on, by its field name.
    Store().SetYieldField(aEditor->DataField());
    // Remembered for eventFilter, which restores the caret at the first key press after a
    // question.
    fStartEdit = asked;
}

bool TFrmCropActivityHarvesting::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress && fStartEdit &&
        (aWatched == dbedtTotalYield || aWatched == dbedtYieldPerHectare)) {
        // The editor lost its caret to the question; a click puts it back.
        fStartEdit = false;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(9, 7),
                            static_cast<QWidget*>(aWatched)->mapToGlobal(QPointF(9, 7)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(aWatched, &release);
    }
    // The key press itself still goes on to the editor, after the click has been delivered.
    return TfrmCropActivitySelectionBase::eventFilter(aWatched, aEvent);
}

// --- the activity and its signals ------------------------------------------------------------

void TFrmCropActivityHarvesting::ComboActivityHarvestCloseUp()
{
    // A different activity has other produce items, so the grid must be set up afresh. The flag is
    // cleared before BuildYieldTabs, which ends in ShowYieldTab and reads it.
    fGridInitialised = false;
    BuildYieldTabs();
    AddPriceListener();
    if (fFrmDeliveryGrid)
        fFrmDeliveryGrid->DeleteAllRecords(true);
    // The yield rows start over for the new current item, and the check box is then read from
    // them.
    Store().ResetYieldRows(CurrentYieldTypeID(), true);
    SyncAutoCalcCheckBox();
}

void TFrmCropActivityHarvesting::sigHarvestingSignalChange(const QString& aKey)
{
    if (aKey != kFirstPaddockTicked)
        return;
    // Only the first signal after opening is passed over. From the next one on, a ticked paddock
    // sets the season and crop type.
    if (fSignalFlag) {
        fSignalFlag = false;
        return;
    }
    // UseSingleSeason fills this in. If it stays at -1, ShowYieldTab does not start the grid of a
    // new activity.
    int32_t cropType = -1;
    fSeasonID = Store().UseSingleSeason(cropType);
    fCropTypeID = cropType;
    NewActivity();
}

void TFrmCropActivityHarvesting::Event_YieldHistoryAfterInsert()
{
    if (fYieldTypeIDs.empty())
        return;
    TMvMemTable& yield = Store().tblYieldHistory;
    // A new yield row belongs to the produce item of the current tab and starts with calculated
    // totals. Without any produce item the row is left as inserted.
    yield.SetFieldValue(kYieldTypeID, CurrentYieldTypeID());
    yield.SetFieldValue(kAutoCalc, true);
    Store().SetDetailActivityID(yield);
}

void TFrmCropActivityHarvesting::showEvent(QShowEvent* aEvent)
{
    TfrmCropActivitySelectionBase::showEvent(aEvent);
    HookYieldEditEvents(true);
    // A form can be shown more than once, and the unique connection stops one click from being
    // handled twice. Qt supports this for member functions but not for lambdas, so the slot must
    // stay a method.
    connect(chkYieldTotalsFromDeliveries, &QCheckBox::clicked, this,
            &TFrmCropActivityHarvesting::chkYieldTotalsFromDeliveriesClick, Qt::UniqueConnection);
    SetYieldMoneyFormat(Store().dsYieldHistory, kPlainMoneyFormat);
    // The handler sits on the store's table and holds a pointer to this form, so ReleaseStore has
    // to clear it.
    Store().tblYieldHistory.Handlers().AfterInsert = [this](TMvMemTable&) {
        Event_YieldHistoryAfterInsert();
    };
    if (ComboActivity->isEnabled())
        ComboActivity->setFocus();
}

void TFrmCropActivityHarvesting::closeEvent(QCloseEvent* aEvent)
{
    TfrmCropActivitySelectionBase::closeEvent(aEvent);
    // If the base refused the close, the form stays in use and must keep its handlers, filter and
    // listener.
    if (!aEvent->isAccepted())
        return;
    if (fFrmDeliveryGrid)
        fFrmDeliveryGrid->RemovePriceDetailsListener();
    disconnect(chkYieldTotalsFromDeliveries, &QCheckBox::clicked, this,
               &TFrmCropActivityHarvesting::chkYieldTotalsFromDeliveriesClick);
    ReleaseStore();
    RestoreLocationTree();
}

void TFrmCropActivityHarvesting::ReleaseStore()
{
    // A filter of 0 shows the yield rows of all produce items again.
    Store().SetYieldTypeFilter(0);
    Store().tblYieldHistory.Handlers().AfterInsert = nullptr;
}

// --- checks, save, delete ----------------------------------------------------------------------

bool TFrmCropActivityHarvesting::ValidateActivity()
{
    IDbDataSet* deliveries = Deliveries();
    // Without a delivery grid there are no rows to check, and the activity counts as valid.
    if (!deliveries)
        return true;
    const QString problem = CheckDeliveryRows(*deliveries);
    if (problem.isEmpty())
        return true;
    ShowMsg(problem);
    return false;
}

bool TFrmCropActivityHarvesting::SaveActivityDetails()
{
    // A delete does not write the grid back, as its deliveries are about to be removed. Without a
    // grid there is nothing more to save.
    if (DeletingActivity() || !fFrmDeliveryGrid)
        return true;
    if (fFrmDeliveryGrid->Save())
        return true;
    ShowMsg(SaveFailed);
    // A failed grid save abandons the whole activity, and the false returned tells the caller that
    // the details were not saved.
    CancelActivity();
    return false;
}

void TFrmCropActivityHarvesting::CancelActivityDetails()
{
    TfrmCropActivitySelectionBase::CancelActivityDetails();
    // Marks that no activity or season is held any longer.
    fActivityHistoryID = -1;
    fSeasonID = -1;
}

bool TFrmCropActivityHarvesting::HarvestingFormIsCurrent() const
{
    // The form has several base classes, so its address as ICropCentreForm can differ from this.
    // The cast makes both sides pointers to the same interface.
    return Main().CentreFormIntf() == static_cast<const ICropCentreForm*>(this);
}

bool TFrmCropActivityHarvesting::OKToDeleteActivity()
{
    IDbDataSet* deliveries = Deliveries();
    // The grid's rows are used when it has a data set, otherwise the stored ones. With no
    // deliveries at all the delete goes ahead without a question.
    const bool none =
        deliveries ? DeliveryIDsOf(*deliveries).empty()
                   : StoredDeliveryIDs(Store().Database(), Int(Store().tblActivityHistory,
                                                               QStringLiteral("ActivityHistoryID")))
                         .empty();
    return none || WarningQuestionMsg(DeleteDeliveriesQuestion, mbYesNo) == mrYes;
}

bool TFrmCropActivityHarvesting::DeleteItem()
{
    // The store's delete takes every produce item's rows of the activity.
    Store().SetYieldTypeFilter(0);
    // Inside the delete's transaction: when the store's delete fails the deliveries come back.
    if (!fFrmDeliveryGrid)
        return true;
    IDbDataSet* deliveries = Deliveries();
    // The open grid is trusted for the ids only while this form is the one on screen; otherwise
    // they are read from the database. They are collected first, so the loop does not walk rows it
    // is removing.
    const std::vector<int32_t> ids =
        HarvestingFormIsCurrent() && deliveries
            ? DeliveryIDsOf(*deliveries)
            : StoredDeliveryIDs(Store().Database(), Int(Store().tblActivityHistory,
                                                        QStringLiteral("ActivityHistoryID")));
    for (int32_t id : ids)
        fFrmDeliveryGrid->RemoveProduceDelivery(id);
    return true;
}

// --- buttons and read-only -----------------------------------------------------------------

void TFrmCropActivityHarvesting::btnSaveClick()
{
    SaveActivity();
}

void TFrmCropActivityHarvesting::btnCancelClick()
{
    // The filter is lifted before the cancel, so that it works on the yield rows of every produce
    // item and not just the current tab's.
    ReleaseStore();
    CancelActivity();
}

void TFrmCropActivityHarvesting::btnYieldDetailsClick()
{
    ConfirmAutoCalcOff();
    // Still ticked means the user said No, and calculated totals are not opened for adjustment.
    if (chkYieldTotalsFromDeliveries->isChecked())
        return;
    std::unique_ptr<TfrmCropYieldAdjustment> details;
    {
        // The busy state covers building the dialog and ends with this block, before exec waits
        // for the user.
        const TBusyScope busy;
        details = std::make_unique<TfrmCropYieldAdjustment>(Store(), this);
    }
    details->exec();
}

void TFrmCropActivityHarvesting::btnDelivery_NewClick()
{
    if (IDbDataSet* deliveries = Deliveries())
        deliveries->Append();
    if (fFrmDeliveryGrid && fFrmDeliveryGrid->Widget()->isEnabled())
        fFrmDeliveryGrid->Widget()->setFocus();
}

void TFrmCropActivityHarvesting::btnDelivery_DeleteClick()
{
    if (IDbDataSet* deliveries = Deliveries(); deliveries && !deliveries->IsEmpty())
        deliveries->Delete();
}

void TFrmCropActivityHarvesting::SetIsReadOnly(bool aValue)
{
    // The base goes first, because the lines below reopen parts that it may have disabled.
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // The form's own panels stay open; what they hold follows the flag.
    for (QWidget* open : {pnlClient, pnlSelectionClient, static_cast<QWidget*>(pnlHarvesting)})
        open->setEnabled(true);
    for (QWidget* panel : {static_cast<QWidget*>(grpCosts), pnlYieldTotals, pnlBottom}) {
        panel->setEnabled(true);
        // findChildren goes through all levels, so this also catches the buttons and tabs that the
        // lines below enable again.
        for (QWidget* child : panel->findChildren<QWidget*>())
            child->setEnabled(!aValue);
    }
    // The details and notes stay reachable for reading. Their click handlers pass IsReadOnly() on
    // to what they open.
    btnMachineryCostDetails->setEnabled(true);
    btnLabourCostDetails->setEnabled(true);
    btnNotes->setEnabled(true);
    btnSave->setEnabled(!aValue);
    btnCancel->setEnabled(true);
    // The tabs stay usable so that every produce item can be viewed in a read-only activity.
    tabctlYield->setEnabled(true);
    frmpnlDeliveryGrid->setEnabled(true);
    if (fFrmDeliveryGrid) {
        fFrmDeliveryGrid->Widget()->setEnabled(true);
        // The grid widget stays enabled and applies the flag to itself.
        fFrmDeliveryGrid->SetIsReadOnly(aValue);
    }
}
