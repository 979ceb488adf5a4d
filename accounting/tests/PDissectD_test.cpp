/*
 * Checks dissections, the numbered parts of a transaction, and the memos stored beside them. The
 * fixture opens the transaction and dissection tables and adds rows through callbacks that fill
 * the fields outside the key. Most tests start from the same two transactions and then look at
 * reading order, allocation, quantity changes or deletion. The last one makes a deletion fail
 * halfway and expects every row to be back.
 */
#include "accounting/PDissectD.h"
#include "accounting/PTransD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"
#include "platform/db/DbTransaction.h"

using LedgerTest::Period;

namespace {

// One row for Add. The defaults let a test leave out the sub-category, enterprise and memo.
struct TDissection
{
    int Num;
    int Count;
    int Category;
    int SubCategory = 0;
    int Ent = 0;
    QString Memo = {};
};

class DissectionsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateLedgerTables();
        fAccount = int16_t(AddAccount(1, atBank, "Cheque account"));
        fTrans =
            std::make_unique<TTrans_D>("Transact.nx1", "KEY3", TReadWrite::rwReadWrite, fDb.get());
        fDissect =
            std::make_unique<TDissect_D>("Dissect.nx1", "KEY1", TReadWrite::rwReadWrite, fDb.get());
        fTrans->TableOpen();
        fDissect->TableOpen();
    }
    void TearDown() override
    {
        // The table objects were given a plain pointer to fDb, so they go before the base class
        // tears down. After a skip both pointers are null and reset does nothing.
        fDissect.reset();
        fTrans.reset();
        TLedgerTest::TearDown();
    }

    void AddTransaction(int aNum)
    {
        // Insert covers the key alone, so the date and type are set by this callback as the row is
        // posted.
        fTrans->SetOnPostTrans([](TDbTable& t) {
            t.SetFieldValue("Date", fMarch.ToDateTime());
            t.SetFieldValue("Type", 1);
        });
        fTrans->Insert(fAccount, 0, fMarch, int16_t(aNum));
    }

    void Add(const TDissection& aRow)
    {
        // The callback holds a reference to aRow, which is valid only during this call. Each Add
        // therefore sets a new callback before its Insert.
        fDissect->SetOnPostDissect([&aRow](TDbTable& t, int16_t) {
            t.SetFieldValue("Category ID", aRow.Category);
            t.SetFieldValue("SubCategory ID", aRow.SubCategory);
            t.SetFieldValue("Ent ID", aRow.Ent);
            t.SetFieldValue("Amount", 10.0 * aRow.Count);
            t.SetFieldValue("Quantity", 2.0);
            t.SetFieldValue("Measurement Units ID", 4);
        });
        fDissect->Insert(fAccount, 0, fMarch, int16_t(aRow.Num), int16_t(aRow.Count));
        if (aRow.Memo.isEmpty())
            return;
        TDbTable memos(fDb.get());
        memos.SetTableName("DissectMem");
        memos.Open();
        memos.Append();
        // These five fields repeat the key of the dissection, which is what ties a memo to its
        // row.
        memos.SetFieldValue("Account Id", fAccount);
        memos.SetFieldValue("SubAccount Id", 0);
        memos.SetFieldValue("Period", fMarch.ToDateTime());
        memos.SetFieldValue("Trans Num", aRow.Num);
        memos.SetFieldValue("Dissect Count", aRow.Count);
        memos.SetFieldValue("Notes", aRow.Memo);
        memos.Post();
    }

    // Transaction 1 with dissections 1 to 3 (added out of order) and memos on 1 and 3;
    // transaction 2 with one dissection.
    void AddTwoTransactions()
    {
        AddTransaction(1);
        AddTransaction(2);
        // Read as transaction 1, count 3, category 4, sub-category 7, no enterprise. Going in
        // first, it shows that reads follow the key and not the order of insertion.
        Add({1, 3, 4, 7, 0, "third"});
        Add({1, 1, 3, 1, 0, "first"});
        Add({2, 1, 3, 2, 9});
        Add({1, 2, 5, 7});
    }

    // Runs aRead and returns what it visited, in order, as "transaction.count". The callback
    // writes to the local list, so all reading must happen inside aRead.
    QStringList NumberAndCount(const std::function<void()>& aRead)
    {
        QStringList rows;
        fDissect->SetOnGetDissect([&rows](TDbTable& t) {
            rows << QStringLiteral("%1.%2")
                        .arg(t.FieldValue("Trans Num").toInt())
                        .arg(t.FieldValue("Dissect Count").toInt());
        });
        aRead();
        return rows;
    }

    static inline const TDateTime fMarch = Period(2024, 3);
    int16_t fAccount = 0;
    std::unique_ptr<TTrans_D> fTrans;
    std::unique_ptr<TDissect_D> fDissect;
};

