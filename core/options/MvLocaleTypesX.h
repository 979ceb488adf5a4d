#pragma once

// Types shared by the locale object, its format helpers and the locale options.

#include "core/base/MvExcept.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

enum class TNegativeSign : uint8_t { nsLeading = 0, nsTrailing = 1, nsParens = 2 };

QString NegativeSignName(TNegativeSign sign);
// False when the text names no member; `sign` is then left alone.
bool NegativeSignFromName(const QString& name, TNegativeSign& sign);

struct TMvDateOptions
{
    bool UseLocaleFormat = true;
    QString DateFormat;
    QString TimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
};

// Four bytes in this order; the format helpers hand them on as one 32-bit value.
struct TMvCurrencyOptions
{
    TNegativeSign NegativeSign = TNegativeSign::nsLeading;
    TNegativeSign NegativeSignGrid = TNegativeSign::nsLeading;
    bool NegRed = false;
    bool UseCountryCodeCurrencyString = false;

    uint32_t ToUInt32() const;
    static TMvCurrencyOptions FromUInt32(uint32_t value);
};

struct TMvLocaleOptions
{
    TMvDateOptions Date;
    TMvCurrencyOptions Currency;
};

// The locale's format record. Every formatting call of the program is handed one of these
// explicitly; nothing reads process-wide format state.
struct TFormatSettings
{
    QString CurrencyString;
    uint8_t CurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t CurrencyDecimals = 2;
    uint8_t NegCurrFormat = 1; // 0..15, the numbering of the negative currency setting
    QChar ThousandSeparator = u',';
    QChar DecimalSeparator = u'.';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;

    bool operator==(const TFormatSettings&) const = default;
};

// Raised when the locale is asked for before a dataset was opened.
QV_DECLARE_EXCEPTION(LocaleException, EMvException);

using TMvFormatControllerChangeEvent = std::function<void()>;
