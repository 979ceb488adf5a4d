/*
 * Drives TPeriodBase_D over the Accper table, where an account or sub-account has one row for a
 * period, and compares the rows left behind with expected text. The fixture writes the system
 * start, July 2024, before a test begins, and the accounts' own rows depend on it. Tests then
 * start accounts, roll them on, close or delete them, and read the rows back through the class and
 * through SQL. Signal listeners record which writes are announced and under which key.
 */
#include "accounting/PPeriodBaseD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "platform/db/DbTransaction.h"

using LedgerTest::Period;

namespace {

// Holds one bank account, fAccount, which has no period rows until a test starts it, and the
// opened period table. Rows() shows that account with its reconciled mark; AllRows() shows every
// account with its closed mark.
class PeriodsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        // Accounts must exist before AddAccount below, and the routine bodies are registered
        // before the period table is created and used.
        CreateTables({"Accounts", "Accper", "Accsub", "MeasType", "MeasUnit"});
        RegisterStoredRoutineBodies();
        fAccount = int16_t(AddAccount(1, atBank, "Cheque account"));
        fPeriods =
            TPeriodBase_D::CreateNewIDAccess(DatasetPath(), TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
        // Puts the table into insert state first, so that WriteStartPeriod has a new record to
        // fill with the system start set in between.
        fPeriods->DB_Table().Insert();
        fPeriods->SetSystemStart(Period(2024, 7));
        fPeriods->WriteStartPeriod();
    }
    void TearDown() override
    {
        // The period object works on the raw fDb pointer, so it goes before the base class tears
        // down.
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

    // "account/sub month:balance[c]" of every row but the system start's, in key order.
    QStringList AllRows()
    {
        QStringList rows;
        // The system start is kept as a row of account 32767; leaving it out lets a test expect an
        // empty list when no account has been written.
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\", \"SubAccount ID\", \"Period\", \"Balance_Value\", "
            "\"Closed\" FROM \"Accper\" WHERE \"Account ID\" <> 32767 ORDER BY 1, 2, 3");
        while (q.next())
            rows << QStringLiteral("%1/%2 %3:%4%5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDateTime().date().toString("yyyy-MM"))
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toBool() ? "c" : "");
        return rows;
    }

    // Counts the announcements of each key.
    struct TListener
    {
        TNewSignalClient Client;
        QStringList Heard;
        // The handler captures this, so a listener has to stay where it was built: a copy would
        // still add to the first object's Heard.
        explicit TListener(const QStringList& aKeys)
        {
            Client.SetOnSignalChange(
                [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t aId,
                       const TObjectPtr&) { Heard << QStringLiteral("%1:%2").arg(aKey).arg(aId); });
            for (const QString& key : aKeys)
                Client.RegisterKey(key);
        }
    };

    int16_t fAccount = 0;
    std::unique_ptr<TPeriodBase_D> fPeriods;
};

TEST_P(PeriodsTest, SystemStartIsReadAgainWhenTheTableOpens)
{
    // The start date is a cached value. A new object knows nothing of the row written in SetUp
    // until TableOpen reads it.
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

    // The last argument is the interval in months, and 0 is taken as 1. That puts the next period
    // in August, and the extra row one interval before the start in June.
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

    // Rolling on marks the current row reconciled, gives the next row the balance and adds a new
    // next row. The first call makes August current with 1720.5; the second makes September
    // current with 1800 and, with interval 3, puts the next row in December.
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

    // Winding back to July removes the rows after it, clears its reconciled mark and creates an
    // empty next row again. The interval returns to one month, so that row is August and not
    // October.
    ASSERT_TRUE(fPeriods->MakePeriodCurrent(fAccount, Period(2024, 7)));
    EXPECT_EQ(Rows(), (QStringList{"2024-06:0", "2024-07:1500", "2024-08:0"}));
    EXPECT_TRUE(fPeriods->ReadAccountCurrent(fAccount, current, interval, balance));
    EXPECT_EQ(current, Period(2024, 7));
    // Four calls have written rows, but only three announcements arrive under this key.
    EXPECT_EQ(announced, 3);
}

