/*
 * Edits one water event (an input, an allocation or an adjustment) directly in the current row of
 * the inventory form's storage-history table. The constructor needs that table to stand on the
 * event already; ConfigureGroupBoxes then picks the group of controls to show. Input passes
 * through EditField into the row, field-change handlers keep quantity, costs and costs per unit in
 * step while the dialog is in use, and ShowRow copies the row back to the controls. Save writes
 * the event through TdmWaterStorage and posts the row only after success, while reject cancels the
 * row.
 */
#include "inventory/forms/CropWaterInventoryEventsH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "database/memtable/MvMemTable.h"
#include "datasets/Qv.Globals.h"
#include "inventory/engine/BSplines.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "inventory/forms/CropPumpingCostH.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString QuantityField = QStringLiteral("Quantity");
const QString StartQuantityField = QStringLiteral("StartQuantity");
const QString EndQuantityField = QStringLiteral("EndQuantity");
const QString StartDateTimeField = QStringLiteral("StartDateTime");
const QString EndDateTimeField = QStringLiteral("EndDateTime");

// Each cost with its cost per unit of volume.
struct TCostPair
{
    QString Cost;
    QString PerUnit;
};
const TCostPair WaterCosts{QStringLiteral("WaterCost"), QStringLiteral("WaterCostPerUnit")};
const TCostPair MachineryCosts{QStringLiteral("MachineryCost"),
                               QStringLiteral("MachineryCostPerDefUnit")};
const TCostPair LabourCosts{QStringLiteral("LabourCost"), QStringLiteral("LabourCostPerDefUnit")};

// Decides both display and rounding: these six fields are shown with two decimals and rounded to
// currency when typed, other numbers are treated as quantities.
bool IsCurrencyField(const QString& aField)
{
    for (const TCostPair* pair : {&WaterCosts, &MachineryCosts, &LabourCosts})
        if (aField == pair->Cost || aField == pair->PerUnit)
            return true;
    return false;
}

// Two decimals, ties to even, as the curve's conversions give them.
double RoundCurvePoint(double aValue)
{
    // nearbyint follows the default rounding mode: 0.125 becomes 12.5, then 12, giving 0.12, while
    // 0.375 becomes 37.5, then 38, giving 0.38.
    return std::nearbyint(aValue * 100) / 100;
}

QString TwoDecimals(double aValue)
{
    return QString::number(aValue, 'f', 2);
}

QString FieldText(const QString& aField, const QVariant& aValue)
{
    if (aValue.isNull())
        return {};
    if (aValue.typeId() == QMetaType::QDateTime || aValue.typeId() == QMetaType::QDate)
        return aValue.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm AP"));
    const double value = aValue.toDouble();
    // Zero is shown as blank, so on screen a stored 0 and a null look the same.
    if (value == 0)
        return {};
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return IsCurrencyField(aField)
               ? MvFormatSettings::FormatFloat(QStringLiteral("#,##0.00"), value, fs)
               : QuantityText(value);
}

// The notes as saved: without leading and trailing blanks and control characters.
QString TrimmedNotes(const QString& aText)
{
    // The comparison with the blank also catches tabs and line breaks, whose codes are lower.
    // Breaks inside the text stay, and text made up of nothing else becomes empty.
    qsizetype start = 0;
    qsizetype end = aText.size();
    while (start < end && aText.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && aText.at(end - 1) <= QLatin1Char(' '))
        --end;
    return aText.mid(start, end - start);
}

// A date at or before the zero point of TDateTime counts as not entered, just like a null.
bool NoDate(const QVariant& aValue)
{
    return aValue.isNull() || TDateTime::FromDateTime(aValue.toDateTime()) <= 0;
}

// Positions of the two readings in a meter row's Values, in the order of the grid's Start and End
// columns.
constexpr int32_t MeterStart = 0;
constexpr int32_t MeterEnd = 1;

} // namespace

TFrmWaterInventoryEvents::TFrmWaterInventoryEvents(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    ICropInventoryForm* form = frmCropInventory();
    fHistory = form ? form->StorageHistoryMemTable() : nullptr;
    // Throwing here means the destructor does not run for this object, so it can rely on fHistory
    // being set when it detaches the handlers.
    if (!fHistory)
        throw EMvException(QStringLiteral("The inventory form has no storage history open."));
    fStorageID = CurrentStorageID();
    // An identifier above 0 means an existing event; otherwise the row is a new one, which
    // OnEventRow expects to find still in insert state.
    fStorageHistoryID = History().FieldByName(QStringLiteral("StorageHistoryID")).AsInteger();
    // The controls must exist first, because LoadStorage writes into the unit labels, the meter
    // grid and the adjustment box.
    BuildControls();
    LoadStorage();
    // A new event has no stored readings to fetch. For an existing one they are set after
    // LoadStorage has given the grid its list of meters.
    if (fStorageHistoryID > 0) {
        std::vector<TWaterDetailGrid::TRow> readings;
        QSqlQuery rows = Database().Execute(
            QStringLiteral("SELECT \"MachineID\", \"Start\", \"End\" FROM \"MeterH\" WHERE "
                           "\"StorageHistoryID\" = ? ORDER BY \"MachineID\""),
            {fStorageHistoryID});
        while (rows.next())
            readings.push_back(
                {rows.value(0).toInt(), {rows.value(1).toDouble(), rows.value(2).toDouble()}});
        grdMeter->SetRows(std::move(readings));
    }
    // A stored date without a real value is made null, so that its box is blank and PickDateTime
    // starts from the present moment. This puts the row into edit state.
    for (const QString& field : {StartDateTimeField, EndDateTimeField})
        if (!History().FieldByName(field).IsNull() && NoDate(History().FieldValue(field)))
            EditField(field, QVariant());
    FillLicences();
    LoadCurve();
    fDmWaterStorage = std::make_unique<TdmWaterStorage>(&Database());
    QPalette colour = palette();
    colour.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(colour);
    // Shown last, since the licence boxes can select the row's licence only after FillLicences has
    // filled them.
    ShowRow();
}

TFrmWaterInventoryEvents::~TFrmWaterInventoryEvents()
{
    // The handlers capture this dialog but sit in the form's table, which outlives it. Left in
    // place, the next change of a cost field would call into a destroyed object.
    AttachCostHandler(false);
}

TMvMemTable& TFrmWaterInventoryEvents::History() const
{
    return *fHistory;
}

TDbDatabase& TFrmWaterInventoryEvents::Database() const
{
    // Asked from the open form on each call, so the form must stay open as long as the dialog uses
    // the database.
    return frmCropInventory()->CropInventory().InventoryData().Database();
}

double TFrmWaterInventoryEvents::Field(const QString& aName) const
{
    return History().FieldByName(aName).AsFloat();
}

// --- controls ------------------------------------------------------------------------------------

namespace {

// Returns the widget it was given, so that creating, naming and binding can be nested in one
// expression.
template <class T> T* Named(T* aWidget, const char* aName)
{
    aWidget->setObjectName(QLatin1String(aName));
    return aWidget;
}

} // namespace

