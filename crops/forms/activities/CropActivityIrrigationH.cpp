/*
 * Edits one irrigation activity: the water source and licence, the water used, the costs, and the
 * matching withdrawal from the water storage. Most controls are bound to the store's activity
 * history row, so handlers write fields there and the bound editors follow. Total water comes from
 * the meter readings if there are some, otherwise from the start and finish levels; typing one
 * kind clears the other, and the two sets of change handlers are unhooked around such writes so
 * that they do not trigger each other. InitActivity lays out the page for the activity's storage,
 * showEvent hooks the handlers, and SaveActivityDetails passes the result to the water storage
 * service.
 */
#include "crops/forms/activities/CropActivityIrrigationH.h"

#include "core/signals/mvSignalClient.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/setup/CropStorageSetupH.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbQuery.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBCurrencyText.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

// Names of the activity row's fields used in several methods, followed by the signal text that the
// constructor listens for.
const QString kWaterStorageID = QStringLiteral("WaterStorageID");
const QString kStartLevel = QStringLiteral("StartLevel");
const QString kEndLevel = QStringLiteral("EndLevel");
const QString kTotalWater = QStringLiteral("TotalWater");
const QString kAreasClosed = QStringLiteral("fCActivityAreaAdjustments_Close");
// The water storages among the storages.
constexpr int32_t WaterStorageKind = 3;
// Irrigation activities only.
constexpr int32_t IrrigationType = 30;
// The storage kinds of the water storage type table.
constexpr int32_t DamStorage = 1;
// A storage of this kind offers a licence only if its ManagedByAllocation flag is set as well; see
// UpdateWaterLicences.
constexpr int32_t AllocationStorage = 2;

// Clears the box on Delete, as a lookup with its clear key.
class TClearKey : public QObject
{
public:
    // The box becomes the QObject parent, so it owns the filter and deletes it; that is why
    // callers use a bare new and keep no pointer.
    TClearKey(QComboBox* aBox, std::function<void()> aCleared)
        : QObject(aBox)
        , fCleared(std::move(aCleared))
    {
        aBox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        // The event type is tested first because the cast to QKeyEvent is valid only for key
        // events.
        if (aEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Delete) {
            // Setting the index from code does not emit activated, so the handlers connected to
            // that signal stay silent and the callback has to be called by hand. Returning true
            // then keeps the key from the box itself.
            static_cast<QComboBox*>(aWatched)->setCurrentIndex(-1);
            fCleared();
            return true;
        }
        return false;
    }

private:
    std::function<void()> fCleared;
};

} // namespace

// Both lookup tables run on the store's database, so they read the same data as the activity being
// edited.
TFrmCropActivityIrrigation::TFrmCropActivityIrrigation(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
    , ltWaterStorage(&Store().Database())
    , ltStatus(&Store().Database())
    , sigIrrigation(std::make_unique<TNewSignalClient>())
{
    setObjectName(QStringLiteral("FrmCropActivityIrrigation"));
    mtWaterLicence.AddField(QStringLiteral("WaterLicenceID"), TFieldType::ftInteger);
    mtWaterLicence.AddField(QStringLiteral("WatLic"), TFieldType::ftString);
    mtWaterLicence.Open();
    // The tables are opened before the controls are built, so the lookup boxes find their sources
    // already filled when they are bound.
    OpenFormTables();
    CreateControls();
    if (ServiceLocator().HasService<IWaterStorageFactory>())
        fDmWaterStorage = ServiceLocator().GetService<IWaterStorageFactory>()->CreateWaterStorage();
    // Both services are optional. Without the storage service, saving and deleting go through with
    // no storage record; without the curves, levels cannot be turned into a volume and the total
    // from levels becomes 0.
    if (ServiceLocator().HasService<ILevelVolumeCurveFactory>())
        fCurves = ServiceLocator().GetService<ILevelVolumeCurveFactory>();
    // The area dialog's close reaches the activity forms as the crop signal's text.
    sigIrrigation->RegisterKey(QStringLiteral("fTCTCS"));
    // Changing the paddock areas changes the water per hectare, so the totals are worked out again
    // when the area dialog closes. Other texts under the same key are ignored.
    sigIrrigation->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString& aText,
                                            int32_t, const TObjectPtr&) {
        if (aText == kAreasClosed)
            CalcTotalWater();
    });
}

TFrmCropActivityIrrigation::~TFrmCropActivityIrrigation()
{
    // The meter handlers sit on a table of the store and capture this form, so they have to go
    // before the form does, or a later change of a reading would call into a destroyed object.
    HookMeterEvents(false);
    HookLevelEvents(false);
    sigIrrigation->UnRegisterKey(QStringLiteral("fTCTCS"));
    // The lookup sources are members and are destroyed before the QWidget base deletes these
    // boxes. Detaching the boxes here keeps them from reaching for a source that no longer exists.
    for (TMvDBLookupCombo* combo : {ComboWaterSource, cmbMeterName, cmbStatus}) {
        combo->SetLookupSource(nullptr);
        combo->SetDataSource(nullptr);
    }
}

void TFrmCropActivityIrrigation::OpenFormTables()
{
    // The filter leaves just the water storages in the list. LocateStorage walks this filtered
    // table, so the ID of another kind of storage counts as not found.
    ltWaterStorage.SetTableName(QStringLiteral("Strg"));
    ltWaterStorage.SetIndexFieldNames(QStringLiteral("StorageID"));
    ltWaterStorage.SetFilter(QStringLiteral("[storagetypeid]=%1").arg(WaterStorageKind));
    ltWaterStorage.SetFiltered(true);
    ltWaterStorage.Open();
    dsWaterStorage.SetDataSet(&ltWaterStorage);
    ltStatus.SetTableName(QStringLiteral("AStat"));
    ltStatus.SetIndexFieldNames(QStringLiteral("ActivityStatus"));
    // One status is held back from the list, so the user cannot pick it in this form.
    ltStatus.SetFilter(QStringLiteral("[activityStatusId]<>4"));
    ltStatus.SetFiltered(true);
    ltStatus.Open();
    dsStatus.SetDataSet(&ltStatus);
    // The meters come from the store's own table, not from one opened here; LayoutWaterUnits tells
    // this source when the rows may have changed.
    dsWaterStorageMeters.SetDataSet(&Store().tblWaterStorageMeters);
}

