// Values of the dictionary's money, decimal and picture fields and the defaults of the farm tables,
// written and read back through a table cursor on each engine.

#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include "platform/db/DbTable.h"

#include <cmath>

using namespace SchemaTest;

namespace {

// Creates the tables alone, without the integrity triggers, so rows can hold ids that point at
// nothing.
void CreateTables(TDbDatabase& db, const QStringList& tables)
{
    for (const auto& table : tables)
        db.CreateTable(BuildTableDefinition(table)->Table);
}

std::unique_ptr<TDbTable> OpenTable(TDbDatabase& db, const QString& table)
{
    auto cursor = std::make_unique<TDbTable>(&db);
    cursor->SetTableName(table);
    cursor->Open();
    return cursor;
}

// The value in ten-thousandths, as the fixed-point field holds it.
qint64 Scaled(double value)
{
    // Comparing whole ten-thousandths keeps the noise of binary fractions out: 0.1 becomes exactly
    // 1000.
    return std::llround(value * 10000.0);
}

} // namespace

TEST(SchemaFieldValues, MoneyDecimalAndPictureFieldsComeBackAsWritten)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"ProduceSalesContract", "Purchases", "InvoiceImages"});
        // A table made by hand, to cover a BCD field declared with one decimal. The amounts below
        // must still come back with four.
        TDbTableDef readings;
        readings.TableName = QStringLiteral("Readings");
        TDbFieldDef reading;
        reading.Name = QStringLiteral("Reading");
        reading.Type = TDbFieldType::ftBCD;
        reading.Units = 8;
        reading.Decimals = 1;
        readings.Fields << reading;
        db.CreateTable(readings);

        struct TMoney
        {
            double Written;
            qint64 Kept;
        };
        // 12.34565 is held as a double just below the half, and rounds down as money does.
        const QList<TMoney> amounts = {{12.34565, 123456},
                                       {-0.00005, -1},
                                       {1234567.8901, 12345678901},
                                       {0.1, 1000},
                                       {99999999999.9999, 999999999999999}};
        for (const auto& [table, field] :
             {std::pair{"ProduceSalesContract", "PricePerUnit"},
              std::pair{"Purchases", "UnitPrice"}, std::pair{"Readings", "Reading"}}) {
            SCOPED_TRACE(table);
            auto cursor = OpenTable(db, table);
            for (const auto& amount : amounts) {
                cursor->Insert();
                cursor->FieldByName(field).SetAsCurrency(amount.Written);
                cursor->Post();
            }
            // Rows are paired with amounts by position, so this relies on the cursor returning
            // them in the order they were written.
            cursor->First();
            for (const auto& amount : amounts) {
                ASSERT_FALSE(cursor->Eof());
                const double read = cursor->FieldByName(field).AsCurrency();
                EXPECT_EQ(Scaled(read), amount.Kept) << amount.Written;
                // Stricter than the line before: the double read must be the very one that
                // dividing the kept integer gives, with no error left over from the engine.
                EXPECT_EQ(read, double(amount.Kept) / 10000.0);
                cursor->Next();
            }
            // Beyond what four decimals can be kept for, a value is refused rather than cut.
            cursor->Insert();
            EXPECT_THROW(cursor->FieldByName(field).SetAsCurrency(100000000000.0), EDbError);
            // The refused value leaves the cursor in the middle of an insert. Cancel drops that
            // row, and the count shows that nothing of it reached the table.
            cursor->Cancel();
            EXPECT_EQ(Count(db, table), amounts.size());
        }

        QByteArray logo;
        // Every byte value occurs 16 times, zero and the quote characters included, so a picture
        // cut at a zero byte or converted as text would not compare equal.
        for (int i = 0; i < 4096; ++i)
            logo.append(char(i % 256));
        auto images = OpenTable(db, "InvoiceImages");
        images->Insert();
        images->SetFieldValue("LayoutID", 1);
        images->FieldByName("LogoImage").SetAsBytes(logo);
        images->Post();
        // A second cursor reads the picture from the table and not from the buffer of the cursor
        // that wrote it.
        auto again = OpenTable(db, "InvoiceImages");
        again->First();
        ASSERT_FALSE(again->Eof());
        EXPECT_EQ(again->FieldByName("LogoImage").AsBytes(), logo);
        EXPECT_TRUE(again->FieldByName("RemitImage").IsNull());
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(SchemaFieldValues, DefaultsApplyAsTheirFlagsSay)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"GeneralEventsTypes", "Animal", "InvoiceLayouts"});

        // Not applied on insert, and not on a change either: the cost and the flag stay as
        // written, null included.
        auto types = OpenTable(db, "GeneralEventsTypes");
        types->Insert();
        types->SetFieldValue("Description", "Drench");
        types->Post();
        types->Insert();
        types->SetFieldValue("Description", "Weigh");
        types->SetFieldValue("Cost", 12.5);
        types->SetFieldValue("Active", false);
        types->Post();
        // The edit is meant for the first row, "Drench", whose cost and flag were left unset.
        // Changing its description must not fill them in.
        types->First();
        types->Edit();
        types->SetFieldValue("Description", "Drench all");
        types->Post();
        // The same has to hold for a row that bypasses the cursor, where just the engine could
        // supply a default.
        RunSql(db, "INSERT INTO {GeneralEventsTypes} ({Description}) VALUES ('Tag')");
        // The two rows are "Drench all" and "Tag"; "Weigh" keeps its cost of 12.5 and its flag of
        // false.
        EXPECT_EQ(Count(db, "GeneralEventsTypes", "\"Cost\" IS NULL AND \"Active\" IS NULL"), 2);
        EXPECT_EQ(Count(db, "GeneralEventsTypes", "\"Cost\" = 12.5"), 1);

        // Applied on insert, and on a change that leaves the field empty.
        auto animals = OpenTable(db, "Animal");
        animals->Insert();
        animals->SetFieldValue("ClassID", 1);
        animals->SetFieldValue("CreateDate", QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        animals->Post();
        // None of these three fields was set, so their values come from the defaults applied on
        // insert.
        EXPECT_EQ(animals->FieldValue("SexID").toInt(), 0);
        EXPECT_EQ(animals->FieldValue("Status").toInt(), 0);
        EXPECT_FALSE(animals->FieldByName("Ticked").AsBoolean());
        animals->Edit();
        // Both fields are emptied, but only SexID returns to 0. Status stays null, which shows
        // that a default on insert does not imply one on change.
        animals->FieldByName("SexID").Clear();
        animals->FieldByName("Status").Clear();
        animals->Post();
        EXPECT_EQ(Count(db, "Animal", "\"SexID\" = 0 AND \"Status\" IS NULL"), 1);

        // A row written without the cursor gets the defaults that apply on insert from the
        // engine.
        RunSql(db, "INSERT INTO {InvoiceLayouts} ({LayoutName}) VALUES ('Plain')");
        QSqlQuery q = RunSql(db, "SELECT {QtyDecimals}, {LogoStretch}, {IsTemplate}, {IsOpenItem} "
                                 "FROM {InvoiceLayouts}");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        EXPECT_EQ(q.value(1).toInt(), 2);
        EXPECT_FALSE(q.value(2).toBool());
        // A field whose default does not apply on insert stays null, also when the engine fills in
        // the others.
        EXPECT_TRUE(q.value(3).isNull());
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(SchemaFieldValues, ATableWithoutIndicesReadsInTheOrderOfInsertion)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"ProduceSalesContract"});
        // The numbers are neither in rising nor in falling order, so a sort by contract number in
        // either direction would fail the comparison.
        for (const char* number : {"C-3", "A-1", "B-2"})
            Insert(db, "ProduceSalesContract", {{"ContractNumber", number}, {"StorageId", 4}});
        auto cursor = OpenTable(db, "ProduceSalesContract");
        QStringList order;
        for (cursor->First(); !cursor->Eof(); cursor->Next())
            order << cursor->FieldValue("ContractNumber").toString();
        EXPECT_EQ(order, QStringList({"C-3", "A-1", "B-2"}));
        // No row was given an Id, so the three values found must have been supplied on insert.
        EXPECT_EQ(Count(db, "ProduceSalesContract", "\"Id\" IS NOT NULL"), 3);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(SchemaFieldValues, BatchKeysAllowDuplicatesAndIgnoreCaseExceptInTheStorageHistory)
{
    auto check = [](TDbDatabase& db) {
        CreateTables(db, {"StrBa", "StrgH"});
        const QDateTime expiry(QDate(2025, 6, 30), QTime(0, 0));
        // The two batches differ in case alone. If either key were unique while ignoring case, the
        // second insert would fail.
        for (const char* batch : {"ab-1", "AB-1"}) {
            Insert(db, "StrBa",
                   {{"StorageID", 1},
                    {"ProductID", 2},
                    {"BatchNumber", batch},
                    {"ExpiryDate", expiry}});
            Insert(db, "StrgH",
                   {{"StorageID", 1},
                    {"ProductID", 2},
                    {"BatchNumber", batch},
                    {"ExpiryDate", expiry}});
        }
        auto stock = OpenTable(db, "StrBa");
        stock->SetIndexName("PRIMARY");
        ASSERT_TRUE(stock->FindKey({1, 2, "Ab-1", expiry}));
        // Equal ends make a range of one key value, and it must take in both spellings, since
        // FindKey alone would stop at one row.
        stock->SetRange({1, 2, "aB-1", expiry}, {1, 2, "aB-1", expiry});
        EXPECT_EQ(stock->RecordCount(), 2);

        auto history = OpenTable(db, "StrgH");
        history->SetIndexName("idxBatch");
        // "Ab-1" is spelled like neither row, so it is found only if case is ignored. Here it must
        // not be, while the exact "AB-1" below must.
        EXPECT_FALSE(history->FindKey({1, 2, "Ab-1", expiry}));
        ASSERT_TRUE(history->FindKey({1, 2, "AB-1", expiry}));
        EXPECT_EQ(history->FieldValue("BatchNumber").toString(), "AB-1");
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}
