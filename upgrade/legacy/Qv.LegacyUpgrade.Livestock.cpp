/*
 * Brings the livestock rows of an older dataset to the current form, one free function per step.
 * The steps hand nothing to each other: they share the context and meet in the tables, so one step
 * may find rows that another has rewritten. Reads go through RunQuery with its third argument
 * false and writes with it true. Where rows are handled one at a time, they are first read into
 * memory and then written, so no cursor is open over rows being changed. Activity names and the
 * on-feed repair come from services that raise when they are not registered, so the steps test for
 * work before asking for them.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"

#include "database/access/ADatabaseProvider.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.LivestockServices.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace {

constexpr int DescriptionLength = 40; // Animal.Description
constexpr int WeightMeasurementType = 11;

// The rows of a statement's first column.
QVariantList FirstColumn(QSqlQuery aQuery)
{
    QVariantList values;
    while (aQuery.next())
        values << aQuery.value(0);
    return values;
}

// True when the statement gives at least one row; only the first is fetched, so callers select the
// constant 1 rather than real columns.
bool HasRows(TQvLegacyUpgradeContext& aContext, const QString& aSql, const QVariantList& aValues,
             const QString& aName)
{
    return aContext.RunQuery(aSql, aValues, false, aName).next();
}

// The mob's name with its number, cut so that the number fits the field. A name of the field's
// full length gives up its last four characters, as older versions did, whatever the number.
QString NumberedMobName(const QString& aName, int aNumber)
{
    // The suffix length decides how much of the name stays. A 40-character name with number 7 is
    // cut to 36 and ends at 38 characters. With number 12345 the suffix takes 6, 36 + 6 passes 40,
    // and the cut is made again from the full name at 34. A 39-character name with number 7 is cut
    // to 38.
    const QString suffix = QStringLiteral("-%1").arg(aNumber);
    QString name = aName.size() == DescriptionLength ? aName.left(DescriptionLength - 4) : aName;
    if (name.size() + suffix.size() > DescriptionLength)
        name = aName.left(DescriptionLength - suffix.size());
    return name + suffix;
}

// An event's date-time at its midnight, as each engine keeps a date-time.
QString MidnightOf(const TDbDialect& aDialect, const QString& aColumn)
{
    // The embedded engine's date-times are handled as text whose first ten characters are the
    // date: 2009-03-14T15:20:00.000 becomes 2009-03-14T00:00:00.000. The fixed tail keeps the text
    // in one shape, so values still compare and sort as text. The other engine truncates a real
    // timestamp.
    return aDialect.Embedded() ? QStringLiteral("substr(%1, 1, 10) || 'T00:00:00.000'").arg(aColumn)
                               : QStringLiteral("date_trunc('day', %1)").arg(aColumn);
}

// The data-access layer's current database is the upgrade's while a livestock service works on
// it; what was current before is current again afterwards.
class TUpgradeDatabaseScope
{
public:
    // Both old values are copied before either is overwritten, so scopes may be nested. The
    // database is held by address only and must outlive the scope.
    explicit TUpgradeDatabaseScope(TMvDataBase& aDatabase)
        : FState(DatabaseProviderState())
        , FOverride(FState.UpgradeOverride)
        , FDatabase(FState.UpgradeDatabase)
    {
        FState.UpgradeOverride = true;
        FState.UpgradeDatabase = [database = &aDatabase] { return database; };
    }
    ~TUpgradeDatabaseScope()
    {
        // Runs on an exception as well, so a failing service does not leave the upgrade's database
        // current for later callers.
        FState.UpgradeOverride = FOverride;
        FState.UpgradeDatabase = FDatabase;
    }
    // A copy would put the saved state back a second time, possibly over a newer one.
    TUpgradeDatabaseScope(const TUpgradeDatabaseScope&) = delete;
    TUpgradeDatabaseScope& operator=(const TUpgradeDatabaseScope&) = delete;

private:
    // Must stay the first member: members are initialised in declaration order, and the two below
    // are read through this reference.
    TDatabaseProviderState& FState;
    bool FOverride;
    std::function<TMvDataBase*()> FDatabase;
};

} // namespace

// Gives each stock movement into a location a weight row, unless the event and animal already have
// one. That test lets the step run again without adding the same rows twice.
void InsertStockTransWeightRecords(TQvLegacyUpgradeContext& aContext)
{
    // The weight unit with factor 1 is the base unit of its measurement type; the copied weights
    // are labelled with it, not converted.
    QSqlQuery unit = aContext.RunQuery(
        QStringLiteral("SELECT \"Measurement Units ID\" FROM \"MeasUnit\" WHERE "
                       "\"Measurement Type ID\" = ? AND \"Factor\" = 1"),
        {WeightMeasurementType}, false, QStringLiteral("InsertStockTransWeightRecords"));
    // Zero stands in when the dataset has no such unit; the weights are still copied.
    const int unitID = unit.next() ? unit.value(0).toInt() : 0;
    // The average per head goes across only where both tables have it: a column list and a
    // value list of different lengths is no statement.
    const bool average =
        !aContext.FieldMissing(QStringLiteral("AnimalWeight"), QStringLiteral("AvgUnitPerHead")) &&
        !aContext.FieldMissing(QStringLiteral("StockTrans"), QStringLiteral("AvgUnitPerHead"));
    const QString columns =
        QStringLiteral("\"EventID\", \"AnimalID\", \"Weight\", \"WeightUnit\"") +
        (average ? QStringLiteral(", \"AvgUnitPerHead\"") : QString());
    const QString values = QStringLiteral("S.\"EventID\", S.\"AnimalID\", S.\"Weight\", ?") +
                           (average ? QStringLiteral(", S.\"AvgUnitPerHead\"") : QString());
    // The unit is the statement's only bound value and stands fourth in the select list, matching
    // WeightUnit in the column list. Any column added to one list must be added to the other at
    // the same place.
    aContext.RunQuery(
        QStringLiteral("INSERT INTO \"AnimalWeight\"\r  (%1)\rSELECT %2\rFROM "
                       "\"StockTrans\" S\rWHERE S.\"To\" > 0\rAND NOT EXISTS\r   "
                       "(SELECT *\r    FROM \"AnimalWeight\" A\r    WHERE A.\"EventID\" "
                       "= S.\"EventID\"\r    AND A.\"AnimalID\" = S.\"AnimalID\")")
            .arg(columns, values),
        {unitID}, true, QStringLiteral("InsertStockTransWeightRecords"));
}

// Writes the sum of an event's LifeType 3 quantities into every LifeEvents row of that event,
// whatever its type. Born rows of 4 and 6 leave all the event's rows at 10. The step has no test
// for earlier work: a second run would add up the totals, 10 + 10, and write 20, so the run order
// must keep it to one run.
void UpdateBirthByClassQty(TQvLegacyUpgradeContext& aContext)
{
    // The sums are read before any row changes: the born rows are among those rewritten.
    QSqlQuery sums = aContext.RunQuery(
        QStringLiteral("SELECT \"EventID\", SUM(\"Qty\") FROM \"LifeEvents\" WHERE \"LifeType\" "
                       "= 3 GROUP BY \"EventID\""),
        {}, false, QStringLiteral("UpdateBirthByClassQty"));
    std::vector<std::pair<QVariant, QVariant>> events;
    while (sums.next())
        events.emplace_back(sums.value(0), sums.value(1));
    for (const auto& [event, total] : events)
        aContext.RunQuery(
            QStringLiteral("UPDATE \"LifeEvents\" SET \"Qty\" = ? WHERE \"EventID\" = ?"),
            {total, event}, true, QStringLiteral("UpdateBirthByClassQty"));
}

// Moves quantities from one per life event row to one per event. Births and the other type are
// reduced differently, hence two inserts. Neither looks for rows already in the target, so this
// too relies on being run once.
void MigrateQtyToLifeEventsQty(TQvLegacyUpgradeContext& aContext)
{
    CreateOrUpgradeNamedTable(aContext.Database(), QStringLiteral("LifeEventsQty"), QString(),
                              nullptr);
    // An average, not a sum, because UpdateBirthByClassQty leaves the same total on every row of a
    // birth event: two rows of 10 give 20 / 2 = 10, where a sum would double it. COUNT skips
    // nulls, and NULLIF turns a count of zero into null, so an event without quantities gets a
    // null instead of a division by zero.
    aContext.RunQuery(
        QStringLiteral("INSERT INTO \"LifeEventsQty\" (\"EventID\", \"Qty\") SELECT \"EventID\", "
                       "SUM(\"Qty\") / NULLIF(COUNT(\"Qty\"), 0) FROM \"LifeEvents\" WHERE "
                       "\"LifeType\" IN (1, 3) GROUP BY \"EventID\""),
        {}, true, QStringLiteral("MigrateQtyToLifeEventsQty"));
    // These rows each carry their own share, so they are added: 3 and 5 give 8.
    aContext.RunQuery(
        QStringLiteral("INSERT INTO \"LifeEventsQty\" (\"EventID\", \"Qty\") SELECT \"EventID\", "
                       "SUM(\"Qty\") FROM \"LifeEvents\" WHERE \"LifeType\" = 0 GROUP BY "
                       "\"EventID\""),
        {}, true, QStringLiteral("MigrateQtyToLifeEventsQty"));
}

// Gives a birth event a LifeType 3 row when it has a LifeType 1 row in a class whose MobStatus is
// 1 but no LifeType 3 row yet. The new row copies the old one and names the row's own class as
// parent class too.
void InsertMissingMobBornRecords(TQvLegacyUpgradeContext& aContext)
{
    // Tested before the call below, which works on LifeEvents by name; the insert also needs
    // AnimalClass for its join.
    if (!aContext.DatasetHasTable(QStringLiteral("LifeEvents")) ||
        !aContext.DatasetHasTable(QStringLiteral("AnimalClass")))
        return;
    CreateOrUpgradeNamedTable(aContext.Database(), QStringLiteral("LifeEvents"), QString(),
                              nullptr);
    // The NOT EXISTS test sees the table as it was before the statement, so an event with two
    // matching rows gains two. Qty is not in the column list and is not copied. On a later run the
    // rows added here make the test fail, and nothing is inserted.
    aContext.RunQuery(
        QStringLiteral(
            "INSERT INTO \"LifeEvents\" (\"EventID\", \"AnimalID\", \"PaddockID\", \"ClassID\", "
            "\"Notified\", \"TotalActivityCost\", \"TotalDeviceCost\", \"LifeType\", "
            "\"ParentClassID\") SELECT l.\"EventID\", l.\"AnimalID\", l.\"PaddockID\", "
            "l.\"ClassID\", l.\"Notified\", l.\"TotalActivityCost\", l.\"TotalDeviceCost\", 3, "
            "l.\"ClassID\" FROM \"LifeEvents\" l JOIN \"AnimalClass\" c ON c.\"ClassID\" = "
            "l.\"ClassID\" WHERE l.\"LifeType\" = 1 AND c.\"MobStatus\" = 1 AND NOT EXISTS "
            "(SELECT 1 FROM \"LifeEvents\" b WHERE b.\"EventID\" = l.\"EventID\" AND "
            "b.\"LifeType\" = 3)"),
        {}, true, QStringLiteral("InsertMissingMobBornRecords"));
}

void ClearMissingParents(TQvLegacyUpgradeContext& aContext)
{
    // The column name cannot be a bound value, so it is put into the text; one arg call fills all
    // three places. Zero means no parent, and the test for values above 0 leaves zero and null as
    // they are.
    for (const char* parent : {"SireAnimalID", "DamAnimalID"})
        aContext.RunQuery(
            QStringLiteral("UPDATE \"Animal\" \rSET \"%1\" = 0 \rWHERE (\"%1\" > 0) "
                           "and not (\"%1\" in (SELECT \"AnimalID\" FROM \"Animal\"))")
                .arg(QLatin1String(parent)),
            {}, true, QStringLiteral("ClearMissingParents"));
}

void ClearStockTransSameFromTo(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("StockTrans")))
        return;
    // A movement of this type whose source equals its destination loses its source. Rows where
    // either side is null do not compare equal and stay unchanged.
    aContext.RunQuery(QStringLiteral("UPDATE \"StockTrans\" SET \"From\" = 0 WHERE \"TransType\" "
                                     "= ? AND \"From\" = \"To\""),
                      {1}, true, QStringLiteral("ClearStockTransSameFromTo"));
}

void RenameChangePaddockEvents(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("Events")))
        return;
    const QVariantList oldNames{QStringLiteral("Change Paddock"),
                                QStringLiteral("Change Location")};
    // Tested first because LegacyActivityName raises when its service is not registered. A dataset
    // without the old names then passes through even in a build that lacks the service.
    if (!HasRows(aContext,
                 QStringLiteral("SELECT 1 FROM \"Events\" WHERE \"Description\" = ? OR "
                                "\"Description\" = ?"),
                 oldNames, QStringLiteral("RenameChangePaddockEvents")))
        return;
    // The bound values follow the placeholders: the new name first, then the two old ones.
    aContext.RunQuery(QStringLiteral("UPDATE \"Events\"\rSET \"Description\" = ?\rWHERE "
                                     "\"Description\" = ?\rOR \"Description\" = ?"),
                      QVariantList{LegacyActivityName(TLivestockActivityType::atChangePaddock)} +
                          oldNames,
                      true, QStringLiteral("RenameChangePaddockEvents"));
}

// Moves shearing and crutching out of the general events into ShearCrutchEvents, points the events
// at their new detail table, then removes the old rows and their types.
void MigrateShearCrutchEvents(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("ShearCrutchEvents")))
        return;
    // One condition serves the read and both deletes, so the rows deleted from GeneralEvents are
    // picked by the same rule as the rows copied. Changing it in one place only would lose or
    // strand events.
    const QString shearCrutchTypes = QStringLiteral("WHERE \"GeneralEventTypeID\" IN (4, 10)");
    struct TGeneralEvent
    {
        QVariant EventID;
        QVariant AnimalID;
        int TypeID;
        // Kept as a variant so that a null cost is carried over as null and not as zero.
        QVariant Cost;
    };
    std::vector<TGeneralEvent> general;
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT \"EventID\", \"AnimalID\", \"GeneralEventTypeID\", "
                       "\"TotalActivityCost\" FROM \"GeneralEvents\"\r") +
            shearCrutchTypes,
        {}, false, QStringLiteral("MigrateShearCrutchEvents"));
    while (rows.next())
        general.push_back({rows.value(0), rows.value(1), rows.value(2).toInt(), rows.value(3)});
    // Leaves before the name service is needed. The matching rows of GeneralEventsTypes then stay
    // as well.
    if (general.empty())
        return;
    // Fetched once, ahead of the first write, so a missing service stops the step with the tables
    // still untouched.
    const QString name = LegacyActivityName(TLivestockActivityType::atShearCrutch);
    TMvDataBase& db = aContext.Database();
    for (const TGeneralEvent& event : general) {
        QSqlQuery animal = aContext.RunQuery(
            QStringLiteral("SELECT \"MobCount\" FROM \"Animal\" WHERE \"AnimalID\" = ?"),
            {event.AnimalID}, false, QStringLiteral("MigrateShearCrutchEvents"));
        // An animal that no longer exists counts 0 head, one with a null MobCount counts as a
        // single head, and otherwise the mob's own count is used.
        const int headCount =
            !animal.next() ? 0 : (animal.value(0).isNull() ? 1 : animal.value(0).toInt());
        // An event and animal pair that already has its row is not added again, so a repeated run
        // only fills the gaps. Type 10 is stored as activity 0 and type 4 as activity 1.
        if (!HasRows(aContext,
                     QStringLiteral("SELECT 1 FROM \"ShearCrutchEvents\" WHERE \"EventID\" = ? "
                                    "AND \"AnimalID\" = ?"),
                     {event.EventID, event.AnimalID}, QStringLiteral("MigrateShearCrutchEvents")))
            AppendRoutineRow(db, QStringLiteral("ShearCrutchEvents"),
                             {{QStringLiteral("AnimalID"), event.AnimalID},
                              {QStringLiteral("EventID"), event.EventID},
                              {QStringLiteral("ActivityTypeID"), event.TypeID == 10 ? 0 : 1},
                              {QStringLiteral("HeadCount"), headCount},
                              {QStringLiteral("Cost"), event.Cost}});
        // Done even when the detail row was already there, so the event header always ends up
        // naming the new table.
        aContext.RunQuery(QStringLiteral("UPDATE \"Events\" SET \"EventDetails\" = ?, "
                                         "\"Description\" = ? WHERE \"EventID\" = ?"),
                          {QStringLiteral("ShearCrutchEvents"), name, event.EventID}, true,
                          QStringLiteral("MigrateShearCrutchEvents"));
    }
    // Only reached after every row has been copied; a failure in the loop raises past both deletes
    // and leaves the source rows for another run.
    aContext.RunQuery(QStringLiteral("DELETE FROM \"GeneralEvents\"\r") + shearCrutchTypes, {},
                      true, QStringLiteral("MigrateShearCrutchEvents"));
    aContext.RunQuery(QStringLiteral("DELETE FROM \"GeneralEventsTypes\"\r") + shearCrutchTypes, {},
                      true, QStringLiteral("MigrateShearCrutchEvents"));
}

void SetNullSexIDs(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(
        QStringLiteral("UPDATE \"Animal\"\rSET \"SexID\" = 0\rWHERE \"SexID\" IS Null"), {}, true,
        QStringLiteral("SetNullSexIDs"));
}

void MigrateLivestockTests(TQvLegacyUpgradeContext& aContext)
{
    // Any row in TestTypes means the types have been set up already, and the step leaves them
    // alone.
    QSqlQuery count =
        aContext.RunQuery(QStringLiteral("SELECT COUNT(*) AS TestTypesCount FROM \"TestTypes\""),
                          {}, false, QStringLiteral("MigrateLivestockTests"));
    if (count.next() && count.value(0).toInt() >= 1)
        return;
    // One type for each pair of description and format: three tests sharing both and a fourth with
    // another format give two types.
    aContext.RunQuery(
        QStringLiteral("INSERT INTO \"TestTypes\" (\"TestName\", \"ResultType\", \"Active\", "
                       "\"AnimalType\", \"CostType\") SELECT \"TestDescription\", \"Format\", ?, "
                       "0, 0 FROM \"Tests\" GROUP BY \"TestDescription\", \"Format\""),
        {true}, true, QStringLiteral("MigrateLivestockTests"));
    // The insert names no TestID, so each test finds the ID of its type by matching on the same
    // pair that formed the group.
    aContext.RunQuery(
        QStringLiteral("UPDATE \"Tests\" SET \"TestID\" = (SELECT tt.\"TestID\" FROM \"TestTypes\" "
                       "tt WHERE tt.\"TestName\" = \"Tests\".\"TestDescription\" AND "
                       "tt.\"ResultType\" = \"Tests\".\"Format\")"),
        {}, true, QStringLiteral("MigrateLivestockTests"));
}

// Moves an animal's CreateDate back to its earliest event when that event is older; a CreateDate
// is never moved forward. Created on 10 March with events on 2 and 5 March, the animal gets 2
// March.
void UpdateAnimalCreateDates(TQvLegacyUpgradeContext& aContext)
{
    aContext.LogInfo(QStringLiteral("Updating animal CreateDate fields"));
    // Only tables the dataset has go into the union, since naming a missing one would fail the
    // whole statement.
    QStringList sources;
    for (const char* table : {"Changes", "StockTrans", "AnimalWeight", "ApplyProduct", "LifeEvents",
                              "GeneralTransactions"})
        if (aContext.DatasetHasTable(QLatin1String(table)))
            sources << QStringLiteral("SELECT \"EventID\", \"AnimalID\" FROM \"%1\"")
                           .arg(QLatin1String(table));
    try {
        struct TLater
        {
            QVariant AnimalID;
            QVariant CreateDate;
            QVariant MinEventDate;
        };
        std::vector<TLater> later;
        // With no source table the inner select would be empty and the statement invalid, so the
        // query is skipped and the step reports no work.
        if (!sources.isEmpty()) {
            QSqlQuery rows = aContext.RunQuery(
                QStringLiteral("SELECT a.\"AnimalID\" AS animID, a.\"CreateDate\", "
                               "m.\"MinEventDate\" FROM \"Animal\" a JOIN (SELECT x.\"AnimalID\", "
                               "MIN(e.\"Date\") AS \"MinEventDate\" FROM (%1) x JOIN \"Events\" e "
                               "ON e.\"EventID\" = x.\"EventID\" GROUP BY x.\"AnimalID\") m ON "
                               "m.\"AnimalID\" = a.\"AnimalID\" WHERE a.\"CreateDate\" > "
                               "m.\"MinEventDate\" ORDER BY a.\"AnimalID\"")
                    .arg(sources.join(QStringLiteral(" UNION ALL "))),
                {}, false, QStringLiteral("UpdateAnimalCreateDates"));
            while (rows.next())
                later.push_back({rows.value(0), rows.value(1), rows.value(2)});
        }
        if (later.empty())
            aContext.LogInfo(
                QStringLiteral("No animals required their CreateDate fields to be updated"));
        // For the log only; the update writes the event date just as it was read.
        const auto shortDate = [](const QVariant& aValue) {
            return TDbDialect::ParseDateTime(aValue).date().toString(QStringLiteral("dd/MM/yyyy"));
        };
        for (const TLater& animal : later) {
            aContext.RunQuery(
                QStringLiteral("UPDATE \"Animal\" SET \"CreateDate\" = ? WHERE \"AnimalID\" = ?"),
                {animal.MinEventDate, animal.AnimalID}, true,
                QStringLiteral("UpdateAnimalCreateDates"));
            aContext.LogInfo(QStringLiteral("Updated CreateDate from %1 to %2 for Animal ID %3")
                                 .arg(shortDate(animal.CreateDate), shortDate(animal.MinEventDate))
                                 .arg(animal.AnimalID.toInt()));
        }
    } catch (...) {
        // The closing line is logged on failure too, so the opening line has its partner in the
        // log; the exception then goes on to end the run.
        aContext.LogInfo(QStringLiteral("Completed updating animal CreateDate fields"));
        throw;
    }
    aContext.LogInfo(QStringLiteral("Completed updating animal CreateDate fields"));
}

void SetClassColoursAndPatterns(TQvLegacyUpgradeContext& aContext)
{
    // Red, green, blue, purple, maroon, olive, teal, navy, fuchsia, lime.
    static constexpr std::array<int, 10> colours{255,   32768,   16711680, 8388736,  128,
                                                 32896, 8421376, 8388608,  16711935, 65280};
    // The order matters: a type's position in this list picks its colour, so a fixed order gives
    // the same colours on each run over the same types.
    QSqlQuery types = aContext.RunQuery(
        QStringLiteral("SELECT \"AnimalTypeID\", \"Pattern\", \"Colour\" FROM \"AnimalType\" "
                       "ORDER BY \"AnimalTypeID\""),
        {}, false, QStringLiteral("SetClassColoursAndPatterns"));
    struct TType
    {
        QVariant ID;
        QVariant Pattern;
        QVariant Colour;
    };
    std::vector<TType> all;
    while (types.next())
        all.push_back({types.value(0), types.value(1), types.value(2)});
    // The index counts complete types as well, so filling one type does not shift the colour of
    // the next. After ten it starts again: the twelfth type has index 11 and takes the second
    // colour, 32768. Types may therefore share a colour.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TType& type = all[i];
        if (!type.Pattern.isNull() && !type.Colour.isNull())
            continue;
        // Only the null half is replaced; a pattern or colour that is already set is written back
        // unchanged.
        aContext.RunQuery(
            QStringLiteral("UPDATE \"AnimalType\" SET \"Pattern\" = ?, \"Colour\" = ? WHERE "
                           "\"AnimalTypeID\" = ?"),
            {type.Pattern.isNull() ? QVariant(0) : type.Pattern,
             type.Colour.isNull() ? QVariant(colours[i % colours.size()]) : type.Colour, type.ID},
            true, QStringLiteral("SetClassColoursAndPatterns"));
    }
    // Follows the loop because classes take the colour of their type, which may only just have
    // been filled in. A class that has a colour keeps both its values.
    aContext.RunQuery(
        QStringLiteral("UPDATE \"AnimalClass\"\rSET \"Pattern\" = 0, \"Colour\" = "
                       "(\r  SELECT T.\"Colour\"\r  FROM \"AnimalType\" T\r  WHERE "
                       "T.\"AnimalTypeID\" = \"AnimalClass\".\"AnimalTypeID\"\r)\rWHERE "
                       "\"Colour\" IS NULL"),
        {}, true, QStringLiteral("SetClassColoursAndPatterns"));
}

void ClearEventsDayFraction(TQvLegacyUpgradeContext& aContext)
{
    const QString date = QStringLiteral("\"Date\"");
    // Safe to repeat, since midnight maps to itself.
    aContext.RunQuery(QStringLiteral("UPDATE \"Events\" SET %1 = %2 WHERE %1 IS NOT NULL")
                          .arg(date, MidnightOf(aContext.Database().Dialect(), date)),
                      {}, true, QStringLiteral("ClearEventsDayFraction"));
}

// Fills in the missing head count of mob weighings that have an average per head. The count comes
// from the stock movement of the same event and animal, or failing that from where the mob stood
// on the event's date.
void FixAnimalWeightRecords(TQvLegacyUpgradeContext& aContext)
{
    struct TWeighing
    {
        QVariant EventID;
        QVariant AnimalID;
        QVariant Date;
        QVariant MobCount;
    };
    std::vector<TWeighing> weighings;
    const QString name = QStringLiteral("FixAnimalWeightRecords");
    // MAX makes the subquery give a single value even with several movements, and null when there
    // is none, which sends the weighing to the fallback below.
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT w.\"EventID\", w.\"AnimalID\", e.\"Date\", (SELECT MAX(s.\"Qty\") "
                       "FROM \"StockTrans\" s WHERE s.\"EventID\" = w.\"EventID\" AND "
                       "s.\"AnimalID\" = w.\"AnimalID\") FROM \"AnimalWeight\" w JOIN \"Animal\" "
                       "a ON a.\"AnimalID\" = w.\"AnimalID\" JOIN \"Events\" e ON e.\"EventID\" = "
                       "w.\"EventID\" WHERE a.\"AnimalType\" = 1 AND w.\"MobCount\" IS NULL AND "
                       "COALESCE(w.\"AvgUnitPerHead\", 0) > 0"),
        {}, false, name);
    while (rows.next())
        weighings.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
    for (TWeighing& weighing : weighings) {
        if (weighing.MobCount.isNull()) {
            const auto locations = TMvStoredRoutineManager::Instance().GetFunction(
                aContext.Database(), QStringLiteral("Lstk_Mobs_LocationsFromDate"),
                {weighing.AnimalID, -1, TDbDialect::ParseDateTime(weighing.Date)});
            locations->Run();
            TMvQuery& found = *locations->Dataset();
            found.First();
            // Only the first row is used; with no row the count stays null.
            if (!found.Eof())
                weighing.MobCount = found.FieldByName(QStringLiteral("TotalHeadCount")).Value();
        }
        // With no count from either source, the weighing keeps its null instead of a made-up
        // number.
        if (weighing.MobCount.isNull())
            continue;
        // Repeats the conditions of the read, so a count already present is not overwritten.
        // Several weighings of one event and animal are all filled by the first update, and the
        // later ones match nothing.
        aContext.RunQuery(
            QStringLiteral("UPDATE \"AnimalWeight\" SET \"MobCount\" = ? WHERE \"EventID\" = ? "
                           "AND \"AnimalID\" = ? AND \"MobCount\" IS NULL AND "
                           "COALESCE(\"AvgUnitPerHead\", 0) > 0"),
            {weighing.MobCount.toInt(), weighing.EventID, weighing.AnimalID}, true, name);
    }
}

void RenameDuplicateMobNames(TQvLegacyUpgradeContext& aContext)
{
    // Names are compared without regard to case, and the engine's own LOWER is used here and in
    // the lookup below, so both fold letters alike.
    const QVariantList shared = FirstColumn(aContext.RunQuery(
        QStringLiteral("SELECT LOWER(\"Description\") FROM \"Animal\" WHERE \"AnimalType\" = 1 "
                       "AND \"Description\" IS NOT NULL GROUP BY LOWER(\"Description\") HAVING "
                       "COUNT(*) > 1"),
        {}, false, QStringLiteral("FindDuplicateMobNames")));
    for (const QVariant& lowerName : shared) {
        QSqlQuery mobs = aContext.RunQuery(
            QStringLiteral("SELECT \"AnimalID\", \"Description\"\r\nFROM \"Animal\" a\r\nWHERE "
                           "LOWER(a.\"Description\") = ?\r\nAND a.\"AnimalType\" = 1\r\nORDER BY "
                           "a.\"AnimalID\""),
            {lowerName}, false, QStringLiteral("OneDuplicatedMobName"));
        std::vector<std::pair<QVariant, QString>> named;
        while (mobs.next())
            named.emplace_back(mobs.value(0), mobs.value(1).toString());
        // Starts again for each shared name, and every mob of the group gets a number, the first
        // included: North and north become North-1 and north-2, in the order of their IDs, each
        // keeping its own spelling.
        int number = 0;
        for (const auto& [animal, description] : named)
            aContext.RunQuery(QStringLiteral("UPDATE \"Animal\"\r\nSET \"Description\" = "
                                             "?\r\nWHERE \"AnimalID\" = ?"),
                              {NumberedMobName(description, ++number), animal}, true,
                              QStringLiteral("RenameMob"));
    }
}

void RepairOnFeedData(TQvLegacyUpgradeContext& aContext)
{
    // An empty Changes table ends the step here, before the repair service is asked for, so such a
    // dataset does not need it.
    if (!aContext.DatasetHasTable(QStringLiteral("Changes")) ||
        !HasRows(aContext, QStringLiteral("SELECT 1 FROM \"Changes\""), {},
                 QStringLiteral("RepairOnFeedData")))
        return;
    // The repairer's views open their tables when they are made: on the upgrade's database,
    // so it is made current first.
    const TUpgradeDatabaseScope current(aContext.Database());
    // Declared after the scope, so this reference is released before the earlier database is made
    // current again.
    const auto repairer =
        RequiredLegacyUpgradeService<IOnFeedRepairer>(QStringLiteral("IOnFeedRepairer"));
    repairer->RepairOnFeedData();
}

// For product events on a single animal that is not a mob, the stored rate becomes the product
// quantity and Qty is cleared. A row with Rate 5 and no ProductQty ends with ProductQty 5 and Qty
// null.
void FixApplyProductsForSplitAnimals(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("FixApplyProductsForSplitAnimals");
    const QVariantList events = FirstColumn(aContext.RunQuery(
        QStringLiteral("SELECT p.\"EventID\" FROM \"ApplyProduct\" p JOIN \"Animal\" a ON "
                       "a.\"AnimalID\" = p.\"AnimalID\" WHERE p.\"ProductQty\" IS NULL AND "
                       "a.\"AnimalType\" = 0 AND (SELECT COUNT(DISTINCT x.\"AnimalID\") FROM "
                       "\"ApplyProduct\" x WHERE x.\"EventID\" = p.\"EventID\") = 1 GROUP BY "
                       "p.\"EventID\""),
        {}, false, name));
    // The event ID alone is enough to pick the rows, because the read admitted only events with
    // one distinct animal.
    for (const QVariant& event : events)
        aContext.RunQuery(QStringLiteral("UPDATE \"ApplyProduct\" SET \"Qty\" = NULL, "
                                         "\"ProductQty\" = \"Rate\" WHERE \"EventID\" = ?"),
                          {event}, true, name);
}

void RenameMuelsingEventType(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("GeneralEventsTypes")))
        return;
    // Matches the misspelling in any mix of case; once corrected, the text no longer matches.
    aContext.RunQuery(QStringLiteral("UPDATE \"GeneralEventsTypes\" SET \"Description\" = ? WHERE "
                                     "UPPER(\"Description\") = ?"),
                      {QStringLiteral("Mulesing"), QStringLiteral("MUELSING")}, true,
                      QStringLiteral("RenameMuelsingEventType"));
}

void RemoveDuplicateFleeceQualities(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("QualityUDef")))
        return;
    const QString name = QStringLiteral("qryFixQualityUDef");
    // Used for grouping, reading, sorting and inserting, so the first three values of each row
    // read are in the order in which the insert binds them.
    const QString key = QStringLiteral("\"EventID\", \"DeliveryID\", \"QualityID\"");
    if (!HasRows(aContext,
                 QStringLiteral("SELECT 1 FROM \"QualityUDef\" GROUP BY %1 HAVING COUNT(*) > 1")
                     .arg(key),
                 {}, name))
        return;
    // One row per quality of a delivery; which of the equal rows gives its description and
    // value does not matter, so the first read serves.
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT %1, \"DescriptionID\", \"Value\" FROM \"QualityUDef\" ORDER BY %1")
            .arg(key),
        {}, false, name);
    std::vector<QVariantList> kept;
    while (rows.next()) {
        const QVariantList row{rows.value(0), rows.value(1), rows.value(2), rows.value(3),
                               rows.value(4)};
        // Comparing with the last kept row is enough because the sort puts equal keys next to each
        // other. Keys (1, 2, 3), (1, 2, 3), (1, 2, 4) keep the first and third rows.
        if (kept.empty() || kept.back().mid(0, 3) != row.mid(0, 3))
            kept.push_back(row);
    }
    TMvDataBase& db = aContext.Database();
    // The whole table is emptied and refilled, so both belong to one transaction: the delete must
    // not become lasting without the inserts.
    TDbTransaction transaction(db);
    aContext.RunQuery(QStringLiteral("DELETE FROM \"QualityUDef\""), {}, true, name);
    for (const QVariantList& row : kept)
        aContext.RunQuery(QStringLiteral("INSERT INTO \"QualityUDef\" (%1, \"DescriptionID\", "
                                         "\"Value\") VALUES (?, ?, ?, ?, ?)")
                              .arg(key),
                          row, true, name);
    transaction.Commit();
    // Logged after the commit, so the message appears only when the rows have really been
    // replaced.
    aContext.LogInfo(QStringLiteral("Data upgrade removed duplicate fleece quality records"));
}
