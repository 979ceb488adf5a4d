#pragma once

// An en-AU dataset locale with "$" for money and days first in dates, for as long as it lives.

#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"

class TCropTestLocale
{
public:
    TCropTestLocale()
    {
        TQvLocaleD::SetReader([](int, TFormatSettings& aSettings) {
            aSettings.CurrencyString = QStringLiteral("$");
            aSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
            return true;
        });
        TQvLocaleFactory::Instance();
        QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, QStringLiteral("en-AU"), 1);
    }
    ~TCropTestLocale()
    {
        TQvLocaleFactory::Instance().Reset();
        TQvLocaleD::SetReader(nullptr);
    }
    TCropTestLocale(const TCropTestLocale&) = delete;
    TCropTestLocale& operator=(const TCropTestLocale&) = delete;
};