TEST_P(DissectionsTest, ReadsInTheOrderOfTheirKeys)
{
    AddTwoTransactions();
    EXPECT_EQ(NumberAndCount([&] { fDissect->GetTrans(fAccount, 0, fMarch, 1); }),
              (QStringList{"1.1", "1.2", "1.3"}));
    // GetTrans must drop its range afterwards, or later reads of the table would still be confined
    // to transaction 1.
    EXPECT_FALSE(fDissect->DB_Table().RangeSet());
    // The same month as start and end finds the rows of March, so both ends are included.
    EXPECT_EQ(NumberAndCount([&] { fDissect->GetCategory(3, fMarch, fMarch); }),
              (QStringList{"1.1", "2.1"}));

    QStringList byCategory;
    int calls = 0;
    fDissect->SetOnEachDissect([&](TDbTable& t, void* other) {
        EXPECT_EQ(other, &calls);
        byCategory << t.FieldValue("Category ID").toString();
        // False on the third call ends the run before category 5. The pointer given to IterateAll
        // reaches the callback unchanged.
        return ++calls < 3;
    });
    fDissect->IterateAll("KEY2", &calls);
    EXPECT_EQ(byCategory, (QStringList{"3", "3", "4"})) << "stops after the third call";
}

TEST_P(DissectionsTest, AllocationTests)
{
    AddTwoTransactions();
    EXPECT_TRUE(fDissect->CategoryAllocated(4));
    EXPECT_FALSE(fDissect->CategoryAllocated(6));
    // Sub-categories count only together with their category: 7 is found under 4, but not under 3.
    EXPECT_TRUE(fDissect->SubcategoryAllocated(4, 7));
    EXPECT_FALSE(fDissect->SubcategoryAllocated(3, 7)) << "7 is used under 4 and 5 only";
    EXPECT_TRUE(fDissect->EnterpriseAllocated(9));
    EXPECT_FALSE(fDissect->EnterpriseAllocated(8));
}

TEST_P(DissectionsTest, QuantityIsWrittenOnlyWhenItChanges)
{
    AddTwoTransactions();
    // There is no dissection 9, so nothing is updated and the result is false.
    EXPECT_FALSE(fDissect->UpdateQty(fAccount, 0, fMarch, 1, 9, 1.0, 4));
    // The stored quantity is 2.0 and the unit 4. A difference of 0.0000005 is too small to count
    // as a change, so the call succeeds and 2.0 stays.
    EXPECT_TRUE(fDissect->UpdateQty(fAccount, 0, fMarch, 1, 1, 2.0000005, 4));
    EXPECT_DOUBLE_EQ(fDissect->DB_Table().FieldValue("Quantity").toDouble(), 2.0);
    // The new unit forces a write, and the same small difference in quantity is now stored with
    // it.
    EXPECT_TRUE(fDissect->UpdateQty(fAccount, 0, fMarch, 1, 1, 2.0000005, 5));
    EXPECT_DOUBLE_EQ(fDissect->DB_Table().FieldValue("Quantity").toDouble(), 2.0000005);
    EXPECT_EQ(fDissect->DB_Table().FieldValue("Measurement Units ID").toInt(), 5);
}

TEST_P(DissectionsTest, DeletesTakeTheirMemos)
{
    AddTwoTransactions();
    fDissect->Delete(fAccount, 0, fMarch, 1, 2);
    EXPECT_EQ(Count("DissectMem"), 2) << "a dissection without a memo";
    fDissect->Delete(fAccount, 0, fMarch, 1, 3);
    EXPECT_EQ(Count("DissectMem"), 1);
    EXPECT_THROW(fDissect->Delete(fAccount, 0, fMarch, 1, 3), EDissectionNotFound);

    // Only dissection 1 of the transaction is left, and its memo goes with it. The row of
    // transaction 2 stays.
    fDissect->DeleteAll(fAccount, 0, fMarch, 1);
    EXPECT_EQ(Count("Dissect"), 1);
    EXPECT_EQ(Count("DissectMem"), 0);
    // Caught by hand because the message is checked as well as the type.
    try {
        fDissect->DeleteAll(fAccount, 0, fMarch, 1);
        FAIL() << "nothing to delete";
    } catch (const EDissectionNotFound& e) {
        EXPECT_STREQ(e.what(), "No records found - deleting dissections");
    }
}

TEST_P(DissectionsTest, FailureWhileDeletingLeavesTheTransactionWhole)
{
    AddTwoTransactions();
    int deleted = 0;
    fDissect->SetOnDeleteDissect([&deleted](TDbTable&) {
        // Throws on the second row, when one deletion is already under way and has to be undone.
        if (++deleted == 2)
            throw EQvException(QStringLiteral("interrupted"));
    });
    {
        // DeleteAll throws, so neither the delete of the transaction nor Commit is reached.
        // Leaving this block without a commit rolls back, which is why the counts are checked
        // after it.
        TDbTransaction transaction(*fDb);
        EXPECT_THROW(
            {
                fDissect->DeleteAll(fAccount, 0, fMarch, 1);
                fTrans->Delete(fAccount, 0, fMarch, 1, atBank);
                transaction.Commit();
            },
            EQvException);
    }
    EXPECT_EQ(Count("Transact"), 2);
    EXPECT_EQ(Count("Dissect"), 4);
    EXPECT_EQ(Count("DissectMem"), 2);

    // Without a transaction of the caller's the dissections' own change is whole too.
    deleted = 0;
    // The counter is back at 0 so that the callback throws on the second row again; carrying on
    // from 2 it would never equal 2.
    EXPECT_THROW(fDissect->DeleteAll(fAccount, 0, fMarch, 1), EQvException);
    EXPECT_EQ(Count("Dissect"), 4);
    EXPECT_EQ(Count("DissectMem"), 2);
}

QV_ON_EACH_ENGINE(DissectionsTest);

} // namespace
