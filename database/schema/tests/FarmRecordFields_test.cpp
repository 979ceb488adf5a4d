// Defaults and text limits of the farm record tables, written through a table cursor, as the
// record forms write them, and through plain statements, as the stored routines do.

#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include "platform/db/DbTable.h"

using namespace SchemaTest;

namespace {

void CreateTables(TDbDatabase& db, const QStringList& tables)
{
    // The table comes first in each round, because a trigger can be attached only to a table that
    // exists.
    for (const auto& table : tables) {
        db.CreateTable(BuildTableDefinition(table)->Table);
        TQvReferentialIntegrity::InstallTriggers(db, table);
    }
}

} // namespace

// Covers two rows, one from a statement and one from a cursor. CostType being 0 in both shows that
// defaults do work on this table, so the null in Active is specific to that field.
TEST(FarmRecordFields, TestTypeActiveNeverTakesItsDefault)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"TestTypes"});
        RunSql(db, "INSERT INTO {TestTypes} ({TestName}) VALUES ('Pregnancy')");
        TDbTable types(&db);
        types.SetTableName("TestTypes");
        types.Open();
        types.Insert();
        types.FieldByName("TestName").SetAsString("Worm count");
        types.Post();
        for (types.First(); !types.Eof(); types.Next()) {
            EXPECT_TRUE(types.FieldByName("Active").IsNull());
            EXPECT_EQ(types.FieldByName("CostType").AsInteger(), 0) << "its neighbour's applies";
            // Changing another field makes the post a real modification, which must not fill
            // Active either.
            types.Edit();
            types.FieldByName("Cost").SetAsFloat(4.5);
            types.Post();
            EXPECT_TRUE(types.FieldByName("Active").IsNull());
        }
        types.First();
        types.Edit();
        types.FieldByName("Active").SetAsBoolean(false);
        types.Post();
        EXPECT_FALSE(types.FieldByName("Active").AsBoolean());
        // Shows that false was really stored, as opposed to a null that merely reads as false.
        EXPECT_FALSE(types.FieldByName("Active").IsNull());
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(FarmRecordFields, TaskTakesTodayAsItsCreationDateAndKeepsAPriority)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"Task"});
        // The date is taken before and after the inserts, so a run that crosses midnight still
        // passes.
        const QDate before = QDate::currentDate();
        RunSql(db, "INSERT INTO {Task} ({Title}) VALUES ('Statement')");
        TDbTable tasks(&db);
        tasks.SetTableName("Task");
        tasks.Open();
        tasks.Insert();
        tasks.FieldByName("Title").SetAsString("Cursor");
        tasks.Post();
        const QDate after = QDate::currentDate();
        // Stops here unless both the statement's row and the cursor's row exist, as the loop would
        // otherwise check fewer rows than intended.
        ASSERT_EQ(tasks.RecordCount(), 2);
        for (tasks.First(); !tasks.Eof(); tasks.Next()) {
            const QDate created = tasks.FieldByName("CreateDate").AsDate();
            EXPECT_TRUE(created == before || created == after) << created.toString().toStdString();
            EXPECT_EQ(tasks.FieldByName("Priority").AsInteger(), 2);
            EXPECT_EQ(tasks.FieldByName("TaskType").AsInteger(), 0);
        }
        tasks.First();
        tasks.Edit();
        // Clearing the field and posting brings back 2, so an edit cannot leave the priority null.
        tasks.FieldByName("Priority").Clear();
        tasks.Post();
        EXPECT_EQ(tasks.FieldByName("Priority").AsInteger(), 2) << "applied on modify as well";
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(FarmRecordFields, OverlongRegisterCodeIsRefusedAndNothingWritten)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"ApvmaProduct", "ApvmaConstituent", "ApvmaProdCon"});
        Insert(db, "ApvmaConstituent", {{"Ccode", "C1"}});
        TDbTable links(&db);
        links.SetTableName("ApvmaProdCon");
        links.Open();
        links.Insert();
        try {
            // Eleven characters are one more than the limit of 10. The error comes from the
            // assignment itself, before any Post.
            links.FieldByName("Pcode").SetAsString("12345678901");
            FAIL() << "an eleven-character code was taken";
        } catch (const EDbError& e) {
            EXPECT_EQ(e.Code(), DbErrorCode::TooLong);
            EXPECT_TRUE(e.Message().contains("Pcode")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("at most 10")) << e.Message().toStdString();
        }
        // Ends the pending insert, so the count below shows that the failed assignment left no row
        // behind.
        links.Cancel();
        EXPECT_EQ(Count(db, "ApvmaProdCon"), 0);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}
