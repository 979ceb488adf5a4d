#include "upgrade/legacy/Qv.LegacyUpgrade.Company.h"

#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QSqlQuery>

uint16_t TQvLegacyCompany::CountryCode() const
{
    if (CountryLocale.isEmpty())
        return StoredCountryCode;
    if (CountryLocale == QLatin1String("en-AU"))
        return 61;
    if (CountryLocale == QLatin1String("en-NZ") || CountryLocale == QLatin1String("mi-NZ"))
        return 64;
    return 0;
}

TQvLegacyCompany LegacyPrimaryCompany(TQvLegacyUpgradeContext& aContext)
{
    TQvLegacyCompany company;
    QSqlQuery dataset = aContext.RunQuery(QStringLiteral("SELECT \"PrimaryCompanyID\" FROM %1")
                                              .arg(aContext.Table(QStringLiteral("Dataset"))),
                                          {}, false, QStringLiteral("PrimaryCompanyID"));
    if (dataset.next())
        company.CompanyID = dataset.value(0).toInt();
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT \"CountryLocale\", \"CountryCode\" from %1 WHERE \"CompanyID\" = ?")
            .arg(aContext.Table(QStringLiteral("CompanyFinancials"))),
        {company.CompanyID}, false, QStringLiteral("CompanyCountry"));
    if (q.next()) {
        company.CountryLocale = q.value(0).toString().trimmed();
        company.StoredCountryCode = uint16_t(q.value(1).toInt());
    }
    return company;
}
