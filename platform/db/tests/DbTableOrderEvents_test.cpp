/*
 * Checks how a table cursor takes its order from an index or from a list of field names, and how
 * handlers set on it are called around inserts, edits, posts and deletes. SetUp stores three
 * people through a cursor of its own; each test then opens a fresh one, so no position, order or
 * handler carries over.
 */
#include "platform/db/tests/DbTestSupport.h"

namespace {

class DbTableOrderEventsTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        // FDb stays empty when the base set-up skips the test, and there is then nothing to fill.
        if (!FDb)
            return;
        FDb->CreateTable(PeopleDef());
        TDbTable t(FDb.get());
        t.SetTableName(QStringLiteral("People"));
        t.Open();
        // Chosen so that the orders differ: by name Abe, Bea, Cara; by group and rank Bea, Abe,
        // Cara; as inserted Cara, Abe, Bea.
        AddPerson(t, QStringLiteral("Cara"), 2, 1);
        AddPerson(t, QStringLiteral("Abe"), 1, 3);
        AddPerson(t, QStringLiteral("Bea"), 1, 2);
    }
};

TEST_P(DbTableOrderEventsTest, FieldNamesOrderTheCursorInPlaceOfAnIndex)
{
    TDbTable t(FDb.get());
    t.SetTableName(QStringLiteral("People"));
    t.SetIndexName(QStringLiteral("ByName"));
    t.Open();
    ASSERT_TRUE(t.FindKey({QStringLiteral("Bea")}));
    t.SetIndexFieldNames(QStringLiteral("Grp;Rank"));
    EXPECT_TRUE(t.IndexName().isEmpty());
    EXPECT_EQ(t.IndexFieldNames(), QStringList({QStringLiteral("Grp"), QStringLiteral("Rank")}));
    // The current record stays current.
    EXPECT_EQ(t.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("Bea"));
    t.First();
    EXPECT_EQ(Walk(t),
              QStringList({QStringLiteral("Bea"), QStringLiteral("Abe"), QStringLiteral("Cara")}));
    // Keys now follow the field list, so this asks for group 1, rank 3, which is Abe.
    EXPECT_TRUE(t.FindKey({1, 3}));
    EXPECT_EQ(t.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("Abe"));

    // A list with an unknown field is refused as a whole, and the order set before stays in force.
    EXPECT_THROW(t.SetIndexFieldNames(QStringLiteral("Grp;Nope")), EDbError);
    EXPECT_EQ(t.GetIndexFieldNames(), QStringLiteral("Grp;Rank"));

    // Index and field list exclude each other: setting either one clears the other. The highest
    // rank, Abe's 3, now comes first.
    t.SetIndexName(QStringLiteral("ByRankDesc"));
    EXPECT_TRUE(t.GetIndexFieldNames().isEmpty());
    t.First();
    EXPECT_EQ(t.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("Abe"));
}

TEST_P(DbTableOrderEventsTest, ChangesCallTheirHandlersAndABeforeHandlerCanStopOne)
{
    TDbTable t(FDb.get());
    t.SetTableName(QStringLiteral("People"));
    t.Open();
    QStringList calls;
    // Builds a handler that logs its name and the cursor's state at the time of the call. In the
    // expected list 1 is browsing, 2 editing and 3 inserting, so BeforeInsert and BeforeEdit run
    // before the state changes and AfterPost once it is back.
    const auto note = [&calls](const char* aName) {
        return [&calls, aName](TDbTable& aTable) {
            calls << QStringLiteral("%1:%2").arg(QLatin1String(aName)).arg(int(aTable.State()));
        };
    };
    t.SetBeforeInsert(note("BeforeInsert"));
    t.SetAfterInsert(note("AfterInsert"));
    t.SetBeforePost(note("BeforePost"));
    t.SetAfterPost(note("AfterPost"));
    t.SetBeforeEdit(note("BeforeEdit"));
    AddPerson(t, QStringLiteral("Dan"), 3, 1);
    t.Edit();
    t.FieldByName(QStringLiteral("Rank")).SetAsInteger(9);
    t.Post();
    EXPECT_EQ(calls, QStringList({QStringLiteral("BeforeInsert:1"), QStringLiteral("AfterInsert:3"),
                                  QStringLiteral("BeforePost:3"), QStringLiteral("AfterPost:1"),
                                  QStringLiteral("BeforeEdit:1"), QStringLiteral("BeforePost:2"),
                                  QStringLiteral("AfterPost:1")}));

    t.SetBeforePost([](TDbTable&) { throw EDbError(QStringLiteral("refused")); });
    t.Edit();
    t.FieldByName(QStringLiteral("Rank")).SetAsInteger(10);
    EXPECT_THROW(t.Post(), EDbError);
    // The refused post leaves the edit open, so it is cancelled first; Refresh then shows the
    // stored 9 and not the 10 that was typed.
    t.Cancel();
    t.Refresh();
    EXPECT_EQ(t.FieldValue(QStringLiteral("Rank")).toInt(), 9);
}

TEST_P(DbTableOrderEventsTest, ABeforeDeleteHandlerSeesTheRecordAndCanKeepIt)
{
    TDbTable t(FDb.get());
    t.SetTableName(QStringLiteral("People"));
    t.SetIndexName(QStringLiteral("ByName"));
    t.Open();
    QStringList seen;
    t.SetBeforeDelete([&seen](TDbTable& aTable) {
        seen << aTable.FieldValue(QStringLiteral("Name")).toString();
        if (seen.last() == QStringLiteral("Bea"))
            throw EDbError(QStringLiteral("kept"));
    });
    ASSERT_TRUE(t.FindKey({QStringLiteral("Bea")}));
    // The handler's error reaches the caller, and both the row and the cursor's position on it
    // survive.
    EXPECT_THROW(t.Delete(), EDbError);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("Bea"));
    ASSERT_TRUE(t.FindKey({QStringLiteral("Abe")}));
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 2);
    // Deleting a record being inserted only cancels the insert.
    t.Insert();
    t.Delete();
    // Two names only: the handler was not called for the record that was still being inserted.
    EXPECT_EQ(seen, QStringList({QStringLiteral("Bea"), QStringLiteral("Abe")}));
}

QV_ON_EACH_ENGINE(DbTableOrderEventsTest);

} // namespace
