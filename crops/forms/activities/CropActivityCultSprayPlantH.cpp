/*
 * Records planting, spraying, cultivating, fertilising and other activities in one form, over rows
 * held in the shared activity store. InitActivity takes the kind of activity from the main
 * window's heading, and planting then brings in TPlantingActivity, which decides on seasons,
 * planting types and the paddocks that may be ticked. Products can be costed from inventory
 * batches through an optional usage object, so a change of date sets off a new costing. Saving
 * goes from ValidateActivity, which also finds the variety planted, through SaveActivityDetails to
 * AfterSaveActivity, where the stored usage costs are brought up to date. Signals from elsewhere
 * in the program are acted on only while the activity is a planting.
 */
#include "crops/forms/activities/CropActivityCultSprayPlantH.h"

#include "core/signals/mvSignalClient.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/activities/CropActivityCostDetailsH.h"
#include "crops/forms/activities/CropActivityCultSprayPlantP.h"
#include "crops/forms/activities/CropActivityProductsGridH.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/activities/CropNotesEditH.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/seasons/CropPlantingP.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBCurrencyText.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kProductID = QStringLiteral("ProductID");
// Must equal the number beside "Planting" in the table below, since IsPlanting compares the type
// found there with this constant.
constexpr int32_t kPlanting = 15;

const QString ProductDeleted = QStringLiteral(
    "One of the products used has been deleted by another user - please ensure all products are "
    "in the Product Setup screen.");
const QString BatchDeleted = QStringLiteral(
    "One of the inventory items used has been deleted - please reallocate the inventory items "
    "with the inventory usage dialog.");

// The activity types this form records, by the name the dispatcher writes into the heading.
int32_t ActivityTypeFromHeading(const QString& aHeading, int32_t aCurrent)
{
    const struct
    {
        const char* Name;
        int32_t Type;
    } types[] = {{"Planting", 15},
                 {"Spraying", 20},
                 {"Cultivating", 25},
                 {"Fertilising", 26},
                 {"Other", 99}};
    // Case does not matter, so "spraying" gives 20. A heading that is not in the table leaves the
    // type as it was.
    for (const auto& type : types)
        if (aHeading.compare(QLatin1String(type.Name), Qt::CaseInsensitive) == 0)
            return type.Type;
    return aCurrent;
}

// An inserted row counts as being edited too. Callers test this before Edit, so that a row already
// open is not opened a second time.
bool InEdit(const IDbDataSet& aSet)
{
    return aSet.State() == TDbDataSetState::dsEdit || aSet.State() == TDbDataSetState::dsInsert;
}

QGroupBox* NewGroup(QWidget* aParent, const char* aName, const QString& aTitle)
{
    auto* box = new QGroupBox(aTitle, aParent);
    box->setObjectName(QLatin1String(aName));
    return box;
}

// A data-aware money control on a field of the data source.
template <class TControl>
TControl* NewBoundControl(const char* aName, TMvDataSource& aSource, const char* aField)
{
    // Made without a parent; the layout the control is added to gives it one.
    auto* control = new TControl;
    control->setObjectName(QLatin1String(aName));
    control->SetDataSource(&aSource);
    control->SetDataField(QLatin1String(aField));
    return control;
}

} // namespace

TFrmCropActivityCultSprayPlant::TFrmCropActivityCultSprayPlant(QWidget* aOwner,
                                                               TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
{
    setObjectName(QStringLiteral("FrmCropActivityCultSprayPlant"));
    setWindowTitle(QStringLiteral("Cult / Spray / Plant"));
    // The tables have to be open before the controls are made, because the products grid is handed
    // two of them and the status combo lists from a third.
    OpenTables();
    CreateControls();
    // Inventory is optional. Without a registered factory fInventoryUsage stays null, so code that
    // uses it has to test it first, directly or through UsageDialogUsed.
    if (ServiceLocator().HasService<IInventoryUsageFactory>())
        fInventoryUsage = ServiceLocator().GetService<IInventoryUsageFactory>()->CreateUsageClass(
            iutCropActivity);
    frmProducts->SetInventoryUsage(fInventoryUsage.get());
    if (ServiceLocator().HasService<ICropInventoryUsageDialogFactory>())
        frmProducts->SetUsageDialogFactory(
            ServiceLocator().GetService<ICropInventoryUsageDialogFactory>());
    // The grid gets functions and not values, so it reads the date and the read-only flag as they
    // are at the moment it asks.
    frmProducts->ActivityDate = [this] { return ActivityDate(); };
    frmProducts->FormReadOnly = [this] { return IsReadOnly(); };
    frmProducts->AttachStoreHandlers();
    frmProducts->SetCostColumnTitles(Store().dsProductHistory.FormatSettings());

    for (TMvDBCurrencyEdit* edit : {dbedtTotalMacCost, edtMacCost, dbedtTotLabcost, edtLabCost})
        edit->OnChange = [this](QObject* aSender) { CostEditChange(aSender); };

    sigCultSprayPlant = std::make_unique<TNewSignalClient>();
    sigCultSprayPlant->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
            SigCultSprayPlantChange(aKey);
        });
    // The third key, cCTB, is registered by InitActivity and just for a planting, after the
    // paddocks already ticked have been checked.
    sigCultSprayPlant->RegisterKey(QStringLiteral("fCFirstPaddockTicked"));
    sigCultSprayPlant->RegisterKey(QStringLiteral("cLPU"));

    // Made after the controls, although the handler of cbPlantingType uses it. That works because
    // the combo is still empty and sends no index change until LoadPlantingTypes has filled it.
    fPlantingActivity = std::make_unique<TPlantingActivity>(&Store());
    SetOnAfterDeleteActivity([this](QObject*) {
        if (IsPlanting())
            fPlantingActivity->DoAfterDelete();
    });
    // Reacts to the user's own choice of an activity. Setting the combo in code does not send
    // activated, so loading an activity does not overwrite its spray figures.
    connect(ComboActivity, &QComboBox::activated, this, [this] { CopyLastSpraySettings(); });
}

