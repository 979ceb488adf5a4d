/*
 * Passes writes, deletes and the walk over open invoices on to one TAppliedPayments_DS that lives
 * as long as the object, mostly as a key of account, sub-account, period and number. Spreading a
 * payment over an invoice goes first to a service from the service locator, and the closed states
 * are recalculated after it in the same transaction. The delete methods return true whenever they
 * return at all, so a failure can only show as an exception.
 */
#include "accounting/trading/PApplyPaymentTransD.h"

#include "core/base/MvNumber.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

TApplyPaymentTrans_D::TApplyPaymentTrans_D()
    : FPmts(std::make_unique<TAppliedPayments_DS>())
{}

void TApplyPaymentTrans_D::Apply(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                 int16_t aTransNum, const IPayOneTrans& aApplyCredit,
                                 double& aCreditRemainder)
{
    if (IsNearZero(aApplyCredit.GetPaymentAvailable()))
        return;
    const auto service = ServiceLocator().GetService<IApplyPaymentToDissectionsService>();
    TDbTransaction transaction(PaymentDatabase());
    service->Apply(aAcctID, aSubAcctID, aPeriod, aTransNum, aApplyCredit.GetPeriod(),
                   aApplyCredit.GetTransNum(), aApplyCredit.GetPaymentAvailable(),
                   aCreditRemainder);
    // The account and sub-account are the payment's and only the period and number come from
    // aApplyCredit, so both transactions must belong to one sub-account. Both recalculations come
    // after the service call so that they see the applications it wrote.
    FPmts->WriteClosedCalculated(
        {aAcctID, aSubAcctID, aApplyCredit.GetPeriod(), aApplyCredit.GetTransNum()});
    FPmts->WriteClosedCalculatedTransPayment({aAcctID, aSubAcctID, aPeriod, aTransNum});
    transaction.Commit();
}

void TApplyPaymentTrans_D::WriteDissectAmount(int16_t aAcctID, int16_t aSubAcctID,
                                              TDateTime aPeriod, int16_t aTransNum,
                                              const IPayOneDissect& aDissect)
{
    // The payment's own closed state is not touched here, and no transaction is opened: the two
    // writes form one unit only inside a transaction of the caller.
    FPmts->WriteDissectAmount({aAcctID, aSubAcctID, aPeriod, aTransNum}, aDissect.GetPeriod(),
                              aDissect.GetTransNum(), aDissect.GetDissectCount(),
                              aDissect.GetPaymentAvailable());
    FPmts->WriteClosedCalculated(
        {aAcctID, aSubAcctID, aDissect.GetPeriod(), aDissect.GetTransNum()});
}

bool TApplyPaymentTrans_D::Delete(const ITransBase& aPayment)
{
    FPmts->Delete(KeyOf(aPayment));
    return true;
}

bool TApplyPaymentTrans_D::DeleteInvoiceOrRefund(const ITransBase& aInvoice)
{
    FPmts->DeleteInvoiceOrRefund(KeyOf(aInvoice));
    return true;
}

bool TApplyPaymentTrans_D::DeletePaymentToInvoice(const ITransBase& aInvoice,
                                                  const ITransBase& aPayment)
{
    // Both periods come before both numbers, invoice first in each pair; a swapped pair would
    // still compile. The account and sub-account are read from the invoice alone.
    FPmts->DeletePaymentToInvoice(aInvoice.GetAccountID(), aInvoice.GetSubAccountID(),
                                  aInvoice.GetPeriod(), aPayment.GetPeriod(),
                                  aInvoice.GetTransNum(), aPayment.GetTransNum());
    return true;
}

void TApplyPaymentTrans_D::WriteUnappliedCalculated(const ITransBase& aPayment)
{
    // The amount is passed as 0 because the true asks for a calculated one; WriteUnapplied passes
    // the available amount and leaves that choice to its caller.
    FPmts->WriteUnapplied(KeyOf(aPayment), 0, true);
}

void TApplyPaymentTrans_D::WriteUnapplied(const IPayOneTrans& aPayment, bool aCalculate)
{
    FPmts->WriteUnapplied(KeyOf(aPayment), aPayment.GetPaymentAvailable(), aCalculate);
}

bool TApplyPaymentTrans_D::NextUnpaid(const ITransBase& aTrans, bool aFirst, int16_t& aAccountID,
                                      int16_t& aSubAcctID, TDateTime& aPeriod, int16_t& aTransNum)
{
    return FPmts->OpenForSubAcct(aFirst, aTrans.GetAccountID(), aTrans.GetSubAccountID(),
                                 aTrans.GetPeriod(), aAccountID, aSubAcctID, aPeriod, aTransNum);
}
