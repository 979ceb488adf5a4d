// Where mobs stand: the location records in memory, and the location history with the view of
// the current locations and the locations at a date, on both engines.

#include "core/base/RtlExcept.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "livestock/FAnimalLocationBaseP.h"
#include "livestock/FAnimalLocationD.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A concrete list with the storage members stubbed out, so that adding, finding, copying and
// removing can be tested without loading or saving anything.
class TMemoryLocations : public TAbstractAnimalLocationList
{
public:
    using TAbstractAnimalLocationList::TAbstractAnimalLocationList;
    void DeleteAllAnimalLocations() override { Clear(); }
    void CalcDaysSinceLastMovement() override {}
    void Load() override {}
    void Save(bool) override {}
};

// A mob counted by hand: an opening of 40 on River (5), 10 moved to Hill (6), 5 sold from
// River, rows that move nothing (types 0 and 2), then 3 moved from Hill to Creek (7) by rows
// written without a known paddock (5 and 7). Mob 2 shares the move; individual 3 never moved.
class AnimalLocationsTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* table : {"Events", "Changes", "Animal", "AnimalLocationChange", "Paddock"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // The view is built over the tables, so it follows them; the rows come afterwards and are
        // seen by the view because it reads the history when queried.
        CreateAnimalLocationView(*fDb);
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        for (const auto& [id, name, property] :
             {std::tuple{5, "River", 3}, std::tuple{6, "Hill", 3}, std::tuple{7, "Creek", 4}})
            Sql("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\") VALUES "
                "(?, ?, ?)",
                {id, name, property});
        AddAnimal(1, 1, QDate(2020, 1, 1));
        AddAnimal(2, 1, QDate(2020, 1, 1));
        AddAnimal(3, 0, QDate(2019, 6, 1));
        AddEvent(100, QDate(2020, 1, 1));
        AddEvent(101, QDate(2020, 2, 1));
        AddEvent(102, QDate(2020, 3, 1));
        AddEvent(103, QDate(2020, 4, 1));
        AddEvent(104, QDate(2020, 5, 1));
        // Each row is event, animal, paddock, head and type. Types 1 and 5 take head away, 3, 4
        // and 7 add them. For mob 1 River is 40 - 10 - 5 = 25, Hill 10 - 3 = 7 and Creek 3;
        // counting the 99 or the 9 by mistake would show at once. The first element names
        // std::tuple because the type of the list is deduced from it.
        for (const auto& [event, animal, paddock, head, type] : {std::tuple{100, 1, 5, 40, 4},
                                                                 {101, 1, 5, 10, 1},
                                                                 {101, 1, 6, 10, 4},
                                                                 {102, 1, 5, 5, 1},
                                                                 {103, 1, 6, 99, 0},
                                                                 {103, 1, 6, 9, 2},
                                                                 {104, 1, 6, 3, 5},
                                                                 {104, 1, 7, 3, 7},
                                                                 {101, 2, 7, 4, 3}})
            Sql("INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", \"PaddockID\", "
                "\"HeadCount\", \"ChangeType\") VALUES (?, ?, ?, ?, ?)",
                {event, animal, paddock, head, type});
        // Event 101 is linked to both mobs, while 100 and 103 get no row here. The test that
        // deletes a mob's locations depends on both facts.
        for (const auto& [event, animal] : {std::pair{101, 1}, {101, 2}, {102, 1}, {104, 1}})
            Sql("INSERT INTO \"Changes\" (\"EventID\", \"AnimalID\", \"ChangeType\") VALUES (?, ?, "
                "1)",
                {event, animal});
        fData = std::make_unique<TAnimalLocationData>(fDb.get());
    }

    void TearDown() override
    {
        // The data object was given a bare pointer to the database, so it is released before the
        // base fixture is torn down.
        fData.reset();
        DbAccessTest::TearDown();
    }

    void Sql(const char* aSql, const QVariantList& aValues = {})
    {
        fDb->Execute(QString::fromLatin1(aSql), aValues);
    }

    QVariant Stored(const QDate& aDate) const
    {
        // Dates are stored at midnight, as text on the embedded engine and as a date-time on the
        // remote one.
        const QDateTime at(aDate, QTime(0, 0));
        return Remote() ? QVariant(at)
                        : QVariant(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }

    void AddAnimal(int aID, int aType, const QDate& aCreated)
    {
        // MobCount starts at 0, so a later count other than 0 must have been written by the code
        // under test.
        Sql("INSERT INTO \"Animal\" (\"AnimalID\", \"ClassID\", \"Description\", \"CreateDate\", "
            "\"AnimalType\", \"MobCount\") VALUES (?, 1, 'a', ?, ?, 0)",
            {aID, Stored(aCreated), aType});
    }

    void AddEvent(int aID, const QDate& aDate)
    {
        Sql("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"EventDetails\", \"Description\") "
            "VALUES (?, ?, 'Changes', 'Move Stock')",
            {aID, Stored(aDate)});
    }

    // The statement's rows, their columns joined by "|".
    QStringList Rows(const char* aSql)
    {
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(u'|');
        }
        return rows;
    }

    // The named columns of every row the iteration hands over.
    static TOnIterateQueryRecord Collect(QStringList& aRows, const QStringList& aColumns)
    {
        // The columns are copied into the callback because callers pass a temporary list. The rows
        // are held by reference, so the caller's list has to outlive the callback. Answering true
        // asks for the next row.
        return [&aRows, aColumns](TDbQuery& aRow) {
            QStringList fields;
            for (const QString& column : aColumns)
                fields << aRow.FieldByName(column).AsString();
            aRows << fields.join(u'|');
            return true;
        };
    }

    std::unique_ptr<TAnimalLocationData> fData;
};

} // namespace

