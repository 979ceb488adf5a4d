#include "DbTestSupport.h"

namespace {

// The statements a connection keeps prepared: prepared once, never run over by a second reader
// of the same text, and never left planned for a table that changed.
class DbStatementCache : public DbPeopleTest
{
protected:
    std::unique_ptr<TDbTable> OpenTable(TDbDatabase& db, const QString& name)
    {
        auto t = std::make_unique<TDbTable>(&db);
        t->SetTableName(name);
        t->Open();
        return t;
    }

    static QStringList Names(QSqlQuery& q)
    {
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

// Once the first row of a shape went in, appending, posting and walking prepare nothing more.
TEST_P(DbStatementCache, CursorWritesAndWalksPrepareTheirStatementsOnce)
{
    auto t = OpenTable(*FDb, "People");
    AddPerson(*t, "Warm", 1, 0);
    t->First();
    const qint64 before = FDb->Preparations();
    for (int i = 1; i <= 40; ++i)
        AddPerson(*t, QStringLiteral("P%1").arg(i), 1, i);
    EXPECT_EQ(FDb->Preparations(), before);
    EXPECT_EQ(t->FieldByName("Name").AsString(), "P40");
    EXPECT_EQ(t->FieldByName("ID").AsInteger(), 41); // the number the engine gave
    t->First();
    EXPECT_EQ(Walk(*t).size(), 41);
    t->First();
    Walk(*t);
    EXPECT_LE(FDb->Preparations(), before + 2); // the first walk's window read, forwards
}

// A second user of a text that is still being read gets a statement of its own.
TEST_P(DbStatementCache, ASecondReaderOfTheSameTextDoesNotDisturbTheFirst)
{
    auto t = OpenTable(*FDb, "People");
    for (const char* name : {"Ann", "Bob", "Cy"})
        AddPerson(*t, name, 1, 1);
    for (const char* name : {"Dot", "Eve"})
        AddPerson(*t, name, 2, 1);
    const QString sql = R"(SELECT "Name" FROM "People" WHERE "Grp" = ? ORDER BY "Name")";
    TDbCachedQuery outer(*FDb, sql);
    QSqlQuery& first = outer.Run({1});
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.value(0).toString(), "Ann");
    {
        TDbCachedQuery inner(*FDb, sql);
        EXPECT_EQ(Names(inner.Run({2})), QStringList({"Dot", "Eve"}));
    }
    EXPECT_EQ(Names(first), QStringList({"Bob", "Cy"}));
    // Given back, the statement serves the next user, also after the nested one went.
    const qint64 before = FDb->Preparations();
    {
        TDbCachedQuery again(*FDb, sql);
        EXPECT_EQ(Names(again.Run({2})), QStringList({"Dot", "Eve"}));
    }
    EXPECT_LE(FDb->Preparations(), before + 1);
}

// A table dropped and made again with another type of field, by this connection or another, is
// read and written as it now is.
TEST_P(DbStatementCache, KeptStatementsFollowATableMadeAgain)
{
    TDbTableDef def;
    def.TableName = "Swap";
    def.Fields = {Field("K", TDbFieldType::ftInt32), Field("V", TDbFieldType::ftInt32)};
    FDb->CreateTable(def);
    auto t = OpenTable(*FDb, "Swap");
    t->Append();
    t->SetFieldValue("K", 1);
    t->SetFieldValue("V", 7);
    t->Post();
    t->First();
    EXPECT_EQ(t->FieldValue("V").toInt(), 7);
    t->Close();

    def.Fields[1].Type = TDbFieldType::ftWideString;
    FDb->CreateTable(def, true);
    t->Open();
    t->Append();
    t->SetFieldValue("K", 1);
    t->SetFieldValue("V", "seven");
    t->Post();
    EXPECT_EQ(t->FieldValue("V").toString(), "seven");
    t->First();
    EXPECT_EQ(t->FieldValue("V").toString(), "seven");
    EXPECT_EQ(t->RecordCount(), 1);
    t->Close();

    const QString sql = R"(SELECT "V" FROM "Swap" WHERE "K" = ?)";
    auto value = [&] {
        TDbCachedQuery statement(*FDb, sql);
        QSqlQuery& q = statement.Run({1});
        return q.next() ? q.value(0) : QVariant();
    };
    EXPECT_EQ(value().toString(), "seven");
    auto other = Connect();
    def.Fields[1].Type = TDbFieldType::ftInt32;
    other->CreateTable(def, true);
    other->Execute(R"(INSERT INTO "Swap" ("K", "V") VALUES (?, ?))", {1, 8});
    EXPECT_EQ(value().toInt(), 8);
}

// After a write, the cursor shows the row as the engine holds it: the number the engine gave and
// a field a trigger set after the write.
TEST_P(DbStatementCache, PostShowsWhatTheEngineAndItsTriggersWrote)
{
    TDbTableDef def;
    def.TableName = "Derived";
    def.Fields = {Field("ID", TDbFieldType::ftAutoInc), Field("A", TDbFieldType::ftInt32),
                  Field("Twice", TDbFieldType::ftInt32)};
    FDb->CreateTable(def);
    if (Remote()) {
        FDb->Execute(R"(CREATE FUNCTION derived_twice() RETURNS trigger LANGUAGE plpgsql AS
                        $f$ BEGIN UPDATE "Derived" SET "Twice" = NEW."A" * 2
                        WHERE "__rowid" = NEW."__rowid"; RETURN NULL; END $f$)");
        FDb->Execute(R"(CREATE TRIGGER derived_twice AFTER INSERT OR UPDATE OF "A" ON "Derived"
                        FOR EACH ROW EXECUTE FUNCTION derived_twice())");
    } else {
        for (const char* event : {"INSERT", "UPDATE OF \"A\""})
            FDb->Execute(QStringLiteral(R"(CREATE TRIGGER "derived %1" AFTER %2 ON "Derived"
                                           BEGIN UPDATE "Derived" SET "Twice" = NEW."A" * 2
                                           WHERE "__rowid" = NEW."__rowid"; END)")
                             .arg(QString::fromLatin1(event).left(6), event));
    }
    auto t = OpenTable(*FDb, "Derived");
    t->Append();
    t->SetFieldValue("A", 21);
    t->Post();
    EXPECT_EQ(t->FieldValue("ID").toInt(), 1);
    EXPECT_EQ(t->FieldValue("Twice").toInt(), 42);
    t->Edit();
    t->SetFieldValue("A", 4);
    t->Post();
    EXPECT_EQ(t->FieldValue("Twice").toInt(), 8);
    // The row as shown is the row as stored: deleting it finds nothing changed.
    t->Delete();
    EXPECT_TRUE(t->IsEmpty());
}

// Whether another connection's lock stands in the way of one of each kind: with a lock of every
// kind held elsewhere, and with none (the connection's own locks never count).
TEST_P(DbStatementCache, LockOfAnotherConnectionIsSeenExactlyWhereItConflicts)
{
    const TDbLockKind kinds[] = {TDbLockKind::lkRecord, TDbLockKind::lkTableRead,
                                 TDbLockKind::lkTableWrite, TDbLockKind::lkOpenShared,
                                 TDbLockKind::lkOpenExclusive};
    // Whether a lock of the row's kind conflicts with one held of the column's, kinds in the
    // order above.
    const bool conflicting[5][5] = {{true, false, false, false, false},
                                    {false, false, true, false, false},
                                    {false, true, true, false, false},
                                    {false, false, false, false, true},
                                    {false, false, false, true, true}};
    auto conflicts = [&](TDbLockKind asked, TDbLockKind held) {
        return conflicting[int(asked)][int(held)];
    };
    // Table locks and opens are of the table, row 0.
    auto row = [](TDbLockKind kind) { return kind == TDbLockKind::lkRecord ? 7 : 0; };
    auto other = Connect();
    for (TDbLockKind asked : kinds)
        EXPECT_FALSE(FDb->Locks().HeldByOther("People", asked, row(asked))) << int(asked);
    for (TDbLockKind held : kinds) {
        ASSERT_TRUE(other->Locks().TryLock("People", held, row(held))) << int(held);
        ASSERT_TRUE(FDb->Locks().TryLock("People", held, row(held)) || conflicts(held, held));
        for (TDbLockKind asked : kinds) {
            EXPECT_EQ(FDb->Locks().HeldByOther("People", asked, row(asked)), conflicts(asked, held))
                << "asked " << int(asked) << ", held " << int(held);
            if (asked == TDbLockKind::lkRecord) {
                EXPECT_FALSE(FDb->Locks().HeldByOther("People", asked, 8)) << int(held);
            }
        }
        // Asking took nothing: the holder lets go, and the lock is free to anyone.
        other->Locks().Unlock("People", held, row(held));
        FDb->Locks().Unlock("People", held, row(held));
        EXPECT_FALSE(FDb->Locks().HeldByOther("People", held, row(held))) << int(held);
        EXPECT_FALSE(other->Locks().HeldByOther("People", held, row(held))) << int(held);
    }
}

QV_ON_EACH_ENGINE(DbStatementCache);

} // namespace
