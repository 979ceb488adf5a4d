/*
 * Answers questions about the open dataset by running fixed queries and handing back one column of
 * the first row. The getters that read data go through Value, which asks the factory for a
 * database and lets it go before returning. No answer is kept between calls, so each one shows
 * what the tables hold at that moment.
 */
#include "datasets/Qv.Dataset.h"

#include "core/base/PExceptX.h"
#include "datasets/Qv.DataIdent.h"

namespace {

// The inner join narrows the companies to the primary one. When "PrimaryCompanyID" matches no
// company the result is empty, and Value raises.
const QString GetCompany = QStringLiteral(
    "SELECT c.\"CompanyID\", c.\"Name1\", c.\"Name2\" FROM \"Company\" c INNER JOIN \"Dataset\" d "
    "ON d.\"PrimaryCompanyID\" = c.\"CompanyID\"");
const QString GetCompanyContact = QStringLiteral(
    "SELECT cc.\"CompanyContactID\", cc.\"CompanyID\", cc.\"TypeID\", cc.\"Address\", "
    "cc.\"Phone\", cc.\"Mobile\", cc.\"Fax\", cc.\"Email\", cc.\"WebURL\" FROM \"CompanyContact\" "
    "cc INNER JOIN \"Dataset\" d ON d.\"PrimaryCompanyID\" = cc.\"CompanyID\"");
const QString GetCompanyFinancials = QStringLiteral(
    "SELECT cf.\"CompanyFinancialsID\", cf.\"CompanyID\", cf.\"CurrencyFormatID\", cf.\"ACN\", "
    "cf.\"TAX\", cf.\"BusinessPeriod\", cf.\"CountryCode\", cf.\"CountryLocale\" FROM "
    "\"CompanyFinancials\" cf INNER JOIN \"Dataset\" d ON d.\"PrimaryCompanyID\" = "
    "cf.\"CompanyID\"");
const QString GetDataset = QStringLiteral(
    "SELECT \"PrimaryCompanyID\", \"CreateVersion\", \"ArchiveDate\", \"GUID\" FROM \"Dataset\"");

} // namespace

TQvDataset::TQvDataset(TDbFactory aDbFactory, std::shared_ptr<IQvVersion> aVersion)
    : fDbFactory(std::move(aDbFactory))
    , fVersion(std::move(aVersion))
{}

QVariant TQvDataset::Value(const QString& aSql, const QString& aColumn)
{
    // The database is declared before the query, so on every way out, a throw included, the query
    // is destroyed first.
    const std::unique_ptr<TMvDataBase> db = fDbFactory ? fDbFactory() : nullptr;
    if (!db)
        throw EQvException(QStringLiteral("Cannot find primary company id"));
    TMvQuery query(db.get());
    query.SetSQL(aSql);
    query.Open();
    if (query.Eof())
        throw EQvException(QStringLiteral("Cannot find primary company id"));
    QVariant value = query.FieldByName(aColumn).Value();
    query.Close();
    return value;
}

QUuid TQvDataset::GetDatasetId()
{
    // Without this test Value would raise when no dataset is open. A null id can also mean that
    // the stored text is no valid UUID, while a missing row still raises.
    if (!GetDatasetLoaded())
        return QUuid();
    return QUuid::fromString(Value(GetDataset, QStringLiteral("GUID")).toString());
}

QString TQvDataset::GetDatasetIdString()
{
    const QUuid id = GetDatasetId();
    // The null id becomes an empty text, not a row of zeros that could pass for an id.
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

std::shared_ptr<IQvVersion> TQvDataset::GetDataVersion()
{
    return ParseDataVersion(
        Value(GetDataset, QStringLiteral("CreateVersion")).toString().trimmed());
}

QString TQvDataset::GetName1()
{
    return Value(GetCompany, QStringLiteral("Name1")).toString();
}

QString TQvDataset::GetName2()
{
    return Value(GetCompany, QStringLiteral("Name2")).toString();
}

QString TQvDataset::GetEmail()
{
    return Value(GetCompanyContact, QStringLiteral("Email")).toString();
}

QString TQvDataset::GetPhone()
{
    return Value(GetCompanyContact, QStringLiteral("Phone")).toString();
}

QString TQvDataset::GetMobile()
{
    return Value(GetCompanyContact, QStringLiteral("Mobile")).toString();
}

QString TQvDataset::GetFullName()
{
    // The outer trim drops the joining blank when one name is empty: "Smith" and "" give "Smith ",
    // then "Smith".
    return QStringLiteral("%1 %2").arg(GetName1().trimmed(), GetName2().trimmed()).trimmed();
}

bool TQvDataset::GetDatasetLoaded()
{
    // Asks the factory for a database and drops it at once, so the check costs as much as the
    // factory does.
    return fDbFactory && fDbFactory() != nullptr;
}

int TQvDataset::GetCountryCode()
{
    // The match is exact and minds letter case; a locale not named here gives 0.
    const QString locale = Value(GetCompanyFinancials, QStringLiteral("CountryLocale")).toString();
    if (locale == QLatin1String("en-AU"))
        return 61;
    if (locale == QLatin1String("en-NZ") || locale == QLatin1String("mi-NZ"))
        return 64;
    return 0;
}

TAccountingPeriod TQvDataset::GetBusinessYear()
{
    return TAccountingPeriod(Value(GetCompanyFinancials, QStringLiteral("BusinessPeriod")).toInt());
}

TAccountingPeriod TQvDataset::GetFinancialYear()
{
    // Just country 64 gets apAprMar. An unknown locale gives country 0 and therefore apJulJun, the
    // same as 61.
    return GetCountryCode() == 64 ? apAprMar : apJulJun;
}

QString TQvDataset::GetACN()
{
    return Value(GetCompanyFinancials, QStringLiteral("ACN")).toString();
}

QString TQvDataset::GetTaxNumber()
{
    return Value(GetCompanyFinancials, QStringLiteral("TAX")).toString();
}