TEST(AnimalLocation, ChangesMarkAReadLocationModifiedAndLeaveANewOneInserted)
{
    TAnimalLocation fresh(5, 10);
    fresh.SetPaddockID(6);
    fresh.SetHeadCount(12);
    // Both setters ran, yet the status is still usInserted and not usModified, and the saved
    // paddock is the 5 it was built with, not the 6 it has now.
    EXPECT_EQ(fresh.Status(), TUpdateStatus::usInserted);
    EXPECT_EQ(fresh.SavedPaddockID(), 5);
    EXPECT_EQ(TAnimalLocation(0, 1).PaddockName(), "(unknown)");

    TMemoryLocations locations(1);
    EXPECT_EQ(locations.TotalHeadCount(), 0);
    locations.AddAnimalLocation(std::make_unique<TAnimalLocation>(fresh));
    locations.AddAnimalLocation(std::make_unique<TAnimalLocation>(6, 3));
    // Both locations are on paddock 6; Find answers the index of the first one, not an ID.
    EXPECT_EQ(locations.Find(6), 0);
    EXPECT_EQ(locations.Find(9), -1);
    // The copy of the first location has 12 head and the second 3.
    EXPECT_EQ(locations.TotalHeadCount(), 15);
    TMemoryLocations copy(2);
    copy.Assign(locations);
    EXPECT_EQ(copy.GetAnimalLocation(0)->HeadCount(), 12);
    // Assign carries the status over along with the head count.
    EXPECT_EQ(copy.GetAnimalLocation(0)->Status(), TUpdateStatus::usInserted);
    // Removal goes by the object and not by its values: the copy's second location also has 3 head
    // on paddock 6, but it belongs to another list. The list's own location is removed, and its
    // former index 1 is answered.
    EXPECT_EQ(locations.RemoveAnimalLocation(copy.GetAnimalLocation(1)), -1);
    EXPECT_EQ(locations.RemoveAnimalLocation(locations.GetAnimalLocation(1)), 1);
    EXPECT_EQ(locations.LocationCount(), 1);
    EXPECT_THROW(locations.GetAnimalLocation(1), EListError);
}

