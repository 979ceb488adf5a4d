#include "DbTestSupport.h"

#include <QUuid>
#include <optional>

namespace {

// What a cursor's writes cost the engine inside a transaction, and that they keep every rule
// the cheaper path might bend.
class DbWritePath : public DbPeopleTest
{
protected:
    std::unique_ptr<TDbTable> OpenPeople(TDbDatabase& db)
    {
        auto t = std::make_unique<TDbTable>(&db);
        t->SetTableName("People");
        t->Open();
        return t;
    }
};

// Inside one write transaction no other connection can lock the table, so the lock rows are read
// once for all its writes; a lock taken between two transactions is seen by the next one.
TEST_P(DbWritePath, WritesOfOneTransactionReadTheTableLocksOnce)
{
    if (Remote())
        GTEST_SKIP() << "statements are counted at the embedded engine";
    auto t = OpenPeople(*FDb);
    {
        TDbTransaction transaction(*FDb);
        {
            TStatementCounter lookups(*FDb, "__qv_locks");
            for (int i = 1; i <= 20; ++i)
                AddPerson(*t, QStringLiteral("P%1").arg(i), 1, i);
            EXPECT_EQ(lookups.Count(), 1);
        }
        // A record lock is still taken and given back.
        t->First();
        t->Edit();
        t->FieldByName("Rank").SetAsInteger(99);
        t->Post();
        transaction.Commit();
    }
    auto other = Connect();
    ASSERT_TRUE(other->Locks().TryLock("People", TDbLockKind::lkTableWrite));
    TDbTransaction transaction(*FDb);
    t->Append();
    t->FieldByName("Name").SetAsString("Late");
    EXPECT_THROW(t->Post(), EDbLockError);
    t->Cancel();
    // Refused once, refused again: a held lock is never taken as free.
    t->Append();
    t->FieldByName("Name").SetAsString("Later");
    EXPECT_THROW(t->Post(), EDbLockError);
    t->Cancel();
}

// Rows appended inside a write transaction get the numbers they would get outside one, where
// the engine's trigger gives them: above the last number given and the table's greatest value
// (explicit values written by plain SQL included), and none taken by an append that failed.
TEST_P(DbWritePath, AppendsInsideATransactionAreNumberedAsOutsideOne)
{
    if (Remote())
        GTEST_SKIP() << "the server numbers every row by its sequence, inside a transaction or not";
    auto numbers = [&](const QString& table, bool inTransaction) {
        TDbTableDef def;
        def.TableName = table;
        def.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                      Field("Name", TDbFieldType::ftShortString, 20)};
        def.Indices = {Index("ByName", TDbIndexDups::idNone, {{"Name"}})};
        FDb->CreateTable(def);
        const QString insert =
            QStringLiteral(R"(INSERT INTO "%1" ("ID", "Name") VALUES (?, ?))").arg(table);
        std::optional<TDbTransaction> transaction;
        if (inTransaction)
            transaction.emplace(*FDb);
        TDbTable t(FDb.get());
        t.SetTableName(table);
        t.Open();
        QList<qint64> given;
        auto append = [&](const char* name) {
            t.Append();
            t.FieldByName("Name").SetAsString(name);
            try {
                t.Post();
                given << t.FieldByName("ID").AsInteger();
            } catch (const EDbError&) {
                t.Cancel();
                given << -1;
            }
        };
        append("a");
        FDb->Execute(insert, {50, "explicit"});
        append("b");
        append("a"); // the key is taken
        append("c");
        FDb->Execute(insert, {40, "lower"});
        append("d");
        if (transaction)
            transaction->Commit();
        given << FDb->AutoIncValue(table, "ID");
        return given;
    };
    const QList<qint64> outside = numbers("Outside", false);
    EXPECT_EQ(outside, (QList<qint64>{1, 51, -1, 52, 53, 53}));
    EXPECT_EQ(numbers("Inside", true), outside);
}

// Inside a write transaction each appended row is written once, its number with it, where the
// engine's trigger would write it again to number it; where another trigger runs on that second
// write, the trigger still numbers the row.
TEST_P(DbWritePath, AppendedRowsAreWrittenOnceWhereTheNumberingTriggersUpdateMattersToNone)
{
    if (Remote())
        GTEST_SKIP() << "the server numbers a row before writing it";
    sqlite3* handle = *static_cast<sqlite3* const*>(FDb->Connection().driver()->handle().data());
    auto people = OpenPeople(*FDb);
    AddPerson(*people, "First", 1, 0); // the table's number is recorded
    {
        TDbTransaction transaction(*FDb);
        const sqlite3_int64 before = sqlite3_total_changes64(handle);
        for (int i = 1; i <= 10; ++i)
            AddPerson(*people, QStringLiteral("P%1").arg(i), 1, i);
        // A row and its number each.
        EXPECT_EQ(sqlite3_total_changes64(handle) - before, 20);
        transaction.Commit();
        EXPECT_EQ(people->FieldByName("ID").AsInteger(), 11);
    }
    TDbTableDef def;
    def.TableName = "Touched";
    def.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                  Field("Name", TDbFieldType::ftShortString, 20),
                  Field("Updated", TDbFieldType::ftInt32)};
    FDb->CreateTable(def);
    FDb->Execute(R"(CREATE TRIGGER "touch" AFTER UPDATE ON "Touched" BEGIN UPDATE "Touched"
                    SET "Updated" = 1 WHERE "__rowid" = NEW."__rowid" AND "Updated" IS NULL; END)");
    TDbTable t(FDb.get());
    t.SetTableName("Touched");
    t.Open();
    TDbTransaction transaction(*FDb);
    t.Append();
    t.FieldByName("Name").SetAsString("x");
    t.Post();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
    QSqlQuery q = FDb->Execute(R"(SELECT "Updated" FROM "Touched")");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}
