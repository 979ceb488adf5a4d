/*
 * Tests the object that presents a reconciled account: its periods, its balances, and the
 * conditions for closing, changing or deleting it. Balances are built from the opening balance in
 * the period table plus the entries of the transaction table, with cleared and uncleared entries
 * kept apart. The account object distinguishes the current period from the one selected for
 * viewing. The fixture starts the system and a bank account in July 2024 with 1000 and monthly
 * periods, and each test calls Init before asking anything.
 */
#include "accounting/PAcctsP.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/log/tests/RecordingMessages.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

using LedgerTest::Period;

namespace {

class ReconciledAccountTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateLedgerTables();
        CreateTables({"Accper"});
        fPeriods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fTrans =
            std::make_unique<TTrans_D>("Transact.nx1", "KEY3", TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
        fPeriods->DB_Table().Insert();
        fPeriods->SetSystemStart(Period(2024, 7));
        fPeriods->WriteStartPeriod();
        fBank = int16_t(AddAccount(1, atBank, "Cheque account"));
        // The period table must already hold the system start written above; the last argument is
        // the interval in months.
        fPeriods->WriteAccountStart(fBank, Period(2024, 7), 1000, 0, 1);
        fTrans->TableOpen();
    }
    void TearDown() override
    {
        // Both tables were opened on the base fixture's database and so are released before it.
        fTrans.reset();
        fPeriods.reset();
        TLedgerTest::TearDown();
    }

    // Adds one transaction to the bank account. Type 11 raises the balance and type 1 lowers it;
    // without a cleared period the entry stays uncleared.
    void Add(TDateTime aPeriod, int aType, double aAmount, TDateTime aCleared = {},
             const QString& aReference = {})
    {
        // Insert runs this callback to fill in the new row. It refers to the arguments of this
        // call, so it is set afresh for every Insert.
        fTrans->SetOnPostTrans([&](TDbTable& t) {
            t.SetFieldValue("Date", aPeriod.ToDateTime());
            t.SetFieldValue("Type", aType);
            t.SetFieldValue("Amount", aAmount);
            t.SetFieldValue("Reference", aReference);
            if (aCleared.Value() != 0)
                t.SetFieldValue("Period Cleared", aCleared.ToDateTime());
        });
        fTrans->Insert(fBank, 0, aPeriod, fTrans->NewTransNum(fBank, 0, aPeriod));
    }

    int16_t fBank = 0;
    std::unique_ptr<TPeriodBase_D> fPeriods;
    std::unique_ptr<TTrans_D> fTrans;
};

TEST_P(ReconciledAccountTest, BalancesFollowThePeriodRolledOnAndWoundBack)
{
    Add(Period(2024, 7), 11, 200, Period(2024, 7));
    Add(Period(2024, 7), 1, 50);
    Add(Period(2024, 8), 11, 30.125);

    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    EXPECT_EQ(account.State(), asOpen);
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 7));
    // 1000 + 200 - 50; the August entry lies beyond the period and is left out.
    EXPECT_EQ(account.ClosingBalance(), 1150);
    // Only the cleared 200 is added to the opening 1000.
    EXPECT_EQ(account.ClosingReconciledBalance(), 1200);
    double withFuture = 0;
    TDateTime lastMonth;
    account.GetClosingBalanceWithFuture(withFuture, lastMonth);
    // The 1150 of July plus the 30.125 of August, which is also the last month with an entry.
    EXPECT_EQ(withFuture, 1180.125);
    EXPECT_EQ(lastMonth, Period(2024, 8));

    // Opens August with the reconciled 1200, not with the 1150 that includes the uncleared
    // withdrawal.
    ASSERT_TRUE(account.OpenNextPeriod(1, account.ClosingReconciledBalance(), "Cheque account"));
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 8));
    EXPECT_EQ(account.CurrentBal(), 1200);
    EXPECT_EQ(account.SelectedPeriod(), Period(2024, 7)) << "the selection stays";
    ASSERT_TRUE(account.ReadSelectedPeriod(Period(2024, 8)));
    // 1200 - 50 + 30.125: the opening balance left the 50 out, so it has to be taken off here, and
    // the total equals the earlier balance with future entries.
    EXPECT_EQ(account.ClosingBalance(), 1180.125) << "the uncleared withdrawal carries on";

    ASSERT_TRUE(account.MakePeriodCurrent(Period(2024, 7), "Cheque account"));
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 7));
    EXPECT_EQ(account.ClosingBalance(), 1150);
    // Winding back leaves August as the period to be opened next.
    EXPECT_EQ(fPeriods->NextPeriod(fBank), Period(2024, 8));
}

