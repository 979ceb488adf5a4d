#pragma once

// Payment applications in memory: one record per application of a payment or credit note to an
// invoice dissection (or a payment's unapplied record), a keyed list of them with the sums that
// applying payments needs, the mapper that fills the list from the routines and refuses
// inconsistent data, and the service that picks the routine from the entry type.

#include "accounting/PDissectInterfacedP.h"
#include "accounting/PInterpretTransEntryTypesP.h"
#include "accounting/trading/PAppliedPaymentsDS.h"

#include <QList>
#include <functional>

class IAppliedPayment : public virtual ITransBase
{
public:
    virtual TTransEntryType GetTransType() const = 0;
    virtual void SetTransType(TTransEntryType aValue) = 0;
    virtual TDateTime GetPaymentDate() const = 0;
    virtual void SetPaymentDate(TDateTime aValue) = 0;
    virtual bool GetApplied() const = 0;
    virtual void SetApplied(bool aValue) = 0;
    virtual TDateTime GetAppliedToPeriod() const = 0;
    virtual void SetAppliedToPeriod(TDateTime aValue) = 0;
    virtual int16_t GetAppliedToTransNum() const = 0;
    virtual void SetAppliedToTransNum(int16_t aValue) = 0;
    virtual int16_t GetAppliedToDissect() const = 0;
    virtual void SetAppliedToDissect(int16_t aValue) = 0;
    virtual TTransEntryType GetAppliedToTransType() const = 0;
    virtual void SetAppliedToTransType(TTransEntryType aValue) = 0;
    virtual TCategoryType GetAppliedToCatType() const = 0;
    virtual void SetAppliedToCatType(TCategoryType aValue) = 0;
    // Signed as the application counts against the invoice.
    virtual double GetAmount() const = 0;
    virtual void SetAmount(double aValue) = 0;
    // As stored.
    virtual double GetDBAmount() const = 0;
    virtual void SetDBAmount(double aValue) = 0;
};
using IAppliedPaymentPtr = std::shared_ptr<IAppliedPayment>;

class TPaymentTrans : public TTransInterfaced, public virtual IAppliedPayment
{
public:
    TTransEntryType GetTransType() const override { return FTransType; }
    void SetTransType(TTransEntryType aValue) override { FTransType = aValue; }
    TDateTime GetPaymentDate() const override { return FDate; }
    void SetPaymentDate(TDateTime aValue) override { FDate = aValue; }
    bool GetApplied() const override { return FApplied; }
    void SetApplied(bool aValue) override { FApplied = aValue; }
    TDateTime GetAppliedToPeriod() const override { return FAppliedToPeriod; }
    void SetAppliedToPeriod(TDateTime aValue) override { FAppliedToPeriod = aValue; }
    int16_t GetAppliedToTransNum() const override { return FAppliedToTransNum; }
    void SetAppliedToTransNum(int16_t aValue) override { FAppliedToTransNum = aValue; }
    int16_t GetAppliedToDissect() const override { return FAppliedToDissect; }
    void SetAppliedToDissect(int16_t aValue) override { FAppliedToDissect = aValue; }
    TTransEntryType GetAppliedToTransType() const override { return FAppliedToTransType; }
    void SetAppliedToTransType(TTransEntryType aValue) override { FAppliedToTransType = aValue; }
    TCategoryType GetAppliedToCatType() const override { return FAppliedToCatType; }
    void SetAppliedToCatType(TCategoryType aValue) override { FAppliedToCatType = aValue; }
    double GetAmount() const override { return FAmount; }
    void SetAmount(double aValue) override { FAmount = aValue; }
    double GetDBAmount() const override { return FDBAmount; }
    void SetDBAmount(double aValue) override { FDBAmount = aValue; }

private:
    TTransEntryType FTransType = 0;
    bool FApplied = false;
    TDateTime FAppliedToPeriod;
    int16_t FAppliedToTransNum = 0;
    int16_t FAppliedToDissect = 0;
    TTransEntryType FAppliedToTransType = 0;
    TCategoryType FAppliedToCatType = ctRevenue;
    TDateTime FDate;
    double FAmount = 0;
    double FDBAmount = 0;
};

// The stored amount of an application signed as it counts against the invoice, and back: kept
// when the invoice's entry type increases the account and the dissection is revenue, or neither.
double SignedForApplication(TTransEntryType aInvoiceType, TCategoryType aCatType, double aAmount);

using TAppliedPaymentItems = QList<IAppliedPaymentPtr>;

