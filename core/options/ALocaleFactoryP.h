#pragma once

// Holds the locale object of the open dataset and replaces it whenever a dataset is opened
// (the signal "v6DIN" with the dataset's country locale and its primary company's id).

#include "core/options/ALocaleP.h"

#include <QMutex>

class TQvLocaleFactory
{
public:
    // The one factory of the process; the start-up creates it before any dataset opens.
    static TQvLocaleFactory& Instance();

    // The current locale; raises LocaleException when no dataset was opened yet.
    static IQvLocalePtr GetQvLocale();

    // Drops the current locale (the dataset was closed; tests).
    void Reset();

    ~TQvLocaleFactory();
    TQvLocaleFactory(const TQvLocaleFactory&) = delete;
    TQvLocaleFactory& operator=(const TQvLocaleFactory&) = delete;

private:
    TQvLocaleFactory();
    void HandleSignal(const QString& key, const QString& text, int number);

    QMutex FLock;
    IQvLocalePtr FInstance;
    int FSignal = 0;
};