QLineEdit* TFrmWaterInventoryEvents::Bind(QLineEdit* aEdit, const QString& aField)
{
    aEdit->setAlignment(Qt::AlignRight);
    // ShowRow refreshes the edits in this list. Several edits may share a field, as the water cost
    // boxes of the three groups do, and they then show the same value.
    fBound.emplace_back(aEdit, aField);
    // The row changes when the user presses Enter or leaves the box, not at each key, so
    // half-typed numbers do not reach the cost calculations.
    connect(aEdit, &QLineEdit::editingFinished, this,
            [this, aEdit, aField] { EditFinished(aEdit, aField); });
    return aEdit;
}

namespace {

// An edit with its unit label ("?" until the storage's unit is known) on one row.
QHBoxLayout* WithLabel(QWidget* aEdit, QLabel* aLabel)
{
    auto* row = new QHBoxLayout;
    row->addWidget(aEdit, 1);
    row->addWidget(aLabel);
    return row;
}

} // namespace

QHBoxLayout* TFrmWaterInventoryEvents::CostRow(QWidget* aGroup, const QString& aCostField,
                                               const QString& aPerUnitField, const char* aCost,
                                               const char* aPerUnit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(Bind(Named(new QLineEdit(aGroup), aCost), aCostField), 1);
    row->addWidget(Bind(Named(new QLineEdit(aGroup), aPerUnit), aPerUnitField), 1);
    auto* label = new QLabel(QStringLiteral("/ ?"), aGroup);
    // Kept so that LoadStorage can replace the question mark once it has read the storage's unit.
    fPerUnitLabels.push_back(label);
    row->addWidget(label);
    return row;
}

QHBoxLayout* TFrmWaterInventoryEvents::SaveCancelRow(QWidget* aGroup, const char* aSave,
                                                     const char* aCancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = Named(new QPushButton(QStringLiteral("&Save"), aGroup), aSave);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), aGroup), aCancel);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return buttons;
}

void TFrmWaterInventoryEvents::BuildControls()
{
    gbInput = BuildInputGroup();
    gbAllocation = BuildAllocationGroup();
    gbAdjustment = BuildAdjustmentGroup();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    for (QWidget* group : {gbInput, gbAllocation, gbAdjustment}) {
        // All three groups start hidden; ConfigureGroupBoxes makes one of them visible.
        group->hide();
        layout->addWidget(group);
    }
}

QWidget* TFrmWaterInventoryEvents::BuildInputGroup()
{
    auto* group = Named(new QWidget(this), "gbInput");
    auto* form = new QFormLayout;
    // Builds one time row and stores its edit in the member passed by reference. The edit is
    // read-only, so a time can be set through the picker button alone.
    const auto timeBox = [this, group, form](QLineEdit*& aEdit, const char* aName,
                                             const char* aButton, const QString& aCaption,
                                             bool aStart) {
        aEdit = Named(new QLineEdit(group), aName);
        aEdit->setReadOnly(true);
        auto* drop = Named(new QToolButton(group), aButton);
        drop->setText(QStringLiteral("..."));
        connect(drop, &QToolButton::clicked, this, [this, aStart] { PickDateTime(aStart); });
        auto* row = new QHBoxLayout;
        row->addWidget(aEdit, 1);
        row->addWidget(drop);
        form->addRow(aCaption, row);
    };
    timeBox(edtStartTime, "edtStartTime", "btnStartTime", QStringLiteral("Start Time"), true);
    timeBox(edtEndTime, "edtEndTime", "btnEndTime", QStringLiteral("End Time"), false);

    pgInputMeasure = Named(new QTabWidget(group), "pgInputMeasure");
    auto* volumePage = new QWidget;
    auto* volumeForm = new QFormLayout(volumePage);
    edtInputVolume = Bind(Named(new QLineEdit(volumePage), "edtInputVolume"), QuantityField);
    // textEdited fires for typing but not for setText, so the flag tells a volume the user typed
    // from one worked out from meters or levels. CostFieldChanged uses it to drop the readings and
    // levels that a typed volume replaces.
    connect(edtInputVolume, &QLineEdit::textEdited, this, [this] { fVolumeEdited = true; });
    auto* unit = Named(new QLabel(QStringLiteral("?"), volumePage), "lblInputVolumeUnit");
    fVolumeUnitLabels.push_back(unit);
    volumeForm->addRow(QStringLiteral("Volume"), WithLabel(edtInputVolume, unit));
    pgInputMeasure->addTab(volumePage, QStringLiteral("&Volume"));

    auto* meterPage = new QWidget;
    grdMeter = new TWaterDetailGrid(
        QStringLiteral("grdMeter"), {QStringLiteral("Meter #"), 20},
        {{QStringLiteral("Start"), 13}, {QStringLiteral("End"), 13}},
        {{},
         [](const TWaterDetailGrid::TRow& aRow) {
             return aRow.Values[MeterStart] == 0 && aRow.Values[MeterEnd] == 0;
         },
         [](const TWaterDetailGrid::TRow& aRow) {
             // A single zero is accepted, since a new meter may start there: 0 to 350 passes, 0 to
             // 0 asks for values. The readings are checked before the meter, and an empty text
             // means the row is good.
             if (aRow.Values[MeterStart] == 0 && aRow.Values[MeterEnd] == 0)
                 return QStringLiteral("Please enter both Start and End meter values");
             return aRow.Key == 0 ? QStringLiteral("Please select a meter") : QString();
         },
         QStringLiteral("Details for this pump have already been entered.")},
        meterPage);
    // The total volume follows the readings through this callback.
    grdMeter->OnRowsChanged = [this] { MeterReadingsChanged(); };
    auto* addReading = Named(new QPushButton(QStringLiteral("+"), meterPage), "btnAddReading");
    auto* deleteReading =
        Named(new QPushButton(QStringLiteral("-"), meterPage), "btnDeleteReading");
    connect(addReading, &QPushButton::clicked, this, [this] { grdMeter->AddRow(); });
    connect(deleteReading, &QPushButton::clicked, this, [this] { grdMeter->DeleteRow(); });
    auto* readingButtons = new QVBoxLayout;
    readingButtons->addWidget(addReading);
    readingButtons->addWidget(deleteReading);
    readingButtons->addStretch();
    auto* meterLayout = new QHBoxLayout(meterPage);
    meterLayout->addWidget(grdMeter, 1);
    meterLayout->addLayout(readingButtons);
    pgInputMeasure->addTab(meterPage, QStringLiteral("&Meter"));

    auto* levelPage = new QWidget;
    auto* levelForm = new QFormLayout(levelPage);
    edtStartLevel = Named(new QLineEdit(levelPage), "edtStartLevel");
    edtFinishLevel = Named(new QLineEdit(levelPage), "edtFinishLevel");
    // These two edits are not registered with Bind, because leaving them also needs a range check
    // and may recalculate the volume. ShowRow fills them separately.
    for (QLineEdit* level : {edtStartLevel, edtFinishLevel}) {
        level->setAlignment(Qt::AlignRight);
        connect(level, &QLineEdit::editingFinished, this, [this, level] { InputLevelExit(level); });
    }
    levelForm->addRow(QStringLiteral("Start Level"), edtStartLevel);
    levelForm->addRow(QStringLiteral("Finish Level"), edtFinishLevel);
    lblInputNoLevels =
        Named(new QLabel(QStringLiteral("No volume/level data exists for this storage"), levelPage),
              "lblInputNoLevels");
    lblInputNoLevels->hide();
    levelForm->addRow(lblInputNoLevels);
    pgInputMeasure->addTab(levelPage, QStringLiteral("&Level"));
    form->addRow(pgInputMeasure);

    cmbInputType = Named(new QComboBox(group), "cmbInputType");
    // The items are added in the order of their type numbers, so the index is the pumping type.
    // SetInputType and SaveEvent both depend on that, and sorting or inserting items would change
    // the stored type.
    for (int32_t type = 0; type <= 2; ++type)
        cmbInputType->addItem(WaterPumpingTypeName(type));
    cmbInputType->setCurrentIndex(0);
    form->addRow(QStringLiteral("Input Type"), cmbInputType);
    cmbInputLicence = Named(new QComboBox(group), "cmbInputLicence");
    form->addRow(QStringLiteral("Water Licence"), cmbInputLicence);

    const auto costRow = [this, group, form](const TCostPair& aPair, const char* aCost,
                                             const char* aPerUnit, const QString& aCaption,
                                             const char* aDetails) {
        QHBoxLayout* row = CostRow(group, aPair.Cost, aPair.PerUnit, aCost, aPerUnit);
        auto* details = Named(new QPushButton(QStringLiteral("Details"), group), aDetails);
        row->addWidget(details);
        // Compares addresses, not contents, so the caller must pass the constant MachineryCosts
        // itself; a copy would open the labour details.
        const bool machinery = &aPair == &MachineryCosts;
        connect(details, &QPushButton::clicked, this,
                [this, machinery] { machinery ? MachineryDetailsClick() : LabourDetailsClick(); });
        form->addRow(aCaption, row);
    };
    // The water cost has no itemised details, so it uses CostRow directly and gets no Details
    // button.
    form->addRow(QStringLiteral("Water Cost"),
                 CostRow(group, WaterCosts.Cost, WaterCosts.PerUnit, "edtInputWaterCost",
                         "edtInputWaterCostPerUnit"));
    form->addRow(new QLabel(QStringLiteral("Operating Cost"), group));
    costRow(MachineryCosts, "edtPumpingCost", "edtPumpingCostPerUnit",
            QStringLiteral("Pumping Cost"), "btnPumpingDetails");
    costRow(LabourCosts, "edtLabourCost", "edtLabourCostPerUnit", QStringLiteral("Labour Cost"),
            "btnLabourDetails");
    memInputNotes = Named(new QPlainTextEdit(group), "memInputNotes");
    form->addRow(QStringLiteral("Notes"), memInputNotes);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addLayout(SaveCancelRow(group, "btnInputSave", "btnInputCancel"));
    return group;
}

