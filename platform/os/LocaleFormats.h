#pragma once

// The short date and time formats a locale offers, in the notation the locale settings use
// ("d/MM/yyyy", "h:mm AP"). Locale names are BCP 47 / RFC 4646 names such as "en-AU".

#include <QString>
#include <QStringList>

namespace QvOs {

QStringList ShortDateFormats(const QString& localeName);
// Time formats without seconds.
QStringList ShortTimeFormats(const QString& localeName);

} // namespace QvOs
