#pragma once

// This program's apply-payment utility and the service that spreads a payment over the
// dissections of one invoice, and their registration in the container.

#include "accounting/trading/PApplyPaymentP.h"

class TContainer;

class TTransApplyPaymentUtil : public ITransApplyPaymentUtil
{
public:
    TTransApplyPaymentUtil();

    bool PaymentWouldBeOverApplied(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                   int16_t aTransNum) override;
    double ApplyToInvoice(const ITransBase& aInvoice, const ITransBase& aPayment,
                          double aAvailable) override;
    void WriteUnapplied(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                        int16_t aTransNum) override;
    void UpdateInvoiceState(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                            int16_t aTransNum) override;
    void UpdatePaymentState(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                            int16_t aTransNum) override;

private:
    std::unique_ptr<TApplyPaymentTrans_D> FData;
};

// The amount goes to the invoice's dissections in the order of their numbers, those with a
// negative signed amount (discounts, refunds) first, each up to what is unpaid on it, in cents
// rounded half to even. A negative dissection takes no more than the positive ones still owe,
// so that no invoice is paid below nothing. The rest is the credit remainder.
class TApplyPaymentToDissectionsService : public TTransInterfaced,
                                          public virtual IApplyPaymentToDissectionsService
{
public:
    TDateTime GetToPeriod() const override { return FToPeriod; }
    void SetToPeriod(TDateTime aValue) override { FToPeriod = aValue; }
    int16_t GetToTransNum() const override { return FToTransNum; }
    void SetToTransNum(int16_t aValue) override { FToTransNum = aValue; }
    void Apply(int16_t aAccountID, int16_t aSubAccountID, TDateTime aPeriod, int16_t aTransNum,
               TDateTime aToPeriod, int16_t aToTransNum, double aPaymentAvailable,
               double& aCreditRemainder) override;

private:
    TDateTime FToPeriod;
    int16_t FToTransNum = 0;
};

void RegisterApplyPaymentServices(TContainer& aContainer);