TFrmCropActivityCultSprayPlant::~TFrmCropActivityCultSprayPlant()
{
    // The signal client goes first, so that no signal can reach a form that is partly taken down.
    // The grids and the combo then let go of their sources while those still exist, as Qt destroys
    // the child widgets only after the members of this class.
    sigCultSprayPlant.reset();
    frmProducts->DetachStoreHandlers();
    grdSpray->SetDataSource(nullptr);
    dbgrdWeather->SetDataSource(nullptr);
    frmProducts->grdProducts->SetDataSource(nullptr);
    cmbStatus->SetLookupSource(nullptr);
    cmbStatus->SetDataSource(nullptr);
}

void TFrmCropActivityCultSprayPlant::OpenTables()
{
    // The form reads the dataset the store edits.
    for (TMvTable* table :
         {&ltProduct, &tblProduct, &ltCropSeasons, &ltCropSeasonPaddock, &ltActivityStatus})
        table->SetDatabase(&Store().Database());
    ltProduct.SetTableName(QStringLiteral("Product"));
    ltProduct.Open();
    ltProduct.SetIndexFieldNames(QStringLiteral("ProductName"));
    tblProduct.SetTableName(QStringLiteral("Product"));
    tblProduct.Open();
    ltCropSeasons.SetTableName(QStringLiteral("CropSeasons"));
    ltCropSeasons.Open();
    // Indexed by SeasonID because InitActivity looks up the crop type with that key alone.
    ltCropSeasons.SetIndexFieldNames(QStringLiteral("SeasonID"));
    ltCropSeasonPaddock.SetTableName(QStringLiteral("SeasPad"));
    ltCropSeasonPaddock.Open();
    // The field order serves two uses: ApplyProductFilter sets a range on the first field, and
    // SaveActivityDetails finds a row by the first two. VarietyID has to stay behind them.
    ltCropSeasonPaddock.SetIndexFieldNames(QStringLiteral("SeasonID;PaddockID;VarietyID"));
    ltActivityStatus.SetTableName(QStringLiteral("AStat"));
    ltActivityStatus.Open();
    ltActivityStatus.SetIndexFieldNames(QStringLiteral("ActivityStatus"));
    // Keeps the row with id 4 out of the choices offered by the status combo.
    ltActivityStatus.SetFilter(QStringLiteral("[activityStatusId]<>4"));
    ltActivityStatus.SetFiltered(true);
    dsActivityStatus.SetDataSet(&ltActivityStatus);
}

