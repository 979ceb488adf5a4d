/*
 * Edits the machines: a list filtered by sale date stands beside the fields of the current record,
 * and both work on dsMachinery over tblMachinery. The check boxes set the filter through
 * checkbox1Click, which also moves to the first record, so code that wants another record current
 * must look it up again afterwards. ValidateRecord judges what the controls show and leaves the
 * record alone; SaveRecord does the posting, renews the view and returns to the saved machine.
 * DeleteRecord first searches the tables that refer to machines and refuses when one holds a
 * matching row.
 */
#include "crops/forms/setup/CropMachinerySetupH.h"

#include "core/base/MvString.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");

// Returns the widget it was given, with its own type, so that a widget can be created, named and
// stored in one expression.
template <class T> T* Named(T* aWidget, const QString& aName)
{
    aWidget->setObjectName(aName);
    return aWidget;
}

// The day after aToday as the views compare sale dates with it: a sale on aToday, at any
// hour, lies before it.
QString DayAfter(const QDate& aToday)
{
    return aToday.addDays(1).toString(Qt::ISODate);
}

} // namespace

// The active and inactive conditions share one bound, so a machine falls under exactly one of
// them. With aToday 2024-03-31 the bound is '2024-04-01': a machine sold on 31 March is inactive,
// one with a sale date of 1 April is still active, and so is one with no sale date. An empty
// result means no restriction, and the caller must then switch filtering off.
QString MachineryViewFilter(bool aActive, bool aInactive, const QDate& aToday)
{
    if (aActive && aInactive)
        return QString();
    if (aActive)
        return QStringLiteral("([SaleDate] IS NULL) OR ([SaleDate] >= '%1')").arg(DayAfter(aToday));
    if (aInactive)
        return QStringLiteral("([SaleDate] IS NOT NULL) AND ([SaleDate] < '%1')")
            .arg(DayAfter(aToday));
    // With neither box ticked the list is to be empty. An empty string would do the opposite and
    // show the whole table, so a condition on the key -1 stands in for it.
    return QStringLiteral("[MachineID]=-1");
}

TfrmCropMachinerySetup::TfrmCropMachinerySetup(QWidget* aOwner,
                                               const std::shared_ptr<IUacPermission>& aPermission,
                                               TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("frmCropMachinerySetup"));
    setWindowTitle(QStringLiteral("Machinery Setup"));
    BeginNoAutoEdit();
    ltReadingunit.SetDatabase(&SetupDatabase());
    ltReadingunit.SetTableName(QStringLiteral("MeasUnit"));
    ltReadingunit.SetFilter(QStringLiteral("[Common]=TRUE"));
    ltReadingunit.SetFiltered(true);
    ltReadingunit.SetIndexName(QStringLiteral("Key6"));
    ltReadingunit.Open();
    dsReadingunit.SetDataSet(&ltReadingunit);
    tblMachinery.SetDatabase(&SetupDatabase());
    tblMachinery.SetTableName(QStringLiteral("Machinery"));
    tblMachinery.SetIndexFieldNames(QStringLiteral("MachineName"));
    tblMachinery.Open();
    dsMachinery.SetDataSet(&tblMachinery);
    BuildDetails();
    // The Active box was ticked before its signal was connected, so the first filter has to be
    // applied by hand. This must follow BuildDetails, which creates the boxes that are read here.
    checkbox1Click();
    EndNoAutoEdit();
    SetAutoEditDS(&dsMachinery);
    TfrmCropMachinerySetup::SetReadOnly(IsReadOnly());
    UpdateActionStates();
}

// The child widgets are destroyed by the base class, after the members of this class are gone. The
// list and the combo were given pointers to the data sources, so they let go of them here while
// those still exist.
TfrmCropMachinerySetup::~TfrmCropMachinerySetup()
{
    dbtrvSelect->SetDataSource(nullptr);
    cmbReadingUnit->SetDataSource(nullptr);
    cmbReadingUnit->SetLookupSource(nullptr);
}

void TfrmCropMachinerySetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    stxtMachSetupTreeHeading =
        Named(new QLabel(QStringLiteral("Machinery")), QStringLiteral("stxtMachSetupTreeHeading"));
    StyleListHeading(stxtMachSetupTreeHeading);
    left->addWidget(stxtMachSetupTreeHeading);
    // One level of machines by name, following the table; the selected one white on red.
    dbtrvSelect = Named(new TMvDBGrid, QStringLiteral("dbtrvSelect"));
    dbtrvSelect->SetSelected({QStringLiteral("MachineName\t30\tMachineName\tT")});
    dbtrvSelect->SetOptions({});
    dbtrvSelect->setShowGrid(false);
    dbtrvSelect->horizontalHeader()->hide();
    dbtrvSelect->horizontalHeader()->setStretchLastSection(true);
    dbtrvSelect->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbtrvSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    dbtrvSelect->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: red; selection-color: white; }"));
    dbtrvSelect->SetDataSource(&dsMachinery);
    left->addWidget(dbtrvSelect, 1);
    checkbox1 = Named(new QCheckBox(QStringLiteral("Active")), QStringLiteral("checkbox1"));
    checkbox1->setChecked(true);
    checkbox2 = Named(new QCheckBox(QStringLiteral("Inactive")), QStringLiteral("checkbox2"));
    left->addWidget(checkbox1);
    left->addWidget(checkbox2);
    // Both boxes share one handler, which reads the two states together, so it does not matter
    // which of them changed.
    for (QCheckBox* box : {checkbox1, checkbox2})
        connect(box, &QCheckBox::toggled, this, &TfrmCropMachinerySetup::checkbox1Click);

    auto* details = new QFormLayout(pnlDetails);
    edtName = Named(new QLineEdit, QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    edtMake = Named(new QLineEdit, QStringLiteral("edtMake"));
    edtMake->setMaxLength(25);
    edtModel = Named(new QLineEdit, QStringLiteral("edtModel"));
    edtModel->setMaxLength(25);
    edtYear = Named(new QLineEdit, QStringLiteral("edtYear"));
    LinkFieldEdit(edtName, dsMachinery, QStringLiteral("MachineName"));
    LinkFieldEdit(edtMake, dsMachinery, QStringLiteral("Make"));
    LinkFieldEdit(edtModel, dsMachinery, QStringLiteral("Model"));
    LinkFieldEdit(edtYear, dsMachinery, QStringLiteral("Year"));
    dtPurchaseDate = Named(new TMvDateTimePicker, QStringLiteral("dtPurchaseDate"));
    dtSaledate = Named(new TMvDateTimePicker, QStringLiteral("dtSaledate"));
    for (TMvDateTimePicker* picker : {dtPurchaseDate, dtSaledate}) {
        picker->SetKind(TMvDateTimePickerKind::kDate);
        picker->Loaded();
        picker->SetCenturyEpoch(1950);
        picker->setCalendarPopup(true);
    }
    LinkFieldDate(dtPurchaseDate, dsMachinery, QStringLiteral("PurchaseDate"));
    LinkFieldDate(dtSaledate, dsMachinery, QStringLiteral("SaleDate"));
    cmbReadingUnit = Named(new TMvDBLookupCombo, QStringLiteral("cmbReadingUnit"));
    // The user picks a unit by Abbrev or Description, while the machine's ReadingUnitID refers to
    // the unit by its Measurement Units ID, the same pair of fields PrintList joins on.
    cmbReadingUnit->SetLookupSource(&dsReadingunit);
    cmbReadingUnit->SetLookupField(QStringLiteral("Measurement Units ID"));
    cmbReadingUnit->SetSelected({QStringLiteral("Abbrev\t7\tAbbrev\tF"),
                                 QStringLiteral("Description\t30\tDescription\tF")});
    cmbReadingUnit->SetDataSource(&dsMachinery);
    cmbReadingUnit->SetDataField(QStringLiteral("ReadingUnitID"));
    memNotes = Named(new QPlainTextEdit, QStringLiteral("memNotes"));
    LinkFieldMemo(memNotes, dsMachinery, QStringLiteral("Notes"));
    details->addRow(QStringLiteral("Name"), edtName);
    details->addRow(QStringLiteral("Make"), edtMake);
    details->addRow(QStringLiteral("Model"), edtModel);
    details->addRow(QStringLiteral("Year"), edtYear);
    details->addRow(QStringLiteral("Purchase Date"), dtPurchaseDate);
    details->addRow(QStringLiteral("Sale Date"), dtSaledate);
    details->addRow(QStringLiteral("Reading Unit"), cmbReadingUnit);
    details->addRow(QStringLiteral("Notes"), memNotes);
}

