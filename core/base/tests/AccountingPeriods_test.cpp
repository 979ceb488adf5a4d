#include "core/base/Qv.Service.AccountingPeriods.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return TDateTime::EncodeDate(y, m, d);
}

// Stands for the open dataset: all the service asks of it is its two years.
struct TFakeDataset
{
    TAccountingPeriod GetBusinessYear() const { return apJulJun; }
    TAccountingPeriod GetFinancialYear() const { return apAprMar; }
};

} // namespace

TEST(AccountingPeriods, CreatedFromTheDataset)
{
    const auto dataset = std::make_shared<TFakeDataset>();
    const std::shared_ptr<IQvAccountingPeriod> periods = TQvAccountingPeriod::Create(dataset);
    EXPECT_EQ(periods->GetAccountingPeriod(), apJulJun);
    EXPECT_EQ(periods->GetFinancialPeriod(), apAprMar);
    periods->SetAccountingPeriod(apJanDec);
    EXPECT_EQ(periods->GetAccountingPeriod(), apJanDec);
    EXPECT_EQ(periods->GetFinancialPeriod(), apAprMar);
}

TEST(AccountingPeriods, YearFromJuly)
{
    TQvAccountingPeriod p(apJulJun, apJulJun);
    EXPECT_EQ(p.First(D(2024, 3, 1)), D(2023, 7, 1));
    EXPECT_EQ(p.Last(D(2024, 3, 1)), D(2024, 6, 1));
    EXPECT_EQ(p.First(D(2024, 7, 1)), D(2024, 7, 1));
    EXPECT_EQ(p.Last(D(2024, 7, 1)), D(2025, 6, 1));
    EXPECT_EQ(p.First(D(2024, 6, 30) + 0.5), D(2023, 7, 1));
    EXPECT_EQ(p.FirstQtrStart(D(2024, 3, 1)), D(2023, 7, 1));

    struct Case
    {
        TDateTime period;
        TDateTime quarter;
    };
    const Case quarters[] = {
        {D(2024, 8, 15), D(2024, 7, 1)},   {D(2024, 11, 1), D(2024, 10, 1)},
        {D(2024, 2, 20), D(2024, 1, 1)},   {D(2024, 6, 1), D(2024, 4, 1)},
        {D(2024, 7, 1), D(2024, 7, 1)},    {D(2024, 9, 30), D(2024, 7, 1)},
        {D(2024, 12, 31), D(2024, 10, 1)}, {D(2024, 1, 1), D(2024, 1, 1)},
    };
    for (const Case& c : quarters)
        EXPECT_EQ(p.QtrStart(c.period), c.quarter) << c.period.ToDate().toString().toStdString();
}

TEST(AccountingPeriods, QuartersAcrossTheNewYear)
{
    // A year from November: its quarters begin in November, February, May and August, and the
    // November quarter holds January of the next calendar year.
    TQvAccountingPeriod p(apNovOct, apJulJun);
    EXPECT_EQ(p.QtrStart(D(2024, 1, 10)), D(2023, 11, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 12, 10)), D(2024, 11, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 4, 30)), D(2024, 2, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 10, 31)), D(2024, 8, 1));
    EXPECT_EQ(p.First(D(2024, 10, 31)), D(2023, 11, 1));
    EXPECT_EQ(p.Last(D(2024, 10, 31)), D(2024, 10, 1));
}

TEST(AccountingPeriods, CalendarYear)
{
    TQvAccountingPeriod p(apJanDec, apJulJun);
    EXPECT_EQ(p.First(D(2024, 3, 1)), D(2024, 1, 1));
    EXPECT_EQ(p.Last(D(2024, 3, 1)), D(2024, 12, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 3, 1)), D(2024, 1, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 4, 1)), D(2024, 4, 1));
    EXPECT_EQ(p.QtrStart(D(2024, 12, 31)), D(2024, 10, 1));
    EXPECT_EQ(p.FirstCalendar(D(2024, 5, 15)), D(2024, 1, 1));
    EXPECT_EQ(p.LastCalendar(D(2024, 5, 15)), D(2024, 12, 1));
}

TEST(AccountingPeriods, NoDateAndNoYearGiveNoDate)
{
    TQvAccountingPeriod p(apJulJun, apJulJun);
    EXPECT_EQ(p.First(0), 0.0);
    EXPECT_EQ(p.Last(0), 0.0);
    EXPECT_EQ(p.FirstCalendar(0), 0.0);
    EXPECT_EQ(p.LastCalendar(0), 0.0);
    EXPECT_EQ(p.QtrStart(0), 0.0);

    p.SetAccountingPeriod(apUndefined);
    EXPECT_EQ(p.First(D(2024, 3, 1)), 0.0);
    EXPECT_EQ(p.Last(D(2024, 3, 1)), 0.0);
    EXPECT_EQ(p.QtrStart(D(2024, 3, 1)), 0.0);
    EXPECT_EQ(p.FirstQtrStart(D(2024, 3, 1)), 0.0);
    EXPECT_EQ(p.FirstCalendar(D(2024, 3, 1)), D(2024, 1, 1));
}
