/*
 * Edits the machine rows behind an activity's machinery cost, working directly on the data sources
 * of the open set-up, not on copies. The constructor opens a database transaction before any row
 * changes, so rows can be posted as they are typed and still be taken back. A changed rate reaches
 * FieldChanged, which works out the row's cost per hectare again. Save posts, checks, writes the
 * sum to the activity and commits; reject, or the destructor if neither ran, drops the transaction
 * and reads the rows again.
 */
#include "crops/forms/setup/ActivitySetupMachineryCostsH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"
#include "ui/forms/MvValid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The inputs of the cost per hectare. A row where all of them are null is not calculated, so a
// cost per hectare typed by hand can stand there.
const QStringList RateFields{QStringLiteral("CostPerHour"), QStringLiteral("WorkRate"),
                             QStringLiteral("FuelCostperLitre"), QStringLiteral("FuelperHour")};

QPushButton* Button(const QString& aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption);
    button->setObjectName(aName);
    button->setAutoDefault(false);
    return button;
}

// Runs in the initialiser list, so a closed set-up throws before fSetup could be bound through a
// null pointer and before any control is built.
TfrmCropActivitySetup& OpenSetup()
{
    if (!frmCropActivitySetup)
        throw EMvException(QStringLiteral("The activity set-up is not open."));
    return *frmCropActivitySetup;
}

bool SameMoney(double aLeft, double aRight)
{
    return std::abs(aLeft - aRight) <= 1e-6;
}

} // namespace

TFrmActivitySetupMachineryCosts::TFrmActivitySetupMachineryCosts(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
    , fSetup(OpenSetup())
{
    setObjectName(QStringLiteral("FrmActivitySetupMachineryCosts"));
    setWindowTitle(QStringLiteral("Machinery Cost Details"));
    setWindowFlags(windowFlags() | Qt::Tool);
    setMinimumWidth(620);
    setMaximumWidth(1000);
    resize(620, 300);
    SetCentredOnOwner(true);
    fFieldValidation = new TMvValidation(this);
    fFieldValidation->SetErrorColor(Qt::yellow);

    grpMachineCosts = new QGroupBox;
    grpMachineCosts->setObjectName(QStringLiteral("grpMachineCosts"));
    auto* costs = new QVBoxLayout(grpMachineCosts);
    auto* machine = new QFormLayout;
    ComboMachines = new TMvDBLookupCombo;
    ComboMachines->setObjectName(QStringLiteral("ComboMachines"));
    ComboMachines->SetLookupSource(&fSetup.dsltMachines);
    ComboMachines->SetLookupField(QStringLiteral("MachineID"));
    ComboMachines->SetSelected(
        {QStringLiteral("MachineName\t20\tMachine Name\tF"), QStringLiteral("Make\t12\tMake\tF"),
         QStringLiteral("Model\t12\tModel\tF"), QStringLiteral("Year\t5\tYear\tF")});
    ComboMachines->SetDataSource(&fSetup.dsMachineryCost);
    ComboMachines->SetDataField(QStringLiteral("MachineID"));
    machine->addRow(QStringLiteral("Machine Name"), ComboMachines);
    costs->addLayout(machine);
    dbgrdMachineCosts = new TMvDBGrid;
    dbgrdMachineCosts->setObjectName(QStringLiteral("dbgrdMachineCosts"));
    // A cost row holds the machine's id, not its name, so the name is queried from Machinery; an
    // id that finds no row gives an empty cell.
    dbgrdMachineCosts->Model()->SetCalculatedField(
        QStringLiteral("MachineName"), [this](const TMvDataSourceModel::TMvRecordValue& aRecord) {
            QSqlQuery name = fSetup.Database().Execute(
                QStringLiteral("SELECT \"MachineName\" FROM \"Machinery\" WHERE \"MachineID\" = ?"),
                {aRecord(QStringLiteral("MachineID"))});
            return name.next() ? name.value(0) : QVariant();
        });
    dbgrdMachineCosts->SetSelected({QStringLiteral("MachineName\t20\tMachine Name\tT"),
                                    QStringLiteral("CostPerHour\t8\t$ / Hour\tF"),
                                    QStringLiteral("WorkRate\t8\tha / Hour\tF"),
                                    QStringLiteral("FuelCostperLitre\t8\tFuel\n$ / L\tF"),
                                    QStringLiteral("FuelperHour\t8\tFuel\nL / hr\tF"),
                                    QStringLiteral("CostPerHectare\t8\t$ / ha\tF")});
    dbgrdMachineCosts->SetDataSource(&fSetup.dsMachineryCost);
    dbgrdMachineCosts->OnKeyDown = [this](QObject*, int& aKey, Qt::KeyboardModifiers aShift) {
        HandleGridDeleteKey(dbgrdMachineCosts, aKey, aShift);
    };
    costs->addWidget(dbgrdMachineCosts, 1);
    auto* buttons = new QHBoxLayout;
    btndbAdd = Button(QStringLiteral("btndbAdd"), QStringLiteral("Add"));
    btndbDelete = Button(QStringLiteral("btndbDelete"), QStringLiteral("Delete"));
    btnClear = Button(QStringLiteral("btnClear"), QStringLiteral("Clear"));
    btnSave = Button(QStringLiteral("btnSave"), QStringLiteral("&Save"));
    btnCancel = Button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    for (QPushButton* button : {btndbAdd, btndbDelete, btnClear})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grpMachineCosts, 1);
    main->addLayout(buttons);
    connect(btndbAdd, &QPushButton::clicked, this, &TFrmActivitySetupMachineryCosts::btndbAddClick);
    connect(btndbDelete, &QPushButton::clicked, this,
            &TFrmActivitySetupMachineryCosts::btndbDeleteClick);
    connect(btnClear, &QPushButton::clicked, this, &TFrmActivitySetupMachineryCosts::btnClearClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmActivitySetupMachineryCosts::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this,
            &TFrmActivitySetupMachineryCosts::btnCancelClick);
    // A machine chosen is written at once, as a cell edited in the grid is.
    connect(ComboMachines, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user, not from the combo following the
        // current row, so moving between rows posts nothing here.
        if (fSetup.dsMachineryCost.Editing())
            fSetup.dsMachineryCost.Post();
    });
    connect(&fSetup.dsMachineryCost, &TMvDataSource::FieldChanged, this,
            &TFrmActivitySetupMachineryCosts::FieldChanged);

    // A template that no longer gives the activity's cost (typed on the activity) is dropped.
    TMvDataSource& activity = fSetup.dsActivities;
    SetIsReadOnly(false);
    // What the dialog changes, this included, Cancel undoes.
    fChanges = std::make_unique<TDbTransaction>(fSetup.Database());
    // With 80 typed on the activity and rows that give 75, the rows are cleared; a read-only
    // set-up keeps them whatever the difference.
    if (!fSetup.IsReadOnly() &&
        !SameMoney(activity.Field(QStringLiteral("MachineryCost")).AsFloat(),
                   fSetup.GetMachineryCost()))
        fSetup.ClearMachineryCostDetails();
}

