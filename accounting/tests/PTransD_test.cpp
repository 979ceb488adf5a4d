/*
 * Tests TTrans_D on the Transact table: numbering, finding periods, reading ranges of rows,
 * writing, and iterating. The object works through callbacks: a post handler fills the fields of a
 * row being written, and a read handler receives the rows of a range one by one. The fixture wraps
 * these as Add() and Collect(), so that a test states its rows briefly and compares the order in
 * which they come back. Index and range are state of the shared table object, and several tests
 * check what a call leaves there.
 */
#include "accounting/PTransD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"

using LedgerTest::Period;

namespace {

// One transaction to be added. The defaults let a test name only what matters to it; a zero
// Cleared means the transaction has not been cleared.
struct TRow
{
    int Sub;
    TDateTime Period;
    int Num;
    int Type = 1;
    QString Reference = {};
    TDateTime Cleared = {};
    int DocGroup = 0;
    int DocCount = 0;
};

class TransactionsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateLedgerTables();
        // The tables are created first because AddAccount writes to them.
        fAccount = AddAccount(1, atBank, "Cheque account");
        fTrans =
            std::make_unique<TTrans_D>("Transact.nx1", "KEY3", TReadWrite::rwReadWrite, fDb.get());
        fTrans->TableOpen();
    }
    void TearDown() override
    {
        // The table object uses the raw fDb pointer and is released before the base class tears
        // down.
        fTrans.reset();
        TLedgerTest::TearDown();
    }

    void Add(const TRow& aRow)
    {
        // The handler supplies the fields outside the key, while the key itself goes to Insert as
        // arguments.
        fTrans->SetOnPostTrans([&aRow](TDbTable& t) {
            t.SetFieldValue("Date", aRow.Period.ToDateTime());
            t.SetFieldValue("Type", aRow.Type);
            t.SetFieldValue("Reference", aRow.Reference);
            t.SetFieldValue("Amount", 10.0);
            t.SetFieldValue("Document Group", aRow.DocGroup);
            t.SetFieldValue("Document Group Count", aRow.DocCount);
            // The field is left unset for an uncleared row, since a zero date would be a value and
            // not an absence.
            if (aRow.Cleared.Value() != 0)
                t.SetFieldValue("Period Cleared", aRow.Cleared.ToDateTime());
        });
        fTrans->Insert(int16_t(fAccount), int16_t(aRow.Sub), aRow.Period, int16_t(aRow.Num));
    }

    // "sub/month/number" of each row a read hands on.
    QStringList Collect(const std::function<void()>& aRead)
    {
        QStringList rows;
        // The handler writes into a local list, so it is removed again below before that list is
        // returned.
        fTrans->SetOnGetTransaction([&rows](TDbTable& t) {
            rows << QStringLiteral("%1/%2/%3")
                        .arg(t.FieldValue("SubAccount ID").toInt())
                        .arg(DateField(t, "Period").ToDate().month())
                        .arg(t.FieldValue("Trans Num").toInt());
        });
        aRead();
        fTrans->SetOnGetTransaction({});
        return rows;
    }

    int fAccount = 0;
    std::unique_ptr<TTrans_D> fTrans;
};

TEST_P(TransactionsTest, NumbersTransactionsWithinAccountSubAccountAndPeriod)
{
    const TDateTime march = Period(2024, 3);
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 0, march), 1);
    for (int num : {1, 2, 5})
        Add({0, march, num});
    Add({0, Period(2024, 4), 9});
    Add({1, march, 7});
    // The result is the highest number plus one, so the gap at 3 and 4 is not filled. April's 9
    // does not count for March, and sub-account 1 continues from its own 7.
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 0, march), 6);
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 1, march), 8);
    EXPECT_FALSE(fTrans->DB_Table().RangeSet()) << "the range is left";
}

