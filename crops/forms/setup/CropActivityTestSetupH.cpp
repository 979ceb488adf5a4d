/*
 * Maintains the tests, which are rows of Act with the type TestsActivityTypeID, together with
 * their measurements in ActTestList, picked from the master list ActTestML. When the current test
 * changes, ShowTest shows its name and LinkTestList narrows the measurements to it. Changing a
 * measurement while the form is in browse state first asks for edit mode. NewRecord and EditRecord
 * open one transaction around the test and its measurements, which SaveRecord commits and
 * CancelRecord drops. Master entries are edited in a dialog of their own, without putting the test
 * into edit mode.
 */
#include "crops/forms/setup/CropActivityTestSetupH.h"

#include "crops/forms/setup/CropActivityTemplateH.h"
#include "crops/forms/setup/CropTestMasterListsetupH.h"
#include "crops/setup/CropSetupRulesP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/MvGridHelpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <cfloat>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");

QToolButton* Arrow(const QString& aName, Qt::ArrowType aArrow)
{
    auto* button = new QToolButton;
    button->setObjectName(aName);
    button->setArrowType(aArrow);
    return button;
}

TMvDBGrid* Grid(const QString& aName, TMvDataSource& aSource, const QStringList& aColumns)
{
    auto* grid = new TMvDBGrid;
    grid->setObjectName(aName);
    grid->SetSelected(aColumns);
    grid->SetDataSource(&aSource);
    // The handler is stored in the grid it captures, so the pointer is valid whenever the grid
    // calls it.
    grid->OnKeyDown = [grid](QObject*, int& aKey, Qt::KeyboardModifiers aShift) {
        HandleGridDeleteKey(grid, aKey, aShift);
    };
    return grid;
}

} // namespace

TfrmCropActivityTestSetup::TfrmCropActivityTestSetup(
    QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
    TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("frmCropActivityTestSetup"));
    setWindowTitle(QStringLiteral("Tests Setup"));
    resize(994, 521);
    BeginNoAutoEdit();
    OpenActivityTemplates(tblActivities, SetupDatabase(), TestsActivityTypeID);
    dsActivities.SetDataSet(&tblActivities);
    tblTestList.SetDatabase(&SetupDatabase());
    tblTestList.SetTableName(QStringLiteral("ActTestList"));
    // LinkTestList limits this table with a range holding a single activity id, so it has to be
    // ordered by ActivityID.
    tblTestList.SetIndexName(QStringLiteral("ActivityID"));
    tblTestList.Open();
    dsTestList.SetDataSet(&tblTestList);
    tblMasterList.SetDatabase(&SetupDatabase());
    tblMasterList.SetTableName(QStringLiteral("ActTestML"));
    tblMasterList.SetIndexName(QStringLiteral("Name"));
    tblMasterList.Open();
    dsMasterList.SetDataSet(&tblMasterList);
    BuildDetails();
    LinkTestList();
    EndNoAutoEdit();
    SetAutoEditDS(&dsActivities);
    // Connected only now because ShowTest writes to edtName, which BuildDetails creates. Changes
    // raised while the tables were opened are therefore not seen here, and ShowTest is called once
    // by hand for the first test.
    connect(&dsActivities, &TMvDataSource::DataChanged, this, &TfrmCropActivityTestSetup::ShowTest);
    connect(&dsTestList, &TMvDataSource::StateChanged, this,
            &TfrmCropActivityTestSetup::DataSourceStateChange);
    ShowTest();
    // Comes last because it works on the finished controls. The class is named since a virtual
    // call from a constructor would not reach a derived override anyway.
    TfrmCropActivityTestSetup::SetReadOnly(IsReadOnly());
}

TfrmCropActivityTestSetup::~TfrmCropActivityTestSetup()
{
    // The child widgets are deleted by the QWidget base destructor, which runs after this class's
    // own members are gone. Detaching them first keeps them from reaching for a data source that
    // no longer exists.
    for (TMvDBGrid* grid : {dbtvSelected, dbgrdTestList, dbgrdMasterList})
        grid->SetDataSource(nullptr);
    edtCost->SetDataSource(nullptr);
    fTransaction.reset();
}

void TfrmCropActivityTestSetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    txtTestTreeHeading = new QLabel(QStringLiteral("Tests"));
    txtTestTreeHeading->setObjectName(QStringLiteral("txtTestTreeHeading"));
    StyleListHeading(txtTestTreeHeading);
    left->addWidget(txtTestTreeHeading);
    dbtvSelected = NewActivityTemplateList(QStringLiteral("dbtvSelected"), dsActivities);
    left->addWidget(dbtvSelected, 1);

    pnlRightExceptToolbar = new QWidget;
    pnlRightExceptToolbar->setObjectName(QStringLiteral("pnlRightExceptToolbar"));
    auto* right = new QVBoxLayout(pnlRightExceptToolbar);
    right->setContentsMargins(10, 0, 10, 0);

    pnlTestName = new QWidget;
    pnlTestName->setObjectName(QStringLiteral("pnlTestName"));
    auto* nameRow = new QFormLayout(pnlTestName);
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    // textEdited fires for typing only, not for setText, so ShowTest can fill the editor without
    // writing back to the record. The first keystroke puts the test into edit mode; with no test
    // in the table and none being added, the text is not stored.
    connect(edtName, &QLineEdit::textEdited, this, [this](const QString& aText) {
        if (!dsActivities.Editing() && !tblActivities.IsEmpty())
            dsActivities.Edit();
        if (dsActivities.Editing())
            dsActivities.SetFieldValue(QStringLiteral("Activity"), aText);
    });
    edtCost = NewActivityTemplateCostEdit(QStringLiteral("edtCost"), dsActivities);
    nameRow->addRow(QStringLiteral("Name"), edtName);
    nameRow->addRow(QStringLiteral("Cost"), edtCost);
    right->addWidget(pnlTestName);

    auto* lists = new QHBoxLayout;
    grpTestList = new QGroupBox(QStringLiteral("Test List"));
    grpTestList->setObjectName(QStringLiteral("grpTestList"));
    auto* testList = new QVBoxLayout(grpTestList);
    btnTestListDelete =
        NewSetupButton(QStringLiteral("btnTestListDelete"), QStringLiteral("Delete"));
    dbgrdTestList =
        Grid(QStringLiteral("dbgrdTestList"), dsTestList,
             {QStringLiteral("Name\t24\tName\tF"), QStringLiteral("ShortName\t7\tShort\nName\tF"),
              QStringLiteral("MeasureUnit\t9\tMeasure\nUnit\tF"),
              QStringLiteral("LowerLimit\t7\tLower\nLimit\tF"),
              QStringLiteral("UpperLimit\t7\tUpper\nLimit\tF")});
    testList->addWidget(btnTestListDelete, 0, Qt::AlignLeft);
    testList->addWidget(dbgrdTestList, 1);
    lists->addWidget(grpTestList, 3);

    auto* arrows = new QVBoxLayout;
    btnAddToTest = Arrow(QStringLiteral("btnAddToTest"), Qt::LeftArrow);
    btnAddToMaster = Arrow(QStringLiteral("btnAddToMaster"), Qt::RightArrow);
    arrows->addStretch(1);
    arrows->addWidget(btnAddToTest);
    arrows->addWidget(btnAddToMaster);
    arrows->addStretch(1);
    lists->addLayout(arrows);

    grpMasterList = new QGroupBox(QStringLiteral("Master Test List"));
    grpMasterList->setObjectName(QStringLiteral("grpMasterList"));
    auto* masterList = new QVBoxLayout(grpMasterList);
    auto* masterButtons = new QHBoxLayout;
    btnMasterListInsert =
        NewSetupButton(QStringLiteral("btnMasterListInsert"), QStringLiteral("New"));
    btnMasterListDelete =
        NewSetupButton(QStringLiteral("btnMasterListDelete"), QStringLiteral("Delete"));
    masterButtons->addWidget(btnMasterListInsert);
    masterButtons->addWidget(btnMasterListDelete);
    masterButtons->addStretch(1);
    dbgrdMasterList =
        Grid(QStringLiteral("dbgrdMasterList"), dsMasterList,
             {QStringLiteral("Name\t24\tName\tF"), QStringLiteral("ShortName\t7\tShort\nName\tF"),
              QStringLiteral("MeasureUnit\t9\tMeasure\nUnit\tF")});
    masterList->addLayout(masterButtons);
    masterList->addWidget(dbgrdMasterList, 1);
    lists->addWidget(grpMasterList, 2);
    right->addLayout(lists, 1);

    auto* details = new QVBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(pnlRightExceptToolbar);

    connect(btnAddToTest, &QToolButton::clicked, this,
            &TfrmCropActivityTestSetup::btnAddToTestClick);
    // The right arrow takes the measurement out of the test just as the delete button does;
    // nothing is written to the master list.
    connect(btnAddToMaster, &QToolButton::clicked, this,
            &TfrmCropActivityTestSetup::btnTestListDeleteClick);
    connect(btnTestListDelete, &QPushButton::clicked, this,
            &TfrmCropActivityTestSetup::btnTestListDeleteClick);
    connect(btnMasterListInsert, &QPushButton::clicked, this,
            &TfrmCropActivityTestSetup::btnMasterListInsertClick);
    connect(btnMasterListDelete, &QPushButton::clicked, this,
            &TfrmCropActivityTestSetup::btnMasterListDeleteClick);
    // The connection stays for the life of the form, and the flag set by SetReadOnly decides
    // whether a double click does anything.
    connect(dbgrdMasterList, &QAbstractItemView::doubleClicked, this, [this] {
        if (fMasterDoubleClickBound)
            dbgrdMasterListDblClick();
    });
}

