#include "accounting/PAcctsP.h"
#include "accounting/tests/LedgerTestSupport.h"
#include "core/log/tests/RecordingMessages.h"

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
        fPeriods->WriteAccountStart(fBank, Period(2024, 7), 1000, 0, 1);
        fTrans->TableOpen();
    }
    void TearDown() override
    {
        fTrans.reset();
        fPeriods.reset();
        TLedgerTest::TearDown();
    }

    void Add(TDateTime aPeriod, int aType, double aAmount, TDateTime aCleared = {},
             const QString& aReference = {})
    {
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
    EXPECT_EQ(account.ClosingBalance(), 1150);
    EXPECT_EQ(account.ClosingReconciledBalance(), 1200);
    double withFuture = 0;
    TDateTime lastMonth;
    account.GetClosingBalanceWithFuture(withFuture, lastMonth);
    EXPECT_EQ(withFuture, 1180.125);
    EXPECT_EQ(lastMonth, Period(2024, 8));

    ASSERT_TRUE(account.OpenNextPeriod(1, account.ClosingReconciledBalance()));
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 8));
    EXPECT_EQ(account.CurrentBal(), 1200);
    EXPECT_EQ(account.SelectedPeriod(), Period(2024, 7)) << "the selection stays";
    ASSERT_TRUE(account.ReadSelectedPeriod(Period(2024, 8)));
    EXPECT_EQ(account.ClosingBalance(), 1180.125) << "the uncleared withdrawal carries on";

    ASSERT_TRUE(account.MakePeriodCurrent(Period(2024, 7)));
    EXPECT_EQ(account.CurrentPeriod(), Period(2024, 7));
    EXPECT_EQ(account.ClosingBalance(), 1150);
    EXPECT_EQ(fPeriods->NextPeriod(fBank), Period(2024, 8));
}

TEST_P(ReconciledAccountTest, FollowsChangesMadeElsewhere)
{
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(fBank);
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
    const std::pair<const char*, const char*> batches[] = {
        {"AY01", "AZ"}, {"AZ01", "BA"}, {"ZZ01", "ZZ"}};
    int month = 7;
    for (const auto& [stored, next] : batches) {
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
    fPeriods->WriteAccountStart(empty, Period(2024, 7), 0, 0, 1);
    TAccountReconciled account(*fPeriods, *fTrans);
    account.Init(empty);
    fTrans->SetOnPostTrans([](TDbTable& t) {
        t.SetFieldValue("Date", Period(2024, 9).ToDateTime());
        t.SetFieldValue("Type", 11);
        t.SetFieldValue("Amount", 0.0000005);
    });
    fTrans->Insert(empty, 0, Period(2024, 9), 1);
    EXPECT_FALSE(account.CloseAccount(true));
    EXPECT_TRUE(shown().contains("info|Account has future transactions - cannot close|"
                                 "The current period is"))
        << shown().toStdString();

    fTrans->Delete(empty, 0, Period(2024, 9), 1, atBank);
    EXPECT_TRUE(account.CloseAccount(true));
    account.Init(empty);
    EXPECT_EQ(account.State(), asClosed);
    EXPECT_TRUE(account.CloseAccount(false));
    account.Init(empty);
    EXPECT_EQ(account.State(), asOpen);
}

} // namespace

namespace {
QV_ACCESS_ENGINES(ReconciledAccountTest);
} // namespace