// Makes an editor bound to the activity history row, so typing changes the row directly and a
// field written by code shows up in the editor. aMoney only switches the currency symbol.
TMvDBCurrencyEdit* TFrmCropActivityIrrigation::NewEdit(QWidget* aParent, const char* aName,
                                                       const char* aField, bool aMoney)
{
    TMvDBCurrencyEdit* edit = NewBoundEdit(aParent, aName, &Store().dsActivityHistory, aField);
    edit->SetUseCurrencySymbol(aMoney);
    return edit;
}

void TFrmCropActivityIrrigation::CreateControls()
{
    pnlIrrigation = new QWidget(pnlSelectionClient);
    pnlIrrigation->setObjectName(QStringLiteral("pnlIrrigation"));
    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(pnlIrrigation);
    auto* layout = new QVBoxLayout(pnlIrrigation);

    // The water source and its licence.
    auto* source = new QWidget(pnlIrrigation);
    auto* sourceRow = new QHBoxLayout(source);
    auto* lblWaterSource = new QLabel(QStringLiteral("Water Source"), source);
    ComboWaterSource = new TMvDBLookupCombo(source);
    ComboWaterSource->setObjectName(QStringLiteral("ComboWaterSource"));
    ComboWaterSource->SetLookupSource(&dsWaterStorage);
    ComboWaterSource->SetLookupField(QStringLiteral("StorageID"));
    ComboWaterSource->SetSelected({QStringLiteral("StorageName\t50\tStorageName\tF")});
    ComboWaterSource->SetDataSource(&Store().dsActivityHistory);
    ComboWaterSource->SetDataField(kWaterStorageID);
    // The activated signal comes from the user's choice only. Loading a saved activity therefore
    // does not run ComboWaterSourceCloseUp, which would overwrite the saved unit cost with the
    // storage's present one.
    connect(ComboWaterSource, &QComboBox::activated, this, [this] { ComboWaterSourceCloseUp(); });
    new TClearKey(ComboWaterSource, [this] { ComboWaterSourceChange(); });
    btnWaterSetup = new QToolButton(source);
    btnWaterSetup->setObjectName(QStringLiteral("btnWaterSetup"));
    connect(btnWaterSetup, &QToolButton::clicked, this, [this] { btnWaterSetupClick(); });
    pnlWaterLicence = new QWidget(source);
    pnlWaterLicence->setObjectName(QStringLiteral("pnlWaterLicence"));
    auto* licenceRow = new QHBoxLayout(pnlWaterLicence);
    licenceRow->setContentsMargins(0, 0, 0, 0);
    licenceRow->addWidget(new QLabel(QStringLiteral("Water Licence"), pnlWaterLicence));
    cmbWaterLicence = new QComboBox(pnlWaterLicence);
    cmbWaterLicence->setObjectName(QStringLiteral("cmbWaterLicence"));
    licenceRow->addWidget(cmbWaterLicence);
    // This box is a plain one without data binding, so the chosen licence is written to the row by
    // hand. Each item carries its WaterLicenceID as item data; a negative index stores null.
    connect(cmbWaterLicence, &QComboBox::activated, this, [this](int aIndex) {
        TMvMemTable& activity = Store().tblActivityHistory;
        BeginEdit(activity);
        activity.SetFieldValue(QStringLiteral("WaterLicenceID"),
                               aIndex < 0 ? QVariant() : cmbWaterLicence->itemData(aIndex));
    });
    new TClearKey(cmbWaterLicence, [this] {
        TMvMemTable& activity = Store().tblActivityHistory;
        BeginEdit(activity);
        activity.SetFieldValue(QStringLiteral("WaterLicenceID"), QVariant());
    });
    // Hidden until UpdateWaterLicences finds a storage that works with licences.
    // SaveActivityDetails also reads this visibility to decide whether a licence is passed on.
    pnlWaterLicence->hide();
    sourceRow->addWidget(lblWaterSource);
    sourceRow->addWidget(ComboWaterSource, 1);
    sourceRow->addWidget(btnWaterSetup);
    sourceRow->addWidget(pnlWaterLicence, 1);
    layout->addWidget(source);

    // The water used: meter readings or levels.
    pnlWaterUsage = new QWidget(pnlIrrigation);
    pnlWaterUsage->setObjectName(QStringLiteral("pnlWaterUsage"));
    auto* usage = new QGridLayout(pnlWaterUsage);
    pcIrrigation = new QTabWidget(pnlWaterUsage);
    pcIrrigation->setObjectName(QStringLiteral("pcIrrigation"));
    tsMeter = new QWidget(pcIrrigation);
    tsMeter->setObjectName(QStringLiteral("tsMeter"));
    tsLevel = new QWidget(pcIrrigation);
    tsLevel->setObjectName(QStringLiteral("tsLevel"));
    pcIrrigation->addTab(tsMeter, QStringLiteral("Meter"));
    pcIrrigation->addTab(tsLevel, QStringLiteral("Level"));
    // Connected after both addTab calls, because adding the first page already emits
    // currentChanged, at a time when edtStartLevel does not exist yet. The visibility test is true
    // only with the level page in front, so choosing the meter page leaves the focus alone.
    connect(pcIrrigation, &QTabWidget::currentChanged, this, [this] {
        if (edtStartLevel->isVisibleTo(this) && edtStartLevel->isEnabled())
            edtStartLevel->setFocus();
    });
    auto* meterPage = new QVBoxLayout(tsMeter);
    dbgrdMeter = new TMvDBGrid(tsMeter);
    dbgrdMeter->setObjectName(QStringLiteral("dbgrdMeter"));
    dbgrdMeter->SetDataSource(&Store().dsWaterMeterHistory);
    // Each entry packs the field, its width, its title and a flag, separated by tabs; the line
    // break inside a title gives a two-line heading. MeterNumber need not be typed, as
    // cmbMeterNameCloseUp fills it from the chosen meter.
    dbgrdMeter->SetSelected({QStringLiteral("MeterName\t30\tMeter Name\tF"),
                             QStringLiteral("MeterNumber\t20\tMeter Number\tT"),
                             QStringLiteral("Start\t10\tMeter Reading\nStart\tF"),
                             QStringLiteral("End\t10\tMeter Reading\nEnd\tF")});
    dbgrdMeter->Model()->SetRightTitles({QStringLiteral("Start"), QStringLiteral("End")});
    dbgrdMeter->SetOptions(dbgrdMeter->Options() | TMvDBGrid::dgEditing);
    dbgrdMeter->SetKeyOptions(TMvDBGrid::dgAllowDelete | TMvDBGrid::dgAllowInsert);
    dbgrdMeter->installEventFilter(this);
    cmbMeterName = new TMvDBLookupCombo(tsMeter);
    cmbMeterName->setObjectName(QStringLiteral("cmbMeterName"));
    cmbMeterName->SetLookupSource(&dsWaterStorageMeters);
    cmbMeterName->SetLookupField(QStringLiteral("MeterName"));
    cmbMeterName->SetSelected(
        {QStringLiteral("MeterName\t20\tName\tF"), QStringLiteral("MeterNumber\t15\tNumber\tF")});
    // Bound to the current row of the meter history, so choosing a name changes that row; the
    // handler connected here then adds the rest of the meter's details.
    cmbMeterName->SetDataSource(&Store().dsWaterMeterHistory);
    cmbMeterName->SetDataField(QStringLiteral("MeterName"));
    connect(cmbMeterName, &QComboBox::activated, this, [this] { cmbMeterNameCloseUp(); });
    meterPage->addWidget(cmbMeterName);
    meterPage->addWidget(dbgrdMeter, 1);
    auto* levelPage = new QGridLayout(tsLevel);
    edtStartLevel = NewEdit(tsLevel, "edtStartLevel", "StartLevel", false);
    edtFinishLevel = NewEdit(tsLevel, "edtFinishLevel", "EndLevel", false);
    levelPage->addWidget(new QLabel(QStringLiteral("Start Level"), tsLevel), 0, 0);
    levelPage->addWidget(edtStartLevel, 0, 1);
    levelPage->addWidget(new QLabel(QStringLiteral("Finish Level"), tsLevel), 1, 0);
    levelPage->addWidget(edtFinishLevel, 1, 1);
    // The tabs take column 0 over four rows, and the totals and costs fill the columns beside
    // them.
    usage->addWidget(pcIrrigation, 0, 0, 4, 1);

    dbedtTotalWater = NewEdit(pnlWaterUsage, "dbedtTotalWater", "TotalWater", false);
    // Entering the total works it out again from the readings or levels, so the user starts from
    // the current figure before typing over it.
    dbedtTotalWater->OnEnter = [this](QObject*) { CalcTotalWater(); };
    edtTotalWaterPerHectare =
        NewEdit(pnlWaterUsage, "edtTotalWaterPerHectare", "TotalWaterPerHectare", false);
    dbtxtTotalWaterUnit = new QLabel(pnlWaterUsage);
    dbtxtTotalWaterUnit->setObjectName(QStringLiteral("dbtxtTotalWaterUnit"));
    dbtxtTotalWaterHaUnit = new QLabel(pnlWaterUsage);
    dbtxtTotalWaterHaUnit->setObjectName(QStringLiteral("dbtxtTotalWaterHaUnit"));
    lblWaterPerHa = new QLabel(QStringLiteral("/ ha"), pnlWaterUsage);
    lblWaterPerHa->setObjectName(QStringLiteral("lblWaterPerHa"));
    dbedtCost = NewEdit(pnlWaterUsage, "dbedtCost", "PerDefUnitWaterCost", true);
    dbtxtCostUnit = new QLabel(pnlWaterUsage);
    dbtxtCostUnit->setObjectName(QStringLiteral("dbtxtCostUnit"));
    dbedtWaterCost = NewEdit(pnlWaterUsage, "dbedtWaterCost", "WaterCost", true);
    edtWaterCostPerHectare =
        NewEdit(pnlWaterUsage, "edtWaterCostPerHectare", "WaterCostPerHectare", true);
    usage->addWidget(new QLabel(QStringLiteral("Total Water"), pnlWaterUsage), 0, 1);
    usage->addWidget(dbedtTotalWater, 0, 2);
    usage->addWidget(dbtxtTotalWaterUnit, 0, 3);
    usage->addWidget(edtTotalWaterPerHectare, 0, 4);
    usage->addWidget(dbtxtTotalWaterHaUnit, 0, 5);
    usage->addWidget(lblWaterPerHa, 0, 6);
    usage->addWidget(new QLabel(QStringLiteral("Cost"), pnlWaterUsage), 1, 1);
    usage->addWidget(dbedtCost, 1, 2);
    usage->addWidget(new QLabel(QStringLiteral("/"), pnlWaterUsage), 1, 3);
    usage->addWidget(dbtxtCostUnit, 1, 4);
    usage->addWidget(new QLabel(QStringLiteral("Water Cost"), pnlWaterUsage), 2, 1);
    usage->addWidget(dbedtWaterCost, 2, 2);
    usage->addWidget(new QLabel(QStringLiteral("/ ha"), pnlWaterUsage), 2, 3);
    usage->addWidget(edtWaterCostPerHectare, 2, 4);
    layout->addWidget(pnlWaterUsage, 1);

    // The operating costs.
    grpOperatingCost = new QGroupBox(QStringLiteral("Operating Cost"), pnlIrrigation);
    grpOperatingCost->setObjectName(QStringLiteral("grpOperatingCost"));
    auto* costs = new QGridLayout(grpOperatingCost);
    edtPumpingCost = NewEdit(grpOperatingCost, "edtPumpingCost", "MachineryCost", true);
    edtPumpingCostPerHectare =
        NewEdit(grpOperatingCost, "edtPumpingCostPerHectare", "MachineryCostPerHectare", true);
    edtLabourCost = NewEdit(grpOperatingCost, "edtLabourCost", "LabourCost", true);
    edtLabourCostPerHectare =
        NewEdit(grpOperatingCost, "edtLabourCostPerHectare", "LabourCostPerHectare", true);
    btnIrrMacDetails = new QPushButton(QStringLiteral("Details"), grpOperatingCost);
    btnIrrMacDetails->setObjectName(QStringLiteral("btnIrrMacDetails"));
    btnIrrLabDetails = new QPushButton(QStringLiteral("Details"), grpOperatingCost);
    btnIrrLabDetails->setObjectName(QStringLiteral("btnIrrLabDetails"));
    connect(btnIrrMacDetails, &QPushButton::clicked, this, [this] { btnIrrMacDetailsClick(); });
    connect(btnIrrLabDetails, &QPushButton::clicked, this, [this] { btnIrrLabDetailsClick(); });
    dbtxtActivityCost = NewBoundText(grpOperatingCost, "dbtxtActivityCost",
                                     &Store().dsActivityHistory, "ActivityCost");
    dbtxtActCostPH = NewBoundText(grpOperatingCost, "dbtxtActCostPH", &Store().dsActivityHistory,
                                  "ActivityCostPerHectare");
    // Each row is a title, the total, the figure per hectare and a details button. The total cost
    // is calculated and has no details, hence the null.
    LayOutCostRows(*costs, grpOperatingCost,
                   {{"Pumping Cost", edtPumpingCost, edtPumpingCostPerHectare, btnIrrMacDetails},
                    {"Labour Cost", edtLabourCost, edtLabourCostPerHectare, btnIrrLabDetails},
                    {"Total Cost", dbtxtActivityCost, dbtxtActCostPH, nullptr}});
    layout->addWidget(grpOperatingCost);

    // Status, due date and notes.
    const TActivityStatusPanel status = CreateActivityStatusPanel(
        pnlIrrigation, Store(), &dsStatus, "dtDuedate", [this] { btnNotesClick(); });
    pnlBottom = status.Panel;
    cmbStatus = status.Status;
    dtDuedate = status.DueDate;
    btnNotes = status.Notes;
    layout->addWidget(pnlBottom);

    // These nine editors depend on one another, as totals, unit cost and values per hectare, and
    // share one handler that tells them apart by the sender. The two level editors are left out:
    // HookLevelEvents gives them a handler of their own.
    for (TMvDBCurrencyEdit* edit :
         {dbedtTotalWater, dbedtWaterCost, dbedtCost, edtTotalWaterPerHectare,
          edtWaterCostPerHectare, edtPumpingCost, edtLabourCost, edtPumpingCostPerHectare,
          edtLabourCostPerHectare})
        edit->OnChange = [this](QObject* aSender) { CostEditChange(aSender); };

    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });
}

