/*
 * Checks the rules of aged trading accounts, first as plain functions fed from tables of cases,
 * then through the account object on the sample ledger. The plain functions cover ageing dates,
 * due dates and whether aged or open-item accounts are permitted. The database tests select a
 * sub-account or pass its IDs, then look at balances, terms, closing, and ageing with its undo.
 * Several of them change the type of the one debtors account in the table, so the same books serve
 * as sales, purchase or open-item accounts.
 */
#include "accounting/trading/PAccountPermittedP.h"
#include "accounting/trading/PAccountTradingP.h"
#include "accounting/trading/tests/TradingTestSupport.h"

#include "core/base/MvDate.h"
#include "datasets/Qv.Globals.h"
#include "testing/ledger/QvLedgerRows.h"

namespace {

TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime::EncodeDate(aYear, aMonth, aDay);
}

TEST(AccountOpenUtil, TheAgingDateIsTheCurrentDateInThePeriodsMonthElseItsLastDay)
{
    EXPECT_EQ(Day(2024, 2, 29), TAccountOpenUtil::GetAgingDate(Day(2024, 2, 1), Day(2024, 3, 5)));
    EXPECT_EQ(Day(2024, 2, 12), TAccountOpenUtil::GetAgingDate(Day(2024, 2, 1), Day(2024, 2, 12)));
    EXPECT_EQ(Day(2023, 2, 28), TAccountOpenUtil::GetAgingDate(Day(2023, 2, 1), Day(2024, 2, 12)))
        << "the same month of another year is not the period's";
    // An empty current date stands for today. The current month then gives today itself, while
    // January 2020 gives its last day.
    const TDateTime today = TDateTime::Today();
    EXPECT_EQ(today, TAccountOpenUtil::GetAgingDate(FirstDayOfMonth(today), TDateTime()));
    EXPECT_EQ(Day(2020, 1, 31), TAccountOpenUtil::GetAgingDate(Day(2020, 1, 1), TDateTime()));
}

TEST(AccountOpenUtil, EachBucketFallsDueJustEnoughDaysAgoToBelongToIt)
{
    const TDateTime aging = Day(2024, 3, 20);
    // Days from the aging date to the due date for apCurrent..apPeriod3.
    const struct
    {
        TTradingTermsType Terms;
        // For terms of n days the offsets are n, -1, -(n + 1) and -(2n + 1); 30 days gives 30, -1,
        // -31 and -61. The row without terms fits the same pattern with n = -1: -1, -1, 0 and 1.
        int Days[4];
    } cases[] = {
        {tttNone, {-1, -1, 0, 1}},
        {ttt7days, {7, -1, -8, -15}},
        {ttt14days, {14, -1, -15, -29}},
        {ttt30days, {30, -1, -31, -61}},
    };
    for (const auto& c : cases) {
        // The age period is also the index into Days, so the table depends on the enumeration
        // running from apCurrent at 0 to apPeriod3 at 3.
        for (const TAgePeriod age : {apCurrent, apPeriod1, apPeriod2, apPeriod3}) {
            SCOPED_TRACE(QString("terms %1, bucket %2").arg(c.Terms).arg(age).toStdString());
            TDateTime due;
            EXPECT_TRUE(
                TAccountOpenUtil::GetInvoiceDueDate(Day(2024, 3, 1), age, c.Terms, due, aging));
            EXPECT_EQ(aging.Value() + c.Days[age], due.Value());
        }
    }
    TDateTime due;
    // Half a day is added to the ageing date, making it noon. The first overdue period takes off
    // one whole day, and -1 + 0.5 leaves -0.5.
    TAccountOpenUtil::GetInvoiceDueDate(Day(2024, 3, 1), apPeriod1, ttt30days, due,
                                        TDateTime(aging.Value() + 0.5));
    EXPECT_DOUBLE_EQ(aging.Value() - 0.5, due.Value()) << "the time of day stays";
}