TEST_P(PeriodsTest, AccountNotStartedIsNotInUse)
{
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 0;
    // Without rows the read reports asNotInUse, and the calls that need a current period return
    // false instead of throwing.
    fPeriods->ReadAccountStart(fAccount, start, interval, state, balance);
    EXPECT_EQ(state, asNotInUse);
    TDateTime current;
    EXPECT_FALSE(fPeriods->ReadAccountCurrent(fAccount, current, interval, balance));
    EXPECT_FALSE(fPeriods->OpenNextPeriod(fAccount, 1, 0));
    EXPECT_FALSE(fPeriods->CloseAccount(fAccount, true));

    // A start later than the system start gets no row before it. Interval 2 puts the next row in
    // November.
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
    // A row answers for the months up to the following row: August falls in the July quarter. The
    // last row, January 2025, answers for its three months, so March is found and April is not.
    const std::pair<TDateTime, TDateTime> months[] = {{Period(2024, 8), Period(2024, 7)},
                                                      {Period(2024, 10), Period(2024, 10)},
                                                      {Period(2025, 3), Period(2025, 1)}};
    for (const auto& [month, expected] : months) {
        EXPECT_TRUE(fPeriods->ReadPeriodForMonth(fAccount, month, period));
        EXPECT_EQ(period, expected);
    }
    EXPECT_FALSE(fPeriods->ReadPeriodForMonth(fAccount, Period(2025, 4), period));

    // period is both input and result: it goes in as July and comes back as the following row,
    // October.
    period = Period(2024, 7);
    TAccountInterval interval = 0;
    double balance = 0;
    ASSERT_TRUE(fPeriods->ReadFollowingPeriod(fAccount, period, interval, balance));
    EXPECT_EQ(period, Period(2024, 10));
    EXPECT_EQ(interval, 3);
    EXPECT_EQ(balance, 20);

    // The next row moves rather than being added to: one month after the current October is
    // November, and January is gone as the next period.
    ASSERT_TRUE(fPeriods->ChangeNextPeriod(fAccount, 1));
    EXPECT_EQ(fPeriods->NextPeriod(fAccount), Period(2024, 11));

    double divisor = 0;
    fPeriods->ReadGSTDivisor(fAccount, Period(2024, 10), divisor);
    EXPECT_EQ(divisor, 0) << "a row without a divisor";
    EXPECT_TRUE(fPeriods->WriteGSTDivisor(fAccount, Period(2024, 10), 11));
    fPeriods->ReadGSTDivisor(fAccount, Period(2024, 10), divisor);
    EXPECT_EQ(divisor, 11);
    // A month without a row reads as 1, unlike the 0 of a row whose divisor is not set, and
    // writing to such a month returns false.
    fPeriods->ReadGSTDivisor(fAccount, Period(2023, 1), divisor);
    EXPECT_EQ(divisor, 1);
    EXPECT_FALSE(fPeriods->WriteGSTDivisor(fAccount, Period(2023, 1), 11));
}

