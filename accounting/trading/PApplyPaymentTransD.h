#pragma once

// What applying payments works through: the applications of one payment written to the
// dissections of one invoice inside a database transaction, the single writes and deletes, and
// the walk over a sub-account's open invoices.

#include "accounting/PTransInterfacedP.h"
#include "accounting/trading/PAppliedPaymentsDS.h"

// Spreads what a payment has available over the dissections of one invoice and writes the
// applications; what it could not apply comes back as the credit remainder. The key is the
// payment's, the "to" period and number the invoice's.
class IApplyPaymentToDissectionsService : public virtual ITransBase
{
public:
    virtual TDateTime GetToPeriod() const = 0;
    virtual void SetToPeriod(TDateTime aValue) = 0;
    virtual int16_t GetToTransNum() const = 0;
    virtual void SetToTransNum(int16_t aValue) = 0;
    virtual void Apply(int16_t aAccountID, int16_t aSubAccountID, TDateTime aPeriod,
                       int16_t aTransNum, TDateTime aToPeriod, int16_t aToTransNum,
                       double aPaymentAvailable, double& aCreditRemainder) = 0;
};

class TApplyPaymentTrans_D
{
public:
    TApplyPaymentTrans_D();

    // Applies up to the amount available of aApplyCredit to the invoice it names, in a database
    // transaction (joining one that is open), and recalculates the closed states of both. Nothing
    // happens, and the remainder is not written, when nothing is available.
    void Apply(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod, int16_t aTransNum,
               const IPayOneTrans& aApplyCredit, double& aCreditRemainder);
    // What the payment pays to one invoice dissection, then the invoice's closed state.
    void WriteDissectAmount(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                            int16_t aTransNum, const IPayOneDissect& aDissect);
    bool Delete(const ITransBase& aPayment);
    bool DeleteInvoiceOrRefund(const ITransBase& aInvoice);
    bool DeletePaymentToInvoice(const ITransBase& aInvoice, const ITransBase& aPayment);
    void WriteUnappliedCalculated(const ITransBase& aPayment);
    void WriteUnapplied(const IPayOneTrans& aPayment, bool aCalculate);
    // aTrans gives the account, the sub-account and, as its period, the newest period.
    bool NextUnpaid(const ITransBase& aTrans, bool aFirst, int16_t& aAccountID, int16_t& aSubAcctID,
                    TDateTime& aPeriod, int16_t& aTransNum);

    TAppliedPayments_DS& Payments() { return *FPmts; }

private:
    std::unique_ptr<TAppliedPayments_DS> FPmts;
};