TEST(AccountPermitted, OneGenerationOfTradingAccountsAtATimeUnlessSwitched)
{
    // Existing open-item accounts decide first: once there are some, aged accounts are not
    // permitted even if they exist too. With aged accounts alone, just those are permitted; with
    // neither, a new dataset gets open-item accounts. The third argument, the switch, permits both
    // in all four cases.
    const struct
    {
        bool Aged;
        bool OpenItem;
        bool OpenItemPermitted;
        bool AgedPermitted;
    } cases[] = {
        {false, false, true, false},
        {true, false, false, true},
        {false, true, true, false},
        {true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("aged %1, open item %2").arg(c.Aged).arg(c.OpenItem).toStdString());
        EXPECT_EQ(c.OpenItemPermitted,
                  TAccountPermitted::OpenItemAccountsPermitted(c.Aged, c.OpenItem, false));
        EXPECT_EQ(c.AgedPermitted,
                  TAccountPermitted::AgedAccountsPermitted(c.Aged, c.OpenItem, false));
        EXPECT_TRUE(TAccountPermitted::OpenItemAccountsPermitted(c.Aged, c.OpenItem, true));
        EXPECT_TRUE(TAccountPermitted::AgedAccountsPermitted(c.Aged, c.OpenItem, true));
    }
    // Either sign introduces the switch, and upper and lower case are alike. The bare word without
    // a sign does not count.
    for (const char* arg : {"/OIAPIU", "-oiapiu", "/OiApIu"})
        EXPECT_TRUE(HasOIAPIUSwitch({"qv", "Sample", arg})) << arg;
    EXPECT_FALSE(HasOIAPIUSwitch({"qv", "Sample", "OIAPIU"})) << "the switch sign is dropped";
    EXPECT_FALSE(HasOIAPIUSwitch({"qv", "Sample"}));
    EXPECT_TRUE(SwitchSGiven({"qv", "Sample", "/s"}));
    // The match is on the switch itself: neither the dataset name "Sample" nor another switch
    // passes for /s.
    EXPECT_FALSE(SwitchSGiven({"qv", "Sample", "/OIAPIU"}));
}

class AccountTradingTest : public TradingTest
{
protected:
    void SetUp() override
    {
        TradingTest::SetUp();
        if (IsSkipped())
            return;
        // Created before the account object, which is built on a reference to it, and released
        // after it in TearDown.
        fTrans = std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                            TReadWrite::rwReadWrite, fDb.get());
        fAccount = std::make_unique<TAccountTrading>(*fPeriods, *fTrans);
    }
    void TearDown() override
    {
        fAccount.reset();
        fTrans.reset();
        TradingTest::TearDown();
    }
    void SetDebtorsType(TAccountType aType)
    {
        // Changes the stored type directly, without the account object taking part. A test that
        // goes on to use a selected sub-account sets the type first and selects afterwards.
        TDbQuery q(fDb.get());
        q.SetSQL("UPDATE \"Accounts\" SET \"Account Type\" = :t WHERE \"Account ID\" = :a");
        q.SetParam("t", int(aType));
        q.SetParam("a", f.Debtors);
        q.ExecSQL();
    }

    std::unique_ptr<TTrans_D> fTrans;
    std::unique_ptr<TAccountTrading> fAccount;
};

TEST_P(AccountTradingTest, TheDatasetsTradingAccountsDecideWhichGenerationMayOpen)
{
    EXPECT_TRUE(fAccount->HasAccounts());
    EXPECT_TRUE(TAccountPermitted::AgedTradingAccountsExist(fDb.get()));
    EXPECT_FALSE(TAccountPermitted::OpenItemTradingAccountsExist(fDb.get()));
    EXPECT_TRUE(TAccountPermitted::AgedAccountsPermitted(fDb.get()));
    EXPECT_FALSE(TAccountPermitted::OpenItemAccountsPermitted(fDb.get()));
    // The dataset has no other trading account, so changing this one turns the answers round: aged
    // accounts are no longer permitted and open-item accounts are.
    SetDebtorsType(atOpenItemCreditSale);
    EXPECT_FALSE(fAccount->HasAccounts());
    EXPECT_FALSE(TAccountPermitted::AgedAccountsPermitted(fDb.get()));
    EXPECT_TRUE(TAccountPermitted::OpenItemAccountsPermitted(fDb.get()));
}

