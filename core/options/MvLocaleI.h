#pragma once

// The regional data of the machine's locales, by locale id. Id 0 stands for the user's
// default locale.

#include "core/options/MvLocaleTypesX.h"

#include <QList>
#include <QStringList>
#include <memory>

using TLocaleId = uint32_t;

class IMvLocale
{
public:
    virtual ~IMvLocale() = default;

    virtual QList<TLocaleId> Languages() const = 0;
    virtual QString GetEngCountryName(TLocaleId id) const = 0;
    virtual QString GetLocCountryName(TLocaleId id) const = 0;
    virtual QString GetNatCountryName(TLocaleId id) const = 0;
    virtual QString GetEngLanguageName(TLocaleId id) const = 0;
    virtual QString GetLocLanguageName(TLocaleId id) const = 0;
    virtual QString GetNatLanguageName(TLocaleId id) const = 0;
    virtual QString GetISO4217(TLocaleId id) const = 0;
    virtual QString GetRFC4646(TLocaleId id) const = 0;
    // 0 when no installed locale has exactly that name.
    virtual TLocaleId GetLocaleIDForRFC4646(const QString& name) const = 0;
    virtual QList<TLocaleId> GetLocaleIDsForEngCountryName(const QString& country) const = 0;
    virtual QStringList GetShortDateFormats(TLocaleId id) const = 0;
    // Time formats without seconds.
    virtual QStringList GetShortTimeFormats(TLocaleId id) const = 0;
    virtual TFormatSettings GetFormatSettings(TLocaleId id) const = 0;
};
using IMvLocalePtr = std::shared_ptr<IMvLocale>;