void TFrmCropActivityCultSprayPlant::CreateControls()
{
    TdmCropActivity& store = Store();

    btnActivityNotes = new QPushButton(QStringLiteral("Notes"), pnlOtherButtons);
    btnActivityNotes->setObjectName(QStringLiteral("btnActivityNotes"));
    cbkCalcGrowthStage = new QCheckBox(QStringLiteral("Auto Calc Growth Stages"), pnlOtherButtons);
    cbkCalcGrowthStage->setObjectName(QStringLiteral("cbkCalcGrowthStage"));
    // Stays hidden until InitActivity knows whether the activity is a planting.
    cbkCalcGrowthStage->hide();
    if (auto* buttons = qobject_cast<QBoxLayout*>(pnlOtherButtons->layout())) {
        // Inserting at count minus one puts the widget before the last item, which stays last.
        // With three items the notes button takes position 2; there are then four, and the check
        // box takes position 3, right after it. A layout that is not a box layout leaves both
        // widgets unplaced.
        buttons->insertWidget(buttons->count() - 1, btnActivityNotes);
        buttons->insertWidget(buttons->count() - 1, cbkCalcGrowthStage);
    }

    pnlPlantingType = new QWidget(pnlSelector);
    pnlPlantingType->setObjectName(QStringLiteral("pnlPlantingType"));
    auto* planting = new QHBoxLayout(pnlPlantingType);
    planting->setContentsMargins(0, 0, 0, 0);
    planting->addWidget(new QLabel(QStringLiteral("Planting Type"), pnlPlantingType));
    cbPlantingType = new QComboBox(pnlPlantingType);
    cbPlantingType->setObjectName(QStringLiteral("cbPlantingType"));
    planting->addWidget(cbPlantingType);
    pnlPlantingType->hide();
    if (auto* selector = pnlSelector->layout())
        selector->addWidget(pnlPlantingType);

    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    gboxProducts = NewGroup(pnlSelectionClient, "gboxProducts", QStringLiteral("Products"));
    auto* products = new QVBoxLayout(gboxProducts);
    // The grid works on the form's own ltProduct and tblProduct, so a filter or index changed on
    // these tables elsewhere in the form also affects the grid.
    frmProducts = new TCropActivityProductsGrid(store, ltProduct, tblProduct, gboxProducts);
    frmProducts->setObjectName(QStringLiteral("frmProducts"));
    products->addWidget(frmProducts);
    top->addWidget(gboxProducts, 3);

    GroupBox1 = NewGroup(pnlSelectionClient, "GroupBox1", QStringLiteral("Operating Cost"));
    auto* costs = new QGridLayout(GroupBox1);
    dbedtTotalMacCost = NewBoundControl<TMvDBCurrencyEdit>(
        "dbedtTotalMacCost", store.dsActivityHistory, "MachineryCost");
    edtMacCost = NewBoundControl<TMvDBCurrencyEdit>("edtMacCost", store.dsActivityHistory,
                                                    "MachineryCostPerHectare");
    btnMacDetails = new QPushButton(QStringLiteral("Details"));
    btnMacDetails->setObjectName(QStringLiteral("btnMacDetails"));
    dbedtTotLabcost = NewBoundControl<TMvDBCurrencyEdit>("dbedtTotLabcost", store.dsActivityHistory,
                                                         "LabourCost");
    edtLabCost = NewBoundControl<TMvDBCurrencyEdit>("edtLabCost", store.dsActivityHistory,
                                                    "LabourCostPerHectare");
    btnLabDetails = new QPushButton(QStringLiteral("Details"));
    btnLabDetails->setObjectName(QStringLiteral("btnLabDetails"));
    costs->addWidget(new QLabel(QStringLiteral("Machinery Cost")), 0, 0);
    costs->addWidget(dbedtTotalMacCost, 0, 1);
    costs->addWidget(edtMacCost, 0, 2);
    costs->addWidget(new QLabel(QStringLiteral("/ ha")), 0, 3);
    costs->addWidget(btnMacDetails, 0, 4);
    costs->addWidget(new QLabel(QStringLiteral("Labour Cost")), 1, 0);
    costs->addWidget(dbedtTotLabcost, 1, 1);
    costs->addWidget(edtLabCost, 1, 2);
    costs->addWidget(new QLabel(QStringLiteral("/ ha")), 1, 3);
    costs->addWidget(btnLabDetails, 1, 4);
    top->addWidget(GroupBox1, 2);
    client->addLayout(top, 1);

    auto* middle = new QHBoxLayout;
    gboxSprayer = NewGroup(pnlSelectionClient, "gboxSprayer", QStringLiteral("Sprayer"));
    auto* sprayer = new QVBoxLayout(gboxSprayer);
    grdSpray = new TCropEditGrid(gboxSprayer);
    grdSpray->setObjectName(QStringLiteral("grdSpray"));
    // Each entry holds field, width, title and read-only flag separated by tabs. With F
    // throughout, every spray column can be typed into unless SetIsReadOnly closes the grid.
    grdSpray->SetColumns(
        {QStringLiteral("WaterRate\t10\tWater Rate\tF"), QStringLiteral("Band\t8\tBand %\tF"),
         QStringLiteral("TankVolume\t10\tTank Volume\tF"),
         QStringLiteral("TotalWater\t10\tTotal Water\tF"),
         QStringLiteral("NumberOfTanks\t8\t# Tanks\tF"),
         QStringLiteral("GroundSpeed\t8\tGround Speed\tF"),
         QStringLiteral("Pressure\t8\tPressure\tF"), QStringLiteral("Nozzle\t10\tNozzle\tF")});
    grdSpray->Model()->SetRightTitles({QStringLiteral("NumberOfTanks")});
    grdSpray->SetDataSource(&store.dsActivitySpray);
    grdSpray->SetEditable(true);
    grdSpray->SetTabLeavesOnLastColumn(true);
    sprayer->addWidget(grdSpray);
    middle->addWidget(gboxSprayer, 1);
    gboxWeather = NewGroup(pnlSelectionClient, "gboxWeather", QStringLiteral("Weather"));
    auto* weather = new QVBoxLayout(gboxWeather);
    dbgrdWeather = new TCropEditGrid(gboxWeather);
    dbgrdWeather->setObjectName(QStringLiteral("dbgrdWeather"));
    dbgrdWeather->SetColumns(
        {QStringLiteral("Date\t10\tDate\tF"), QStringLiteral("Time\t8\tTime\tF"),
         QStringLiteral("Temperature\t8\tTemp °C\tF"), QStringLiteral("Direction\t8\tDirection\tF"),
         QStringLiteral("WindSpeed\t8\tWind Speed\tF"), QStringLiteral("Humidity\t8\tHumidity\tF"),
         QStringLiteral("DewPoint\t8\tDew Point °C\tF")});
    dbgrdWeather->SetPickerFields({QStringLiteral("Date")}, {QStringLiteral("Time")});
    dbgrdWeather->SetDataSource(&store.dsActivityWeather);
    dbgrdWeather->SetEditable(true);
    weather->addWidget(dbgrdWeather);
    middle->addWidget(gboxWeather, 1);
    client->addLayout(middle, 1);

    pnlBottom = new QWidget(pnlSelectionClient);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(new QLabel(QStringLiteral("Status")));
    cmbStatus = new TMvDBLookupCombo;
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    cmbStatus->SetLookupSource(&dsActivityStatus);
    cmbStatus->SetLookupField(QStringLiteral("ActivityStatusID"));
    cmbStatus->SetSelected({QStringLiteral("ActivityStatus\t20\tStatus\tF")});
    cmbStatus->SetDataSource(&store.dsActivityHistory);
    cmbStatus->SetDataField(QStringLiteral("ActivityStatusID"));
    bottom->addWidget(cmbStatus);
    bottom->addWidget(new QLabel(QStringLiteral("Due Date")));
    dtDuedate = new TMvDateTimePicker;
    dtDuedate->setObjectName(QStringLiteral("dtDuedate"));
    dtDuedate->SetKind(TMvDateTimePickerKind::kDate);
    bottom->addWidget(dtDuedate);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Total Cost")));
    dbtxtActivityCost = NewBoundControl<TMvDBCurrencyText>("dbtxtActivityCost",
                                                           store.dsActivityHistory, "ActivityCost");
    dbtxtActCostPH = NewBoundControl<TMvDBCurrencyText>("dbtxtActCostPH", store.dsActivityHistory,
                                                        "ActivityCostPerHectare");
    bottom->addWidget(dbtxtActivityCost);
    bottom->addWidget(dbtxtActCostPH);
    bottom->addWidget(new QLabel(QStringLiteral("/ ha")));
    client->addWidget(pnlBottom);

    connect(btnActivityNotes, &QPushButton::clicked, this,
            &TFrmCropActivityCultSprayPlant::btnActivityNotesClick);
    connect(btnMacDetails, &QPushButton::clicked, this,
            &TFrmCropActivityCultSprayPlant::btnMacDetailsClick);
    connect(btnLabDetails, &QPushButton::clicked, this,
            &TFrmCropActivityCultSprayPlant::btnLabDetailsClick);
    // Programmatic index changes arrive here as well, which is why LoadPlantingTypes blocks the
    // combo's signals while it fills the list.
    connect(cbPlantingType, &QComboBox::currentIndexChanged, this,
            [this](int aIndex) { fPlantingActivity->SetPlantingTypeIndex(aIndex); });
    connect(grdSpray, &TCropEditGrid::Entered, this,
            &TFrmCropActivityCultSprayPlant::grdSprayEnter);
    grdSpray->OnColumnEnter = [this](const QString& aField) {
        EnterSprayColumn(Store().dsActivitySpray, Store(), aField);
    };
    // The store is told the field before the new value lands in the row. CopyLastSpraySettings
    // keeps the same order for its figures.
    grdSpray->Model()->BeforeCellWrite = [this](const QString& aField) {
        Store().SetSprayField(aField);
    };
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveActivity(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
}

bool TFrmCropActivityCultSprayPlant::IsPlanting() const
{
    // Depends on fActivityType, which InitActivity takes from the heading and OKToDeleteActivity
    // from the stored row. One of them has to run before the answer means anything.
    return fActivityType == kPlanting;
}

QDateTime TFrmCropActivityCultSprayPlant::ActivityDate() const
{
    // Qt turns a valid date with an empty time into midnight, so a picker value of 14:30 counts as
    // 00:00 of that day. Two dates can therefore be compared by day, as AfterSaveActivity does.
    return QDateTime(dtActivehistory->Date().date(), QTime());
}

int32_t TFrmCropActivityCultSprayPlant::ActivityHistoryID() const
{
    return Store().tblActivityHistory.FieldByName(kActivityHistoryID).AsInteger();
}

// The form and the planting object each keep the season. Changes have to go through here, or the
// two would work on different seasons.
void TFrmCropActivityCultSprayPlant::SetSeasonID(int32_t aSeasonID)
{
    fSeasonID = aSeasonID;
    fPlantingActivity->SetSeasonID(aSeasonID);
}

bool TFrmCropActivityCultSprayPlant::ClearInventoryGrid() const
{
    return frmProducts->ClearInventoryGrid();
}

void TFrmCropActivityCultSprayPlant::SetGridCostColumnsWriteAccess()
{
    frmProducts->SetGridCostColumnsWriteAccess();
}

TMvMemTable* TFrmCropActivityCultSprayPlant::SprayGridData()
{
    return &Store().tblActivitySpray;
}

TMvMemTable* TFrmCropActivityCultSprayPlant::ProductGridData()
{
    return &Store().tblProductHistory;
}

void TFrmCropActivityCultSprayPlant::RepaintSprayGrid()
{
    grdSpray->viewport()->update();
}

void TFrmCropActivityCultSprayPlant::RepaintProductGrid()
{
    frmProducts->grdProducts->viewport()->update();
}

void TFrmCropActivityCultSprayPlant::GetActivityFilter(QString& aFilter)
{
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(fActivityType);
}

void TFrmCropActivityCultSprayPlant::ApplyProductFilter()
{
    QString filter;
    if (IsPlanting()) {
        // A planting without a season leaves the present filter alone, since there is no crop to
        // choose products for yet.
        if (fSeasonID <= 0)
            return;
        filter = PlantingProductFilter(fSeasonCropTypeID);
        // Both ends of the range are the same season, which limits the table to that season's
        // paddocks. The range stays on until it is cancelled, as SaveActivityDetails does before
        // it looks for a row.
        ltCropSeasonPaddock.SetRange({fSeasonID}, {fSeasonID});
    } else {
        filter = NonPlantingProductFilter();
    }
    // The products the activity was opened with go along, so the filter can take them into account
    // next to the rule for planting or other work.
    frmProducts->ApplyProductFilter(ActiveProductFilter(filter, fOriginalProductIds));
}

void TFrmCropActivityCultSprayPlant::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // The type is settled before the base begins, because IsPlanting and GetActivityFilter answer
    // from it.
    fActivityType = ActivityTypeFromHeading(Main().Heading()->text(), fActivityType);
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    TdmCropActivity& store = Store();
    store.tblProductHistory.SetIndexFieldNames(QStringLiteral("ProductHistoryID"));
    // Emptied on each start, so a new activity does not inherit the product ids of one edited
    // before it.
    fOriginalProductIds.clear();
    if (ActivityState() == cadsEdit) {
        std::unique_ptr<IDbDataSet> rows = store.tblProductHistory.CreateReader();
        for (rows->First(); !rows->Eof(); rows->Next())
            fOriginalProductIds.push_back(rows->FieldByName(kProductID).AsInteger());
    }
    if (IsPlanting()) {
        TMvMemTable& activity = store.tblActivityHistory;
        if (aActivityHistoryID != 0) {
            // The share in SeasonPercent decides which season field counts. A value of 60 takes
            // SeasonID; 0 or less takes OtherSeasonID.
            SetSeasonID(activity.FieldByName(QStringLiteral("SeasonPercent")).AsFloat() <= 0
                            ? activity.FieldByName(QStringLiteral("OtherSeasonID")).AsInteger()
                            : activity.FieldByName(QStringLiteral("SeasonID")).AsInteger());
            // Relies on the season set just before. A season that is not in the table gives crop
            // type 0, which PlantingSeasonUpdate treats as no crop type known.
            fSeasonCropTypeID =
                ltCropSeasons.FindKey({fSeasonID})
                    ? ltCropSeasons.FieldByName(QStringLiteral("CropTypeID")).AsInteger()
                    : 0;
            ApplyProductFilter();
        } else if (fSeasonID == 0) {
            PlantingSeasonUpdate();
        }
        if (ActivityState() == cadsNew)
            fPlantingActivity->New(fSeasonID);
        else
            fPlantingActivity->Edit();
        // Follows New or Edit, because the check compares the ticked paddocks with the state the
        // planting object then holds.
        CheckTickedPaddocks(true);
        LoadPlantingTypes();
        UpdatePlantingTypePanel();
        // Registered after the opening check, so this form does not answer cCTB before the
        // planting is set up. From here on each such signal has the ticked paddocks checked again.
        sigCultSprayPlant->RegisterKey(QStringLiteral("cCTB"));
    } else {
        ApplyProductFilter();
    }
    cbkCalcGrowthStage->setVisible(IsPlanting());
}

