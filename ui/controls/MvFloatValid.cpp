/*
 * Tests the minimum before the maximum and throws at the first bound broken, with that bound in
 * the exception.
 */
#include "ui/controls/MvFloatValid.h"

#include "core/options/MvFormatSettings.h"

using namespace MvFloatValidMessages;

bool TMvFloatValidator::ValidateRange(double aValue, double aMin, double aMax) const
{
    if (aValue < aMin) {
        // A bound of 0 has its own wording: -5 against 0 says negatives are not allowed, while 3
        // against 10 names the 10.
        if (aMin == 0)
            throw EMvFloatUnderValueException(NegativeNotAllowed, aMin);
        throw EMvFloatUnderValueException(
            MvFormatSettings::Format(MinimumAllowed, {aMin}, FFormatSettings), aMin);
    }
    if (aValue > aMax) {
        if (aMax == 0)
            throw EMvFloatOverValueException(PositiveNotAllowed, aMax);
        throw EMvFloatOverValueException(
            MvFormatSettings::Format(MaximumAllowed, {aMax}, FFormatSettings), aMax);
    }
    return true;
}
