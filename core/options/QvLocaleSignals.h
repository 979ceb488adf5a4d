#pragma once

// The named signals the locale lives by: "v6DIN" (a dataset was opened: its country locale and
// primary company), "v6LCC" (the dataset's country locale changed) and "v6LCR" (the locale's
// formats were rebuilt). Signals are delivered synchronously on the sending thread, the most
// recently registered listener first (the family's named signals underneath).

#include <QString>
#include <functional>

namespace QvLocaleSignals {

inline const QString DatasetOpened = QStringLiteral("v6DIN");
inline const QString LocaleChanged = QStringLiteral("v6LCC");
inline const QString FormatsRebuilt = QStringLiteral("v6LCR");

using THandler = std::function<void(const QString& key, const QString& text, int number)>;

// Returns a token for Unregister.
int Register(const QString& key, THandler handler);
void Unregister(int token);
void Send(const QString& key, const QString& text = QString(), int number = 0);

} // namespace QvLocaleSignals
