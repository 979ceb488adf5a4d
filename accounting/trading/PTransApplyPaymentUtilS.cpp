/*
 * Applies payments to invoices, either through FData for an invoice as a whole or dissection by
 * dissection in TApplyPaymentToDissectionsService. The second path looks up the invoice's entry
 * type, works out the signed unpaid amounts of its dissections and walks them once, letting
 * negative ones raise the money available before positive ones use it up. What is left goes back
 * to the caller as the credit remainder. Callers reach both classes through their interfaces,
 * which are registered at the end.
 */
#include "accounting/trading/PTransApplyPaymentUtilS.h"

#include "accounting/trading/PDissectDS.h"
#include "core/base/MvNumber.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/ioc/IocContainer.h"

#include <algorithm>

TTransApplyPaymentUtil::TTransApplyPaymentUtil()
    : FData(std::make_unique<TApplyPaymentTrans_D>())
{}

bool TTransApplyPaymentUtil::PaymentWouldBeOverApplied(int16_t aAcctID, int16_t aSubAcctID,
                                                       TDateTime aPeriod, int16_t aTransNum)
{
    // Judged by what is still unapplied on the payment: a total below the tolerance means that
    // more was applied than the payment holds.
    return IsBelowTolerance(
        FData->Payments().TotalUnAppliedFromPayment({aAcctID, aSubAcctID, aPeriod, aTransNum}));
}

double TTransApplyPaymentUtil::ApplyToInvoice(const ITransBase& aInvoice,
                                              const ITransBase& aPayment, double aAvailable)
{
    TPayOneTrans credit;
    credit.SetAccountID(aInvoice.GetAccountID());
    credit.SetSubAccountID(aInvoice.GetSubAccountID());
    credit.SetPeriod(aInvoice.GetPeriod());
    credit.SetTransNum(aInvoice.GetTransNum());
    credit.SetPaymentAvailable(aAvailable);
    // Starts at the full amount, so an Apply that leaves it untouched reports that nothing was
    // used.
    double remainder = aAvailable;
    FData->Apply(aPayment.GetAccountID(), aPayment.GetSubAccountID(), aPayment.GetPeriod(),
                 aPayment.GetTransNum(), credit, remainder);
    return remainder;
}

void TTransApplyPaymentUtil::WriteUnapplied(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                            int16_t aTransNum)
{
    FData->WriteUnappliedCalculated(TTransInterfaced(aAcctID, aSubAcctID, aPeriod, aTransNum));
}

void TTransApplyPaymentUtil::UpdateInvoiceState(int16_t aAcctID, int16_t aSubAcctID,
                                                TDateTime aPeriod, int16_t aTransNum)
{
    FData->Payments().WriteClosedCalculated({aAcctID, aSubAcctID, aPeriod, aTransNum});
}

void TTransApplyPaymentUtil::UpdatePaymentState(int16_t aAcctID, int16_t aSubAcctID,
                                                TDateTime aPeriod, int16_t aTransNum)
{
    // Takes the payment's key, where UpdateInvoiceState takes the invoice's; the two closed states
    // are calculated by different routines.
    FData->Payments().WriteClosedCalculatedTransPayment({aAcctID, aSubAcctID, aPeriod, aTransNum});
}

namespace {

struct TDissectionDue
{
    int16_t DissectCount = 0;
    // 1 or -1: how the stored amounts of this dissection count against the invoice.
    double Sign = 1;
    // Signed, in cents.
    double Unpaid = 0;
};

TTransEntryType InvoiceEntryType(const TTransKey& aInvoice)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        PaymentDatabase(), QStringLiteral("Fin_Trans_GetInvoice"), KeyValues(aInvoice));
    function->Run();
    TMvQuery& rows = *function->Dataset();
    rows.First();
    // An invoice that is not found gives type 0 rather than an error, and the signs are then
    // worked out with that type.
    return rows.Eof() ? 0 : TTransEntryType(rows.FieldByName(QStringLiteral("Type")).AsInteger());
}

