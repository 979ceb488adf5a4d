/*
 * Finds a detail kind by its table name; the array index is the enum ordinal, so "Changes" at
 * index 3 gives adtChanges.
 */
#include "livestock/FTypesX.h"

TActivityDetailTable ActivityDetailTableOf(QStringView aTableName)
{
    // Index 0 ("Unknown Activity") names no table.
    for (size_t i = 1; i < ActivityDetailTableNames.size(); ++i) {
        if (ActivityDetailTableNames[i] == aTableName)
            return TActivityDetailTable(i);
    }
    return adtUndefined;
}
