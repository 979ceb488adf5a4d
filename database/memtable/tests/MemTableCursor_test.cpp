/*
 * Exercises the cursor of TMvMemTable from outside: order, search, ranges, filters, handlers,
 * transactions, master-detail links, merging and change tracking. GoogleTest builds a new fixture
 * for each test, so every test starts from the same five records, open and without an index.
 * Records are named in two ways: by ID as the cursor shows them, and by storage number, which for
 * the loaded five is the ID less one. The Ids helper walks the view from First to Eof and so moves
 * the cursor, which is why tests that care about position search or move again after it.
 */
#include "database/memtable/MvMemTable.h"

#include <gtest/gtest.h>

namespace {

// Paddock rows of activities: an auto-increment id, the activity, a name, an area, a sowing
// date and whether it is irrigated.
class MemTableCursor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fields must exist before the indexes that name them and before the records, whose values
        // are matched to fields by position. Loaded records count as unmodified, which the status
        // checks in later tests rely on.
        Define(fTable);
        // The third argument lists the descending fields and the fourth those compared without
        // case. Here Name ignores case, so creek sorts before North under ActID 10.
        fTable.AddIndex("ByActivity", "ActID;Name", {}, {"Name"});
        fTable.AddIndex("ByAreaDown", "Area", {"Area"});
        fTable.LoadRecord({1, 10, "North", 12.5, QDate(2024, 3, 1), true});
        fTable.LoadRecord({2, 10, "creek", 4.0, QDate(2024, 2, 10), false});
        // The one record with nulls. Tests use it to tell a null from false and to see where a
        // null key sorts.
        fTable.LoadRecord({3, 20, "Hill", 30.0, QVariant(), QVariant()});
        fTable.LoadRecord({4, 20, "Back", 8.25, QDate(2024, 3, 15), true});
        fTable.LoadRecord({5, 30, "River", 16.0, QDate(2023, 12, 31), false});
        fTable.Open();
    }

    // Static, so a test can give a local table the same fields without the fixture's records and
    // indexes. The order matters: Value(record, 3) elsewhere means Area because it is the fourth
    // field added, counted from zero.
    static void Define(TMvMemTable& aTable)
    {
        aTable.AddField("ID", TFieldType::ftAutoInc);
        aTable.AddField("ActID", TFieldType::ftInteger);
        aTable.AddField("Name", TFieldType::ftString);
        aTable.AddField("Area", TFieldType::ftFloat);
        aTable.AddField("Sown", TFieldType::ftDate);
        aTable.AddField("Irrigated", TFieldType::ftBoolean);
    }

    // The ids of the records the cursor shows, in its order.
    static QList<int> Ids(TMvMemTable& aTable)
    {
        QList<int> ids;
        // Leaves the cursor at Eof, on the last record shown, and the previous position is lost.
        for (aTable.First(); !aTable.Eof(); aTable.Next())
            ids << aTable.FieldByName("ID").AsInteger();
        return ids;
    }
    QList<int> Ids() { return Ids(fTable); }

    int Current() { return fTable.FieldByName("ID").AsInteger(); }

    TMvMemTable fTable;
};

} // namespace

TEST_F(MemTableCursor, MovesFollowTheOrderAndStopAtEitherEnd)
{
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 4, 5})) << "storage order without an index";
    fTable.SetIndexName("ByActivity");
    EXPECT_EQ(Ids(), (QList<int>{2, 1, 4, 3, 5})) << "names compared without case";
    fTable.SetIndexName("ByAreaDown");
    EXPECT_EQ(Ids(), (QList<int>{3, 5, 1, 4, 2}));
    // Ordering by field names replaces the named index, so IndexName is empty afterwards.
    fTable.SetIndexFieldNames("Sown");
    EXPECT_EQ(Ids(), (QList<int>{3, 5, 2, 1, 4})) << "a null key stands first";
    EXPECT_TRUE(fTable.IndexName().isEmpty());
    EXPECT_EQ(fTable.IndexFieldNames(), QStringList{"Sown"});

    fTable.First();
    EXPECT_TRUE(fTable.Bof());
    EXPECT_FALSE(fTable.Eof());
    // Prior on the first record neither moves nor fails; Bof stays true.
    fTable.Prior();
    EXPECT_TRUE(fTable.Bof());
    EXPECT_EQ(Current(), 3);
    // From record 3 in the order 3, 5, 2, 1, 4, three steps reach 1. Ten more run past the end and
    // stop on 4 with Eof set.
    fTable.MoveBy(3);
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(fTable.Bof());
    fTable.MoveBy(10);
    EXPECT_TRUE(fTable.Eof());
    EXPECT_EQ(Current(), 4) << "past the end the cursor stands on the last record";
    fTable.Last();
    EXPECT_TRUE(fTable.Eof());
    fTable.Prior();
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(fTable.RecordCount(), 5);

    // Changing the order keeps the current record.
    fTable.SetIndexName("ByActivity");
    // Record 1 was fourth by Sown and is second by ActID and Name. Next therefore leads to 4, the
    // first record of activity 20, not to the neighbour in the old order.
    EXPECT_EQ(Current(), 1);
    fTable.Next();
    EXPECT_EQ(Current(), 4);
}

