/*
 * Maintains monitoring templates: activities of one type, each with its measured items in ActMon.
 * The list moves dsActivities, whose DataChanged signal leads through ShowMonitor to LinkItems,
 * which narrows the item grid to the current activity. The first edit of either the activity or an
 * item opens one transaction that spans both tables; SaveRecord commits it and CancelRecord rolls
 * it back. A new activity has to be posted before items can hang on it, which SaveParentRecord
 * does when the grid is entered or an item is added.
 */
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"

#include "crops/forms/setup/CropActivityTemplateH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/setup/CropSetupRulesP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");

} // namespace

TfrmCropActivityMonitoringSetup::TfrmCropActivityMonitoringSetup(
    QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
    TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("frmCropActivityMonitoringSetup"));
    setWindowTitle(QStringLiteral("Monitoring Setup"));
    resize(779, 471);
    BeginNoAutoEdit();
    OpenActivityTemplates(tblActivities, SetupDatabase(), MonitoringActivityTypeID);
    dsActivities.SetDataSet(&tblActivities);
    tblMonitoring.SetDatabase(&SetupDatabase());
    tblMonitoring.SetTableName(QStringLiteral("ActMon"));
    // LinkItems sets its range by activity id, which needs this index.
    tblMonitoring.SetIndexName(QStringLiteral("ActivityID"));
    tblMonitoring.Open();
    dsMonitoring.SetDataSet(&tblMonitoring);
    BuildDetails();
    LinkItems();
    EndNoAutoEdit();
    SetAutoEditDS(&dsActivities);
    // Connected after the controls are built and first linked, so loading the tables does not
    // reach these slots.
    connect(&dsActivities, &TMvDataSource::DataChanged, this,
            &TfrmCropActivityMonitoringSetup::ShowMonitor);
    connect(&dsMonitoring, &TMvDataSource::StateChanged, this,
            &TfrmCropActivityMonitoringSetup::ItemsStateChange);
    ShowMonitor();
    // Applied again now that the grid exists, as SetReadOnly skips the grid until BuildDetails has
    // made it.
    TfrmCropActivityMonitoringSetup::SetReadOnly(IsReadOnly());
    DisableWhenNoMonitor();
    // The form opens on its list: entering the grid may post a new monitor.
    dbtvActivities->setFocus();
}

// The child controls are deleted by the QWidget destructor, after this body, so they let go of
// their data sources first. A transaction still open is rolled back.
TfrmCropActivityMonitoringSetup::~TfrmCropActivityMonitoringSetup()
{
    dbtvActivities->SetDataSource(nullptr);
    dbgrdMonitoring->SetDataSource(nullptr);
    edtCost->SetDataSource(nullptr);
    fTransaction.reset();
}

void TfrmCropActivityMonitoringSetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    txtHeader = new QLabel(QStringLiteral("Monitoring"));
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    StyleListHeading(txtHeader);
    left->addWidget(txtHeader);
    dbtvActivities = NewActivityTemplateList(QStringLiteral("dbtvActivities"), dsActivities);
    left->addWidget(dbtvActivities, 1);

    auto* details = new QVBoxLayout(pnlDetails);
    auto* nameRow = new QFormLayout;
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    // Sent for typing but not for setText, so ShowMonitor can fill the editor without starting an
    // edit.
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString& aText) {
        // Starting the edit shows the record again; the editor keeps what was typed.
        const QScopedValueRollback<bool> writing(fWriting, true);
        // Passes false so that starting the edit does not count as the user's own command and the
        // focus stays where it is.
        if (!dsActivities.Editing() && !tblActivities.IsEmpty())
            actEditExecute(false);
        if (dsActivities.Editing())
            dsActivities.SetFieldValue(QStringLiteral("Activity"), aText);
    });
    edtCost = NewActivityTemplateCostEdit(QStringLiteral("edtCost"), dsActivities);
    nameRow->addRow(QStringLiteral("Name"), edtName);
    nameRow->addRow(QStringLiteral("Cost"), edtCost);
    details->addLayout(nameRow);

    auto* buttons = new QHBoxLayout;
    btnMonitoring_New = NewSetupButton(QStringLiteral("btnMonitoring_New"), QStringLiteral("New"));
    btnMonitoring_Delete =
        NewSetupButton(QStringLiteral("btnMonitoring_Delete"), QStringLiteral("Delete"));
    buttons->addWidget(btnMonitoring_New);
    buttons->addWidget(btnMonitoring_Delete);
    buttons->addStretch(1);
    details->addLayout(buttons);

    dbgrdMonitoring = new TCropEditGrid;
    dbgrdMonitoring->setObjectName(QStringLiteral("dbgrdMonitoring"));
    dbgrdMonitoring->SetColumns({QStringLiteral("Name\t24\tName\tF"),
                                 QStringLiteral("Shortname\t15\tShort\nName\tF"),
                                 QStringLiteral("MeasureUnit\t10\tMeasure\nUnit\tF"),
                                 QStringLiteral("LowerLimit\t13\tLower\nLimit\tF"),
                                 QStringLiteral("UpperLimit\t11\tUpper\nLimit\tF")});
    dbgrdMonitoring->Model()->SetRightTitles(
        {QStringLiteral("LowerLimit"), QStringLiteral("UpperLimit")});
    dbgrdMonitoring->SetDataSource(&dsMonitoring);
    // The Delete key takes the same path as the button, so the deletion falls inside the
    // transaction too.
    dbgrdMonitoring->OnDeleteKey = [this] { btnMonitoring_DeleteClick(); };
    details->addWidget(dbgrdMonitoring, 1);

    connect(btnMonitoring_New, &QPushButton::clicked, this,
            &TfrmCropActivityMonitoringSetup::btnMonitoring_NewClick);
    connect(btnMonitoring_Delete, &QPushButton::clicked, this,
            &TfrmCropActivityMonitoringSetup::btnMonitoring_DeleteClick);
    connect(dbgrdMonitoring, &TCropEditGrid::Entered, this,
            &TfrmCropActivityMonitoringSetup::SaveParentRecord);
}

