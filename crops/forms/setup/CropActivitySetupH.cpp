/*
 * Lets the user maintain activities: a tree of types and activities picks the record, and the
 * editors on the right show and change it through `dsActivities`. Choosing a node runs
 * `tvActivityChange`, which moves `tblActivities` to the activity and narrows the machinery,
 * labour and yield rows to its id. New and edit open one shared transaction in `fTransaction`, so
 * the activity and its detail rows are committed together in `SaveRecord` or dropped together in
 * `CancelRecord`. The tables must be open before the controls are built, and the controls must
 * exist before the tree is loaded.
 */
#include "crops/forms/setup/CropActivitySetupH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "crops/forms/setup/ActivitySetupLabourCostsH.h"
#include "crops/forms/setup/ActivitySetupMachineryCostsH.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "crops/model/CropTypesX.h"
#include "crops/model/CropUnitsP.h"
#include "crops/setup/CropSetupRulesP.h"
#include "crops/trees/CropStorageTreeP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"
#include "ui/controls/MvTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// The form that was constructed last, or null. The constructor sets it and the destructor clears
// it, but only if it still points to the form being destroyed.
TfrmCropActivitySetup* frmCropActivitySetup = nullptr;

namespace {

// Harvesting, planting, spraying, cultivating, fertilising, irrigation, other and general.
constexpr int OfferedActivityTypes[] = {10, 15, 20, 25, 26, 30, 99, 3};

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");
const QString YieldTypeHint = QStringLiteral(
    "A description of the harvested produce. For example:\r\nCereal Crops = Grain\r\nCotton = "
    "Lint && Seed (2 separate produce types)\r\nHay crops = Hay\r\nOrchards = Fruit");
// Sort order of `tblActivities` while browsing. `tvActivityChange` leaves it briefly to search by
// id and must put it back.
const QString ActivityOrder = QStringLiteral("ActivityTypeID;Activity");

// Builds the condition that keeps the tables to the offered types, one bracketed term per type:
// `([ActivityTypeID] = 10) or ([ActivityTypeID] = 15) or ...`. Because the terms are joined by
// `or`, the whole text needs its own brackets when another condition is added, as
// `ApplyActiveFilter` does.
QString TypesFilter()
{
    QStringList types;
    for (int type : OfferedActivityTypes)
        types << QStringLiteral("([ActivityTypeID] = %1)").arg(type);
    return types.join(QStringLiteral(" or "));
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class T> T* Named(T* aWidget, const QString& aName)
{
    aWidget->setObjectName(aName);
    return aWidget;
}

QPushButton* Button(const QString& aName, const QString& aCaption)
{
    auto* button = Named(new QPushButton(aCaption), aName);
    // Inside a dialog, an auto-default button can be pressed by Enter typed in another field; this
    // turns that off.
    button->setAutoDefault(false);
    return button;
}

TMvDBCurrencyEdit* MoneyEdit(const QString& aName, TMvDataSource& aSource, const QString& aField)
{
    auto* edit = Named(new TMvDBCurrencyEdit, aName);
    edit->SetDecimalPlaces(2);
    edit->SetUseThousandSeparator(true);
    edit->SetUseCurrencySymbol(true);
    edit->SetAllowNegative(true);
    edit->SetAllowCalcTape(true);
    // These limits lie just inside the range of a double, so in practice they leave the amount
    // unbounded in both directions.
    edit->SetMinValue(-1.7e308);
    edit->SetMaxValue(1.7e308);
    edit->SetDataSource(&aSource);
    edit->SetDataField(aField);
    return edit;
}

void OpenTable(TDbTable& aTable, TDbDatabase& aDb, const QString& aName)
{
    aTable.SetDatabase(&aDb);
    aTable.SetTableName(aName);
    aTable.Open();
}

// Narrows a detail source to the rows of one activity. If the range is already on that id it
// returns at once, which keeps a row that is being edited; a move to another id cancels such an
// edit first. For example, calling it twice with 12 does nothing the second time, while 12
// followed by 15 drops an unposted row of 12.
void KeepTo(TMvDataSource& aSource, int32_t aID)
{
    if (!aSource.Active() || (aSource.RangeSet() && aSource.RangeStart() == QVariantList{aID}))
        return;
    if (aSource.Editing())
        aSource.Cancel();
    aSource.SetRange({aID}, {aID});
}

// Compares amounts with a tolerance, since sums of doubles rarely match exactly: 0.1 + 0.2 counts
// as equal to 0.3, while 12.50 and 12.51 differ.
bool SameMoney(double aLeft, double aRight)
{
    return std::abs(aLeft - aRight) <= 1e-6;
}

} // namespace

TfrmCropActivitySetup::TfrmCropActivitySetup(QWidget* aOwner,
                                             const std::shared_ptr<IUacPermission>& aPermission,
                                             TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("frmCropActivitySetup"));
    setWindowTitle(QStringLiteral("Activity Setup"));
    frmCropActivitySetup = this;
    // Linking the controls and loading the first records must not put the form into edit mode.
    // Automatic editing is held off until `EndNoAutoEdit` below, and only then is `dsActivities`
    // named as the source that starts it.
    BeginNoAutoEdit();
    TDbDatabase& db = SetupDatabase();
    fTypesFilterStr = TypesFilter();
    tblTrvActivityTypes.SetIndexName(QStringLiteral("ActivityType"));
    tblTrvActivityTypes.SetFilter(fTypesFilterStr);
    tblTrvActivityTypes.SetFiltered(true);
    OpenTable(tblTrvActivityTypes, db, QStringLiteral("ActType"));
    tblTrvActivities.SetIndexFieldNames(QStringLiteral("ActivityID"));
    OpenTable(tblTrvActivities, db, QStringLiteral("Act"));
    tblActivities.SetIndexFieldNames(ActivityOrder);
    tblActivities.SetFilter(fTypesFilterStr);
    tblActivities.SetFiltered(true);
    OpenTable(tblActivities, db, QStringLiteral("Act"));
    ltActivityTypes.SetIndexName(QStringLiteral("ActivityType"));
    ltActivityTypes.SetFilter(fTypesFilterStr);
    ltActivityTypes.SetFiltered(true);
    OpenTable(ltActivityTypes, db, QStringLiteral("ActType"));
    dsltActivityTypes.SetDataSet(&ltActivityTypes);
    tblMachineCosts.SetIndexName(QStringLiteral("Primary"));
    OpenTable(tblMachineCosts, db, QStringLiteral("MachCost"));
    dsMachineryCost.SetDataSet(&tblMachineCosts);
    tblLabourCosts.SetIndexName(QStringLiteral("Primary"));
    OpenTable(tblLabourCosts, db, QStringLiteral("LabourCosts"));
    dsLabourCosts.SetDataSet(&tblLabourCosts);
    ltMachines.SetIndexFieldNames(QStringLiteral("MachineName"));
    OpenTable(ltMachines, db, QStringLiteral("Machinery"));
    dsltMachines.SetDataSet(&ltMachines);
    tblMeasUnit.SetIndexName(QStringLiteral("Key1"));
    // Limits the unit combo to the common units. The grid does not depend on this filter, because
    // it takes its descriptions from `fUnitDescriptions`.
    tblMeasUnit.SetFilter(QStringLiteral("[%1]=TRUE").arg(QStringLiteral("Common")));
    tblMeasUnit.SetFiltered(true);
    OpenTable(tblMeasUnit, db, QStringLiteral("MeasUnit"));
    dsMeasUnit.SetDataSet(&tblMeasUnit);
    tblYieldType.SetIndexFieldNames(QStringLiteral("ActivityID"));
    OpenTable(tblYieldType, db, QStringLiteral("YieldType"));
    dsYieldType.SetDataSet(&tblYieldType);
    // Reads the descriptions of all units once, without the filter above, so a yield row whose
    // unit is not a common one still shows its description.
    QSqlQuery units = db.Execute(
        QStringLiteral("SELECT \"Measurement Units ID\", \"Description\" FROM \"MeasUnit\""));
    while (units.next())
        fUnitDescriptions.insert(units.value(0).toInt(), units.value(1).toString());
    fHourUnitID = TCropUnits(db).Hour().ID;

