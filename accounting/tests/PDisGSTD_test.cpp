/*
 * Checks the table that links a dissection to its GST control entry, which can be searched from
 * either side. Insert takes the key of the dissection side, and the post callback fills in the GST
 * side. The test then tries lookups, failing changes, iteration and deletion on the same few rows.
 */
#include "accounting/PDisGSTD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"

namespace {

class GSTDissections : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        fDb->CreateTable(BuildTableDefinition("DissGST")->Table);
        fTable = std::make_unique<TDissectGST_D>(TReadWrite::rwReadWrite, fDb.get());
        fTable->TableOpen();
        // The callback captures this, so it reads fGSTAccount at each insert. A test can change
        // that field to alter the next row.
        fTable->SetOnPostDissect([this](TDbTable& t, int16_t) {
            t.FieldByName("GST Account ID").SetAsInteger(fGSTAccount);
            t.FieldByName("GST Period").SetAsDateTime(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
            t.FieldByName("GST Trans Num").SetAsInteger(9);
            t.FieldByName("Rate").SetAsFloat(10);
        });
    }
    std::unique_ptr<TDissectGST_D> fTable;
    int fGSTAccount = 13;
};

TEST_P(GSTDissections, FindTestChangeAndDeleteByEitherSide)
{
    const TDateTime july = Day(2024, 7, 1);
    fTable->Insert(2, 0, july, 5, 3);
    EXPECT_TRUE(fTable->DissectExists(2, 0, july, 5));
    EXPECT_TRUE(fTable->DissectHasGSTControlEntry(2, 0, july, 5));
    EXPECT_FALSE(fTable->DissectExists(2, 0, july, 6));
    EXPECT_FALSE(fTable->DissectExists(2, 1, july, 5));
    EXPECT_TRUE(fTable->GSTDissectExists(13, july, 9));
    EXPECT_FALSE(fTable->GSTDissectExists(13, july, 8));
    EXPECT_TRUE(fTable->GetGSTDissect(13, july, 9, 3));

    // With account 0 the row is stored, but it does not count as having a GST control entry.
    fGSTAccount = 0;
    fTable->Insert(4, 0, july, 1, 1);
    EXPECT_FALSE(fTable->DissectHasGSTControlEntry(4, 0, july, 1));
    fTable->Insert(2, 0, july, 5, 1);
    fTable->Insert(2, 0, july, 5, 2);

    const QStringList before = Rows("DissGST");
    EXPECT_EQ(MessageOf([&] { fTable->Update(2, 0, july, 5, 7); }),
              "Record not found - updating dissection");
    EXPECT_EQ(MessageOf([&] { fTable->Delete(2, 0, july, 5, 7); }),
              "Record not found - deleting dissection");
    EXPECT_EQ(MessageOf([&] { fTable->DeleteAll(3, 0, july, 5); }),
              "No records found - deleting dissections");
    // Each failed call must leave the rows exactly as they were.
    EXPECT_EQ(Rows("DissGST"), before);

    int visited = 0;
    // Returning false ends the iteration: the second call returns it, so two of the four rows are
    // visited.
    fTable->SetOnEachDissect([&visited](TDbTable&, void*) { return ++visited < 2; });
    fTable->IterateAll("KEY1", nullptr);
    EXPECT_EQ(visited, 2);

    int deleted = 0;
    fTable->SetOnDeleteDissect([&deleted](TDbTable&) { ++deleted; });
    fTable->DeleteAll(2, 0, july, 5);
    // Counts 1, 2 and 3 share the key, so the callback runs three times and the row of account 4
    // remains.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(Rows("DissGST").size(), 1);
    EXPECT_TRUE(fTable->GetDissect(4, 0, july, 1, 1));
}

QV_ON_EACH_ENGINE(GSTDissections);

} // namespace