// A key may give fewer values than the index has fields; it then matches on the leading ones and
// finds the first such record. Nearest is the first record at or after the key, or the last record
// when the key lies beyond them all.
TEST_F(MemTableCursor, KeysAndRangesOfTheIndex)
{
    fTable.SetIndexName("ByActivity");
    struct TCase
    {
        QVariantList Key;
        bool Found;
        int Nearest;
    };
    // {20} finds 4 because Back precedes Hill. {20, "Cow"} falls between Back and Hill, so the
    // nearest is 3. {15} has no match and lands on 4, while {99} stays on the last record, 5.
    const TCase cases[] = {
        {{20}, true, 4}, {{20, "HILL"}, true, 3}, {{20, "Cow"}, false, 3}, {{15}, false, 4},
        {{5}, false, 2}, {{99}, false, 5},        {{10, "North"}, true, 1}};
    for (const TCase& c : cases) {
        // Resets the cursor to record 2, the first in this order, so that a failed FindKey can be
        // seen to leave it there.
        fTable.First();
        EXPECT_EQ(fTable.FindKey(c.Key), c.Found) << c.Key.first().toInt();
        EXPECT_EQ(Current(), c.Found ? c.Nearest : 2) << "a failed search does not move";
        fTable.FindNearest(c.Key);
        EXPECT_EQ(Current(), c.Nearest) << c.Key.first().toInt();
    }

    // Both bounds are inclusive, and a short bound takes in the whole group: {20} as the upper end
    // keeps Back and Hill.
    fTable.SetRange({10}, {20});
    EXPECT_TRUE(fTable.RangeSet());
    EXPECT_EQ(Ids(), (QList<int>{2, 1, 4, 3}));
    EXPECT_FALSE(fTable.FindKey({30})) << "outside the range";
    // With names in the bounds, Back sorts before C and drops out, while River sorts before Z and
    // stays.
    fTable.SetRange({20, "C"}, {30, "Z"});
    EXPECT_EQ(Ids(), (QList<int>{3, 5}));
    EXPECT_EQ(fTable.RecordCount(), 2);
    fTable.CancelRange();
    EXPECT_EQ(fTable.RecordCount(), 5);

    // An empty index name returns the table to storage order, where FindKey throws instead of
    // returning false.
    fTable.SetIndexName(QString());
    EXPECT_THROW(fTable.FindKey({1}), EDbError) << "no order to search";
}

TEST_F(MemTableCursor, BookmarksNameARecordWhateverTheOrder)
{
    fTable.SetIndexName("ByAreaDown");
    // Record 4 is the one with area 8.25. It is fourth in this order and third by activity, so a
    // bookmark that kept a position would land elsewhere.
    ASSERT_TRUE(fTable.FindKey({8.25}));
    const TDbBookmark mark = fTable.GetBookmark();
    fTable.SetIndexName("ByActivity");
    fTable.First();
    fTable.GotoBookmark(mark);
    EXPECT_EQ(Current(), 4);
    EXPECT_TRUE(fTable.BookmarkValid(mark));
    // Once its record is deleted the bookmark is invalid, and going to it throws, as does going to
    // a default-constructed bookmark.
    fTable.Delete();
    EXPECT_FALSE(fTable.BookmarkValid(mark));
    EXPECT_THROW(fTable.GotoBookmark(mark), EDbError);
    EXPECT_THROW(fTable.GotoBookmark(TDbBookmark()), EDbError);
}

