/*
 * Declares three layers between a caller and the routines, and the value object they fill. The
 * service holds a mapper and the mapper a data source, both reached through interfaces. Results
 * come in two forms: one sub-account gives an object that the caller owns, while a whole account
 * gives rows to a callback during the call.
 */
#pragma once

// An open-item sub-account's outstanding amount in four age buckets, the current one less its
// unapplied payments and credit notes; the ageing itself is done by the dataset's routines.

#include "accounting/AAccountsDS.h"
#include "accounting/ADataMappingBaseD.h"
#include "core/base/MvDateTime.h"
#include "datasets/PTypesX.h"

#include <memory>

// Plain storage: no setter updates another field, so whoever changes a bucket has to set the total
// again.
class TAgeBalances
{
public:
    double BalTotal() const { return FBalTotal; }
    double BalCur() const { return FBalCur; }
    double Bal1() const { return FBal1; }
    double Bal2() const { return FBal2; }
    double Bal3() const { return FBal3; }
    double Unapplied() const { return FUnapplied; }
    void SetBalTotal(double aValue) { FBalTotal = aValue; }
    void SetBalCur(double aValue) { FBalCur = aValue; }
    void SetBal1(double aValue) { FBal1 = aValue; }
    void SetBal2(double aValue) { FBal2 = aValue; }
    void SetBal3(double aValue) { FBal3 = aValue; }
    void SetUnapplied(double aValue) { FUnapplied = aValue; }

    void Assign(const TAgeBalances& aSource) { *this = aSource; }
    void Clear() { *this = TAgeBalances(); }

private:
    double FBalTotal = 0;
    // After CalcAgedBalances this is already less FUnapplied and may be negative.
    double FBalCur = 0;
    double FBal1 = 0;
    double FBal2 = 0;
    double FBal3 = 0;
    // Still holds the amount after it has been taken off FBalCur; subtracting it again would count
    // it twice.
    double FUnapplied = 0;
};

class ICalcAgedBalancesDS
{
public:
    virtual ~ICalcAgedBalancesDS() = default;
    // Gives a row per bucket with "Bucket" and "AmountDue". aTerms is a number of days, where the
    // mapper takes a TTradingTermsType; a negative number puts everything in bucket 0.
    virtual void ReadAgedBalances(const TOnRows& aCallback, int16_t aAcctID, int32_t aSubAcctID,
                                  TDateTime aAgingDate, int aTerms, bool aFuturePeriod) = 0;
    // There is no terms argument because the routine looks up the terms of each sub-account
    // itself.
    virtual void ReadAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID,
                                            TDateTime aAgingDate, bool aFuturePeriod) = 0;
    // Gives one row with "Unapplied", which is 0 when there is nothing.
    virtual void TotalUnappliedPaymentsForSubacct(const TOnRows& aCallback, int16_t aAcctID,
                                                  int32_t aSubAcctID, TDateTime aAgingDate) = 0;
};

// Each read runs its callback before it returns, or not at all if the routine is not permitted.
class TCalcAgedBalancesDS : public ICalcAgedBalancesDS
{
public:
    explicit TCalcAgedBalancesDS(std::shared_ptr<IUacAuthorisation> aAuth,
                                 TDbDatabase* aDatabase = nullptr);
    void ReadAgedBalances(const TOnRows& aCallback, int16_t aAcctID, int32_t aSubAcctID,
                          TDateTime aAgingDate, int aTerms, bool aFuturePeriod) override;
    void ReadAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID, TDateTime aAgingDate,
                                    bool aFuturePeriod) override;
    void TotalUnappliedPaymentsForSubacct(const TOnRows& aCallback, int16_t aAcctID,
                                          int32_t aSubAcctID, TDateTime aAgingDate) override;

private:
    std::shared_ptr<IUacAuthorisation> fAuth;
    // Not owned, so it has to outlive this object; null means the default database, looked up at
    // each read.
    TDbDatabase* fDatabase;
};

class ICalcAgedBalancesD
{
public:
    virtual ~ICalcAgedBalancesD() = default;
    virtual std::unique_ptr<TAgeBalances> CalcAgedBalances(int16_t aAcctID, int32_t aSubAcctID,
                                                           TDateTime aAgingDate,
                                                           TTradingTermsType aTerms,
                                                           bool aFuturePeriod) = 0;
    // Rows "SubAccount ID", "BalCur", "Bal1", "Bal2", "Bal3", one per sub-account.
    virtual void CalcAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID,
                                            TDateTime aAgingDate, bool aFuturePeriod) = 0;
};

class TCalcAgedBalancesD : public TDataMapperBaseD<ICalcAgedBalancesDS>, public ICalcAgedBalancesD
{
public:
    explicit TCalcAgedBalancesD(std::shared_ptr<IUacAuthorisation> aAuth = nullptr,
                                TDbDatabase* aDatabase = nullptr);
    std::unique_ptr<TAgeBalances> CalcAgedBalances(int16_t aAcctID, int32_t aSubAcctID,
                                                   TDateTime aAgingDate, TTradingTermsType aTerms,
                                                   bool aFuturePeriod) override;
    void CalcAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID, TDateTime aAgingDate,
                                    bool aFuturePeriod) override;
};

// What callers hold: the mapper with the current authorisation.
class TCalcAgedBalancesSvc
{
public:
    explicit TCalcAgedBalancesSvc(TDbDatabase* aDatabase = nullptr);
    std::unique_ptr<TAgeBalances> CalcAgedBalances(int16_t aAcctID, int32_t aSubAcctID,
                                                   TDateTime aAgingDate, TTradingTermsType aTerms,
                                                   bool aFuturePeriod);
    void CalcAgedBalancesForAccount(const TOnRows& aCallback, int16_t aAcctID, TDateTime aAgingDate,
                                    bool aFuturePeriod);

private:
    // Copies of the service share this mapper, which keeps no results from one calculation to the
    // next.
    std::shared_ptr<ICalcAgedBalancesD> FMapper;
};
