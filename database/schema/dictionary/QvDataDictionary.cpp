/*
 * Answers table-name lookups by scanning the registries and a fixed list of budget tables from the
 * start, ignoring case. To build a definition, the name leads to a registry entry, the entry to
 * its builder, and the builder to a new definition. Nothing is cached, so each build call runs the
 * builder again.
 */
#include "database/schema/dictionary/QvDataDictionary.h"

namespace {

const QString BudgetNames[] = {
    QStringLiteral("Budget Cell Data"), QStringLiteral("Budget Interest"),
    QStringLiteral("Budget Plan Data"), QStringLiteral("Budget Plan Members"),
    QStringLiteral("Budget Plan Size"), QStringLiteral("Budget Planning ID"),
    QStringLiteral("Budget Sheets"),    QStringLiteral("Budget Worktables"),
};

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const QString> BudgetTableNames()
{
    return BudgetNames;
}

const TnxcgTableInfo* FindTableInfo(const QString& tableName)
{
    // Iterates by reference because the returned pointer must refer to the registry's own element;
    // a loop copy would leave it dangling.
    for (const auto& info : nxcgTableInfos())
        if (SameName(info.TableName, tableName))
            return &info;
    return nullptr;
}

TnxcgCreateDictCallback FindTableBuilder(const QString& tableName)
{
    const TnxcgTableInfo* info = FindTableInfo(tableName);
    // Null also results when the entry exists but carries no builder.
    return info ? info->Callback : nullptr;
}

TnxDataDictionaryPtr BuildTableDefinition(const QString& tableName)
{
    const TnxcgCreateDictCallback builder = FindTableBuilder(tableName);
    return builder ? builder() : nullptr;
}

bool IsPrepopulatedTableName(const QString& tableName)
{
    TPrepopulatedTableInfo info;
    return GetPrepopulatedTableInfo(tableName, info);
}

bool GetPrepopulatedTableInfo(const QString& tableName, TPrepopulatedTableInfo& info)
{
    for (const auto& entry : PrepopulatedTableInfos())
        if (SameName(entry.TableName, tableName)) {
            // Written only on a match; after a false result the caller's info keeps its earlier
            // contents.
            info = entry;
            return true;
        }
    return false;
}

bool IsBudgetTableName(const QString& tableName)
{
    for (const auto& name : BudgetNames)
        if (SameName(name, tableName))
            return true;
    return false;
}
