#pragma once

// The data dictionary: every table of a dataset paired with its builder, in the order in which
// the schema build visits them, and the tables whose rows come from the template dataset.

#include "database/schema/dictionary/nxDataDictionary.h"

#include <span>

using TnxcgCreateDictCallback = TnxDataDictionaryPtr (*)();

struct TnxcgTableInfo
{
    QString TableName;
    // Null for a table whose definition this build does not carry.
    TnxcgCreateDictCallback Callback = nullptr;
};

struct TPrepopulatedTableInfo
{
    QString TableName;
    // Replaced from the template at every schema build, so only the shipped rows exist.
    bool Immutable = false;
    TnxcgCreateDictCallback Callback = nullptr;
};

std::span<const TnxcgTableInfo> nxcgTableInfos();
std::span<const TPrepopulatedTableInfo> PrepopulatedTableInfos();
std::span<const QString> BudgetTableNames();

// Lookups compare names without case and take the first matching entry.
const TnxcgTableInfo* FindTableInfo(const QString& tableName);
// The builder of the table, or null when the name is not in the registry.
TnxcgCreateDictCallback FindTableBuilder(const QString& tableName);
// A new definition of the table, or null when the name is not in the registry.
TnxDataDictionaryPtr BuildTableDefinition(const QString& tableName);
bool IsPrepopulatedTableName(const QString& tableName);
bool GetPrepopulatedTableInfo(const QString& tableName, TPrepopulatedTableInfo& info);
bool IsBudgetTableName(const QString& tableName);
