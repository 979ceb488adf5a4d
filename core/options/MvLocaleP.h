#pragma once

// The machine's locales. For the countries the program is made for (Australia, New Zealand)
// the regional data comes from the project's own table, which holds the regional defaults the
// program was always shown with (three-letter month abbreviations, "-$1.00"); Qt's CLDR data
// differs there. Every other locale takes Qt's data.

#include "core/options/MvLocaleI.h"

class TMvLocale : public IMvLocale
{
public:
    QList<TLocaleId> Languages() const override;
    QString GetEngCountryName(TLocaleId id) const override;
    QString GetLocCountryName(TLocaleId id) const override;
    QString GetNatCountryName(TLocaleId id) const override;
    QString GetEngLanguageName(TLocaleId id) const override;
    QString GetLocLanguageName(TLocaleId id) const override;
    QString GetNatLanguageName(TLocaleId id) const override;
    QString GetISO4217(TLocaleId id) const override;
    QString GetRFC4646(TLocaleId id) const override;
    TLocaleId GetLocaleIDForRFC4646(const QString& name) const override;
    QList<TLocaleId> GetLocaleIDsForEngCountryName(const QString& country) const override;
    QStringList GetShortDateFormats(TLocaleId id) const override;
    QStringList GetShortTimeFormats(TLocaleId id) const override;
    TFormatSettings GetFormatSettings(TLocaleId id) const override;

    // The RFC 4646 name of the user's default locale: the process's system locale, or the
    // program's home country "en-AU" where the system names none (the C locale).
    static QString UserDefaultLocaleName();
    // Pins the user's default locale (tests; an empty name returns to the system's).
    static void SetUserDefaultLocaleName(const QString& name);
};

IMvLocalePtr CreateOsLocale();
