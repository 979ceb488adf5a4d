/*
 * Pins down the number helpers at the points where binary fractions make results doubtful.
 * Comparisons work within a tolerance of one millionth, RoundDecimal takes halves away from zero,
 * and the money functions take them to the even neighbour at four decimals. Values that do not fit
 * the 64-bit integer behind the rounding must raise EInvalidOp. Expected values are compared
 * exactly, so a change of a single bit fails.
 */
#include "core/base/MvNumber.h"
#include "core/base/RtlExcept.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <map>
#include <random>
#include <vector>

TEST(MvNumber, ToleranceBoundsAroundOneMillionth)
{
    // The double nearest 1e-6 lies inside the tolerance, the next one above it does not.
    const double nearest = 1e-6;
    const double above = std::nextafter(nearest, 1.0);
    EXPECT_TRUE(IsNearZero(nearest));
    EXPECT_TRUE(IsNearZero(-nearest));
    EXPECT_FALSE(IsNearZero(above));
    EXPECT_FALSE(IsNearZero(1.0000001e-6));
    EXPECT_TRUE(IsNearZero(-9.99e-7));
    // The bound belongs to the near-zero range, so a number is either near zero, above or below,
    // but not two of these. NaN is not near zero.
    EXPECT_FALSE(IsAboveTolerance(nearest));
    EXPECT_TRUE(IsAboveTolerance(above));
    EXPECT_FALSE(IsBelowTolerance(-nearest));
    EXPECT_TRUE(IsBelowTolerance(-above));
    EXPECT_FALSE(IsNearZero(std::numeric_limits<double>::quiet_NaN()));
}

TEST(MvNumber, CompareAndSameWithinTolerance)
{
    EXPECT_EQ(CompareFloat(1.0, 1.0000009), 0);
    EXPECT_EQ(CompareFloat(1.0, 1.000002), -1);
    EXPECT_EQ(CompareFloat(1.000002, 1.0), 1);
    EXPECT_TRUE(SameFloat(100.0, 100.0000005));
    EXPECT_FALSE(SameFloat(100.0, 100.00001));

    TMvNumberComparer comparer;
    EXPECT_EQ(comparer.Compare(2.0, 2.0000001), 0);
    EXPECT_EQ(comparer.Compare(2.1, 2.0), 1);
    EXPECT_EQ(comparer.Compare(2.0, 2.1), -1);

    // Keys within the tolerance of each other share one entry of a sorted map.
    std::map<double, int, TMvNumberComparer> map;
    // The comparer finds 1.0 and 1.0000001 equivalent, so the second assignment overwrites the
    // value and the key stays 1.0.
    map[1.0] = 1;
    map[1.0000001] = 2;
    map[1.5] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(1.0), 2);
}

TEST(MvNumber, RoundDecimalHalfAwayFromZero)
{
    struct Case
    {
        double x;
        int decimals;
        double expected;
    };
    // Expected values follow the decimal as written: 1.005 is held as slightly less than that, yet
    // must give 1.01 and not 1.0.
    const Case cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {0.5, 0, 1.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {2.4999, 0, 2.0},
        {1.005, 2, 1.01},
        {0.125, 2, 0.13},
        {123.456789, 4, 123.4568},
        {1.23456785, 7, 1.2345679},
        {0.123456789, 8, 0.12345679},
        {7.0, 10, 7.0},
        {-0.0, 2, 0.0},
        {1e15 + 0.5, 0, 1e15 + 1},
        // Beyond seven decimals every factor must still be an exact power of ten.
        {1.0, 12, 1.0},
        {1.0, 13, 1.0},
        {1.0, 14, 1.0},
        {0.25, 17, 0.25},
        {0.1234567890123456, 12, 0.123456789012},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundDecimal(c.x, c.decimals), c.expected)
            << c.x << " to " << c.decimals << " decimals";
}

TEST(MvNumber, RoundDecimalNegativeToZeroHasNoSign)
{
    const double r = RoundDecimal(-0.001, 2);
    EXPECT_EQ(r, 0.0);
    // 0.0 == -0.0 is true, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(r));
    EXPECT_TRUE(std::signbit(RoundDecimal(-0.006, 2)));
}

TEST(MvNumber, RoundDecimalOutsideInt64RangeRaises)
{
    // The value is scaled by a power of ten into an int64_t, whose limit is about 9.22e18: 1.5
    // with 18 decimals gives 1.5e18 and fits, with 19 it gives 1.5e19 and does not.
    EXPECT_NO_THROW(RoundDecimal(1.5, 18));
    EXPECT_THROW(RoundDecimal(1.5, 19), EInvalidOp);
    EXPECT_THROW(RoundDecimal(1e300, 2), EInvalidOp);
    EXPECT_THROW(RoundDecimal(std::numeric_limits<double>::quiet_NaN(), 2), EInvalidOp);
    EXPECT_THROW(RoundDecimal(std::numeric_limits<double>::infinity(), 0), EInvalidOp);
}