    BuildList();
    BuildDetails();
    // Any change to a yield row first puts the activity itself into edit, so the row belongs to an
    // edit that the user can save or cancel as a whole.
    const auto editActivity = [this](TDbTable&) { EditActivity(); };
    tblYieldType.SetBeforeInsert(editActivity);
    tblYieldType.SetBeforeEdit(editActivity);
    tblYieldType.SetBeforeDelete(editActivity);
    // A new yield row gets the id of the current activity, and the first one becomes the primary.
    // The query sees stored rows only, so the row being inserted does not count: with none stored
    // `IsPrimary` is set, with one stored it is left alone.
    tblYieldType.SetAfterInsert([this](TDbTable& aTable) {
        aTable.SetFieldValue(QStringLiteral("ActivityID"), ActivityID());
        QSqlQuery any = SetupDatabase().Execute(QStringLiteral("SELECT 1 FROM \"YieldType\" WHERE "
                                                               "\"ActivityID\" = ?"),
                                                {ActivityID()});
        if (!any.next())
            aTable.SetFieldValue(QStringLiteral("IsPrimary"), true);
    });
    // Throwing here stops the post, whichever way it was started, for instance by leaving the row
    // in the grid. `PostYieldType` checks the same two fields beforehand so that it can show a
    // message instead.
    tblYieldType.SetBeforePost([](TDbTable& aTable) {
        if (aTable.FieldByName(QStringLiteral("HarvestUnitID")).AsInteger() == 0)
            throw EMvException(QStringLiteral("Please select a harvest unit"));
        if (IsBlank(aTable.FieldByName(QStringLiteral("ProduceName")).AsString()))
            throw EMvException(QStringLiteral("Please select a produce name"));
    });
    // Notes a change of name in an existing activity, which makes `SaveRecord` carry the new name
    // into the history. An activity being inserted is in another state and does not set the flag.
    connect(&dsActivities, &TMvDataSource::FieldChanged, this, [this](const QString& aName) {
        if (aName.compare(QStringLiteral("Activity"), Qt::CaseInsensitive) == 0 &&
            dsActivities.State() == TDbDataSetState::dsEdit)
            fActivityChanged = true;
    });

    NewActivityStarted = false;
    LoadActivityTree();
    UpdateIncZuzEditorsFromTicks(true, true);
    EndNoAutoEdit();
    SetAutoEditDS(&dsActivities);
    // Applies the read-only state once the controls exist. The qualified call names this class's
    // own version, which is also the one a virtual call would reach during construction.
    TfrmCropActivitySetup::SetReadOnly(IsReadOnly());
    resize(ScaleValue(640), height());
}

TfrmCropActivitySetup::~TfrmCropActivitySetup()
{
    if (frmCropActivitySetup == this)
        frmCropActivitySetup = nullptr;
    ClearTreeViewNodes(*tvActivity);
    // The data sources are members and are destroyed before the child widgets, which the base
    // class deletes later. The controls are unlinked here so that none of them keeps a pointer to
    // a source that is gone.
    grdYieldType->SetDataSource(nullptr);
    for (TMvDBLookupCombo* combo : {cmbActivityType, cmbHarvestUnit}) {
        combo->SetDataSource(nullptr);
        combo->SetLookupSource(nullptr);
    }
    for (TMvDBCurrencyEdit* edit : {dbedtMachineryCost, dbedtLabourCost, dbedtZuzTotal, dbedtZuzPH,
                                    dbedtIncTotal, dbedtIncPH})
        edit->SetDataSource(nullptr);
    // Drops a transaction that is still open, without a commit, while the database objects are
    // still alive.
    fTransaction.reset();
}

void TfrmCropActivitySetup::BuildList()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    txtHeader = Named(new QLabel(QStringLiteral("Activity Type")), QStringLiteral("txtHeader"));
    StyleListHeading(txtHeader);
    left->addWidget(txtHeader);
    tvActivity = Named(new TMvTreeView, QStringLiteral("tvActivity"));
    tvActivity->setHeaderHidden(true);
    tvActivity->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* expand = new QAction(QStringLiteral("Expand All"), tvActivity);
    expand->setObjectName(QStringLiteral("ExpandAll2"));
    auto* collapse = new QAction(QStringLiteral("Collapse All"), tvActivity);
    collapse->setObjectName(QStringLiteral("CollapseAll2"));
    tvActivity->addAction(expand);
    tvActivity->addAction(collapse);
    connect(expand, &QAction::triggered, tvActivity, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, tvActivity, &QTreeWidget::collapseAll);
    tvActivity->OnCalcNodeAttributes = [](TMvTreeView&, TMvTreeNode&, TMvTreeItemState& aState) {
        if (aState.Selected) {
            aState.BackgroundColor = QColor(255, 0, 0);
            aState.TextColor = QColor(0xFF, 0xFF, 0xFF);
        }
    };
    // Clearing and filling the tree also changes the current item. Those changes are ignored while
    // `fLoadingTree` is set, and the final selection is made explicitly through `SelectNode`.
    connect(tvActivity, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aCurrent) {
        if (!fLoadingTree)
            tvActivityChange(static_cast<TMvTreeNode*>(aCurrent));
    });
    left->addWidget(tvActivity, 1);
    chkFilterActive =
        Named(new QCheckBox(QStringLiteral("Active")), QStringLiteral("chkFilterActive"));
    chkFilterActive->setChecked(true);
    chkFilterInactive =
        Named(new QCheckBox(QStringLiteral("Inactive")), QStringLiteral("chkFilterInactive"));
    left->addWidget(chkFilterActive);
    left->addWidget(chkFilterInactive);
    // Connected only after both boxes exist and "Active" has been ticked. A signal from
    // `setChecked` above would otherwise load the tree and read `chkFilterInactive` before it was
    // created.
    for (QCheckBox* box : {chkFilterActive, chkFilterInactive})
        connect(box, &QCheckBox::toggled, this, &TfrmCropActivitySetup::LoadActivityTree);
}