void TFrmCropActivityCultSprayPlant::LoadPlantingTypes()
{
    // Clearing the combo and adding the first item both change its index, and Qt moves an empty
    // combo to 0 at its first item. Unblocked, these changes would reach SetPlantingTypeIndex and
    // replace the very index that is read at the end.
    const QSignalBlocker blocker(cbPlantingType);
    cbPlantingType->clear();
    fPlantingActivity->LoadPlantingTypes(
        [this](const TCropPlantingTypeItem& aItem) { cbPlantingType->addItem(aItem.Caption()); });
    cbPlantingType->setCurrentIndex(fPlantingActivity->PlantingTypeIndex());
}

void TFrmCropActivityCultSprayPlant::UpdatePlantingTypePanel()
{
    pnlPlantingType->setVisible(fPlantingActivity->PlantingTypesVisible());
}

void TFrmCropActivityCultSprayPlant::PlantingSeasonUpdate()
{
    // Kept before UseSingleSeason supplies a new crop type, so that the two can be compared.
    // Anything below 1 becomes -1 and means there was none.
    const int32_t oldCropType = fSeasonCropTypeID < 1 ? -1 : fSeasonCropTypeID;
    int32_t cropType = -1;
    SetSeasonID(Store().UseSingleSeason(cropType));
    fSeasonCropTypeID = cropType;
    // Product rows of the former crop go when the crop changes. From type 3 to 5 the rows with
    // CropTypeID 3 are deleted; from none to 5, or from 3 to 3, nothing is.
    if (oldCropType > 0 && oldCropType != fSeasonCropTypeID) {
        Store().tblProductHistory.DeleteWhere(QStringLiteral("CropTypeID=%1").arg(oldCropType));
    }
    ApplyProductFilter();
}

