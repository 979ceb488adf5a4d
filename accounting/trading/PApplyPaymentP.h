#pragma once

// The rules that apply payments and credit notes of open-item trading accounts to the invoices
// they settle: applying (automatically, oldest invoice first, or leaving the rest unapplied),
// re-spreading when a payment went down, cutting back the payments of an edited invoice with the
// restrictions for invoices with discount or refund amounts, and removing applications.
//
// Each public operation is one database transaction, joining one that is open: when anything
// fails, a restriction included, nothing it wrote stays.

#include "accounting/PInterpretTransEntryTypesP.h"
#include "accounting/trading/PAppliedPaymentP.h"
#include "accounting/trading/PApplyPaymentTransD.h"
#include "core/base/PExceptX.h"

enum TApplyPaymentMethod { apmUndefined, apmAutomatic, apmManual, apmLater };

// What applying payments needs done on the data.
class ITransApplyPaymentUtil
{
public:
    virtual ~ITransApplyPaymentUtil() = default;
    virtual bool PaymentWouldBeOverApplied(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                           int16_t aTransNum) = 0;
    // Applies up to aAvailable of the payment to the invoice's dissections; returns the rest.
    virtual double ApplyToInvoice(const ITransBase& aInvoice, const ITransBase& aPayment,
                                  double aAvailable) = 0;
    // The payment's unapplied record brought in line with its applications.
    virtual void WriteUnapplied(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                int16_t aTransNum) = 0;
    virtual void UpdateInvoiceState(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                    int16_t aTransNum) = 0;
    virtual void UpdatePaymentState(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                    int16_t aTransNum) = 0;
};

class TApplyPayment
{
public:
    TApplyPayment() = default;
    virtual ~TApplyPayment() = default;
    TApplyPayment(const TApplyPayment&) = delete;
    TApplyPayment& operator=(const TApplyPayment&) = delete;

    // A payment or credit note of APayment; invoices up to ANewPeriod may receive it.
    void Apply(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
               int16_t ATransNum, TTransEntryType ATransType, double APayment,
               TApplyPaymentMethod AMethod, TDateTime ANewPeriod);
    void Apply(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
               int16_t ATransNum, TTransEntryType ATransType, double APayment,
               TApplyPaymentMethod AMethod);
    void Apply(TAccountType AAcctType, const ITransBase& ATrans, TTransEntryType ATransType,
               double APayment, TApplyPaymentMethod AMethod);
    // After an invoice's dissections were saved. Raises
    // EEditRestrictedForTransWithDiscountOrRefundAmounts for an edit it may not make.
    void AdjustPaymentsForInvoice(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID,
                                  TDateTime APeriod, int16_t ATransNum, TTransEntryType ATransType,
                                  bool ADissectionAmountEdited);
    // Before an open-item transaction is deleted: an invoice's or refund's applications go and
    // their payments become unapplied; a payment or credit note is left alone.
    void DeleteInvoiceOrRefund(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID,
                               TDateTime APeriod, int16_t ATransNum, TTransEntryType ATransType);
    // Raises EQvException, deleting nothing, when anything of the payment is applied.
    void DeleteUnappliedRecord(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                               int16_t ATransNum);

    int16_t AcctID() const { return FAcctID; }
    int16_t SubAcctID() const { return FSubAcctID; }
    TDateTime Period() const { return FPeriod; }
    int16_t TransNum() const { return FTransNum; }
    TDateTime NewestPeriod() const { return FNewestPeriod; }

protected:
    virtual bool NextUnpaidInvoice(bool& AFirst, TDateTime& APeriod, int16_t& ATransNum) = 0;
    virtual void ApplyToInvoice(int16_t ATransNum, double& ARemainder, TDateTime APeriod,
                                double APaymentAvailable) = 0;
    virtual void WriteAppliedAmount(const IAppliedPayment& ARecord, double AAmount) = 0;
    virtual void WriteUnappliedRemainder(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                         int16_t ATransNum) = 0;
    virtual void DeletePaymentRecords() = 0;
    virtual void DeleteInvoiceRecords() = 0;
    virtual bool PaymentWouldBeOverApplied(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                           int16_t ATransNum) = 0;
    virtual void UpdateInvoiceClosedState(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                          int16_t ATransNum) = 0;
    virtual void UpdatePaymentClosedState(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                          int16_t ATransNum) = 0;
    // The database whose transaction each public operation runs in.
    virtual TDbDatabase& Database() = 0;

    void SetKey(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod, int16_t ATransNum);
    // The applications of the keyed transaction, loaded afresh.
    std::unique_ptr<TAppliedPaymentsSvc> LoadPayments(bool ADistinctOnly);

    TInterpretTransEntryTypes FInterpretedEntryType;

private:
    void ApplyToUnpaidInvoices(const TAppliedPaymentsSvc& APayments, TApplyPaymentMethod AMethod,
                               double APayment);
    void Respread(const TAppliedPaymentsSvc& APayments, double APayment);
    void AdjustDissection(const TAppliedPaymentsSvc& AApplied, int16_t ADissectCount,
                          double ASignedAmount, bool& ADiscountInvolved, bool& AAmountCut);
    bool HasUnpaidDiscountDissection(TTransEntryType ATransType);

    int16_t FAcctID = 0;
    int16_t FSubAcctID = 0;
    TDateTime FPeriod;
    int16_t FTransNum = 0;
    TDateTime FNewestPeriod;
};

class TApplyPaymentSvc : public TApplyPayment
{
public:
    // Takes the apply-payment utility from the container.
    TApplyPaymentSvc();

protected:
    bool NextUnpaidInvoice(bool& AFirst, TDateTime& APeriod, int16_t& ATransNum) override;
    void ApplyToInvoice(int16_t ATransNum, double& ARemainder, TDateTime APeriod,
                        double APaymentAvailable) override;
    void WriteAppliedAmount(const IAppliedPayment& ARecord, double AAmount) override;
    void WriteUnappliedRemainder(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                 int16_t ATransNum) override;
    void DeletePaymentRecords() override;
    void DeleteInvoiceRecords() override;
    bool PaymentWouldBeOverApplied(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                   int16_t ATransNum) override;
    void UpdateInvoiceClosedState(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                  int16_t ATransNum) override;
    void UpdatePaymentClosedState(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                  int16_t ATransNum) override;
    TDbDatabase& Database() override { return PaymentDatabase(); }

private:
    std::unique_ptr<TApplyPaymentTrans_D> FApplyPaymentTransD;
    std::shared_ptr<ITransApplyPaymentUtil> FTransPaymentUtil;
};