// Gives 0 when the source is closed or the id is null.
int32_t TfrmCropActivityMonitoringSetup::CurrentActivityID() const
{
    if (!dsActivities.Active())
        return 0;
    return dsActivities.Field(QStringLiteral("ActivityID")).Value().toInt();
}

bool TfrmCropActivityMonitoringSetup::HasRecords()
{
    return tblActivities.Active() && !tblActivities.IsEmpty();
}

// Does nothing while edtName's own handler is writing, or the record's stored name would replace
// the text just typed.
void TfrmCropActivityMonitoringSetup::ShowMonitor()
{
    if (fWriting)
        return;
    edtName->setText(dsActivities.Field(QStringLiteral("Activity")).Value().toString());
    LinkItems();
}

// Shows the items of the current activity alone: for activity 12 the range runs from 12 to 12.
// With no activity at all the id is -1, which is meant to match no item. A first activity still
// being inserted counts as present, although the table is empty.
void TfrmCropActivityMonitoringSetup::LinkItems()
{
    const bool none = tblActivities.IsEmpty() && !dsActivities.Editing();
    const int32_t id = none ? -1 : CurrentActivityID();
    // DataChanged also comes for changes within the same activity; returning here keeps an item
    // that is being edited from being posted or cancelled by them.
    if (dsMonitoring.RangeSet() && dsMonitoring.RangeStart() == QVariantList{id})
        return;
    // An open item belongs to the activity being left, so it is posted before the range moves, or
    // dropped if it cannot be posted.
    if (!dbgrdMonitoring->Model()->PostEdits())
        dsMonitoring.Cancel();
    dsMonitoring.SetRange({id}, {id});
}

void TfrmCropActivityMonitoringSetup::SetMonitorDetailsEnabled(bool aEnabled)
{
    const bool enabled = aEnabled && !IsReadOnly();
    for (QWidget* control : std::initializer_list<QWidget*>{
             edtName, edtCost, dbgrdMonitoring, btnMonitoring_New, btnMonitoring_Delete})
        control->setEnabled(enabled);
    UpdateActionStates();
}

// Both tests are needed: in an empty table a first monitor may be under way with a name already
// typed, and its controls must stay usable.
void TfrmCropActivityMonitoringSetup::DisableWhenNoMonitor()
{
    if (edtName->text().isEmpty() && tblActivities.IsEmpty())
        DisableMonitorDetails();
}

// Can be called repeatedly: a second call keeps the open transaction, so one save or cancel covers
// everything since the first edit.
void TfrmCropActivityMonitoringSetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

void TfrmCropActivityMonitoringSetup::actNewExecute()
{
    // The controls are disabled when the list is empty, and setFocus in NewRecord has no effect on
    // a disabled editor.
    if (!edtName->isEnabled())
        EnableMonitorDetails();
    TfrmCropSetupBase::actNewExecute();
}