// Unticks paddocks that do not suit the planting and names them in one message. On opening it acts
// only if planted and unplanted paddocks are mixed; after a tick signal it checks every time, and
// without inverting, because the mixed flag has just been reset.
void TFrmCropActivityCultSprayPlant::CheckTickedPaddocks(bool aOpening)
{
    fMixPlantingTypes = false;
    TMvTreeView* tree = Main().LocationTree();
    if (!tree)
        return;
    // A paddock counts as planted if its type is the legacy one or lies between initial and
    // additional planting, both included.
    const auto planted = [](int32_t aType) {
        return aType == ptLegacy || (aType >= ptInitialPlant && aType <= ptAdditionalPlant);
    };
    TPlantingActivity& planting = *fPlantingActivity;
    // The first paddock sets the standard by which the others are judged.
    const bool firstPlanted = planted(planting.FirstPaddockPlantingType());
    if (aOpening) {
        for (TMvTreeNode* node = tree->First(); node && !fMixPlantingTypes;
             node = tree->Next(node)) {
            if (!node->Checked() || !IsTickablePaddockNode(*node))
                continue;
            QString name;
            const int32_t paddock = CropNodeData(*node) ? CropNodeData(*node)->ID : 0;
            // The loop stops at the first paddock that differs, as one is enough to make a mix.
            // Unticked nodes and nodes that are not paddocks are skipped, and a paddock without
            // data is asked about as id 0.
            fMixPlantingTypes = planted(planting.PlantingState(paddock, name)) != firstPlanted;
        }
        // Paddocks that agree with each other are left as they are when the form opens.
        if (!fMixPlantingTypes)
            return;
    }
    // Mixed paddocks on a new planting of planted ones: those not yet planted go.
    const bool invert = fMixPlantingTypes && ActivityState() == cadsNew && firstPlanted;
    QStringList removed;
    UntickRejectedPaddocks(*tree, [&](TMvTreeNode& aNode) {
        QString name;
        bool valid = planting.ValidPaddockForPlanting(&aNode, name);
        // The usual rule is turned round in this case. A paddock the rule refuses is kept and its
        // season owner details are set in the planting object; one the rule accepts, being not yet
        // planted, is refused and listed.
        if (invert) {
            if (!valid && CropNodeData(aNode))
                planting.SetSeasonOwnerProperties(CropNodeData(aNode)->ID);
            valid = !valid;
        }
        if (!valid)
            removed << name;
        // Returning false has the paddock unticked.
        return valid;
    });
    if (removed.isEmpty())
        return;
    // The wording follows the first paddock. If it has no planting type, the removed ones were
    // already planted; otherwise they had no planting.
    InfoMsg((planting.FirstPaddockPlantingType() == ptUndefined
                 ? QStringLiteral("One or more selected paddocks already have a planting activity. "
                                  "The following have been removed from selection: \r\r")
                 : QStringLiteral("One or more selected paddocks do not have a planting activity. "
                                  "The following have been removed from selection: \r\r")) +
            removed.join(u'\n'));
}

void TFrmCropActivityCultSprayPlant::SigCultSprayPlantChange(const QString& aKey)
{
    // Seasons and planting types mean nothing to the other activities, so their forms ignore all
    // three keys.
    if (!IsPlanting())
        return;
    if (aKey == QLatin1String("fCFirstPaddockTicked")) {
        // The first ticked paddock decides the season and with it the crop. The season is
        // therefore updated before the type panel is shown or hidden.
        PlantingSeasonUpdate();
        UpdatePlantingTypePanel();
    } else if (aKey == QLatin1String("cLPU")) {
        UpdatePlantingTypePanel();
    } else if (aKey == QLatin1String("cCTB")) {
        CheckTickedPaddocks(false);
    }
}

void TFrmCropActivityCultSprayPlant::PlainDateHandler()
{
    // The picker has one handler at a time, so setting this one takes the inventory handler away.
    // Saving does so, and a date change during the save then causes no new costing.
    dtActivehistory->OnEditValueChanged = [this](QObject*) { dtActivehistoryChange(); };
}

void TFrmCropActivityCultSprayPlant::InventoryDateHandler()
{
    dtActivehistory->OnEditValueChanged = [this](QObject*) { ActivityDateUpdate(); };
}