// The cases fix the filter grammar: optional brackets, a trailing comma in a list, words run
// together with numbers, and a field on either side of a comparison. String comparison heeds case,
// unlike the Name part of the index. NOT Irrigated includes record 3, whose value is null, but
// Irrigated = FALSE leaves it out.
TEST_F(MemTableCursor, FilterTextsAsTheCropFormsWriteThem)
{
    struct TCase
    {
        const char* Text;
        QList<int> Ids;
    };
    const TCase cases[] = {
        {"ActID = 20", {3, 4}},
        {"[ActID] IN (10, 30)", {1, 2, 5}},
        {"ActID IN (10,30,)", {1, 2, 5}},
        {"(ActID=10)or(ActID=30)", {1, 2, 5}},
        {"ActID=10orActID=30", {1, 2, 5}},
        {"(ActID=20)and(Area>10)", {3}},
        {"Sown = NULL", {3}},
        {"Sown <> NULL", {1, 2, 4, 5}},
        {"Sown IS NOT NULL and Area < 10", {2, 4}},
        {"Irrigated", {1, 4}},
        {"NOT Irrigated", {2, 3, 5}},
        {"Irrigated = FALSE", {2, 5}},
        {"Sown >= '2024-03-01'", {1, 4}},
        {"Sown < '2024-01-01' or Sown = '2024-02-10'", {2, 5}},
        {"Name = 'creek'", {2}},
        {"Name = 'Creek'", {}},
        {"Area >= 8.25 and Area <= 16", {1, 4, 5}},
        {"Area > ActID", {1, 3}},
        {"10 < ActID", {3, 4, 5}},
    };
    fTable.SetFiltered(true);
    for (const TCase& c : cases) {
        fTable.SetFilter(c.Text);
        EXPECT_EQ(Ids(), c.Ids) << c.Text;
        // RecordMatches takes a storage number and a text of its own, so it is checked on all
        // stored records, including those the active filter hides. It must agree with what the
        // cursor showed.
        for (int record = 0; record < fTable.StoredCount(); ++record)
            EXPECT_EQ(fTable.RecordMatches(record, c.Text),
                      c.Ids.contains(fTable.Value(record, 0).toInt()))
                << c.Text;
    }

    // A field alone is a condition only if it is boolean, so Area is refused where Irrigated was
    // accepted. Null may be tested with = and <>, but not by order or inside a list.
    for (const char* bad : {"Area", "ActID IN ()", "ActID IN (1, NULL)", "Missing = 1",
                            "ActID = ", "ActID IN 1", "Area > NULL"})
        EXPECT_THROW(fTable.SetFilter(bad), EDbError) << bad;
    EXPECT_EQ(fTable.Filter(), "10 < ActID") << "a refused text leaves the filter";

    // A predicate applies with the text; switched off, neither does.
    fTable.SetFilterPredicate(
        [](const TMvMemTable& aTable, int aRecord) { return aTable.Value(aRecord, 3) != 30.0; });
    EXPECT_EQ(Ids(), (QList<int>{4, 5}));
    fTable.SetFiltered(false);
    EXPECT_EQ(Ids().size(), 5);
}

