/*
 * Checks the GST rate table and the arithmetic built on its percentages. The table tests fill the
 * default rates of a country and then look up, edit or move them; lookups go both through the
 * table itself and through a percentage list held in memory. Refused operations are followed by a
 * look at the stored rows. The arithmetic tests need no database and fix the rounding that amounts
 * rely on.
 */
#include "accounting/PGSTRatD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/MvExcept.h"

namespace {

class GSTRateTable : public LedgerTest
{
protected:
    std::unique_ptr<TGSTRate_D> Rates(uint16_t aCountry, TReadWrite aMode = TReadWrite::rwReadWrite)
    {
        // The country matters at opening already, not just for the default rates: opening may drop
        // rows that the country does not use.
        auto rates = std::make_unique<TGSTRate_D>(aMode, fDb.get(), aCountry);
        rates->TableOpen();
        return rates;
    }
};

TEST_P(GSTRateTable, RateInForceIsTheLatestStartedByTheEndOfTheDay)
{
    auto nz = Rates(64);
    nz->CreateDefaultRates(64);
    struct TCase
    {
        int16_t RateID;
        TDateTime Date;
        double Rate;
        TDateTime Period;
    };
    // Before a rate's first start there is neither a percentage nor a period. Rate 2 also gives 0
    // percent, but with a start date, so the period tells a zero rate from no rate. The last case
    // is 6 pm on the first day, as 0.75 is three quarters of a day.
    const TCase cases[] = {
        {3, Day(1989, 6, 30), 0, TDateTime()},
        {3, Day(1989, 7, 1), 12.5, Day(1989, 7, 1)},
        {3, Day(2010, 9, 30), 12.5, Day(1989, 7, 1)},
        {3, Day(2010, 10, 1), 15, Day(2010, 10, 1)},
        {3, Day(2011, 1, 1), 15, Day(2010, 10, 1)},
        {2, Day(2011, 1, 1), 0, Day(1989, 7, 1)},
        {3, TDateTime(Day(2010, 10, 1) + 0.75), 15, Day(2010, 10, 1)},
    };
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(nz->GSTRateForID(c.RateID, c.Date), c.Rate) << c.Date.Value();
        EXPECT_DOUBLE_EQ(nz->GSTRatePeriodForID(c.RateID, c.Date), c.Period) << c.Date.Value();
    }
    EXPECT_EQ(nz->DefaultRateID(), 3);
    TGSTRatePercent_D& cached = nz->RatePercent();
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(cached.GSTRateFromList(c.RateID, c.Date), c.Rate) << c.Date.Value();
    // The edit changes the row in force on that date, the one started on 1 October 2010. The list
    // was loaded by the loop above and keeps answering 15, so code that edits percentages cannot
    // count on it for new values.
    nz->EditRatePercentage(3, Day(2011, 1, 1), 16);
    EXPECT_DOUBLE_EQ(nz->GSTRateForID(3, Day(2011, 1, 1)), 16);
    EXPECT_DOUBLE_EQ(cached.GSTRateFromList(3, Day(2011, 1, 1)), 15);

    auto au = Rates(61);
    au->CreateDefaultRates(61);
    EXPECT_DOUBLE_EQ(au->GSTRateForID(1, Day(2000, 6, 30)), 0);
    EXPECT_DOUBLE_EQ(au->GSTRateForID(1, Day(2000, 7, 1)), 10);
    EXPECT_DOUBLE_EQ(au->GSTRateForID(31, Day(2020, 1, 1)), 10);
    EXPECT_DOUBLE_EQ(au->GSTRateForID(NotApplicableRateID, Day(2020, 1, 1)), 0);
    EXPECT_EQ(au->DefaultRateID(), 1);
    // Nine rows, and no rate 2 below, show that creating the Australian defaults replaced the New
    // Zealand rows in the same tables.
    EXPECT_EQ(au->RecordCount(), 9);
    EXPECT_TRUE(au->ValidGSTRateID(99));
    EXPECT_FALSE(au->ValidGSTRateID(2));
}

