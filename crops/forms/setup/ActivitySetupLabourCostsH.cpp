/*
 * Runs a dialog for working out an activity's labour cost per hectare from an hourly or per-unit
 * cost and a rate. It edits the labour row through the data sources of the open activity set-up,
 * which it shares and does not own, and holds a database transaction from construction until save
 * or cancel. The constructor fills missing values, after which each field change recalculates or
 * clears the dependent fields. Saving copies the cost per hectare to the activity and commits;
 * cancelling, or destroying the dialog without either, takes the changes back.
 */
#include "crops/forms/setup/ActivitySetupLabourCostsH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "crops/model/CropUnitsP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString CostPerHour = QStringLiteral("CostPerHour");
const QString HectarePerHour = QStringLiteral("HectarePerHour");
const QString CostPerHectare = QStringLiteral("CostPerHectare");

// Called from the initializer list, so without an open set-up the constructor throws before it
// builds anything. The reference is kept for the dialog's lifetime, and the set-up must outlive
// it.
TfrmCropActivitySetup& OpenSetup()
{
    if (!frmCropActivitySetup)
        throw EMvException(QStringLiteral("The activity set-up is not open."));
    return *frmCropActivitySetup;
}

QPushButton* Button(const QString& aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption);
    button->setObjectName(aName);
    // Keeps Enter, pressed while typing in the grid or combo, from triggering a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmActivitySetupLabourCosts::TFrmActivitySetupLabourCosts(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
    , fSetup(OpenSetup())
{
    setObjectName(QStringLiteral("FrmActivitySetupLabourCosts"));
    setWindowTitle(QStringLiteral("Labour Cost Details"));
    setWindowFlags((windowFlags() | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinMaxButtonsHint);
    resize(360, 150);
    SetCentredOnOwner(true);
    dbgrdLabourCosts = new TMvDBGrid;
    dbgrdLabourCosts->setObjectName(QStringLiteral("dbgrdLabourCosts"));
    dbgrdLabourCosts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgrdLabourCosts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgrdLabourCosts->SetDataSource(&fSetup.dsLabourCosts);
    cmbPurUnit = new TMvDBLookupCombo;
    cmbPurUnit->setObjectName(QStringLiteral("cmbPurUnit"));
    cmbPurUnit->SetLookupSource(&fSetup.dsMeasUnit);
    cmbPurUnit->SetLookupField(QStringLiteral("Measurement Units ID"));
    cmbPurUnit->SetSelected({QStringLiteral("Abbrev\t7\tAbbrev\tF"),
                             QStringLiteral("Description\t30\tDescription\tF")});
    cmbPurUnit->SetDataSource(&fSetup.dsLabourCosts);
    cmbPurUnit->SetDataField(QStringLiteral("RateUnitID"));
    connect(cmbPurUnit, &QComboBox::activated, this,
            &TFrmActivitySetupLabourCosts::cmbPurUnitCloseUp);
    cxbtnSave = Button(QStringLiteral("cxbtnSave"), QStringLiteral("&Save"));
    cxbtnCancel = Button(QStringLiteral("cxbtnCancel"), QStringLiteral("Cancel"));
    connect(cxbtnSave, &QPushButton::clicked, this, &TFrmActivitySetupLabourCosts::cxbtnSaveClick);
    connect(cxbtnCancel, &QPushButton::clicked, this,
            &TFrmActivitySetupLabourCosts::cxbtnCancelClick);
    auto* unit = new QFormLayout;
    unit->addRow(QStringLiteral("Rate Unit"), cmbPurUnit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxbtnSave);
    buttons->addWidget(cxbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(dbgrdLabourCosts, 1);
    main->addLayout(unit);
    main->addLayout(buttons);

    SetIsReadOnly(false);
    TMvDataSource& labour = fSetup.dsLabourCosts;
    const double activityCost = fSetup.dsActivities.Field(QStringLiteral("LabourCost")).AsFloat();
    // What the dialog changes, this included, Cancel undoes.
    fChanges = std::make_unique<TDbTransaction>(fSetup.Database());
    // Details that no longer add up to the activity's cost are dropped: with 12.5 stored here and
    // 15 on the activity, they are cleared and 15 is filled in below. The tolerance absorbs
    // floating-point noise.
    if (!fSetup.IsReadOnly() &&
        std::abs(labour.Field(CostPerHectare).AsFloat() - activityCost) > 1e-6)
        fSetup.ClearLabourCostDetails();
    if (fSetup.tblLabourCosts.IsEmpty()) {
        labour.Append();
        labour.SetFieldValue(QStringLiteral("ActivityID"), fSetup.ActivityID());
    } else if (!labour.Editing()) {
        labour.Edit();
    }
    // This and the next two steps fill only fields that are still 0, so values entered earlier
    // survive.
    if (labour.Field(CostPerHectare).AsFloat() == 0)
        labour.SetFieldValue(CostPerHectare, activityCost);
    // The machinery source may not be open; the work rate is then taken as 0 and no rate is
    // proposed.
    const double workRate = fSetup.dsMachineryCost.Active()
                                ? fSetup.dsMachineryCost.Field(QStringLiteral("WorkRate")).AsFloat()
                                : 0;
    if (labour.Field(HectarePerHour).AsFloat() == 0 && workRate != 0)
        labour.SetFieldValue(HectarePerHour, workRate);
    if (labour.Field(QStringLiteral("RateUnitID")).AsInteger() == 0 && fSetup.HourUnitID() != 0)
        labour.SetFieldValue(QStringLiteral("RateUnitID"), fSetup.HourUnitID());
    // Written at once, so that the grid edits the row.
    labour.Post();
    UpdateLabourRateLabels();
    // Connected only after the values are filled in. Setting CostPerHectare with the handler
    // attached would count as typing it, and would clear CostPerHour and HectarePerHour.
    connect(&labour, &TMvDataSource::FieldChanged, this,
            &TFrmActivitySetupLabourCosts::dbgrdLabourCostsFieldChanged);
}

// The data sources belong to the set-up and live on, so signals and controls are detached from
// them first. fChanges is still set only if the dialog was neither saved nor cancelled; it is then
// rolled back and the row read again.
TFrmActivitySetupLabourCosts::~TFrmActivitySetupLabourCosts()
{
    disconnect(&fSetup.dsLabourCosts, nullptr, this, nullptr);
    dbgrdLabourCosts->SetDataSource(nullptr);
    cmbPurUnit->SetDataSource(nullptr);
    cmbPurUnit->SetLookupSource(nullptr);
    if (fChanges) {
        fChanges.reset();
        fSetup.dsLabourCosts.Refresh();
    }
}

void TFrmActivitySetupLabourCosts::SetIsReadOnly(bool aReadOnly)
{
    fIsReadOnly = aReadOnly;
    SetGridEditable(dbgrdLabourCosts, !aReadOnly);
    cmbPurUnit->setEnabled(!aReadOnly);
    cxbtnSave->setEnabled(!aReadOnly);
}

void TFrmActivitySetupLabourCosts::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    FitGridColumnsToWidth(dbgrdLabourCosts);
}

void TFrmActivitySetupLabourCosts::resizeEvent(QResizeEvent* aEvent)
{
    TfrmMvStayOnTop::resizeEvent(aEvent);
    // A resize can arrive before the dialog is shown; FormBaseShow does the first fitting.
    if (isVisible())
        FitGridColumnsToWidth(dbgrdLabourCosts);
}

// Sets the column titles and also fTimeFormulaRequired, which picks the formula in
// RecalcLabourCostPerHectare. A time unit h gives "$ / h" and "ha / h"; another unit, say L, gives
// "$ / L" and "L / ha". An unknown unit leaves the abbreviation empty and counts as not being a
// time.
void TFrmActivitySetupLabourCosts::UpdateLabourRateLabels()
{
    QSqlQuery unit = fSetup.Database().Execute(
        QStringLiteral("SELECT \"Abbrev\", \"Measurement Type ID\" FROM \"MeasUnit\" WHERE "
                       "\"Measurement Units ID\" = ?"),
        {fSetup.dsLabourCosts.Field(QStringLiteral("RateUnitID")).Value()});
    const bool found = unit.next();
    const QString abbrev = found ? unit.value(0).toString() : QString();
    fTimeFormulaRequired = found && unit.value(1).toInt() == TCropUnits::TimeType;
    const QString rate =
        fTimeFormulaRequired ? QStringLiteral("ha / ") + abbrev : abbrev + QStringLiteral(" / ha");
    dbgrdLabourCosts->SetSelected({QStringLiteral("CostPerHour\t8\t$ / %1\tF").arg(abbrev),
                                   QStringLiteral("HectarePerHour\t8\t%1\tF").arg(rate),
                                   QStringLiteral("CostPerHectare\t8\t$ / ha\tF")});
}

// For a time unit the cost is divided by the rate: 30 per hour at 2 ha per hour gives 15 per
// hectare. For other units it is multiplied: 3 per unit at 5 units per hectare also gives 15. A
// rate near 0 leaves the cost per hectare as it is, which also avoids dividing by zero.
void TFrmActivitySetupLabourCosts::RecalcLabourCostPerHectare()
{
    TMvDataSource& labour = fSetup.dsLabourCosts;
    const double rate = labour.Field(HectarePerHour).AsFloat();
    if (IsNearZero(rate))
        return;
    const double perHour = labour.Field(CostPerHour).AsFloat();
    // Makes the field handler ignore the change written below, and is reset on every way out.
    const QScopedValueRollback<bool> calculating(fCalculating, true);
    if (!labour.Editing())
        labour.Edit();
    labour.SetFieldValue(CostPerHectare, fTimeFormulaRequired ? perHour / rate : rate * perHour);
}

void TFrmActivitySetupLabourCosts::dbgrdLabourCostsFieldChanged(const QString& aField)
{
    // Changes made by the dialog itself arrive here as well; without this test, writing the result
    // would clear the two fields it came from.
    if (fCalculating)
        return;
    TMvDataSource& labour = fSetup.dsLabourCosts;
    if (aField.compare(CostPerHectare, Qt::CaseInsensitive) == 0) {
        // The cost per hectare typed directly: no rate stands behind it.
        const QScopedValueRollback<bool> calculating(fCalculating, true);
        labour.SetFieldValue(CostPerHour, QVariant());
        labour.SetFieldValue(HectarePerHour, QVariant());
        return;
    }
    if (aField.compare(CostPerHour, Qt::CaseInsensitive) != 0 &&
        aField.compare(HectarePerHour, Qt::CaseInsensitive) != 0)
        return;
    // With either input missing there is no result, so an old cost per hectare is cleared rather
    // than left beside inputs it does not match.
    if (IsNearZero(labour.Field(HectarePerHour).AsFloat()) ||
        IsNearZero(labour.Field(CostPerHour).AsFloat())) {
        const QScopedValueRollback<bool> calculating(fCalculating, true);
        labour.SetFieldValue(CostPerHectare, QVariant());
        return;
    }
    RecalcLabourCostPerHectare();
}

void TFrmActivitySetupLabourCosts::cmbPurUnitCloseUp()
{
    // The labels come first because this call also decides which formula the recalculation uses.
    UpdateLabourRateLabels();
    RecalcLabourCostPerHectare();
    if (fSetup.dsLabourCosts.Editing())
        fSetup.dsLabourCosts.Post();
    if (isVisible())
        FitGridColumnsToWidth(dbgrdLabourCosts);
}

void TFrmActivitySetupLabourCosts::cxbtnSaveClick()
{
    if (fIsReadOnly)
        return;
    TMvDataSource& labour = fSetup.dsLabourCosts;
    // The labour row is posted before its cost is copied to the activity, and the commit comes
    // last to cover both. On an exception the message is shown and the dialog stays open.
    try {
        if (labour.Editing())
            labour.Post();
        fSetup.EditActivity();
        fSetup.dsActivities.SetFieldValue(QStringLiteral("LabourCost"),
                                          labour.Field(CostPerHectare).AsFloat());
        fChanges->Commit();
        // An empty fChanges tells the destructor that nothing is left to undo.
        fChanges.reset();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        return;
    }
    fDone = true;
    accept();
}

void TFrmActivitySetupLabourCosts::cxbtnCancelClick()
{
    reject();
}

// fDone makes the undo run once only. The pending edit is cancelled before the rollback, and the
// refresh comes after it so that the set-up shows the restored row.
void TFrmActivitySetupLabourCosts::reject()
{
    if (!fDone) {
        fDone = true;
        TMvDataSource& labour = fSetup.dsLabourCosts;
        if (labour.Editing())
            labour.Cancel();
        fChanges.reset();
        labour.Refresh();
    }
    TfrmMvStayOnTop::reject();
}