TEST_P(AnimalLocationsTest, ALocationReadFromARowKeepsItsSavedPaddockUntilReset)
{
    TMemoryLocations locations(1);
    int visited = 0;
    fData->IterateAnimalLocations(1, [&](TDbQuery& aRow) {
        ++visited;
        // The row is added first, then "&& false" makes the answer false whatever the add
        // returned, so one of the mob's three locations is read.
        return locations.AddAnimalLocation(aRow) && false;
    });
    EXPECT_EQ(visited, 1) << "a callback that answers false stops the iteration";
    TAnimalLocation& read = *locations.GetAnimalLocation(0);
    EXPECT_EQ(read.Status(), TUpdateStatus::usUnmodified);
    // The order of the rows is not fixed here, so the checks hold for River, Hill or Creek alike.
    EXPECT_FALSE(read.PaddockName().isEmpty());
    read.SetPaddockID(0);
    EXPECT_EQ(read.Status(), TUpdateStatus::usModified);
    EXPECT_EQ(read.PaddockName(), "(unknown)") << "the name is looked up again";
    EXPECT_NE(read.SavedPaddockID(), 0);
    // The reset takes the present paddock, 0, as the saved one.
    read.ResetStatus(TUpdateStatus::usUnmodified);
    EXPECT_EQ(read.SavedPaddockID(), 0);
}

