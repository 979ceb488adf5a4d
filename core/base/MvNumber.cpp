#include "core/base/MvNumber.h"

#include "core/base/RtlExcept.h"

#include <cmath>
#include <limits>

bool IsNearZero(double x)
{
    // A NaN fails both comparisons and so is not near zero.
    const long double v = x;
    return v > -MvTolerance && v < MvTolerance;
}

bool IsAboveTolerance(double x)
{
    return static_cast<long double>(x) > MvTolerance;
}

bool IsBelowTolerance(double x)
{
    return static_cast<long double>(x) < -MvTolerance;
}

bool SameFloat(double a, double b)
{
    return IsNearZero(a - b);
}

int8_t CompareFloat(double a, double b)
{
    const double d = a - b;
    if (IsBelowTolerance(d))
        return -1;
    if (IsAboveTolerance(d))
        return 1;
    return 0;
}

namespace {

struct TRoundStep
{
    long double Factor;
    long double Bias;
};

// The bias pushes a value held just below a half over it; its size keeps it far below the
// last decimal that is kept.
constexpr TRoundStep RoundSteps[] = {
    {1.0L, 0.5000000001L},         {10.0L, 0.0500000001L},         {100.0L, 0.0050000001L},
    {1000.0L, 0.0005000001L},      {10000.0L, 0.000050000001L},    {100000.0L, 0.000005000001L},
    {1000000.0L, 0.000000500001L}, {10000000.0L, 0.000000050001L},
};

int64_t TruncToInt64(long double v)
{
    // 2^63 is exact in extended precision; everything from it up does not fit.
    constexpr long double Limit = 9223372036854775808.0L;
    if (!(v < Limit && v >= -Limit))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<int64_t>(v);
}

} // namespace

double RoundDecimal(double x, uint8_t decimals)
{
    long double factor;
    long double bias;
    if (decimals < std::size(RoundSteps)) {
        factor = RoundSteps[decimals].Factor;
        bias = RoundSteps[decimals].Bias;
    } else {
        // Powers of ten by multiplication are exact in extended precision up to 10^27; through
        // exp and ln, 10^12 would come out just below itself and truncate to 999999999999.
        factor = 1.0L;
        for (int i = 0; i < decimals; ++i)
            factor *= 10.0L;
        bias = 0.5L / factor;
    }
    const int64_t scaled = TruncToInt64((std::fabs(static_cast<long double>(x)) + bias) * factor);
    const int64_t divisor = TruncToInt64(factor);
    double result = static_cast<double>(static_cast<long double>(scaled) / divisor);
    // A negative input that rounds to zero gives plus zero.
    if (x < 0 && result != 0)
        result = -result;
    return result;
}

int64_t CurrencyUnits(double x)
{
    const long double scaled = static_cast<long double>(x) * 10000.0L;
    // Below 2^62 the whole part fits and the rest is exact, so the nearest whole number, ties to
    // even, is found by hand: nearbyintl saves and restores the floating-point state at each
    // call, and every amount costed, written back or stored as money passes here.
    constexpr long double Fast = 4611686018427387904.0L;
    if (scaled < Fast && scaled > -Fast) {
        int64_t whole = static_cast<int64_t>(scaled);
        const long double rest = scaled - static_cast<long double>(whole);
        const bool odd = (whole & 1) != 0;
        if (rest > 0.5L || (rest == 0.5L && odd))
            ++whole;
        else if (rest < -0.5L || (rest == -0.5L && odd))
            --whole;
        return whole;
    }
    // The default rounding mode sends ties to even.
    return TruncToInt64(std::nearbyintl(scaled));
}

double RoundToCurrency(double x)
{
    // Divided as a double, so that the result is the double nearest to the four decimals.
    return static_cast<double>(CurrencyUnits(x)) / 10000.0;
}

int32_t Gcd(int32_t a, int32_t b)
{
    // In 64 bits so that the remainder of the lowest integer by -1 cannot overflow.
    int64_t x = a;
    int64_t y = b;
    while (y != 0) {
        const int64_t r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int32_t>(x);
}

int TMvNumberComparer::Compare(double left, double right) const
{
    if (SameFloat(left, right))
        return 0;
    if (IsAboveTolerance(left - right))
        return 1;
    return -1;
}