QWidget* TFrmWaterInventoryEvents::BuildAllocationGroup()
{
    auto* group = Named(new QWidget(this), "gbAllocation");
    auto* form = new QFormLayout;
    dtAllocationDate = Named(new TMvDateTimePicker(group), "dtAllocationDate");
    // Reacts to the user's choice of date. ShowRow blocks the picker's signals when it sets the
    // date itself.
    connect(dtAllocationDate, &QDateTimeEdit::dateChanged, this,
            [this] { DateChanged(dtAllocationDate); });
    form->addRow(QStringLiteral("Date"), dtAllocationDate);
    edtAllocationVolume = Bind(Named(new QLineEdit(group), "edtAllocationVolume"), QuantityField);
    auto* unit = Named(new QLabel(QStringLiteral("?"), group), "lblAllocationVolumeUnit");
    fVolumeUnitLabels.push_back(unit);
    form->addRow(QStringLiteral("Volume"), WithLabel(edtAllocationVolume, unit));
    form->addRow(QStringLiteral("Water Cost"),
                 CostRow(group, WaterCosts.Cost, WaterCosts.PerUnit, "edtAllocationWaterCost",
                         "edtAllocationWaterCostPerUnit"));
    cmbAllocationLicence = Named(new QComboBox(group), "cmbAllocationLicence");
    form->addRow(QStringLiteral("Water Licence"), cmbAllocationLicence);
    memAllocationNotes = Named(new QPlainTextEdit(group), "memAllocationNotes");
    form->addRow(QStringLiteral("Notes"), memAllocationNotes);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addLayout(SaveCancelRow(group, "btnAllocationSave", "btnAllocationCancel"));
    return group;
}

QWidget* TFrmWaterInventoryEvents::BuildAdjustmentGroup()
{
    auto* group = Named(new QWidget(this), "gbAdjustment");
    auto* form = new QFormLayout;
    dtAdjustmentDate = Named(new TMvDateTimePicker(group), "dtAdjustmentDate");
    connect(dtAdjustmentDate, &QDateTimeEdit::dateChanged, this,
            [this] { DateChanged(dtAdjustmentDate); });
    form->addRow(QStringLiteral("Date"), dtAdjustmentDate);
    cmbAdjustmentType = Named(new QComboBox(group), "cmbAdjustmentType");
    // activated fires for a choice by the user and not when ShowRow selects the item, so
    // displaying a row does not write to it.
    connect(cmbAdjustmentType, &QComboBox::activated, this, [this] {
        EditField(QStringLiteral("AdjustmentTypeID"), LookupID(*cmbAdjustmentType, 0));
    });
    form->addRow(QStringLiteral("Adjustment"), cmbAdjustmentType);
    form->addRow(QStringLiteral("Water Cost"),
                 CostRow(group, WaterCosts.Cost, WaterCosts.PerUnit, "edtAdjustmentWaterCost",
                         "edtAdjustmentWaterCostPerUnit"));

    pgAdjustment = Named(new QTabWidget(group), "pgAdjustment");
    auto* volumePage = new QWidget;
    auto* volumeForm = new QFormLayout(volumePage);
    lblCurrentVolume =
        Named(new QLabel(QStringLiteral("Current Volume"), volumePage), "lblCurrentVolume");
    lblCurrentVolumeValue = Named(new QLabel(volumePage), "lblCurrentVolumeValue");
    volumeForm->addRow(lblCurrentVolume, lblCurrentVolumeValue);
    edtVolumeChange = Bind(Named(new QLineEdit(volumePage), "edtVolumeChange"), QuantityField);
    // Bind connected its own slot first and Qt calls slots in order of connection, so the quantity
    // is written before the level is cleared. For an adjustment StartQuantity holds the new level,
    // which a typed volume change replaces.
    connect(edtVolumeChange, &QLineEdit::editingFinished, this,
            [this] { EditField(StartQuantityField, QVariant()); });
    auto* unit = Named(new QLabel(QStringLiteral("?"), volumePage), "lblVolumeChangeUnit");
    fVolumeUnitLabels.push_back(unit);
    volumeForm->addRow(QStringLiteral("Volume Change +/-"), WithLabel(edtVolumeChange, unit));
    volumeForm->addRow(BuildDebugPanel(volumePage));
    pgAdjustment->addTab(volumePage, QStringLiteral("&Volume"));
    auto* levelPage = new QWidget;
    auto* levelForm = new QFormLayout(levelPage);
    lblCurrentLevel =
        Named(new QLabel(QStringLiteral("Current Level"), levelPage), "lblCurrentLevel");
    lblCurrentLevelValue = Named(new QLabel(levelPage), "lblCurrentLevelValue");
    levelForm->addRow(lblCurrentLevel, lblCurrentLevelValue);
    edtNewLevel = Named(new QLineEdit(levelPage), "edtNewLevel");
    edtNewLevel->setAlignment(Qt::AlignRight);
    connect(edtNewLevel, &QLineEdit::editingFinished, this, [this] { NewLevelExit(); });
    levelForm->addRow(QStringLiteral("New Level"), edtNewLevel);
    lblAdjustmentNoLevels =
        Named(new QLabel(QStringLiteral("No volume/level data exists for this storage"), levelPage),
              "lblAdjustmentNoLevels");
    lblAdjustmentNoLevels->hide();
    levelForm->addRow(lblAdjustmentNoLevels);
    pgAdjustment->addTab(levelPage, QStringLiteral("&Level"));
    form->addRow(pgAdjustment);
    memAdjustmentNotes = Named(new QPlainTextEdit(group), "memAdjustmentNotes");
    form->addRow(QStringLiteral("Notes"), memAdjustmentNotes);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addLayout(SaveCancelRow(group, "btnAdjustmentSave", "btnAdjustmentCancel"));
    return group;
}

