/*
 * Maps each identity category to its table and holds the locale lists, each built once on first
 * use.
 */
#include "datasets/Qv.DataIdent.Types.h"

QString DataIDTableName(TDataIDCategory category)
{
    // The order must follow TDataIDCategory, whose value is the index: didcWarehouse is 4 and
    // gives "Warehouse".
    static const std::array<QString, 5> names = {
        QStringLiteral("Dataset"), QStringLiteral("Company"), QStringLiteral("CompanyContact"),
        QStringLiteral("CompanyFinancials"), QStringLiteral("Warehouse")};
    return names.at(category);
}

const QStringList& DataIDGSTLocales()
{
    static const QStringList locales = {QStringLiteral("en-AU"), QStringLiteral("en-NZ"),
                                        QStringLiteral("mi-NZ")};
    return locales;
}

const QStringList& DataIDEFTLocales()
{
    static const QStringList locales = DataIDGSTLocales();
    return locales;
}