TEST_P(TransactionsTest, NumberingStopsAtTheSixteenBitLimitAndLeavesACallersRange)
{
    const TDateTime march = Period(2024, 3);
    // The rule of highest plus one also holds below zero: -4 is followed by -3, not by 1.
    Add({0, march, -4});
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 0, march), -3);
    Add({0, march, 32766});
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 0, march), 32767);
    Add({0, march, 32767});
    // Past the limit the sum would wrap to -32768, and every later call would hand that out.
    EXPECT_THROW(fTrans->NewTransNum(int16_t(fAccount), 0, march), EInvalidTransaction);
    // The limit is reached for March alone; April has no rows and starts at 1.
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 0, Period(2024, 4)), 1);

    // A caller has chosen another index and range. Numbering drops the range and leaves KEY3 in
    // use, so the caller must set both again before reading on.
    fTrans->ChangeKeyUsed("KEY1");
    fTrans->SetRange({fAccount, 0}, {fAccount, 0});
    EXPECT_EQ(fTrans->NewTransNum(int16_t(fAccount), 1, march), 1);
    EXPECT_FALSE(fTrans->RangeSet());
    EXPECT_FALSE(fTrans->DB_Table().RangeSet());
    EXPECT_EQ(fTrans->DB_Table().IndexName(), "KEY3");
}

TEST_P(TransactionsTest, DocumentNumbersCountUpAndRollOver)
{
    int16_t count = -1;
    QString number;
    // With no documents in group 3 the last number is "0" and the count 0, overwriting the -1 set
    // above. The first new number is padded to six digits.
    fTrans->LastDocNum(3, 11, count, number);
    EXPECT_EQ(number, "0");
    EXPECT_EQ(count, 0);
    fTrans->NewDocNum(3, 11, count, number);
    EXPECT_EQ(number, "000001");
    EXPECT_EQ(count, 1);

    const TDateTime march = Period(2024, 3);
    Add({0, march, 1, 11, "000041", {}, 3, 1});
    fTrans->NewDocNum(3, 11, count, number);
    EXPECT_EQ(number, "000042");
    EXPECT_EQ(count, 1);

    Add({0, march, 2, 11, "999999", {}, 3, 1});
    // The count rises from 1 to 2 with the roll over, which tells the new 000001 from the earlier
    // one.
    fTrans->NewDocNum(3, 11, count, number);
    EXPECT_EQ(number, "000001") << "999999 rolls over";
    EXPECT_EQ(count, 2);

    // Another group and type number on their own; a reference that is no number keeps the
    // incremented text.
    Add({0, march, 3, 11, "INV-7A", {}, 4, 1});
    fTrans->NewDocNum(4, 11, count, number);
    EXPECT_EQ(number, IncrementNumberInText("INV-7A"));
    EXPECT_EQ(count, 1);
    // Asking for a new number stores nothing: the last one is still 999999 with count 1.
    fTrans->LastDocNum(3, 11, count, number);
    EXPECT_EQ(number, "999999");
    EXPECT_EQ(count, 1);
}

TEST_P(TransactionsTest, FirstAndLastPeriodsOfAnAccount)
{
    // Starts from a real date to show that a failed search sets it to zero.
    TDateTime period = Period(2000, 1);
    EXPECT_FALSE(fTrans->FirstTransPeriod(int16_t(fAccount), period));
    EXPECT_EQ(period.Value(), 0);
    Add({1, Period(2024, 1), 1});
    Add({0, Period(2024, 3), 1});
    Add({0, Period(2024, 5), 1});
    Add({2, Period(2024, 2), 1});
    EXPECT_TRUE(fTrans->FirstTransPeriod(int16_t(fAccount), period));
    EXPECT_EQ(period, Period(2024, 3)) << "sub-account 0 only";
    EXPECT_TRUE(fTrans->FirstTransPeriodForSubAccount(int16_t(fAccount), 0, period));
    EXPECT_EQ(period, Period(2024, 3)) << "the lowest sub-account's earliest period";
    // Sub-account 2 has only February, so this answer is earlier than the May that sub-account 0
    // gives below.
    EXPECT_TRUE(fTrans->LastTransPeriod_AnySubAccount(int16_t(fAccount), period));
    EXPECT_EQ(period, Period(2024, 2)) << "the highest sub-account's latest period";
    EXPECT_TRUE(fTrans->LastTransPeriod(int16_t(fAccount), period));
    EXPECT_EQ(period, Period(2024, 5));
    EXPECT_TRUE(fTrans->TransactionsEnteredForSubAccount(int16_t(fAccount), 2));
    EXPECT_FALSE(fTrans->TransactionsEnteredForSubAccount(int16_t(fAccount), 3));
    // Looks over the whole table, with no account given.
    EXPECT_TRUE(fTrans->LastSystemTransPeriod(period));
    EXPECT_EQ(period, Period(2024, 5));
}