QWidget* TFrmWaterInventoryEvents::BuildDebugPanel(QWidget* aPage)
{
    // The storage's curve both ways, for checking it by hand; hidden from the user.
    pnlDebug = Named(new QWidget(aPage), "pnlDebug");
    auto* layout = new QGridLayout(pnlDebug);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Debugging only"), pnlDebug), 0, 0, 1, 3);
    const auto row = [this, layout](int aRow, const char* aEdit, const char* aButton,
                                    const QString& aCaption, const char* aResult, bool aToLevel) {
        auto* edit = Named(new QLineEdit(pnlDebug), aEdit);
        auto* button = Named(new QPushButton(aCaption, pnlDebug), aButton);
        auto* result = Named(new QLabel(pnlDebug), aResult);
        // Shows the same conversion the level boxes use, or the word error when there is no curve
        // or the curve does not meet the value.
        connect(button, &QPushButton::clicked, this, [this, edit, result, aToLevel] {
            const double value = QuantityFromText(edit->text());
            const std::optional<double> converted =
                aToLevel ? VolumeToLevel(value) : LevelToVolume(value);
            result->setText(converted ? TwoDecimals(*converted) : QStringLiteral("error"));
        });
        layout->addWidget(edit, aRow, 0);
        layout->addWidget(button, aRow, 1);
        layout->addWidget(result, aRow, 2);
    };
    row(1, "edtDebugVolume", "btnCalcLevel", QStringLiteral("Calc Level"), "lblDebugLevel", true);
    row(2, "edtDebugLevel", "btnCalcVolume", QStringLiteral("Calc Volume"), "lblDebugVolume",
        false);
    pnlDebug->hide();
    return pnlDebug;
}

// --- set-up --------------------------------------------------------------------------------------

void TFrmWaterInventoryEvents::LoadStorage()
{
    // The left join keeps a storage that has no volume unit; its labels then keep their question
    // marks.
    QSqlQuery storage = Database().Execute(
        QStringLiteral("SELECT s.\"VolumeUnitID\", s.\"CurrentTotal\", u.\"Abbrev\" FROM "
                       "\"Strg\" s LEFT JOIN \"MeasUnit\" u ON u.\"Measurement Units ID\" = "
                       "s.\"VolumeUnitID\" WHERE s.\"StorageID\" = ?"),
        {fStorageID});
    if (!storage.next())
        return;
    fVolumeID = storage.value(0).toInt();
    // Despite its name this is the storage's present total as read when the dialog is created.
    // NewLevelExit subtracts it, and ShowCurrentLevel converts it to a level.
    fVolumeAtEventStart = storage.value(1).toDouble();
    lblCurrentVolumeValue->setText(QuantityText(fVolumeAtEventStart));
    if (const QString abbrev = storage.value(2).toString(); !abbrev.isEmpty()) {
        for (QLabel* label : fVolumeUnitLabels)
            label->setText(abbrev);
        for (QLabel* label : fPerUnitLabels)
            label->setText(QStringLiteral("/ ") + abbrev);
    }
    // The list pairs the MachineID with the meter's number and name, and the MachineID is what a
    // meter row carries as its Key.
    std::vector<std::pair<int32_t, QString>> meters;
    QSqlQuery rows = Database().Execute(
        QStringLiteral("SELECT \"MachineID\", \"MeterNumber\", \"MeterName\" FROM \"Meter\" "
                       "WHERE \"StorageID\" = ? ORDER BY \"MeterNumber\""),
        {fStorageID});
    while (rows.next())
        meters.emplace_back(rows.value(0).toInt(),
                            QStringLiteral("%1 %2").arg(rows.value(1).toString().trimmed(),
                                                        rows.value(2).toString().trimmed()));
    grdMeter->SetKeyItems(std::move(meters));
    FillLookupBox(*cmbAdjustmentType, Database(),
                  QStringLiteral("SELECT \"AdjustmentTypeID\", \"AdjustmentType\" FROM \"AdjTy\" "
                                 "WHERE \"WaterAdjustment\" = ? ORDER BY \"AdjustmentType\""),
                  {true});
}

void TFrmWaterInventoryEvents::FillLicences()
{
    for (QComboBox* box : {cmbInputLicence, cmbAllocationLicence}) {
        // Offers the active licences linked to this storage; a licence outside that set is not
        // among the items ShowRow can select.
        FillLookupBox(*box, Database(),
                      QStringLiteral("SELECT l.\"WaterLicenceID\", l.\"WatLic\" FROM "
                                     "\"WatStoLic\" s JOIN \"WatLic\" l ON l.\"WaterLicenceID\" = "
                                     "s.\"WaterLicenceID\" WHERE s.\"StorageID\" = ? AND "
                                     "l.\"IsActive\" = ? ORDER BY l.\"WatLic\""),
                      {fStorageID, true});
        connect(box, &QComboBox::activated, this,
                [this, box] { EditField(QStringLiteral("WaterLicenceID"), LookupID(*box, 0)); });
    }
}

