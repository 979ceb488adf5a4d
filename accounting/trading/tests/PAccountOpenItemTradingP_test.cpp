/*
 * Tests one client's trading account as it is opened, viewed, aged and closed on top of the
 * open-item books. TAccountOpenItemTrading works through the period and transaction data modules
 * it is given, and is pointed at a client with InitSubAccount or InitForPeriod. It holds a current
 * period and a view, so after a month is opened or reopened the tests initialise it or read the
 * current period again before they look at it. The fixture's open month is April 2010, with one
 * later invoice in May.
 */
#include "accounting/trading/PAccountOpenItemTradingP.h"
#include "accounting/trading/PStmtPeriodD.h"
#include "accounting/trading/tests/OpenItemTestSupport.h"

#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"

#include <QScopeGuard>

namespace {

class OpenItemAccountTest : public TOpenItemTest
{
protected:
    void SetUp() override
    {
        TOpenItemTest::SetUp();
        if (IsSkipped())
            return;
        fTrans = std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                            TReadWrite::rwReadWrite, fDb.get());
        // The account receives both modules by reference, so they must exist before it; TearDown
        // takes them apart in the opposite order.
        fAccount = std::make_unique<TAccountOpenItemTrading>(*fPeriods, *fTrans);
    }
    void TearDown() override
    {
        fAccount.reset();
        fTrans.reset();
        TOpenItemTest::TearDown();
    }

    // Looks at the April row by sub-account number alone, so the number must not be in use under
    // another account.
    bool Closed(int aSub)
    {
        return Value("SELECT \"Closed\" FROM \"Accper\" WHERE \"SubAccount ID\" = :s AND "
                     "\"Period\" = :p",
                     {{"s", aSub}, {"p", April().ToDateTime()}})
            .toBool();
    }

    std::unique_ptr<TTrans_D> fTrans;
    std::unique_ptr<TAccountOpenItemTrading> fAccount;
};

TEST_P(OpenItemAccountTest, BalancesOfTheMonthAndBeyond)
{
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    EXPECT_EQ(asOpen, fAccount->State());
    EXPECT_EQ(April(), fAccount->CurrentPeriod());
    // April closes at 400. Counting the future as well gives 630, with May as the last month, so
    // 230 of it belongs to May; initialising for May gives the same 630 as its closing balance.
    EXPECT_DOUBLE_EQ(400, fAccount->CurrentClosingBalance());
    EXPECT_DOUBLE_EQ(400, fAccount->ClosingBalance());
    double balance = 0;
    TDateTime last;
    fAccount->GetClosingBalanceWithFuture(balance, last);
    EXPECT_DOUBLE_EQ(630, balance);
    EXPECT_EQ(May(), last);
    ASSERT_TRUE(fAccount->InitForPeriod(f.Customers, f.HillCountry, May()));
    EXPECT_DOUBLE_EQ(630, fAccount->ClosingBalance());

    ASSERT_TRUE(fAccount->OpenNewMonth(nullptr));
    // Opening the month is followed by a new InitSubAccount, which brings the object to May. April
    // is now finalised, and that is why the opening balance may no longer be changed.
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    EXPECT_EQ(May(), fAccount->CurrentPeriod());
    EXPECT_DOUBLE_EQ(630, fAccount->CurrentClosingBalance());
    EXPECT_TRUE(fAccount->HasBeenFinalised());
    EXPECT_FALSE(fAccount->OKToChangeOpeningBalance());
    ASSERT_TRUE(fAccount->ReopenPreviousMonth(nullptr));
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    EXPECT_EQ(April(), fAccount->CurrentPeriod());

    // Initialising with an account that does not exist raises nothing; the error comes when the
    // month is to be opened, and its text names the ID.
    fAccount->InitSubAccount(99, 0);
    try {
        fAccount->OpenNewMonth(nullptr);
        ADD_FAILURE() << "no such account";
    } catch (const EQvException& e) {
        EXPECT_EQ("Opening new month - Could not find account ID 99", e.Message());
    }
}