TEST_P(PeriodsTest, SubAccountStartsBalancesAndClose)
{
    TListener listener({"v4SAO", "v4SAS", "v4SAC", "v4SACL"});
    // The first argument is not the account's id: this account comes out as 2, as the rows below
    // show.
    const int16_t debtor = int16_t(AddAccount(5, atAsset, "Loans made"));
    // The first start of sub-account 7 is announced as v4SAO, and giving it another month as
    // v4SAS.
    fPeriods->WriteSubAccountStart(debtor, 7, Period(2024, 9), 250);
    fPeriods->WriteSubAccountStart(debtor, 7, Period(2024, 8), 300);
    {
        // The start for sub-account 8 is written and committed with the caller's transaction, but
        // nothing is heard for it.
        TDbTransaction outer(*fDb);
        fPeriods->WriteSubAccountStart(debtor, 8, Period(2024, 8), 40);
        outer.Commit();
    }
    EXPECT_EQ(listener.Heard, (QStringList{"v4SAO:7", "v4SAS:7"}))
        << "a start written inside a caller's transaction is the caller's to announce";

    TDateTime start;
    TAccountState state = asUnknown;
    double balance = 0;
    fPeriods->ReadSubAccountStart(debtor, 7, start, state, balance);
    EXPECT_EQ(start, Period(2024, 8));
    EXPECT_EQ(state, asOpen);
    EXPECT_EQ(balance, 300);
    fPeriods->ReadSubAccountStart(debtor, 9, start, state, balance);
    EXPECT_EQ(state, asNotInUse);

    // A half goes to the even cent.
    const std::pair<double, double> balances[] = {{0.125, 0.12}, {0.375, 0.38}, {-2.5, -2.5}};
    int month = 9;
    for (const auto& [given, stored] : balances) {
        fPeriods->WriteSubAccountBalance(debtor, 7, Period(2024, month), given);
        EXPECT_TRUE(fPeriods->ReadSubAccountBalance(debtor, 7, Period(2024, month), balance));
        EXPECT_DOUBLE_EQ(balance, stored) << given;
        ++month;
    }
    // The search begins after the given month, so September yields October's 0.38. Past the last
    // row it returns false and sets the balance to 0 rather than leaving the old one.
    EXPECT_TRUE(fPeriods->ReadNextSubAccountBalance(debtor, 7, Period(2024, 9), balance));
    EXPECT_DOUBLE_EQ(balance, 0.38);
    EXPECT_FALSE(fPeriods->ReadNextSubAccountBalance(debtor, 7, Period(2024, 11), balance));
    EXPECT_EQ(balance, 0);
    EXPECT_FALSE(fPeriods->ReadSubAccountBalance(debtor, 7, Period(2025, 1), balance));

    TDateTime current;
    // The current period of a sub-account is its latest row. Sub-account 8 has a single row, so
    // its start and current period are the same.
    EXPECT_TRUE(fPeriods->ReadSubAccountCurrent(debtor, 7, current));
    EXPECT_EQ(current, Period(2024, 11));
    fPeriods->ReadSubAccountStartAndCurrent(debtor, 8, start, current, state);
    EXPECT_EQ(start, Period(2024, 8));
    EXPECT_EQ(current, Period(2024, 8));
    EXPECT_TRUE(fPeriods->PeriodExistsForSubAccount(debtor, 7));
    EXPECT_TRUE(fPeriods->PeriodExistsForSubAccount(debtor, 7, Period(2024, 10)));
    EXPECT_FALSE(fPeriods->PeriodExistsForSubAccount(debtor, 7, Period(2024, 12)));
    EXPECT_FALSE(fPeriods->PeriodExistsForSubAccount(debtor, 9));

    fPeriods->WriteSubAccountOpeningBalance(debtor, 8, 45);
    EXPECT_FALSE(fPeriods->IsClosed(debtor, 7));
    // Closing marks the start row alone; the later rows of sub-account 7 carry no mark in the list
    // below. Sub-account 9 has no rows, so closing it returns false and announces nothing.
    EXPECT_TRUE(fPeriods->AssetLiab_CloseAccount(debtor, 7, true));
    EXPECT_TRUE(fPeriods->IsClosed(debtor, 7));
    EXPECT_FALSE(fPeriods->IsClosed(debtor, 8));
    EXPECT_FALSE(fPeriods->AssetLiab_CloseAccount(debtor, 9, true));
    // The first two entries were checked above. The three balance writes add none of their own.
    EXPECT_EQ(listener.Heard.mid(2), (QStringList{"v4SAC:8", "v4SACL:7"}));

    // Sub-account 0 has no row here. The call still returns August, the month in which 7 and 8
    // both start, and leaves the state as asUnknown.
    fPeriods->AssetLiab_ReadAccountStart(debtor, 0, start, state, balance);
    EXPECT_EQ(start, Period(2024, 8));
    EXPECT_EQ(state, asUnknown);
    EXPECT_EQ(AllRows(), (QStringList{"2/7 2024-08:300c", "2/7 2024-09:0.12", "2/7 2024-10:0.38",
                                      "2/7 2024-11:-2.5", "2/8 2024-08:45"}));

    // Deleting works at two levels: first one sub-account, leaving its neighbour 8, then the whole
    // account, leaving the rows of fAccount.
    fPeriods->DeleteSubAccount(debtor, 7);
    EXPECT_EQ(AllRows(), QStringList{"2/8 2024-08:45"});
    fPeriods->WriteAccountStart(fAccount, Period(2024, 9), 10, 0, 0);
    fPeriods->DeleteAccount(debtor);
    EXPECT_EQ(AllRows(), (QStringList{"1/0 2024-09:10", "1/0 2024-10:0"}));
}

TEST_P(PeriodsTest, ClosingSubAccountZeroOfAnAccountWithoutRowsTouchesNoOtherAccount)
{
    // The rows of fAccount are also on sub-account 0, so a close that went by the sub-account
    // number alone, or used whatever row it landed on, would change them.
    fPeriods->WriteAccountStart(fAccount, Period(2024, 9), 10, 0, 0);
    const QStringList before = AllRows();
    const int16_t empty = int16_t(AddAccount(0, atLiability, "Hire purchase"));
    EXPECT_FALSE(fPeriods->AssetLiab_CloseAccount(empty, 0, true));
    EXPECT_EQ(AllRows(), before);
}