void TFrmWaterInventoryEvents::LoadCurve()
{
    // Deepest first, which the limits below depend on: depths 4, 2.5 and 0 give a highest level of
    // 4 and a lowest of 0.
    QSqlQuery rows = Database().Execute(
        QStringLiteral("SELECT \"Depth\", \"Volume\" FROM \"VolDetails\" WHERE \"StorageID\" = "
                       "? ORDER BY \"Depth\" DESC"),
        {fStorageID});
    std::vector<TVertex> points;
    while (rows.next())
        points.push_back({float(rows.value(0).toDouble()), float(rows.value(1).toDouble())});
    // Without points the spline stays null, which both conversions test for, and the level boxes
    // are disabled so that their range checks do not run against unset limits.
    if (points.empty()) {
        for (QLineEdit* level : {edtStartLevel, edtFinishLevel, edtNewLevel})
            level->setEnabled(false);
        lblInputNoLevels->show();
        lblAdjustmentNoLevels->show();
        return;
    }
    // X is the level and Y the volume throughout, which is why KnownX serves LevelToVolume and
    // KnownY serves VolumeToLevel.
    fMaxLevel = points.front().X;
    fMinLevel = points.back().X;
    fVolToDepthBSpline = std::make_unique<TBSpline>();
    for (const TVertex& point : points)
        fVolToDepthBSpline->AddPoint(point);
    fVolToDepthBSpline->SetInterpolated(true);
    fVolToDepthBSpline->SetShowVertices(true);
    fVolToDepthBSpline->SetFragments(10);
}

std::optional<double> TFrmWaterInventoryEvents::LevelToVolume(double aLevel) const
{
    T2DResults hits;
    if (!fVolToDepthBSpline || !fVolToDepthBSpline->KnownX(float(aLevel), hits) ||
        hits.NumberOfHits < 1)
        return std::nullopt;
    // Read only after at least one hit is confirmed. If the curve meets the level more than once,
    // this one point is used and the others are ignored.
    return RoundCurvePoint(hits.Point[1].Y);
}

// The inverse of LevelToVolume, with the same rounding and the same empty result when there is no
// curve or no hit. Because both results are rounded, converting there and back need not return the
// exact starting value.
std::optional<double> TFrmWaterInventoryEvents::VolumeToLevel(double aVolume) const
{
    T2DResults hits;
    if (!fVolToDepthBSpline || !fVolToDepthBSpline->KnownY(float(aVolume), hits) ||
        hits.NumberOfHits < 1)
        return std::nullopt;
    return RoundCurvePoint(hits.Point[1].X);
}

void TFrmWaterInventoryEvents::ConfigureGroupBoxes(TWaterEventGroup aGroup, bool aCannotEditQty)
{
    // The group also steers showEvent, Save and SaveEvent, so this method must be called before
    // the dialog is shown.
    fGroup = aGroup;
    QWidget* shown = aGroup == wegInput        ? gbInput
                     : aGroup == wegAllocation ? gbAllocation
                                               : gbAdjustment;
    for (QWidget* group : {gbInput, gbAllocation, gbAdjustment})
        group->setVisible(group == shown);
    adjustSize();
    // When the quantity may not change, the controls that could alter it are disabled below, while
    // costs, dates, licence and notes remain open to editing.
    if (!aCannotEditQty)
        return;
    switch (aGroup) {
    case wegInput:
        for (QWidget* edit :
             {static_cast<QWidget*>(edtInputVolume), static_cast<QWidget*>(grdMeter),
              static_cast<QWidget*>(edtStartLevel), static_cast<QWidget*>(edtFinishLevel)})
            edit->setEnabled(false);
        break;
    case wegAllocation:
        edtAllocationVolume->setEnabled(false);
        break;
    case wegAdjustment:
        edtVolumeChange->setEnabled(false);
        edtNewLevel->setEnabled(false);
        // ShowCurrentLevel sees that this label is hidden and skips the conversion.
        lblCurrentLevel->hide();
        lblCurrentLevelValue->hide();
        break;
    }
}

void TFrmWaterInventoryEvents::SetInputType(int32_t aPumpingTypeID)
{
    // Works because the box lists the types in the order of their numbers, starting from 0.
    cmbInputType->setCurrentIndex(aPumpingTypeID);
}

void TFrmWaterInventoryEvents::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    if (fGroup == wegAdjustment) {
        ShowCurrentLevel();
        pgAdjustment->setCurrentIndex(0);
    } else if (fGroup == wegInput) {
        pgInputMeasure->setCurrentIndex(0);
    }
    // Attached only when the dialog appears, so the changes made to the row during set-up do not
    // recalculate its costs. Showing the dialog again sets the same handlers anew.
    AttachCostHandler(true);
}

void TFrmWaterInventoryEvents::ShowCurrentLevel()
{
    // isHidden is true after an explicit hide, but not merely because the label lies on a tab page
    // that is not in front. Testing isVisible here would skip the text, since the volume page is
    // the one shown first.
    if (!lblCurrentLevel->isHidden()) {
        if (!fVolToDepthBSpline)
            lblCurrentLevelValue->setText(QStringLiteral("No volumetric data"));
        else if (const std::optional<double> level = VolumeToLevel(fVolumeAtEventStart))
            lblCurrentLevelValue->setText(TwoDecimals(*level));
        else
            lblCurrentLevelValue->setText(QStringLiteral("Vol. to level error"));
    }
    // The volume read by LoadStorage is the storage's present total, and it is shown only while
    // edtmode is not set.
    lblCurrentVolume->setVisible(!edtmode);
    lblCurrentVolumeValue->setVisible(!edtmode);
}

// --- the row and its costs -----------------------------------------------------------------------

void TFrmWaterInventoryEvents::AttachCostHandler(bool aAttach)
{
    // An empty handler detaches, so the same loop serves both directions and the list of fields
    // cannot differ between them.
    TMemFieldEvent handler;
    if (aAttach)
        handler = [this](TMvMemTable&, const QString& aField) { CostFieldChanged(aField); };
    for (const QString& field :
         {QuantityField, MachineryCosts.Cost, MachineryCosts.PerUnit, LabourCosts.Cost,
          LabourCosts.PerUnit, WaterCosts.Cost, WaterCosts.PerUnit})
        History().SetFieldOnChange(field, handler);
}