void TFrmCropActivityCultSprayPlant::NewActivity()
{
    // An invalid date marks an activity not stored before. AfterSaveActivity reads it to decide
    // from which day the costs are worked out.
    fSavedActivityDate = QDateTime();
    InventoryDateHandler();
}

void TFrmCropActivityCultSprayPlant::LoadActivity(int32_t aActivityHistoryID, int32_t)
{
    InventoryDateHandler();
    // The picker shows the activity's date only once the selection base has set it up.
    fSavedActivityDate = QDateTime(
        Store().tblActivityHistory.FieldByName(QStringLiteral("ActivityDate")).AsDateTime().date(),
        QTime());
    if (fInventoryUsage) {
        // Loads the batches used by the stored activity. The write access of the cost columns is
        // set after that, when the usage object holds them.
        fInventoryUsage->SetUsageCostIgnoreDetails(aActivityHistoryID, iutCropActivity);
        fInventoryUsage->LoadAll(aActivityHistoryID);
    }
    SetGridCostColumnsWriteAccess();
}

bool TFrmCropActivityCultSprayPlant::UsageDialogUsed() const
{
    // The null test comes first, so false also covers a program without inventory. Callers may use
    // fInventoryUsage freely once this has returned true.
    return fInventoryUsage && fInventoryUsage->IsUsageDialogUsed(0);
}

void TFrmCropActivityCultSprayPlant::UpdateUsageCosts(const QDateTime& aFromDate)
{
    // Needs a usage object, which is not tested here; both callers make sure of it through
    // UsageDialogUsed.
    fInventoryUsage->UpdateDatabaseUsageCosts(ActivityHistoryID(), iutCropActivity, aFromDate);
    // The re-costing wrote the product rows and totals of every activity that used the batches
    // in the dataset itself: the store reads them again.
    Store().ReloadActivitiesAndProducts();
}

void TFrmCropActivityCultSprayPlant::ActivityDateUpdate()
{
    // The ordinary handling of a new date runs for every activity, the costing below just for
    // those with batches allocated.
    dtActivehistoryChange();
    if (!UsageDialogUsed())
        return;
    // The usage object must know the new day before it works out the product costs. The grid then
    // takes over the result, so the three calls keep this order.
    fInventoryUsage->SetEventDate(ActivityDate());
    fInventoryUsage->UpdateProductCosts(ActivityHistoryID(), iutCropActivity,
                                        ActivityState() == cadsNew);
    frmProducts->RecostFromUsage();
}

// Collects all messages and shows them together, returning true if there are none. It also leaves
// the planted variety in fPlantingVarietyID, which SaveActivityDetails needs, so the save depends
// on this having run.
bool TFrmCropActivityCultSprayPlant::ValidateActivity()
{
    // Cleared first, so that a variety found by an earlier attempt is not written for this one.
    fPlantingVarietyID = -1;
    QStringList messages;
    TdmCropActivity& store = Store();
    if (IsPlanting()) {
        TPlantingActivity& planting = *fPlantingActivity;
        // A new planting whose paddocks carry none is the initial one.
        if (planting.PlantingType() == ptUndefined && planting.ActivityState() == cadsNew)
            planting.SetPlantingType(ptInitialPlant);
        switch (planting.ValidActivityDate()) {
        case pdvInvalidInitialPlantDate:
            messages << QStringLiteral("Cannot date an initial planting prior to the earliest "
                                       "re-planting or additional planting.");
            break;
        case pdvInvalidReplantDate:
            messages << QStringLiteral("Cannot date a re-planting or additional planting prior "
                                       "to the initial planting.");
            break;
        default:
            break;
        }
        // Planting type and crop areas are checked only where the user can see the panel in which
        // the type is chosen.
        if (pnlPlantingType->isVisible()) {
            switch (planting.ValidPlantingType()) {
            case ptvInitialPlantAlreadyExists:
                messages << QStringLiteral(
                    "An initial planting already exists. Choose another planting type.");
                break;
            case ptvUndefinedPlantType:
                messages << QStringLiteral("Must select a planting type.");
                break;
            default:
                break;
            }
            if (!planting.ValidCropAreas())
                messages << QStringLiteral("Crop area cannot exceed total area.");
        }
        int varieties = 0;
        std::unique_ptr<IDbDataSet> rows = store.tblProductHistory.CreateReader();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int32_t variety = rows->FieldByName(QStringLiteral("CropVarietyID")).AsInteger();
            // Counts rows and not different varieties. Rows with varieties 12, 0 and 0 make one
            // and pass; two rows that both hold 12 make two and are refused. With a count of one,
            // fPlantingVarietyID is that row's variety.
            if (variety > 0) {
                ++varieties;
                fPlantingVarietyID = variety;
            }
        }
        if (varieties > 1)
            messages << QStringLiteral(
                "There is more than one seed/variety selected in the Products grid.");
        else if (varieties == 0)
            messages << QStringLiteral("Please select a crop variety to plant.") + u'\r';
        else if (!planting.ValidCropVariety(fPlantingVarietyID))
            messages << QStringLiteral("Must choose the same crop variety as the initial planting "
                                       "or most recent full re-plant.");
    }
    // The search for deleted products is made only when nothing else is wrong, so its message is
    // shown alone.
    if (messages.isEmpty()) {
        std::unique_ptr<IDbDataSet> rows = store.tblProductHistory.CreateReader();
        // The filter is remembered and put back because the products grid works on the same table.
        // It has to be off for the search, or a product that is merely filtered out would be
        // reported as deleted.
        const QString filter = tblProduct.Filter();
        const bool filtered = tblProduct.Filtered();
        tblProduct.SetFiltered(false);
        tblProduct.SetIndexFieldNames(kProductID);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int32_t product = rows->FieldByName(kProductID).AsInteger();
            // Rows without a product id above 0 are passed over. The first missing product ends
            // the loop, since the message is the same for any number of them.
            if (product > 0 && !tblProduct.FindKey({product})) {
                messages << ProductDeleted;
                break;
            }
        }
        tblProduct.SetFilter(filter);
        tblProduct.SetFiltered(filtered);
    }
    const QString text = messages.join(u'\r');
    if (text.trimmed().isEmpty())
        return true;
    ShowMsg(text);
    return false;
}