TEST_P(TransactionsTest, PreviousRowsAreThoseNotClearedBeforeThePeriod)
{
    const TDateTime feb = Period(2024, 2), mar = Period(2024, 3);
    Add({0, feb, 1, 1, {}, mar});
    Add({0, feb, 2});
    Add({0, feb, 3, 1, {}, feb});
    Add({0, mar, 1});
    // Number 1 was cleared in March itself and so was still open before it; number 3 was cleared
    // in February and is left out. The rows arrive in descending order, unlike those of GetPeriod.
    EXPECT_EQ(Collect([&] { fTrans->GetPrevious(int16_t(fAccount), 0, mar); }),
              (QStringList{"0/2/2", "0/2/1"}));
    EXPECT_EQ(Collect([&] { fTrans->GetPeriodCleared(int16_t(fAccount), 0, feb); }),
              (QStringList{"0/2/3"}));
    EXPECT_EQ(Collect([&] { fTrans->GetPeriod(int16_t(fAccount), 0, feb); }),
              (QStringList{"0/2/1", "0/2/2", "0/2/3"}));
    // February's number 2 and March's number 1 have no cleared date.
    EXPECT_TRUE(fTrans->GetHasUnclearedTransactions(int16_t(fAccount), 0));
    EXPECT_TRUE(fTrans->Cleared(int16_t(fAccount), 0, feb, 1));
    EXPECT_FALSE(fTrans->Cleared(int16_t(fAccount), 0, feb, 2));
    // A row that does not exist is an error, not the same as one that has not been cleared.
    EXPECT_THROW(fTrans->Cleared(int16_t(fAccount), 0, feb, 9), ETransactionNotFound);
}

TEST_P(TransactionsTest, EarlierPeriodsAreComparedAsDates)
{
    // Periods whose day-month texts would sort the other way round.
    Add({0, TDateTime::EncodeDate(2023, 12, 1), 1});
    Add({0, Period(2024, 2), 1});
    Add({0, Period(2024, 10), 1});
    EXPECT_EQ(
        Collect([&] { fTrans->GetAllToPeriodSeqIndex(int16_t(fAccount), 0, Period(2024, 3)); }),
        (QStringList{"0/12/1", "0/2/1"}));
    // The read must take its filter off again, or later reads on the same table would miss rows.
    EXPECT_FALSE(fTrans->DB_Table().Filtered());
    // The given period is excluded: October's own row is not handed on.
    EXPECT_EQ(Collect([&] { fTrans->GetAllToPeriod(int16_t(fAccount), 0, Period(2024, 10)); }),
              (QStringList{"0/12/1", "0/2/1"}));
    TDateTime last;
    // Hands on the rows after January and sets last to the latest period among them.
    EXPECT_EQ(Collect([&] { fTrans->GetAllFuture(int16_t(fAccount), 0, Period(2024, 1), last); }),
              (QStringList{"0/2/1", "0/10/1"}));
    EXPECT_EQ(last, Period(2024, 10));
}

TEST_P(TransactionsTest, WritesCheckTheTypeAndTheRow)
{
    // This handler sets a date but no type, so the insert is refused and no row remains.
    fTrans->SetOnPostTrans(
        [](TDbTable& t) { t.SetFieldValue("Date", QDateTime::currentDateTime()); });
    EXPECT_THROW(fTrans->Insert(int16_t(fAccount), 0, Period(2024, 1), 1), EInvalidTransaction);
    EXPECT_EQ(Count("Transact"), 0);
    // Update and Delete throw when the row is missing, whereas SetGSTStatus reports it by
    // returning false.
    EXPECT_THROW(fTrans->Update(int16_t(fAccount), 0, Period(2024, 1), 1), ETransactionNotFound);
    EXPECT_THROW(fTrans->Delete(int16_t(fAccount), 0, Period(2024, 1), 1, atBank),
                 ETransactionNotFound);
    EXPECT_FALSE(fTrans->SetGSTStatus(int16_t(fAccount), 0, Period(2024, 1), 1, gsGSTLinked));

    Add({0, Period(2024, 1), 1, 1, {}, Period(2024, 2)});
    Add({0, Period(2024, 2), 1, 1, {}, Period(2024, 2)});
    EXPECT_TRUE(fTrans->SetGSTStatus(int16_t(fAccount), 0, Period(2024, 1), 1, gsGSTLinked));
    // The row's own period decides, not the month in which it was cleared: both rows were cleared
    // in February, but only the one belonging to February is uncleared.
    fTrans->UnclearToEnd(int16_t(fAccount), 0, Period(2024, 2));
    EXPECT_TRUE(fTrans->Cleared(int16_t(fAccount), 0, Period(2024, 1), 1));
    EXPECT_FALSE(fTrans->Cleared(int16_t(fAccount), 0, Period(2024, 2), 1));
    // The call to Cleared left the table on the February row. Its status is still 0 because the
    // status was set on January's row.
    EXPECT_EQ(fTrans->DB_Table().FieldValue("GST Status").toInt(), 0);
    fTrans->Delete(int16_t(fAccount), 0, Period(2024, 2), 1, atBank);
    EXPECT_EQ(Count("Transact"), 1);
}