TEST_P(AccountTradingTest, TheOpeningBalanceIsSignedForTheAccountsType)
{
    const struct
    {
        TAccountType Type;
        // If an aged amount is given, the balance becomes the sum of the aged ones and the given
        // balance is ignored: -10, 0, 5 and 99 are stored as 10, 0, 5 and 15. Aged amounts take
        // the sign of the account type, positive for sales and negative for purchases, whatever
        // sign was entered. With no aged amount the balance is stored with its sign reversed, so
        // 20 becomes -20.
        double Given[4]; // aged 1..3, balance
        double Written[4];
    } cases[] = {
        {atCreditSale, {-10, 0, 5, 99}, {10, 0, 5, 15}},
        {atCreditSale, {0, 0, 0, 20}, {0, 0, 0, -20}},
        {atCreditPurchase, {0, 0, 0, -20}, {0, 0, 0, 20}},
        {atCreditPurchase, {10, 0, -5, 0}, {-10, 0, -5, -15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("type %1, aged 1 %2").arg(c.Type).arg(c.Given[0]).toStdString());
        // The type has to be in the table before the sub-account is selected, because the sign of
        // the stored amounts depends on it.
        SetDebtorsType(c.Type);
        fAccount->InitSubAccount(Debtors(), int16_t(f.GlenDowns));
        fAccount->SetFirstStmtOpeningBalance(f.StatementStart, ttt30days, c.Given[0], c.Given[1],
                                             c.Given[2], c.Given[3]);
        TTradingTermsType terms = tttNone;
        double read[4] = {};
        fAccount->GetFirstStmtOpeningBalance(terms, read[0], read[1], read[2], read[3]);
        EXPECT_EQ(ttt30days, terms);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(c.Written[i], read[i]) << i;
        EXPECT_EQ(f.StatementStart, fAccount->SelectedStmtDate());
    }
}

TEST_P(AccountTradingTest, TheClosingBalanceCountsEachMonthUpToTheSelectedOneOnce)
{
    // Three invoices with different amounts, one before January and two after, so that a wrong
    // total shows which month was left out or counted twice.
    AddAgedAccountTransaction(*fDb, f, f.HillStation, Day(2010, 12, 1), Day(2010, 12, 20), 11,
                              "INV-DEC", 7);
    AddAgedAccountTransaction(*fDb, f, f.HillStation, Day(2011, 2, 1), Day(2011, 2, 3), 11,
                              "INV-FEB", 50);
    AddAgedAccountTransaction(*fDb, f, f.HillStation, Day(2011, 3, 1), Day(2011, 3, 3), 11,
                              "INV-MAR", 25);
    // Opening 300, an open December invoice of 7 and January's three transactions, whose signed
    // amounts add up to 230 as the fixture stores them.
    fAccount->InitSubAccount(Debtors(), int16_t(f.HillStation));
    // 300 + 7 + 230 = 537. The invoices of February and March lie after the selected statement and
    // are left out.
    EXPECT_DOUBLE_EQ(537, fAccount->ClosingBalance());
    EXPECT_DOUBLE_EQ(537, fAccount->CurrentClosingBalance());
    EXPECT_TRUE(fAccount->SelectedStmtAsString().endsWith(" to date"));

    // Selecting February adds its 50 to the 537.
    EXPECT_TRUE(fAccount->InitForPeriod(Debtors(), int16_t(f.HillStation), Day(2011, 2, 1)));
    EXPECT_DOUBLE_EQ(587, fAccount->ClosingBalance()) << "February's invoice joins, March's not";
    double toEnd = 0;
    TDateTime last;
    // Runs past the selected month to the last one with transactions: 587 + 25 = 612, and the
    // month returned is March.
    fAccount->BalanceToEnd(toEnd, last);
    EXPECT_DOUBLE_EQ(612, toEnd) << "December's open invoice counts once";
    EXPECT_EQ(Day(2011, 3, 1), last);

    // A sub-account that does not exist is no error: it reads as not in use with a balance of
    // zero.
    fAccount->InitSubAccount(Debtors(), 999);
    EXPECT_EQ(asNotInUse, fAccount->State());
    EXPECT_EQ(0, fAccount->ClosingBalance());
}

TEST_P(AccountTradingTest, OnlyCreditSaleAccountsChangeTerms)
{
    const struct
    {
        // The type is looked at whatever the state of the sub-account: number 999, which has not
        // started, may take 7-day terms as a sales account but not as a purchase account. For a
        // sales account that has started, the terms must match statements it already has.
        TAccountType Type;
        int SubAcct;
        TTradingTermsType Terms;
        bool OK;
    } cases[] = {
        {atCreditSale, f.HillStation, ttt30days, true}, // the account has 30-day statements
        {atCreditSale, f.HillStation, ttt7days, false}, // started, no 7-day statements
        {atCreditSale, 999, ttt7days, true},            // not started yet
        {atCreditPurchase, f.HillStation, ttt30days, false},
        {atCreditPurchase, 999, ttt7days, false},
        {atOpenItemCreditSale, 999, ttt14days, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("type %1, sub %2, terms %3")
                         .arg(c.Type)
                         .arg(c.SubAcct)
                         .arg(c.Terms)
                         .toStdString());
        SetDebtorsType(c.Type);
        EXPECT_EQ(c.OK, fAccount->OKToChangeToTerm(Debtors(), int16_t(c.SubAcct), c.Terms));
    }
}

TEST_P(AccountTradingTest, AnAgedAccountIsNotReopenedOnceOpenItemAccountsExist)
{
    // Collects the messages that would otherwise be shown, so the refusal below can be read and
    // the test does not wait for a user.
    TRecordingMessagesScope messages;
    fAccount->InitSubAccount(Debtors(), int16_t(f.GlenDowns));
    // True closes the account and false reopens it; the return value tells whether that was done.
    ASSERT_TRUE(fAccount->CloseAccount(true)) << "nothing is owed";
    EXPECT_TRUE(fAccount->CloseAccount(false)) << "aged accounts alone may reopen";
    // Closed once more so that the second attempt to reopen starts from the same state as the
    // first. The one difference is the open-item account added below.
    ASSERT_TRUE(fAccount->CloseAccount(true));
    // The account row alone is enough to block reopening; it has no sub-accounts or transactions.
    AppendLedgerRow(*fDb, "Accounts",
                    {{"Account Code", 9},
                     {"Account Type", int(atOpenItemCreditSale)},
                     {"Account Name", "Trade Debtors"},
                     {"Account Interval", 1},
                     {"GST Type", 1}});
    EXPECT_FALSE(fAccount->CloseAccount(false));
    ASSERT_EQ(1, messages.Messages->Shown.size());
    EXPECT_TRUE(messages.Messages->Shown[0].startsWith(
        "technical-information|Cannot re-open past aged trading accounts. Open item accounts "
        "have been started. |Aged trading accounts may only be active while there are no open "
        "item accounts.|Open item accounts replace"))
        << messages.Messages->Shown[0].toStdString();
}

// Each undo takes back the latest ageing, statement by statement, down to the books as they were.
TEST_P(AccountTradingTest, UndoingTheAgeingOfTheAccountTakesBackTheLatestStatement)
{
    TRecordingMessagesScope messages;
    fAccount->InitSubAccount(Debtors(), int16_t(f.HillStation));
    // A snapshot of the statements before any ageing; the last undo has to lead back to exactly
    // this.
    const QStringList before = StatementState();
    fAccount->AgeAccount(f.ClosingDate, ttt30days, nullptr, false);
    const QStringList january = StatementState();
    // Shows that the snapshot does notice an ageing. Without this, the equal snapshots after the
    // undos would prove nothing.
    ASSERT_NE(before, january);
    // A second ageing on top of the first, so that the undos have two statements to take back in
    // reverse order.
    fAccount->AgeAccount(Day(2011, 2, 28), ttt30days, nullptr, false);
    ASSERT_NE(january, StatementState());
    ASSERT_TRUE(messages.Messages->Shown.isEmpty())
        << messages.Messages->Shown.join("\n").toStdString();

    // No date is passed: the undo finds the latest statement itself. The first call takes back
    // February and leaves January's state, the second takes back January.
    fAccount->UndoAgeAccount(ttt30days, nullptr);
    EXPECT_TRUE(messages.Messages->Shown.isEmpty())
        << messages.Messages->Shown.join("\n").toStdString();
    EXPECT_EQ(january, StatementState());
    fAccount->UndoAgeAccount(ttt30days, nullptr);
    EXPECT_EQ(before, StatementState());
    EXPECT_TRUE(messages.Messages->Shown.isEmpty())
        << messages.Messages->Shown.join("\n").toStdString();
}

// Covers the tests written with TEST_P. The plain TEST cases above need no database and run once.
QV_ON_EACH_ENGINE(AccountTradingTest);

} // namespace
