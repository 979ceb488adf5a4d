/*
 * Turns stored StrBa rows into batch objects, decides whether a batch is expired or bad, and
 * converts stored dates to day counts. The record constructor sends both of its dates through
 * StoredDate, which first tries a reader for one fixed layout and falls back on the dialect's
 * parser when that gives 0. A day count of 0 stands for no date, and the expiry test relies on
 * that.
 */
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
    // The status wins over the date: a batch marked expired stays expired even for an aAsOfDate
    // before its expiry date.
    if (fExpiryStatus == ibesExpired)
        return true;
    // Without this test the 0 of a missing date would lie before any present-day moment and make
    // the batch expired.
    if (fExpiryDate <= 0)
        return false;
    const TDateTime asOf = aAsOfDate == 0 ? TDateTime::Now() : aAsOfDate;
    // The comparison is strict, so a batch whose expiry equals the moment asked about is not yet
    // expired.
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

namespace {

// The digits of a text from a place, or -1 when one is not a digit.
int Digits(QStringView aText, qsizetype aFrom, qsizetype aCount)
{
    int value = 0;
    for (qsizetype i = aFrom; i < aFrom + aCount; ++i) {
        const char16_t c = aText[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored text "yyyy-MM-ddTHH:mm:ss.zzz" (or its date alone) read without the general
// parser, which the loads of tens of thousands of events would wait on; 0 when it is not that.
TDateTime StoredText(QStringView aText)
{
    if (aText.size() != 10 && aText.size() != 23)
        return 0;
    const QDate date(Digits(aText, 0, 4), Digits(aText, 5, 2), Digits(aText, 8, 2));
    if (!date.isValid() || aText[4] != u'-' || aText[7] != u'-')
        return 0;
    const TDateTime day = TDateTime::FromDate(date);
    // A time is added only to day counts from 0 up; a date with a time before day 0 answers 0 and
    // is left to the general parser.
    if (aText.size() == 10 || day < 0)
        return aText.size() == 10 ? day : TDateTime(0);
    const QTime time(Digits(aText, 11, 2), Digits(aText, 14, 2), Digits(aText, 17, 2),
                     Digits(aText, 20, 3));
    if (!time.isValid() || aText[10] != u'T')
        return 0;
    // The time becomes a fraction of the day's 86400000 milliseconds: 18:00 is 64800000 of them,
    // so 0.75 is added.
    return day + time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TDateTime StoredDate(const QVariant& aValue)
{
    if (aValue.isNull())
        return 0;
    if (aValue.typeId() == QMetaType::QString) {
        const TDateTime quick = StoredText(aValue.toString());
        // A 0 here can mean another layout or day 0 itself; in both cases the parser below
        // decides.
        if (quick != 0)
            return quick;
    }
    const QDateTime at = TDbDialect::ParseDateTime(aValue);
    return at.isValid() ? TDateTime::FromDateTime(at) : TDateTime(0);
}
