/*
 * Keeps one shared locale object for the process and swaps it on each DatasetOpened signal. FLock
 * guards only the pointer; callers of GetQvLocale get a shared copy, which stays valid after a
 * swap or Reset.
 */
#include "core/options/ALocaleFactoryP.h"

#include "core/options/QvLocaleSignals.h"

TQvLocaleFactory& TQvLocaleFactory::Instance()
{
    static TQvLocaleFactory factory;
    return factory;
}

TQvLocaleFactory::TQvLocaleFactory()
{
    FSignal = QvLocaleSignals::Register(QvLocaleSignals::DatasetOpened,
                                        [this](const QString& key, const QString& text,
                                               int number) { HandleSignal(key, text, number); });
}

TQvLocaleFactory::~TQvLocaleFactory()
{
    QvLocaleSignals::Unregister(FSignal);
}

void TQvLocaleFactory::HandleSignal(const QString& key, const QString& text, int number)
{
    if (key != QvLocaleSignals::DatasetOpened)
        return;
    {
        QMutexLocker lock(&FLock);
        FInstance.reset();
    }
    // Built outside the lock: the constructor sends FormatsRebuilt, and a handler that calls
    // GetQvLocale would otherwise block on FLock. Until the new object is stored, GetQvLocale
    // raises.
    auto locale = std::make_shared<TQvLocale>(text, number);
    QMutexLocker lock(&FLock);
    FInstance = std::move(locale);
}

IQvLocalePtr TQvLocaleFactory::GetQvLocale()
{
    TQvLocaleFactory& factory = Instance();
    QMutexLocker lock(&factory.FLock);
    if (!factory.FInstance)
        throw LocaleException(QStringLiteral("Locale or Session not initialised."));
    return factory.FInstance;
}

void TQvLocaleFactory::Reset()
{
    QMutexLocker lock(&FLock);
    FInstance.reset();
}