TEST_P(ReconciledAccountTest, FollowsChangesMadeElsewhere)
{
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    // A second period object on the same database makes the changes; the account object is not
    // initialised again and still has to show them.
    auto other = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
    other->TableOpen();
    ASSERT_TRUE(other->OpenNextPeriod(fBank, 1, 700));
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 8));
    EXPECT_EQ(account.CurrentBal(), 700);
    ASSERT_TRUE(other->CloseAccount(fBank, true));
    EXPECT_EQ(account.State(), asClosed);
}

TEST_P(ReconciledAccountTest, AccountNotInUseHasNoBalances)
{
    // No account start is written for it, which is what makes it "not in use".
    const auto unused = int16_t(AddAccount(2, atBank, "Savings"));
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(unused);
    EXPECT_EQ(account.State(), asNotInUse);
    EXPECT_EQ(account.ClosingBalance(), 0);
    EXPECT_EQ(account.CurrentClosingBalance(), 0);
    EXPECT_EQ(account.ClosingReconciledBalance(), 0);
}

TEST_P(ReconciledAccountTest, NextEftBatchCountsUpTwoLetters)
{
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    EXPECT_EQ(account.NextEFTBatch(), "AA");
    // Only the two letters at the front of the stored reference count. The second letter runs over
    // into the first, AZ to BA, and ZZ has no successor and stays.
    const std::pair<const char*, const char*> batches[] = {
        {"AY01", "AZ"}, {"AZ01", "BA"}, {"ZZ01", "ZZ"}};
    int month = 7;
    for (const auto& [stored, next] : batches) {
        // Each batch goes into a later month, so the newest entry also has the highest letters.
        Add(Period(2024, month++), 3, 10, {}, stored);
        EXPECT_EQ(account.NextEFTBatch(), next) << stored;
    }
}

} // namespace