// The cursor writes through the engine's own statement: what it stores, every type in the form
// the driver stores it, and a refused write, must be as when the driver runs the statement.
TEST_P(DbWritePath, PostedRowsAreStoredAsTheDriverStoresTheSameValues)
{
    if (Remote())
        GTEST_SKIP() << "the server's writes run through its driver";
    TDbTableDef def;
    def.TableName = "Kinds";
    def.Fields = {Field("Key", TDbFieldType::ftShortString, 10),
                  Field("I", TDbFieldType::ftInt32),
                  Field("L", TDbFieldType::ftInt64),
                  Field("B", TDbFieldType::ftBoolean),
                  Field("F", TDbFieldType::ftDouble),
                  Field("M", TDbFieldType::ftCurrency),
                  Field("D", TDbFieldType::ftDate),
                  Field("T", TDbFieldType::ftTime),
                  Field("DT", TDbFieldType::ftDateTime),
                  Field("S", TDbFieldType::ftShortString, 20),
                  Field("E", TDbFieldType::ftShortString, 20),
                  Field("X", TDbFieldType::ftBlob),
                  Field("G", TDbFieldType::ftGuid)};
    def.Indices = {Index("ByKey", TDbIndexDups::idNone, {{"Key"}})};
    FDb->CreateTable(def);
    using TValues = QVariantList; // I .. G, in the order of the fields
    const TValues first{7,
                        qint64(1) << 40,
                        true,
                        2.5,
                        12.3456,
                        QDate(2024, 2, 29),
                        QTime(13, 5, 7, 25),
                        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)),
                        QStringLiteral("Caf\u00e9 \u2013 \"quoted\""),
                        QString(""),
                        QByteArray("a\0b", 3),
                        QUuid::createUuid()};
    const TValues second{
        -1,         qint64(0),      false,        -0.125,
        0.0,        QDate(1, 1, 1), QTime(0, 0),  QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
        QVariant(), QString("x"),   QByteArray(), QVariant()};
    auto byDriver = [&](const QString& key, const TValues& values) {
        QStringList columns{R"("Key")"};
        QStringList marks{"?"};
        QVariantList stored{key};
        for (int i = 0; i < values.size(); ++i) {
            columns << FDb->QuoteName(def.Fields[i + 1].Name);
            marks << "?";
            stored << FDb->Dialect().ToStored(def.Fields[i + 1], values[i]);
        }
        FDb->Execute(QStringLiteral(R"(INSERT INTO "Kinds" (%1) VALUES (%2))")
                         .arg(columns.join(", "), marks.join(", ")),
                     stored);
    };
    auto fill = [&](TDbTable& t, const TValues& values) {
        for (int i = 0; i < values.size(); ++i)
            t.SetFieldValue(def.Fields[i + 1].Name, values[i]);
    };
    // Each stored value with its type, in the engine's own words.
    auto stored = [&](const QString& key) {
        QStringList columns;
        for (const TDbFieldDef& field : def.Fields.mid(1))
            columns << QStringLiteral(R"(typeof("%1") || ':' || quote("%1"))").arg(field.Name);
        QSqlQuery q = FDb->Execute(
            QStringLiteral(R"(SELECT %1 FROM "Kinds" WHERE "Key" = ?)").arg(columns.join(", ")),
            {key});
        QStringList values;
        if (q.next())
            for (int i = 0; i < columns.size(); ++i)
                values << q.value(i).toString();
        return values;
    };
    TDbTransaction transaction(*FDb);
    byDriver("first", first);
    byDriver("second", second);
    TDbTable t(FDb.get());
    t.SetTableName("Kinds");
    t.Open();
    t.Append();
    t.SetFieldValue("Key", "cursor");
    fill(t, first);
    t.Post();
    EXPECT_EQ(stored("cursor"), stored("first"));
    t.Edit();
    fill(t, second);
    t.Post();
    EXPECT_EQ(stored("cursor"), stored("second"));
    EXPECT_EQ(t.FieldByName("S").IsNull(), true);
    EXPECT_EQ(t.FieldByName("E").AsString(), "x");

    t.Append();
    t.SetFieldValue("Key", "first");
    try {
        t.Post();
        ADD_FAILURE() << "a second row of the unique key was written";
    } catch (const EDbError& e) {
        EXPECT_TRUE(e.Message().contains("UNIQUE constraint failed")) << e.what();
    }
    t.Cancel();
    // The statement that failed runs again.
    t.Append();
    t.SetFieldValue("Key", "third");
    fill(t, first);
    t.Post();
    EXPECT_EQ(stored("third"), stored("first"));
}

QV_ON_EACH_ENGINE(DbWritePath);

} // namespace
