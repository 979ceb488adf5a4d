#pragma once

// A dataset's GST rate codes (table GSTRate) and the dated percentages of each rate (table
// GSTRatePercent), with the GST arithmetic of transaction entry.

#include "core/base/MvDateTime.h"
#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

#include <QList>
#include <memory>
#include <optional>

enum TFromFirstOrLast : uint8_t { flFromFirst, flFromLast };

// The rate that is never applicable: its percentage is 0 whatever the table holds.
constexpr int16_t NotApplicableRateID = 99;

class TGSTRatePercent_D : public TMvDataAccess
{
public:
    TGSTRatePercent_D(TReadWrite AReadWrite, TDbDatabase* ADatabase);

    // Raises "Country must be set" for a country other than 61 and 64.
    void CreateDefaultRatePercentages(uint16_t aCountry);
    // The rate whose period start is the latest on or before the end of the day; 0 (or the zero
    // date) when there is none.
    double GSTRate(int16_t aGSTRateID, TDateTime aDate);
    TDateTime GSTRatePeriod(int16_t aGSTRateID, TDateTime aDate);
    // Raises EQvException "No GST rate %d in force on %s" when no period of the rate has begun.
    void UpdateRatePercentage(int16_t aGSTRateID, TDateTime aPeriod, double aNewRate);
    void GetAll(TFromFirstOrLast ADirection, const TOnGetDBRecord& ACallBack);
    // The rate in force from a list read once, newest period first; later edits of the table
    // are not seen.
    double GSTRateFromList(int16_t aGSTRateID, TDateTime aDate);

private:
    struct TGstItem
    {
        int32_t FGSTRateID;
        double FGSTRate;
        TDateTime FGSTPeriodStart;
    };
    std::optional<QList<TGstItem>> FRatesList;

    struct TInForce
    {
        bool Found = false;
        double Rate = 0;
        TDateTime Period;
    };
    TInForce RowInForce(int16_t aGSTRateID, TDateTime aDate);
};

class TGSTRate_D : public TDataAccess
{
public:
    // The country code decides which rates a read-write open removes. Whether amounts are
    // entered GST-inclusive is the user's option, read here and kept again on destruction.
    TGSTRate_D(TReadWrite AReadWrite, TDbDatabase* ADatabase, uint16_t aCountryCode);
    ~TGSTRate_D() override;

    TGSTRatePercent_D& RatePercent() { return *fGSTRatePercent_D; }
    bool AmountInclusive() const { return FAmountInclusive; }
    void SetAmountInclusive(bool aValue) { FAmountInclusive = aValue; }
    const TOnGetDBRecord& OnGetGSTRate() const { return FOnGetGSTRate; }
    void SetOnGetGSTRate(TOnGetDBRecord aValue) { FOnGetGSTRate = std::move(aValue); }

    void TableOpen() override;
    void TableClose() override;
    void CreateDefaultRates(uint16_t ACountryCode);
    void CheckAdjustmentCodes(uint16_t ACountryCode);
    int16_t DefaultRateID();
    // Raises EQvException "Invalid GST rate ID %d" for a rate that is not in the table, with
    // every row left as it was.
    void SetDefaultRateID(int16_t aValue);
    void GetDefault();
    void GetAll(TFromFirstOrLast ADirection, TGSTRateType ARatesToGet,
                const TOnGetDBRecord& ACallBack, const QString& aIndexName);
    double GSTRateForID(int16_t aGSTRateID, TDateTime aPeriod);
    bool ValidGSTRateID(int16_t aGSTRateID);
    TDateTime GSTRatePeriodForID(int16_t aGSTRateID, TDateTime aDate);
    void EditRatePercentage(int16_t aGSTRateID, TDateTime aPeriod, double aNewRate);

private:
    void AddRate(int16_t aID, const QString& aCode, const QString& aDesc, TGSTRateType aType,
                 const QString& aLongDesc = QString());

    TOnGetDBRecord FOnGetGSTRate;
    bool FAmountInclusive = true;
    uint16_t fCountryCode;
    std::unique_ptr<TGSTRatePercent_D> fGSTRatePercent_D;
};

// The process-wide rate table on aDatabase, made on first use and freed with its last user. A
// table that cannot be made is freed at once and none is returned: callers allow for that, as
// for a table asked for on another database than the one in use.
TGSTRate_D* AcquireGSTRateTable(TDbDatabase* aDatabase, uint16_t aCountryCode);
void ReleaseGSTRateTable();

double GSTRateDivisor(double ARate);
void GSTRateFraction(double ARate, int32_t& ANumerator, int32_t& ADenominator);
double GSTExclusiveAmount(double ARate, double AAmount);
double GSTComponentOfInclusive(bool ATwoPlaces, double ARate, double AAmount);
double PercentOfAmount(bool ATwoPlaces, double ARate, double AAmount);