TEST_P(AnimalLocationsTest, TheViewAndTheRoutineSumTheHistory)
{
    // Individual 3 has no history rows and so does not appear in the view.
    EXPECT_EQ(Rows("SELECT \"AnimalId\", \"PaddockId\", \"HeadCount\" FROM \"AnimalLocation\" "
                   "ORDER BY \"AnimalId\", \"PaddockId\""),
              (QStringList{"1|5|25", "1|6|7", "1|7|3", "2|7|4"}));
    QStringList now;
    fData->IterateAnimalLocations(1, Collect(now, {"PaddockId", "HeadCount", "PaddockName"}));
    // Sorted because the order of the iteration is not under test; sorting as text works while the
    // paddock IDs have one digit.
    now.sort();
    EXPECT_EQ(now, (QStringList{"5|25|River", "6|7|Hill", "7|3|Creek"}));

    const struct
    {
        // Events on the day itself count: the opening of 1 January 2020 is there on that date and
        // absent the day before.
        QDate At;
        // -1 and 0 match no event and leave nothing out. Without event 101 its 10 head never left
        // River, so 40 - 5 = 35 stand there and Hill has no row.
        int ExcludedEvent;
        // The total is the mob's sum over its paddocks and is repeated on each row: 30 + 10 = 40
        // on 1 February. The move of 3 head in event 104 leaves it at 35.
        QStringList Rows; // animal|paddock|head|total
    } cases[] = {
        {QDate(2019, 12, 31), -1, {}},
        {QDate(2020, 1, 1), -1, {"1|5|40|40"}},
        {QDate(2020, 2, 1), -1, {"1|5|30|40", "1|6|10|40"}},
        {QDate(2020, 3, 15), -1, {"1|5|25|35", "1|6|10|35"}},
        {QDate(2020, 3, 15), 0, {"1|5|25|35", "1|6|10|35"}},
        {QDate(2020, 3, 15), 101, {"1|5|35|35"}},
        {QDate(2020, 4, 1), -1, {"1|5|25|35", "1|6|10|35"}},
        {QDate(2021, 1, 1), -1, {"1|5|25|35", "1|6|7|35", "1|7|3|35"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.At.toString(Qt::ISODate).toStdString() + " without " +
                     std::to_string(c.ExcludedEvent));
        QStringList rows;
        fData->IterateAnimalLocationFromDate(
            1, c.ExcludedEvent, TDateTime::FromDate(c.At),
            Collect(rows, {"AnimalID", "PaddockID", "HeadCount", "TotalHeadCount"}));
        // These rows are compared unsorted, so their order by paddock is part of the expectation.
        EXPECT_EQ(rows, c.Rows);
    }
    int visited = 0;
    // The increment runs before "&& false", so the visit is counted and the iteration then
    // stopped.
    fData->IterateAnimalLocationFromDate(1, -1, TDateTime::FromDate(QDate(2021, 1, 1)),
                                         [&visited](TDbQuery&) { return ++visited && false; });
    EXPECT_EQ(visited, 1);

    // Writes 25 + 7 + 3 = 35 over the 0 the mob was inserted with.
    fData->UpdateAnimalMobCount(1);
    EXPECT_EQ(Rows("SELECT \"MobCount\" FROM \"Animal\" WHERE \"AnimalID\" = 1"),
              QStringList{"35"});
    EXPECT_TRUE(fData->IsAnimalOnPaddock(7));
    EXPECT_FALSE(fData->IsAnimalOnPaddock(8));
    // Property 4 is reached through Creek, the one paddock that belongs to it.
    EXPECT_TRUE(fData->IsAnimalOnProperty(4));
    EXPECT_FALSE(fData->IsAnimalOnProperty(9));
    EXPECT_TRUE(fData->IsPaddockUsedInActivity(6));
    EXPECT_FALSE(fData->IsPaddockUsedInActivity(8));
    EXPECT_TRUE(fData->IsPropertyUsedInActivity(3));
    EXPECT_FALSE(fData->IsPropertyUsedInActivity(9));
}

TEST_P(AnimalLocationsTest, TheLastMovementIsOntoWhereTheAnimalStandsElseItsCreation)
{
    // Rows that take head away count as movements too: River's latest is the sale in event 102 and
    // Hill's is event 104, which took 3 head off. Paddock 8 has no history for mob 1, and animal 3
    // has none at all, so both fall back to the creation date. Animal 99 does not exist and gets
    // the zero date.
    const struct
    {
        int Animal;
        int Paddock;
        QDate Answer;
    } cases[] = {{1, 5, QDate(2020, 3, 1)},
                 {1, 6, QDate(2020, 5, 1)},
                 {1, 8, QDate(2020, 1, 1)},
                 {3, 5, QDate(2019, 6, 1)},
                 {99, 5, QDate(1899, 12, 30)}};
    for (const auto& c : cases)
        EXPECT_EQ(fData->GetLastMovementDate(c.Animal, c.Paddock).ToDate(), c.Answer)
            << c.Animal << " on " << c.Paddock;
    // A TDateTime of 0 is 30 December 1899, the date expected for animal 99 above.
    EXPECT_EQ(fData->GetLastMovementDate(99, 5).Value(), 0);
}

TEST_P(AnimalLocationsTest, ChangeRowsAreWrittenByTheirKeys)
{
    // The arguments are event, animal, paddock, head and type; paddock 0 stands for one that is
    // not known yet.
    fData->InsertAnimalLocationChange(105, 2, 0, 4, 5);
    fData->InsertAnimalLocationChange(105, 2, 6, 4, 7);
    // Finds the row still on paddock 0 and gives it paddock 7 and type 1. The next call changes
    // nothing, because no row without a paddock is left.
    fData->UpdateAnimalLocationChange_PopulatePaddock(105, 2, 7, 1);
    fData->UpdateAnimalLocationChange_PopulatePaddock(105, 2, 5, 1);
    // Paddock 6 is part of the key here; the row found by it goes from 4 head of type 7 to 3 head
    // of type 4.
    fData->UpdateAnimalLocationChange(105, 2, 6, 3, 4);
    QStringList rows;
    fData->IterateAnimalLocationChanges(105, 2,
                                        Collect(rows, {"PaddockID", "HeadCount", "ChangeType"}));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"6|3|4", "7|4|1"}));
    // With a paddock given one row goes; the call for the whole event below takes the rest.
    fData->DeleteAnimalLocationChange(105, 2, 7);
    EXPECT_EQ(Rows("SELECT \"PaddockID\" FROM \"AnimalLocationChange\" WHERE \"EventID\" = 105"),
              QStringList{"6"});
    fData->DeleteAnimalLocationChangesForEvent(105, 2);
    EXPECT_TRUE(Rows("SELECT 1 FROM \"AnimalLocationChange\" WHERE \"EventID\" = 105").isEmpty());
}

TEST_P(AnimalLocationsTest, DeletingAnAnimalsLocationsKeepsTheEventsOthersShare)
{
    // Events 102 and 104 go because mob 1 was the only animal linked to them in Changes. Event 101
    // stays for mob 2, and 100 and 103 stay although no history row refers to them any more, as
    // they had no Changes row to begin with.
    fData->DeleteAllAnimalLocations(1);
    EXPECT_EQ(Rows("SELECT \"EventID\", \"AnimalID\" FROM \"AnimalLocationChange\""),
              QStringList{"101|2"});
    EXPECT_EQ(Rows("SELECT \"EventID\", \"AnimalID\" FROM \"Changes\""), QStringList{"101|2"});
    EXPECT_EQ(Rows("SELECT \"EventID\" FROM \"Events\" ORDER BY \"EventID\""),
              (QStringList{"100", "101", "103"}));
}

QV_ON_EACH_ENGINE(AnimalLocationsTest);
