/*
 * Checks that edits made in a memory table reach the database through its delta handler once, and
 * that a failed write loses nothing. Rows travel from fSource into fMem by Load, are changed
 * through the memory cursor, and go back by Save, which resolves first and takes the checkpoint
 * second. Written statements are counted from the handler's log file, which keeps growing over a
 * test, so counts are compared as differences. Load has to run before a change is made, because it
 * sets the baseline that changes are measured against.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/memtable/mvMemtableDeltaHandler.h"

namespace {

TDbTableDef PaddocksDef()
{
    TDbTableDef def;
    def.TableName = "Paddocks";
    def.Fields = {FieldDef("ID", TDbFieldType::ftInt32), FieldDef("ActID", TDbFieldType::ftInt32),
                  FieldDef("Name", TDbFieldType::ftShortString, 40),
                  FieldDef("Area", TDbFieldType::ftDouble)};
    TDbIndexDef key;
    key.Name = "Primary";
    key.Dups = TDbIndexDups::idNone;
    key.Fields = {{"ID"}};
    def.Indices = {key};
    return def;
}

// Load hands the values to LoadRecord by position, so this order has to match the order of the
// AddField calls in SetUp.
const QStringList kColumns{"ID", "ActID", "Name", "Area"};

// A memory copy of the paddock rows, edited through its cursor and written back through its
// delta handler, as the activity store does.
class MemTableResolve : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be tested here
        // before fDb is used.
        if (IsSkipped())
            return;
        fDb->CreateTable(PaddocksDef());
        fSource = std::make_unique<TMvTable>(fDb.get());
        fSource->SetTableName("Paddocks");
        fSource->SetIndexName("Primary");
        fSource->Open();
        for (const QVariantList& row :
             {QVariantList{1, 10, "North", 12.5}, QVariantList{2, 10, "Creek", 4.0},
              QVariantList{3, 20, "Hill", 30.0}}) {
            fSource->Append();
            for (int i = 0; i < kColumns.size(); ++i)
                fSource->FieldByName(kColumns[i]).SetValue(row[i]);
            fSource->Post();
        }
        fMem.AddField("ID", TFieldType::ftAutoInc);
        fMem.AddField("ActID", TFieldType::ftInteger);
        fMem.AddField("Name", TFieldType::ftString);
        fMem.AddField("Area", TFieldType::ftFloat);
        fMem.AddIndex("Primary", "ID");
        fMem.SetDeltaHandler(&fHandler);
        fHandler.SetSourceTable(fSource.get());
        fHandler.SetLogFileName(QvTest::TempPath("resolve.log"));
        fHandler.SetLoggingOn(true);
    }

    // Fills the memory table with versioning off, so the loaded rows become the baseline and not
    // inserts to be written back. The case "nothing changed" depends on this: it expects 0
    // statements.
    void Load()
    {
        fMem.SetVersioningEnabled(false);
        fMem.EmptyTable();
        fSource->Refresh();
        for (fSource->First(); !fSource->Eof(); fSource->Next()) {
            QVariantList values;
            for (const QString& column : kColumns)
                values << fSource->FieldValue(column);
            fMem.LoadRecord(values);
        }
        fMem.MergeChanges();
        fMem.SetVersioningEnabled(true);
        // The floor lies well above the loaded keys 1 to 3, so the first appended row gets ID 121,
        // as the insert case expects.
        fMem.SetAutoIncMinValue(121);
        fMem.SetIndexName("Primary");
        fMem.Open();
    }

    // What a save does: resolve the changes, then take a checkpoint.
    void Save()
    {
        // When Resolve throws, MergeChanges is not reached, so the changes stay pending for a
        // later save.
        fHandler.Resolve();
        fMem.MergeChanges();
    }

    // Refreshes the cursor and lists the rows in its current index order as ID:ActID:Name. Area is
    // left out, so the comparisons say nothing about it.
    template <class TCursor> static QStringList Rows(TCursor& aRows)
    {
        QStringList rows;
        aRows.Refresh();
        for (aRows.First(); !aRows.Eof(); aRows.Next())
            rows << QString("%1:%2:%3")
                        .arg(aRows.FieldValue("ID").toInt())
                        .arg(aRows.FieldValue("ActID").toInt())
                        .arg(aRows.FieldValue("Name").toString());
        return rows;
    }

    // Counts the log's "Rows Affected=" entries, one for each statement the tests expect. A log
    // that cannot be opened counts as 0.
    int Statements() const
    {
        QFile file(fHandler.LogFileName());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(file.readAll()).count("Rows Affected="));
    }

    std::unique_ptr<TMvTable> fSource;
    TMvMemTable fMem;
    TmvMemTableDeltaHandler fHandler;
};
QV_ON_EACH_ENGINE(MemTableResolve);

// FindKey searches the current index, which Load sets to Primary on ID. A failed assertion returns
// from this helper alone; the calling lambda goes on.
void Rename(TMvMemTable& aTable, int aId, const QString& aName)
{
    ASSERT_TRUE(aTable.FindKey({aId}));
    aTable.Edit();
    aTable.SetFieldValue("Name", aName);
    aTable.Post();
}

} // namespace

TEST_P(MemTableResolve, ChangesSinceTheCheckpointAreWrittenOnce)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TMvMemTable&)> Change;
        QStringList Rows;
        int Statements;
    };
    const QStringList loaded{"1:10:North", "2:10:Creek", "3:20:Hill"};
    // Each case lists the rows expected after the save and the statements it takes. The predicate
    // delete on ActID 10 removes rows 1 and 2, hence 2 statements.
    const TCase cases[] = {
        {"nothing changed", [](TMvMemTable&) {}, loaded, 0},
        {"an edit",
         [](TMvMemTable& t) { Rename(t, 2, "Creek flat"); },
         {"1:10:North", "2:10:Creek flat", "3:20:Hill"},
         1},
        {"an insert numbered from the floor",
         [](TMvMemTable& t) {
             t.Append();
             t.SetFieldValue("ActID", 30);
             t.SetFieldValue("Name", "River");
             t.Post();
         },
         {"1:10:North", "2:10:Creek", "3:20:Hill", "121:30:River"},
         1},
        {"a delete",
         [](TMvMemTable& t) {
             ASSERT_TRUE(t.FindKey({1}));
             t.Delete();
         },
         {"2:10:Creek", "3:20:Hill"},
         1},
        {"an insert deleted again",
         [](TMvMemTable& t) {
             // After Post the cursor is still on the new row, so Delete removes that one. Insert
             // and delete cancel out and nothing is written.
             t.Append();
             t.Post();
             t.Delete();
         },
         loaded, 0},
        {"a rolled-back transaction",
         [](TMvMemTable& t) {
             t.StartTransaction();
             Rename(t, 1, "Gone");
             t.Rollback();
         },
         loaded, 0},
        {"an inner rollback keeps the outer change",
         [](TMvMemTable& t) {
             t.StartTransaction();
             Rename(t, 1, "Kept");
             // The rollback ends the inner transaction alone: row 3 returns to "Hill" while row 1
             // keeps "Kept" for the outer commit, which leaves one statement.
             t.StartTransaction();
             Rename(t, 3, "Dropped");
             t.Rollback();
             t.Commit();
         },
         {"1:10:Kept", "2:10:Creek", "3:20:Hill"},
         1},
        {"a predicate delete",
         [](TMvMemTable& t) { t.DeleteWhere("ActID IN (10,)"); },
         {"3:20:Hill"},
         2},
        {"a merge by key",
         [](TMvMemTable& t) {
             // The source has its fields in another order and no Area, so fields are matched by
             // name. Key 3 exists and is updated, key 7 is new and is inserted under its own
             // number: 2 statements.
             TMvMemTable source;
             source.AddField("ID", TFieldType::ftInteger);
             source.AddField("Name", TFieldType::ftString);
             source.AddField("ActID", TFieldType::ftInteger);
             source.LoadRecord({3, "Hill top", 20});
             source.LoadRecord({7, "Swamp", 40});
             t.MergeFrom(source, {"ID"});
         },
         {"1:10:North", "2:10:Creek", "3:20:Hill top", "7:40:Swamp"},
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a newly built table, and the cursor is closed before its table is
        // deleted.
        fSource->Close();
        fDb->DeleteTable("Paddocks");
        fDb->CreateTable(PaddocksDef());
        fSource->Open();
        for (const QString& row : loaded) {
            const QStringList parts = row.split(':');
            fSource->Append();
            fSource->FieldByName("ID").SetValue(parts[0].toInt());
            fSource->FieldByName("ActID").SetValue(parts[1].toInt());
            fSource->FieldByName("Name").SetValue(parts[2]);
            fSource->Post();
        }
        Load();
        const int before = Statements();
        c.Change(fMem);
        Save();
        EXPECT_EQ(Statements() - before, c.Statements);
        EXPECT_EQ(Rows(*fSource), c.Rows);
        EXPECT_EQ(Rows(fMem), c.Rows) << "the memory rows are the database's";
        EXPECT_FALSE(fMem.Modified());
        // After the checkpoint a second save writes nothing.
        Save();
        EXPECT_EQ(Statements() - before, c.Statements);
        fMem.Close();
    }
}

TEST_P(MemTableResolve, AFailedResolveKeepsTheChangesForTheNextSave)
{
    Load();
    Rename(fMem, 2, "Creek flat");
    fMem.Append();
    fMem.SetFieldValue("ID", 1); // the key of another row: the database refuses it
    fMem.Post();
    {
        // The block ends without a Commit, so the renaming of row 2 is undone too, even if it was
        // written before the refused insert.
        TDbTransaction transaction(*fDb);
        EXPECT_THROW(Save(), EDbError);
    }
    EXPECT_EQ(Rows(*fSource), (QStringList{"1:10:North", "2:10:Creek", "3:20:Hill"}));
    EXPECT_TRUE(fMem.Modified()) << "no checkpoint after a failure";

    // Two memory rows now carry ID 1. FindKey lands on the loaded one and Next moves to the
    // appended one, which then gets a free key.
    ASSERT_TRUE(fMem.FindKey({1}));
    fMem.Next();
    fMem.Edit();
    fMem.SetFieldValue("ID", 122);
    fMem.Post();
    Save();
    // The appended row never had ActID or Name set, so they read as 0 and an empty string:
    // "122:0:".
    EXPECT_EQ(Rows(*fSource),
              (QStringList{"1:10:North", "2:10:Creek flat", "3:20:Hill", "122:0:"}));
}
