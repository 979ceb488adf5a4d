#pragma once

// The filter condition of a selection over one key column: the chosen entries of a list sorted
// by key, with every run of three or more chosen entries that follow each other (and are
// followed by at least one more entry) written as one range instead of a chain of equalities.

#include "crops/trees/CropNavTreeNodeX.h"

#include <QList>
#include <QString>
#include <cstdint>

// The key an entry stands for, as it is written into a condition: a crop entry's ID in decimal.
QString GetFieldValueStr(const TOperatorItem& aItem);

// Fills aOutput with the chosen entries (Included and MultiSelected) of aInput, which holds every
// candidate in ascending key order, setting each chosen one's Operator.
void GroupOperatorRuns(const QList<TOperatorItem*>& aInput, QList<TOperatorItem*>& aOutput);

// The condition over the column for the entries GroupOperatorRuns collected; aQualifier (a table
// or alias) may be empty; aBrackets quotes the column in "[" "]", else in double quotes.
QString BuildOperatorCondition(const QString& aQualifier, const QString& aColumn,
                               const QList<TOperatorItem*>& aEntries, bool aBrackets);
QString BuildColumnCondition(const QString& aColumn, const QList<TOperatorItem*>& aEntries,
                             bool aBrackets);

// Whether a key passes the condition that the entries of GroupOperatorRuns describe.
bool OperatorConditionAdmits(const QList<TOperatorItem*>& aEntries, int32_t aKey);
