#pragma once

// Brings an existing table to a new definition and keeps its rows: fields are matched by name,
// each value is converted to its field's new type, new fields take their default, and a value
// that the conversion would change or drop (a text too long, a number out of range, a time
// cut from a date) fails the whole restructure, which then leaves the table as it was.

#include "database/schema/MvSchemaTypes.h"
#include "platform/db/DbDatabase.h"

// The code and text of a restructure that would lose a value.
inline constexpr int RestructureValueLostCode = 1;

class TMvTableRestructure
{
public:
    TMvTableRestructure(TDbDatabase& db, const TDbTableDef& newDefinition);

    // True when the stored definition already equals the new one.
    bool IsCurrent();
    // Runs in one transaction; returns false (table unchanged) when the callback cancelled.
    // A lost value raises "Restructuring %s failed with error code %d: %s".
    bool Run(const TSchemaTaskProgress& progress, bool& cancel);

private:
    TDbDatabase& FDb;
    TDbTableDef FNew;
};
