/*
 * Tests stock movements kept by TPhysical_D in PhyTrans, together with the movement types in
 * MoveType that give an amount its sign. The fixture opens the movement table and picks one
 * outward and one inward livestock code from the standard types. Tests fill the object's fields,
 * insert, and read back by account, sub-account and number, or look at the table with SQL.
 * Numbering, refusal of bad input and deletion are covered as well.
 */
#include "accounting/PPhysicalD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.RuntimeErrors.h"

using LedgerTest::Period;

namespace {

class PhysicalTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"MoveType", "PhyTrans"});
        fMoves = std::make_unique<TPhysical_D>("PhyTrans.nx1", "KEY1", TReadWrite::rwReadWrite,
                                               fDb.get());
        fMoves->TableOpen();
        // An outward and an inward livestock type.
        fOut = Code(atLivestock, false);
        // The codes are read after fMoves has been opened, because the fixture puts no rows into
        // MoveType itself.
        fIn = Code(atLivestock, true);
    }
    void TearDown() override
    {
        fMoves.reset();
        TLedgerTest::TearDown();
    }

    QString Code(TAccountType aType, bool aInward)
    {
        // Ordering by the code makes the choice the same on every run. With no match an empty
        // string is returned, which the first test below checks for.
        QSqlQuery q = fDb->Execute("SELECT \"Movement Type Code\" FROM \"MoveType\" WHERE "
                                   "\"Account Type\" = ? AND \"Inward\" = ? ORDER BY 1",
                                   {int(aType), aInward});
        return q.next() ? q.value(0).toString() : QString();
    }

    void Add(int16_t aSub, double aQty, double aAmount, const TDateTime& aDate)
    {
        // The record is cleared so that nothing from an earlier movement remains, and the code is
        // set before the amount, which takes its sign from it. No number is set: Insert gives one,
        // and TransNum holds it afterwards.
        fMoves->ClearRecord();
        fMoves->AcctID = 5;
        fMoves->SubAcctID = aSub;
        fMoves->Date = aDate;
        fMoves->Qty = aQty;
        fMoves->SetMoveCode(fIn, atLivestock);
        fMoves->SetAmount(aAmount);
        fMoves->Insert();
    }

    std::unique_ptr<TPhysical_D> fMoves;
    QString fOut, fIn;
};

TEST_P(PhysicalTest, StandardMovementTypesFillAnEmptyTableOnce)
{
    EXPECT_EQ(Count("MoveType"), 32);
    QSqlQuery q = fDb->Execute("SELECT COUNT(*) FROM \"MoveType\" WHERE \"Account Type\" = ?",
                               {int(atCommodity)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 16);
    // Opening a second object finds the table filled and adds nothing, so the count stays at 32
    // and not 64.
    TPhysicalMovement_D again("MoveType.nx1", "KEY1", TReadWrite::rwReadOnly, fDb.get());
    again.TableOpen();
    EXPECT_EQ(Count("MoveType"), 32);
    EXPECT_TRUE(again.DB_Table().ReadOnly());
    ASSERT_FALSE(fIn.isEmpty());
    ASSERT_FALSE(fOut.isEmpty());
}

TEST_P(PhysicalTest, AmountsTakeTheSignOfTheMovementType)
{
    // A code is found whatever its letter case, and the object then holds the form in the table.
    fMoves->SetMoveCode(fOut.toLower(), atLivestock);
    EXPECT_EQ(fMoves->MoveCode(), fOut);
    const std::pair<double, double> cases[] = {{150, -150}, {-150, -150}, {0, 0}};
    for (const auto& [given, stored] : cases) {
        fMoves->SetAmount(given);
        EXPECT_EQ(fMoves->Amount(), stored) << given;
    }
    // Changing the code turns an amount already set: -150 under the outward type becomes 150 under
    // the inward one.
    fMoves->SetAmount(-150);
    fMoves->SetMoveCode(fIn, atLivestock);
    EXPECT_EQ(fMoves->Amount(), 150);
    try {
        fMoves->SetMoveCode("#", atLivestock);
        FAIL();
    } catch (const EMovementCodeNotFound& e) {
        EXPECT_STREQ(e.what(), "Movement code # not found");
    }
}

TEST_P(PhysicalTest, MovementNumbersStopAtTheSixteenBitLimit)
{
    // Numbers above the limit, written by other means, are passed over as the key range did.
    fDb->Execute("INSERT INTO \"PhyTrans\" (\"Account ID\", \"SubAccount ID\", \"Trans Num\") "
                 "VALUES (5, 0, 32766), (5, 0, 40000), (5, 1, 32767)");
    // The highest number within the limit is 32766, so this movement gets 32767, the last one
    // possible.
    Add(0, 1, 10, TDateTime::EncodeDate(2024, 3, 1));
    EXPECT_EQ(fMoves->TransNum, 32767);
    // The key has duplicates: a wrapped number would be written again and again.
    EXPECT_THROW(Add(0, 1, 10, TDateTime::EncodeDate(2024, 3, 2)), EInvalidTransaction);
    // Sub-account 1 already has 32767 and fails at once. Neither failed insert leaves a row: three
    // rows from the SQL plus one make 4.
    EXPECT_THROW(Add(1, 1, 10, TDateTime::EncodeDate(2024, 3, 2)), EInvalidTransaction);
    EXPECT_EQ(Count("PhyTrans"), 4);
}

TEST_P(PhysicalTest, MovementsAreNumberedReadAndDeleted)
{
    // Sub-account 0 receives numbers 1 and 2, and sub-account 1 starts again at 1. An amount of 0
    // is accepted as long as there is a quantity.
    Add(0, 10, 100, TDateTime::EncodeDate(2024, 3, 17));
    Add(0, 4, 40, TDateTime::EncodeDate(2024, 1, 5));
    Add(1, 1, 0, TDateTime::EncodeDate(2024, 2, 5));
    EXPECT_EQ(fMoves->TransNum, 1);
    try {
        Add(0, 0, 100, TDateTime::EncodeDate(2024, 3, 1));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Number or quantity must be entered");
    }
    EXPECT_EQ(Count("PhyTrans"), 3);

    ASSERT_TRUE(fMoves->Get(5, 0, 2));
    EXPECT_EQ(fMoves->Qty, 4);
    EXPECT_EQ(fMoves->MoveCode(), fIn);
    // A failed Get empties the record, so the values of movement 2 are not left behind.
    EXPECT_FALSE(fMoves->Get(5, 0, 9));
    EXPECT_EQ(fMoves->AcctID, 0);
    EXPECT_TRUE(fMoves->MoveCode().isEmpty());

    // The periods go by date, not by number: movement 2 of 5 January gives the first and movement
    // 1 of 17 March the last. When there are no movements, period is set to zero.
    TDateTime period;
    EXPECT_TRUE(fMoves->FirstTransPeriodForSubAccount(5, 0, period));
    EXPECT_EQ(period, Period(2024, 1));
    EXPECT_TRUE(fMoves->LastTransPeriodForSubAccount(5, 0, period));
    EXPECT_EQ(period, Period(2024, 3));
    EXPECT_FALSE(fMoves->FirstTransPeriodForSubAccount(6, 0, period));
    EXPECT_EQ(period.Value(), 0);

    // Two of the three rows go, and sub-account 1 keeps its own. A second call finds nothing and
    // throws.
    fMoves->DeleteAll(5, 0);
    EXPECT_EQ(Count("PhyTrans"), 1);
    EXPECT_THROW(fMoves->DeleteAll(5, 0), EDissectionNotFound);
}

QV_ON_EACH_ENGINE(PhysicalTest);

} // namespace