void TFrmWaterInventoryEvents::CostFieldChanged(const QString& aField)
{
    // The assignments below change fields that carry this same handler. Without the guard a cost
    // would set its cost per unit, which would set the cost again, and rounding could alter the
    // number just typed.
    if (fInCostHandler)
        return;
    fInCostHandler = true;
    // Clears the flag on every way out, an exception included; if it stayed set, later changes
    // would no longer update the costs.
    const auto done = qScopeGuard([this] { fInCostHandler = false; });
    const double quantity = Field(QuantityField);
    // With a quantity of 0 there is nothing to divide by, so the cost per unit keeps its old
    // value.
    const auto perUnitFromCost = [&](const TCostPair& aPair) {
        if (quantity != 0)
            History().SetFieldValue(aPair.PerUnit, RoundToCurrency(Field(aPair.Cost) / quantity));
    };
    const auto costFromPerUnit = [&](const TCostPair& aPair) {
        History().SetFieldValue(aPair.Cost, RoundToCurrency(Field(aPair.PerUnit) * quantity));
    };
    if (aField == QuantityField) {
        // A typed volume overrides the other ways of measuring, so the meter readings and both
        // levels are removed. The flag is cleared first because it applies to one change only.
        if (fVolumeEdited) {
            fVolumeEdited = false;
            if (!grdMeter->Rows().empty())
                grdMeter->SetRows({});
            History().SetFieldValue(StartQuantityField, QVariant());
            History().SetFieldValue(EndQuantityField, QVariant());
        }
        // A known cost per unit is kept and the total follows: at 2.50 a unit, going from 100 to
        // 120 units raises the cost from 250 to 300. Where no cost per unit is set, it is derived
        // from the total instead, so 300 over 120 units gives 2.50.
        for (const TCostPair* pair : {&WaterCosts, &MachineryCosts, &LabourCosts})
            Field(pair->PerUnit) != 0 ? costFromPerUnit(*pair) : perUnitFromCost(*pair);
    }
    // The other half of the pair follows the field that changed: with 60 units a cost of 150 gives
    // 2.50 a unit, and 3 a unit gives a cost of 180. A change of quantity matches none of these
    // fields and passes through the loop.
    for (const TCostPair* pair : {&WaterCosts, &MachineryCosts, &LabourCosts}) {
        if (aField == pair->Cost)
            perUnitFromCost(*pair);
        else if (aField == pair->PerUnit)
            costFromPerUnit(*pair);
        else
            continue;
        // Pumping and labour have itemised lists behind their totals and the water cost does not.
        // Changing the cost per unit counts as typing a new total too.
        if (pair != &WaterCosts)
            TypedDetailsTotal(pair == &MachineryCosts);
    }
    // Runs while fInCostHandler is still set, which makes ShowRow refresh the focused edit as
    // well.
    ShowRow();
}

void TFrmWaterInventoryEvents::TypedDetailsTotal(bool aMachinery)
{
    // The flag works once: ItemisedTotal lowers it, and the cost change that follows raises it
    // again here.
    if (!fClearCostDetails) {
        // The total came back from the details dialog: its items stay.
        fClearCostDetails = true;
        return;
    }
    if (aMachinery) {
        // A total typed by hand no longer matches the items, so they are dropped. The edited flag
        // marks the empty list as the user's, so SaveEvent passes it on instead of leaving the
        // details out.
        fMachineryCosts.clear();
        fMachineryCostDetailsEdited = true;
    } else {
        fLabourCosts.clear();
        fLabourCostDetailsEdited = true;
    }
}

void TFrmWaterInventoryEvents::ShowRow()
{
    // An edit with the focus is left alone so that text being typed is not overwritten, except
    // during the cost handler, when its value has to be shown in its final form.
    for (const auto& [edit, field] : fBound)
        if (!edit->hasFocus() || fInCostHandler)
            edit->setText(FieldText(field, History().FieldValue(field)));
    edtStartTime->setText(FieldText(StartDateTimeField, History().FieldValue(StartDateTimeField)));
    edtEndTime->setText(FieldText(EndDateTimeField, History().FieldValue(EndDateTimeField)));
    // Unlike FieldText this passes a 0 on as a number, because level 0 can be a real reading; just
    // a null gives a blank box.
    const auto level = [this](QLineEdit* aEdit, const QString& aField) {
        const QVariant value = History().FieldValue(aField);
        aEdit->setText(value.isNull() ? QString() : QuantityText(value.toDouble()));
    };
    level(edtStartLevel, StartQuantityField);
    level(edtFinishLevel, EndQuantityField);
    // The new level of an adjustment shares the StartQuantity field with the start level of an
    // input.
    level(edtNewLevel, StartQuantityField);
    const QVariant date = History().FieldValue(QStringLiteral("Date"));
    for (TMvDateTimePicker* picker : {dtAllocationDate, dtAdjustmentDate}) {
        // Without the blocker setDate would fire dateChanged, and DateChanged would write the date
        // back and put a merely displayed row into edit state.
        const QSignalBlocker quiet(picker);
        picker->setDate(date.isNull() ? QDate::currentDate() : date.toDate());
    }
    const int32_t licence = History().FieldByName(QStringLiteral("WaterLicenceID")).AsInteger();
    ChooseLookupID(*cmbInputLicence, licence);
    ChooseLookupID(*cmbAllocationLicence, licence);
    ChooseLookupID(*cmbAdjustmentType,
                   History().FieldByName(QStringLiteral("AdjustmentTypeID")).AsInteger());
    const QString notes = History().FieldByName(QStringLiteral("UserNotes")).AsString();
    // The text is set only when it differs, since setPlainText resets the cursor and the undo
    // history.
    for (QPlainTextEdit* memo : {memInputNotes, memAllocationNotes, memAdjustmentNotes})
        if (memo->toPlainText() != notes)
            memo->setPlainText(notes);
}

void TFrmWaterInventoryEvents::EditField(const QString& aField, const QVariant& aValue)
{
    // A new row is already in insert state and must stay there, as OnEventRow recognises it by
    // that; so Edit is called from browse state alone.
    if (History().State() == TDbDataSetState::dsBrowse)
        History().Edit();
    History().SetFieldValue(aField, aValue);
    // Inside the cost handler the display is left to the handler, which refreshes it once after
    // its last assignment.
    if (!fInCostHandler)
        ShowRow();
}

void TFrmWaterInventoryEvents::EditFinished(QLineEdit* aEdit, const QString& aField)
{
    const QString text = aEdit->text().trimmed();
    // A blank box means null, not 0.
    const QVariant value = text.isEmpty() ? QVariant() : QVariant(QuantityFromText(text));
    const QVariant old = History().FieldValue(aField);
    // Leaving a box without a change must not put the row into edit state or recalculate costs. A
    // null and a 0 count as different here, although both convert to 0.
    if (old.isNull() == value.isNull() && old.toDouble() == value.toDouble())
        return;
    // A typed cost is rounded before it is stored, so the handler calculates with the same amount
    // the row holds.
    EditField(aField, IsCurrencyField(aField) && !value.isNull()
                          ? QVariant(RoundToCurrency(value.toDouble()))
                          : value);
}

void TFrmWaterInventoryEvents::DateChanged(TMvDateTimePicker* aPicker)
{
    const QVariant old = History().FieldValue(QStringLiteral("Date"));
    // The picker supplies a day only, so the time already stored is kept: an event at 14:30 moved
    // from the 3rd to the 5th remains at 14:30. Without an old date the time is midnight.
    const QTime time = old.isNull() ? QTime(0, 0) : old.toDateTime().time();
    EditField(QStringLiteral("Date"), QDateTime(aPicker->date(), time));
}

