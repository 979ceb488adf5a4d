#pragma once

// A number outside the range an amount edit allows; Value is the bound that was broken.

#include "core/base/MvExcept.h"

class EMvFloatValueException : public EMvException
{
public:
    EMvFloatValueException(const QString& aMsg, double aValue)
        : EMvException(aMsg)
        , FValue(aValue)
    {}
    double Value() const { return FValue; }

private:
    double FValue;
};

QV_DECLARE_EXCEPTION(EMvFloatUnderValueException, EMvFloatValueException);
QV_DECLARE_EXCEPTION(EMvFloatOverValueException, EMvFloatValueException);