// Checks the sequence of handler calls by logging their names, then what a throwing handler leaves
// behind. The log is cleared between stages, so each comparison covers just the calls since the
// last clear.
TEST_F(MemTableCursor, HandlersRunInTheOrderOfATableCursor)
{
    QStringList log;
    // A reference to the table's own handlers, so assigning to h later in the test replaces the
    // handler in use.
    auto& h = fTable.Handlers();
    // The inner lambda keeps the bare pointer aName, so it needs text that outlives it; the
    // callers pass string literals.
    const auto note = [&log](const char* aName) {
        return [&log, aName](TMvMemTable&) { log << aName; };
    };
    h.BeforeInsert = note("BeforeInsert");
    h.AfterInsert = note("AfterInsert");
    h.BeforeEdit = note("BeforeEdit");
    h.AfterEdit = note("AfterEdit");
    h.BeforePost = note("BeforePost");
    h.AfterPost = note("AfterPost");
    h.BeforeCancel = note("BeforeCancel");
    h.AfterCancel = note("AfterCancel");
    h.BeforeDelete = note("BeforeDelete");
    h.AfterDelete = note("AfterDelete");
    h.OnPostError = [&log](TMvMemTable&, const std::exception&) { log << "OnPostError"; };
    // Refuses a new Area just when an existing record of activity 30 is edited. The append below
    // passes, as its state is not dsEdit, while the later edit of record 5 is refused.
    fTable.SetFieldOnValidate("Area", [&log](TMvMemTable& aTable, const QString& aField) {
        log << "Validate " + aField;
        if (aTable.State() == TDbDataSetState::dsEdit && aTable.FieldValue("ActID") == 30)
            throw EMemTableError("refused");
    });
    fTable.SetFieldOnChange("Area", [&log](TMvMemTable& aTable, const QString& aField) {
        log << QString("Change %1 %2").arg(aField).arg(aTable.FieldValue(aField).toDouble());
    });

    // Validation runs before the value is written and the change handler after it, so the latter
    // already reads 2.5.
    fTable.Append();
    fTable.SetFieldValue("Area", 2.5);
    fTable.Post();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "AfterInsert", "Validate Area", "Change Area 2.5",
                                "BeforePost", "AfterPost"}));
    EXPECT_EQ(Current(), 6) << "the posted record is current, numbered above the others";

    log.clear();
    fTable.Edit();
    // Logs nothing, because field handlers were set for Area alone.
    fTable.SetFieldValue("ActID", 40);
    fTable.Cancel();
    fTable.Delete();
    EXPECT_EQ(log, (QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel",
                                "BeforeDelete", "AfterDelete"}));
    EXPECT_EQ(fTable.RecordCount(), 5);
    EXPECT_EQ(Current(), 5) << "after the last record goes, the one before is current";

    // A refused value is not written; a refused post keeps the record in edit mode.
    log.clear();
    // The current record is 5, of activity 30, so the validation handler throws. Its Area stays 16
    // and no Change entry appears in the log.
    fTable.Edit();
    EXPECT_THROW(fTable.SetFieldValue("Area", 1.0), EMemTableError);
    EXPECT_EQ(fTable.FieldValue("Area").toDouble(), 16.0);
    // The error from BeforePost is reported to OnPostError and still reaches the caller of Post.
    h.BeforePost = [&log](TMvMemTable&) {
        log << "BeforePost";
        throw EMemTableError("no");
    };
    EXPECT_THROW(fTable.Post(), EMemTableError);
    EXPECT_EQ(fTable.State(), TDbDataSetState::dsEdit);
    // An EMemTableAbort also reaches the caller but skips OnPostError. This handler logs nothing,
    // so the log holds one BeforePost from the first attempt.
    h.BeforePost = [](TMvMemTable&) { throw EMemTableAbort("quietly"); };
    EXPECT_THROW(fTable.Post(), EMemTableAbort);
    EXPECT_EQ(
        log, (QStringList{"BeforeEdit", "AfterEdit", "Validate Area", "BeforePost", "OnPostError"}))
        << "an abort is no error to report";
    fTable.Cancel();
    EXPECT_EQ(fTable.Status(4), TUpdateStatus::usUnmodified);

    // Delete of a record being inserted cancels it; Edit on an empty view inserts.
    fTable.Insert();
    fTable.Delete();
    EXPECT_EQ(fTable.State(), TDbDataSetState::dsBrowse);
    // Five loaded records plus the deleted record 6, which stays stored while versioning is on.
    // The cancelled insert adds none.
    EXPECT_EQ(fTable.StoredCount(), 6);
    // No record has activity 99, so the view is empty: Delete throws, whereas Edit starts an
    // insert.
    fTable.SetFilter("ActID = 99");
    fTable.SetFiltered(true);
    EXPECT_THROW(fTable.Delete(), EDbError);
    fTable.Edit();
    EXPECT_EQ(fTable.State(), TDbDataSetState::dsInsert);
    fTable.Cancel();
    fTable.SetReadOnly(true);
    EXPECT_THROW(fTable.Edit(), EDbError);
}

// The outer level renames record 5; the inner one appends, deletes and leaves an insert unposted.
// Each Rollback must undo its own level and nothing further out.
TEST_F(MemTableCursor, NestedTransactionsRollBackTheInnermostFirst)
{
    fTable.SetIndexName("ByActivity");
    fTable.StartTransaction();
    ASSERT_TRUE(fTable.FindKey({30}));
    fTable.Edit();
    fTable.SetFieldValue("Name", "Lagoon");
    fTable.Post();
    fTable.StartTransaction();
    EXPECT_EQ(fTable.TransactionLevel(), 2);
    fTable.Append();
    fTable.SetFieldValue("ActID", 30);
    fTable.Post();
    // The appended record's ID, 6, is kept to show later that the number is not reused.
    const int inner = Current();
    ASSERT_TRUE(fTable.FindKey({10, "North"}));
    fTable.Delete();
    fTable.Insert();
    fTable.SetFieldValue("Name", "Unposted");

    fTable.Rollback();
    EXPECT_EQ(fTable.State(), TDbDataSetState::dsBrowse) << "the unposted insert went with it";
    EXPECT_EQ(Ids(), (QList<int>{2, 1, 4, 3, 5}));
    // The appended record also had activity 30, so this search reaches record 5 only because the
    // rollback removed the other.
    ASSERT_TRUE(fTable.FindKey({30}));
    EXPECT_EQ(fTable.FieldValue("Name"), "Lagoon") << "the outer change stays";

    fTable.Rollback();
    EXPECT_FALSE(fTable.InTransaction());
    EXPECT_EQ(fTable.FieldValue("Name"), "River");
    EXPECT_FALSE(fTable.Modified());

    // A number given inside a rolled-back transaction is not given again.
    fTable.Append();
    fTable.Post();
    // Gives 7: the number 6 stays spent, and the unposted insert used up none.
    EXPECT_EQ(Current(), inner + 1);

    fTable.StartTransaction();
    fTable.StartTransaction();
    // Committing the inner level leaves the outer one open, so the Delete that follows is still
    // undone by Rollback. The six records are the five loaded and number 7.
    fTable.Commit();
    fTable.Delete();
    fTable.Rollback();
    EXPECT_EQ(fTable.RecordCount(), 6) << "the outer level survives an inner commit";
}