// Gives 0 when the source is not active and also when the id is null, since toInt turns a null
// value into 0. btnAddToTestClick takes 0 as "no test yet".
int32_t TfrmCropActivityTestSetup::CurrentActivityID() const
{
    if (!dsActivities.Active())
        return 0;
    return dsActivities.Field(QStringLiteral("ActivityID")).Value().toInt();
}

void TfrmCropActivityTestSetup::ShowTest()
{
    edtName->setText(dsActivities.Field(QStringLiteral("Activity")).Value().toString());
    LinkTestList();
}

// Shows only the measurements of the current test, by a range whose two ends are the same id.
void TfrmCropActivityTestSetup::LinkTestList()
{
    // While the first test is being added the table may still count as empty, so an open edit also
    // counts as having a test. With neither, the range is set to -1 instead of an activity's id.
    const bool none = tblActivities.IsEmpty() && !dsActivities.Editing();
    const int32_t id = none ? -1 : CurrentActivityID();
    // ShowTest comes here on every data change, so an unchanged id must leave the list alone;
    // otherwise a row being typed would be posted early. Going from test 12 to 15, {12} differs
    // from {15}: the open row is posted while the range is still that of 12, then the range moves.
    if (dsTestList.RangeSet() && dsTestList.RangeStart() == QVariantList{id})
        return;
    if (dsTestList.Editing())
        dsTestList.Post();
    dsTestList.SetRange({id}, {id});
}

// Asks the database rather than the grid's dataset, so the current row of the list does not move.
// A row that is still being typed and has not been posted is not found.
bool TfrmCropActivityTestSetup::TestListHas(int32_t aTestMasterListID)
{
    QSqlQuery query = SetupDatabase().Execute(
        QStringLiteral("SELECT 1 FROM \"ActTestList\" WHERE \"ActivityID\" = ? AND "
                       "\"TestMasterListID\" = ?"),
        {CurrentActivityID(), aTestMasterListID});
    return query.next();
}

bool TfrmCropActivityTestSetup::HasRecords()
{
    return tblActivities.Active() && !tblActivities.IsEmpty();
}

// Can be called repeatedly: an open transaction is kept, so starting an edit twice still leaves a
// single one to commit or drop.
void TfrmCropActivityTestSetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

// The transaction is opened before the highest id is read and the row appended. If the highest id
// is 41, the new test gets 42. When a record is already being edited no second row is added, and
// only the display and focus are set.
void TfrmCropActivityTestSetup::NewRecord()
{
    StartTransaction();
    if (!dsActivities.Editing()) {
        // Above every activity, not only the tests: the ids are shared by all activity types.
        const int32_t id = HighestActivityID(SetupDatabase()) + 1;
        dsActivities.Append();
        dsActivities.SetFieldValue(QStringLiteral("ActivityID"), id);
        dsActivities.SetFieldValue(QStringLiteral("ActivityTypeID"), TestsActivityTypeID);
    }
    ShowTest();
    edtName->setFocus();
}

void TfrmCropActivityTestSetup::EditRecord()
{
    StartTransaction();
    if (dsActivities.Editing() || tblActivities.IsEmpty())
        return;
    // Putting the test into edit mode can end an edit already open in the measurements, for
    // example when typing in that grid is what started all this. The list's edit is remembered and
    // opened again, so the user can go on typing.
    const bool listEditing = dsTestList.Editing();
    dsActivities.Edit();
    if (listEditing && !dsTestList.Editing())
        dsTestList.Edit();
}

// A null name counts as missing too, because its string form is empty.
bool TfrmCropActivityTestSetup::ValidateRecord()
{
    if (!dsActivities.Field(QStringLiteral("Activity")).Value().toString().isEmpty())
        return true;
    ShowMsg(QStringLiteral("Please enter a Test Name."));
    return false;
}