TEST_P(PeriodsTest, OpeningBalanceMostRecentAndAccountingMethod)
{
    fPeriods->WriteAccountStart(fAccount, Period(2024, 7), 100, 0, 0);
    // Only the amount in the start row is replaced; the rows around it stay at 0.
    fPeriods->WriteAccountOpeningBalance(fAccount, 150);
    EXPECT_EQ(Rows(), (QStringList{"2024-06:0", "2024-07:150", "2024-08:0"}));
    EXPECT_EQ(fPeriods->MostRecent(), Period(2024, 7)) << "the latest current period";
    const int16_t customer = int16_t(AddAccount(3, atCreditSale, "Customers"));
    // The row is dated 15 September, not the first of the month, and the result is still the
    // September period.
    fPeriods->WriteSubAccountBalance(customer, 3, TDateTime::EncodeDate(2024, 9, 15), 1);
    EXPECT_EQ(fPeriods->MostRecent(), Period(2024, 9)) << "a statement date's month";

    EXPECT_EQ(fPeriods->ReadAccountingMethod(fAccount, 0, Period(2024, 7)), gtbNone);
    EXPECT_TRUE(fPeriods->WriteAccountingMethod(fAccount, 0, Period(2024, 7), gtbAccrual));
    // A method can be written only where a period row exists, and there is none for October.
    EXPECT_FALSE(fPeriods->WriteAccountingMethod(fAccount, 0, Period(2024, 10), gtbCash));
    // Half a day is added to the date, so this asks for noon on 1 July; the time of day does not
    // stop the row from being found.
    EXPECT_EQ(fPeriods->ReadAccountingMethod(fAccount, 0, TDateTime(Period(2024, 7).Value() + 0.5)),
              gtbAccrual);
    // August has a row but no method of its own, and July's is not carried forward. October has no
    // row and reads the same.
    EXPECT_EQ(fPeriods->ReadAccountingMethod(fAccount, 0, Period(2024, 8)), gtbNone);
    EXPECT_EQ(fPeriods->ReadAccountingMethod(fAccount, 0, Period(2024, 10)), gtbNone);
}

TEST_P(PeriodsTest, PhysicalQuantitiesAreKeptInTheStandardUnit)
{
    // The factor turns a quantity in this unit into the standard one: 2.5 is stored as 2500 and
    // divided again on reading.
    fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Description\", "
                 "\"Abbrev\", \"Factor\") VALUES (40, 'Tonne', 't', 1000)");
    const int16_t grain = int16_t(AddAccount(7, atCommodity, "Grain"));
    fDb->Execute("INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", "
                 "\"SubAccount Code\", \"Name\", \"Measurement Units ID\") VALUES (?, 12, 1, "
                 "'Wheat', 40)",
                 {grain});
    TListener listener({"v4SAO", "v4SAS", "v4SAC", "v4SACL"});

    TDateTime start;
    TAccountState state = asUnknown;
    double quantity = 0;
    double unitValue = 0;
    fPeriods->WriteFirstQuantity(grain, 12, 3);
    EXPECT_TRUE(AllRows().isEmpty()) << "no start, nothing written";

    fPeriods->Physical_WriteAccountStart(grain, 12, Period(2024, 7), 2.5, 310);
    QSqlQuery q =
        fDb->Execute("SELECT \"Quantity\" FROM \"Accper\" WHERE \"Account ID\" = ?", {grain});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 2500);
    // The quantity comes back in the sub-account's own unit, and the unit value of 310 is returned
    // as it was given.
    fPeriods->Physical_ReadAccountStart(grain, 12, start, state, quantity, unitValue);
    EXPECT_EQ(start, Period(2024, 7));
    EXPECT_EQ(state, asOpen);
    EXPECT_DOUBLE_EQ(quantity, 2.5);
    EXPECT_EQ(unitValue, 310);

    fPeriods->WriteFirstQuantity(grain, 12, 4);
    fPeriods->WriteFirstUnitValue(grain, 12, 295);
    EXPECT_TRUE(fPeriods->Physical_CloseAccount(grain, 12, true));
    fPeriods->Physical_ReadAccountStart(grain, 12, start, state, quantity, unitValue);
    EXPECT_DOUBLE_EQ(quantity, 4);
    EXPECT_EQ(unitValue, 295);
    EXPECT_EQ(state, asClosed);
    // The quantity written before there was a start is not announced. After it come the start, the
    // two changes to the first row and the close, one signal for each.
    EXPECT_EQ(listener.Heard, (QStringList{"v4SAO:12", "v4SAC:12", "v4SAC:12", "v4SACL:12"}));
}

QV_ON_EACH_ENGINE(PeriodsTest);

} // namespace
