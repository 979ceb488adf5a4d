/*
 * Checks the delta handler against a real table on every engine the suite is set up for. The
 * fixture creates a Deliveries table with three rows, loads them into a memory table and connects
 * the two through a handler that logs to a file. Tests change the memory table, resolve, and then
 * compare the stored rows and count log lines to see which statements ran. Some tests attach a
 * smaller memory table to the same handler to control which fields take part in the search. The
 * last two tests need no database.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/memtable/mvMemtableDeltaHandler.h"

#include <QFile>
#include <QSqlQuery>

namespace {

TDbTableDef DeliveriesDef()
{
    TDbTableDef def;
    def.TableName = "Deliveries";
    def.Fields = {FieldDef("ID", TDbFieldType::ftInt32),
                  FieldDef("Name", TDbFieldType::ftShortString, 40),
                  FieldDef("Weight", TDbFieldType::ftDouble),
                  FieldDef("Date", TDbFieldType::ftDate),
                  FieldDef("Notes", TDbFieldType::ftBlobMemo),
                  FieldDef("Price", TDbFieldType::ftCurrency),
                  FieldDef("Done", TDbFieldType::ftBoolean)};
    // Dups keeps its default here, and the index does not count as unique. The handler therefore
    // matches rows by all their loaded values, unless a test calls KeyedOnID first.
    TDbIndexDef key;
    key.Name = "Key1";
    key.Fields = {{"ID"}};
    def.Indices = {key};
    return def;
}

// Store and the loading loop both go through this list by position, so its order must match the
// value lists given to Store and the data fields added to fMem.
const QStringList kColumns{"ID", "Name", "Weight", "Date", "Notes", "Price", "Done"};

} // namespace

class DeltaHandlerTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before fDb is used.
        if (IsSkipped())
            return;
        fDb->CreateTable(DeliveriesDef());
        fSource = std::make_unique<TMvTable>(fDb.get());
        fSource->SetTableName("Deliveries");
        fSource->SetIndexName("Key1");
        fSource->Open();
        Store({1, "Oats", 12.3459, QDate(2024, 2, 29), "first", 10.5, true});
        // This row has no date and no notes, which gives the tests a null date and a memo without
        // a value.
        Store({2, "Wheat", 7.0, QVariant(), QVariant(), 3.25, false});
        Store({3, "Barley", 1.5, QDate(2024, 3, 1), "third", 0.0, false});

        fMem.AddField("ID", TFieldType::ftInteger);
        fMem.AddField("Name", TFieldType::ftString);
        fMem.AddField("Weight", TFieldType::ftFloat);
        fMem.AddField("Date", TFieldType::ftDate);
        fMem.AddField("Notes", TFieldType::ftMemo);
        fMem.AddField("Price", TFieldType::ftCurrency);
        fMem.AddField("Done", TFieldType::ftBoolean);
        // A wide string is not a type the handler can write. As a calculated field it must be
        // passed over without an error, so each test that resolves fMem covers that too.
        fMem.AddField("Display", TFieldType::ftWideString, TFieldKind::fkCalculated);
        // The source is read in Key1 order, so memory records 0, 1 and 2 are the rows with ID 1, 2
        // and 3. The tests rely on these positions.
        for (fSource->First(); !fSource->Eof(); fSource->Next()) {
            QVariantList values;
            for (const QString& column : kColumns)
                values << fSource->FieldValue(column);
            fMem.LoadRecord(values);
        }
        fMem.SetDeltaHandler(&fHandler);
        fHandler.SetSourceTable(fSource.get());
        // The name has to come first, because SetLoggingOn(true) raises while it is blank.
        fHandler.SetLogFileName(QvTest::TempPath("delta.log"));
        fHandler.SetLoggingOn(true);
    }

    void Store(const QVariantList& aValues)
    {
        fSource->Append();
        // Null entries are left unassigned, so the new row keeps no value in those columns.
        for (int i = 0; i < kColumns.size(); ++i)
            if (!aValues[i].isNull())
                fSource->FieldByName(kColumns[i]).SetValue(aValues[i]);
        fSource->Post();
    }

    // The table made anew, empty, with its ID a unique key.
    void KeyedOnID()
    {
        TDbTableDef unique = DeliveriesDef();
        // Setting idNone is what makes KeyOf accept the index. The definition has this one index,
        // hence position 0.
        unique.Indices[0].Dups = TDbIndexDups::idNone;
        fSource->Close();
        fDb->DeleteTable("Deliveries");
        fDb->CreateTable(unique);
        fSource->Open();
    }

    // Rows as "ID:Name" in key order.
    QStringList Rows()
    {
        QStringList rows;
        // Rows may have been written through the handler's own query, so the table is refreshed
        // before it is read.
        fSource->Refresh();
        for (fSource->First(); !fSource->Eof(); fSource->Next())
            rows << QString("%1:%2")
                        .arg(fSource->FieldValue("ID").toInt())
                        .arg(fSource->FieldValue("Name").toString());
        return rows;
    }

    QStringList Log() const
    {
        QFile file(fHandler.LogFileName());
        // A log that cannot be opened reads as empty, so counts taken from it are 0.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Counts statements that ran to the end, including those that changed no row. One that raised
    // while running is not counted, since the count is logged after execution.
    int Statements() const { return int(Log().filter("Rows Affected=").size()); }

    std::unique_ptr<TMvTable> fSource;
    TMvMemTable fMem;
    TmvMemTableDeltaHandler fHandler;
};
QV_ON_EACH_ENGINE(DeltaHandlerTest);

TEST_P(DeltaHandlerTest, ResolveWritesEachChangeOnce)
{
    // The quotes and the SQL inside this name must arrive as plain text, which they do because the
    // value is bound and never becomes part of the statement.
    fMem.SetValue(0, "Name", "O'Brien\"; DROP TABLE \"Deliveries\" --");
    fMem.Delete(1);
    fMem.Insert({4, "Rye", 2.0, QDate(2024, 4, 1), QVariant(), 1.0, false});
    const int gone = fMem.Insert({5, "Spelt"});
    // A record inserted and deleted before the resolve leaves nothing to write.
    fMem.Delete(gone);
    const int changed = fMem.Insert({6, "Millet"});
    // The insert is still pending, so the change joins it: one INSERT carries Sorghum, and Millet
    // never reaches the table.
    fMem.SetValue(changed, "Name", "Sorghum");
    fMem.SetValue(changed, "Notes", "late");

    fHandler.Resolve();
    EXPECT_EQ(Rows(), (QStringList{"1:O'Brien\"; DROP TABLE \"Deliveries\" --", "3:Barley", "4:Rye",
                                   "6:Sorghum"}));
    // The four are the update of row 1, the delete of row 2 and the inserts of rows 4 and 6.
    EXPECT_EQ(Statements(), 4);
    const QStringList log = Log();
    EXPECT_EQ(log.filter("Begin Resolve").size(), 1);
    EXPECT_EQ(log.filter("End Resolve").size(), 1);
    EXPECT_EQ(log.filter("TmvMemTableDeltaHandler.InsertRecord: \"Rows Affected=1\"").size(), 2);

    // Memo without a value is written as an empty text.
    ASSERT_TRUE(fSource->FindKey({4}));
    EXPECT_EQ(fSource->FieldValue("Notes").toString(), "");
    EXPECT_FALSE(fSource->FieldByName("Notes").IsNull());
    ASSERT_TRUE(fSource->FindKey({6}));
    EXPECT_EQ(fSource->FieldValue("Notes").toString(), "late");
}

TEST_P(DeltaHandlerTest, RowsAreFoundByTheirLoadedValues)
{
    // Loaded as 12.3456, stored as 12.3459: within the tolerance of inexact numbers.
    TMvMemTable mem;
    for (const char* name : {"ID", "Name"})
        mem.AddField(name, name == QString("ID") ? TFieldType::ftInteger : TFieldType::ftString);
    mem.AddField("Weight", TFieldType::ftFloat);
    mem.AddField("Date", TFieldType::ftDate);
    mem.LoadRecord({1, "Oats", 12.3456, QDate(2024, 2, 29)});
    // The missing date has to be searched for with IS NULL, as an equality with null would match
    // no row.
    mem.LoadRecord({2, "Wheat", 7.0, QVariant()});
    mem.SetValue(0, "Name", "Rolled oats");
    mem.SetValue(1, "Date", QDate(2025, 1, 31));
    // From here the handler resolves mem instead of the fixture's fMem. Only the four fields added
    // above take part.
    mem.SetDeltaHandler(&fHandler);
    fHandler.Resolve();
    EXPECT_EQ(Rows(), (QStringList{"1:Rolled oats", "2:Wheat", "3:Barley"}));
    ASSERT_TRUE(fSource->FindKey({2}));
    EXPECT_EQ(fSource->FieldByName("Date").AsDate(), QDate(2025, 1, 31));
    EXPECT_EQ(Log().filter("Rows Affected=1").size(), 2);
}

TEST_P(DeltaHandlerTest, NothingChangedWritesNothing)
{
    fMem.SetValue(2, "Name", "Rye");
    // The value is back to what was loaded, so ModifyRecord finds no field to set and returns
    // before running anything.
    fMem.SetValue(2, "Name", "Barley");
    fHandler.Resolve();
    EXPECT_EQ(Statements(), 0);
}

TEST_P(DeltaHandlerTest, WithoutAKeyARowChangedMeanwhileFailsTheResolve)
{
    // The table has no unique key: a row is found by all its loaded values, and one that another
    // writer changed is not found.
    fMem.SetValue(2, "Name", "Malt");
    ASSERT_TRUE(fSource->FindKey({3}));
    fSource->Edit();
    // The stored weight goes from 1.5 to 9.0, far outside the 0.001 tolerance, so the loaded
    // values no longer match the row.
    fSource->FieldByName("Weight").SetAsFloat(9.0);
    fSource->Post();
    try {
        fHandler.ResolveStatus(TUpdateStatus::usModified);
        FAIL() << "no exception";
    } catch (const EDbRecordChanged& e) {
        EXPECT_EQ(e.Message(), "A row of table Deliveries was changed or deleted by another user "
                               "since it was read; the changes were not saved.");
    }
    // The UPDATE itself succeeds and logs 0 rows; RequireOneRow then logs the failure and raises.
    // Both lines must be present.
    EXPECT_EQ(Log().filter("TmvMemTableDeltaHandler.ModifyRecord: \"Rows Affected=0\"").size(), 1);
    EXPECT_EQ(Log().filter(">>> EXCEPTION: TmvMemTableDeltaHandler.ModifyRecord failed: ").size(),
              1);
    EXPECT_EQ(Rows().last(), "3:Barley");

    // Two rows alike in every field are two rows in memory: a change writes one of them.
    Store({8, "Peas", 1.0, QVariant(), QVariant(), 1.0, false});
    Store({8, "Peas", 1.0, QVariant(), QVariant(), 1.0, false});
    TMvMemTable twins;
    twins.AddField("ID", TFieldType::ftInteger);
    twins.AddField("Name", TFieldType::ftString);
    twins.LoadRecord({8, "Peas"});
    twins.LoadRecord({8, "Peas"});
    // Both stored rows match ID 8 and Peas. The search by row id narrows this to one, so the count
    // is 1 and no exception is raised.
    twins.SetValue(0, "Name", "Beans");
    twins.SetDeltaHandler(&fHandler);
    fHandler.Resolve();
    EXPECT_EQ(Rows().filter("8:").size(), 2);
    EXPECT_EQ(Rows().filter("8:Beans").size(), 1);
}

// A keyless row is found by its loaded values in whichever form the table holds them: an empty
// text as empty or null, a date-time with or without its milliseconds; and a row inserted with an
// empty memo is found by what memory holds after the insert.
TEST_P(DeltaHandlerTest, AKeylessRowIsFoundWhateverFormItsValuesTookInTheTable)
{
    // The table has neither an index nor an auto-increment field, so each search below uses all
    // three columns.
    TDbTableDef def;
    def.TableName = "Readings";
    def.Fields = {FieldDef("Taken", TDbFieldType::ftDateTime),
                  FieldDef("Name", TDbFieldType::ftShortString, 20),
                  FieldDef("Notes", TDbFieldType::ftBlobMemo)};
    fDb->CreateTable(def);
    // Written by another program: the time without milliseconds, an empty name, no notes.
    fDb->Execute("INSERT INTO \"Readings\" (\"Taken\", \"Name\", \"Notes\") VALUES "
                 "('2024-03-01 10:00:00', '', NULL)");
    TMvTable source(fDb.get());
    source.SetTableName("Readings");
    source.Open();
    TMvMemTable mem;
    mem.AddField("Taken", TFieldType::ftDateTime);
    mem.AddField("Name", TFieldType::ftString);
    mem.AddField("Notes", TFieldType::ftMemo);
    const QDateTime taken(QDate(2024, 3, 1), QTime(10, 0));
    // The forms are crossed deliberately: Name is null in memory but empty in the table, and Notes
    // is empty in memory but null in the table.
    mem.LoadRecord({taken, QVariant(), QString("")});
    mem.SetDeltaHandler(&fHandler);
    fHandler.SetSourceTable(&source);

    mem.SetValue(0, "Notes", "pH 6.2");
    fHandler.Resolve();
    // Merging makes the written values the loaded ones, so the next resolve has only the new
    // insert to write.
    mem.MergeChanges();
    // Notes is not given, so the insert writes an empty text for it.
    const int added = mem.Insert({taken.addSecs(60), "Nitrogen"});
    fHandler.Resolve();
    EXPECT_EQ(mem.Value(added, mem.FieldIndex("Notes")), QVariant(QString("")))
        << "memory holds the empty text the insert wrote";
    mem.MergeChanges();
    // This update searches by the values memory holds after the insert, including the empty Notes,
    // and would raise if they did not match the stored row.
    mem.SetValue(added, "Name", "Nitrate");
    fHandler.Resolve();
    mem.MergeChanges();
    mem.Delete(0);
    fHandler.Resolve();

    QSqlQuery rows = fDb->Execute("SELECT \"Name\", \"Notes\" FROM \"Readings\"");
    QStringList kept;
    while (rows.next())
        kept << rows.value(0).toString() + ":" + rows.value(1).toString();
    EXPECT_EQ(kept, QStringList{"Nitrate:"});
    // One update, one insert, a second update and one delete, each of which found exactly one row.
    EXPECT_EQ(Log().filter("Rows Affected=1").size(), 4);
}

TEST_P(DeltaHandlerTest, WithAKeyARowIsFoundByItAndAMissingOneFailsTheResolve)
{
    // The table is now empty while fMem still holds its three records. Rows 1 and 3 are stored
    // again below and row 2 is left out.
    KeyedOnID();
    Store({1, "Oats", 12.3459, QDate(2024, 2, 29), "first", 10.5, true});
    Store({3, "Barley", 1.5, QDate(2024, 3, 1), "third", 0.0, false});

    // Another writer changed the row's weight: the name typed in memory still reaches it.
    ASSERT_TRUE(fSource->FindKey({3}));
    fSource->Edit();
    fSource->FieldByName("Weight").SetAsFloat(9.0);
    fSource->Post();
    fMem.SetValue(2, "Name", "Malt");
    fHandler.ResolveStatus(TUpdateStatus::usModified);
    EXPECT_EQ(Rows(), (QStringList{"1:Oats", "3:Malt"}));
    ASSERT_TRUE(fSource->FindKey({3}));
    // Only changed fields are put in the SET part, so the other writer's weight survives the
    // change of name.
    EXPECT_DOUBLE_EQ(fSource->FieldByName("Weight").AsFloat(), 9.0);
    fMem.MergeChanges();

    // Row 2 is not in the table: neither its change nor its delete finds it.
    fMem.SetValue(1, "Name", "Durum");
    // The failed change leaves record 1 pending. It is then deleted in memory, so the second pass
    // goes through DeleteRecord with the same loaded key.
    for (TUpdateStatus status : {TUpdateStatus::usModified, TUpdateStatus::usDeleted}) {
        if (status == TUpdateStatus::usDeleted)
            fMem.Delete(1);
        try {
            fHandler.ResolveStatus(status);
            FAIL() << "no exception";
        } catch (const EDbRecordChanged& e) {
            EXPECT_EQ(e.Message(), "The row of table Deliveries with ID=2 was deleted by another "
                                   "user since it was read; the changes were not saved.");
        }
    }
    EXPECT_EQ(Rows(), (QStringList{"1:Oats", "3:Malt"}));
}

TEST_P(DeltaHandlerTest, UnsupportedTypesAndUnknownColumnsFail)
{
    TMvMemTable wide;
    wide.AddField("ID", TFieldType::ftInteger);
    wide.AddField("Name", TFieldType::ftWideString);
    wide.LoadRecord({1, "Oats"});
    // Deleting a loaded record gives the resolve something to do. The type check in Target()
    // raises before any statement is built.
    wide.Delete(0);
    wide.SetDeltaHandler(&fHandler);
    try {
        fHandler.Resolve();
        FAIL() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "No case implemented in TmvMemTableDeltaHandler.GetFieldValue for data type "
                  "WideString");
    }

    TMvMemTable unknown;
    unknown.AddField("ID", TFieldType::ftInteger);
    // The name matches no column, so the lookup raises and this text never gets into a statement.
    unknown.AddField("Name\" = '' OR 1=1 --", TFieldType::ftString);
    unknown.LoadRecord({1, "Oats"});
    unknown.Delete(0);
    unknown.SetDeltaHandler(&fHandler);
    EXPECT_THROW(fHandler.Resolve(), EDbError);
    // Neither failed resolve deleted anything, so the three rows of the fixture are still there.
    EXPECT_EQ(Rows().size(), 3);
}

TEST_P(DeltaHandlerTest, FailuresAreLoggedAndRaisedAfterEarlierRowsWereWritten)
{
    KeyedOnID();
    fMem.Insert({7, "Oats"});
    // The second insert breaks the unique key on ID. No transaction is open here, so the row
    // written before it stays in the table.
    fMem.Insert({7, "Oats again"});
    EXPECT_THROW(fHandler.ResolveStatus(TUpdateStatus::usInserted), EDbError);
    EXPECT_EQ(Log().filter(">>> EXCEPTION: TmvMemTableDeltaHandler.InsertRecord failed: \"").size(),
              1);
    EXPECT_EQ(Rows(), QStringList{"7:Oats"});
    // One status resolved on its own is framed once, like a whole resolve.
    EXPECT_EQ(Log().filter("Begin Resolve").size(), 1);
}

TEST(TmvMemTableDeltaHandler, NeedsATableAndALogFile)
{
    TmvMemTableDeltaHandler handler;
    try {
        handler.SetLoggingOn(true);
        FAIL() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Cannot enable log: LogFileName is blank");
    }
    // The refused call must leave the flag off, since the check comes before it is set.
    EXPECT_FALSE(handler.LoggingOn());
    try {
        // With no memory table attached, the inherited Resolve raises first, so the missing source
        // table is not reached.
        handler.Resolve();
        FAIL() << "no exception";
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.Message(), "Delta handler is not assigned to any memorytables.");
    }
}

TEST(TMvMemTable, ARollbackPutsBackTheRecordsAsTheTransactionFoundThem)
{
    TMvMemTable table;
    table.AddField("ID", TFieldType::ftInteger);
    table.AddField("Name", TFieldType::ftString);
    table.LoadRecord({1, "Oats"});
    table.LoadRecord({2, "Wheat"});
    // This change is made before the transaction starts, so a rollback must keep it.
    table.SetValue(1, "Name", "Rye");
    table.StartTransaction();
    table.SetValue(0, "Name", "Barley");
    table.Delete(1);
    table.Insert({3, "Peas"});
    EXPECT_TRUE(table.InTransaction());
    table.Rollback();
    EXPECT_FALSE(table.InTransaction());
    // The inserted record is gone and the deleted one is back, which gives two again.
    ASSERT_EQ(table.StoredCount(), 2);
    EXPECT_EQ(table.Value(0, 1), "Oats");
    EXPECT_EQ(table.Status(0), TUpdateStatus::usUnmodified);
    // A change made before the start stays a change to resolve.
    EXPECT_EQ(table.Value(1, 1), "Rye");
    // The loaded value survives as well, so the handler could still find the row by it.
    EXPECT_EQ(table.OldValue(1, 1), "Wheat");
    EXPECT_EQ(table.Status(1), TUpdateStatus::usModified);

    table.StartTransaction();
    table.SetValue(0, "Name", "Barley");
    table.Commit();
    table.Rollback();
    EXPECT_EQ(table.Value(0, 1), "Barley") << "nothing to roll back after a commit";
    table.EmptyTable();
    EXPECT_EQ(table.StoredCount(), 0);
}
