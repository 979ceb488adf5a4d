/*
 * Checks on each engine that KeyMaximum and LastUnderKey answer as a cursor would that sets a
 * range on the key and walks it. The fixture fills the Numbers table through one cursor and opens
 * another, fTable, for the tests. ByCursor works out the reference answer by walking, and the
 * tests compare the direct reads with it for several indices, for keys with nulls and under a
 * filter.
 */
#include "platform/db/tests/DbTestSupport.h"

#include <optional>

namespace {

// Numbers under a group and a day, with null groups, days and numbers among them, and a name
// that its index compares without case; one index runs the day and the number backwards.
TDbTableDef NumbersDef()
{
    TDbTableDef def;
    def.TableName = "Numbers";
    def.Fields = {Field("Grp", TDbFieldType::ftInt32), Field("Day", TDbFieldType::ftDate),
                  Field("Num", TDbFieldType::ftInt32),
                  Field("Name", TDbFieldType::ftShortString, 20)};
    TDbIndexDef byNum;
    byNum.Name = "ByNum";
    byNum.Fields = {{"Grp"}, {"Day"}, {"Num"}};
    TDbIndexDef backwards;
    backwards.Name = "Backwards";
    // Descending order parts the greatest number from the last row: under group 1 in March the
    // greatest is 5, but the last row is "gamma", whose null number sorts below the others.
    backwards.Fields = {{"Grp"}, {"Day", true}, {"Num", true}};
    TDbIndexDef byName;
    byName.Name = "ByName";
    byName.Fields = {{"Grp"}, {"Name", false, true}, {"Num"}};
    def.Indices = {byNum, backwards, byName};
    return def;
}

struct TNumberRow
{
    // An empty optional means that SetUp never sets the field, so the row is posted with a null
    // there.
    std::optional<int> Grp;
    std::optional<QDate> Day;
    std::optional<int> Num;
    QString Name;
};

const QDate March(2024, 3, 1);
const QDate April(2024, 4, 1);

// Group 2 has only null numbers in March, group 3 the two 16-bit limits, and group 4 only negative
// numbers, where a maximum that started from 0 would be wrong.
const TNumberRow NumberRows[] = {
    {1, March, 1, "alpha"},    {1, March, 5, "Beta"},       {1, March, 3, "beta"},
    {1, March, {}, "gamma"},   {1, April, 9, "delta"},      {1, {}, 7, "epsilon"},
    {2, March, {}, "zeta"},    {2, March, {}, "eta"},       {2, {}, 4, "theta"},
    {3, March, 32767, "iota"}, {3, March, -32768, "kappa"}, {{}, March, 11, "lambda"},
    {4, March, -3, "mu"},      {4, March, -7, "Mu"}};

// This null has no type. The cases also use a null typed as a date, and both must find the rows
// with a null day.
QVariant Null()
{
    return QVariant();
}

class DbKeyReads : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        FDb->CreateTable(NumbersDef());
        TDbTable table(FDb.get());
        table.SetTableName("Numbers");
        table.Open();
        for (const TNumberRow& row : NumberRows) {
            table.Append();
            if (row.Grp)
                table.SetFieldValue("Grp", *row.Grp);
            if (row.Day)
                table.SetFieldValue("Day", *row.Day);
            if (row.Num)
                table.SetFieldValue("Num", *row.Num);
            table.SetFieldValue("Name", row.Name);
            table.Post();
        }
        fTable = std::make_unique<TDbTable>(FDb.get());
        fTable->SetTableName("Numbers");
        fTable->Open();
    }
    void TearDown() override
    {
        // The cursor was made on the base's database, so it goes first.
        fTable.reset();
        DbEngineTest::TearDown();
    }

    // What a range on the key and a walk of it read: the greatest number and the last row's
    // number and name.
    std::pair<QVariant, QVariantList> ByCursor(const QVariantList& aKey)
    {
        // The same key serves as both ends. A key shorter than the index takes in the rows that
        // begin with it: {1} spans all days of group 1, and an empty key the whole table.
        fTable->SetRange(aKey, aKey);
        QVariant greatest;
        for (fTable->First(); !fTable->Eof(); fTable->Next()) {
            const TDbField num = fTable->FieldByName("Num");
            // Null numbers do not count, and the result stays null if there is nothing else.
            if (!num.IsNull() && (greatest.isNull() || num.AsInteger() > greatest.toInt()))
                greatest = num.AsInteger();
        }
        QVariantList last;
        fTable->Last();
        // At both ends at once means that the range is empty; the list then stays empty, and
        // LastUnderKey must return the same.
        if (!(fTable->Eof() && fTable->Bof()))
            last = {fTable->FieldValue("Num"), fTable->FieldValue("Name")};
        // The range is lifted so that only the key passed to the direct reads bounds them.
        fTable->CancelRange();
        return {greatest, last};
    }

    std::unique_ptr<TDbTable> fTable;
};

