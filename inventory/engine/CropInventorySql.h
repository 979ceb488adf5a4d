#pragma once

// Conditions over the inventory tables with every value bound: a batch's key, dates as date
// values of the engine, a null expiry date matching only a null one.

#include "core/base/MvDateTime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TDbDatabase;

// The date as the engine binds it; null for 0 or less.
QVariant InventoryDateValue(const TDbDatabase& aDb, TDateTime aValue);

class TInventoryWhere
{
public:
    // aPrefix qualifies every column ("u." for a table aliased u).
    explicit TInventoryWhere(const TDbDatabase& aDb, QString aPrefix = QString());

    TInventoryWhere& Equals(const char* aColumn, const QVariant& aValue);
    TInventoryWhere& Other(const char* aColumn, const QVariant& aValue);
    // Null, or another value than aValue.
    TInventoryWhere& NullOrOther(const char* aColumn, const QVariant& aValue);
    // Equal to the date, or null for 0 or less.
    TInventoryWhere& Expiry(const char* aColumn, TDateTime aValue);
    TInventoryWhere& Set(const char* aColumn);
    // On or after, and strictly after, the date.
    TInventoryWhere& From(const char* aColumn, TDateTime aValue);
    TInventoryWhere& After(const char* aColumn, TDateTime aValue);
    // Storage, product, batch number and expiry date.
    TInventoryWhere& BatchKey(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                              TDateTime aExpiryDate);

    QString Sql() const { return fTerms.join(QStringLiteral(" AND ")); }
    const QVariantList& Values() const { return fValues; }

private:
    QString Column(const char* aColumn) const;
    TInventoryWhere& Term(const QString& aTerm, const QVariant& aValue);

    const TDbDatabase& fDb;
    QString fPrefix;
    QStringList fTerms;
    QVariantList fValues;
};