// --- opening ---------------------------------------------------------------------------------

void TFrmCropActivityIrrigation::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // The base goes first because it opens the activity's row, and what follows reads the storage,
    // levels and due date from that row.
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    // The row went into edit or insert on the table itself: the bound controls follow.
    Store().dsActivityHistory.DataSetChanged();
    // False keeps the meter rows as they were loaded; a reset belongs only to a newly chosen
    // storage.
    LayoutWaterUnits(false);
    TMvMemTable& activity = Store().tblActivityHistory;
    // A level other than 0 means the water was recorded by levels, so that page is brought to the
    // front. One of the two is enough: a start of 2.5 with an empty finish still opens it.
    if (Num(activity, kStartLevel) != 0 || Num(activity, kEndLevel) != 0)
        pcIrrigation->setCurrentWidget(tsLevel);
    dtDuedate->SetDate(activity.FieldValue(QStringLiteral("DueDate")).toDateTime());
}

void TFrmCropActivityIrrigation::NewActivity()
{
    UpdateWaterLicences();
}

void TFrmCropActivityIrrigation::LoadActivity(int32_t aActivityHistoryID, int32_t)
{
    UpdateWaterLicences();
    // Reset first, so an activity without a storage record does not keep the quantity of the one
    // loaded before. Otherwise the quantity of the record with the lowest StorageHistoryID is
    // kept, for AfterSplitActivity to use.
    fOldQuantity = 0;
    TDbQuery history(&Store().Database());
    history.SetSQL(
        QStringLiteral("SELECT \"Quantity\" FROM \"StrgH\" WHERE \"ActivityHistoryID\" = "
                       ":ID ORDER BY \"StorageHistoryID\""));
    history.SetParam(QStringLiteral("ID"), aActivityHistoryID);
    history.Open();
    if (!history.Eof())
        fOldQuantity = history.FieldByName(QStringLiteral("Quantity")).AsFloat();
}