void TfrmCropActivitySetup::BuildDetails()
{
    auto* details = new QVBoxLayout(pnlDetails);
    auto* top = new QFormLayout;
    cmbActivityType = Named(new TMvDBLookupCombo, QStringLiteral("cmbActivityType"));
    cmbActivityType->SetLookupSource(&dsltActivityTypes);
    cmbActivityType->SetLookupField(QStringLiteral("ActivityTypeID"));
    cmbActivityType->SetSelected({QStringLiteral("ActivityType\t20\tActivity Type\tF")});
    cmbActivityType->setMaxVisibleItems(10);
    cmbActivityType->SetDataSource(&dsActivities);
    cmbActivityType->SetDataField(QStringLiteral("ActivityTypeID"));
    // `activated` is sent only when the user picks an entry, so moving to another activity does
    // not run the close-up handling.
    connect(cmbActivityType, &QComboBox::activated, this,
            &TfrmCropActivitySetup::cmbActivityTypeCloseUp);
    dbedtActivityName = Named(new QLineEdit, QStringLiteral("dbedtActivityName"));
    dbedtActivityName->setMaxLength(50);
    LinkFieldEdit(dbedtActivityName, dsActivities, QStringLiteral("Activity"));
    chkActive = Named(new QCheckBox(QStringLiteral("Active")), QStringLiteral("chkActive"));
    LinkFieldCheckBox(chkActive, dsActivities, QStringLiteral("Active"));
    dbmemNotes = Named(new QPlainTextEdit, QStringLiteral("dbmemNotes"));
    LinkFieldMemo(dbmemNotes, dsActivities, QStringLiteral("Notes"));
    top->addRow(QStringLiteral("Activity Type"), cmbActivityType);
    top->addRow(QStringLiteral("Activity Name"), dbedtActivityName);
    top->addRow(QString(), chkActive);
    details->addLayout(top);

    grpOperatingCost =
        Named(new QGroupBox(QStringLiteral("Operating Cost")), QStringLiteral("grpOperatingCost"));
    auto* costs = new QGridLayout(grpOperatingCost);
    dbedtMachineryCost = MoneyEdit(QStringLiteral("dbedtMachineryCost"), dsActivities,
                                   QStringLiteral("MachineryCost"));
    btnMacCostDetails = Button(QStringLiteral("btnMacCostDetails"), QStringLiteral("Details "));
    dbedtLabourCost =
        MoneyEdit(QStringLiteral("dbedtLabourCost"), dsActivities, QStringLiteral("LabourCost"));
    btnLabourDetails = Button(QStringLiteral("btnLabourDetails"), QStringLiteral("Details"));
    costs->addWidget(new QLabel(QStringLiteral("Machinery Cost")), 0, 0);
    costs->addWidget(dbedtMachineryCost, 0, 1);
    costs->addWidget(new QLabel(QStringLiteral("/ ha")), 0, 2);
    costs->addWidget(btnMacCostDetails, 0, 3);
    costs->addWidget(new QLabel(QStringLiteral("Labour Cost")), 1, 0);
    costs->addWidget(dbedtLabourCost, 1, 1);
    costs->addWidget(new QLabel(QStringLiteral("/ ha")), 1, 2);
    costs->addWidget(btnLabourDetails, 1, 3);
    connect(btnMacCostDetails, &QPushButton::clicked, this,
            &TfrmCropActivitySetup::btnMacCostDetailsClick);
    connect(btnLabourDetails, &QPushButton::clicked, this,
            &TfrmCropActivitySetup::btnLabourDetailsClick);
    details->addWidget(grpOperatingCost);

    grpIncZuz = Named(new QGroupBox(QStringLiteral("Income/Expense")), QStringLiteral("grpIncZuz"));
    auto* amounts = new QGridLayout(grpIncZuz);
    chkExpense = Named(new QCheckBox(QStringLiteral("Expense")), QStringLiteral("chkExpense"));
    LinkFieldCheckBox(chkExpense, dsActivities, QStringLiteral("Zuz"));
    dbedtZuzTotal =
        MoneyEdit(QStringLiteral("dbedtZuzTotal"), dsActivities, QStringLiteral("ZuzTotal"));
    dbedtZuzPH =
        MoneyEdit(QStringLiteral("dbedtZuzPH"), dsActivities, QStringLiteral("ZuzPerHectare"));
    chkIncome = Named(new QCheckBox(QStringLiteral("Income")), QStringLiteral("chkIncome"));
    LinkFieldCheckBox(chkIncome, dsActivities, QStringLiteral("Inc"));
    dbedtIncTotal =
        MoneyEdit(QStringLiteral("dbedtIncTotal"), dsActivities, QStringLiteral("IncTotal"));
    dbedtIncPH =
        MoneyEdit(QStringLiteral("dbedtIncPH"), dsActivities, QStringLiteral("IncPerHectare"));
    int row = 0;
    // The expense and income rows are built alike. In each row the total and the amount per
    // hectare are alternatives, so every change to one decides whether the other can be entered.
    for (auto [box, total, perHectare] : {std::tuple{chkExpense, dbedtZuzTotal, dbedtZuzPH},
                                          std::tuple{chkIncome, dbedtIncTotal, dbedtIncPH}}) {
        amounts->addWidget(box, row, 0);
        amounts->addWidget(total, row, 1);
        amounts->addWidget(new QLabel(QStringLiteral("or")), row, 2);
        amounts->addWidget(perHectare, row, 3);
        amounts->addWidget(new QLabel(QStringLiteral("/ha")), row, 4);
        total->OnChange = [this, total, perHectare](QObject*) {
            IncZuzEditorChanged(total, perHectare);
        };
        perHectare->OnChange = [this, total, perHectare](QObject*) {
            IncZuzEditorChanged(perHectare, total);
        };
        ++row;
    }
    // `clicked` comes from the user, unlike `toggled`, which also fires when a record sets the
    // box. With `toggled`, merely showing an activity could run the code that sets amounts to
    // zero.
    connect(chkExpense, &QCheckBox::clicked, this,
            [this] { UpdateIncZuzEditorsFromTicks(true, false); });
    connect(chkIncome, &QCheckBox::clicked, this,
            [this] { UpdateIncZuzEditorsFromTicks(false, true); });
    // Hidden until `ShowTypeDetails` knows the type of the selected activity; the yield panel
    // below starts the same way.
    grpIncZuz->hide();
    details->addWidget(grpIncZuz);

    pnlYieldType = Named(new QWidget, QStringLiteral("pnlYieldType"));
    auto* yields = new QVBoxLayout(pnlYieldType);
    yields->setContentsMargins(0, 0, 0, 0);
    grdYieldType = Named(new TMvDBGrid, QStringLiteral("grdYieldType"));
    // The harvest unit column is not stored in the row. It is worked out from `HarvestUnitID` each
    // time the grid asks for it.
    grdYieldType->Model()->SetCalculatedField(
        QStringLiteral("LU_HarvestUnit"),
        [this](const TMvDataSourceModel::TMvRecordValue& aRecord) {
            return QVariant(UnitDescription(aRecord(QStringLiteral("HarvestUnitID"))));
        });
    grdYieldType->SetSelected({QStringLiteral("ProduceName\t20\tProduce Type\tF"),
                               QStringLiteral("LU_HarvestUnit\t14\tHarvest Unit\tT"),
                               QStringLiteral("IsPrimary\t6\tPrimary\tF")});
    grdYieldType->setToolTip(YieldTypeHint);
    grdYieldType->OnKeyDown = [this](QObject*, int& aKey, Qt::KeyboardModifiers aShift) {
        HandleGridDeleteKey(grdYieldType, aKey, aShift);
    };
    auto* yieldRow = new QHBoxLayout;
    dbedtProduceName = Named(new QLineEdit, QStringLiteral("dbedtProduceName"));
    dbedtProduceName->setMaxLength(40);
    LinkFieldEdit(dbedtProduceName, dsYieldType, QStringLiteral("ProduceName"));
    cmbHarvestUnit = Named(new TMvDBLookupCombo, QStringLiteral("cmbHarvestUnit"));
    cmbHarvestUnit->SetLookupSource(&dsMeasUnit);
    cmbHarvestUnit->SetLookupField(QStringLiteral("Measurement Units ID"));
    cmbHarvestUnit->SetSelected({QStringLiteral("Description\t30\tDescription\tF"),
                                 QStringLiteral("Abbrev\t7\tAbbrev\tF")});
    cmbHarvestUnit->SetDataSource(&dsYieldType);
    cmbHarvestUnit->SetDataField(QStringLiteral("HarvestUnitID"));
    chkPrimary = Named(new QCheckBox(QStringLiteral("Primary")), QStringLiteral("chkPrimary"));
    LinkFieldCheckBox(chkPrimary, dsYieldType, QStringLiteral("IsPrimary"));
    yieldRow->addWidget(dbedtProduceName, 2);
    yieldRow->addWidget(cmbHarvestUnit, 1);
    yieldRow->addWidget(chkPrimary);
    yields->addWidget(grdYieldType, 1);
    yields->addLayout(yieldRow);
    pnlYieldType->hide();
    details->addWidget(pnlYieldType, 1);
    details->addWidget(new QLabel(QStringLiteral("Notes")));
    details->addWidget(dbmemNotes, 1);
}