class IAppliedPaymentsList : public virtual ITransBase
{
public:
    virtual int GetCount() const = 0;
    virtual double GetTotalAmount() const = 0;
    virtual bool GetPaymentsAreApplied() const = 0;
    virtual double GetTotalPaymentsApplied() const = 0;
    virtual double GetPaymentAppliedTo(const ITransBase& aTrans) const = 0;
    virtual double GetPaymentAppliedFrom(const ITransBase& aTrans) const = 0;
    virtual void Clear() = 0;
    virtual void ClearAll() = 0;
    // The items in insertion order.
    virtual const TAppliedPaymentItems& GetEnumerator() const = 0;
    virtual bool ChangeTransaction(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                   int16_t aTransNum) = 0;
    virtual void AddTrans(IAppliedPaymentPtr aTrans) = 0;
    virtual double TotalAmountToDissect(int16_t aDissectCount) const = 0;
    virtual double GetPaymentToDissect(const ITransBase& aAppliedTo,
                                       const IDissectInvoice& aDissect) const = 0;
    virtual TAppliedPaymentItems GetItemsForDissectCount(int16_t aDissectCount) const = 0;
    virtual double PaymentAppliedToDissect(const ITransBase& aAppliedTrans,
                                           int16_t aDissectCount) const = 0;
};
using IAppliedPaymentsListPtr = std::shared_ptr<IAppliedPaymentsList>;

class TAppliedPaymentList : public TTransInterfaced, public virtual IAppliedPaymentsList
{
public:
    // Keyed by account and sub-account only; false when that is the key already.
    bool ChangeAccount(int16_t aAcctID, int16_t aSubAcctID);
    bool ChangeTransaction(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                           int16_t aTransNum) override;
    // Keyed by sub-account: account and sub-account not 0; keyed by transaction: no key field 0.
    bool IsValid() const;

    int GetCount() const override { return int(FItems.size()); }
    double GetTotalAmount() const override;
    bool GetPaymentsAreApplied() const override;
    double GetTotalPaymentsApplied() const override;
    double GetPaymentAppliedTo(const ITransBase& aTrans) const override;
    double GetPaymentAppliedFrom(const ITransBase& aTrans) const override;
    void Clear() override { FItems.clear(); }
    void ClearAll() override;
    const TAppliedPaymentItems& GetEnumerator() const override { return FItems; }
    void AddTrans(IAppliedPaymentPtr aTrans) override { FItems.append(std::move(aTrans)); }
    double TotalAmountToDissect(int16_t aDissectCount) const override;
    double GetPaymentToDissect(const ITransBase& aAppliedTo,
                               const IDissectInvoice& aDissect) const override;
    TAppliedPaymentItems GetItemsForDissectCount(int16_t aDissectCount) const override;
    double PaymentAppliedToDissect(const ITransBase& aAppliedTrans,
                                   int16_t aDissectCount) const override;

private:
    double Sum(const std::function<bool(const IAppliedPayment&)>& aWhich) const;

    TAppliedPaymentItems FItems;
    bool FForSubAccount = false;
};

class IAppliedPaymentMapper
{
public:
    virtual ~IAppliedPaymentMapper() = default;
    virtual void GetUnapplied(int16_t aAcctID, int16_t aSubAcctID,
                              IAppliedPaymentsListPtr aList) = 0;
    virtual void GetAppliedFromTrans(const TTransKey& aKey, IAppliedPaymentsListPtr aList) = 0;
    virtual void GetPaymentsOrCreditNotesToTrans(const TTransKey& aKey,
                                                 IAppliedPaymentsListPtr aList) = 0;
    virtual void GetPaymentsOrCreditNotesToTransDistinct(const TTransKey& aKey,
                                                         IAppliedPaymentsListPtr aList) = 0;
    virtual void GetTransactionStatus(const TTransKey& aKey, double& aAmount, double& aPaid,
                                      bool& aClosed) = 0;
    virtual void GetTransactionStatusAsAtDate(const TTransKey& aKey, TDateTime aClosingDate,
                                              double& aAmount, double& aPaid, bool& aClosed) = 0;
    virtual bool PaymentsAreAppliedFromTrans(const TTransKey& aKey) = 0;
};

// Loading the payments to an invoice refuses two applications of one payment to one
// dissection; loading the distinct payments refuses one payment listed twice. Both raise
// EQvException and keep the records loaded before the failing row.
class TAppliedPaymentMapper : public IAppliedPaymentMapper
{
public:
    TAppliedPaymentMapper();

