#pragma once

// Tolerant comparison and rounding of floating-point numbers. There is one tolerance, 1e-6,
// held in extended precision so that the double nearest to 1e-6 still counts as within it.

#include <cstdint>

constexpr long double MvTolerance = 1e-6L;

bool IsNearZero(double x);
bool IsAboveTolerance(double x);
bool IsBelowTolerance(double x);
bool SameFloat(double a, double b);
// -1, 0 or 1 as a is below, the same as or above b within the tolerance.
int8_t CompareFloat(double a, double b);

// Rounds half away from zero with a small bias, so that 2.345 (held just below) gives 2.35.
// Raises EInvalidOp when the scaled value leaves the 64-bit integer range (more than 18
// decimals, a huge or non-finite x).
double RoundDecimal(double x, uint8_t decimals);

// Money as the currency type keeps it, in whole ten-thousandths: x times 10000 in extended
// precision, to the nearest whole number with ties to even (0.03125 gives 312, 0.09375 gives
// 938). Every amount rounded to four decimals as money, shown as money or stored in a currency
// field takes this one rule. Raises EInvalidOp beyond the 64-bit range or for a non-finite x.
int64_t CurrencyUnits(double x);
// x rounded to the currency type's four decimals, by the rule of CurrencyUnits.
double RoundToCurrency(double x);

int32_t Gcd(int32_t a, int32_t b);

// Orders doubles with the tolerance, for sorted containers and algorithms.
class TMvNumberComparer
{
public:
    int Compare(double left, double right) const;
    bool operator()(double left, double right) const { return Compare(left, right) < 0; }
};
