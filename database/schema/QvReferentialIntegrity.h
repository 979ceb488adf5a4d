#pragma once

// The referential integrity that table definitions declare, carried out by triggers on the
// source table, inside the transaction of the change, on both engines:
// - target required: an inserted row, or a row whose source fields changed, needs its target;
// - cascade delete / cascade modify: the target rows of a deleted or re-keyed row go with it;
// - block delete / block modify: a row cannot go or be re-keyed while target rows match it.
// A source marked skip-on-null, or an action marked so, is passed over when the value is null.
// A reference with fewer sources than its target index has key fields matches the leading keys.

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

class TQvReferentialIntegrity
{
public:
    // The statements that create the triggers of one reference of a table.
    static QStringList CreateTriggerSql(const TDbDialect& dialect, const TDbTableDef& source,
                                        int referenceIndex, const TDbTableDef& target);
    // The trigger names a reference gives, in the order CreateTriggerSql makes them.
    static QStringList TriggerNames(const TDbTableDef& source, int referenceIndex);
    // When each of those triggers fires: "AFTER INSERT", "BEFORE DELETE", "AFTER UPDATE" ...
    static QStringList TriggerEvents(const TDbTableDef& source, int referenceIndex);

    // Replaces the table's triggers by those of its stored definition; references whose target
    // table is missing get none until the target exists. Returns the targets that were missing.
    static QStringList InstallTriggers(TDbDatabase& db, const QString& tableName);
    // Also re-installs the triggers of every table whose references name this one.
    static void InstallTriggersAround(TDbDatabase& db, const QString& tableName);
    static void DropTriggers(TDbDatabase& db, const QString& tableName);
    // The names of the integrity triggers that the database holds on the table.
    static QStringList ExistingTriggers(TDbDatabase& db, const QString& tableName);
};