// Halves as the double holds them: 1.00005 lies just above its half, 0.00015 and 12.34565 just
// below theirs; 1.03125 is an exact half and goes to the even neighbour.
TEST(MvNumber, MoneyRoundsToFourDecimalsTiesToEven)
{
    // For the exact halves, 1.03125 is 10312.5 ten-thousandths and goes down to the even 10312,
    // while 1.09375 is 10937.5 and goes up to 10938.
    const std::pair<double, double> cases[] = {
        {0.00005, 0.0001},     {-0.00005, -0.0001},      {0.00015, 0.0001},
        {-0.00015, -0.0001},   {1.00005, 1.0001},        {-1.00005, -1.0001},
        {12.34565, 12.3456},   {-2.00005, -2.0},         {2.675, 2.675},
        {2.67505, 2.6751},     {1.03125, 1.0312},        {1.09375, 1.0938},
        {-0.03125, -0.0312},   {199.99995, 200.0},       {0.000049999, 0.0},
        {1.000050001, 1.0001}, {-123.456789, -123.4568}, {99999999999.9999, 99999999999.9999},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(RoundToCurrency(x), expected) << x;
        // CurrencyUnits returns the amount as a whole number of ten-thousandths. llround removes
        // the small error that multiplying expected by 10000 may bring in.
        EXPECT_EQ(CurrencyUnits(x), std::llround(expected * 10000)) << x;
    }
    EXPECT_FALSE(std::signbit(RoundToCurrency(-0.00004)));
    EXPECT_THROW(CurrencyUnits(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(RoundToCurrency(1e300), EInvalidOp);
}

// The rule against the C library's own rounding of the same extended product, over exact
// halves, amounts either side of them, and the largest amounts money holds.
TEST(MvNumber, MoneyRoundingAgreesWithTheLibrarysTiesToEven)
{
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(20261229);
    // Up to 4e15, below 2 to the power 52, a double still holds whole + 0.5 exactly; beyond that
    // the half would be lost.
    std::uniform_int_distribution<int64_t> units(-4'000'000'000'000'000LL, 4'000'000'000'000'000LL);
    std::uniform_real_distribution<double> amount(-1e7, 1e7);
    std::vector<double> xs = {0.0,     -0.0,   0.5e-4,  1.5e-4, 4.6e14,
                              -4.6e14, 4.7e14, -4.7e14, 9.2e14, -9.2e14};
    for (int i = 0; i < 200000; ++i) {
        const int64_t whole = units(random);
        xs.push_back((static_cast<double>(whole) + 0.5) / 10000.0); // at or near a half
        xs.push_back(static_cast<double>(whole) / 10000.0);
        xs.push_back(amount(random));
        // The neighbouring double towards zero, to catch an amount that only just falls short of a
        // rounding point.
        xs.push_back(std::nextafter(xs.back(), 0.0));
    }
    for (const double x : xs) {
        // nearbyintl follows the current rounding mode, which is to nearest with ties to even
        // unless a program changes it.
        const long double expected = std::nearbyintl(static_cast<long double>(x) * 10000.0L);
        // Asserted, so that the first mismatch ends the test instead of flooding the output from
        // some 800000 amounts.
        ASSERT_EQ(CurrencyUnits(x), static_cast<int64_t>(expected)) << std::setprecision(17) << x;
    }
    // 9.3e14 * 10000 = 9.3e18 is past the int64_t limit, while 9.2e14 in the list above still
    // fits.
    EXPECT_THROW(CurrencyUnits(9.3e14), EInvalidOp);
    EXPECT_THROW(CurrencyUnits(-std::numeric_limits<double>::infinity()), EInvalidOp);
}

TEST(MvNumber, GcdByRemainders)
{
    EXPECT_EQ(Gcd(12, 18), 6);
    EXPECT_EQ(Gcd(17, 5), 1);
    EXPECT_EQ(Gcd(7, 0), 7);
    EXPECT_EQ(Gcd(0, 7), 7);
    // The sign follows the last divisor: -12 % 18 is -12, 18 % -12 is 6, and -12 % 6 is 0, which
    // leaves 6.
    EXPECT_EQ(Gcd(-12, 18), 6);
    // In C++ the smallest int32_t % -1 overflows and can stop the program, so this pair must be
    // handled without that division. The answer keeps the divisor's sign.
    EXPECT_EQ(Gcd(std::numeric_limits<int32_t>::min(), -1), -1);
}