TEST_P(TransactionsTest, IterationStopsAfterTheCallbackSaysSo)
{
    for (int num = 1; num <= 4; ++num)
        Add({0, Period(2024, 1), num});
    int calls = 0;
    // Returns true on the first call and false on the second. The table moves on before the answer
    // takes effect, so it stands on row 3 though the handler saw two rows.
    fTrans->SetOnIterateTrans([&calls](TDbTable&) { return ++calls < 2; });
    fTrans->IterateAll("KEY5");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(fTrans->DB_Table().FieldValue("Trans Num").toInt(), 3) << "one row further";
}

TEST_P(TransactionsTest, NextEftBatchSkipsStarredReferences)
{
    EXPECT_EQ(fTrans->NextEFTBatch(int16_t(fAccount)), QString());
    // The batch is the first two characters of the January reference. The later "*" is passed
    // over, and "CD" is on a row of type 1, not 3.
    Add({0, Period(2024, 1), 1, 3, "AB1234"});
    Add({0, Period(2024, 2), 1, 3, "*"});
    Add({0, Period(2024, 2), 2, 1, "CD"});
    EXPECT_EQ(fTrans->NextEFTBatch(int16_t(fAccount)), "AB");
}

TEST_P(TransactionsTest, OpenItemRowsBeforeANewStartKeepThoseLinkedToLaterOnes)
{
    // Rows on sub-account 2: 1 and 2 in July, 3 in August, 4 in October (the new start).
    for (const TRow& row :
         {TRow{2, Period(2024, 7), 1}, TRow{2, Period(2024, 7), 2}, TRow{2, Period(2024, 8), 3},
          TRow{2, Period(2024, 10), 4}, TRow{3, Period(2024, 7), 1}})
        Add(row);
    // Closes every row but number 3, so that in sub-account 2 only 1, 2 and 4 can count as
    // finished.
    fDb->Execute("UPDATE \"Transact\" SET \"Closed\" = ? WHERE \"Trans Num\" <> 3", {true});
    // Records an applied payment from one transaction to another, both on sub-account 2.
    const auto pay = [this](TDateTime aPeriod, int aNum, TDateTime aToPeriod, int aToNum) {
        fDb->Execute("INSERT INTO \"TransPayments\" (\"Applied\", \"Account ID\", "
                     "\"SubAccount ID\", \"Period\", \"Trans Num\", \"ToPeriod\", "
                     "\"ToTransNum\", \"Payment\") VALUES (?, ?, 2, ?, ?, ?, ?, 10)",
                     {true, fAccount, aPeriod.ToDateTime(), aNum, aToPeriod.ToDateTime(), aToNum});
    };
    pay(Period(2024, 7), 2, Period(2024, 7), 1);  // both before the start: removable
    pay(Period(2024, 10), 4, Period(2024, 7), 2); // an invoice paid after the start: kept
    QStringList rows;
    // Row 2 is kept because it is linked to row 4 in October. Row 1 is linked to row 2, which lies
    // before the start, so it is still returned: being kept does not pass from one row to the
    // next. The row on sub-account 3 is outside the request.
    fTrans->OITrading_GetAllClearedAndPaidToPeriod(
        int16_t(fAccount), 2, Period(2024, 10), [&rows](TDbQuery& q) {
            rows << QStringLiteral("%1/%2")
                        .arg(q.FieldByName("SubAccount ID").AsInteger())
                        .arg(q.FieldByName("Trans Num").AsInteger());
        });
    EXPECT_EQ(rows, QStringList{"2/1"}) << "3 is not closed, 4 is from the start on";
    // The shared query is emptied afterwards, so no statement is left in it for the next user.
    EXPECT_TRUE(fTrans->DB_Query().SQL().isEmpty());
}

QV_ON_EACH_ENGINE(TransactionsTest);

} // namespace