// An empty or unknown unit id gives an empty text.
QString TfrmCropActivitySetup::UnitDescription(const QVariant& aUnitID) const
{
    return fUnitDescriptions.value(aUnitID.toInt());
}

// The id of the activity shown, or 0 when none is. Callers use 0 as "no activity", so ids in use
// must not be 0.
int32_t TfrmCropActivitySetup::ActivityID() const
{
    if (!fDetailsEnabled || !dsActivities.Active())
        return 0;
    return dsActivities.Field(QStringLiteral("ActivityID")).Value().toInt();
}

int32_t TfrmCropActivitySetup::ActivityTypeID() const
{
    if (!fDetailsEnabled || !dsActivities.Active())
        return 0;
    return dsActivities.Field(QStringLiteral("ActivityTypeID")).Value().toInt();
}

// True only when the table really stands on a row; an enabled panel over an empty or fully
// filtered table gives false.
bool TfrmCropActivitySetup::HasRecords()
{
    return fDetailsEnabled && dsActivities.Active() && tblActivities.RowId().has_value();
}

// Does nothing if a transaction is already open, so `NewRecord` and `EditRecord` can both call it
// without losing earlier changes. `SaveRecord` and `CancelRecord` end it.
void TfrmCropActivitySetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

// When `fDialogRunner` is set it takes the place of the modal loop and supplies the result, so the
// form can be driven without waiting for a user.
int TfrmCropActivitySetup::RunDialog(QDialog& aDialog)
{
    return fDialogRunner ? fDialogRunner(aDialog) : aDialog.exec();
}

// Turns the two boxes into a filter. Both ticked means no condition at all, one ticked gives
// `Active` or `NOT Active`, and neither gives a condition that no positive id meets, which leaves
// the types without activities.
QString TfrmCropActivitySetup::ActiveFilterText() const
{
    const bool active = chkFilterActive->isChecked();
    const bool inactive = chkFilterInactive->isChecked();
    if (active && inactive)
        return QString();
    if (active)
        return QStringLiteral("Active");
    if (inactive)
        return QStringLiteral("NOT Active");
    return QStringLiteral("ActivityID<0");
}

// Puts the filter of the boxes on both the tree's table and the editors' table, so that an
// activity listed in the tree can also be found by `tvActivityChange`. An unchanged filter returns
// early and leaves `LastSelectedNodeIndex` as it was.
void TfrmCropActivitySetup::ApplyActiveFilter()
{
    const QString text = ActiveFilterText();
    if (text == tblTrvActivities.Filter())
        return;
    // The position is taken before the tree is rebuilt, because `RestoreTreeSelection` falls back
    // on it when the current activity is filtered out. With nothing selected it uses the first
    // node, or -1 for an empty tree.
    if (const TMvTreeNode* selected = tvActivity->Selected())
        LastSelectedNodeIndex = tvActivity->AbsoluteIndex(selected);
    else
        LastSelectedNodeIndex = tvActivity->Count() > 0 ? 0 : -1;
    tblTrvActivities.SetFiltered(false);
    tblTrvActivities.SetFilter(text);
    tblTrvActivities.SetFiltered(!text.isEmpty());
    tblActivities.SetFiltered(false);
    // With only "Inactive" ticked this gives `(types) AND (NOT Active)`. Without the first pair of
    // brackets, the `AND` would bind to the last type alone.
    tblActivities.SetFilter(text.isEmpty()
                                ? fTypesFilterStr
                                : QStringLiteral("(%1) AND (%2)").arg(fTypesFilterStr, text));
    tblActivities.SetFiltered(true);
    dsActivities.Refresh();
}

