/*
 * Builds the WHERE text and the matching bound values for queries over the inventory tables. Each
 * condition method appends a term and, where that term has a placeholder, its value, then returns
 * the object so that calls chain. Values must be bound in the order the terms were added, because
 * the placeholders are positional. Dates pass through one conversion, which depends on the server
 * mode.
 */
#include "inventory/engine/CropInventorySql.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

QVariant InventoryDateValue(const TDbDatabase& aDb, TDateTime aValue)
{
    if (aValue <= 0)
        return QVariant(QMetaType::fromType<QDateTime>());
    const QDateTime at = aValue.ToDateTime();
    // In embedded mode the date is bound as text in the dialect's stored form, so that = and >=
    // compare like with like.
    if (aDb.ServerMode() == TDbServerMode::smEmbedded)
        return TDbDialect::StoredDateTimeText(at);
    return at;
}

TInventoryWhere::TInventoryWhere(const TDbDatabase& aDb, QString aPrefix)
    : fDb(aDb)
    , fPrefix(std::move(aPrefix))
{}

QString TInventoryWhere::Column(const char* aColumn) const
{
    return QStringLiteral("%1\"%2\"").arg(fPrefix, QLatin1String(aColumn));
}

TInventoryWhere& TInventoryWhere::Term(const QString& aTerm, const QVariant& aValue)
{
    fTerms << aTerm;
    fValues << aValue;
    return *this;
}

TInventoryWhere& TInventoryWhere::Equals(const char* aColumn, const QVariant& aValue)
{
    return Term(Column(aColumn) + QStringLiteral(" = ?"), aValue);
}

TInventoryWhere& TInventoryWhere::Other(const char* aColumn, const QVariant& aValue)
{
    return Term(Column(aColumn) + QStringLiteral(" <> ?"), aValue);
}

TInventoryWhere& TInventoryWhere::NullOrOther(const char* aColumn, const QVariant& aValue)
{
    const QString column = Column(aColumn);
    // The null test is needed because NULL <> ? is not true in SQL and would drop the row.
    return Term(QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(column), aValue);
}

TInventoryWhere& TInventoryWhere::Expiry(const char* aColumn, TDateTime aValue)
{
    if (aValue > 0)
        return Term(Column(aColumn) + QStringLiteral(" = ?"), InventoryDateValue(fDb, aValue));
    // IS NULL has no placeholder, so no value is added; an extra one would shift the values after
    // it.
    fTerms << Column(aColumn) + QStringLiteral(" IS NULL");
    return *this;
}

TInventoryWhere& TInventoryWhere::Set(const char* aColumn)
{
    fTerms << Column(aColumn) + QStringLiteral(" IS NOT NULL");
    return *this;
}

// Every dated row lies on or after no date at all.
TInventoryWhere& TInventoryWhere::From(const char* aColumn, TDateTime aValue)
{
    if (aValue <= 0)
        return Set(aColumn);
    return Term(Column(aColumn) + QStringLiteral(" >= ?"), InventoryDateValue(fDb, aValue));
}

TInventoryWhere& TInventoryWhere::After(const char* aColumn, TDateTime aValue)
{
    if (aValue <= 0)
        return Set(aColumn);
    return Term(Column(aColumn) + QStringLiteral(" > ?"), InventoryDateValue(fDb, aValue));
}

TInventoryWhere& TInventoryWhere::BatchKey(int32_t aStorageID, int32_t aProductID,
                                           const QString& aBatchNumber, TDateTime aExpiryDate)
{
    return Equals("StorageID", aStorageID)
        .Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .Expiry("ExpiryDate", aExpiryDate);
}