void TfrmCropActivityMonitoringSetup::actEditExecute(bool aByUser)
{
    TfrmCropSetupBase::actEditExecute(aByUser);
    if (aByUser && edtName->isVisible() && edtName->isEnabled())
        edtName->setFocus();
}

void TfrmCropActivityMonitoringSetup::actDeleteExecute()
{
    TfrmCropSetupBase::actDeleteExecute();
    DisableWhenNoMonitor();
}

void TfrmCropActivityMonitoringSetup::NewRecord()
{
    // Above every activity, not only the monitors: the ids are shared by all activity types.
    const int32_t id = HighestActivityID(SetupDatabase()) + 1;
    // Opened before the append, so that the early post in SaveParentRecord can still be rolled
    // back by Cancel. If the highest id is 41, the new monitor gets 42.
    StartTransaction();
    dsActivities.Append();
    dsActivities.SetFieldValue(QStringLiteral("ActivityID"), id);
    dsActivities.SetFieldValue(QStringLiteral("ActivityTypeID"), MonitoringActivityTypeID);
    // Empties the name editor and moves the item grid to the new id, so the previous monitor's
    // items are no longer shown.
    ShowMonitor();
    edtName->setFocus();
}

void TfrmCropActivityMonitoringSetup::EditRecord()
{
    StartTransaction();
    if (!dsActivities.Editing() && !tblActivities.IsEmpty())
        dsActivities.Edit();
}

// Typing straight into the grid starts an item edit while the form is still browsing; this brings
// the form into edit and opens the transaction before the item is posted.
void TfrmCropActivityMonitoringSetup::ItemsStateChange()
{
    if (SetupState() == sdsBrowse && dsMonitoring.Editing())
        actEditExecute(false);
}

// Stores a new monitor so that its items have a parent, then reopens it for editing. It is then in
// dsEdit, not dsInsert, so further calls return at once and MonitorNameExists leaves out its own
// id.
void TfrmCropActivityMonitoringSetup::SaveParentRecord()
{
    if (dsActivities.State() != TDbDataSetState::dsInsert)
        return;
    try {
        dsActivities.Post();
        dsActivities.Edit();
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
    }
}

void TfrmCropActivityMonitoringSetup::btnMonitoring_NewClick()
{
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
    SaveParentRecord();
    // An item that cannot be posted stays open for correction, and no further row is added.
    if (!dbgrdMonitoring->Model()->PostEdits())
        return;
    try {
        dsMonitoring.Append();
        dsMonitoring.SetFieldValue(QStringLiteral("ActivityID"), CurrentActivityID());
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
        return;
    }
    dbgrdMonitoring->FocusField(QStringLiteral("Name"));
}

void TfrmCropActivityMonitoringSetup::btnMonitoring_DeleteClick()
{
    // An empty table may still have a first item being inserted, which the button must be able to
    // drop.
    if (tblMonitoring.IsEmpty() && dsMonitoring.State() != TDbDataSetState::dsInsert)
        return;
    // Without a transaction the deletion would be final at once; opening one lets Cancel bring the
    // item back.
    if (!fTransaction)
        actEditExecute(false);
    if (dsMonitoring.State() == TDbDataSetState::dsInsert) {
        dsMonitoring.Cancel();
        return;
    }
    dsMonitoring.Cancel();
    try {
        dsMonitoring.Delete();
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
    }
}

// A monitor in dsEdit is already stored and would find its own name, so its id is left out; one
// still being inserted has no stored row to skip.
bool TfrmCropActivityMonitoringSetup::MonitorNameExists(const QString& aName)
{
    std::optional<int32_t> except;
    if (dsActivities.State() == TDbDataSetState::dsEdit)
        except = CurrentActivityID();
    // Among every activity: a monitor may not take a test's or any other activity's name.
    return ActivityNameExists(SetupDatabase(), aName, std::nullopt, except);
}