// Writes what belongs to the activity outside its main row, and returns false if a batch has
// disappeared. It expects ValidateActivity to have set the variety.
bool TFrmCropActivityCultSprayPlant::SaveActivityDetails()
{
    PlainDateHandler();
    TdmCropActivity& store = Store();
    TMvMemTable& activity = store.tblActivityHistory;
    if (cbkCalcGrowthStage->isChecked()) {
        // Edit is called only on a row that is not open yet; the due date below follows the same
        // rule, and the check box may have opened the row already.
        if (!InEdit(activity))
            activity.Edit();
        activity.SetFieldValue(QStringLiteral("GrowthStage"), true);
        SetAutoCalcGrowthStages(true);
    }
    if (dtDuedate->isEnabled()) {
        if (!InEdit(activity))
            activity.Edit();
        activity.SetFieldValue(QStringLiteral("DueDate"), dtDuedate->Date());
    }
    // The variety is passed on to the season's paddocks only if no later planting exists, for then
    // this planting is the one that says what grows there. An activity being deleted passes
    // nothing on.
    if (IsPlanting() && fPlantingVarietyID > 0 && !DeletingActivity() &&
        !fPlantingActivity->LaterPlantingExists(ActivityHistoryID(), ActivityDate())) {
        std::unique_ptr<IDbDataSet> paddocks = store.tblPadActHist.CreateReader();
        for (paddocks->First(); !paddocks->Eof(); paddocks->Next()) {
            if (paddocks->FieldByName(kActivityHistoryID).AsInteger() != ActivityHistoryID())
                continue;
            const QVariant season = paddocks->FieldValue(QStringLiteral("SeasonID"));
            const QVariant paddock = paddocks->FieldValue(QStringLiteral("PaddockID"));
            // ApplyProductFilter left a range on one season, and a paddock row of another season
            // would not be found inside it. The search then uses the first two of the three index
            // fields, whatever variety the row has now.
            ltCropSeasonPaddock.CancelRange();
            if (ltCropSeasonPaddock.FindKey({season, paddock})) {
                ltCropSeasonPaddock.Edit();
                ltCropSeasonPaddock.PostChange([this] {
                    ltCropSeasonPaddock.SetFieldValue(QStringLiteral("VarietyID"),
                                                      fPlantingVarietyID);
                });
            }
        }
    }
    if (fInventoryUsage) {
        try {
            fInventoryUsage->SaveToDisk(ActivityHistoryID(), ActivityDate());
        } catch (const EBatchNotFoundException&) {
            // A batch deleted in the meantime stops the save here, before the weather rows are
            // tidied and the planting is saved. The usage held in memory is dropped, so the
            // batches have to be allocated again, as the message asks.
            ShowMsg(BatchDeleted);
            fInventoryUsage->DeleteAllFromMemory();
            return false;
        }
    }
    DeleteEmptyWeatherRows(store.tblActivityWeather, ActivityHistoryID());
    if (IsPlanting())
        fPlantingActivity->Save();
    return true;
}

void TFrmCropActivityCultSprayPlant::CancelActivityDetails()
{
    TfrmCropActivitySelectionBase::CancelActivityDetails();
    // The grid's row and column handlers are taken off once the base has cancelled, so later
    // movements in it no longer call them.
    frmProducts->grdProducts->OnRowChanged = nullptr;
    frmProducts->grdProducts->OnColumnEnter = nullptr;
}

void TFrmCropActivityCultSprayPlant::AfterSaveActivity()
{
    if (IsPlanting())
        fPlantingActivity->DoAfterSave();
    // A deletion settles its usage costs in DeleteItem, and without allocated batches there is
    // nothing to work out.
    if (DeletingActivity() || !UsageDialogUsed())
        return;
    const QDateTime date = ActivityDate();
    if (!fSavedActivityDate.isValid())
        UpdateUsageCosts(date);
    else if (fSavedActivityDate != date)
        UpdateUsageCosts(std::min(fSavedActivityDate, date));
}

bool TFrmCropActivityCultSprayPlant::OKToDeleteActivity()
{
    // Taken from the stored row and not from the heading, because IsPlanting must be right for the
    // activity about to go.
    fActivityType =
        Store().tblActivityHistory.FieldByName(QStringLiteral("ActivityTypeID")).AsInteger();
    if (!IsPlanting() || fPlantingActivity->OKToDelete())
        return true;
    InfoMsg(QStringLiteral("Cannot delete a planting where a later planting exists"));
    return false;
}

// Undoes what the activity did to inventory and planting records. The usage is loaded first, then
// the batch quantities go back, the planting is deleted, and at the end the remaining costs are
// worked out again.
bool TFrmCropActivityCultSprayPlant::DeleteItem()
{
    frmProducts->DetachAfterDelete();
    const int32_t id = ActivityHistoryID();
    if (fInventoryUsage) {
        fInventoryUsage->SetUsageCostIgnoreDetails(id, iutCropActivity);
        fInventoryUsage->LoadAll(id);
    }
    // Remembered before anything is given back or deleted, so the later steps cannot change the
    // answer.
    const bool used = UsageDialogUsed();
    // Inside the delete's transaction: a delete that fails later gives nothing back twice.
    ReturnBatchQuantities(Store().Database(), id);
    if (IsPlanting())
        fPlantingActivity->Delete();
    // Activities from this day on may have drawn on the same batches, so their costs are worked
    // out again without this one.
    if (used)
        UpdateUsageCosts(ActivityDate());
    return true;
}