// Rebuilds the whole tree: first the types as top nodes, then each activity under its type. It
// runs after a save or delete and whenever a filter box changes, and it ends by selecting the
// activity that was current, if it is still listed.
void TfrmCropActivitySetup::LoadActivityTree()
{
    // Must be read first: applying the filter refreshes `dsActivities` and can move it to another
    // record.
    const int32_t current = ActivityID();
    ApplyActiveFilter();
    fLoadingTree = true;
    tvActivity->BeginUpdate();
    try {
        ClearTreeViewNodes(*tvActivity);
        tblTrvActivityTypes.Refresh();
        for (tblTrvActivityTypes.First(); !tblTrvActivityTypes.Eof(); tblTrvActivityTypes.Next()) {
            const int32_t id =
                tblTrvActivityTypes.FieldValue(QStringLiteral("ActivityTypeID")).toInt();
            const QString type =
                tblTrvActivityTypes.FieldValue(QStringLiteral("ActivityType")).toString();
            TMvTreeNode* node = tvActivity->AddChildObject(
                nullptr, type, NewCropNodeData(cntActivityType, id, type));
            SetCropNodeSlots(*node, QString::number(id), type);
        }
        tblTrvActivities.CancelRange();
        tblTrvActivities.Refresh();
        for (tblTrvActivities.First(); !tblTrvActivities.Eof(); tblTrvActivities.Next()) {
            TMvTreeNode* type = FindTreeNodeByID(
                *tvActivity, tblTrvActivities.FieldValue(QStringLiteral("ActivityTypeID")).toInt(),
                cntActivityType);
            // The tree's activity table is not filtered by type. An activity whose type is not
            // offered finds no parent node here and is left out.
            if (!type)
                continue;
            const int32_t id = tblTrvActivities.FieldValue(QStringLiteral("ActivityID")).toInt();
            const QString name = tblTrvActivities.FieldValue(QStringLiteral("Activity")).toString();
            TMvTreeNode* node =
                tvActivity->AddChildObject(type, name, NewCropNodeData(cntActivity, id, name));
            // The id is kept in the node as text; `SelectCurrentActivityNode` and
            // `tvActivityChange` read it back from `StringData1`.
            SetCropNodeSlots(*node, QString::number(id), QString());
        }
        tvActivity->SortAlphabetically();
        tvActivity->FullExpand();
    } catch (...) {
        // Without these two lines a failed load would leave the tree with its updates held and
        // deaf to the user's selections.
        tvActivity->EndUpdate();
        fLoadingTree = false;
        throw;
    }
    tvActivity->EndUpdate();
    fLoadingTree = false;
    CurrentActivityID = current;
    SelectCurrentActivityNode();
}

// Selects a node and always shows it. The signal is muted, since it does not fire when the node is
// already current and would otherwise cause a second run when it is not; the direct call then does
// the work exactly once. A null node clears the editors.
void TfrmCropActivitySetup::SelectNode(TMvTreeNode* aNode)
{
    fLoadingTree = true;
    tvActivity->setCurrentItem(aNode);
    fLoadingTree = false;
    tvActivityChange(aNode);
}

void TfrmCropActivitySetup::SelectCurrentActivityNode()
{
    if (CurrentActivityID != 0) {
        for (TMvTreeNode* node = tvActivity->First(); node; node = tvActivity->Next(node)) {
            // The level check matters because types and activities have separate ids: the type 10
            // and an activity 10 can both be in the tree.
            if (node->Level() == 1 && node->StringData1.toInt() == CurrentActivityID) {
                SelectNode(node);
                return;
            }
        }
    }
    RestoreTreeSelection();
}

void TfrmCropActivitySetup::RestoreTreeSelection()
{
    if (tvActivity->Count() == 0) {
        SelectNode(nullptr);
        return;
    }
    // The tree may have become shorter, so the position is limited to the last node: position 7 in
    // a tree of 5 nodes selects node 4. With -1 nothing is selected.
    if (LastSelectedNodeIndex >= 0)
        SelectNode(tvActivity->Node(std::min(LastSelectedNodeIndex, tvActivity->Count() - 1)));
}

// Shows the record that belongs to a node. A type node, or no node, detaches the editors. For an
// activity the order counts: the table is attached first, then moved to the record, and only then
// are the panels, detail rows and amount fields set, since each of these reads the current record.
void TfrmCropActivitySetup::tvActivityChange(TMvTreeNode* aNode)
{
    if (!aNode || aNode->Level() == 0) {
        ClearActivityEditors();
        SetActivityDetailsEnabled(false);
        ShowTypeDetails(0);
    } else {
        SetActivityDetailsEnabled(true);
        // `FindKey` searches by the current index, so the table is switched to the id for the
        // search and returned to its display order afterwards.
        tblActivities.SetIndexFieldNames(QStringLiteral("ActivityID"));
        tblActivities.FindKey({aNode->StringData1.toInt()});
        tblActivities.SetIndexFieldNames(ActivityOrder);
        // The search moved the table directly, so the source is told to bring the linked editors
        // up to date.
        dsActivities.DataSetChanged();
        ShowTypeDetails(ActivityTypeID());
        LinkDetails();
        // `isHidden` reports the panel's own setting, so this also works before the form is on
        // screen, when `isVisible` would be false.
        if (!pnlYieldType->isHidden())
            FitGrids();
        UpdateIncZuzEditorStates();
    }
    LastSelectedNodeIndex = aNode ? tvActivity->AbsoluteIndex(aNode) : -1;
    UpdateActionStates();
}

void TfrmCropActivitySetup::ClearActivityEditors()
{
    dsActivities.SetDataSet(nullptr);
}

// A general activity shows income and expense in place of the operating cost; every other type
// shows the operating cost, and harvesting adds the yield types. A type of 0, as in a new
// activity, gives the operating cost alone.
void TfrmCropActivitySetup::ShowTypeDetails(int32_t aActivityTypeID)
{
    pnlYieldType->setHidden(aActivityTypeID != HarvestingActivityTypeID);
    grpIncZuz->setHidden(aActivityTypeID != GeneralActivityTypeID);
    grpOperatingCost->setHidden(aActivityTypeID == GeneralActivityTypeID);
}

