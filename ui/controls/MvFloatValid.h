#pragma once

// Checks an amount against its minimum and maximum; the messages name the bound in the
// validator's own number format.

#include "core/options/MvLocaleTypesX.h"
#include "ui/controls/MvFloatExcept.h"

namespace MvFloatValidMessages {
inline const QString NegativeNotAllowed = QStringLiteral("Negative values not allowed");
inline const QString MinimumAllowed = QStringLiteral("Minimum allowed is %n");
inline const QString PositiveNotAllowed = QStringLiteral("Positive values not allowed");
inline const QString MaximumAllowed = QStringLiteral("Maximum allowed is %n");
} // namespace MvFloatValidMessages

class TMvFloatValidator
{
public:
    explicit TMvFloatValidator(const TFormatSettings& aFormatSettings)
        : FFormatSettings(aFormatSettings)
    {}
    // True within the bounds; raises EMvFloatUnderValueException or EMvFloatOverValueException
    // outside them.
    bool ValidateRange(double aValue, double aMin, double aMax) const;

private:
    TFormatSettings FFormatSettings;
};