// The next number is the larger of the floor and one more than the highest ID held. With record 5
// loaded, a floor of 121 gives 121 and a floor of 3 gives 6; an explicit 500 is kept and moves the
// next number to 501.
TEST_F(MemTableCursor, AutoIncrementFloor)
{
    struct TCase
    {
        qint64 Floor;
        QVariant Given;
        qint64 Expected;
        qint64 Next;
    };
    const TCase cases[] = {
        {121, QVariant(), 121, 122}, // the floor above every number held
        {3, QVariant(), 6, 7},       // a floor below the records does not reuse their numbers
        {121, 500, 500, 501},        // an explicit number counts
    };
    for (const TCase& c : cases) {
        // A new table for each case, since numbers given in one would shift those of the next.
        TMvMemTable table;
        Define(table);
        table.LoadRecord({5, 10});
        table.SetAutoIncMinValue(c.Floor);
        table.Open();
        table.Append();
        if (c.Given.isValid())
            table.SetFieldValue("ID", c.Given);
        table.Post();
        EXPECT_EQ(table.FieldByName("ID").AsLargeInt(), c.Expected) << c.Floor;
        EXPECT_EQ(table.NextAutoIncValue(), c.Next) << c.Floor;
    }
}

TEST_F(MemTableCursor, ADetailShowsTheRecordsOfTheMastersCurrentRecord)
{
    TMvMemTable activities;
    activities.AddField("ActivityID", TFieldType::ftInteger);
    activities.AddField("Name", TFieldType::ftString);
    for (int id : {10, 20, 40})
        activities.LoadRecord({id, QString("Activity %1").arg(id)});
    activities.AddIndex("Primary", "ActivityID");
    activities.SetIndexName("Primary");
    activities.Open();

    fTable.SetIndexName("ByActivity");
    // The two field lists pair up by position: ActID in the detail must equal ActivityID in the
    // master's current record.
    fTable.SetMasterSource(&activities, {"ActivityID"}, {"ActID"});
    EXPECT_EQ(Ids(), (QList<int>{2, 1}));
    // Ids left the detail on its last record, so Bof and record 4 below show that the master's
    // move reset the cursor.
    activities.Next();
    EXPECT_EQ(fTable.RecordCount(), 2);
    EXPECT_TRUE(fTable.Bof()) << "a master move puts the detail on its first record";
    EXPECT_EQ(Current(), 4);
    // Activity 40 has no records yet. The append that follows sets no ActID itself; the link
    // supplies 40, and so the record shows in the view.
    activities.Next();
    EXPECT_TRUE(fTable.IsEmpty());

    fTable.Append();
    fTable.SetFieldValue("Name", "New");
    fTable.Post();
    EXPECT_EQ(fTable.FieldValue("ActID"), 40) << "a new detail record takes the master's key";
    EXPECT_EQ(Ids(), QList<int>{6});

    // An inserting master has no records yet; a closed master shows nothing.
    activities.Append();
    // The detail follows the value in the master's unposted record: with 20 entered there, records
    // 4 and 3 show before any Post.
    activities.SetFieldValue("ActivityID", 20);
    EXPECT_EQ(Ids(), (QList<int>{4, 3}));
    activities.Cancel();
    activities.Close();
    EXPECT_TRUE(fTable.IsEmpty());

    // A null master ends the link, and all records show again: the five loaded and the one added
    // under activity 40.
    fTable.SetMasterSource(nullptr, {}, {});
    EXPECT_EQ(fTable.RecordCount(), 6);
    EXPECT_THROW(fTable.SetMasterSource(&activities, {"ActivityID"}, {"Missing"}), EMemTableError);
}

