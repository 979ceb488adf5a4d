/*
 * Brings the budget tables of a database to their current definitions and keeps the ObjectID
 * register in step with the cell-data tables. MigrateBudgetTables() picks the budget tables by
 * name, registers the cell-data ones and restructures those that changed. DoUpgrade() then passes
 * the names it returns to ForgetMissingCellDataTables(), which removes register rows of tables not
 * among them, so the migration has to run first.
 */
#include "upgrade/steps/Qv.DataUpgrade.Budget.DatabaseMigration.h"

#include "accounting/BFileNamesDS.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

namespace {

// The register's object type of a budget cell-data table.
constexpr int CellDataObjectType = 2;

QString DictionaryTableOf(TBudgetTableType aType)
{
    for (const TBudgetWorkTableKind& kind : BudgetWorkTableKinds())
        if (kind.Kind == aType)
            return kind.DictionaryTable;
    return {};
}

// Sets the statement with the table's register row as its values.
void SetRegisterStatement(TDbQuery& aQuery, const QString& aSql, const QString& aTable)
{
    aQuery.SetSQL(aSql);
    aQuery.SetParam(QStringLiteral("objectName"), aTable);
    aQuery.SetParam(QStringLiteral("objectType"), CellDataObjectType);
}

// Closes the query again before returning, as RegisterCellDataTable() uses the same one for its
// next statement.
bool HasRegisterRow(TDbQuery& aQuery, const QString& aRegister, const QString& aTable)
{
    SetRegisterStatement(aQuery,
                         QStringLiteral("SELECT \"ObjectID\" FROM %1 WHERE \"ObjectName\" = "
                                        ":objectName and \"ObjectType\" = :objectType")
                             .arg(aRegister),
                         aTable);
    aQuery.Open();
    const bool found = !aQuery.IsEmpty();
    aQuery.Close();
    return found;
}

// Looks before inserting, so that a repeated upgrade adds no second row, and looks again
// afterwards: a table still without a row ends the migration with an exception.
void RegisterCellDataTable(TDbDatabase& aDb, const QString& aTable)
{
    const QString objects = QuotedTable(aDb, QStringLiteral("ObjectID"));
    TDbQuery query(&aDb);
    if (HasRegisterRow(query, objects, aTable))
        return;
    SetRegisterStatement(query,
                         QStringLiteral("INSERT INTO %1 (\"ObjectName\", \"ObjectType\")VALUES "
                                        "(:objectName, :objectType);")
                             .arg(objects),
                         aTable);
    query.ExecSQL();
    if (!HasRegisterRow(query, objects, aTable))
        throw EQvException(QStringLiteral("The budget %1 could not be registered").arg(aTable));
}

} // namespace

// The names are bound, one placeholder each, so a name's quotes stay data.
void ForgetMissingCellDataTables(TMvDataBase& aDb, const QStringList& aCellDataTables)
{
    QStringList marks;
    QVariantList values;
    for (const QString& table : aCellDataTables) {
        marks << QStringLiteral("?");
        values << table;
    }
    // The type comes last because its placeholder does. For tables A and B the condition is NOT IN
    // (?,?) AND "ObjectType" = ?, with the values A, B and 2.
    values << CellDataObjectType;
    // With no names the first condition is left out, as an empty NOT IN list is not standard SQL;
    // the statement then deletes all cell-data rows.
    const QString unlisted =
        marks.isEmpty() ? QString()
                        : QStringLiteral("\"ObjectName\" NOT IN (%1) AND ").arg(marks.join(u','));
    aDb.Execute(QStringLiteral("DELETE FROM %1 WHERE %2\"ObjectType\" = ?")
                    .arg(QuotedTable(aDb, QStringLiteral("ObjectID")), unlisted),
                values);
}

QStringList MigrateBudgetTables(TMvDataBase& aDb, IQvUpgradeLogger& aLog,
                                const TSchemaTaskProgress& aProgress, bool& aCancel)
{
    QStringList cellDataTables;
    for (const QString& table : aDb.GetTableNames()) {
        const TBudgetTableType type = TBudgetFileName::BudgetTableType(table);
        if (type == bttUnknown)
            continue;
        const TnxDataDictionaryPtr dictionary = BuildTableDefinition(DictionaryTableOf(type));
        if (!dictionary)
            continue;
        if (type == bttCellData) {
            RegisterCellDataTable(aDb, table);
            cellDataTables << table;
            aLog.Info(QStringLiteral("Upgrading budget: ") + table);
        }
        RestructureTableIfChanged(aDb, table, QString(), *dictionary, aProgress, aCancel);
        // The returned list then ends with the tables reached so far, the current one included if
        // it holds cell data.
        if (aCancel)
            break;
    }
    return cellDataTables;
}

std::shared_ptr<IQvDataUpgradeResult> TBudgetDatabaseMigration::DoUpgrade()
{
    TMvDataBase& db = Database();
    bool cancel = false;
    const QStringList cellDataTables = MigrateBudgetTables(db, Logger(), nullptr, cancel);
    // An empty list would clear the register of all its cell-data rows, so nothing is removed when
    // no such table was found.
    if (!cellDataTables.isEmpty())
        ForgetMissingCellDataTables(db, cellDataTables);
    return StepResult(TQvDataUpgradeStatus::durOk);
}