// Commits the cell editor first, so the checks see what was typed last. The name's fault is worked
// out first but shown last, after the item's checks have passed. The item checks read the grid's
// current row.
bool TfrmCropActivityMonitoringSetup::ValidateRecord()
{
    dbgrdMonitoring->CommitOpenEditor();
    const QString name = dsActivities.Field(QStringLiteral("Activity")).Value().toString();
    QString message;
    if (name.trimmed().isEmpty())
        message = QStringLiteral("Please enter a Monitor Name");
    else if (MonitorNameExists(name))
        message = QStringLiteral("Please enter a unique Monitor Name");
    // A monitor needs a named item at the grid's current row.
    if (dsMonitoring.Field(QStringLiteral("Name")).Value().toString().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please Enter a Name in the grid"));
        return false;
    }
    const QVariant lower = dsMonitoring.Field(QStringLiteral("LowerLimit")).Value();
    const QVariant upper = dsMonitoring.Field(QStringLiteral("UpperLimit")).Value();
    // Limits are compared when both are given: 5 and 9 pass, 9 and 5 are refused, and a single
    // limit is accepted as it is.
    if (!lower.isNull() && !upper.isNull() && lower.toDouble() > upper.toDouble()) {
        ShowMsg(QStringLiteral("Please enter a Lower Limit that is lower than the Upper Limit"));
        return false;
    }
    if (!message.isEmpty()) {
        ShowMsg(message);
        return false;
    }
    return true;
}

bool TfrmCropActivityMonitoringSetup::SaveRecord()
{
    try {
        // The activity is posted before its item, and both before the commit, so they are stored
        // together or not at all.
        if (dsActivities.Editing())
            dsActivities.Post();
        if (dsMonitoring.Editing())
            dsMonitoring.Post();
        if (fTransaction)
            fTransaction->Commit();
        fTransaction.reset();
    } catch (const std::exception& e) {
        // Rolls back first, then drops the open edits, so the refreshes below read the state from
        // before the edit.
        fTransaction.reset();
        for (TMvDataSource* source : {&dsMonitoring, &dsActivities})
            source->Cancel();
        ErrorMsg(QString::fromUtf8(e.what()));
        dsActivities.Refresh();
        dsMonitoring.Refresh();
        ShowMonitor();
        return false;
    }
    dsActivities.Refresh();
    dsMonitoring.Refresh();
    return true;
}

void TfrmCropActivityMonitoringSetup::CancelRecord()
{
    fTransaction.reset();
    for (TMvDataSource* source : {&dsMonitoring, &dsActivities}) {
        source->Cancel();
        source->Refresh();
    }
    ShowMonitor();
    // Cancelling the very first monitor leaves the list empty again, so its controls are switched
    // off.
    DisableWhenNoMonitor();
}

bool TfrmCropActivityMonitoringSetup::DeleteRecord()
{
    if (!HasRecords())
        return false;
    // DeleteActivityTemplate sets the real outcome; this starting value is the one that leads to
    // no deletion being reported.
    TTestDeleteResult result = TTestDeleteResult::HasHistory;
    try {
        // Drops a half-typed item, so that it cannot be posted later for an activity that is gone.
        dsMonitoring.Cancel();
        result = DeleteActivityTemplate(SetupDatabase(), CurrentActivityID(),
                                        {QStringLiteral("ActMon")});
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        dsMonitoring.Refresh();
        return false;
    }
    dsMonitoring.Refresh();
    if (result == TTestDeleteResult::HasHistory) {
        ShowMsg(HistoryAttached);
        return false;
    }
    dsActivities.Refresh();
    // The deleted row can no longer be current, so the list goes to its first monitor and
    // ShowMonitor moves the items along.
    dsActivities.First();
    ShowMonitor();
    UpdateActionStates();
    return true;
}

void TfrmCropActivityMonitoringSetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    // The grid is null until BuildDetails has run, so a call before that stops after the base
    // class part.
    if (!dbgrdMonitoring)
        return;
    dbgrdMonitoring->SetEditable(!aReadOnly);
    dbgrdMonitoring->setEnabled(!aReadOnly);
}

void TfrmCropActivityMonitoringSetup::PrintList()
{
    // The query comes in two parts, the first ending in its Where and the second giving the
    // condition that limits the report to monitoring activities, sorted by name.
    ShowListReport(QStringLiteral("Monitoring Report"),
                   {QStringLiteral("SELECT \"Act\".\"Activity\",\"Act\".\"TotalActivityCost\" "
                                   "FROM \"Act\" Where"),
                    QStringLiteral("\"Act\".\"ActivityTypeID\"=%1 ORDER BY \"Act\".\"Activity\" ")
                        .arg(MonitoringActivityTypeID)},
                   {QStringLiteral("TotalActivityCost")},
                   [] { ShowMsg(QStringLiteral("There is an error in opening the table.")); });
}

void TfrmCropActivityMonitoringSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