// A valid fToday takes the place of the system date in the filter. The move to the first record at
// the end gives up the former position in the list.
void TfrmCropMachinerySetup::checkbox1Click()
{
    const QString filter = MachineryViewFilter(checkbox1->isChecked(), checkbox2->isChecked(),
                                               fToday.isValid() ? fToday : QDate::currentDate());
    // Filtering is off while its text is replaced and comes back on only for a filter that is not
    // empty, so both boxes ticked show the whole table.
    tblMachinery.SetFiltered(false);
    tblMachinery.SetFilter(filter);
    tblMachinery.SetFiltered(!filter.isEmpty());
    dsMachinery.Refresh();
    dsMachinery.First();
    UpdateActionStates();
}

// Gives 0 when the data source is inactive, and also when the field holds no number, since toInt
// then yields 0. SaveRecord therefore takes only an ID above 0 for a machine it can look up.
int32_t TfrmCropMachinerySetup::CurrentMachineID() const
{
    return dsMachinery.Active() ? dsMachinery.Field(QStringLiteral("MachineID")).Value().toInt()
                                : 0;
}

bool TfrmCropMachinerySetup::HasRecords()
{
    return tblMachinery.Active() && !tblMachinery.IsEmpty();
}

void TfrmCropMachinerySetup::NewRecord()
{
    // A record already being edited is kept, and no second one is appended; the cursor goes to the
    // name in both cases.
    if (!dsMachinery.Editing())
        dsMachinery.Append();
    edtName->setFocus();
}

void TfrmCropMachinerySetup::EditRecord()
{
    if (!dsMachinery.Editing() && HasRecords())
        dsMachinery.Edit();
}

void TfrmCropMachinerySetup::CancelRecord()
{
    if (dsMachinery.Editing())
        dsMachinery.Cancel();
}

void TfrmCropMachinerySetup::actEditExecute(bool aByUser)
{
    TfrmCropSetupBase::actEditExecute(aByUser);
    edtName->setFocus();
}

// Compares the text in the name box, not the stored name, and asks the database itself, so a
// machine the view's filter hides still counts as a duplicate. Case and outer spaces are ignored:
// " Tractor " clashes with "TRACTOR".
bool TfrmCropMachinerySetup::MachineNameExists()
{
    QString sql = QStringLiteral("SELECT \"MachineName\" FROM \"Machinery\" WHERE "
                                 "UPPER(TRIM(\"MachineName\")) = UPPER(TRIM(?))");
    QVariantList values{edtName->text()};
    // Saving machine 7 with its name unchanged would otherwise find its own row and be refused. A
    // record being inserted has no stored row to leave out.
    if (dsMachinery.State() == TDbDataSetState::dsEdit) {
        sql += QStringLiteral(" AND \"MachineID\" <> ?");
        values << CurrentMachineID();
    }
    return SetupDatabase().Execute(sql, values).next();
}

// Collects the complaints and shows them in one message, so the user can correct them together. A
// blank name skips the duplicate query, and the year and dates may be left empty. It changes
// nothing in the record.
bool TfrmCropMachinerySetup::ValidateRecord()
{
    QStringList messages;
    if (IsBlank(edtName->text()))
        messages << QStringLiteral("Please enter a Machine Name");
    else if (MachineNameExists())
        messages << QStringLiteral("Please enter a unique Machine Name");
    const QDate purchased = LinkedDate(dtPurchaseDate);
    const QString yearText = edtYear->text();
    if (!yearText.isEmpty()) {
        bool number = false;
        int year = yearText.toInt(&number);
        // Text that is not a number is judged as year 0, so the range test below decides on it
        // too.
        if (!number)
            year = 0;
        // The year is held against the purchase only when it passed the range test, has four
        // characters and a purchase date is given. For a purchase in 2019, the year 2019 passes
        // and 2020 is refused.
        if (year < MachineYearFirst || year > MachineYearLast)
            messages << QStringLiteral("Please enter a Year between %1 and %2")
                            .arg(MachineYearFirst)
                            .arg(MachineYearLast);
        else if (purchased.isValid() && yearText.length() == 4 && year > purchased.year())
            messages << QStringLiteral("Please enter a Year less than or equal to ") +
                            QStringLiteral("the year Purchased");
    }
    const QDate sold = LinkedDate(dtSaledate);
    if (sold.isValid() && purchased.isValid() && sold < purchased)
        messages << QStringLiteral("Please enter a Sale Date after the Purchase Date");
    if (messages.isEmpty())
        return true;
    ShowMsg(messages.join(u'\n'));
    return false;
}

