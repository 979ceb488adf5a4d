#pragma once

// A storage batch: the StrBa row of one storage, product, batch number and expiry date, with its
// quantity on hand. A batch that went bad is a second row of the same batch number whose expiry
// date is the day it went bad and whose status says why.

#include "core/base/MvDateTime.h"
#include "crops/model/CropTypesX.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class QSqlRecord;

class TInventoryBatch
{
public:
    TInventoryBatch() = default;
    TInventoryBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                    TDateTime aExpiryDate, TDateTime aManufactureDate, double aQuantity,
                    int32_t aQuantityUnitID, bool aEmpty,
                    TInventoryBatchExpiryStatus aExpiryStatus);
    // The current row of a result by its column names; null dates read as 0.
    explicit TInventoryBatch(const QSqlRecord& aRecord);

    int32_t StorageID() const { return fStorageID; }
    void SetStorageID(int32_t aValue) { fStorageID = aValue; }
    int32_t ProductID() const { return fProductID; }
    void SetProductID(int32_t aValue) { fProductID = aValue; }
    const QString& BatchNumber() const { return fBatchNumber; }
    void SetBatchNumber(const QString& aValue) { fBatchNumber = aValue; }
    TDateTime ExpiryDate() const { return fExpiryDate; }
    void SetExpiryDate(TDateTime aValue) { fExpiryDate = aValue; }
    TDateTime ManufactureDate() const { return fManufactureDate; }
    void SetManufactureDate(TDateTime aValue) { fManufactureDate = aValue; }
    double Quantity() const { return fQuantity; }
    void SetQuantity(double aValue) { fQuantity = aValue; }
    int32_t QuantityUnitID() const { return fQuantityUnitID; }
    void SetQuantityUnitID(int32_t aValue) { fQuantityUnitID = aValue; }
    bool Empty() const { return fEmpty; }
    void SetEmpty(bool aValue) { fEmpty = aValue; }
    TInventoryBatchExpiryStatus ExpiryStatus() const { return fExpiryStatus; }
    void SetExpiryStatus(TInventoryBatchExpiryStatus aValue) { fExpiryStatus = aValue; }

    // Expired by status, or by an expiry date earlier than aAsOfDate (0: now).
    bool IsExpired(TDateTime aAsOfDate) const;
    bool IsBad(TDateTime aAsOfDate) const;

private:
    int32_t fStorageID = 0;
    int32_t fProductID = 0;
    QString fBatchNumber;
    TDateTime fExpiryDate;
    TDateTime fManufactureDate;
    double fQuantity = 0;
    int32_t fQuantityUnitID = 0;
    bool fEmpty = false;
    TInventoryBatchExpiryStatus fExpiryStatus = ibesNormal;
};

// A batch whose usage costs must be recomputed from a date; the holder owns the batch.
struct TBatchUpdateInfo
{
    std::unique_ptr<TInventoryBatch> Batch;
    TDateTime UpdateDate;
};

// A batch of only the product and the batch number, everything else empty and status normal.
TBatchUpdateInfo NewBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber,
                                    TDateTime aUpdateDate);

// A stored date-time as the day count (0 for null), and back as a bound value of the engine.
TDateTime StoredDate(const QVariant& aValue);