void TfrmCropActivitySetup::LinkDetails()
{
    // With no activity shown, the details are kept to the id -1, so that rows of the previous
    // activity do not stay in view.
    const int32_t id = fDetailsEnabled ? ActivityID() : -1;
    KeepTo(dsMachineryCost, id);
    KeepTo(dsLabourCosts, id);
    KeepTo(dsYieldType, id);
}

// Attaches or detaches the editors and sets what can be changed. It distinguishes showing from
// editing: in read-only mode the detail buttons and the yield grid stay enabled so their contents
// can be looked at, while the entry fields are disabled. The four income and expense amounts are
// not in the list, because their state also depends on the ticks and on each other.
void TfrmCropActivitySetup::SetActivityDetailsEnabled(bool aEnabled)
{
    fDetailsEnabled = aEnabled;
    if (aEnabled && dsActivities.DataSet() != &tblActivities)
        dsActivities.SetDataSet(&tblActivities);
    else if (!aEnabled)
        dsActivities.SetDataSet(nullptr);
    grdYieldType->SetDataSource(aEnabled ? &dsYieldType : nullptr);
    btnMacCostDetails->setEnabled(aEnabled);
    btnLabourDetails->setEnabled(aEnabled);
    const bool editable = aEnabled && !IsReadOnly();
    for (QWidget* editor : std::initializer_list<QWidget*>{
             cmbActivityType, dbedtActivityName, chkActive, dbedtMachineryCost, dbedtLabourCost,
             dbmemNotes, dbedtProduceName, cmbHarvestUnit, chkPrimary, chkExpense, chkIncome})
        editor->setEnabled(editable);
    SetGridEditable(grdYieldType, editable);
    grdYieldType->setEnabled(aEnabled);
    UpdateActionStates();
}

// Makes sure the activity is being edited before one of its details changes. It is called by the
// yield table's events and by the two cost buttons. From browse it goes through the normal edit
// action, so the form's state changes too; the second check covers an activity that is still not
// in edit. In read-only mode it does nothing.
void TfrmCropActivitySetup::EditActivity()
{
    if (IsReadOnly())
        return;
    if (SetupState() == sdsBrowse)
        actEditExecute(true);
    if (!dsActivities.Editing() && HasRecords())
        dsActivities.Edit();
}

void TfrmCropActivitySetup::NewRecord()
{
    // Needed before `Append`: while a type node is selected, `dsActivities` has no table attached.
    SetActivityDetailsEnabled(true);
    StartTransaction();
    // The new id is one above the highest in use, so 41 gives 42. It is read after the transaction
    // has started.
    CurrentActivityID = HighestActivityID(SetupDatabase()) + 1;
    dsActivities.Append();
    dsActivities.SetFieldValue(QStringLiteral("ActivityID"), CurrentActivityID);
    // Fills in a default only if the new record does not bring a value of its own.
    if (dsActivities.Field(QStringLiteral("Active")).IsNull())
        dsActivities.SetFieldValue(QStringLiteral("Active"), true);
    // Comes after the id is set, so the detail sources are narrowed to the new activity and not to
    // the one shown before.
    LinkDetails();
    ShowTypeDetails(0);
    cmbActivityType->setFocus();
    NewActivityStarted = true;
}

void TfrmCropActivitySetup::EditRecord()
{
    SetActivityDetailsEnabled(true);
    StartTransaction();
    // An activity already in edit is left alone, since starting again is neither needed nor
    // wanted; `HasRecords` guards against an empty table.
    if (!dsActivities.Editing() && HasRecords()) {
        dsActivities.Edit();
        CurrentActivityID = ActivityID();
    }
}

void TfrmCropActivitySetup::actEditExecute(bool aByUser)
{
    TfrmCropSetupBase::actEditExecute(aByUser);
    dbedtActivityName->setFocus();
}

void TfrmCropActivitySetup::cmbActivityTypeCloseUp()
{
    // For a new activity the chosen type is offered as its name, but a name the user has already
    // typed is kept.
    if (NewActivityStarted && dsActivities.Editing() && dbedtActivityName->text().isEmpty())
        dsActivities.SetFieldValue(QStringLiteral("Activity"), cmbActivityType->currentText());
    ShowTypeDetails(ActivityTypeID());
    UpdateIncZuzEditorStates();
    if (ActivityTypeID() == HarvestingActivityTypeID) {
        LinkDetails();
        FitGrids();
    }
}

// When an existing activity is edited, its own id is left out of the search, otherwise an
// unchanged name would count as a duplicate. A new activity is compared without any exclusion. The
// `::` is needed because this method hides the free function of the same name.
bool TfrmCropActivitySetup::ActivityNameExists()
{
    const bool editing = dsActivities.State() == TDbDataSetState::dsEdit;
    return ::ActivityNameExists(SetupDatabase(), dbedtActivityName->text(), std::nullopt,
                                editing ? std::optional<int32_t>(ActivityID()) : std::nullopt);
}

int TfrmCropActivitySetup::CountPrimaryYieldTypes()
{
    QSqlQuery primary = SetupDatabase().Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"YieldType\" WHERE \"ActivityID\" = ? AND "
                       "\"IsPrimary\" = ?"),
        {ActivityID(), true});
    return primary.next() ? primary.value(0).toInt() : 0;
}

// Finishes a yield row that is still being edited. A row with neither name nor unit was only
// started, so it is cancelled and counts as success, even if it had been marked primary. With just
// one of the two missing, the user gets a message, the row stays open and the result is false.
bool TfrmCropActivitySetup::PostYieldType()
{
    if (!dsYieldType.Editing())
        return true;
    const bool noName = IsBlank(dsYieldType.Field(QStringLiteral("ProduceName")).AsString());
    const bool noUnit = dsYieldType.Field(QStringLiteral("HarvestUnitID")).AsInteger() == 0;
    if (noName && noUnit) {
        dsYieldType.Cancel();
        return true;
    }
    if (noUnit || noName) {
        ShowMsg(noUnit ? QStringLiteral("Please select a harvest unit")
                       : QStringLiteral("Please select a produce name"));
        return false;
    }
    dsYieldType.Post();
    return true;
}