// When nothing is being edited it posts nothing, renews the view and still returns true. A failed
// post is reported and ends the method before the view is touched, so the caller must heed the
// false.
bool TfrmCropMachinerySetup::SaveRecord()
{
    int32_t machineID = 0;
    if (dsMachinery.Editing()) {
        try {
            TDbTransaction transaction(SetupDatabase());
            dsMachinery.Post();
            transaction.Commit();
        } catch (const std::exception& e) {
            ErrorMsg(QString::fromUtf8(e.what()));
            return false;
        }
        // The ID has to be read before checkbox1Click below, which makes the first record current.
        machineID = CurrentMachineID();
    }
    checkbox1Click();
    if (machineID > 0) {
        // The saved machine is current again, unless its dates put it out of the view.
        tblMachinery.SetIndexFieldNames(QStringLiteral("MachineID"));
        // The key is looked up in the index chosen just before, hence the switch to MachineID; the
        // next line puts back the name order of the list. If a sale date of yesterday was saved
        // while only Active is ticked, the machine is not found and the first one left becomes
        // current.
        const bool found = tblMachinery.FindKey({machineID});
        tblMachinery.SetIndexFieldNames(QStringLiteral("MachineName"));
        if (!found && !tblMachinery.IsEmpty())
            tblMachinery.First();
        // The lookup moved the table directly, not through the data source, which has to be told
        // so that the list and the fields follow.
        dsMachinery.DataSetChanged();
    }
    return true;
}

// One matching row is enough, so the search stops at the first table that has one. The table name
// cannot be a bound value and is quoted into the text, while the ID is bound. A further table that
// refers to machines has to be added to this list, or its rows will not hold back a delete.
bool TfrmCropMachinerySetup::MachineInUse(int32_t aMachineID)
{
    for (const char* table :
         {"MachAct", "MachCostH", "MachCost", "MeterH", "WatMacCostH", "Meter"}) {
        TDbDatabase& db = SetupDatabase();
        if (db.Execute(QStringLiteral("SELECT 1 FROM %1 WHERE \"MachineID\" = ?")
                           .arg(db.QuoteName(QString::fromLatin1(table))),
                       {aMachineID})
                .next())
            return true;
    }
    return false;
}

// Returns false for an empty list, for a machine in use and for a database error; the last two
// tell the user why. Only a completed delete goes on to the first record and renews the actions.
bool TfrmCropMachinerySetup::DeleteRecord()
{
    if (!HasRecords())
        return false;
    try {
        // The check and the delete see the same rows.
        TDbTransaction transaction(SetupDatabase());
        if (MachineInUse(CurrentMachineID())) {
            ShowMsg(HistoryAttached);
            // Nothing has been written at this point, so the transaction is left without a commit.
            return false;
        }
        dsMachinery.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        dsMachinery.Refresh();
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    dsMachinery.First();
    UpdateActionStates();
    return true;
}

// The query does not take over the check boxes' filter, so the report covers active and inactive
// machines alike. The left join keeps a machine that has no reading unit; its ReadingUnit column
// is then null.
void TfrmCropMachinerySetup::PrintList()
{
    ShowListReport(
        QStringLiteral("Machineries Report"),
        {QStringLiteral("SELECT M.\"MachineName\", M.\"Make\", M.\"Model\", M.\"PurchaseDate\", "
                        "M.\"SaleDate\", U.\"Abbrev\" AS \"ReadingUnit\""),
         QStringLiteral("FROM \"Machinery\" M LEFT JOIN \"MeasUnit\" U ON "
                        "M.\"ReadingUnitID\" = U.\"Measurement Units ID\""),
         QStringLiteral("ORDER BY M.\"MachineName\"")},
        {}, [] { ErrorMsg(QStringLiteral("There is an error in opening the table.")); });
}

void TfrmCropMachinerySetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
