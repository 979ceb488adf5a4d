#include "core/options/MvLocaleTypesX.h"

namespace {
constexpr const char16_t* SignNames[] = {u"nsLeading", u"nsTrailing", u"nsParens"};
}

QString NegativeSignName(TNegativeSign sign)
{
    return QString::fromUtf16(SignNames[static_cast<int>(sign)]);
}

bool NegativeSignFromName(const QString& name, TNegativeSign& sign)
{
    for (int i = 0; i < 3; ++i) {
        if (name == QString::fromUtf16(SignNames[i])) {
            sign = static_cast<TNegativeSign>(i);
            return true;
        }
    }
    return false;
}

uint32_t TMvCurrencyOptions::ToUInt32() const
{
    return uint32_t(NegativeSign) | uint32_t(NegativeSignGrid) << 8 | uint32_t(NegRed) << 16 |
           uint32_t(UseCountryCodeCurrencyString) << 24;
}

TMvCurrencyOptions TMvCurrencyOptions::FromUInt32(uint32_t value)
{
    auto sign = [](uint32_t b) { return static_cast<TNegativeSign>(b <= 2 ? b : 0); };
    TMvCurrencyOptions o;
    o.NegativeSign = sign(value & 0xFF);
    o.NegativeSignGrid = sign((value >> 8) & 0xFF);
    o.NegRed = ((value >> 16) & 0xFF) != 0;
    o.UseCountryCodeCurrencyString = ((value >> 24) & 0xFF) != 0;
    return o;
}
