#pragma once

// The open dataset's locale for a test, with a currency sign the process locale never shows, so
// that a money text proves where its format came from. Put back when the scope ends.

#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"

struct TDatasetLocaleScope
{
    TDatasetLocaleScope()
    {
        TQvLocaleD::SetReader([](int, TFormatSettings& aSettings) {
            aSettings.CurrencyString = QStringLiteral("NZ$");
            return true;
        });
        TQvLocaleFactory::Instance();
        QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, QStringLiteral("en-NZ"), 1);
    }
    ~TDatasetLocaleScope()
    {
        TQvLocaleFactory::Instance().Reset();
        TQvLocaleD::SetReader(nullptr);
    }
    TDatasetLocaleScope(const TDatasetLocaleScope&) = delete;
    TDatasetLocaleScope& operator=(const TDatasetLocaleScope&) = delete;
};