bool TfrmCropActivitySetup::ValidateRecord()
{
    QStringList messages;
    if (ActivityTypeID() == 0 || cmbActivityType->currentText().isEmpty())
        messages << QStringLiteral("Please enter an Activity Type.");
    if (IsBlank(dbedtActivityName->text()))
        messages << QStringLiteral("Please enter an Activity Name");
    else if (ActivityNameExists())
        messages << QStringLiteral("Please enter a unique Activity Name");
    if (ActivityTypeID() == HarvestingActivityTypeID) {
        // The checks below count stored rows by query, so a pending row has to be posted first. If
        // that fails, `PostYieldType` has already told the user why.
        if (!PostYieldType())
            return false;
        QSqlQuery yields = SetupDatabase().Execute(
            QStringLiteral("SELECT COUNT(*) FROM \"YieldType\" WHERE \"ActivityID\" = ?"),
            {ActivityID()});
        if (!yields.next() || yields.value(0).toInt() == 0)
            messages << QStringLiteral("There must be at least one Yield Type");
        // Exactly one primary is required. With two yield types both marked, the count is 2 and
        // the save is refused; with no yield types at all, both this message and the one above
        // appear.
        const int primary = CountPrimaryYieldTypes();
        if (primary == 0)
            messages << QStringLiteral("One Yield Type must be selected as the Primary Yield Type");
        else if (primary > 1)
            messages << QStringLiteral("There may only be one Primary Yield Type");
    }
    if (messages.isEmpty())
        return true;
    ShowMsg(messages.join(u'\n'));
    return false;
}

// Adds up the stored machinery rows of the activity, rounded as currency. The sum over no rows is
// null, which becomes 0. A row still being edited is not included, so `SaveRecord` posts it before
// calling this.
double TfrmCropActivitySetup::GetMachineryCost()
{
    QSqlQuery sum = SetupDatabase().Execute(
        QStringLiteral("SELECT SUM(\"CostPerHectare\") FROM \"MachCost\" WHERE \"ActivityID\" = ?"),
        {ActivityID()});
    return sum.next() ? RoundToCurrency(sum.value(0).toDouble()) : 0;
}

// Deletes the rows by query. An open edit is cancelled first, so it cannot be posted later onto a
// deleted row, and the source is refreshed because it does not take part in the deletion.
void TfrmCropActivitySetup::ClearMachineryCostDetails()
{
    if (dsMachineryCost.Editing())
        dsMachineryCost.Cancel();
    SetupDatabase().Execute(QStringLiteral("DELETE FROM \"MachCost\" WHERE \"ActivityID\" = ?"),
                            {ActivityID()});
    dsMachineryCost.Refresh();
}

void TfrmCropActivitySetup::ClearLabourCostDetails()
{
    if (dsLabourCosts.Editing())
        dsLabourCosts.Cancel();
    SetupDatabase().Execute(QStringLiteral("DELETE FROM \"LabourCosts\" WHERE \"ActivityID\" = ?"),
                            {ActivityID()});
    dsLabourCosts.Refresh();
}

// Posts everything pending, reconciles the costs with their details and commits. Any exception up
// to the commit undoes the whole edit. The history is renamed only afterwards, outside the
// transaction.
bool TfrmCropActivitySetup::SaveRecord()
{
    if (!PostYieldType())
        return false;
    // The id and later the name are held in variables because reloading the tree can move
    // `dsActivities` away, for example when the saved activity was just made inactive and only
    // active ones are listed.
    const int32_t id = ActivityID();
    QString name;
    try {
        if (dsActivities.Editing())
            dsActivities.Post();
        name = dsActivities.Field(QStringLiteral("Activity")).AsString();
        if (dsMachineryCost.Editing())
            dsMachineryCost.Post();
        // The detail rows are kept only while they add up to the cost on the activity. With rows
        // of 30.00 and 12.50, a cost of 42.50 keeps them, while a typed 50.00 stands on its own
        // and the rows are deleted.
        if (!SameMoney(dsActivities.Field(QStringLiteral("MachineryCost")).AsFloat(),
                       GetMachineryCost()))
            ClearMachineryCostDetails();
        if (dsLabourCosts.Editing())
            dsLabourCosts.Post();
        QSqlQuery labour = SetupDatabase().Execute(
            QStringLiteral(
                "SELECT \"CostPerHectare\" FROM \"LabourCosts\" WHERE \"ActivityID\" = ?"),
            {id});
        // Labour follows the same idea with a single stored figure in place of a sum; without a
        // row it counts as 0.
        const double template_ = labour.next() ? labour.value(0).toDouble() : 0;
        if (!SameMoney(dsActivities.Field(QStringLiteral("LabourCost")).AsFloat(), template_))
            ClearLabourCostDetails();
        if (fTransaction)
            fTransaction->Commit();
        fTransaction.reset();
    } catch (const std::exception& e) {
        // The transaction goes first, without a commit; then open edits are cancelled and the
        // sources read again, so the form shows what is stored.
        fTransaction.reset();
        for (TMvDataSource* source :
             {&dsYieldType, &dsMachineryCost, &dsLabourCosts, &dsActivities}) {
            if (source->Editing())
                source->Cancel();
            source->Refresh();
        }
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    for (TMvDataSource* source : {&dsYieldType, &dsMachineryCost, &dsLabourCosts})
        source->Refresh();
    tblTrvActivities.Refresh();
    LoadActivityTree();
    // The history keeps the activity's name: a new one is written there after the activity is
    // saved, and a failure there leaves the activity saved.
    if (fActivityChanged) {
        // Cleared before the attempt, so a failed rename is not tried again when the next,
        // unrelated save comes.
        fActivityChanged = false;
        try {
            SetupDatabase().Execute(
                QStringLiteral("UPDATE \"AH\" SET \"Activity\" = ? WHERE \"ActivityID\" = ?"),
                {name, id});
            // The activity store keeps these rows in memory: it takes the new name as stored.
            TNewSignalClient::Announce(ActivityNameWrittenSignal, name, id, {});
        } catch (const std::exception&) {
            ShowMsg(QStringLiteral("Cannot change the activity name for existing activities "
                                   "while editing the same type of activity."));
        }
    }
    return true;
}

// Without an open transaction there is nothing to undo. Otherwise the transaction is dropped
// before the sources are refreshed, so they read the state before the edit. Selecting the last
// node again then shows the earlier activity, also after a cancelled new one, for which no node
// was ever added.
void TfrmCropActivitySetup::CancelRecord()
{
    if (!fTransaction)
        return;
    fTransaction.reset();
    for (TMvDataSource* source : {&dsYieldType, &dsMachineryCost, &dsLabourCosts, &dsActivities}) {
        if (source->Editing())
            source->Cancel();
        source->Refresh();
    }
    fActivityChanged = false;
    RestoreTreeSelection();
}

// Deletes the detail rows first and the activity itself last, so no detail is left without its
// owner at any step. It opens no transaction of its own; the caller must hold one to make the four
// deletions a single step.
void TfrmCropActivitySetup::DeleteActivityDetails(int32_t aActivityID)
{
    TDbDatabase& db = SetupDatabase();
    for (const char* table : {"MachCost", "LabourCosts", "YieldType", "Act"})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE \"ActivityID\" = ?")
                       .arg(db.QuoteName(QString::fromLatin1(table))),
                   {aActivityID});
}