TEST_P(GSTRateTable, CountryRulesOfTheRateTable)
{
    auto au = Rates(61);
    au->CreateDefaultRates(61);
    au->TableClose();
    // A read-only open of a New Zealand dataset keeps the adjustment rate; a read-write one drops
    // it.
    Rates(64, TReadWrite::rwReadOnly);
    auto reader = Rates(61);
    EXPECT_TRUE(reader->ValidGSTRateID(31));
    reader->TableClose();
    auto nz = Rates(64);
    EXPECT_FALSE(nz->ValidGSTRateID(31));
    EXPECT_TRUE(nz->ValidGSTRateID(1));

    EXPECT_EQ(MessageOf([&] { nz->CreateDefaultRates(44); }), "Country must be set");
    // The rows are already gone when an unsupported country is refused, so the old rates do not
    // survive the exception.
    EXPECT_EQ(nz->RecordCount(), 0);
    EXPECT_EQ(MessageOf([&] { nz->CheckAdjustmentCodes(44); }), "Country must be set");
}

TEST_P(GSTRateTable, DefaultRateMovesAndARateWithNoRowIsRefused)
{
    auto au = Rates(61);
    au->CreateDefaultRates(61);
    au->SetDefaultRateID(4);
    EXPECT_EQ(au->DefaultRateID(), 4);
    TDbQuery q(fDb.get());
    q.SetSQL("SELECT COUNT(*) FROM \"GSTRate\" WHERE \"Default Rate\" = :yes");
    q.ParamByName("yes").Value = true;
    q.Open();
    // Exactly one row carries the flag, so the mark on rate 1 was cleared when rate 4 took it.
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    q.Close();

    const QStringList rates = Rows("GSTRate");
    const QStringList percentages = Rows("GSTRatePercent");
    EXPECT_EQ(MessageOf([&] { au->SetDefaultRateID(2); }), "Invalid GST rate ID 2");
    EXPECT_THROW(au->EditRatePercentage(2, Day(2020, 1, 1), 12), EQvException);
    // Rate 1 starts on 1 July 2000, so no row is in force in 1999 and there is nothing to edit.
    EXPECT_THROW(au->EditRatePercentage(1, Day(1999, 1, 1), 12), EQvException);
    EXPECT_EQ(Rows("GSTRate"), rates);
    EXPECT_EQ(Rows("GSTRatePercent"), percentages);

    au->EditRatePercentage(1, Day(2020, 1, 1), 12);
    // An edit dated 2020 also changes the answer for 2000: it rewrites the row in force and does
    // not start a new one.
    EXPECT_DOUBLE_EQ(au->GSTRateForID(1, Day(2000, 7, 1)), 12);
}

QV_ON_EACH_ENGINE(GSTRateTable);

TEST(GSTArithmetic, DivisorsFractionsAndRounding)
{
    // The divisor is 1 + 100 / rate, so 12.5 gives 1 + 8 = 9. A rate of 0 gives 1 instead of a
    // division by zero.
    EXPECT_DOUBLE_EQ(GSTRateDivisor(0), 1);
    EXPECT_DOUBLE_EQ(GSTRateDivisor(10), 11);
    EXPECT_DOUBLE_EQ(GSTRateDivisor(12.5), 9);
    struct TFraction
    {
        double Rate;
        int32_t N;
        int32_t D;
    };
    for (const TFraction& f : {TFraction{10, 1, 11}, {12.5, 1, 9}, {15, 3, 23}}) {
        // Starting at -1 makes an output that was never written fail the comparison.
        int32_t n = -1;
        int32_t d = -1;
        GSTRateFraction(f.Rate, n, d);
        EXPECT_EQ(n, f.N) << f.Rate;
        EXPECT_EQ(d, f.D) << f.Rate;
    }
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(true, 10, 110), 10.00);
    // The flag picks the rounding: true gives two decimals and false gives four, so 100 / 9 is
    // 11.1111 here.
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(false, 12.5, 100), 11.1111);
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(true, 15, 115), 15.00);
    // Half away from zero: 0.55 / 11 = 0.05 exactly, 1.155 * 10 / 110 = 0.105.
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(true, 10, 1.155), 0.11);
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(true, 10, -1.155), -0.11);
    EXPECT_DOUBLE_EQ(GSTComponentOfInclusive(true, 0.0000001, 100), 0);
    EXPECT_DOUBLE_EQ(PercentOfAmount(true, 100, 37.5), 37.5);
    // 15 percent of 33.33 is 4.9995, which rounds up to 5.00.
    EXPECT_DOUBLE_EQ(PercentOfAmount(true, 15, 33.33), 5.00);
    EXPECT_DOUBLE_EQ(PercentOfAmount(false, 12.5, 10.001), 1.2501);
    EXPECT_DOUBLE_EQ(GSTExclusiveAmount(15, 115), 100);
}

} // namespace