TEST_P(DbKeyReads, OneStatementReadsWhatTheRangeAndItsLastRowRead)
{
    struct TCase
    {
        const char* Index;
        QVariantList Key;
        QVariant Greatest; // the answer, besides agreeing with the cursor
    };
    const TCase cases[] = {
        {"ByNum", {1, March}, 5},
        {"ByNum", {1, April}, 9},
        {"ByNum", {1, QDate(2024, 5, 1)}, Null()}, // an empty range
        {"ByNum", {2, March}, Null()},             // numbers that are all null
        {"ByNum", {2, Null()}, 4},                 // a null day matches the null day only
        {"ByNum", {1, QVariant(QMetaType(QMetaType::QDate))}, 7},
        {"ByNum", {Null(), March}, 11},
        {"ByNum", {3, March}, 32767}, // the 16-bit limit and the number below zero
        {"ByNum", {4, March}, -3},
        {"ByNum", {1}, 9},
        {"ByNum", {}, 32767},
        {"Backwards", {1, March}, 5},
        {"Backwards", {1}, 9},
        {"Backwards", {2, March}, Null()},
        {"ByName", {1, "BETA"}, 5}, // "Beta" and "beta" alike
        {"ByName", {4, "mu"}, -3},
        {"ByName", {1, "omega"}, Null()},
    };
    for (const TCase& c : cases) {
        const QString label = QStringLiteral("%1 %2 elements, first %3")
                                  .arg(c.Index)
                                  .arg(c.Key.size())
                                  .arg(c.Key.value(0).toString());
        SCOPED_TRACE(label.toStdString());
        // The key's elements are matched to the fields of the current index, so the index is set
        // before either way of reading.
        fTable->SetIndexName(c.Index);
        const auto [greatest, last] = ByCursor(c.Key);
        EXPECT_EQ(greatest, c.Greatest);
        EXPECT_EQ(fTable->KeyMaximum(c.Key, "Num"), greatest);
        EXPECT_EQ(fTable->LastUnderKey(c.Key, {"Num", "Name"}), last);
    }
}

TEST_P(DbKeyReads, FilterBoundAndPositionAreTheCursors)
{
    fTable->SetIndexName("ByNum");
    ASSERT_TRUE(fTable->FindKey({1, March, 3}));
    fTable->SetFilter("[Num] < 5");
    fTable->SetFiltered(true);
    ASSERT_TRUE(fTable->FindKey({1, March, 3}));
    const auto [greatest, last] = ByCursor({1, March});
    EXPECT_EQ(greatest, 3) << "the filter hides 5";
    // ByCursor has moved the cursor, so it is put back on number 3 before the check that the
    // direct reads leave it there.
    ASSERT_TRUE(fTable->FindKey({1, March, 3}));
    EXPECT_EQ(fTable->KeyMaximum({1, March}, "Num"), greatest);
    EXPECT_EQ(fTable->LastUnderKey({1, March}, {"Num", "Name"}), last);
    EXPECT_EQ(fTable->FieldValue("Num"), 3) << "the cursor stays where it was";
    fTable->SetFiltered(false);

    // The last argument bounds the numbers from above: 32766 shuts out 32767 and leaves -32768,
    // and a bound below both leaves null.
    EXPECT_EQ(fTable->KeyMaximum({3, March}, "Num", 32766), -32768);
    EXPECT_EQ(fTable->KeyMaximum({3, March}, "Num", -32769), Null());
    // Four elements are one more than ByNum has fields. This, an unknown field and a closed table
    // throw; none of them passes for an empty range.
    EXPECT_THROW(fTable->KeyMaximum({1, March, 1, 2}, "Num"), EDbError);
    EXPECT_THROW(fTable->KeyMaximum({1}, "No such field"), EDbError);
    fTable->Close();
    EXPECT_THROW(fTable->KeyMaximum({1}, "Num"), EDbError);
}

QV_ON_EACH_ENGINE(DbKeyReads);

} // namespace