bool TfrmCropActivitySetup::DeleteRecord()
{
    if (!HasRecords())
        return false;
    const int32_t id = ActivityID();
    try {
        // A local transaction is used here, separate from `fTransaction`, which belongs to new and
        // edit. Leaving early, by the history check or an exception, skips the commit.
        TDbTransaction transaction(SetupDatabase());
        // One history row is enough to refuse the deletion. The check runs inside the same
        // transaction as the deletions.
        if (SetupDatabase()
                .Execute(QStringLiteral("SELECT 1 FROM \"AH\" WHERE \"ActivityID\" = ?"), {id})
                .next()) {
            ShowMsg(HistoryAttached);
            return false;
        }
        DeleteActivityDetails(id);
        transaction.Commit();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    for (TMvDataSource* source : {&dsYieldType, &dsMachineryCost, &dsLabourCosts, &dsActivities})
        source->Refresh();
    LoadActivityTree();
    // The first node of the tree is a type, so after a deletion the form shows no activity. In an
    // empty tree the node is null, which `SelectNode` accepts.
    SelectNode(tvActivity->First());
    return true;
}

// Follows a change of the ticks, for one side or both. A ticked side opens both amounts for entry.
// An unticked side is disabled and, while the activity is in edit, its total and its amount per
// hectare are set to 0, so no hidden amount is saved; while browsing, the record is not touched.
void TfrmCropActivitySetup::UpdateIncZuzEditorsFromTicks(bool aExpense, bool aIncome)
{
    const auto side = [this](QCheckBox* aBox, TMvDBCurrencyEdit* aTotal,
                             TMvDBCurrencyEdit* aPerHectare) {
        if (aBox->isChecked()) {
            aTotal->setEnabled(!IsReadOnly());
            aPerHectare->setEnabled(!IsReadOnly());
            return;
        }
        if (dsActivities.Editing()) {
            dsActivities.SetFieldValue(aTotal->DataField(), 0);
            dsActivities.SetFieldValue(aPerHectare->DataField(), 0);
        }
        // Disabling comes after the zeros are written, so that a change handler reacting to them
        // cannot leave a field enabled.
        aTotal->setEnabled(false);
        aPerHectare->setEnabled(false);
    };
    if (aExpense)
        side(chkExpense, dbedtZuzTotal, dbedtZuzPH);
    if (aIncome)
        side(chkIncome, dbedtIncTotal, dbedtIncPH);
}

// Reacts to typing in one of the two amounts of a side. An empty text or a zero leaves the other
// open; typing 250 as the total closes the amount per hectare until the total is cleared or back
// to 0.
void TfrmCropActivitySetup::IncZuzEditorChanged(TMvDBCurrencyEdit* aChanged,
                                                TMvDBCurrencyEdit* aOther)
{
    const QString text = aChanged->text();
    if (IsBlank(text))
        aOther->setEnabled(!IsReadOnly());
    else
        aOther->setEnabled(!IsReadOnly() && TextToFloat(text) == 0);
}

// Sets the amount fields for the record being shown, without changing any value. With the box
// ticked, a total of 1200 and nothing per hectare, the total stays open and the amount per hectare
// is closed. Other types hide this group, so there is nothing to set.
void TfrmCropActivitySetup::UpdateIncZuzEditorStates()
{
    if (grpIncZuz->isHidden())
        return;
    const auto side = [this](QCheckBox* aBox, TMvDBCurrencyEdit* aTotal,
                             TMvDBCurrencyEdit* aPerHectare) {
        const bool ticked = aBox->isChecked();
        aTotal->setEnabled(ticked && !IsReadOnly() && aPerHectare->Value() == 0);
        aPerHectare->setEnabled(ticked && !IsReadOnly() && aTotal->Value() == 0);
    };
    side(chkExpense, dbedtZuzTotal, dbedtZuzPH);
    side(chkIncome, dbedtIncTotal, dbedtIncPH);
}

void TfrmCropActivitySetup::btnMacCostDetailsClick()
{
    try {
        // The activity is put into edit before the dialog opens, so changes made there fall under
        // the same save or cancel. In read-only mode the dialog still opens, for viewing only; the
        // labour button works the same way.
        if (!IsReadOnly())
            EditActivity();
        TFrmActivitySetupMachineryCosts dialog;
        if (IsReadOnly())
            dialog.SetIsReadOnly(true);
        RunDialog(dialog);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
}

void TfrmCropActivitySetup::btnLabourDetailsClick()
{
    try {
        if (!IsReadOnly())
            EditActivity();
        TFrmActivitySetupLabourCosts dialog;
        if (IsReadOnly())
            dialog.SetIsReadOnly(true);
        RunDialog(dialog);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
}

void TfrmCropActivitySetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    // The groups are created by `BuildDetails`; before that there is nothing to set here.
    if (!grpOperatingCost)
        return;
    // In Qt a disabled parent disables all its children. The containers therefore stay enabled
    // even in read-only mode, and `SetActivityDetailsEnabled` decides control by control, which
    // keeps the detail buttons usable.
    pnlDetails->setEnabled(true);
    grpOperatingCost->setEnabled(true);
    grpIncZuz->setEnabled(true);
    pnlYieldType->setEnabled(true);
    SetActivityDetailsEnabled(fDetailsEnabled);
    // Has to follow the call above, because the amounts are handled only here and depend on the
    // new read-only state.
    UpdateIncZuzEditorStates();
}

// The query has no condition of its own, so the list is not narrowed by the tree's boxes or the
// offered types. The inner join leaves out an activity whose type has no row in `ActType`.
void TfrmCropActivitySetup::PrintList()
{
    ShowListReport(QStringLiteral("Act Report"),
                   {QStringLiteral("SELECT \"ActType\".\"ActivityType\",  \"Act\".\"Activity\",  "
                                   "\"Act\".\"TotalActivityCost\",  \"Act\".\"MachineryCost\","),
                    QStringLiteral("\"Act\".\"LabourCost\" FROM \"Act\" INNER JOIN \"ActType\" ON "
                                   "(\"Act\".\"ActivityTypeID\"=\"ActType\".\"ActivityTypeID\")"),
                    QStringLiteral("ORDER BY \"ActType\".\"ActivityType\", \"Act\".\"Activity\" ")},
                   {QStringLiteral("TotalActivityCost"), QStringLiteral("MachineryCost"),
                    QStringLiteral("LabourCost")});
}

void TfrmCropActivitySetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