void TFrmCropActivityCultSprayPlant::SetIsReadOnly(bool aValue)
{
    // The base applies the flag first, and the lines below reopen the containers it may have
    // closed. In Qt a disabled parent disables all it holds, so the grids could otherwise not even
    // be scrolled.
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // The form's own panels stay open; what they hold follows the flag.
    pnlClient->setEnabled(true);
    pnlSelectionClient->setEnabled(true);
    GroupBox1->setEnabled(true);
    for (QWidget* edit :
         {static_cast<QWidget*>(dbedtTotalMacCost), static_cast<QWidget*>(edtMacCost),
          static_cast<QWidget*>(dbedtTotLabcost), static_cast<QWidget*>(edtLabCost)})
        edit->setEnabled(!aValue);
    // Both buttons stay usable for reading, because the dialogs they open are given the same
    // read-only flag.
    btnMacDetails->setEnabled(true);
    btnLabDetails->setEnabled(true);
    gboxProducts->setEnabled(true);
    gboxSprayer->setEnabled(true);
    gboxWeather->setEnabled(true);
    frmProducts->setEnabled(true);
    frmProducts->SetReadOnly(aValue);
    grdSpray->setEnabled(true);
    grdSpray->SetEditable(!aValue);
    dbgrdWeather->setEnabled(true);
    dbgrdWeather->SetEditable(!aValue);
    pnlBottom->setEnabled(!aValue);
    // Notes and Cancel are left out of the disabling: the notes dialog takes the read-only flag
    // itself, and Cancel is the way out.
    EnableOtherButtons(!aValue, QList<QWidget*>{btnActivityNotes, btnCancel});
    // A read-only user reads the activity but cannot store a change to it.
    btnSave->setEnabled(!aValue);
    btnCancel->setEnabled(true);
}

void TFrmCropActivityCultSprayPlant::SetWeatherDate()
{
    TMvDataSource& weather = Store().dsActivityWeather;
    if (!InEdit(*weather.DataSet()))
        weather.Edit();
    weather.SetFieldValue(QStringLiteral("Date"), ActivityDate());
}

void TFrmCropActivityCultSprayPlant::grdSprayEnter()
{
    EnterSprayGrid(*grdSpray, Store().dsActivitySpray, Store());
}

// Fills the spray row with the figures last used for the chosen activity. If there are none, it
// just enters the grid as the user would and leaves the row's figures to that.
void TFrmCropActivityCultSprayPlant::CopyLastSpraySettings()
{
    // The activity chosen is the one the name list wrote into the activity.
    const int32_t chosen =
        Store().tblActivityHistory.FieldByName(QStringLiteral("ActivityID")).AsInteger();
    if (chosen <= 0)
        return;
    const std::optional<TLastSpraySettings> last = LastSpraySettings(Store().Database(), chosen);
    TdmCropActivity& store = Store();
    TMvDataSource& spray = store.dsActivitySpray;
    if (!last) {
        grdSprayEnter();
        return;
    }
    // The first row is added only when there is none, so a choice made a second time overwrites
    // the row and does not add another.
    if (!InEdit(*spray.DataSet())) {
        if (spray.DataSet()->IsEmpty())
            spray.Append();
        else
            spray.Edit();
    }
    // A figure of 0 clears its cell rather than showing 0.
    const auto put = [&](const char* aField, const QVariant& aValue) {
        const QString field = QLatin1String(aField);
        grdSpray->FocusField(field);
        // The field is named to the store before its value is written, just as when the user
        // types. Band, tank volume and water rate go through this one after the other.
        store.SetSprayField(field);
        // A stored 75 is written as the text "75". A 0 or an empty figure empties the cell, and a
        // cell that is empty already is left untouched.
        if (!aValue.isNull() && aValue.toDouble() != 0)
            spray.SetFieldValue(field, QString::number(aValue.toDouble()));
        else if (!spray.Field(field).IsNull())
            spray.SetFieldValue(field, QVariant());
    };
    put("Band", last->BandFloat);
    put("TankVolume", last->TankVolumeFloat);
    put("WaterRate", last->WaterRateFloat);
    // These three are taken over as text and written without naming the field to the store. A
    // missing one empties its cell.
    for (const auto& [field, value] : {std::pair{"GroundSpeed", last->GroundSpeed},
                                       {"Pressure", last->Pressure},
                                       {"Nozzle", last->Nozzle}})
        spray.SetFieldValue(QLatin1String(field),
                            value.isNull() ? QVariant() : QVariant(value.toString()));
    spray.Post();
}

void TFrmCropActivityCultSprayPlant::btnActivityNotesClick()
{
    TFrmCropNotesEdit notes(this);
    notes.SetNotesDataSource(&Store().dsActivityHistory);
    notes.SetIsReadOnly(IsReadOnly());
    notes.exec();
}

namespace {

// The hourglass while the dialog is made; the cursor comes back on every path.
template <class TDialog>
void ShowCostDetails(TdmCropActivity& aStore, QWidget* aOwner, bool aReadOnly)
{
    BeginBusy();
    try {
        TDialog details(aStore, aOwner);
        details.SetIsReadOnly(aReadOnly);
        // The hourglass ends before exec, which does not return until the dialog is closed; the
        // user would otherwise work under a busy cursor.
        EndAllBusy();
        details.exec();
    } catch (...) {
        EndAllBusy();
        throw;
    }
}

} // namespace

void TFrmCropActivityCultSprayPlant::btnMacDetailsClick()
{
    ShowCostDetails<TFrmActivityMachineryCosts>(Store(), this, IsReadOnly());
}

void TFrmCropActivityCultSprayPlant::btnLabDetailsClick()
{
    ShowCostDetails<TFrmLabourActivityCostDetails>(Store(), this, IsReadOnly());
}

// Makes the form available by its class name, so that other code can create it without knowing the
// type. The function has to be called before the name is asked for. Only the owner is passed on,
// and the host takes its default.
void RegisterCropCultSprayPlantForm()
{
    RegisterCropFormClass(QStringLiteral("TFrmCropActivityCultSprayPlant"), [](QWidget* aOwner) {
        return new TFrmCropActivityCultSprayPlant(aOwner);
    });
}