    void GetUnapplied(int16_t aAcctID, int16_t aSubAcctID, IAppliedPaymentsListPtr aList) override;
    void GetAppliedFromTrans(const TTransKey& aKey, IAppliedPaymentsListPtr aList) override;
    void GetPaymentsOrCreditNotesToTrans(const TTransKey& aKey,
                                         IAppliedPaymentsListPtr aList) override;
    void GetPaymentsOrCreditNotesToTransDistinct(const TTransKey& aKey,
                                                 IAppliedPaymentsListPtr aList) override;
    void GetTransactionStatus(const TTransKey& aKey, double& aAmount, double& aPaid,
                              bool& aClosed) override;
    void GetTransactionStatusAsAtDate(const TTransKey& aKey, TDateTime aClosingDate,
                                      double& aAmount, double& aPaid, bool& aClosed) override;
    bool PaymentsAreAppliedFromTrans(const TTransKey& aKey) override;

private:
    bool FFound = false;
    std::unique_ptr<TAppliedPayments_DS> FPmts;
    IAppliedPaymentsListPtr FTransPayments;
};

class TAppliedPaymentsSvc
{
public:
    TAppliedPaymentsSvc();

    // Reloads when the key, the account type, the entry type or the distinct flag changed since
    // the last load, or when forced.
    void Load(TAccountType aAcctType, int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
              int16_t aTransNum, TTransEntryType_WithNull aTransType, bool aDistinctOnly,
              bool aForceRefresh);
    // The invoice's or refund's applications, or a payment's or credit note's records.
    void Refresh();

    int GetCount() const { return FPayments ? FPayments->GetCount() : 0; }
    TTransEntryType_WithNull LoadedTransType() const { return FTransType; }
    bool PaymentsAreApplied() const { return FPayments->GetPaymentsAreApplied(); }
    double TotalPaymentsApplied() const { return FPayments->GetTotalPaymentsApplied(); }
    double TotalAmount() const { return FPayments->GetTotalAmount(); }
    const IAppliedPaymentsListPtr& Payments() const { return FPayments; }
    double GetPaymentAppliedFrom(const ITransBase& aTrans) const
    {
        return FPayments->GetPaymentAppliedFrom(aTrans);
    }
    double GetPaymentTo(const ITransBase& aTrans) const
    {
        return FPayments->GetPaymentAppliedTo(aTrans);
    }
    double PaymentAppliedToDissect(const ITransBase& aAppliedTrans, int16_t aDissectCount) const
    {
        return FPayments->PaymentAppliedToDissect(aAppliedTrans, aDissectCount);
    }
    double TotalAmountToDissect(int16_t aDissectCount) const
    {
        return FPayments->TotalAmountToDissect(aDissectCount);
    }
    const TAppliedPaymentItems& GetEnumerator() const { return FPayments->GetEnumerator(); }
    void Clear() { FPayments->Clear(); }
    // Forgets the account type, entry type and interpretation; the list stays as it is.
    void ClearAll();
    bool PaymentsFoundForSpecifiedTrans(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                        int16_t aTransNum);

private:
    std::unique_ptr<IAppliedPaymentMapper> FTransPaymentsD;
    IAppliedPaymentsListPtr FPayments;
    bool FDistinctOnly = false;
    TAccountType FAcctType = atUndefined;
    TTransEntryType_WithNull FTransType = 0;
    TInterpretTransEntryTypes FInterpretedEntryType;
};

// One step of a walk over the dissections of a transaction: the transaction, whether to start
// a new walk, and the dissection found. False when there is none (further).
using TEvent_IterateDissect = std::function<bool(
    const IDissectBase& AValue, bool AFirst, int16_t& AAcctID, int16_t& ASubAcctID,
    TDateTime& APeriod, int16_t& ATransNum, int16_t& ADissectCount, bool& ADissectExists,
    double& ADissectAmount, double& ASignedDissectAmount)>;

class IIterateDissections
{
public:
    virtual ~IIterateDissections() = default;
    virtual TEvent_IterateDissect GetOnNextDissect() const = 0;
    virtual void SetOnNextDissect(TEvent_IterateDissect aValue) = 0;
};

class TIterateDissections : public IIterateDissections
{
public:
    TEvent_IterateDissect GetOnNextDissect() const override { return FOnNextDissect; }
    void SetOnNextDissect(TEvent_IterateDissect aValue) override
    {
        FOnNextDissect = std::move(aValue);
    }

private:
    TEvent_IterateDissect FOnNextDissect;
};
