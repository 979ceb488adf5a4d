#include "accounting/PPeriodBaseD.h"
#include "accounting/tests/LedgerTestSupport.h"
#include "core/signals/mvSignalClient.h"

using LedgerTest::Period;

namespace {

class PeriodsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Accounts", "Accper"});
        fAccount = int16_t(AddAccount(1, atBank, "Cheque account"));
        fPeriods =
            TPeriodBase_D::CreateNewIDAccess(DatasetPath(), TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
        fPeriods->DB_Table().Insert();
        fPeriods->SetSystemStart(Period(2024, 7));
        fPeriods->WriteStartPeriod();
    }
    void TearDown() override
    {
        fPeriods.reset();
        TLedgerTest::TearDown();
    }

    // "month:balance" of the account's rows in period order.
    QStringList Rows()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute("SELECT \"Period\", \"Balance_Value\", \"Reconciled\" FROM "
                                   "\"Accper\" WHERE \"Account ID\" = ? ORDER BY \"Period\"",
                                   {fAccount});
        while (q.next())
            rows << QStringLiteral("%1:%2%3")
                        .arg(q.value(0).toDateTime().date().toString("yyyy-MM"))
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toBool() ? "r" : "");
        return rows;
    }

    int16_t fAccount = 0;
    std::unique_ptr<TPeriodBase_D> fPeriods;
};

TEST_P(PeriodsTest, SystemStartIsReadAgainWhenTheTableOpens)
{
    auto other = TPeriodBase_D::CreateNewIDAccess(DatasetPath(), TReadWrite::rwReadOnly, fDb.get());
    EXPECT_FALSE(other->SystemStarted());
    other->TableOpen();
    EXPECT_EQ(other->SystemStart(), Period(2024, 7));
}

TEST_P(PeriodsTest, AccountRolledOnAndWoundBack)
{
    int announced = 0;
    TNewSignalClient listener;
    listener.SetOnSignalChange([&announced](TNewSignalClient*, const QString&, const QString& aText,
                                            int32_t, const TObjectPtr&) {
        EXPECT_EQ(aText, "B");
        ++announced;
    });
    listener.RegisterKey("v4AC");

    fPeriods->WriteAccountStart(fAccount, Period(2024, 7), 1500, 0, 0);
    EXPECT_EQ(Rows(), (QStringList{"2024-06:0", "2024-07:1500", "2024-08:0"}))
        << "an account started at the system start has a row before it";
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 0;
    fPeriods->ReadAccountStart(fAccount, start, interval, state, balance);
    EXPECT_EQ(start, Period(2024, 7));
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(state, asOpen);
    EXPECT_EQ(balance, 1500);

    ASSERT_TRUE(fPeriods->OpenNextPeriod(fAccount, 1, 1720.5));
    ASSERT_TRUE(fPeriods->OpenNextPeriod(fAccount, 3, 1800));
    EXPECT_EQ(Rows(), (QStringList{"2024-06:0", "2024-07:1500r", "2024-08:1720.5r", "2024-09:1800",
                                   "2024-12:0"}));
    TDateTime current;
    EXPECT_TRUE(fPeriods->ReadAccountCurrent(fAccount, current, interval, balance));
    EXPECT_EQ(current, Period(2024, 9));
    EXPECT_EQ(interval, 3);
    EXPECT_EQ(balance, 1800);
    EXPECT_EQ(fPeriods->NextPeriod(fAccount), Period(2024, 12));
    EXPECT_EQ(fPeriods->PeriodStart(fAccount), Period(2024, 6));

    ASSERT_TRUE(fPeriods->MakePeriodCurrent(fAccount, Period(2024, 7)));
    EXPECT_EQ(Rows(), (QStringList{"2024-06:0", "2024-07:1500", "2024-08:0"}));
    EXPECT_TRUE(fPeriods->ReadAccountCurrent(fAccount, current, interval, balance));
    EXPECT_EQ(current, Period(2024, 7));
    EXPECT_EQ(announced, 3);
}

TEST_P(PeriodsTest, AccountNotStartedIsNotInUse)
{
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 0;
    fPeriods->ReadAccountStart(fAccount, start, interval, state, balance);
    EXPECT_EQ(state, asNotInUse);
    TDateTime current;
    EXPECT_FALSE(fPeriods->ReadAccountCurrent(fAccount, current, interval, balance));
    EXPECT_FALSE(fPeriods->OpenNextPeriod(fAccount, 1, 0));
    EXPECT_FALSE(fPeriods->CloseAccount(fAccount, true));

    fPeriods->WriteAccountStart(fAccount, Period(2024, 9), 0, 0, 2);
    EXPECT_EQ(Rows(), (QStringList{"2024-09:0", "2024-11:0"}));
    EXPECT_TRUE(fPeriods->CloseAccount(fAccount, true));
    fPeriods->ReadAccountStart(fAccount, start, interval, state, balance);
    EXPECT_EQ(state, asClosed);
}

TEST_P(PeriodsTest, PeriodsFoundByMonthAndInOrder)
{
    fPeriods->WriteAccountStart(fAccount, Period(2024, 7), 10, 0, 3);
    ASSERT_TRUE(fPeriods->OpenNextPeriod(fAccount, 3, 20));
    // Rows: 2024-04, 2024-07 (rolled), 2024-10 (current), 2025-01 (next).
    TDateTime period;
    const std::pair<TDateTime, TDateTime> months[] = {{Period(2024, 8), Period(2024, 7)},
                                                      {Period(2024, 10), Period(2024, 10)},
                                                      {Period(2025, 3), Period(2025, 1)}};
    for (const auto& [month, expected] : months) {
        EXPECT_TRUE(fPeriods->ReadPeriodForMonth(fAccount, month, period));
        EXPECT_EQ(period, expected);
    }
    EXPECT_FALSE(fPeriods->ReadPeriodForMonth(fAccount, Period(2025, 4), period));

    period = Period(2024, 7);
    TAccountInterval interval = 0;
    double balance = 0;
    ASSERT_TRUE(fPeriods->ReadFollowingPeriod(fAccount, period, interval, balance));
    EXPECT_EQ(period, Period(2024, 10));
    EXPECT_EQ(interval, 3);
    EXPECT_EQ(balance, 20);

    ASSERT_TRUE(fPeriods->ChangeNextPeriod(fAccount, 1));
    EXPECT_EQ(fPeriods->NextPeriod(fAccount), Period(2024, 11));

    double divisor = 0;
    fPeriods->ReadGSTDivisor(fAccount, Period(2024, 10), divisor);
    EXPECT_EQ(divisor, 0) << "a row without a divisor";
    EXPECT_TRUE(fPeriods->WriteGSTDivisor(fAccount, Period(2024, 10), 11));
    fPeriods->ReadGSTDivisor(fAccount, Period(2024, 10), divisor);
    EXPECT_EQ(divisor, 11);
    fPeriods->ReadGSTDivisor(fAccount, Period(2023, 1), divisor);
    EXPECT_EQ(divisor, 1);
    EXPECT_FALSE(fPeriods->WriteGSTDivisor(fAccount, Period(2023, 1), 11));
}

QV_ACCESS_ENGINES(PeriodsTest);

} // namespace