void TFrmCropActivityIrrigation::GetActivityFilter(QString& aFilter)
{
    // Gives the text ActivityTypeID=30, which limits the activities to irrigation.
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(IrrigationType);
}

void TFrmCropActivityIrrigation::ScaleLayout()
{
    TfrmCropActivitySelectionBase::ScaleLayout();
    // The image list may be absent, in which case the button stays without an icon.
    if (TCropImageList* glyphs = FindImageList(GlyphStrip16Name))
        btnWaterSetup->setIcon(glyphs->Glyph(0));
}

void TFrmCropActivityIrrigation::showEvent(QShowEvent* aEvent)
{
    // The handlers go on only once the form is shown. Filling the fields while the activity opens
    // therefore does not look like typing, which would make levels and readings wipe each other.
    TfrmCropActivitySelectionBase::showEvent(aEvent);
    HookMeterEvents(true);
    HookLevelEvents(true);
}

void TFrmCropActivityIrrigation::closeEvent(QCloseEvent* aEvent)
{
    TfrmCropActivitySelectionBase::closeEvent(aEvent);
    // The base may refuse the close. The form then stays open and still needs its handlers, so
    // they are removed only after an accepted close.
    if (aEvent->isAccepted()) {
        HookMeterEvents(false);
        HookLevelEvents(false);
    }
}

