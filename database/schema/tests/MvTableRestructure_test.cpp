#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTableRestructure.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include <QSqlQuery>

using namespace SchemaTest;

namespace {

TnxDataDictionaryPtr Ledger(int nameLength, bool withNote, bool withAmountIndex,
                            TDbFieldType amountType)
{
    TnxDictionaryBuilder b(QStringLiteral("Ledger"));
    b.Field("ID", TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field("Name", TDbFieldType::ftShortString, nameLength, 0, true);
    b.Field("Amount", amountType, 0, 0, false);
    b.Field("When", TDbFieldType::ftDateTime, 0, 0, false);
    if (withNote)
        b.Field("Note", TDbFieldType::ftShortString, 20, 0, false)
            .Default(QVariant(QStringLiteral("none")));
    b.Index("idxID", TDbIndexDups::idNone).Key("ID");
    b.Index("idxName", TDbIndexDups::idAll).Key("Name", TnxKeyFieldKind::kfText, true);
    if (withAmountIndex)
        b.Index("idxAmount", TDbIndexDups::idAll).Key("Amount");
    return b.Finish();
}

QStringList IndexNames(TDbDatabase& db)
{
    QSqlQuery q =
        db.Dialect().Embedded()
            ? db.Execute("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                         "'Ledger' ORDER BY name")
            : db.Execute(
                  "SELECT indexname FROM pg_indexes WHERE tablename = 'Ledger' ORDER BY indexname");
    QStringList names;
    while (q.next())
        if (q.value(0).toString().contains('$') && !q.value(0).toString().endsWith("$unique"))
            names << q.value(0).toString().section('$', 1);
    return names;
}

void Create(TDbDatabase& db)
{
    bool cancel = false;
    CreateDictionaryTableIfMissing(db, "Ledger", QString(), nullptr, cancel,
                                   [] { return Ledger(10, false, true, TDbFieldType::ftDouble); });
    const QDateTime when(QDate(2024, 7, 1), QTime(9, 30));
    Insert(db, "Ledger", {{"Name", "Seed"}, {"Amount", 1.5}, {"When", when}});
    Insert(db, "Ledger", {{"Name", "Fertiliser"}, {"Amount", 2.0}, {"When", when}});
    Insert(db, "Ledger", {{"Name", "Fuel"}, {"When", when}});
}

QStringList Rows(TDbDatabase& db, bool withNote)
{
    QSqlQuery q = RunSql(db, QString("SELECT {ID}, {Name}, {Amount}%1 FROM {Ledger} ORDER BY {ID}")
                                 .arg(withNote ? ", {Note}" : ""));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(),
                            QString::number(q.value(2).toDouble()),
                            withNote ? q.value(3).toString() : QString()}
                    .join('|');
    return rows;
}

} // namespace

TEST(MvTableRestructure, AddedFieldWiderTextAndDroppedIndexKeepTheRows)
{
    auto check = [](TDbDatabase& db) {
        Create(db);
        const QStringList before = Rows(db, false);
        bool cancel = false;
        RestructureTableIfChanged(db, "ledger", QString(),
                                  *Ledger(40, true, false, TDbFieldType::ftDouble), nullptr,
                                  cancel);
        EXPECT_FALSE(cancel);
        QStringList expected;
        for (const auto& row : before)
            expected << row.left(row.size()) + "none";
        EXPECT_EQ(Rows(db, true), expected);
        EXPECT_EQ(IndexNames(db), (QStringList{"idxID", "idxName"}));
        EXPECT_EQ(db.TableDefinition("Ledger"),
                  Ledger(40, true, false, TDbFieldType::ftDouble)->Table);
        Insert(db, "Ledger", {{"Name", "A name longer than ten"}});
        EXPECT_EQ(Count(db, "Ledger", "\"ID\" = 4"), 1) << "numbering goes on after the kept rows";
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvTableRestructure, ALossyChangeIsRefusedAndTheTableLeftAsItWas)
{
    struct TLossy
    {
        const char* Name;
        TnxDataDictionaryPtr (*Definition)();
    };
    const TLossy cases[] = {
        {"text cut short", [] { return Ledger(4, false, true, TDbFieldType::ftDouble); }},
        {"fraction cut off", [] { return Ledger(10, false, true, TDbFieldType::ftInt32); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto check = [&c](TDbDatabase& db) {
            Create(db);
            const QStringList before = Rows(db, false);
            bool cancel = false;
            try {
                RestructureTableIfChanged(db, "Ledger", QString(), *c.Definition(), nullptr,
                                          cancel);
                FAIL() << "no error";
            } catch (const EMvException& e) {
                EXPECT_TRUE(
                    e.Message().startsWith("Restructuring Ledger failed with error code 1: "))
                    << e.Message().toStdString();
            }
            EXPECT_EQ(Rows(db, false), before);
            EXPECT_EQ(db.TableDefinition("Ledger"),
                      Ledger(10, false, true, TDbFieldType::ftDouble)->Table);
            EXPECT_EQ(IndexNames(db), (QStringList{"idxAmount", "idxID", "idxName"}));
        };
        SCHEMA_ON_BOTH_ENGINES(check);
    }
}

TEST(MvTableRestructure, CancelLeavesTheTableAndAnUnchangedDefinitionDoesNothing)
{
    auto db = OpenEmbedded();
    Create(*db);
    int calls = 0;
    bool cancel = false;
    RestructureTableIfChanged(
        *db, "Ledger", QString(), *Ledger(40, true, false, TDbFieldType::ftDouble),
        [&calls](const QString& table, const TSchemaTaskStatus& status, bool& stop) {
            ++calls;
            EXPECT_EQ(table, "Ledger");
            EXPECT_EQ(status.TotalRecords, 3);
            stop = true;
        },
        cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(db->TableDefinition("Ledger"),
              Ledger(10, false, true, TDbFieldType::ftDouble)->Table);

    calls = 0;
    RestructureTableIfChanged(
        *db, "Ledger", QString(), *Ledger(10, false, true, TDbFieldType::ftDouble),
        [&calls](const QString&, const TSchemaTaskStatus&, bool&) { ++calls; }, cancel);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(cancel);
}