// Fields are matched by name, so the source may hold them in another order. A source record whose
// key fields match an existing record updates it; otherwise it is appended. The counter proves
// that no insert, post or change handler runs.
TEST_F(MemTableCursor, MergeByKeysUpdatesAndAppendsWithoutHandlers)
{
    int handled = 0;
    fTable.Handlers().BeforePost = [&handled](TMvMemTable&) { ++handled; };
    fTable.Handlers().BeforeInsert = [&handled](TMvMemTable&) { ++handled; };
    fTable.SetFieldOnChange("Area", [&handled](TMvMemTable&, const QString&) { ++handled; });

    TMvMemTable source;
    source.AddField("Name", TFieldType::ftString);
    source.AddField("ActID", TFieldType::ftInteger);
    source.AddField("Area", TFieldType::ftFloat);
    source.AddField("Note", TFieldType::ftString); // no such field here: left out
    source.LoadRecord({"Hill", 20, 31.5, "x"});
    source.LoadRecord({"North", 10, 12.5, "same values"});
    // Both key fields must match: Hill exists under activity 20 but not under 30, so this becomes
    // a new record.
    source.LoadRecord({"Hill", 30, 2.0, "a new key pair"});
    // LoadRecord returns the storage number, which Delete takes. Were this record merged, the area
    // of River would turn from 16 to 99.
    const int gone = source.LoadRecord({"River", 30, 99.0});
    source.Delete(gone);

    fTable.MergeFrom(source, {"ActID", "Name"});
    EXPECT_EQ(handled, 0);
    ASSERT_EQ(fTable.StoredCount(), 6);
    EXPECT_EQ(fTable.Value(2, 3), 31.5);
    EXPECT_EQ(fTable.Status(2), TUpdateStatus::usModified);
    EXPECT_EQ(fTable.Status(0), TUpdateStatus::usUnmodified) << "equal values change nothing";
    EXPECT_EQ(fTable.Status(5), TUpdateStatus::usInserted);
    EXPECT_EQ(fTable.Value(5, 0), 6) << "an appended record is numbered";
    EXPECT_EQ(fTable.Value(4, 3), 16.0) << "a deleted source record is not merged";
    // Note is a field of the source only, so it cannot serve as a key.
    EXPECT_THROW(fTable.MergeFrom(source, {"Note"}), EMemTableError);
}

// DeleteWhere works on the stored records, not on the view: filter and range show activity 10
// alone, yet records 3 and 5 are deleted. Record 4 is spared, its area being 8.25.
TEST_F(MemTableCursor, PredicateDeleteReachesEveryRecord)
{
    fTable.SetFilter("ActID = 10");
    fTable.SetFiltered(true);
    fTable.SetIndexName("ByActivity");
    fTable.SetRange({10}, {10});
    EXPECT_EQ(fTable.DeleteWhere("ActID IN (20, 30) and Area > 10"), 2);
    EXPECT_EQ(fTable.Status(2), TUpdateStatus::usDeleted);
    EXPECT_EQ(fTable.Status(4), TUpdateStatus::usDeleted);
    EXPECT_EQ(fTable.Status(3), TUpdateStatus::usUnmodified);
    EXPECT_EQ(fTable.DeleteWhere("ActID = 30"), 0) << "a deleted record is not counted twice";
    EXPECT_EQ(fTable.DeleteWhere([this](int aRecord) { return fTable.Value(aRecord, 1) == 10; }),
              2);
    // Record 4 still exists but belongs to activity 20, so the filter and range hide it and the
    // view is empty.
    EXPECT_TRUE(fTable.IsEmpty());
    EXPECT_THROW(fTable.DeleteWhere("ActID IN ("), EDbError);
}