// --- the storage -----------------------------------------------------------------------------

int32_t TFrmCropActivityIrrigation::StorageID() const
{
    // A null field converts to 0, which the callers treat as no storage chosen.
    return Store().tblActivityHistory.FieldValue(kWaterStorageID).toInt();
}

// Besides answering, it leaves ltWaterStorage on the row found, and callers read that row's fields
// straight afterwards. After false the table's position means nothing and must not be read. An ID
// of 0 or less returns before the table is moved.
bool TFrmCropActivityIrrigation::LocateStorage()
{
    const int32_t id = StorageID();
    if (id <= 0)
        return false;
    for (ltWaterStorage.First(); !ltWaterStorage.Eof(); ltWaterStorage.Next())
        if (ltWaterStorage.FieldValue(QStringLiteral("StorageID")).toInt() == id)
            return true;
    return false;
}

// Reads the chosen storage's depth and volume pairs, deepest first. The result is empty if no
// storage is chosen or it has no such rows; UpdateLevelTab uses that to hide the level page.
std::vector<TStorageLevel> TFrmCropActivityIrrigation::StorageLevels()
{
    std::vector<TStorageLevel> levels;
    TDbQuery query(&Store().Database());
    query.SetSQL(QStringLiteral("SELECT \"Depth\", \"Volume\" FROM \"VolDetails\" WHERE "
                                "\"StorageID\" = :ID ORDER BY \"Depth\" DESC"));
    query.SetParam(QStringLiteral("ID"), StorageID());
    for (query.Open(); !query.Eof(); query.Next())
        levels.push_back({query.FieldByName(QStringLiteral("Depth")).AsFloat(),
                          query.FieldByName(QStringLiteral("Volume")).AsFloat()});
    return levels;
}

// The unit names are fields of the activity row, so they must be shown again whenever the storage,
// and with it the unit, changes.
void TFrmCropActivityIrrigation::ShowWaterUnits()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    const QString plural = Text(activity, QStringLiteral("WaterCostDefMeasUnitStrPlural"));
    dbtxtTotalWaterUnit->setText(plural);
    dbtxtTotalWaterHaUnit->setText(plural);
    dbtxtCostUnit->setText(Text(activity, QStringLiteral("WaterCostDefMeasUnitStr")));
}

void TFrmCropActivityIrrigation::ComboWaterSourceChange()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    // Goes on only if the box is really empty and the activity is being edited, so a row that is
    // merely displayed does not lose its meters.
    if (!ComboWaterSource->currentText().trimmed().isEmpty() || !Editing(activity))
        return;
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    // A half-entered meter row is given up first, so that the loop deletes stored rows only.
    if (Editing(meters))
        meters.Cancel();
    // There is no Next here, since deleting a row already puts the cursor on a neighbour. With
    // three rows the loop runs three times and stops when the table is empty; a Next would skip
    // rows.
    for (meters.First(); !meters.IsEmpty();)
        meters.Delete();
    activity.SetFieldValue(kWaterStorageID, QVariant());
    UpdateWaterLicences();
    LayoutWaterUnits(false);
}

void TFrmCropActivityIrrigation::ComboWaterSourceCloseUp()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    BeginEdit(activity);
    // LocateStorage looks for the ID in the activity row, so the box must have written its choice
    // there already. The storage's unit cost and volume unit then become the activity's: a storage
    // priced at 12.50 puts 12.50 into the cost field, replacing what was typed.
    if (LocateStorage()) {
        activity.SetFieldValue(QStringLiteral("PerDefUnitWaterCost"),
                               ltWaterStorage.FieldValue(QStringLiteral("PerDefUnitWaterCost")));
        activity.SetFieldValue(QStringLiteral("PerDefUnitIDWaterCost"),
                               ltWaterStorage.FieldValue(QStringLiteral("VolumeUnitID")));
        UpdateWaterLicences();
    } else {
        // With no storage found, the cost is set to 0 and the unit to null, so nothing of the
        // previous storage's pricing is left.
        activity.SetFieldValue(QStringLiteral("PerDefUnitWaterCost"), 0.0);
        activity.SetFieldValue(QStringLiteral("PerDefUnitIDWaterCost"), QVariant());
    }
    // True because the meter rows belonged to the storage chosen before.
    LayoutWaterUnits(true);
}

void TFrmCropActivityIrrigation::LayoutWaterUnits(bool aReset)
{
    // The meter names offered are the chosen storage's: the store's meter table follows the
    // activity's storage, the list of the names is read again.
    dsWaterStorageMeters.DataSetChanged();
    UpdateLevelTab();
    ShowWaterUnits();
    if (aReset)
        Controller().ResetWaterMeters(false);
}

