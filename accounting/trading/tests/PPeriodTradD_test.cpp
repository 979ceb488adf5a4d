/*
 * Checks how a client's statement start, current statement and state are written, read, closed and
 * deleted through fPeriods, without ageing the account. Refusals are tested by the exception and
 * its message, and deletions by counting the rows left in the tables. Several reads return their
 * results through reference arguments, which the tests often preset to values that can't be right,
 * so that an argument left untouched shows up.
 */
#include "accounting/trading/tests/TradingTestSupport.h"

#include "core/base/PExceptX.h"

namespace {

using TradingPeriodsTest = TradingTest;

// The sign that means "in credit" depends on the account type: a negative total for a sale
// account, a positive one for a purchase account. Aged amounts must then be zero; otherwise they
// must add up to the total.
TEST_P(TradingPeriodsTest, AStartIsWrittenOnlyWhenItsAgedBalancesMakeUpTheTotal)
{
    const int16_t account = Debtors();
    const int16_t sub = int16_t(f.GlenDowns);
    struct TCase
    {
        TAccountType Type;
        double Total, Aged1, Aged2, Aged3;
        QString Error; // empty: accepted
    };
    const QString inCredit = "Aged balances must be zero when account is in credit";
    // 60 + 30 + 11 is 101, one more than the total of 100, and is refused, while 60 + 30 + 10 is
    // accepted. The last case is accepted with aged amounts of zero against -50, because the sum
    // is not compared for an account in credit.
    for (const TCase& c :
         {TCase{atCreditSale, 100, 60, 30, 11, "Aged balances do not equal the total"},
          TCase{atCreditSale, -50, 0, 5, 0, inCredit},
          TCase{atCreditPurchase, 50, 5, 0, 0, inCredit}, TCase{atCreditSale, 100, 60, 30, 10, ""},
          TCase{atCreditSale, -50, 0, 0, 0, ""}}) {
        SCOPED_TRACE(c.Total);
        // Taken for each case, since an accepted start changes the state that a later refusal
        // would be compared with.
        const QStringList before = StatementState();
        try {
            fPeriods->Trading_WriteAccountStart(account, sub, c.Type, Day(2011, 1, 1), ttt14days,
                                                c.Aged1, c.Aged2, c.Aged3, c.Total);
            // Reached only when the write did not raise, so it fails for a case that should have
            // been refused.
            EXPECT_TRUE(c.Error.isEmpty());
        } catch (const EInvalidStatementBal& e) {
            EXPECT_EQ(c.Error, e.Message());
            EXPECT_EQ(before, StatementState());
            // A refused start has nothing of its own to read back.
            continue;
        }
        TDateTime start;
        TTradingTermsType terms = tttNone;
        double aged1 = 0, aged2 = 0, aged3 = 0, total = 0;
        // The accepted cases write to the same client and date, so the second read must return the
        // second start and not the one it replaced.
        EXPECT_TRUE(fPeriods->Trading_ReadAccountStart(account, sub, c.Type, start, terms, aged1,
                                                       aged2, aged3, total));
        EXPECT_EQ(Day(2011, 1, 1), start);
        EXPECT_EQ(ttt14days, terms);
        EXPECT_DOUBLE_EQ(c.Total, total);
        EXPECT_DOUBLE_EQ(c.Aged1, aged1);
        EXPECT_DOUBLE_EQ(c.Aged3, aged3);
    }

    // A client never started reads as not found, on 30-day terms.
    TDateTime start;
    // Preset to values that differ from the expected defaults; the read must overwrite them even
    // though it returns false.
    TTradingTermsType terms = tttNone;
    double aged1 = 1, aged2 = 1, aged3 = 1, total = 1;
    EXPECT_FALSE(fPeriods->Trading_ReadAccountStart(account, 99, atCreditSale, start, terms, aged1,
                                                    aged2, aged3, total));
    EXPECT_EQ(ttt30days, terms);
    EXPECT_EQ(0.0, aged3);
}

// A period without a balance row is read as nil, which is right only if the last stored balance
// was nil too. After any other amount the missing row means that balances were lost, and the read
// raises.
TEST_P(TradingPeriodsTest, AStatementWithoutBalancesMayOnlyFollowOneThatClosedAtNil)
{
    const int16_t account = Debtors();
    struct TCase
    {
        int SubAcct;
        double Opening;
        bool Raises;
    };
    for (const TCase& c : {TCase{f.RiverFarm, 0.0, false}, TCase{f.GlenDowns, 12.50, true}}) {
        const int16_t sub = int16_t(c.SubAcct);
        // Gives Glen Downs an opening of 12.50 in its January statement; River Farm keeps its
        // stored zero.
        if (c.Opening != 0)
            fPeriods->WriteSubAccountOpeningBalance(account, sub, c.Opening);
        // Adds the statement date alone, by way of the statement table, so no balance row is
        // written for 1 February and the gap arises.
        fPeriods->Stmt().AddPeriod(sub, Day(2011, 2, 1), ttt30days);
        TDateTime current;
        // Starting from -1 shows that the zeros checked below were set by the read.
        double balance = -1, aged1 = -1, aged2 = -1;
        if (c.Raises) {
            try {
                fPeriods->TradingStmt_ReadCurrent(account, sub, current, balance, aged1, aged2);
                ADD_FAILURE() << "a gap after 12.50 was read";
            } catch (const EBalanceNotFound& e) {
                EXPECT_TRUE(e.Message().startsWith(
                    "Balance should be 0 when there are gaps in the period records"))
                    << e.Message().toStdString();
            }
            continue;
        }
        EXPECT_TRUE(
            fPeriods->TradingStmt_ReadCurrent(account, sub, current, balance, aged1, aged2));
        EXPECT_EQ(Day(2011, 2, 1), current);
        EXPECT_EQ(0.0, balance);
        EXPECT_EQ(0.0, aged1);
    }
    // An earlier statement still reads its own balances.
    TDateTime date;
    TTradingTermsType terms = tttNone;
    double balance = 0;
    // Hill Station got no February date, so January is its only statement: it is also the last one
    // as of March, and nothing follows it.
    fPeriods->TradingStmt_Read(account, int16_t(f.HillStation), f.StatementStart, date, terms,
                               balance);
    EXPECT_EQ(f.StatementStart, date);
    EXPECT_EQ(300.0, balance);
    EXPECT_TRUE(fPeriods->TradingStmt_ReadLastInMonth(account, int16_t(f.HillStation),
                                                      Day(2011, 3, 1), date, terms, balance));
    EXPECT_EQ(f.StatementStart, date);
    EXPECT_FALSE(fPeriods->TradingStmt_ReadFollowing(account, int16_t(f.HillStation),
                                                     f.StatementStart, date, balance));
}

// Takes one client from open to closed to not in use, then deletes the whole account. The order
// matters, as each check relies on what the step before it left in the tables.
TEST_P(TradingPeriodsTest, StartStateCloseAndDeleteOfAClient)
{
    const int16_t account = Debtors();
    const int16_t sub = int16_t(f.RiverFarm);
    TDateTime start, current;
    TAccountState state = asUnknown;
    fPeriods->Trading_AccountStartAndCurrent(account, sub, start, current, state);
    EXPECT_EQ(asOpen, state);
    EXPECT_EQ(f.StatementStart, start);
    EXPECT_EQ(f.StatementStart, current);

    EXPECT_TRUE(fPeriods->Trading_CloseAccount(account, sub, true));
    fPeriods->Trading_AccountStartAndCurrent(account, sub, start, current, state);
    EXPECT_EQ(asClosed, state);
    // Client 99 has no periods, so there is nothing to close and the result is false.
    EXPECT_FALSE(fPeriods->Trading_CloseAccount(account, 99, true));

    QStringList seen;
    fPeriods->IterateSubAccts(account, f.StatementStart, sorStmtStartPeriod, ttt30days,
                              [&](uint16_t aSub, TDateTime) {
                                  seen << QString::number(aSub);
                                  return false; // does not stop the walk
                              });
    // The closed client is still visited, and the false returned by the callback has no effect on
    // the walk.
    EXPECT_EQ(3, seen.size());

    fPeriods->DeleteSubAccount(account, sub);
    fPeriods->Trading_AccountStartAndCurrent(account, sub, start, current, state);
    EXPECT_EQ(asNotInUse, state);
    EXPECT_EQ(0.0, current.Value()) << "its statements went with its periods";
    EXPECT_TRUE(
        Rows(QString("SELECT 1 FROM \"Accopt\" WHERE \"Account ID\" = %1").arg(account)).size() ==
        1)
        << "the account's own options stay";

    // Two clients still have periods at this point, so this has to remove their rows as well as
    // the account's options.
    fPeriods->DeleteAccount(account);
    EXPECT_TRUE(
        Rows(QString("SELECT 1 FROM \"Accper\" WHERE \"Account ID\" = %1").arg(account)).isEmpty());
    // "AccStmt" is checked without an account filter, which works because no other account in the
    // test data has statements.
    EXPECT_TRUE(Rows("SELECT 1 FROM \"AccStmt\"").isEmpty());
    EXPECT_TRUE(
        Rows(QString("SELECT 1 FROM \"Accopt\" WHERE \"Account ID\" = %1").arg(account)).isEmpty());
    EXPECT_FALSE(fPeriods->StatementsEntered());
}

QV_ON_EACH_ENGINE(TradingPeriodsTest);

} // namespace
