/*
 * Rebuilds the movement history of livestock mobs (animals with AnimalType 1) in
 * AnimalLocationChange from older event tables, then works back from the present head counts to an
 * opening position for each mob. The steps share their state through the database, so their order
 * matters: rows are first written, some with paddock 0, then given a paddock, then rid of moves
 * that end where they began, and only after that summed or rolled back. ChangeType 1 takes head
 * out of a paddock and 3 or 4 brings head in; 5 and 7 mean the same with the paddock still to be
 * found.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.MobLocations.h"

#include "database/access/MvStoredRoutineRegistry.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.LivestockServices.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace {

const QString AnimalLocationTable = QStringLiteral("AnimalLocation");
// The name RenameAnimalLocationTable gives the old table. CreateOpeningMobLocations takes the
// presence of this table as the sign to read present counts from it and not from Animal.
const QString PreviousLocationTable = QStringLiteral("AnimalLocation_Previous");
const QString PleaseWait = QStringLiteral("Upgrading data. Please wait...");

// The new history row of every mob move between two different paddocks: the animals leave the
// "From" paddock and arrive in the "To" one. One statement, so that a condition on the history
// (aCondition) is read before either row is written.
QString MovePaddockRowsSql(const QString& aChangeTypes, const QString& aCondition)
{
    // One template makes both halves: %1 is the column that supplies the paddock and %2 the new
    // ChangeType. A NULL in From or To makes the comparison unknown, so such a row gives nothing.
    // A move of 40 head from paddock 3 to paddock 5 becomes paddock 3, 40 head, type 1 and paddock
    // 5, 40 head, type 4.
    const QString select = QStringLiteral(
        "SELECT c.\"EventID\", c.\"AnimalID\", c.\"%1\", COALESCE(c.\"Qty\", 0), %2 "
        "FROM \"Changes\" c JOIN \"Animal\" a ON a.\"AnimalID\" = c.\"AnimalID\" "
        "WHERE a.\"AnimalType\" = 1 AND c.\"ChangeType\" IN (%3) AND c.\"From\" <> c.\"To\"%4");
    // The four-argument arg() fills all markers in one pass, so a percent sign inside aCondition
    // is not mistaken for a marker.
    return QStringLiteral("INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", "
                          "\"PaddockID\", \"HeadCount\", \"ChangeType\") ") +
           select.arg(QStringLiteral("From"), QStringLiteral("1"), aChangeTypes, aCondition) +
           QStringLiteral(" UNION ALL ") +
           select.arg(QStringLiteral("To"), QStringLiteral("4"), aChangeTypes, aCondition);
}

// SQL matches the selected values to these five columns by position, so a SELECT appended here
// must give them in this order. The trailing space keeps the two parts of the statement apart.
const QString InsertLocationChange =
    QStringLiteral("INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", "
                   "\"PaddockID\", \"HeadCount\", \"ChangeType\") ");

// The paddock of the statement's first row; 0 when it gives none.
int FirstPaddock(QSqlQuery aQuery)
{
    // A NULL value also reads as 0, so callers need only test for a paddock above 0.
    return aQuery.next() ? aQuery.value(0).toInt() : 0;
}

// A table of an older layout under a new name, rows and all, made and dropped through the
// layer so that what it keeps of each table follows.
void RenameTable(TMvDataBase& aDb, const QString& aFrom, const QString& aTo)
{
    TDbTableDef def = aDb.TableDefinition(aFrom);
    // Only the name changes in the copied definition; the fields are carried over as they are.
    def.TableName = aTo;
    TDbTransaction transaction(aDb);
    aDb.CreateTable(def);
    QStringList columns;
    for (const TDbFieldDef& field : def.Fields)
        columns << aDb.QuoteName(field.Name);
    // The columns are listed on both sides, so the copy does not rely on the two tables holding
    // them in the same order.
    aDb.Execute(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2")
                    .arg(aDb.QuoteName(aDb.ResolveTableName(aTo)),
                         aDb.QuoteName(aDb.ResolveTableName(aFrom)),
                         columns.join(QStringLiteral(", "))));
    // The drop comes after the copy and inside the same transaction, so the old table is not given
    // up before its rows are in the new one.
    aDb.DeleteTable(aFrom);
    transaction.Commit();
}

// A life event's head count: older books keep it on the row, newer ones per event in
// LifeEventsQty.
QString LifeEventQuantity(const TQvLegacyUpgradeContext& aContext)
{
    // The text returned is an SQL expression that uses the alias l, so it fits only a statement
    // that reads LifeEvents under that alias.
    if (!aContext.FieldMissing(QStringLiteral("LifeEvents"), QStringLiteral("Qty")))
        return QStringLiteral("l.\"Qty\"");
    // An event without a row in LifeEventsQty makes this subquery NULL, which the caller's
    // COALESCE turns into 0.
    if (aContext.DatasetHasTable(QStringLiteral("LifeEventsQty")))
        return QStringLiteral("(SELECT q.\"Qty\" FROM \"LifeEventsQty\" q WHERE q.\"EventID\" = "
                              "l.\"EventID\")");
    return QStringLiteral("0");
}

using TLocationKey = std::pair<int, int>; // animal, paddock

} // namespace

// Each source table is optional and adds its own rows when the dataset has it. Sources that do not
// name a paddock write 0, which ResolveUnknownPaddocks later looks for. The inserts do not check
// for rows written earlier, so this step expects to run once on a history not yet filled.
void PopulateAnimalLocationChanges(TQvLegacyUpgradeContext& aContext)
{
    TMvDataBase& db = aContext.Database();
    // Both tables are prepared before the inserts, which write to the first and join the second to
    // pick out the mobs.
    CreateOrUpgradeNamedTable(db, QStringLiteral("AnimalLocationChange"), QString(), nullptr);
    CreateOrUpgradeNamedTable(db, QStringLiteral("Animal"), QString(), nullptr);
    // The paddock is not known here, so types 1 and 2 become 5 (leaving), type 3 becomes 7
    // (arriving) and the rest 0.
    if (aContext.DatasetHasTable(QStringLiteral("GeneralTransactions")))
        aContext.RunQuery(
            InsertLocationChange +
                QStringLiteral(
                    "SELECT g.\"EventID\", g.\"AnimalID\", 0, COALESCE(g.\"Qty\", 0), "
                    "CASE g.\"TransactionTypeID\" WHEN 0 THEN 0 WHEN 1 THEN 5 WHEN 2 THEN 5 "
                    "WHEN 3 THEN 7 ELSE 0 END "
                    "FROM \"GeneralTransactions\" g JOIN \"Animal\" a ON a.\"AnimalID\" = "
                    "g.\"AnimalID\" WHERE a.\"AnimalType\" = 1 ORDER BY g.\"EventID\""),
            {}, true, QStringLiteral("PopulateALC_GeneralTransactions"));
    const bool changes = aContext.DatasetHasTable(QStringLiteral("Changes"));
    // Type 6 is a departure outright. For type 5 the direction depends on which side of the change
    // the row's own animal stands: 5 when it is the From, 7 when it is the To, and 0 when it is
    // neither. From and To are compared with animal IDs here, not read as paddocks.
    if (changes)
        aContext.RunQuery(
            InsertLocationChange +
                QStringLiteral(
                    "SELECT c.\"EventID\", c.\"AnimalID\", 0, COALESCE(c.\"Qty\", 0), "
                    "CASE WHEN c.\"ChangeType\" = 6 THEN 5 "
                    "WHEN c.\"AnimalID\" = c.\"From\" THEN 5 "
                    "WHEN c.\"AnimalID\" = c.\"To\" THEN 7 ELSE 0 END "
                    "FROM \"Changes\" c JOIN \"Animal\" a ON a.\"AnimalID\" = c.\"AnimalID\" "
                    "WHERE a.\"AnimalType\" = 1 AND c.\"ChangeType\" IN (5, 6)"),
            {}, true, QStringLiteral("cSQL_PopulateALC_ChangeMob_DraftIndividualsAndSplit"));
    // The paddock is known in this source, so the final types are written at once: TransType 0
    // gives (1 - 0) * 2 + 1 = 3, an arrival, and TransType 1 gives 1, a departure.
    if (aContext.DatasetHasTable(QStringLiteral("StockTrans")))
        aContext.RunQuery(
            InsertLocationChange +
                QStringLiteral(
                    "SELECT s.\"EventID\", s.\"AnimalID\", s.\"Paddock\", COALESCE(s.\"Qty\", 0), "
                    "(1 - s.\"TransType\") * 2 + 1 "
                    "FROM \"StockTrans\" s JOIN \"Animal\" a ON a.\"AnimalID\" = s.\"AnimalID\" "
                    "WHERE a.\"AnimalType\" = 1 AND s.\"TransType\" IN (0, 1)"),
            {}, true, QStringLiteral("cSQL_PopulateALC_StockTrans"));
    // The sum runs the other way from the one for StockTrans: LifeType 0 gives 1, a departure, and
    // LifeType 1 gives 3, an arrival.
    if (aContext.DatasetHasTable(QStringLiteral("LifeEvents")))
        aContext.RunQuery(
            InsertLocationChange +
                QStringLiteral(
                    "SELECT l.\"EventID\", l.\"AnimalID\", l.\"PaddockID\", COALESCE(%1, 0), "
                    "l.\"LifeType\" * 2 + 1 "
                    "FROM \"LifeEvents\" l JOIN \"Animal\" a ON a.\"AnimalID\" = l.\"AnimalID\" "
                    "WHERE a.\"AnimalType\" = 1 AND l.\"LifeType\" IN (0, 1)")
                    .arg(LifeEventQuantity(aContext)),
            {}, true, QStringLiteral("cSQL_PopulateALC_LifeEvents"));
    if (!changes)
        return;
    // This must run before From is cleared below, because the departure rows take their paddock
    // from it.
    aContext.RunQuery(MovePaddockRowsSql(QStringLiteral("1, 2"), QString()), {}, true,
                      QStringLiteral("cSQL_PopulateALC_Changes_MovePaddock"));
    // The subquery looks for a type 1 mob row with the same event and animal. Type 2 rows keep
    // their From, which InsertMissingAgistmentRecords still reads.
    aContext.RunQuery(
        QStringLiteral(
            "UPDATE \"Changes\" SET \"From\" = NULL WHERE EXISTS (SELECT 1 FROM "
            "\"Changes\" m JOIN \"Animal\" a ON a.\"AnimalID\" = m.\"AnimalID\" WHERE "
            "m.\"EventID\" = \"Changes\".\"EventID\" AND m.\"AnimalID\" = "
            "\"Changes\".\"AnimalID\" AND m.\"ChangeType\" = 1 AND a.\"AnimalType\" = 1)"),
        {}, true, QStringLiteral("cSQL_ClearChangesFrom"));
}

// Looks for each missing paddock in three places, in order of trust: the last arrival before the
// event, the first departure after it, then the animal's present paddock. A row for which all
// three fail keeps paddock 0 and its type.
void ResolveUnknownPaddocks(TQvLegacyUpgradeContext& aContext)
{
    struct TUnknown
    {
        int EventID;
        int AnimalID;
        int ChangeType;
    };
    // The rows are read in full before the loop, since the loop updates the same table. Going
    // through each animal's events in ascending order lets a paddock found for one event serve the
    // next: an arrival of type 7 resolved at event 10 is found by the search before event 12.
    std::vector<TUnknown> unknown;
    QSqlQuery rows =
        aContext.RunQuery(QStringLiteral("SELECT \"EventID\", \"AnimalID\", \"ChangeType\" FROM "
                                         "\"AnimalLocationChange\" WHERE \"PaddockID\" = 0 "
                                         "ORDER BY \"AnimalID\", \"EventID\", \"ChangeType\""),
                          {}, false, QStringLiteral("cSQL_NoPaddock"));
    while (rows.next())
        unknown.push_back({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()});
    // Once AnimalLocation has been renamed, this falls back to the paddock on Animal.
    const QString current =
        aContext.DatasetHasTable(AnimalLocationTable)
            ? QStringLiteral("SELECT \"PaddockID\" FROM %1 WHERE \"AnimalID\" = ?")
                  .arg(aContext.Table(AnimalLocationTable))
            : QStringLiteral("SELECT \"PaddockID\" FROM \"Animal\" WHERE \"AnimalID\" = ?");
    for (const TUnknown& row : unknown) {
        // An animal is where it last arrived. Types 7 and 8 count beside 3 and 4 because the flags
        // of rows just resolved are still in place, and the descending order puts the nearest
        // earlier event first.
        int paddock = FirstPaddock(aContext.RunQuery(
            QStringLiteral("SELECT \"PaddockID\" FROM \"AnimalLocationChange\" WHERE "
                           "\"AnimalID\" = ? AND \"EventID\" < ? AND \"PaddockID\" > 0 AND "
                           "\"ChangeType\" IN (3, 4, 7, 8) ORDER BY \"EventID\" DESC ") +
                TDbDialect::RowsClause(1, 1),
            {row.AnimalID, row.EventID}, false, QStringLiteral("cSQL_PaddockID_Before")));
        // With no earlier arrival, the paddock the animal next leaves is where it must have been.
        // Here the ascending order puts the nearest later event first.
        if (paddock <= 0)
            paddock = FirstPaddock(aContext.RunQuery(
                QStringLiteral("SELECT \"PaddockID\" FROM \"AnimalLocationChange\" WHERE "
                               "\"AnimalID\" = ? AND \"EventID\" > ? AND \"PaddockID\" > 0 AND "
                               "\"ChangeType\" IN (1, 5) ORDER BY \"EventID\" ") +
                    TDbDialect::RowsClause(1, 1),
                {row.AnimalID, row.EventID}, false, QStringLiteral("cSQL_PaddockID_After")));
        if (paddock <= 0)
            paddock = FirstPaddock(aContext.RunQuery(current, {row.AnimalID}, false,
                                                     QStringLiteral("cSQL_PaddockID_UseCurrent")));
        // The test for paddock 0 keeps known rows of the same event, animal and type unchanged.
        if (paddock > 0)
            aContext.RunQuery(
                QStringLiteral("UPDATE \"AnimalLocationChange\" SET \"PaddockID\" = ? WHERE "
                               "\"EventID\" = ? AND \"AnimalID\" = ? AND \"PaddockID\" = 0 AND "
                               "\"ChangeType\" = ?"),
                {paddock, row.EventID, row.AnimalID, row.ChangeType}, true,
                QStringLiteral("ResolveUnknownPaddocks"));
    }
    // Drops the unknown-paddock mark by taking 4 away, so 5 becomes 1 and 7 becomes 3. It waits
    // until the loop is done and leaves rows still at paddock 0 marked.
    aContext.RunQuery(
        QStringLiteral("UPDATE \"AnimalLocationChange\" SET \"ChangeType\" = \"ChangeType\" - 4 "
                       "WHERE \"ChangeType\" IN (5, 6, 7, 8) AND \"PaddockID\" > 0"),
        {}, true, QStringLiteral("cSQL_RemoveLegacyFlags"));
}

// Adds both rows of a type 2 move, but only for events with no history row at all. One existing
// row, whatever its animal or paddock, is enough for the event to be passed over, so moves already
// recorded are not doubled.
void InsertMissingAgistmentRecords(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(
        MovePaddockRowsSql(QStringLiteral("2"), QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM "
                                                               "\"AnimalLocationChange\" l WHERE "
                                                               "l.\"EventID\" = c.\"EventID\")")),
        {}, true,
        QStringLiteral("InsertMissingAgistmentRecords.cSQL_PopulateALC_Changes_"
                       "MovePaddock"));
}

// Finds events in which the same animal both leaves and arrives in one paddock, which is no move.
// DISTINCT gives each event and paddock once even when several animals match, and the pairs are
// collected before the table they come from is changed.
void DeleteSourceIsDestLocationChanges(TQvLegacyUpgradeContext& aContext)
{
    std::vector<std::pair<int, int>> found; // event, paddock
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT DISTINCT d.\"EventID\", d.\"PaddockID\" FROM "
                       "\"AnimalLocationChange\" d WHERE d.\"ChangeType\" IN (3, 4) AND EXISTS "
                       "(SELECT 1 FROM \"AnimalLocationChange\" s WHERE s.\"EventID\" = "
                       "d.\"EventID\" AND s.\"AnimalID\" = d.\"AnimalID\" AND s.\"PaddockID\" = "
                       "d.\"PaddockID\" AND s.\"ChangeType\" = 1)"),
        {}, false, QStringLiteral("cSQL_SelectAnimalLocationChangeWhereSourceIsDest"));
    while (rows.next())
        found.emplace_back(rows.value(0).toInt(), rows.value(1).toInt());
    // The delete is by event and paddock, without the animal, so it takes the rows of every animal
    // at that paddock in that event. Rows of the event at other paddocks stay.
    for (const auto& [event, paddock] : found)
        aContext.RunQuery(QStringLiteral("DELETE FROM \"AnimalLocationChange\" WHERE \"EventID\" "
                                         "= ? AND \"PaddockID\" = ?"),
                          {event, paddock}, true,
                          QStringLiteral("cSQL_DeleteAnimalLocationChangeWhereSourceIsDest"));
}

void RenameAnimalLocationTable(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Flags().RemoveAnimalLocations || !aContext.DatasetHasTable(AnimalLocationTable))
        return;
    RenameTable(aContext.Database(), AnimalLocationTable, PreviousLocationTable);
}

// Sets the quantity of mob moves to the head that arrived according to the history, so it depends
// on the history being complete and cleared of moves to the same paddock. An event with arrivals
// of 30 and 20 gets 50; one with no arrivals gets 0.
void RemoveUnmovedAnimalsFromMobMoveCounts(TQvLegacyUpgradeContext& aContext)
{
    aContext.ShowStatus(QStringLiteral("Livestock mobs. Please wait..."));
    try {
        aContext.RunQuery(
            QStringLiteral(
                "UPDATE \"Changes\" SET \"Qty\" = COALESCE((SELECT SUM(l.\"HeadCount\") FROM "
                "\"AnimalLocationChange\" l WHERE l.\"EventID\" = \"Changes\".\"EventID\" AND "
                "l.\"ChangeType\" IN (3, 4, 7, 8)), 0) WHERE \"EventID\" IN (SELECT "
                "c.\"EventID\" FROM \"Changes\" c JOIN \"Animal\" a ON a.\"AnimalID\" = "
                "c.\"AnimalID\" WHERE a.\"AnimalType\" = 1 AND c.\"ChangeType\" IN (1, 2))"),
            {}, true, QStringLiteral("RemoveUnmovedAnimalsFromMobMoveCounts"));
    } catch (...) {
        // The general status text is put back on failure as well, and the exception then goes on
        // unchanged.
        aContext.ShowStatus(PleaseWait);
        throw;
    }
    aContext.ShowStatus(PleaseWait);
}

// Starts from the present counts and undoes the history to find what each mob held before its
// first event, then writes that as an opening event with one arrival row per paddock. For example,
// a mob has 50 head in paddock 2 after one move of 50 from paddock 1. Undoing the arrival brings
// paddock 2 to 0 and undoing the departure gives paddock 1 its 50, so the opening row is 50 head
// in paddock 1.
void CreateOpeningMobLocations(TQvLegacyUpgradeContext& aContext)
{
    TMvDataBase& db = aContext.Database();
    TDbTransaction transaction(db);
    // Each mob's head count per paddock, from where it is now back to before its first event.
    std::map<TLocationKey, int> locations;
    const bool previous = aContext.DatasetHasTable(PreviousLocationTable);
    QSqlQuery current = aContext.RunQuery(
        previous ? QStringLiteral("SELECT \"AnimalID\", \"PaddockID\", \"HeadCount\" FROM %1")
                       .arg(aContext.Table(PreviousLocationTable))
                 : QStringLiteral("SELECT \"AnimalID\", \"PaddockID\", \"MobCount\" AS "
                                  "\"HeadCount\" FROM \"Animal\" WHERE \"AnimalType\" = 1 AND "
                                  "\"MobCount\" <> 0"),
        {}, false, QStringLiteral("cSQL_CurrentLocation"));
    // If an animal and paddock come up twice, try_emplace keeps the first count.
    while (current.next())
        locations.try_emplace({current.value(0).toInt(), current.value(1).toInt()},
                              current.value(2).toInt());
    // Arrivals are negated and everything else is added, the reverse of what the events did. The
    // join leaves out history rows whose event no longer exists.
    QSqlQuery history = aContext.RunQuery(
        QStringLiteral("SELECT l.\"AnimalID\", l.\"PaddockID\", CASE WHEN l.\"ChangeType\" IN "
                       "(3, 4, 7, 8) THEN -l.\"HeadCount\" ELSE l.\"HeadCount\" END FROM "
                       "\"AnimalLocationChange\" l JOIN \"Events\" e ON e.\"EventID\" = "
                       "l.\"EventID\" ORDER BY l.\"AnimalID\", l.\"EventID\" DESC"),
        {}, false, QStringLiteral("cSQL_LocationChanges"));
    while (history.next()) {
        const TLocationKey key{history.value(0).toInt(), history.value(1).toInt()};
        const int amount = history.value(2).toInt();
        const auto [entry, added] = locations.try_emplace(key, amount);
        if (added)
            continue;
        // A paddock back at 0 is taken out so that it gets no opening row. A later change for it
        // simply adds it again, with the same result as adding to 0.
        entry->second += amount;
        if (entry->second == 0)
            locations.erase(entry);
    }

    int animal = 0;
    QVariant event; // the opening event of the current animal; null when it has none
    int total = 0;
    // Writes the finished animal's total on its opening change. It captures by reference, so it
    // must be called before animal, total and event are set for the next one.
    const auto closeAnimal = [&] {
        if (!event.isNull())
            aContext.RunQuery(QStringLiteral("UPDATE \"Changes\" SET \"Qty\" = ? WHERE "
                                             "\"EventID\" = ? AND \"AnimalID\" = ?"),
                              {total, event, animal}, true,
                              QStringLiteral("CreateOpeningMobLocations"));
    };
    for (auto it = locations.begin(); it != locations.end(); ++it) {
        const auto [animalID, paddockID] = it->first;
        // The map is sorted by animal, then paddock, so an animal's paddocks follow each other and
        // a new ID means the last one is finished. The test for begin() covers a first animal
        // whose ID equals the starting value 0.
        if (it == locations.begin() || animalID != animal) {
            closeAnimal();
            animal = animalID;
            total = 0;
            event = QVariant();
            QSqlQuery created = aContext.RunQuery(
                QStringLiteral("SELECT \"CreateDate\" FROM \"Animal\" WHERE \"AnimalID\" = ?"),
                {animal}, false, QStringLiteral("CreateOpeningMobLocations"));
            // Without a row in Animal there is no opening event; event stays null and the check
            // further down skips the animal's remaining paddocks too.
            if (!created.next())
                continue;
            event = AppendRoutineRow(
                db, QStringLiteral("Events"),
                {{QStringLiteral("Date"), TDbDialect::ParseDateTime(created.value(0))},
                 {QStringLiteral("EventDetails"), QStringLiteral("Changes")},
                 {QStringLiteral("Description"),
                  LegacyActivityName(TLivestockActivityType::atOpening)}},
                QStringLiteral("EventID"));
            // Qty is left out here because the total is known only after the animal's last
            // paddock.
            AppendRoutineRow(db, QStringLiteral("Changes"),
                             {{QStringLiteral("EventID"), event},
                              {QStringLiteral("AnimalID"), animal},
                              {QStringLiteral("ChangeType"), 8}});
        }
        if (event.isNull())
            continue;
        AppendRoutineRow(db, QStringLiteral("AnimalLocationChange"),
                         {{QStringLiteral("EventID"), event},
                          {QStringLiteral("AnimalID"), animal},
                          {QStringLiteral("PaddockID"), paddockID},
                          {QStringLiteral("HeadCount"), it->second},
                          {QStringLiteral("ChangeType"), 4}});
        total += it->second;
    }
    // The loop closes an animal only when the next one starts, so the last is closed here. With no
    // locations event is null and nothing is written.
    closeAnimal();
    // Comes last because the counts above, and ResolveUnknownPaddocks before them, may still read
    // this paddock.
    aContext.RunQuery(
        QStringLiteral("UPDATE \"Animal\" SET \"PaddockID\" = NULL WHERE \"AnimalType\" = 1"), {},
        true, QStringLiteral("cSQL_ClearAnimalFieldsUnusedForMobs"));
    transaction.Commit();
    // The old counts are dropped only after the commit, so they remain if writing the opening rows
    // fails.
    if (aContext.DatasetHasTable(PreviousLocationTable))
        db.DeleteTable(PreviousLocationTable);
}