// Posts the open measurement and then the test, and commits only when both have gone through.
// Without an open edit or transaction the matching step is skipped and the result is still true.
bool TfrmCropActivityTestSetup::SaveRecord()
{
    try {
        if (dsTestList.Editing())
            dsTestList.Post();
        if (dsActivities.Editing())
            dsActivities.Post();
        if (fTransaction)
            fTransaction->Commit();
        fTransaction.reset();
    } catch (const std::exception& e) {
        // The transaction is dropped before the open edits are cancelled, and the message comes
        // last, so no transaction stays open while the user reads it. Returning false reports that
        // nothing was committed.
        fTransaction.reset();
        for (TMvDataSource* source : {&dsTestList, &dsActivities})
            if (source->Editing())
                source->Cancel();
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    dsTestList.Refresh();
    return true;
}

void TfrmCropActivityTestSetup::CancelRecord()
{
    // Has to go before the refreshes below, so that they read the tables as they stand without the
    // abandoned changes. ShowTest then puts back the name and the range of the test that is
    // current again.
    fTransaction.reset();
    for (TMvDataSource* source : {&dsTestList, &dsActivities}) {
        if (source->Editing())
            source->Cancel();
        source->Refresh();
    }
    ShowTest();
}

// Leaves the deletion to DeleteTest, which either reports attached history or throws on failure;
// in both cases the test stays current and the result is false. The measurements are read again
// whatever the outcome.
bool TfrmCropActivityTestSetup::DeleteRecord()
{
    if (!HasRecords())
        return false;
    TTestDeleteResult result = TTestDeleteResult::HasHistory;
    try {
        result = DeleteTest(SetupDatabase(), CurrentActivityID());
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        dsTestList.Refresh();
        return false;
    }
    dsTestList.Refresh();
    if (result == TTestDeleteResult::HasHistory) {
        ShowMsg(HistoryAttached);
        return false;
    }
    dsActivities.Refresh();
    // The deleted test can no longer be current, so the form moves to the first one. If it was the
    // last test, ShowTest links the measurements to -1.
    dsActivities.First();
    ShowTest();
    UpdateActionStates();
    return true;
}

// Copies the selected master entry into the current test, putting the form into edit mode or
// starting a new test where needed.
void TfrmCropActivityTestSetup::btnAddToTestClick()
{
    if (!dsMasterList.Active() || tblMasterList.IsEmpty())
        return;
    const QVariant masterID = dsMasterList.Field(QStringLiteral("TestMasterListID")).Value();
    // Checked before any change of mode, so a refused duplicate leaves the form in the state it
    // was in.
    if (TestListHas(masterID.toInt())) {
        ShowMsg(QStringLiteral("The selected Test already exists in the Test List"));
        return;
    }
    if (SetupState() == sdsBrowse) {
        if (CurrentActivityID() != 0)
            actEditExecute(true);
        else
            actNewExecute();
    }
    // Starting a new test above changes the current activity, so the range is brought up to date
    // before the row is appended. With test 42 current, both the range and the new row's
    // ActivityID are 42.
    LinkTestList();
    if (dsTestList.Editing())
        dsTestList.Post();
    dsTestList.Append();
    dsTestList.SetFieldValue(QStringLiteral("ActivityID"), CurrentActivityID());
    dsTestList.SetFieldValue(QStringLiteral("TestMasterListID"), masterID);
    // The test keeps its own copy of these fields beside the entry's id, so it can show them
    // without looking up the master list.
    for (const char* field : {"Name", "ShortName", "MeasureUnit"})
        dsTestList.SetFieldValue(QString::fromLatin1(field),
                                 dsMasterList.Field(QString::fromLatin1(field)).Value());
    dsTestList.Post();
    if (dbgrdTestList->isVisible() && dbgrdTestList->isEnabled())
        dbgrdTestList->setFocus();
}

// Serves both the delete button and the right arrow. An empty list is passed over unless a new row
// is being typed, which may not be counted yet.
void TfrmCropActivityTestSetup::btnTestListDeleteClick()
{
    if (tblTestList.IsEmpty() && dsTestList.State() != TDbDataSetState::dsInsert)
        return;
    // Asks for edit mode first, so that the deletion belongs to the edit and cancelling the edit
    // can bring the row back.
    if (!fTransaction)
        actEditExecute(true);
    // A row that was never posted has nothing to delete; cancelling the insert removes it, and
    // going on to Delete would hit another row.
    if (dsTestList.State() == TDbDataSetState::dsInsert) {
        dsTestList.Cancel();
        return;
    }
    if (dsTestList.Editing())
        dsTestList.Cancel();
    dsTestList.Delete();
}

// Typing in the measurements grid while the form is in browse state takes the whole form into edit
// mode. The state check makes later state changes of the same edit pass without effect.
void TfrmCropActivityTestSetup::DataSourceStateChange()
{
    if (SetupState() == sdsBrowse && dsTestList.Editing())
        actEditExecute(true);
}

// Appends a row or opens the current one, then lets the dialog work on the same data source.
// fDialogRunner, when set, takes the place of the modal loop.
void TfrmCropActivityTestSetup::EditMasterEntry(bool aNew)
{
    const TBusyScope busy;
    TFrmTestMasterListSetup dialog(nullptr, dsMasterList);
    if (aNew)
        dsMasterList.Append();
    else
        dsMasterList.Edit();
    if (fDialogRunner)
        fDialogRunner(dialog);
    else
        dialog.exec();
    // An entry still in edit after the dialog has closed was not posted by it, so its changes are
    // discarded.
    if (dsMasterList.Editing())
        dsMasterList.Cancel();
    dsMasterList.Refresh();
}

void TfrmCropActivityTestSetup::btnMasterListInsertClick()
{
    EditMasterEntry(true);
}

void TfrmCropActivityTestSetup::dbgrdMasterListDblClick()
{
    if (!tblMasterList.IsEmpty())
        EditMasterEntry(false);
}

// Asks for confirmation first, and only then looks whether the current test uses the entry. Any
// answer other than mrYes keeps it.
void TfrmCropActivityTestSetup::btnMasterListDeleteClick()
{
    if (tblMasterList.IsEmpty())
        return;
    const QString name = dsMasterList.Field(QStringLiteral("Name")).Value().toString();
    if (ProductDeleteMsg(QStringLiteral("Delete \"%1\" from master list?").arg(name), mrYes) !=
        mrYes)
        return;
    // Only the selected test's measurements keep an entry: the others hold their own copy of
    // its name and unit.
    if (TestListHas(dsMasterList.Field(QStringLiteral("TestMasterListID")).Value().toInt())) {
        ShowMsg(HistoryAttached);
        return;
    }
    dsMasterList.Delete();
}

// Writes a test that is still being added, so that its row exists for records that refer to it,
// and goes straight back into edit mode. In any other state there is nothing to do, as the row is
// already in the table.
void TfrmCropActivityTestSetup::SaveParentRecord()
{
    if (dsActivities.State() != TDbDataSetState::dsInsert)
        return;
    dsActivities.Post();
    dsActivities.Edit();
}

// The base class is called first, as its settings are then refined here. Until BuildDetails has
// made the right-hand panel there is nothing further to set.
void TfrmCropActivityTestSetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    if (!pnlRightExceptToolbar)
        return;
    // The panels stay enabled even when read-only, because Qt disables everything inside a
    // disabled parent and the grids could then not be scrolled. The controls that change data are
    // switched one by one instead.
    pnlDetails->setEnabled(true);
    pnlRightExceptToolbar->setEnabled(true);
    // Only direct children are switched; the inner parts of an editor follow their parent.
    for (QWidget* child :
         pnlTestName->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(!aReadOnly);
    // The arrows change the test's measurements as the delete button does.
    for (QWidget* control :
         std::initializer_list<QWidget*>{btnTestListDelete, btnMasterListInsert,
                                         btnMasterListDelete, btnAddToTest, btnAddToMaster})
        control->setEnabled(!aReadOnly);
    SetGridEditable(dbgrdTestList, !aReadOnly);
    SetGridEditable(dbgrdMasterList, !aReadOnly);
    fMasterDoubleClickBound = !aReadOnly;
}

// Lists the same activities as the left-hand list, by name with their cost, but straight from the
// database by SQL rather than from the open dataset.
void TfrmCropActivityTestSetup::PrintList()
{
    ShowListReport(QStringLiteral("Tests Report"),
                   {QStringLiteral("SELECT \"Act\".\"Activity\",\"Act\".\"TotalActivityCost\" "
                                   "FROM \"Act\" Where"),
                    QStringLiteral("\"Act\".\"ActivityTypeID\"=%1 ORDER BY \"Act\".\"Activity\" ")
                        .arg(TestsActivityTypeID)},
                   {QStringLiteral("TotalActivityCost")}, [] {
                       ErrorMsg(QStringLiteral("Unable to open the table.\r\rPlease try again."));
                   });
}

void TfrmCropActivityTestSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