void TFrmCropActivityIrrigation::UpdateLevelTab()
{
    // The order of the tests matters: LocateStorage positions the table that the type is then read
    // from, and the level query runs only for a dam. A dam without depth and volume rows gets no
    // level page, as its levels could not be converted.
    const bool levels =
        LocateStorage() &&
        ltWaterStorage.FieldValue(QStringLiteral("WaterStorageTypeID")).toInt() == DamStorage &&
        !StorageLevels().empty();
    pcIrrigation->setTabVisible(pcIrrigation->indexOf(tsLevel), levels);
}

void TFrmCropActivityIrrigation::UpdateWaterLicences()
{
    // A licence is asked for only when a storage is chosen and found, is of the allocation kind
    // and is managed by allocation. LocateStorage has to come before the two field reads, which
    // rely on its row.
    const bool allocation =
        !ComboWaterSource->currentText().trimmed().isEmpty() && LocateStorage() &&
        ltWaterStorage.FieldValue(QStringLiteral("WaterStorageTypeID")).toInt() ==
            AllocationStorage &&
        ltWaterStorage.FieldValue(QStringLiteral("ManagedByAllocation")).toBool();
    if (allocation) {
        // The memory table and the box are emptied and filled together, so both list the same
        // licences in the same order. Inactive licences are left out by the query.
        mtWaterLicence.EmptyTable();
        cmbWaterLicence->clear();
        TDbQuery licences(&Store().Database());
        licences.SetSQL(QStringLiteral(
            "SELECT l.\"WaterLicenceID\", l.\"WatLic\" FROM \"WatStoLic\" s JOIN \"WatLic\" l ON "
            "l.\"WaterLicenceID\" = s.\"WaterLicenceID\" WHERE s.\"StorageID\" = :ID AND "
            "l.\"IsActive\" = :Active ORDER BY s.\"WaterLicenceID\""));
        licences.SetParam(QStringLiteral("ID"), StorageID());
        licences.SetParam(QStringLiteral("Active"), true);
        for (licences.Open(); !licences.Eof(); licences.Next()) {
            const QVariant id = licences.FieldByName(QStringLiteral("WaterLicenceID")).Value();
            const QString name = licences.FieldByName(QStringLiteral("WatLic")).AsString();
            mtWaterLicence.Insert({id, name});
            cmbWaterLicence->addItem(name, id);
        }
        const QVariant chosen =
            Store().tblActivityHistory.FieldValue(QStringLiteral("WaterLicenceID"));
        // A box selects its first item by itself when items are added, so a null licence needs the
        // explicit -1; otherwise the first licence would look chosen. A saved licence that is not
        // in the list gives -1 from findData and shows as no choice, while the row keeps its ID.
        cmbWaterLicence->setCurrentIndex(chosen.isNull() ? -1 : cmbWaterLicence->findData(chosen));
    }
    pnlWaterLicence->setVisible(allocation);
    pnlWaterUsage->update();
}

void TFrmCropActivityIrrigation::btnWaterSetupClick()
{
    {
        // The inner block ends this form's hold on the setup dialog before the tables are read
        // again.
        const std::shared_ptr<TfrmCropStorageSetup> setup =
            GlobalContainer().Resolve<TfrmCropStorageSetup>();
        // The dialog is opened on its water page, and the page's change handler is called
        // explicitly before the dialog is shown.
        setup->pcMain->setCurrentIndex(spWater);
        setup->pcMainChange();
        setup->exec();
    }
    // Storages may have been added, renamed or given depth rows in the dialog, so the list is read
    // again and the level page is checked anew.
    ltWaterStorage.Refresh();
    dsWaterStorage.DataSetChanged();
    UpdateLevelTab();
}

// --- the water used ----------------------------------------------------------------------------

bool TFrmCropActivityIrrigation::HasOrphanPaddocks() const
{
    // Walks the paddock rows through a reader instead of moving the table's own cursor, and stops
    // at the first marked row.
    const auto rows = Store().tblPadActHist.CreateReader();
    for (rows->First(); !rows->Eof(); rows->Next())
        if (rows->FieldValue(QStringLiteral("_OrphanRecord")).toBool())
            return true;
    return false;
}

void TFrmCropActivityIrrigation::SetCostFieldMarker(const QString& aField)
{
    // All changes of the store's cost field marker in this form go through here; an empty string
    // means that no field is marked.
    Store().SetCostField(aField);
}

// Works out the total water, with meter readings taking precedence over levels. With orphan
// paddocks present it returns before touching anything.
void TFrmCropActivityIrrigation::CalcTotalWater()
{
    if (HasOrphanPaddocks())
        return;
    TMvMemTable& activity = Store().tblActivityHistory;
    BeginEdit(activity);
    const TMeterReadingSum meters = SumMeterReadings(Store().tblWaterMeterHistory);
    // The marker is remembered, blanked for the calculation and put back at the end, so a
    // recalculation does not change which field counts as the marked one.
    const QString marker = Store().CostField();
    SetCostFieldMarker(QString());
    // Tests that a reading is present, not that the total is above 0: readings that add up to 0
    // still count and do not fall through to the levels.
    if (meters.ReadingPresent) {
        // Without its handler the editor takes the calculated total quietly; otherwise the write
        // would be handled as if the user had typed it.
        dbedtTotalWater->OnChange = nullptr;
        activity.SetFieldValue(kTotalWater, meters.Total);
        const double area = Num(activity, QStringLiteral("ActivityArea"));
        // Guards the division. A total of 120 over 40 ha gives 3 per hectare; with an area of 0
        // the field is left as it is.
        if (area > 0)
            activity.SetFieldValue(QStringLiteral("TotalWaterPerHectare"), meters.Total / area);
        dbedtTotalWater->OnChange = [this](QObject* aSender) { CostEditChange(aSender); };
        Controller().RecalculateActivityTotals();
    } else {
        CalcTotalWaterFromLevels();
    }
    SetCostFieldMarker(marker);
}