void TFrmWaterInventoryEvents::InputLevelExit(QLineEdit* aEdit)
{
    const QString field = aEdit == edtStartLevel ? StartQuantityField : EndQuantityField;
    // Emptying a level removes it from the row but leaves the volume as it is. The null check
    // avoids an edit when there was no level to remove.
    if (aEdit->text().trimmed().isEmpty()) {
        if (!History().FieldByName(field).IsNull())
            EditField(field, QVariant());
        return;
    }
    const double level = QuantityFromText(aEdit->text());
    // The limits themselves are valid: with a curve from 0 to 4, both 0 and 4 are accepted and
    // 4.01 is not.
    if (level < fMinLevel || level > fMaxLevel) {
        InfoMsg(QStringLiteral("%1\rThe levels must be within %2 and %3.")
                    .arg(QStringLiteral("The volumes entered are not within the range of volumes "
                                        "for this storage."),
                         TwoDecimals(fMinLevel), TwoDecimals(fMaxLevel)));
        aEdit->clear();
        // The refused level is also removed from the row, so an earlier valid one does not remain
        // behind a blank box.
        EditField(field, QVariant());
        aEdit->setFocus();
        return;
    }
    EditField(field, level);
    // One level alone says nothing about the volume moved, so the calculation waits for the
    // second.
    if (edtStartLevel->text().trimmed().isEmpty() || edtFinishLevel->text().trimmed().isEmpty())
        return;
    const std::optional<double> start = LevelToVolume(Field(StartQuantityField));
    const std::optional<double> finish = LevelToVolume(Field(EndQuantityField));
    // If the curve cannot convert one of the levels, the levels stay in the row and the volume is
    // left unchanged.
    if (!start || !finish)
        return;
    // The volume now comes from the levels, so meter readings that would contradict it are removed
    // first.
    grdMeter->SetRows({});
    // The absolute difference makes the order of the levels irrelevant: volumes of 640.15 and
    // 812.40 give 172.25 either way round.
    EditField(QuantityField, RoundDecimal(std::fabs(*start - *finish), 2));
}

void TFrmWaterInventoryEvents::NewLevelExit()
{
    const QString text = edtNewLevel->text().trimmed();
    if (text.isEmpty())
        return;
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    double level = 0;
    // Text that is not a number in the user's format clears the box and leaves the row untouched,
    // as does a level outside the curve's range below.
    if (!MvFormatSettings::TryTextToFloat(text, level, fs)) {
        edtNewLevel->clear();
        return;
    }
    if (level < fMinLevel || level > fMaxLevel) {
        InfoMsg(QStringLiteral("The level must be within %1 and %2.")
                    .arg(TwoDecimals(fMinLevel), TwoDecimals(fMaxLevel)));
        edtNewLevel->clear();
        return;
    }
    EditField(StartQuantityField, level);
    // An adjustment stores the change, not the new total: if the level converts to 500 and the
    // storage holds 620, the quantity becomes -120. Without a conversion the level is kept and the
    // quantity stays as it was.
    if (const std::optional<double> volume = LevelToVolume(level))
        EditField(QuantityField, *volume - fVolumeAtEventStart);
}

void TFrmWaterInventoryEvents::MeterReadingsChanged()
{
    double total = 0;
    // The differences of the meters are added up: 1200 to 1350 and 80 to 100 give 150 + 20 = 170.
    for (const TWaterDetailGrid::TRow& reading : grdMeter->Rows())
        total += reading.Values[MeterEnd] - reading.Values[MeterStart];
    // A total of 0 or less leaves the volume alone. This also covers a grid without rows, so
    // clearing the readings after a typed volume does not overwrite that volume.
    if (total <= 0)
        return;
    // Cleared before the quantity is set; otherwise CostFieldChanged would take this total for a
    // typed volume and remove the readings it came from.
    fVolumeEdited = false;
    EditField(QuantityField, total);
    // The levels no longer describe this volume, so both are emptied, and only after the quantity
    // has been written.
    EditField(StartQuantityField, QVariant());
    EditField(EndQuantityField, QVariant());
}

void TFrmWaterInventoryEvents::PickDateTime(bool aStart)
{
    QLineEdit* box = aStart ? edtStartTime : edtEndTime;
    const QString field = aStart ? StartDateTimeField : EndDateTimeField;
    // The picker opens at the position of the box, which is hidden meanwhile and shown again
    // however the picker was closed.
    box->hide();
    TFrmCropDateTime picker(this);
    {
        // The busy state ends with this block, before exec starts waiting for the user.
        const TBusyScope busy;
        const QVariant value = History().FieldValue(field);
        picker.SetDateTime(value.isNull() ? TDateTime::Now()
                                          : TDateTime::FromDateTime(value.toDateTime()));
        picker.move(box->mapToGlobal(QPoint(0, 0)));
    }
    picker.exec();
    box->show();
    // The result of exec is not consulted: a picker value of 0 means that no time was chosen, and
    // the row keeps what it had.
    if (picker.GetDateTime() != 0)
        EditField(field, picker.GetDateTime().ToDateTime());
    if (!aStart)
        pgInputMeasure->setFocus();
}

namespace {

// Opens the details dialog at the owner's top-left corner on the list; the list the user saved,
// or none after Cancel.
template <class TDialog, class TCost>
std::optional<std::vector<TCost>>
ItemiseCosts(TDbDatabase& aDb, QWidget& aOwner, const std::vector<TCost>& aCosts, bool aLoadList,
             int32_t aStorageHistoryID, std::vector<TCost> (TDialog::*aRead)() const)
{
    TDialog details(aDb, &aOwner);
    details.move(aOwner.mapToGlobal(QPoint(0, 0)));
    {
        // As in the time picker, the busy state covers just the loading and is over before the
        // dialog runs.
        const TBusyScope busy;
        details.Initialise(aCosts, aLoadList, aStorageHistoryID);
    }
    // No value means Cancel, which callers must tell apart from a saved list that happens to be
    // empty: the empty list replaces the old items, Cancel keeps them.
    if (details.exec() != QDialog::Accepted)
        return std::nullopt;
    // The reading method is passed as a member pointer, so one template serves the machinery and
    // the labour dialogs, whose readers have different names and types.
    return (details.*aRead)();
}

} // namespace

void TFrmWaterInventoryEvents::MachineryDetailsClick()
{
    const auto costs = ItemiseCosts(Database(), *this, fMachineryCosts, fMachineryCostDetailsEdited,
                                    fStorageHistoryID, &TFrmWaterMachineryCosts::MachineryCosts);
    if (!costs)
        return;
    // The saved list replaces the old one, and the cost is then the sum of its items, so items of
    // 40 and 25.50 set the pumping cost to 65.50. An empty list sets it to 0.
    fMachineryCosts = *costs;
    double total = 0;
    for (const TWaterMachineryCost& cost : fMachineryCosts)
        total += cost.MachineryCost;
    ItemisedTotal(MachineryCosts.Cost, total);
    // From now on the list held here is the user's: it goes into the next opening of the dialog
    // and into SaveEvent.
    fMachineryCostDetailsEdited = true;
}

