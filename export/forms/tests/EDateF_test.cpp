#include "export/forms/EDateF.h"
#include "export/forms/tests/PageTestSupport.h"

#include "core/base/MvDate.h"
#include "export/forms/EAcctSelectF.h"
#include "ui/controls/MvChecklist.h"

namespace {

class PeriodPageTest : public PageFixtureTest
{
protected:
    static QStringList Rows(const TfrmDate& page)
    {
        QStringList rows;
        for (int row = 0; row < page.List()->count(); ++row)
            rows << page.List()->item(row)->text();
        return rows;
    }
    static QList<int> Ticked(const TfrmDate& page)
    {
        QList<int> rows;
        for (int row = 0; row < page.List()->count(); ++row)
            if (page.List()->Checked(row))
                rows << row;
        return rows;
    }
    // The account page with only the accounts of these rows ticked.
    static void TickOnly(TfrmEAcctSelect& accounts, std::initializer_list<int> rows)
    {
        accounts.List()->SelectAll(false);
        for (int row : rows)
            accounts.Select(row);
    }
};

TEST_P(PeriodPageTest, AYearOfMonthsIsAllTicked)
{
    Start(F.Cheque, Month(2010, 4), Month(2011, 3));
    TfrmEAcctSelect accounts(nullptr, false, FDb.get());
    accounts.ExecuteInWizard();
    TfrmDate page(nullptr, FDb.get());
    page.Execute(accounts);
    ASSERT_TRUE(page.RangeSet());
    EXPECT_EQ(page.findChild<QLabel*>("showPeriod")->text(), "Apr 2010 to Mar 2011");
    const QStringList rows = Rows(page);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first(), "Apr 2010");
    EXPECT_EQ(rows.last(), "Mar 2011");
    EXPECT_EQ(Ticked(page).size(), 12);
    ASSERT_TRUE(page.HasSelection());
    EXPECT_EQ(page.DateLow(), Month(2010, 4));
    EXPECT_EQ(page.DateHigh(), TDateTime::EncodeDate(2011, 3, 31));
    ASSERT_EQ(page.SelectedList().size(), 12u);
    EXPECT_EQ(page.SelectedList()[1], Month(2010, 5));
    EXPECT_EQ(page.Summary().first(), "DATES|Apr 2010");
    EXPECT_EQ(page.Summary().last(), "Mar 2011");
}

TEST_P(PeriodPageTest, ALongerRangeTicksOnlyItsLastMonthAndTheRangeSpansEveryTickedAccount)
{
    Start(F.Cheque, Month(2010, 4), Month(2011, 1));
    Start(F.Savings, Month(2010, 6), Month(2011, 7));
    TfrmEAcctSelect accounts(nullptr, false, FDb.get());
    accounts.ExecuteInWizard();
    TfrmDate page(nullptr, FDb.get());
    page.Execute(accounts);
    const QStringList rows = Rows(page);
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows.first(), "Apr 2010");
    EXPECT_EQ(rows.last(), "Jul 2011");
    EXPECT_EQ(Ticked(page), (QList<int>{15}));

    // Ticking January, March and April: the range runs from January to the end of April,
    // though only the ticked months are handed over.
    page.List()->SelectAll(false);
    const int january = int(rows.indexOf("Jan 2011"));
    for (int row : {january, january + 2, january + 3})
        page.List()->SetChecked(row, true);
    ASSERT_TRUE(page.HasSelection());
    EXPECT_EQ(page.SelectedDateList(), (QStringList{"Jan 2011", "Mar 2011", "Apr 2011"}));
    EXPECT_EQ(page.SelectedList(),
              (std::vector<TDateTime>{Month(2011, 1), Month(2011, 3), Month(2011, 4)}));
    EXPECT_EQ(page.DateLow(), Month(2011, 1));
    EXPECT_EQ(page.DateHigh(), TDateTime::EncodeDate(2011, 4, 30));
    EXPECT_EQ(page.Summary(), (QStringList{"DATES|Jan 2011", "Mar 2011", "Apr 2011"}));

    // Only the Savings account ticked: its range alone.
    TickOnly(accounts, {1});
    page.Execute(accounts);
    EXPECT_EQ(Rows(page).first(), "Jun 2010");
    EXPECT_EQ(Rows(page).size(), 14);
}

TEST_P(PeriodPageTest, AccountsThatNeverStartedGiveTheWarningAndNoMonths)
{
    TfrmEAcctSelect accounts(nullptr, false, FDb.get());
    accounts.ExecuteInWizard();
    TfrmDate page(nullptr, FDb.get());
    TBoxAnswerer answerer;
    page.Execute(accounts);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "Date Range not found!\rIt is possible that the accounts you "
                                    "selected do not have any transactions");
    EXPECT_FALSE(page.RangeSet());
    EXPECT_EQ(page.List()->count(), 0);
    EXPECT_FALSE(page.HasSelection());
    EXPECT_EQ(page.Invalid(), "No Selected Periods\rYou must have at least one selected period "
                              "before continuing");
}

QV_ON_EACH_ENGINE(PeriodPageTest);

} // namespace