// Qt deletes the child controls after this body has run, so they are detached from the set-up's
// sources here. The signal is cut first, so that the refresh below cannot call into a dialog that
// is being destroyed.
TFrmActivitySetupMachineryCosts::~TFrmActivitySetupMachineryCosts()
{
    disconnect(&fSetup.dsMachineryCost, nullptr, this, nullptr);
    dbgrdMachineCosts->SetDataSource(nullptr);
    ComboMachines->SetDataSource(nullptr);
    ComboMachines->SetLookupSource(nullptr);
    // Still set when the dialog goes away without a completed Save or a reject; its changes are
    // then rolled back and the rows read again to match.
    if (fChanges) {
        fChanges.reset();
        fSetup.dsMachineryCost.Refresh();
    }
}

void TFrmActivitySetupMachineryCosts::SetIsReadOnly(bool aReadOnly)
{
    fIsReadOnly = aReadOnly;
    ComboMachines->setEnabled(!aReadOnly);
    SetGridEditable(dbgrdMachineCosts, !aReadOnly);
    // These buttons' slots test fIsReadOnly themselves as well, so a direct call changes nothing
    // either.
    for (QPushButton* button : {btndbAdd, btndbDelete, btnClear, btnSave})
        button->setEnabled(!aReadOnly);
    btnCancel->setEnabled(true);
}

void TFrmActivitySetupMachineryCosts::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    FitGridColumnsToWidth(dbgrdMachineCosts);
}

void TFrmActivitySetupMachineryCosts::resizeEvent(QResizeEvent* aEvent)
{
    TfrmMvStayOnTop::resizeEvent(aEvent);
    // Before the first show there is no final width to fit to; FormBaseShow does it then.
    if (isVisible())
        FitGridColumnsToWidth(dbgrdMachineCosts);
}

// An edit in progress is posted before the new row is appended. The new row starts without a
// machine, which is allowed until Save checks for it.
void TFrmActivitySetupMachineryCosts::btndbAddClick()
{
    if (fIsReadOnly)
        return;
    TMvDataSource& costs = fSetup.dsMachineryCost;
    if (costs.Editing())
        costs.Post();
    // Written at once, so that the grid edits the new row like any other.
    costs.Append();
    costs.SetFieldValue(QStringLiteral("ActivityID"), fSetup.ActivityID());
    costs.Post();
    dbgrdMachineCosts->setFocus();
}

void TFrmActivitySetupMachineryCosts::btndbDeleteClick()
{
    TMvDataSource& costs = fSetup.dsMachineryCost;
    if (fIsReadOnly || !costs.Active())
        return;
    // A row not yet posted is gone once its insert is cancelled; going on to Delete would remove a
    // stored row as well.
    if (costs.State() == TDbDataSetState::dsInsert) {
        costs.Cancel();
        return;
    }
    if (fSetup.tblMachineCosts.IsEmpty())
        return;
    if (costs.Editing())
        costs.Cancel();
    costs.Delete();
}