// What is unpaid on each dissection, negative ones first, then by number.
QList<TDissectionDue> DissectionsDue(const ITransBase& aInvoice, TTransEntryType aInvoiceType)
{
    TDissectInvoiceListSvc dissections;
    dissections.Load_WithPaymentsTotal(aInvoice);
    QList<TDissectionDue> due;
    for (int i = 0; i < dissections.GetCount(); ++i) {
        const IDissectInvoicePtr dissection = dissections.GetDissection(i);
        const double amount = dissection->GetAmount();
        if (IsNearZero(amount))
            continue;
        const double signedAmount = dissection->AmountSigned(aInvoiceType);
        // The sign is -1 when the entry type turns the stored amount round. A stored 100 with 40
        // paid and a signed amount of -100 gives Sign -1 and Unpaid -100 + 40 = -60.
        const double sign = signedAmount * amount < 0 ? -1.0 : 1.0;
        const double unpaid = RoundTo2dp(signedAmount - sign * dissection->GetPaymentsTotal());
        // Settled dissections are dropped here, so Apply neither counts nor writes them.
        if (!IsNearZero(unpaid))
            due.append({dissection->GetDissectCount(), sign, unpaid});
    }
    std::stable_sort(due.begin(), due.end(), [](const TDissectionDue& a, const TDissectionDue& b) {
        const bool aNegative = a.Unpaid < 0;
        const bool bNegative = b.Unpaid < 0;
        return aNegative != bNegative ? aNegative : a.DissectCount < b.DissectCount;
    });
    return due;
}

} // namespace

void TApplyPaymentToDissectionsService::Apply(int16_t aAccountID, int16_t aSubAccountID,
                                              TDateTime aPeriod, int16_t aTransNum,
                                              TDateTime aToPeriod, int16_t aToTransNum,
                                              double aPaymentAvailable, double& aCreditRemainder)
{
    SetAccountID(aAccountID);
    SetSubAccountID(aSubAccountID);
    SetPeriod(aPeriod);
    SetTransNum(aTransNum);
    SetToPeriod(aToPeriod);
    SetToTransNum(aToTransNum);
    // Set before the early return, so that an amount too small to apply comes back whole.
    aCreditRemainder = aPaymentAvailable;
    if (!IsAboveTolerance(aPaymentAvailable))
        return;
    const TTransKey payment{aAccountID, aSubAccountID, aPeriod, aTransNum};
    const TTransKey invoiceKey{aAccountID, aSubAccountID, aToPeriod, aToTransNum};
    const TTransInterfaced invoice(aAccountID, aSubAccountID, aToPeriod, aToTransNum);
    const QList<TDissectionDue> due = DissectionsDue(invoice, InvoiceEntryType(invoiceKey));
    auto applied = std::make_shared<TAppliedPaymentList>();
    TAppliedPaymentMapper().GetPaymentsOrCreditNotesToTrans(invoiceKey, applied);

    double owedByOthers = 0;
    for (const TDissectionDue& dissection : due)
        if (dissection.Unpaid > 0)
            owedByOthers += dissection.Unpaid;
    double available = aPaymentAvailable;
    TAppliedPayments_DS data;
    // With 50 to apply, dissection 1 at 100 and dissection 2 at -30, number 2 comes first: its -30
    // lifts the available amount to 80. Number 1 then takes 80, which leaves 20 unpaid and a
    // remainder of 0.
    for (const TDissectionDue& dissection : due) {
        double part = 0;
        if (dissection.Unpaid < 0) {
            // Neither value is above zero, so max picks the smaller reduction: -30 against 20
            // still owed gives -20. Adding the part lowers the limit for the next negative
            // dissection.
            part = RoundTo2dp(std::max(dissection.Unpaid, -owedByOthers));
            owedByOthers += part;
        } else if (IsAboveTolerance(available)) {
            part = RoundTo2dp(std::min(dissection.Unpaid, available));
        }
        if (IsNearZero(part))
            continue;
        // The amount written is this payment's earlier share of the dissection plus the new part.
        // Period and number are enough to find that share, as both keys have the same account and
        // sub-account.
        double already = 0;
        for (const auto& item : applied->GetEnumerator())
            if (item->GetAppliedToDissect() == dissection.DissectCount &&
                item->GetPeriod().Value() == aPeriod.Value() && item->GetTransNum() == aTransNum)
                already += item->GetAmount();
        data.WriteDissectAmount(payment, aToPeriod, aToTransNum, dissection.DissectCount,
                                dissection.Sign * RoundTo4dp(already + part));
        available = RoundTo4dp(available - part);
    }
    aCreditRemainder = available;
}

void RegisterApplyPaymentServices(TContainer& aContainer)
{
    // Apply keeps the keys of its call in the object, so a shared instance would carry them from
    // one caller to the next.
    aContainer.RegisterType<ITransApplyPaymentUtil, TTransApplyPaymentUtil>().AsTransient();
    aContainer.RegisterType<IApplyPaymentToDissectionsService, TApplyPaymentToDissectionsService>()
        .AsTransient();
}