TEST_P(OpenItemAccountTest, ViewRanges)
{
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    struct TCase
    {
        const char* Name;
        TOITradingPeriod View;
        bool Taken;
        TDateTime First, Last;
    };
    // April is both the current month and the start of the books. The ranges that look back
    // therefore begin in March, the month before the start, while "last month" on its own is
    // refused.
    const TCase cases[] = {
        {"the month", oipMonth, true, April(), April()},
        {"all future", oipAllFuture, true, May(), Day(2079, 12, 31)},
        {"next month", oipNextMonth, true, May(), May()},
        {"all to current, from the month before the start", oipAllToCurrent, true,
         April().IncMonth(-1), April()},
        {"past uncleared", oipPastUncleared, true, April().IncMonth(-1), April().IncMonth(-1)},
        {"last month, before the start", oipLastMonth, false, TDateTime(), TDateTime()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOITradingPeriod before = fAccount->Period_View();
        EXPECT_EQ(c.Taken, fAccount->SetPeriod_View(c.View));
        if (!c.Taken) {
            // A refused view leaves the earlier one in place: here "past uncleared", taken by the
            // case before, is still set.
            EXPECT_EQ(before, fAccount->Period_View());
            continue;
        }
        EXPECT_EQ(c.View, fAccount->Period_View());
        EXPECT_EQ(c.First, fAccount->SelectedFirstPeriodDate());
        EXPECT_EQ(c.Last, fAccount->ViewLastPeriod());
    }

    // Last month is there once May is open; after reopening, asking again for it falls back to
    // the month.
    ASSERT_TRUE(fAccount->OpenNewMonth(nullptr));
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    ASSERT_TRUE(fAccount->SetPeriod_View(oipLastMonth));
    // May is current now, so last month is April and the view is accepted.
    EXPECT_EQ(April(), fAccount->SelectedPeriodDate());
    // A past month runs to its last day; the current one "to date".
    EXPECT_EQ(ShortDateText(April()) + " to " + ShortDateText(Day(2010, 4, 30)),
              fAccount->SelectedPeriodAsString());
    ASSERT_TRUE(fAccount->SetPeriod_View(oipMonth));
    EXPECT_EQ(ShortDateText(May()) + " to date", fAccount->SelectedPeriodAsString());
    ASSERT_TRUE(fAccount->ReopenPreviousMonth(nullptr));
    // The view was set to the month before reopening, and reading the current period brings the
    // object back to April. Last month would again lie before the start, so the request is refused
    // and the month stays.
    ASSERT_TRUE(fAccount->ReadCurrentPeriod());
    EXPECT_FALSE(fAccount->SetPeriod_View(oipLastMonth));
    EXPECT_EQ(oipMonth, fAccount->Period_View());
}

// Today counts when it falls within the month, its first and last day included. Any other day
// gives the month's last day, whether it is later (2 May) or earlier (31 March): both age at 30
// April.
TEST_P(OpenItemAccountTest, AgingDateIsTodayOnlyWithinTheCurrentMonth)
{
    struct TCase
    {
        TDateTime Today, Aging;
    };
    for (const TCase& c : {TCase{Day(2010, 4, 15), Day(2010, 4, 15)},
                           {Day(2010, 4, 1), Day(2010, 4, 1)},
                           {Day(2010, 4, 30), Day(2010, 4, 30)},
                           {Day(2010, 5, 2), Day(2010, 4, 30)},
                           {Day(2010, 3, 31), Day(2010, 4, 30)}})
        EXPECT_EQ(c.Aging, TAccountOpenItemTrading::AgingDateFor(April(), c.Today))
            << c.Today.ToDate().toString().toStdString();
}

TEST_P(OpenItemAccountTest, AgedBalancesOfTheSelectionOrFromTheAccountWide)
{
    TAllAgedBalances all;
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    // Works out both customers in one pass and stores the results by sub-account number, ready to
    // be handed to PeriodClosingBalances below.
    fAccount->CalcAgedBalancesForAccounts(all, Day(2010, 5, 31));
    ASSERT_EQ(2, all.size());
    EXPECT_DOUBLE_EQ(630, all.value(f.HillCountry).BalTotal());

    struct TCase
    {
        const char* Name;
        int Sub;
        const TAllAgedBalances* All;
        double Cur, Bal1, Total;
    };
    // Left empty on purpose. A dictionary that is given but lacks the client yields zeros, even
    // for Hill Country with its 630; only a null pointer makes the balances be worked out.
    const TAllAgedBalances lacking;
    const TCase cases[] = {
        {"from the account-wide", f.HillCountry, &all, 170, 460, 630},
        {"a dictionary without the client", f.HillCountry, &lacking, 0, 0, 0},
        {"worked out for the client", f.ValleyDairies, nullptr, 0, 0, 500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fAccount->InitForPeriod(f.Customers, c.Sub, April());
        // The flag is cleared first, so that the last check of the loop proves that this call set
        // it.
        fAccount->SetBalancesCalculated(false);
        // Starting from -1 shows up a figure that was never written, which a start at 0 would hide
        // in the cases that expect 0.
        double b1 = -1, b2 = -1, b3 = -1, cur = -1, total = -1;
        bool activity = false;
        fAccount->PeriodClosingBalances(nullptr, b1, b2, b3, cur, total, activity, Day(2010, 5, 31),
                                        TDateTime(), TDateTime(), c.All);
        EXPECT_DOUBLE_EQ(c.Cur, cur);
        EXPECT_DOUBLE_EQ(c.Bal1, b1);
        EXPECT_DOUBLE_EQ(c.Total, total);
        EXPECT_TRUE(fAccount->BalancesCalculated());
    }
}

TEST_P(OpenItemAccountTest, ClosesOnlyAtAZeroBalance)
{
    struct TCase
    {
        const char* Name;
        int Sub;
        double Owing;
        bool Closes;
    };
    // The message gives the balance in the dataset's currency; the locale is put back however
    // the test ends.
    const auto restoreLocale = qScopeGuard([] {
        TQvLocaleFactory::Instance().Reset();
        TQvLocaleD::SetReader(nullptr);
    });
    // The reader stands in for the stored settings and supplies only the "$" that the expected
    // message needs.
    TQvLocaleD::SetReader([](int, TFormatSettings& aSettings) {
        aSettings.CurrencyString = QStringLiteral("$");
        return true;
    });
    // Called for its effect alone: the factory has to exist before DatasetOpened is sent.
    TQvLocaleFactory::Instance();
    QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, QStringLiteral("en-NZ"), 1);
    // Sub-accounts 15 and 16 are new, with one invoice each. A balance of 0.0000004 counts as zero
    // and the account closes; 0.01 does not, and the account stays open.
    const TCase cases[] = {
        {"0.0000004 is nothing", 15, 0.0000004, true},
        {"a cent is owing", 16, 0.01, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Messages pile up over the cases, and an empty list is what stands for success below.
        fMessages->Shown.clear();
        StartOpenItemSubAccount(*fDb, f.Customers, c.Sub, April());
        AddOpenItemDocument(*fDb, f.Customers, c.Sub, April(), Day(2010, 4, 12), 11, "INV",
                            {{f.CattleSales, c.Owing}});
        fAccount->InitSubAccount(f.Customers, c.Sub);
        // The return value, the Closed column and the absence of a message have to agree: a
        // refusal returns false, leaves the row open and tells the user why.
        EXPECT_EQ(c.Closes, fAccount->CloseAccount(true));
        EXPECT_EQ(c.Closes, Closed(c.Sub));
        EXPECT_EQ(c.Closes, fMessages->Shown.isEmpty())
            << fMessages->Shown.join('\n').toStdString();
        if (!c.Closes) {
            EXPECT_EQ("Account must balance to zero before closingClosing balance is $0.01 in "
                      "Apr 2010",
                      fMessages->Shown.value(0));
        }
    }
}

TEST_P(OpenItemAccountTest, StatementMonthsAndTheAccountsOpenMonth)
{
    fAccount->InitSubAccount(f.Customers, f.HillCountry);
    // The books hold no months beyond these two, so the flag makes no difference to the list here.
    for (const bool all : {false, true}) {
        QStringList months;
        fAccount->LoadStatementPeriods(
            all, [&months](const TStatementPeriodItem& aItem) { months << aItem.DisplayText; });
        // The month before the start holds what was open when the books began.
        EXPECT_EQ(QStringList({"March 2010", "April 2010"}), months) << all;
    }
    // Starts as undefined to show that the call fills in the account's type as well as returning
    // the month.
    TAccountType type = atUndefined;
    EXPECT_EQ(April(), fAccount->LastOpenPeriodDate_ForAcct(true, type));
    EXPECT_EQ(atOpenItemCreditSale, type);

    fAccount->InitSubAccount(99, 0);
    try {
        fAccount->LastOpenPeriodDate_ForAcct(true, type);
        ADD_FAILURE() << "no such account";
    } catch (const EQvException& e) {
        EXPECT_EQ("LastOpenPeriodDate_ForAcct- Could not find Account ID = 99", e.Message());
    }
}

QV_ON_EACH_ENGINE(OpenItemAccountTest);

} // namespace
