/*
 * Fetches the locale from the factory on first use, keeps it, and answers format questions from
 * it. The helper and the two option objects are likewise created once, then refilled from the
 * locale on each request before the shared pointer goes out. The constructor subscribes to the
 * rebuild signal and passes it on to the registered handlers; the destructor ends that
 * subscription.
 */
#include "core/options/QvLocaleFormatController.h"

#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"

TQvLocaleFormatController::TQvLocaleFormatController()
{
    // The lambda captures this, so the subscription must not outlive the object; FSig is kept for
    // the destructor to end it.
    FSig = QvLocaleSignals::Register(QvLocaleSignals::FormatsRebuilt,
                                     [this](const QString& key, const QString&, int) {
                                         if (key != QvLocaleSignals::FormatsRebuilt)
                                             return;
                                         // A handler may unregister itself while it runs.
                                         const auto handlers = FChangeRegister;
                                         // Iterating over the copy means a handler added during
                                         // the round first runs at the next signal, and one
                                         // removed before its turn is still called this time.
                                         for (const auto& entry : handlers)
                                             entry.second();
                                     });
}

TQvLocaleFormatController::~TQvLocaleFormatController()
{
    QvLocaleSignals::Unregister(FSig);
}

IQvLocalePtr TQvLocaleFormatController::Locale()
{
    if (!FLocale)
        FLocale = TQvLocaleFactory::GetQvLocale();
    return FLocale;
}

TFormatSettings TQvLocaleFormatController::FormatSettings()
{
    return Locale()->FormatSettings();
}

TFormatSettings TQvLocaleFormatController::FormatSettingsGrid()
{
    return Locale()->FormatSettingsGrid();
}

TFormatSettings TQvLocaleFormatController::FormatSettingsReport()
{
    return Locale()->FormatSettingsReport();
}

IMvLocaleFormatHelpersPtr TQvLocaleFormatController::FormatHelpers()
{
    if (!FFormatHelper)
        FFormatHelper = std::make_shared<TQvLocaleFormatHelpers>();
    // Callers share this one object, so refilling it also updates helpers handed out earlier.
    FFormatHelper->SetFormatSettingsGrid(FormatSettingsGrid());
    FFormatHelper->SetFormatSettings(FormatSettings());
    FFormatHelper->SetFormatSettingsReport(FormatSettingsReport());
    return FFormatHelper;
}

std::shared_ptr<IMvLocaleCurrencyOptions> TQvLocaleFormatController::OptionsCurrency()
{
    if (!FOptionsCurrency)
        FOptionsCurrency = std::make_shared<TQvLocaleFormatControllerCurrencyOptions>();
    FOptionsCurrency->SetOptions(Locale()->SystemOptions().Currency.ToUInt32());
    return FOptionsCurrency;
}

std::shared_ptr<IMvLocaleDateOptions> TQvLocaleFormatController::OptionsDate()
{
    if (!FOptionsDate)
        FOptionsDate = std::make_shared<TQvLocaleFormatControllerDateOptions>();
    FOptionsDate->SetOptions(Locale()->SystemOptions().Date);
    return FOptionsDate;
}

int TQvLocaleFormatController::RegisterForChange(TMvFormatControllerChangeEvent handler)
{
    // Tokens count up from 1 and are not handed out again after removal, so 0 can stand for no
    // registration.
    FChangeRegister.emplace_back(++FNextToken, std::move(handler));
    return FNextToken;
}

void TQvLocaleFormatController::UnRegisterForChange(int token)
{
    const auto it = std::find_if(FChangeRegister.begin(), FChangeRegister.end(),
                                 [token](const auto& entry) { return entry.first == token; });
    // An unknown or already removed token is ignored.
    if (it != FChangeRegister.end())
        FChangeRegister.erase(it);
}

TFormatSettings TQvLocaleFormatController::SystemUserFormatSettings()
{
    return CreateOsLocale()->GetFormatSettings(0);
}