namespace {

TEST_P(ReconciledAccountTest, ClosesOnlyAReconciledAccountWithNothingLeft)
{
    TRecordingMessagesScope messages;
    const auto shown = [&messages] { return messages.Messages->Shown.join('\n'); };
    {
        TAccountReconciled account(*fPeriods, *fTrans);
        account.Init(fBank);
        EXPECT_FALSE(account.CloseAccount(true)) << "opening balance 1000";
        EXPECT_TRUE(shown().contains("info|Cannot close the account|The account must be "
                                     "reconciled with a zero balance before closing."));
    }
    const auto empty = int16_t(AddAccount(2, atBank, "Savings"));
    // Opens with a balance of zero, so the balance is no longer what stands in the way of closing.
    fPeriods->WriteAccountStart(empty, Period(2024, 7), 0, 0, 1);
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(empty);
    fTrans->SetOnPostTrans([](TDbTable& t) {
        t.SetFieldValue("Date", Period(2024, 9).ToDateTime());
        t.SetFieldValue("Type", 11);
        // So small that it hardly touches the balance: what blocks the closing is that a
        // transaction exists in September, after the current July period.
        t.SetFieldValue("Amount", 0.0000005);
    });
    fTrans->Insert(empty, 0, Period(2024, 9), 1);
    EXPECT_FALSE(account.CloseAccount(true));
    EXPECT_TRUE(shown().contains("info|Account has future transactions - cannot close|"
                                 "The current period is"))
        << shown().toStdString();

    // Once the future transaction is gone, nothing else prevents closing.
    fTrans->Delete(empty, 0, Period(2024, 9), 1, atBank);
    EXPECT_TRUE(account.CloseAccount(true));
    account.Init(empty);
    EXPECT_EQ(account.State(), asClosed);
    // The same method with false opens the account again.
    EXPECT_TRUE(account.CloseAccount(false));
    account.Init(empty);
    EXPECT_EQ(account.State(), asOpen);
}

// Through a database server an account is closed only by whoever holds the data alone.
TEST_P(ReconciledAccountTest, ThroughAServerClosingNeedsExclusiveAccess)
{
    if (!Remote())
        GTEST_SKIP() << "a server's refusal";
    TRecordingMessagesScope messages;
    const auto empty = int16_t(AddAccount(2, atBank, "Savings"));
    fPeriods->WriteAccountStart(empty, Period(2024, 7), 0, 0, 1);
    TQuorvelSession session;
    session.SetSelectedServerMode(TDbServerMode::smRemote);
    session.SetExclusiveAccess(false);
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(empty);
    EXPECT_FALSE(account.CloseAccount(true));
    EXPECT_EQ(messages.Messages->Shown.join('\n'),
              "message|Cannot close accounts unless you open the data with Exclusive Access.\r\n"
              "(The Exclusive Access checkbox is\r\navailable from the Select Set of Books "
              "window.)");
    account.Init(empty);
    EXPECT_EQ(account.State(), asOpen) << "left open";

    // The access setting is consulted at the time of closing: the same account object that was
    // refused above now succeeds.
    session.SetExclusiveAccess(true);
    EXPECT_TRUE(account.CloseAccount(true));
    account.Init(empty);
    EXPECT_EQ(account.State(), asClosed);
}

TEST_P(ReconciledAccountTest, PastUnclearedPeriodAndPeriodTexts)
{
    // June lies before the account's first period, so this uncleared entry is reachable only
    // through the "past uncleared" selection.
    Add(Period(2024, 6), 11, 25);
    Add(Period(2024, 7), 11, 5);
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    ASSERT_TRUE(account.GetPastUncleared());
    EXPECT_EQ(account.SelectedPeriod(), Period(2024, 6));
    // 1000 + 25; the 5 entered in July is not part of it.
    EXPECT_EQ(account.ClosingBalance(), 1025) << "the opening balance and that month's";
    EXPECT_EQ(account.PeriodAsString(), "Past Uncleared");
    EXPECT_EQ(account.MonthInPeriodAsString(), "Past Uncleared");

    // The selection moves from past uncleared to July, then to the next period, August, and stops
    // there.
    ASSERT_TRUE(account.GetFollowingPeriod());
    EXPECT_EQ(account.SelectedPeriod(), Period(2024, 7));
    EXPECT_FALSE(account.PeriodIsPastUncleared());
    EXPECT_TRUE(account.PeriodIsSystemStart());
    EXPECT_EQ(account.PeriodAsString(), PeriodMonthsText(1, false, Period(2024, 7)));
    ASSERT_TRUE(account.GetFollowingPeriod());
    EXPECT_EQ(account.PeriodAsString(), "Next period");
    EXPECT_EQ(account.MonthInPeriodAsString(),
              "Next Month (" + PeriodMonthsText(1, false, Period(2024, 8)) + ")");
    EXPECT_FALSE(account.GetFollowingPeriod()) << "nothing after the next period";
    // August is outside because the current period, July, is the only one that can be reconciled
    // at this point.
    EXPECT_TRUE(account.OutsideReconcilePeriods(Period(2024, 8)));
    EXPECT_FALSE(account.OutsideReconcilePeriods(Period(2024, 7)));
}

TEST_P(ReconciledAccountTest, MonthWithinALongerPeriod)
{
    const auto loan = int16_t(AddAccount(2, atLoan, "Term loan"));
    // With an interval of 3 the first period runs from October to December 2024.
    fPeriods->WriteAccountStart(loan, Period(2024, 10), 50, 0, 3);
    TAccountReconciled account(*fPeriods, *fTrans);
    // Asking for December selects the period that contains it, which starts in October, and
    // remembers December as its third month.
    ASSERT_TRUE(account.InitForMonth(loan, 0, Period(2024, 12)));
    EXPECT_EQ(account.SelectedPeriod(), Period(2024, 10));
    EXPECT_EQ(account.Interval(), 3);
    EXPECT_EQ(account.MonthCountInPeriod(), 3);
    EXPECT_EQ(account.MonthInPeriod(), Period(2024, 12));
    EXPECT_EQ(account.SelectedPeriodClosingDate(), TDateTime::EncodeDate(2024, 12, 31));
    // The next period covers January to March 2025, so April cannot be selected.
    EXPECT_FALSE(account.InitForMonth(loan, 0, Period(2025, 4))) << "beyond the next period";
}

TEST_P(ReconciledAccountTest, DivisorMethodAndOpeningBalanceOfTheSelectedPeriod)
{
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    EXPECT_EQ(account.GSTDivisor(), 0) << "a period row without a divisor";
    ASSERT_TRUE(account.SaveGSTDivisor(11.5));
    EXPECT_EQ(account.GSTDivisor(), 11.5);

    EXPECT_EQ(account.AccountingMethod(), gtbNone);
    ASSERT_TRUE(account.SaveAccountingMethodForPeriod(Period(2024, 7), gtbCash));
    EXPECT_EQ(account.AccountingMethod(), gtbCash);
    ASSERT_TRUE(account.ReadSelectedPeriod(Period(2024, 8)));
    // Nothing has been saved for August yet, so it shows July's method until one of its own is
    // stored below.
    EXPECT_EQ(account.AccountingMethod(), gtbCash) << "the next period takes the current one's";
    ASSERT_TRUE(account.SaveAccountingMethodForPeriod(Period(2024, 8), gtbAccrual));
    EXPECT_EQ(account.AccountingMethod(), gtbAccrual);

    EXPECT_TRUE(account.OKToChangeOpeningBalance());
    account.SetFirstBalance(1000);
    // Plants a 7 in the table while the account object still knows 1000. If the next call wrote
    // its unchanged value, the 7 would be lost.
    fDb->Execute("UPDATE \"Accper\" SET \"Balance_Value\" = 7 WHERE \"Account ID\" = ? AND "
                 "\"Balance_Value\" = 1000",
                 {fBank});
    account.SetFirstBalance(1000);
    EXPECT_EQ(fPeriods->PeriodStart(fBank), Period(2024, 6));
    double balance = 0;
    TAccountInterval interval = 0;
    fPeriods->ReadPeriod(fBank, Period(2024, 7), interval, balance);
    EXPECT_EQ(balance, 7) << "an unchanged opening balance is not written";
    // Differs from the balance the object knows, so this one is written over the 7.
    account.SetFirstBalance(1250);
    fPeriods->ReadPeriod(fBank, Period(2024, 7), interval, balance);
    EXPECT_EQ(balance, 1250);
}

TEST_P(ReconciledAccountTest, TransactionPeriodsAndIntervalChange)
{
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
    EXPECT_EQ(account.LastTransEnteredPeriod(), TDateTime());
    // Without transactions the opening period may still be moved, but type and interval are
    // already fixed.
    EXPECT_TRUE(account.OKToChangeOpeningPeriod());
    EXPECT_FALSE(account.OKToChangeTypeOrInterval());
    EXPECT_TRUE(account.HasAccounts());
    EXPECT_EQ(account.LastSystemPeriod(), Period(2024, 7));
    Add(Period(2024, 7), 11, 200, Period(2024, 7));
    Add(Period(2024, 9), 1, 20, Period(2024, 9));
    EXPECT_EQ(account.FirstTransEnteredPeriod(), Period(2024, 7));
    EXPECT_EQ(account.LastTransEnteredPeriod(), Period(2024, 9));
    // The September entry carries the last system period along from July.
    EXPECT_EQ(account.LastSystemPeriod(), Period(2024, 9));
    EXPECT_FALSE(account.OKToChangeOpeningPeriod());
    EXPECT_FALSE(account.HasUnclearedTransactions());

    // Three months from July make October the next period. The last argument decides whether
    // entries stay cleared.
    ASSERT_TRUE(account.ChangeNextPeriod(3, "Cheque account", true));
    EXPECT_EQ(fPeriods->NextPeriod(fBank), Period(2024, 10));
    EXPECT_FALSE(account.HasUnclearedTransactions()) << "clearing kept";
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 7));
    EXPECT_EQ(account.Interval(), 3);
    // With false the entries lose their cleared mark, so the two that were entered as cleared now
    // count as uncleared.
    ASSERT_TRUE(account.ChangeNextPeriod(1, "Cheque account", false));
    EXPECT_EQ(fPeriods->NextPeriod(fBank), Period(2024, 8));
    EXPECT_TRUE(account.HasUnclearedTransactions()) << "cleared from the current period on";
}

