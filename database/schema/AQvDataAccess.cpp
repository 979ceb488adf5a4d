#include "database/schema/AQvDataAccess.h"

#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTransaction.h"

#include <QFileInfo>

namespace {

// The wrapper's name reaches SQL only as a quoted identifier; these characters have no place in
// a table's name and are refused before any statement is made.
bool IsFitTableName(const QString& aName)
{
    if (aName.trimmed().isEmpty())
        return false;
    for (const QChar c : aName)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') ||
            c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
            c == QLatin1Char('`'))
            return false;
    return true;
}

// The registry is searched in its own order for the exact name, letter case and all.
const TnxcgTableInfo* ExactTableInfo(const QString& aName)
{
    for (const auto& info : nxcgTableInfos())
        if (info.TableName == aName)
            return &info;
    return nullptr;
}

} // namespace

QString TQvDataAccess::DictionaryTableName(const QString& aTableName) const
{
    const QString structure = BudgetWorkTableStructure(aTableName);
    return structure.isEmpty() ? aTableName : structure;
}

void TQvDataAccess::EmptyTable()
{
    BoundDatabase().EmptyTable(DB_Table().TableName());
}

void TQvDataAccess::TableCreate(bool Overwrite)
{
    if (!Overwrite && TableExists())
        return;
    const QString tableName = QFileInfo(FilePath()).completeBaseName();
    if (!IsFitTableName(tableName))
        throw EMvException(
            QStringLiteral("The name %1 cannot be the name of a table").arg(tableName));
    const bool wasActive = DB_Table().Active();
    TableClose();
    if (TableExists()) {
        EmptyTable();
    } else {
        const QString mapped = DictionaryTableName(tableName);
        const TnxcgTableInfo* info = ExactTableInfo(mapped);
        if (!info || !info->Callback)
            throw EMvException(
                QStringLiteral("Could not find data dictionary for requested table: %1")
                    .arg(mapped));
        TnxDataDictionaryPtr dictionary = info->Callback();
        dictionary->Table.TableName = tableName;
        TDbDatabase& db = BoundDatabase();
        TDbTransaction transaction(db);
        db.CreateTable(dictionary->Table);
        // A table under its dictionary name takes part in the dictionary's references.
        if (mapped == tableName)
            TQvReferentialIntegrity::InstallTriggersAround(db, tableName);
        transaction.Commit();
        CallCommonCreateCallback();
    }
    if (wasActive)
        TableOpen();
}