// Index upkeep, calculation, versioning and announcements can each be switched off during a bulk
// load. The test checks what still works meanwhile and what is caught up once they are on again.
TEST_F(MemTableCursor, SwitchesForLoadingMany)
{
    int announced = 0;
    fTable.Handlers().OnDataChange = [&announced](TMvMemTable&) { ++announced; };
    fTable.AddField("Label", TFieldType::ftString, TFieldKind::fkCalculated);
    int calculated = 0;
    fTable.Handlers().OnCalcFields = [&calculated](TMvMemTable& aTable) {
        ++calculated;
        aTable.SetFieldValue("Label", aTable.FieldValue("Name").toString() + "!");
    };
    fTable.SetIndexName("ByActivity");

    // Clears whatever the setup above announced, so that the count covers the disabled stretch
    // alone.
    announced = 0;
    fTable.DisableControls();
    // Disabling nests: two calls need two EnableControls, and the announcement comes with the
    // second.
    fTable.DisableControls();
    fTable.SetIndexesEnabled(false);
    fTable.SetCalcFieldsEnabled(false);
    fTable.SetVersioningEnabled(false);
    for (int i = 0; i < 3; ++i)
        fTable.Insert({QVariant(), 5, QString("Row %1").arg(i)});
    EXPECT_EQ(Ids(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "storage order while off";
    // The search still follows the fields and case rule of ByActivity: row 1 matches Row 1, which
    // is record 7.
    ASSERT_TRUE(fTable.FindKey({5, "row 1"})) << "keys are still found";
    EXPECT_EQ(Current(), 7);
    EXPECT_TRUE(fTable.FieldByName("Label").IsNull());
    EXPECT_EQ(calculated, 0);
    fTable.EnableControls();
    EXPECT_EQ(announced, 0);
    fTable.EnableControls();
    EXPECT_EQ(announced, 1) << "one announcement for everything done while disabled";

    fTable.SetIndexesEnabled(true);
    fTable.SetCalcFieldsEnabled(true);
    fTable.SetVersioningEnabled(true);
    // Switching the index on again re-sorts the view but keeps the current record. First then goes
    // to 6, as activity 5 sorts ahead of the loaded ones.
    EXPECT_EQ(Current(), 7);
    fTable.First();
    EXPECT_EQ(Current(), 6);
    EXPECT_EQ(fTable.FieldValue("Label"), "Row 0!");
    EXPECT_EQ(fTable.FieldValue("Label"), "Row 0!");
    // One calculation served both reads of Label, and reading the ID of record 7 before that
    // triggered none.
    EXPECT_EQ(calculated, 1) << "calculated once per record";
    EXPECT_FALSE(fTable.Modified()) << "records written without versioning count as loaded";
    // The handler may write Label while calculating; the same call from outside it, in browse
    // state, throws.
    EXPECT_THROW(fTable.SetFieldValue("Label", "x"), EDbError);
}

// A reader has a position of its own but takes over the table's order and filter, so it sees 5, 1,
// 4, 2. Lookup values must be worked out for the reader's row without disturbing those of the
// cursor's row.
TEST_F(MemTableCursor, AReaderWalksTheViewWithoutMovingTheCursor)
{
    fTable.AddField("Label", TFieldType::ftString, TFieldKind::fkLookup);
    fTable.Handlers().OnCalcFields = [](TMvMemTable& aTable) {
        aTable.SetFieldValue("Label", aTable.FieldValue("Name").toString() + "!");
    };
    fTable.SetIndexName("ByAreaDown");
    fTable.SetFilter("Area < 20");
    fTable.SetFiltered(true);
    fTable.Last();
    EXPECT_EQ(fTable.FieldValue("Label"), "creek!");
    std::unique_ptr<IDbDataSet> reader = fTable.CreateReader();
    QList<int> ids;
    QStringList labels;
    for (reader->First(); !reader->Eof(); reader->Next()) {
        ids << reader->FieldByName("ID").AsInteger();
        labels << reader->FieldByName("Label").AsString();
    }
    EXPECT_EQ(ids, (QList<int>{5, 1, 4, 2}));
    EXPECT_EQ(labels, (QStringList{"River!", "North!", "Back!", "creek!"}))
        << "each row's lookup computed for that row";
    EXPECT_EQ(reader->RecordCount(), 4);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(fTable.FieldValue("Label"), "creek!") << "the cursor's own lookup kept";
    // A reader is for reading only; Edit on it throws.
    EXPECT_THROW(reader->Edit(), EDbError);

    // The cursor through the interface the data-aware controls use.
    IDbDataSet& dataSet = fTable;
    // The first record by descending area within the filter is 5, storage number 4, which the
    // checks below address directly.
    dataSet.First();
    dataSet.Edit();
    dataSet.FieldByName("Name").SetAsString("Renamed");
    dataSet.Post();
    EXPECT_EQ(fTable.Value(4, 2), "Renamed");
    EXPECT_EQ(fTable.Status(4), TUpdateStatus::usModified);
    // The six fields of Define and Label. Asking for an unknown field gives an invalid field
    // object, not an exception.
    EXPECT_EQ(dataSet.FieldNames().size(), 7);
    EXPECT_FALSE(dataSet.FindField("Missing").IsValid());
}

TEST_F(MemTableCursor, AChangedRecordTakesItsNewPlaceInTheOrder)
{
    fTable.SetIndexName("ByActivity");
    ASSERT_TRUE(fTable.FindKey({30}));
    fTable.Edit();
    fTable.SetFieldValue("ActID", 5);
    fTable.Post();
    EXPECT_EQ(Current(), 5);
    fTable.Next();
    EXPECT_EQ(Current(), 2) << "the cursor moves on from the record's new place";
    EXPECT_EQ(Ids(), (QList<int>{5, 2, 1, 4, 3}));

    // These calls address records by storage number: 0 is record 1, which moves to the end with
    // 99, and 3 is record 4. The inserted Gully becomes record 6 and sorts between activities 10
    // and 20.
    fTable.SetValue(0, "ActID", 99);
    fTable.Delete(3);
    fTable.Insert({QVariant(), 15, "Gully"});
    EXPECT_EQ(Ids(), (QList<int>{5, 2, 6, 3, 1}));
    fTable.SetFilter("ActID < 20");
    fTable.SetFiltered(true);
    ASSERT_TRUE(fTable.FindKey({15}));
    fTable.Edit();
    // The change from 15 to 25 fails ActID < 20, so posting takes record 6 out of the view.
    fTable.SetFieldValue("ActID", 25);
    fTable.Post();
    EXPECT_EQ(Ids(), (QList<int>{5, 2})) << "a record edited out of the filter leaves the view";
}

TEST_F(MemTableCursor, TheChangesSinceTheCheckpointAreKeptAsTheyAreMade)
{
    // The ids of the records ChangedRecords names.
    const auto changedIds = [this] {
        QList<int> ids;
        // ChangedRecords gives storage numbers, and a deleted record among them can still be read,
        // so its ID appears too.
        for (int record : fTable.ChangedRecords())
            ids << fTable.Value(record, 0).toInt();
        return ids;
    };
    EXPECT_FALSE(fTable.Modified());
    EXPECT_TRUE(changedIds().isEmpty());

    fTable.SetIndexName("ByActivity");
    ASSERT_TRUE(fTable.FindKey({20, "Hill"}));
    fTable.Edit();
    fTable.SetFieldValue("Area", 31.0);
    fTable.Post();
    // Posting the same record a second time must not list it twice.
    fTable.Edit();
    fTable.SetFieldValue("Area", 31.0);
    fTable.Post();
    ASSERT_TRUE(fTable.FindKey({10, "creek"}));
    fTable.Delete();
    fTable.Insert({QVariant(), 30, "Gully"});
    EXPECT_TRUE(fTable.Modified());
    EXPECT_EQ(changedIds(), (QList<int>{2, 3, 6})) << "each once, in storage order";

    fTable.StartTransaction();
    fTable.SetValue(0, "Area", 1.0);
    fTable.Delete(fTable.CurrentRecord());
    // Record 1 joins the three earlier changes, and the delete neither adds an entry nor removes
    // one.
    EXPECT_EQ(changedIds().size(), 4);
    fTable.Rollback();
    EXPECT_EQ(changedIds(), (QList<int>{2, 3, 6})) << "a rollback gives back the changes it found";
    EXPECT_EQ(Ids(), (QList<int>{1, 4, 3, 6, 5}));

    // The checkpoint drops the deleted record: the order, the cursor and the record numbers of
    // the others stay right.
    fTable.StartTransaction();
    // Makes the present state the new baseline. Dropping record 2 closes the gap in storage, so
    // Hill moves from number 2 to 1 and those after it shift as well; numbers held from before no
    // longer fit.
    fTable.MergeChanges();
    EXPECT_FALSE(fTable.Modified());
    EXPECT_EQ(fTable.StoredCount(), 5);
    EXPECT_EQ(Ids(), (QList<int>{1, 4, 3, 6, 5}));
    ASSERT_TRUE(fTable.FindKey({20, "Hill"}));
    fTable.Next();
    EXPECT_EQ(Current(), 6);
    fTable.Edit();
    fTable.SetFieldValue("Name", "Dam");
    fTable.Post();
    EXPECT_EQ(changedIds(), QList<int>{6});
    // The old value is the one at the checkpoint, Gully, though the record was itself new before
    // it.
    EXPECT_EQ(fTable.OldValue(fTable.ChangedRecords()[0], 2), "Gully");
    fTable.Rollback();
    EXPECT_EQ(changedIds(), (QList<int>{2, 3, 6})) << "the checkpoint was inside the transaction";

    // Switched off, versioning forgets a changed record it deletes.
    fTable.SetVersioningEnabled(false);
    // The rollback restored six stored records, so the last is record 6. Without versioning it is
    // removed outright and leaves the change list.
    fTable.Delete(fTable.StoredCount() - 1);
    EXPECT_EQ(changedIds(), (QList<int>{2, 3}));
    // A record that went at once comes back in its place with a rollback.
    fTable.StartTransaction();
    // Removing number 0 outright shifts the others down. The rollback must put record 1 back at
    // the front, or the numbers kept for changed records 2 and 3 would point at the wrong ones.
    fTable.Delete(0);
    fTable.Insert({QVariant(), 40, "Swamp"});
    fTable.Rollback();
    EXPECT_EQ(Ids(), (QList<int>{1, 4, 3, 5}));
    EXPECT_EQ(fTable.Value(0, 0), 1);
    EXPECT_EQ(changedIds(), (QList<int>{2, 3}));
}