class TBankRecords : public IBankTransactDS
{
public:
    bool Excludes = true;
    uint32_t Left = 0;
    QStringList Calls;
    bool ExcludeAllForAccount(int16_t aAccountID) override
    {
        Calls << QStringLiteral("exclude %1").arg(aAccountID);
        return Excludes;
    }
    void DeleteAllExcludedForAccount(int16_t aAccountID) override
    {
        Calls << QStringLiteral("delete %1").arg(aAccountID);
    }
    uint32_t CountOfBankRecordsForAccount(int16_t) override { return Left; }
};

TEST_P(ReconciledAccountTest, DeletingRemovesBankRecordsBeforeThePeriods)
{
    const auto bank = std::make_shared<TBankRecords>();
    // The account object is not handed the bank records, so the substitute has to reach it through
    // the global container, registered before Build.
    ResetGlobalContainer();
    GlobalContainer().RegisterInstance<IBankTransactDS>(bank);
    GlobalContainer().Build();
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);

    // A failed exclusion ends the attempt at once: nothing is deleted and only one call is logged.
    bank->Excludes = false;
    EXPECT_EQ(account.DeleteAccountAndBankRecords(), adrExcludeFailed);
    bank->Excludes = true;
    // A record that survives the deletion also fails the attempt, and the account's periods must
    // then still be there.
    bank->Left = 1;
    EXPECT_EQ(account.DeleteAccountAndBankRecords(), adrFailed);
    EXPECT_TRUE(fPeriods->PeriodExists(fBank));
    bank->Left = 0;
    EXPECT_EQ(account.DeleteAccountAndBankRecords(), adrSuccess);
    EXPECT_FALSE(fPeriods->PeriodExists(fBank));
    // One call from the first attempt and two from each of the others; the bank is the first
    // account added and so has ID 1.
    EXPECT_EQ(bank->Calls,
              (QStringList{"exclude 1", "exclude 1", "delete 1", "exclude 1", "delete 1"}));
    // Takes the substitute out again so that later tests do not meet it in the shared container.
    ResetGlobalContainer();
}

} // namespace

namespace {
// Parameterised tests run only once their suite is instantiated, so this line covers the tests of
// the fixture in all the blocks above.
QV_ON_EACH_ENGINE(ReconciledAccountTest);
} // namespace