void TFrmCropActivityIrrigation::CalcTotalWaterFromLevels()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    const std::vector<TStorageLevel> levels = StorageLevels();
    // Stays empty if there is no curve service or the levels cannot be turned into a volume. That
    // is kept apart from a volume of 0, which is a valid result and brings no message.
    std::optional<double> volume;
    if (fCurves)
        volume = VolumeBetweenLevels(levels, Num(activity, kStartLevel), Num(activity, kEndLevel),
                                     *fCurves);
    BeginEdit(activity);
    // Taken off for the writes below, as in CalcTotalWater, so the calculated total is not handled
    // as typed input.
    dbedtTotalWater->OnChange = nullptr;
    if (volume) {
        activity.SetFieldValue(kTotalWater, *volume);
        Controller().RecalculateWaterPerHectare(false);
    } else {
        activity.SetFieldValue(kTotalWater, 0.0);
    }
    // Put back before the message opens, so the editor is fully working again by the time the user
    // can act.
    dbedtTotalWater->OnChange = [this](QObject* aSender) { CostEditChange(aSender); };
    if (!volume) {
        // The total is already 0 by now; the message tells why, and the focus returns to the start
        // level if that editor can be reached.
        InfoMsg(LevelsOutOfRangeMessage(levels));
        if (edtStartLevel->isVisibleTo(this) && edtStartLevel->isEnabled())
            edtStartLevel->setFocus();
    }
}

// Runs for both level editors. Levels replace meter readings, so the start and end of each meter
// row are cleared while the rows and their meter names stay.
void TFrmCropActivityIrrigation::edtStartLevelChange()
{
    SetCostFieldMarker(QString());
    // Clearing a reading would otherwise call MeterReadingChange, which empties the very levels
    // being typed.
    HookMeterEvents(false);
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    // The loop moves through the rows, so an unfinished edit has to be dropped before it starts.
    if (Editing(meters))
        meters.Cancel();
    for (meters.First(); !meters.Eof(); meters.Next()) {
        meters.Edit();
        meters.SetFieldValue(QStringLiteral("Start"), QVariant());
        meters.SetFieldValue(QStringLiteral("End"), QVariant());
        meters.Post();
    }
    HookMeterEvents(true);
}

// The mirror of edtStartLevelChange: once a reading is typed, the levels no longer apply and are
// set to null.
void TFrmCropActivityIrrigation::MeterReadingChange()
{
    SetCostFieldMarker(QString());
    // The level editors are bound to these two fields, so emptying them could call
    // edtStartLevelChange and wipe the reading just entered.
    HookLevelEvents(false);
    TMvMemTable& activity = Store().tblActivityHistory;
    BeginEdit(activity);
    activity.SetFieldValue(kStartLevel, QVariant());
    activity.SetFieldValue(kEndLevel, QVariant());
    HookLevelEvents(true);
}

// Sets or removes the handler of both level editors and remembers the state, which btnSaveClick
// uses to restore it. An empty function means no handler.
void TFrmCropActivityIrrigation::HookLevelEvents(bool aOn)
{
    fLevelEventsOn = aOn;
    for (TMvDBCurrencyEdit* edit : {edtStartLevel, edtFinishLevel})
        edit->OnChange =
            aOn ? [this](QObject*) { edtStartLevelChange(); } : std::function<void(QObject*)>();
}

void TFrmCropActivityIrrigation::HookMeterEvents(bool aOn)
{
    fMeterEventsOn = aOn;
    // The handlers sit on the fields of the store's table, not on the grid, so a reading changed
    // by code calls them as well; that is why edtStartLevelChange switches them off.
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    for (const char* field : {"Start", "End"})
        meters.SetFieldOnChange(
            QLatin1String(field),
            aOn ? TMemFieldEvent([this](TMvMemTable&, const QString&) { MeterReadingChange(); })
                : TMemFieldEvent());
}

// --- meters ------------------------------------------------------------------------------------

void TFrmCropActivityIrrigation::cmbMeterNameCloseUp()
{
    // Looks up the chosen name among the storage's meters and copies that meter's number, machine
    // and storage into the current row. The first match wins if two meters share a name, and
    // without a match the row stays unchanged.
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    TDbTable& known = Store().tblWaterStorageMeters;
    const QVariant name = meters.FieldValue(QStringLiteral("MeterName"));
    for (known.First(); !known.Eof(); known.Next())
        if (known.FieldValue(QStringLiteral("MeterName")) == name) {
            BeginEdit(meters);
            for (const char* field : {"MeterNumber", "MachineID", "StorageID"})
                meters.SetFieldValue(QLatin1String(field), known.FieldValue(QLatin1String(field)));
            return;
        }
}

void TFrmCropActivityIrrigation::dbgrdMeterExit()
{
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    // With no meter row being edited there is nothing to store.
    if (!Editing(meters))
        return;
    try {
        meters.Post();
    } catch (const std::exception&) {
        // A row the table refuses is dropped, so an incomplete meter line does not hold up the
        // caller.
        meters.Cancel();
    }
}

// --- saving and deleting -------------------------------------------------------------------