void TFrmWaterInventoryEvents::LabourDetailsClick()
{
    const auto costs = ItemiseCosts(Database(), *this, fLabourCosts, fLabourCostDetailsEdited,
                                    fStorageHistoryID, &TFrmWaterLabourCosts::LabourCosts);
    if (!costs)
        return;
    // Follows the same steps as MachineryDetailsClick, with the labour list, total and flag.
    fLabourCosts = *costs;
    double total = 0;
    for (const TWaterLabourCost& cost : fLabourCosts)
        total += cost.LabourCost;
    ItemisedTotal(LabourCosts.Cost, total);
    fLabourCostDetailsEdited = true;
}

void TFrmWaterInventoryEvents::ItemisedTotal(const QString& aField, double aTotal)
{
    // The total of the items must not empty the items.
    fClearCostDetails = false;
    // The cost handler reacts to this assignment: it derives the cost per unit and, through
    // TypedDetailsTotal, raises the flag again for the next typed total.
    EditField(aField, RoundToCurrency(aTotal));
}

// --- saving --------------------------------------------------------------------------------------

void TFrmWaterInventoryEvents::Save()
{
    // The event is the row the dialog was opened on; when the form's table no longer stands on
    // it, nothing is saved from another row.
    if (!OnEventRow()) {
        ShowMsg(QStringLiteral("Error: %1")
                    .arg(WaterStorageResultMessage(wsrStorageHistoryRecordNotFound)));
        return;
    }
    // The readings of an unfinished meter row count.
    if (fGroup == wegInput && !grdMeter->PostPending())
        return;
    // Each group has its own notes box, and the one of the active group is the one saved.
    QPlainTextEdit* memo = fGroup == wegInput        ? memInputNotes
                           : fGroup == wegAllocation ? memAllocationNotes
                                                     : memAdjustmentNotes;
    const QString notes = TrimmedNotes(memo->toPlainText());
    // Written as a negation so that a value that is not a number is refused as well as 0 and
    // negative ones. The check is for inputs alone, since an adjustment may well lower the volume.
    if (fGroup == wegInput && !(Field(QuantityField) > 0)) {
        ShowMsg(QStringLiteral("Please enter a volume"));
        pgInputMeasure->setFocus();
        return;
    }
    TWaterStorageResult result = wsrOk;
    try {
        // Inside the try block because it changes the row and may fail too; the dialog then stays
        // open with the row unposted.
        EditField(QStringLiteral("UserNotes"), notes);
        result = SaveEvent(notes);
    } catch (const std::exception& e) {
        // The module's transaction is rolled back: nothing was written.
        ShowMsg(QStringLiteral("Error: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // This result leaves the dialog open without a message from here, unlike the other failures
    // below.
    if (result == wsrStorageQuantityError)
        return;
    if (result != wsrOk) {
        ShowMsg(QStringLiteral("Error: %1").arg(WaterStorageResultMessage(result)));
        return;
    }
    // The row is kept only once the event is written, so that Cancel after a refused save
    // drops what was typed.
    History().Post();
    accept();
}

bool TFrmWaterInventoryEvents::OnEventRow() const
{
    // A new event has no identifier to compare, so the row is recognised by still being in insert
    // state. If the table was moved or the insertion was cancelled, this fails and Save refuses.
    if (fStorageHistoryID <= 0)
        return History().State() == TDbDataSetState::dsInsert;
    // An empty table is ruled out first, so that the identifier is read from an actual row.
    return !History().IsEmpty() &&
           History().FieldByName(QStringLiteral("StorageHistoryID")).AsInteger() ==
               fStorageHistoryID;
}

TWaterStorageResult TFrmWaterInventoryEvents::SaveEvent(const QString& aNotes)
{
    const QVariant date = History().FieldValue(QStringLiteral("Date"));
    const double quantity = Field(QuantityField);
    const double waterCost = Field(WaterCosts.Cost);
    const int32_t licence = History().FieldByName(QStringLiteral("WaterLicenceID")).AsInteger();
    switch (fGroup) {
    case wegInput: {
        const QVariant start = History().FieldValue(StartDateTimeField);
        // An input is filed under the day of its start time, at midnight: a start at 16:45 on the
        // 14th gives the 14th at 00:00. Without a start time the present day is used. The exact
        // start is passed separately.
        const QDateTime day = start.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0))
                                             : QDateTime(start.toDateTime().date(), QTime(0, 0));
        TWaterInputDetails details;
        std::vector<TWaterMeterReading> readings;
        // The readings are passed even when there are none, whereas the two cost lists below are
        // passed only when edited.
        for (const TWaterDetailGrid::TRow& row : grdMeter->Rows())
            readings.push_back({row.Key, row.Values[MeterStart], row.Values[MeterEnd]});
        details.MeterReadings = std::move(readings);
        // An untouched list is not passed on, because fMachineryCosts is empty until the user has
        // opened the details or typed a total, and would otherwise look like a deliberate removal.
        if (fMachineryCostDetailsEdited)
            details.MachineryCosts = fMachineryCosts;
        if (fLabourCostDetailsEdited)
            details.LabourCosts = fLabourCosts;
        return fDmWaterStorage->DoInput(
            fStorageHistoryID, fStorageID, day, cmbInputType->currentIndex(), quantity, waterCost,
            Field(MachineryCosts.Cost), Field(LabourCosts.Cost), start.toDateTime(),
            History().FieldValue(EndDateTimeField).toDateTime(), aNotes, true, details, licence,
            Field(StartQuantityField), Field(EndQuantityField));
    }
    // An allocation has no times, levels or operating costs, so it takes the row's own date and
    // just the quantity, water cost, licence and notes.
    case wegAllocation:
        return fDmWaterStorage->DoAllocation(fStorageHistoryID, fStorageID, date.toDateTime(),
                                             quantity, waterCost, licence, aNotes);
    case wegAdjustment:
        // StartQuantity is passed as the level that NewLevelExit stored, and the quantity is the
        // signed change of volume.
        return fDmWaterStorage->DoAdjustment(
            fStorageHistoryID, fStorageID, date.toDateTime(),
            History().FieldByName(QStringLiteral("AdjustmentTypeID")).AsInteger(), waterCost,
            Field(StartQuantityField), quantity, aNotes, true);
    }
    return wsrOk;
}

void TFrmWaterInventoryEvents::reject()
{
    // Changes were typed straight into the shared row, so leaving without saving has to cancel
    // them; for a new event this also removes the inserted row. In browse state there is nothing
    // to undo.
    if (History().State() == TDbDataSetState::dsEdit ||
        History().State() == TDbDataSetState::dsInsert)
        History().Cancel();
    TfrmMvStayOnTop::reject();
}
