/*
 * Ages a debtors account with three clients and compares the stored statements before and after.
 * The helpers act through fPeriods but read the result with plain SQL, so the rows are checked
 * apart from the code that wrote them. Replies to the questions ageing asks are set in fQuestions,
 * and the messages it shows collect in fMessages; both keep their contents until a test clears
 * them. StatementState snapshots show that a refused, aborted, failed or undone ageing leaves the
 * statements as they were.
 */
#include "accounting/trading/tests/TradingTestSupport.h"

#include "core/base/PExceptX.h"
#include "testing/ledger/QvLedgerRows.h"

namespace {

class AgeingTest : public TradingTest
{
protected:
    // Without a date this reads the client's current statement. Once the account is aged that is
    // February's, so January's then has to be asked for by its start date.
    TStatementBalances Closing(int aSubAcct, TDateTime aStmtDate = {})
    {
        return fPeriods->TradingStmt_ClosingBalances(Debtors(), int16_t(aSubAcct), atCreditSale,
                                                     aStmtDate);
    }
    // A zero date stands for f.ClosingDate, 31 January, which makes the next statement start on 1
    // February. The terms stay at 30 days and no progress callback is passed.
    void Age(bool aIncludeAll = false, TDateTime aClosing = {})
    {
        fPeriods->TradingStmt_AgeAccount(Debtors(), atCreditSale,
                                         aClosing.Value() == 0 ? f.ClosingDate : aClosing,
                                         ttt30days, nullptr, aIncludeAll);
    }
    // Rows come back earliest period first with their columns joined by "|". In
    // 2011-02-01|230|80|100 the total is 230, with 80 and 100 in the first two columns; the oldest
    // amount is what remains, 230 - 80 - 100 = 50.
    QStringList StatementBalances(int aSubAcct)
    {
        return Rows(QString("SELECT \"Period\", \"Balance_Value\", \"Balance 1\", \"Balance 2\" "
                            "FROM \"Accper\" WHERE \"Account ID\" = %1 AND \"SubAccount ID\" = "
                            "%2 ORDER BY 1")
                        .arg(f.Debtors)
                        .arg(aSubAcct));
    }
    // A transaction counts as open while its "Period Cleared" is null; ageing fills that column in
    // for those it takes into a statement.
    QStringList OpenTransactions(int aSubAcct)
    {
        return Rows(QString("SELECT \"Reference\", \"Date\" FROM \"Transact\" WHERE \"Account "
                            "ID\" = %1 AND \"SubAccount ID\" = %2 AND \"Period Cleared\" IS NULL "
                            "ORDER BY 1")
                        .arg(f.Debtors)
                        .arg(aSubAcct));
    }
    // Shown grows over the whole test, so a test that compares the full list after a second run
    // must clear it first.
    TRecordingMessagesScope fMessages;
};

TEST_P(AgeingTest, CreditsSettleTheOldestAmountsFirst)
{
    // A client in credit keeps its credit in the total alone.
    fPeriods->Trading_WriteAccountStart(Debtors(), int16_t(f.GlenDowns), atCreditSale,
                                        f.StatementStart, ttt30days, 0, 0, 0, -50);
    // Brings the client to -50 + 20 = -30, still in credit, so the invoice must not appear in an
    // aged amount.
    AddAgedAccountTransaction(*fDb, f, f.GlenDowns, f.StatementStart, Day(2011, 1, 9), 11, "INV40",
                              20);
    struct TCase
    {
        int SubAcct;
        TStatementBalances Expected;
    };
    // For Hill Station the 150 of credits clears the oldest 100 and takes 50 from the middle
    // amount, leaving 100, 50 and 0. The invoice of 80 is current, and 100 + 50 + 0 + 80 gives
    // 230.
    for (const TCase& c : {
             // 300 aged 100/100/100, credits of 150 and an invoice of 80.
             TCase{f.HillStation, {100, 50, 0, 80, 230, true}},
             // Nothing aged: the credits beyond the buckets join the current amount.
             TCase{f.RiverFarm, {0, 0, 0, 260, 260, true}},
             TCase{f.GlenDowns, {0, 0, 0, -30, -30, true}},
         }) {
        SCOPED_TRACE(c.SubAcct);
        const TStatementBalances b = Closing(c.SubAcct);
        EXPECT_DOUBLE_EQ(c.Expected.BalPer1, b.BalPer1);
        EXPECT_DOUBLE_EQ(c.Expected.BalPer2, b.BalPer2);
        EXPECT_DOUBLE_EQ(c.Expected.BalPer3, b.BalPer3);
        EXPECT_DOUBLE_EQ(c.Expected.CurTotal, b.CurTotal);
        EXPECT_DOUBLE_EQ(c.Expected.BalTotal, b.BalTotal);
        EXPECT_EQ(c.Expected.Activity, b.Activity);
    }
    // The date must be the exact start of a statement. 15 January falls inside the January
    // statement and still raises, with both account numbers at the end of the message.
    try {
        Closing(f.HillStation, Day(2011, 1, 15));
        ADD_FAILURE() << "a day that starts no statement was read";
    } catch (const EBalanceNotFound& e) {
        EXPECT_TRUE(e.Message().startsWith("Statement period not found -"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(
            QString(", Account ID: %1, SubAccount ID: %2").arg(f.Debtors).arg(f.HillStation)));
    }
}

// Follows one ageing from end to end: the callback, the new rows, the cleared transactions and the
// rereading of both statements, then the undo that has to bring back the first snapshot.
TEST_P(AgeingTest, AgeingWritesTheNextStatementAndUndoingRemovesIt)
{
    const QStringList before = StatementState();
    QStringList told;
    fPeriods->TradingStmt_AgeAccount(
        Debtors(), atCreditSale, f.ClosingDate, ttt30days,
        [&](uint16_t, uint32_t aClient) { told << QString::number(aClient); }, false);
    // The callback hears of each client once, in order of number, including the one with nothing
    // to age.
    EXPECT_EQ(QStringList({"101", "102", "103"}), told);
    // 230 owing: 80 current, 100 a period old and the 50 left of the oldest.
    EXPECT_EQ(QStringList({"2011-01-01|300|100|100", "2011-02-01|230|80|100"}),
              StatementBalances(f.HillStation));
    EXPECT_EQ(QStringList({"2011-01-01|0|0|0", "2011-02-01|260|260|0"}),
              StatementBalances(f.RiverFarm));
    // Nil and idle: a statement date but no balances.
    EXPECT_EQ(QStringList({"2011-01-01|0|0|0"}), StatementBalances(f.GlenDowns));
    // The statement date is kept apart from the balances, so it exists for this client although
    // "Accper" gained no row for it.
    EXPECT_TRUE(fPeriods->TradingStmt_PeriodExists(int16_t(f.GlenDowns), Day(2011, 2, 1)));
    EXPECT_EQ(Day(2011, 2, 1), fPeriods->TradingStmt_MasterGetCurrent(Debtors(), ttt30days));
    EXPECT_TRUE(OpenTransactions(f.HillStation).isEmpty());
    EXPECT_TRUE(OpenTransactions(f.RiverFarm).isEmpty());

    // The aged statement still reads the same from its cleared transactions.
    const TStatementBalances january = Closing(f.HillStation, f.StatementStart);
    EXPECT_DOUBLE_EQ(230, january.BalTotal);
    EXPECT_DOUBLE_EQ(50, january.BalPer2);
    // Ageing moves each amount one period back: January's 80 current, 100 and 50 become February's
    // first, second and third amounts. Activity is false because February has no transactions yet.
    const TStatementBalances february = Closing(f.HillStation);
    EXPECT_DOUBLE_EQ(230, february.BalTotal);
    EXPECT_DOUBLE_EQ(100, february.BalPer2);
    EXPECT_DOUBLE_EQ(50, february.BalPer3);
    EXPECT_FALSE(february.Activity);

    // The date given is the start of the statement to remove, 1 February, not the closing date
    // that was aged to.
    fPeriods->TradingStmt_UndoAgeAccount(Debtors(), atCreditSale, ttt30days, Day(2011, 2, 1),
                                         TDateTime(), nullptr);
    EXPECT_EQ(before, StatementState());
    EXPECT_TRUE(fMessages.Messages->Shown.isEmpty())
        << fMessages.Messages->Shown.join("\n").toStdString();
}

// Two kinds of refusal are covered: a closing date before the current statement's start is told in
// a message and the call returns, while a supplier date off a month boundary raises. Neither may
// change a statement.
TEST_P(AgeingTest, ADateThatCannotBeAgedToIsToldAndChangesNothing)
{
    const QString tooEarly = "- Statement end date is before or the same as the start date - "
                             "\r\nYou must choose a date after %1, ie. the start of the current "
                             "statement";
    const QStringList before = StatementState();
    // Before any ageing the earliest start bounds the date.
    Age(false, Day(2010, 12, 31));
    EXPECT_EQ(QStringList({"info|" + tooEarly.arg(ShortDateText(f.StatementStart)) + "|"}),
              fMessages.Messages->Shown);
    EXPECT_EQ(before, StatementState());
    // Closing on 14 February would start the next statement on the 15th, which supplier terms
    // don't allow although the date itself is late enough.
    try {
        fPeriods->TradingStmt_AgeAccount(Debtors(), atCreditPurchase, Day(2011, 2, 14), ttt30days,
                                         nullptr, false);
        ADD_FAILURE() << "a supplier was aged in mid-month";
    } catch (const EQvException& e) {
        EXPECT_EQ("Supplier accounts must be aged on month boundaries", e.Message());
    }

    // After this the current statement starts on 1 February, so the closing date accepted here is
    // too early when given a second time, and the message names the new start.
    Age();
    const QStringList aged = StatementState();
    fMessages.Messages->Shown.clear();
    Age(); // the same date again
    EXPECT_EQ(QStringList({"info|" + tooEarly.arg(ShortDateText(Day(2011, 2, 1))) + "|"}),
              fMessages.Messages->Shown);
    EXPECT_EQ(aged, StatementState());
    try {
        fPeriods->TradingStmt_AgeAccount(Debtors(), atCreditPurchase, Day(2011, 3, 14), ttt30days,
                                         nullptr, false);
        ADD_FAILURE() << "a supplier was aged to the 15th";
    } catch (const EQvException& e) {
        EXPECT_EQ("Supplier accounts must be aged on month boundaries", e.Message());
    }
    EXPECT_EQ(aged, StatementState());
}

// INV33 and INV35 belong to January's books but are dated after its closing day, so they may be
// taken or left. INV34 belongs to February's books and stays open in each case, whatever the
// answers.
TEST_P(AgeingTest, LateTransactionsWaitUnlessTheUserTakesThem)
{
    // Two entered in January but dated after the closing date; and one of February's books.
    AddAgedAccountTransaction(*fDb, f, f.RiverFarm, f.StatementStart, Day(2011, 2, 3), 11, "INV33",
                              70);
    AddAgedAccountTransaction(*fDb, f, f.RiverFarm, f.StatementStart, Day(2011, 2, 2), 11, "INV35",
                              15);
    AddAgedAccountTransaction(*fDb, f, f.RiverFarm, Day(2011, 2, 1), Day(2011, 2, 4), 11, "INV34",
                              5);
    // Taking both late invoices gives 260 + 70 + 15 = 345. Three questions are one for each late
    // invoice and one about INV34; in the last case only INV34's is asked.
    struct TCase
    {
        QString Name;
        bool IncludeAll, IncludeLate, ForceDate;
        QStringList Open; // River Farm's transactions left open
        QString Balances; // its statement of 1 February
        int Questions;    // asked of the user
    };
    for (const TCase& c : {
             TCase{"left",
                   false,
                   false,
                   false,
                   {"INV33|2011-02-03", "INV34|2011-02-04", "INV35|2011-02-02"},
                   "2011-02-01|260|260|0",
                   3},
             TCase{"taken, date moved",
                   false,
                   true,
                   true,
                   {"INV34|2011-02-04"},
                   "2011-02-01|345|345|0",
                   3},
             TCase{
                 "all taken", true, false, false, {"INV34|2011-02-04"}, "2011-02-01|345|345|0", 1},
         }) {
        SCOPED_TRACE(c.Name.toStdString());
        // Asked is cleared for each case, but FormsMade is left to add up over the three runs and
        // is checked after the loop.
        fQuestions->Asked.clear();
        fQuestions->IncludeLate = c.IncludeLate;
        fQuestions->ForceDate = c.ForceDate;
        Age(c.IncludeAll);
        EXPECT_EQ(c.Open, OpenTransactions(f.RiverFarm));
        // value(1) is the second row, the February statement; it yields an empty string instead of
        // failing when ageing wrote no such row.
        EXPECT_EQ(c.Balances, StatementBalances(f.RiverFarm).value(1));
        EXPECT_EQ(c.Questions, fQuestions->Asked.size())
            << (fQuestions->Asked + fMessages.Messages->Shown).join("\n").toStdString();
        // With the date forced, both invoices are moved back to the closing day, 31 January.
        if (c.ForceDate) {
            EXPECT_EQ(QStringList({"2011-01-31", "2011-01-31"}),
                      Rows(QString("SELECT \"Date\" FROM \"Transact\" WHERE \"Reference\" IN "
                                   "('INV33', 'INV35')")));
        }
        // Removes the February statement again, so that the next case can age to the same closing
        // date.
        fPeriods->TradingStmt_UndoAgeAccount(Debtors(), atCreditSale, ttt30days, Day(2011, 2, 1),
                                             TDateTime(), nullptr);
    }
    // The first two runs ask about the late invoices and make a form each; the third makes none.
    EXPECT_EQ(2, fQuestions->FormsMade) << "one late-transaction form a run, when one is needed";
    // Stops the test here if nothing was asked, since last() must not be called on an empty list.
    ASSERT_FALSE(fQuestions->Asked.isEmpty());
    EXPECT_TRUE(fQuestions->Asked.last().startsWith(
        "Continue ageing? ...|Invoice number INV34, \"Stock sold\"\r\nin the amount of "))
        << fQuestions->Asked.last().toStdString();
}

// Clients are aged in turn, but the account is kept or rolled back as a whole. The abort comes at
// client 102 and the failure at 103, so in both runs at least one client has already been aged.
TEST_P(AgeingTest, AnAbortOrAFailureWithAnyClientLeavesTheWholeAccountAsItWas)
{
    AddAgedAccountTransaction(*fDb, f, f.RiverFarm, Day(2011, 2, 1), Day(2011, 2, 4), 11, "INV34",
                              5);
    const QStringList before = StatementState();
    // INV34, from February's books, raises the later-period question for client 102, and this
    // reply aborts the run there.
    fQuestions->LaterPeriodAnswer = TOKorAbortResult::okrAbort;
    Age();
    EXPECT_EQ(before, StatementState());
    EXPECT_EQ(QStringList({"info|Error occurred with sub-account 102|"}),
              fMessages.Messages->Shown);

    // The last client's transaction has lost its dissections: the clients aged before it are
    // rolled back with it.
    fQuestions->LaterPeriodAnswer = TOKorAbortResult::okrOK;
    fMessages.Messages->Shown.clear();
    AppendLedgerRow(*fDb, "Transact",
                    {{"Account ID", f.Debtors},
                     {"SubAccount ID", f.GlenDowns},
                     {"Period", f.StatementStart.ToDateTime()},
                     {"Trans Num", 1},
                     {"Date", Day(2011, 1, 3).ToDateTime()},
                     {"Type", 11},
                     {"Amount", 10.0}});
    // A new snapshot is needed because the row just added is itself part of the state the failed
    // run must leave alone.
    const QStringList broken = StatementState();
    Age();
    EXPECT_EQ(broken, StatementState());
    EXPECT_TRUE(fMessages.Messages->Shown.contains("info|Error occurred with sub-account 103|"))
        << fMessages.Messages->Shown.join("\n").toStdString();
}

// After one ageing there is a closed January statement and an open February one, enough to tell
// opening balances from closing ones and a finished period from the current one.
TEST_P(AgeingTest, StatementDatesAreListedWithTheirBalances)
{
    Age();
    const auto list = [&](bool aClosing) {
        QStringList seen;
        const auto add = [&](TDateTime aDate, TTradingTermsType, double aBalance) {
            seen << aDate.ToDate().toString(Qt::ISODate) + "=" + QString::number(aBalance);
            return true;
        };
        if (aClosing)
            fPeriods->TradingStmt_IterateStmtDates_ReturnClosingBal(Debtors(),
                                                                    int16_t(f.HillStation), add);
        else
            fPeriods->TradingStmt_IterateStmtDates(Debtors(), int16_t(f.HillStation), add);
        return seen;
    };
    // Opening balances are listed earliest first and closing balances latest first. January closes
    // at the 230 that February opens with, while the open February statement is given as 0.
    EXPECT_EQ(QStringList({"2011-01-01=300", "2011-02-01=230"}), list(false));
    EXPECT_EQ(QStringList({"2011-02-01=0", "2011-01-01=230"}), list(true));

    QStringList periods;
    fPeriods->TradingStmt_IterateAcctDates(
        Debtors(), atCreditSale, ttt30days, true, [&](TDateTime aStart, TDateTime aEnd) {
            // An end date of zero marks the statement that is still open.
            periods << aStart.ToDate().toString(Qt::ISODate) + ">" +
                           (aEnd.Value() == 0 ? QString("open")
                                              : aEnd.ToDate().toString(Qt::ISODate));
            return true;
        });
    EXPECT_EQ(QStringList({"2011-01-01>2011-01-31", "2011-02-01>open"}), periods);

    EXPECT_EQ(f.StatementStart, fPeriods->TradingStmt_Earliest(Debtors(), atCreditSale, ttt30days));
    // Receives the number of clients whose statement starts on the returned date: all three at
    // first, then two once River Farm is closed and closed clients are ignored.
    int started = 0;
    EXPECT_EQ(Day(2011, 2, 1),
              fPeriods->TradingStmt_MostRecent(Debtors(), atCreditSale, ttt30days, started));
    EXPECT_EQ(3, started);
    fPeriods->Trading_CloseAccount(Debtors(), int16_t(f.RiverFarm), true);
    EXPECT_EQ(Day(2011, 2, 1), fPeriods->TradingStmt_MostRecent_IgnoreClosed(
                                   Debtors(), atCreditSale, ttt30days, started));
    EXPECT_EQ(2, started);

    struct TCase
    {
        int SubAcct;
        TDateTime From, To;
        TTradingStatus Status;
    };
    // January had transactions for Hill Station, so it is current; February has none but carries
    // 230, so it is non-zero. Glen Downs has neither over both statements.
    for (const TCase& c : {TCase{f.HillStation, f.StatementStart, f.StatementStart, tsCurrent},
                           TCase{f.HillStation, Day(2011, 2, 1), Day(2011, 2, 1), tsNonZero},
                           TCase{f.GlenDowns, f.StatementStart, Day(2011, 2, 1), tsNone}})
        EXPECT_EQ(c.Status, fPeriods->Trading_Status(Debtors(), int16_t(c.SubAcct), c.From, c.To))
            << c.SubAcct << " " << c.From.ToDate().toString().toStdString();
    EXPECT_TRUE(fPeriods->HasAccountsOpened());
}

QV_ON_EACH_ENGINE(AgeingTest);

} // namespace