bool TFrmCropActivityIrrigation::SaveActivityDetails()
{
    // Posts the row still being typed, so that the sum below includes its reading.
    dbgrdMeterExit();
    const TMeterReadingSum meters = SumMeterReadings(Store().tblWaterMeterHistory);
    // Only readings above 0 replace the total at this point. Without them, a total of 50 typed by
    // the user is saved as 50 instead of being worked out from empty readings or levels.
    if (meters.Total > 0)
        CalcTotalWater();
    // When the activity is being deleted, no withdrawal is written; the storage record is handled
    // by DeleteItem.
    if (DeletingActivity())
        return true;
    if (!fDmWaterStorage)
        return true;
    TMvMemTable& activity = Store().tblActivityHistory;
    const int32_t activityID = Int(activity, QStringLiteral("ActivityHistoryID"));
    // Only an activity opened for editing can have a storage record already. The ID 0 stands for
    // none.
    const int32_t existing =
        ActivityState() == cadsEdit ? fDmWaterStorage->GetStorageHistoryForActivity(activityID) : 0;
    // The source was removed, so a withdrawal recorded earlier for this activity is deleted and
    // the save counts as successful.
    if (ComboWaterSource->currentText().trimmed().isEmpty()) {
        if (existing > 0)
            fDmWaterStorage->DeleteWaterStorageEvent(existing, false, false);
        return true;
    }
    // Records the withdrawal, passing the existing record's ID or 0. The licence is sent only if
    // its panel is showing, because the row may still hold one from a storage chosen before;
    // isVisibleTo asks about the panel within the form, whether or not the form itself is on
    // screen.
    const int32_t result = fDmWaterStorage->DoOutput(
        existing, StorageID(),
        pnlWaterLicence->isVisibleTo(this) ? Int(activity, QStringLiteral("WaterLicenceID")) : 0,
        activityID, true, QStringLiteral("Irrigation"), Num(activity, QStringLiteral("LabourCost")),
        Num(activity, QStringLiteral("MachineryCost")), Num(activity, QStringLiteral("WaterCost")),
        Num(activity, kTotalWater),
        activity.FieldValue(QStringLiteral("ActivityDate")).toDateTime());
    // A refusal for lack of capacity is the one result that makes the save fail.
    return result != WaterStorageStatus::CapacityRefused;
}

bool TFrmCropActivityIrrigation::DeleteItem()
{
    // A new activity has no storage record yet, and without the service there is nothing to delete
    // it with; both count as success.
    if (ActivityState() == cadsNew || !fDmWaterStorage)
        return true;
    const int32_t existing = fDmWaterStorage->GetStorageHistoryForActivity(
        Int(Store().tblActivityHistory, QStringLiteral("ActivityHistoryID")));
    if (existing > 0)
        fDmWaterStorage->DeleteWaterStorageEvent(existing, true, true);
    return true;
}

void TFrmCropActivityIrrigation::AfterSplitActivity(int32_t aSourceActivityID,
                                                    int32_t aNewActivityID, double aAreaBefore,
                                                    double aKeptArea)
{
    // The base handles the split first, then the storage records follow.
    TfrmCropActivitySelectionBase::AfterSplitActivity(aSourceActivityID, aNewActivityID,
                                                      aAreaBefore, aKeptArea);
    // The area difference is what went to the new activity: splitting 100 ha and keeping 60 passes
    // 40 and 60. The quantity is the one LoadActivity read, from before the split.
    Store().InsertStorageHistoryCopies(aSourceActivityID, aNewActivityID, 0,
                                       aAreaBefore - aKeptArea, aKeptArea, fOldQuantity);
}

// --- buttons and read-only -----------------------------------------------------------------

void TFrmCropActivityIrrigation::btnSaveClick()
{
    // Saving may write to the bound level fields, and with the handlers on that would clear the
    // meter readings. Afterwards the former state returns, not simply on.
    const bool hooked = fLevelEventsOn;
    HookLevelEvents(false);
    SaveActivity();
    HookLevelEvents(hooked);
}

void TFrmCropActivityIrrigation::btnCancelClick()
{
    // Cancelling can put the old levels back into the bound editors; with the handler still on,
    // that would start editing the meter rows.
    HookLevelEvents(false);
    CancelActivity();
}

void TFrmCropActivityIrrigation::btnIrrMacDetailsClick()
{
    // The details buttons stay usable in a read-only activity, so the flag is passed on for the
    // dialog to respect. The labour and notes buttons work the same way.
    ShowMachineryCostDetails(Store(), this, IsReadOnly());
}

void TFrmCropActivityIrrigation::btnIrrLabDetailsClick()
{
    ShowLabourCostDetails(Store(), this, IsReadOnly());
}

void TFrmCropActivityIrrigation::btnNotesClick()
{
    ShowActivityNotes(Store(), this, IsReadOnly());
}

void TFrmCropActivityIrrigation::SetIsReadOnly(bool aValue)
{
    // The base runs first because the lines below reverse part of what it does. In Qt a disabled
    // parent disables its children, so the containers must be enabled before single controls can
    // be.
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // The form's own panels stay open; what they hold follows the flag.
    for (QWidget* open : {pnlClient, pnlSelectionClient, static_cast<QWidget*>(pnlIrrigation)})
        open->setEnabled(true);
    // The tabs stay enabled so that the user can still switch between readings and levels while
    // just looking.
    pcIrrigation->setEnabled(true);
    // Goes through the controls one by one, leaving out the tab widget and what is inside it,
    // since those follow their own rules below.
    for (QWidget* panel : {pnlWaterUsage, static_cast<QWidget*>(grpOperatingCost), pnlBottom})
        for (QWidget* child : panel->findChildren<QWidget*>())
            if (child != pcIrrigation && !pcIrrigation->isAncestorOf(child))
                child->setEnabled(!aValue);
    tsLevel->setEnabled(!aValue);
    // The grid itself stays enabled and only loses its editing option, so a long list of meters
    // can still be scrolled.
    dbgrdMeter->SetOptions(aValue ? dbgrdMeter->Options() & ~TMvDBGrid::dgEditing
                                  : dbgrdMeter->Options() | TMvDBGrid::dgEditing);
    cmbMeterName->setEnabled(!aValue);
    // These buttons lie in the panels just gone through, so they have to be enabled after the
    // loop. Cancel stays available as well, so a read-only activity can be left.
    btnIrrMacDetails->setEnabled(true);
    btnIrrLabDetails->setEnabled(true);
    btnNotes->setEnabled(true);
    btnSave->setEnabled(!aValue);
    btnCancel->setEnabled(true);
}
