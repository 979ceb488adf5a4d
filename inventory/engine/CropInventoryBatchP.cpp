#include "inventory/engine/CropInventoryBatchP.h"

#include "platform/db/DbDialect.h"

#include <QSqlRecord>
#include <QVariant>

TInventoryBatch::TInventoryBatch(int32_t aStorageID, int32_t aProductID,
                                 const QString& aBatchNumber, TDateTime aExpiryDate,
                                 TDateTime aManufactureDate, double aQuantity,
                                 int32_t aQuantityUnitID, bool aEmpty,
                                 TInventoryBatchExpiryStatus aExpiryStatus)
    : fStorageID(aStorageID)
    , fProductID(aProductID)
    , fBatchNumber(aBatchNumber)
    , fExpiryDate(aExpiryDate)
    , fManufactureDate(aManufactureDate)
    , fQuantity(aQuantity)
    , fQuantityUnitID(aQuantityUnitID)
    , fEmpty(aEmpty)
    , fExpiryStatus(aExpiryStatus)
{}

TInventoryBatch::TInventoryBatch(const QSqlRecord& aRecord)
    : fStorageID(aRecord.value(QStringLiteral("StorageID")).toInt())
    , fProductID(aRecord.value(QStringLiteral("ProductID")).toInt())
    , fBatchNumber(aRecord.value(QStringLiteral("BatchNumber")).toString())
    , fExpiryDate(StoredDate(aRecord.value(QStringLiteral("ExpiryDate"))))
    , fManufactureDate(StoredDate(aRecord.value(QStringLiteral("ManufactureDate"))))
    , fQuantity(aRecord.value(QStringLiteral("Quantity")).toDouble())
    , fQuantityUnitID(aRecord.value(QStringLiteral("QuantityUnitID")).toInt())
    , fEmpty(aRecord.value(QStringLiteral("Empty")).toBool())
    , fExpiryStatus(static_cast<TInventoryBatchExpiryStatus>(
          aRecord.value(QStringLiteral("ExpiryStatus")).toInt()))
{}

bool TInventoryBatch::IsExpired(TDateTime aAsOfDate) const
{
    if (fExpiryStatus == ibesExpired)
        return true;
    if (fExpiryDate <= 0)
        return false;
    const TDateTime asOf = aAsOfDate == 0 ? TDateTime::Now() : aAsOfDate;
    return fExpiryDate < asOf;
}

bool TInventoryBatch::IsBad(TDateTime aAsOfDate) const
{
    return IsExpired(aAsOfDate) || fExpiryStatus == ibesSpoiled;
}

TBatchUpdateInfo NewBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber,
                                    TDateTime aUpdateDate)
{
    auto batch = std::make_unique<TInventoryBatch>();
    batch->SetProductID(aProductID);
    batch->SetBatchNumber(aBatchNumber);
    return {std::move(batch), aUpdateDate};
}

TDateTime StoredDate(const QVariant& aValue)
{
    if (aValue.isNull())
        return 0;
    const QDateTime at = TDbDialect::ParseDateTime(aValue);
    return at.isValid() ? TDateTime::FromDateTime(at) : TDateTime(0);
}
