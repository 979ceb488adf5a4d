/*
 * Holds what a drill-down carries and opens the tables of a form or report module on one database.
 * Opening walks the owner's table list twice: the first pass binds and opens the tables, the
 * second sets field formats, so that it can take the definitions from the tables that are open by
 * then. A busy state spans both passes.
 */
#include "ui/reports/ADrillDownDataParamsP.h"

#include "database/access/ADatabaseProvider.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvMsgBox.h"

TDrillDownDataParams::TDrillDownDataParams(QObject* aOwner, int aRecNum,
                                           TCategoryType aIncomeExpense)
    : QObject(aOwner)
    , fRecNum(aRecNum)
    , fIncomeExpense(aIncomeExpense)
{}

// The category values keep their defaults here, so RecNum() answers 0 and IncomeExpense() answers
// ctRevenue.
TDrillDownDataParams::TDrillDownDataParams(QObject* aOwner, int aTransNum, int aAccountID,
                                           int aSubAcctID, const QDate& aPeriod)
    : QObject(aOwner)
    , fTransNum(aTransNum)
    , fAccountID(aAccountID)
    , fSubAcctID(aSubAcctID)
    , fPeriod(aPeriod)
{}

void BindToMainDatabase(TDbDatabase& Database)
{
    TMvDataBase* main = DatabaseProviderState().MainDatabase;
    // Without a main database the given one is left as it is, neither closed nor opened.
    if (!main)
        return;
    // Closed first, so that the alias, path and session change while nothing is open and Open then
    // works with the new ones.
    Database.Close();
    Database.SetAliasName(main->AliasName());
    Database.SetAliasPath(main->AliasPath());
    Database.SetFailSafe(main->FailSafe());
    Database.SetSession(main->Session());
    Database.Open();
}

namespace {

bool IsFloatField(TDbFieldType type)
{
    return type == TDbFieldType::ftSingle || type == TDbFieldType::ftDouble ||
           type == TDbFieldType::ftExtended || type == TDbFieldType::ftBCD;
}

void ApplyFieldFormats(const TFormTable& entry, TDbDatabase& database)
{
    if (!entry.DataSource)
        return;
    // A table left closed still has its fields formatted, from its definition.
    TDbTableDef definition;
    if (entry.Table->Active()) {
        definition = entry.Table->Definition();
    } else {
        try {
            definition = database.TableDefinition(entry.Table->TableName());
        } catch (const EMvException&) {
            // A definition that cannot be read costs this table its formats but does not stop the
            // others.
            return;
        }
    }
    for (const TDbFieldDef& field : definition.Fields) {
        TMvFieldFormat format = entry.DataSource->FieldFormat(field.Name);
        // The copy lets the end of the loop write back just the formats that changed. Formats
        // already set are kept, and a float field gets a display format but no edit format: 2.50
        // shows as 2.5.
        const TMvFieldFormat before = format;
        if (field.Type == TDbFieldType::ftCurrency) {
            if (format.DisplayFormat.isEmpty())
                format.DisplayFormat =
                    QStringLiteral("$#,###,###,###,##0.00;-$#,###,###,###,##0.00");
            if (format.EditFormat.isEmpty())
                format.EditFormat = QStringLiteral("0.00;-0.00");
        } else if (IsFloatField(field.Type) && format.DisplayFormat.isEmpty()) {
            format.DisplayFormat = QStringLiteral("0.##;-0.##");
        }
        if (format.DisplayFormat != before.DisplayFormat || format.EditFormat != before.EditFormat)
            entry.DataSource->SetFieldFormat(field.Name, format);
    }
}

} // namespace

void OpenFormTables(IFormTables* Owner, TDbDatabase* Database)
{
    TMvDataBase* main = DatabaseProviderState().MainDatabase;
    // The main database itself is not rebound, since that would close it and open it again under
    // its users.
    if (Database && main && Database != main)
        BindToMainDatabase(*Database);
    TDbDatabase* database = Database ? Database : main;
    if (!Owner || !database)
        return;
    BeginBusy();
    try {
        const std::vector<TFormTable> tables = Owner->FormTables();
        for (const TFormTable& entry : tables) {
            if (!entry.Table)
                continue;
            // A table is closed before it changes database. This comes before the tag test, so a
            // table left closed for its owner is still bound to the right database.
            if (entry.Table->Database() != database) {
                entry.Table->Close();
                entry.Table->SetDatabase(database);
            }
            if (entry.Tag != 0 || entry.Table->Active())
                continue;
            // Caught for each table on its own, so one failure does not end the loop.
            try {
                entry.Table->Open();
            } catch (const EMvException& error) {
                ErrorMsg(QStringLiteral("Could not open ") + entry.Table->TableName() +
                         QStringLiteral(" table: ") + error.Message());
            }
        }
        for (const TFormTable& entry : tables)
            if (entry.Table)
                ApplyFieldFormats(entry, *database);
    } catch (...) {
        // Ends the busy state before passing on an exception, for instance one from FormTables, so
        // that each BeginBusy is matched by one EndBusy.
        EndBusy();
        throw;
    }
    EndBusy();
}