void TFrmActivitySetupMachineryCosts::btnClearClick()
{
    if (!fIsReadOnly)
        fSetup.ClearMachineryCostDetails();
}

// Divides the hourly costs by the hectares worked per hour. At 120 per hour, 4 ha per hour, fuel
// at 1.50 per litre and 20 litres per hour, that is 120 / 4 = 30 plus 1.50 * 20 / 4 = 7.50, so
// 37.50 per hectare. A null rate reads as 0, so a row without fuel figures costs its hourly part
// alone.
bool TFrmActivitySetupMachineryCosts::CalcCostPerHectare()
{
    TMvDataSource& costs = fSetup.dsMachineryCost;
    const auto value = [&costs](const QString& aField) { return costs.Field(aField).Value(); };
    bool any = false;
    for (const QString& field : RateFields)
        any = any || !value(field).isNull();
    if (!any)
        return false;
    // Comes after the null test, so a row without rates is not put into edit for nothing.
    if (!costs.Editing())
        costs.Edit();
    const double workRate = value(QStringLiteral("WorkRate")).toDouble();
    // An empty or zero work rate would divide by zero, so CostPerHectare is left as it stands.
    if (workRate == 0)
        return false;
    const double perHour = value(QStringLiteral("CostPerHour")).toDouble() / workRate;
    const double fuel = value(QStringLiteral("FuelCostperLitre")).toDouble() *
                        value(QStringLiteral("FuelperHour")).toDouble() / workRate;
    // While this is set FieldChanged returns at once, so the write below cannot start another
    // calculation; it is restored even if the write throws.
    const QScopedValueRollback<bool> calculating(fCalculating, true);
    costs.SetFieldValue(
        QStringLiteral("CostPerHectare"),
        RoundToCurrency((std::isfinite(perHour) ? perHour : 0) + (std::isfinite(fuel) ? fuel : 0)));
    return true;
}

// Runs while the row is still being edited, so it calculates but does not post; posting is left to
// the grid, dbgrdMachineCostsColExit or Save.
void TFrmActivitySetupMachineryCosts::FieldChanged(const QString& aField)
{
    if (fCalculating || !RateFields.contains(aField, Qt::CaseInsensitive))
        return;
    CalcCostPerHectare();
}

void TFrmActivitySetupMachineryCosts::dbgrdMachineCostsColExit()
{
    TMvDataSource& costs = fSetup.dsMachineryCost;
    // An empty table with an edit open is a first row still being inserted, which does have
    // something to calculate.
    if (!costs.Active() || (fSetup.tblMachineCosts.IsEmpty() && !costs.Editing()))
        return;
    CalcCostPerHectare();
    if (costs.Editing())
        costs.Post();
}

// Any exception on the way leaves the transaction open and the dialog on screen, so the user can
// correct the row and save again, or cancel.
void TFrmActivitySetupMachineryCosts::btnSaveClick()
{
    if (fIsReadOnly)
        return;
    TMvDataSource& costs = fSetup.dsMachineryCost;
    try {
        // The check below queries the database, so it would miss a machine still held in the edit
        // buffer.
        if (costs.Editing())
            costs.Post();
        // Every row of the template names its machine.
        QSqlQuery unnamed = fSetup.Database().Execute(
            QStringLiteral("SELECT 1 FROM \"MachCost\" WHERE \"ActivityID\" = ? AND "
                           "(\"MachineID\" IS NULL OR \"MachineID\" < 1)"),
            {fSetup.ActivityID()});
        if (unnamed.next()) {
            fFieldValidation->Display(QStringLiteral("Please enter a Machine Name"),
                                      dbgrdMachineCosts);
            return;
        }
        // Must come before GetMachineryCost, so that the current row's recalculated cost is
        // already stored when the activity's cost is taken.
        dbgrdMachineCostsColExit();
        btnSave->setEnabled(false);
        fSetup.EditActivity();
        fSetup.dsActivities.SetFieldValue(QStringLiteral("MachineryCost"),
                                          fSetup.GetMachineryCost());
        fChanges->Commit();
        fChanges.reset();
    } catch (const std::exception& e) {
        btnSave->setEnabled(true);
        ErrorMsg(QString::fromUtf8(e.what()));
        return;
    }
    // Tells reject that the outcome is settled, so a later call cannot undo or refresh anything.
    fDone = true;
    accept();
}

void TFrmActivitySetupMachineryCosts::btnCancelClick()
{
    reject();
}

// The order matters: the open edit is dropped, then the transaction rolled back, and only then are
// the rows read again, so the set-up shows what was there before the dialog opened.
void TFrmActivitySetupMachineryCosts::reject()
{
    if (!fDone) {
        fDone = true;
        TMvDataSource& costs = fSetup.dsMachineryCost;
        if (costs.Editing())
            costs.Cancel();
        fChanges.reset();
        costs.Refresh();
    }
    TfrmMvStayOnTop::reject();
}
