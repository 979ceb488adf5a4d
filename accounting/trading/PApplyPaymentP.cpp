/*
 * Keeps payment applications in step with the transactions they link: spreads a payment over
 * invoices, rescales it when its amount drops, and cuts or removes applications when an invoice is
 * edited or deleted. TApplyPayment holds the rules and the order of steps; TApplyPaymentSvc
 * carries the steps out through its data class and payment utility. They share a working key,
 * which is the payment in Apply but the invoice in AdjustPaymentsForInvoice and
 * DeleteInvoiceOrRefund. Entry type and key must be set before payments are loaded, and unapplied
 * remainders are written before closed states.
 */
#include "accounting/trading/PApplyPaymentP.h"

#include "accounting/trading/PDissectDS.h"
#include "accounting/trading/PIteratePaidDissectionsP.h"
#include "core/base/MvNumber.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

// ChangeRestricted and OverApplied are the first text of the edit exception and say what was
// refused; the Discount texts are the second and tell the user why and how to proceed.
const QString ChangeRestricted =
    QStringLiteral("Cannot save because it would cause a change to payment amounts applied.");
const QString DiscountPaid = QStringLiteral(
    "This restriction is because the transaction includes a discount or refund amount, and it "
    "is already paid or part-paid.\r\n\r\nAmounts for this transaction may only be freely "
    "edited by first unapplying the existing payments. \r\nClick the Apply Credits button to "
    "find the transaction and unapply its existing payments.");
const QString DiscountAdded = QStringLiteral(
    "This restriction is because a discount or refund amount has been added or changed, and the "
    "transaction is already paid or part-paid.\r\n\r\nAdding a discount or refund dissection "
    "amount may only be done by first unapplying the existing payments. \r\nClick the Apply "
    "Credits button to find the transaction and unapply its existing payments.");
const QString OverApplied =
    QStringLiteral("Cannot save because it would cause a payment transaction to be over-applied. ");
const QString DiscountDeleted = QStringLiteral(
    "This restriction is because the transaction included a discount or refund amount, and the "
    "transaction is already paid or part-paid.\r\n\r\nDeleting a discount or refund dissection "
    "may only be done by first unapplying the existing payments. \r\nClick the Apply Credits "
    "button to find the transaction and unapply its existing payments.");

// The sign depends on the transaction the record is applied to, not on the paying one. Respread
// relies on the result being the amount either unchanged or negated.
double Signed(const IAppliedPayment& ARecord, double AAmount)
{
    return SignedForApplication(ARecord.GetAppliedToTransType(), ARecord.GetAppliedToCatType(),
                                AAmount);
}

// Runs the work in one database transaction: committed when it ends, undone when it raises.
template <class TWork> void InOneTransaction(TDbDatabase& ADb, TWork&& AWork)
{
    TDbTransaction transaction(ADb);
    AWork();
    transaction.Commit();
}

} // namespace

// Sets the working key that LoadPayments and the step methods read. Whoever changes it in the
// middle of an operation must put it back, as AdjustDissection does.
void TApplyPayment::SetKey(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                           int16_t ATransNum)
{
    FAcctID = AAcctID;
    FSubAcctID = ASubAcctID;
    FPeriod = APeriod;
    FTransNum = ATransNum;
}

// Reads the working key and the interpreted entry type, so both must be set first. Each call
// builds a separate list, which later writes to the database do not change; code that needs the
// new state has to load again.
std::unique_ptr<TAppliedPaymentsSvc> TApplyPayment::LoadPayments(bool ADistinctOnly)
{
    auto payments = std::make_unique<TAppliedPaymentsSvc>();
    payments->Load(FInterpretedEntryType.AcctType(), FAcctID, FSubAcctID, FPeriod, FTransNum,
                   FInterpretedEntryType.TransType(), ADistinctOnly, true);
    return payments;
}

void TApplyPayment::Apply(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID,
                          TDateTime APeriod, int16_t ATransNum, TTransEntryType ATransType,
                          double APayment, TApplyPaymentMethod AMethod, TDateTime ANewPeriod)
{
    InOneTransaction(Database(), [&] {
        FInterpretedEntryType.InterpretFor(AAcctType, ATransType);
        SetKey(AAcctID, ASubAcctID, APeriod, ATransNum);
        // Limits how recent an invoice may be for the automatic walk in NextUnpaidInvoice. The
        // overloads without this argument use the payment's own period.
        FNewestPeriod = ANewPeriod;
        auto payments = LoadPayments(false);
        const double difference = APayment - payments->TotalAmount();
        // Above and below the tolerance exclude each other.
        if (IsBelowTolerance(difference)) {
            // The payment has shrunk, so existing applications are scaled down first. With 60 of
            // 100 applied and a new payment of 70, the 60 becomes 42.
            Respread(*payments, APayment);
            if (AMethod == apmAutomatic) {
                // The list loaded earlier still holds the amounts from before the respread.
                // Reloading gives 42 applied in the example above, so 70 - 42 = 28 is left for
                // open invoices; the old list would give 70 - 60 = 10.
                payments = LoadPayments(false);
                ApplyToUnpaidInvoices(*payments, AMethod, APayment);
            }
        } else if (IsAboveTolerance(difference) || APayment > payments->TotalPaymentsApplied()) {
            // The second condition covers a payment whose amount is unchanged but not fully
            // applied: with a total of 100, 60 applied and a payment of 100, the difference is 0
            // and 40 is still to be placed. When the payment is unchanged and wholly applied, just
            // its closed state is refreshed.
            ApplyToUnpaidInvoices(*payments, AMethod, APayment);
        }
        // Comes last because the closed state depends on the applications and remainder written
        // above.
        UpdatePaymentClosedState(FAcctID, FSubAcctID, FPeriod, FTransNum);
    });
}

void TApplyPayment::Apply(TAccountType AAcctType, int16_t AAcctID, int16_t ASubAcctID,
                          TDateTime APeriod, int16_t ATransNum, TTransEntryType ATransType,
                          double APayment, TApplyPaymentMethod AMethod)
{
    Apply(AAcctType, AAcctID, ASubAcctID, APeriod, ATransNum, ATransType, APayment, AMethod,
          APeriod);
}

void TApplyPayment::Apply(TAccountType AAcctType, const ITransBase& ATrans,
                          TTransEntryType ATransType, double APayment, TApplyPaymentMethod AMethod)
{
    Apply(AAcctType, ATrans.GetAccountID(), ATrans.GetSubAccountID(), ATrans.GetPeriod(),
          ATrans.GetTransNum(), ATransType, APayment, AMethod, ATrans.GetPeriod());
}

void TApplyPayment::ApplyToUnpaidInvoices(const TAppliedPaymentsSvc& APayments,
                                          TApplyPaymentMethod AMethod, double APayment)
{
    // Counts what is applied, not the total of the list, so an existing unapplied remainder
    // becomes available again.
    double remaining = APayment - APayments.TotalPaymentsApplied();
    if (AMethod == apmAutomatic) {
        bool first = true;
        TDateTime period;
        int16_t transNum = 0;
        // The amount is tested before the walk is stepped, so no further invoice is fetched once
        // the payment is used up. If 40 is offered and 15 comes back as the remainder, the next
        // invoice is offered 15.
        while (!IsNearZero(remaining) && NextUnpaidInvoice(first, period, transNum)) {
            double remainder = remaining;
            ApplyToInvoice(transNum, remainder, period, remaining);
            remaining = remainder;
        }
    }
    // Runs for manual payments too, where it is the one step taken. Just the key is passed, not
    // remaining, so the remainder is worked out beyond this call.
    WriteUnappliedRemainder(FAcctID, FSubAcctID, FPeriod, FTransNum);
}

void TApplyPayment::Respread(const TAppliedPaymentsSvc& APayments, double APayment)
{
    // The stored records go before the scaled ones are written, as a later delete would take the
    // new ones too. The loop still works because APayments was loaded beforehand and keeps the old
    // amounts in memory.
    DeletePaymentRecords();
    const double ratio = APayment / APayments.TotalAmount();
    const int count = APayments.GetCount();
    double running = 0;
    int n = 0;
    for (const auto& record : APayments.GetEnumerator()) {
        if (!record->GetApplied())
            continue;
        // Counts applied records alone, so n can reach count just when the list holds no unapplied
        // record. With an unapplied part, the correction below is not made.
        ++n;
        double amount = RoundTo2dp(record->GetDBAmount() * ratio);
        // The last of a wholly applied payment takes what is left when the rounded amounts
        // would overshoot the new payment.
        if (n == count && APayment < Signed(*record, amount) + running) {
            // Records of 33.33, 33.33 and 33.34 cut from 100 to 20 each round to 6.67, which makes
            // 20.01. The last one therefore takes 20 - 13.34 = 6.66.
            const double need = RoundTo2dp(APayment - running);
            // need is a signed amount but the record is written unsigned by Signed, so the value
            // chosen is the one that Signed turns back into need.
            amount = Signed(*record, need) == need ? need : -need;
        }
        WriteAppliedAmount(*record, amount);
        running += Signed(*record, amount);
    }
    WriteUnappliedRemainder(FAcctID, FSubAcctID, FPeriod, FTransNum);
}

void TApplyPayment::AdjustPaymentsForInvoice(TAccountType AAcctType, int16_t AAcctID,
                                             int16_t ASubAcctID, TDateTime APeriod,
                                             int16_t ATransNum, TTransEntryType ATransType,
                                             bool ADissectionAmountEdited)
{
    InOneTransaction(Database(), [&] {
        FInterpretedEntryType.InterpretFor(AAcctType, ATransType);
        SetKey(AAcctID, ASubAcctID, APeriod, ATransNum);
        // Both lists are taken before the walk changes anything. A payment whose applications are
        // removed below must still be in distinct, because its remainder and closed state have to
        // be rewritten at the end.
        const auto distinct = LoadPayments(true);
        const auto applied = LoadPayments(false);
        bool discountInvolved = false;
        bool amountCut = false;
        bool dissectionRemoved = false;

        TDissectBase invoice;
        invoice.SetAccountID(AAcctID);
        invoice.SetSubAccountID(ASubAcctID);
        invoice.SetPeriod(APeriod);
        invoice.SetTransNum(ATransNum);
        TIteratePaidDissectionsForTrans& walker = TIteratePaidDissectionsForTrans::Create();
        // Releases the walker on every way out, including the exceptions thrown further down.
        struct TRelease
        {
            TIteratePaidDissectionsForTrans& Walker;
            ~TRelease() { Walker.Release(); }
        } release{walker};
        const TEvent_IterateDissect next = walker.GetOnNextDissect();
        bool first = true;
        int16_t acct = 0;
        int16_t sub = 0;
        TDateTime period;
        int16_t transNum = 0;
        int16_t dissectCount = 0;
        bool exists = false;
        double amount = 0;
        double signedAmount = 0;
        while (next(invoice, first, acct, sub, period, transNum, dissectCount, exists, amount,
                    signedAmount)) {
            first = false;
            // A dissection that still exists may have become too small for its payments, so these
            // are fitted to its new amount. One that is gone has its applications deleted through
            // the walker's own handler.
            if (exists) {
                AdjustDissection(*applied, dissectCount, signedAmount, discountInvolved, amountCut);
            } else {
                TDissectBase gone;
                gone.SetAccountID(acct);
                gone.SetSubAccountID(sub);
                gone.SetPeriod(period);
                gone.SetTransNum(transNum);
                gone.SetDissectCount(dissectCount);
                walker.GetOnDelete()(gone);
                dissectionRemoved = true;
            }
        }

        // The checks can follow the writes made in the loop because an exception undoes the whole
        // transaction. A discount alone does not block the save: an edit that leaves amounts and
        // dissections as they were passes.
        if (discountInvolved && (ADissectionAmountEdited || amountCut || dissectionRemoved))
            throw EEditRestrictedForTransWithDiscountOrRefundAmounts(ChangeRestricted,
                                                                     DiscountPaid);
        // An existing discount may have payments against it, but one with none on an invoice that
        // already has payments counts as newly added.
        if (distinct->PaymentsAreApplied() && HasUnpaidDiscountDissection(ATransType))
            throw EEditRestrictedForTransWithDiscountOrRefundAmounts(ChangeRestricted,
                                                                     DiscountAdded);
        for (const auto& record : distinct->GetEnumerator()) {
            // Removing a dissection frees the amounts applied to it, so each payment is tested
            // before its remainder is written. If a later payment fails, the updates of the
            // earlier ones are undone as well.
            if (dissectionRemoved &&
                PaymentWouldBeOverApplied(record->GetAccountID(), record->GetSubAccountID(),
                                          record->GetPeriod(), record->GetTransNum()))
                throw EEditRestrictedForTransWithDiscountOrRefundAmounts(OverApplied,
                                                                         DiscountDeleted);
            WriteUnappliedRemainder(record->GetAccountID(), record->GetSubAccountID(),
                                    record->GetPeriod(), record->GetTransNum());
            UpdatePaymentClosedState(record->GetAccountID(), record->GetSubAccountID(),
                                     record->GetPeriod(), record->GetTransNum());
        }
        // Uses the arguments rather than a record's key: this is the invoice itself, updated after
        // the payments applied to it.
        UpdateInvoiceClosedState(AAcctID, ASubAcctID, APeriod, ATransNum);
    });
}

// Hands the dissection's new amount to its payments in list order and cuts the first that no
// longer fits. For an amount of 100 with payments of 60 and 50, the 60 fits and leaves 40, the 50
// is cut to 40, and later payments are cut to 0.
void TApplyPayment::AdjustDissection(const TAppliedPaymentsSvc& AApplied, int16_t ADissectCount,
                                     double ASignedAmount, bool& ADiscountInvolved,
                                     bool& AAmountCut)
{
    double remaining = ASignedAmount;
    for (const auto& record : AApplied.GetEnumerator()) {
        if (!record->GetApplied() || record->GetAppliedToDissect() != ADissectCount)
            continue;
        const double amount = record->GetAmount();
        bool exceeds = false;
        if (IsBelowTolerance(remaining)) {
            ADiscountInvolved = true;
            // On a negative dissection a payment fits when it is negative too and no larger in
            // size. Against -20, a payment of -15 differs by +5 and fits, while -25 differs by -5
            // and is cut to -20; a positive payment does not fit at all.
            exceeds = !IsBelowTolerance(amount) || IsBelowTolerance(amount - remaining);
        } else if (IsBelowTolerance(amount)) {
            // A negative payment on a dissection with nothing negative left cannot fit. This also
            // catches the payments that follow a cut on a discount dissection, where remaining has
            // become 0.
            ADiscountInvolved = true;
            exceeds = true;
        } else {
            exceeds = IsAboveTolerance(amount - remaining);
        }
        if (!exceeds) {
            // Rounding keeps binary fractions from building up over many payments and tipping a
            // later comparison.
            remaining = RoundTo4dp(remaining - amount);
            continue;
        }
        AAmountCut = true;
        record->SetAmount(remaining);
        // WriteAppliedAmount takes the paying transaction from the working key, which holds the
        // invoice here. The key is switched to the payment for the write and then restored,
        // because HasUnpaidDiscountDissection reads it as the invoice afterwards.
        const int16_t acct = FAcctID;
        const int16_t sub = FSubAcctID;
        const TDateTime period = FPeriod;
        const int16_t transNum = FTransNum;
        SetKey(record->GetAccountID(), record->GetSubAccountID(), record->GetPeriod(),
               record->GetTransNum());
        // Stored as the table keeps it, so that it counts against the dissection as remaining.
        WriteAppliedAmount(*record, Signed(*record, remaining));
        SetKey(acct, sub, period, transNum);
        remaining = 0;
    }
}

// Expects the invoice in the working key. A dissection of -20 with a payments total of 0 gives
// true; the same one with -5 already applied does not.
bool TApplyPayment::HasUnpaidDiscountDissection(TTransEntryType ATransType)
{
    TTransInterfaced invoice(FAcctID, FSubAcctID, FPeriod, FTransNum);
    TDissectInvoiceListSvc dissections;
    dissections.Load_WithPaymentsTotal(invoice);
    for (int i = 0; i < dissections.GetCount(); ++i) {
        const auto dissection = dissections.GetDissection(i);
        if (IsBelowTolerance(dissection->AmountSigned(ATransType)) &&
            dissection->GetPaymentsTotal() == 0)
            return true;
    }
    return false;
}

void TApplyPayment::DeleteInvoiceOrRefund(TAccountType AAcctType, int16_t AAcctID,
                                          int16_t ASubAcctID, TDateTime APeriod, int16_t ATransNum,
                                          TTransEntryType ATransType)
{
    InOneTransaction(Database(), [&] {
        FInterpretedEntryType.InterpretFor(AAcctType, ATransType);
        SetKey(AAcctID, ASubAcctID, APeriod, ATransNum);
        // For other entry types nothing is deleted and the transaction commits without changes.
        if (FInterpretedEntryType.IsInvoiceOrRefund())
            DeleteInvoiceRecords();
    });
}

void TApplyPayment::DeleteUnappliedRecord(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod,
                                          int16_t ATransNum)
{
    InOneTransaction(Database(), [&] {
        // Refuses while the transaction still has applications, since DeletePaymentRecords removes
        // its records by key alone. The check shares the transaction with the delete and comes
        // before the working key is changed.
        if (TAppliedPaymentsSvc().PaymentsFoundForSpecifiedTrans(AAcctID, ASubAcctID, APeriod,
                                                                 ATransNum))
            throw EQvException(QStringLiteral("Payments are applied from this transaction"));
        SetKey(AAcctID, ASubAcctID, APeriod, ATransNum);
        DeletePaymentRecords();
    });
}

TApplyPaymentSvc::TApplyPaymentSvc()
    : FApplyPaymentTransD(std::make_unique<TApplyPaymentTrans_D>())
    , FTransPaymentUtil(ServiceLocator().GetService<ITransApplyPaymentUtil>())
{}

// The key's period is the newest one allowed and its number is 0, because the walk covers a
// sub-account rather than one transaction. acct and sub are dropped: ApplyToInvoice uses the
// working key's account and sub-account.
bool TApplyPaymentSvc::NextUnpaidInvoice(bool& AFirst, TDateTime& APeriod, int16_t& ATransNum)
{
    const TTransInterfaced key(AcctID(), SubAcctID(), NewestPeriod(), 0);
    int16_t acct = 0;
    int16_t sub = 0;
    const bool found = FApplyPaymentTransD->NextUnpaid(key, AFirst, acct, sub, APeriod, ATransNum);
    // Cleared here because the loop in ApplyToUnpaidInvoices does not do it; left true, it would
    // ask for a fresh walk at every step.
    AFirst = false;
    return found;
}

void TApplyPaymentSvc::ApplyToInvoice(int16_t ATransNum, double& ARemainder, TDateTime APeriod,
                                      double APaymentAvailable)
{
    // The first key is the invoice, the second the payment from the working key. Both have the
    // same type, so a swap would compile.
    ARemainder = FTransPaymentUtil->ApplyToInvoice(
        TTransInterfaced(AcctID(), SubAcctID(), APeriod, ATransNum),
        TTransInterfaced(AcctID(), SubAcctID(), Period(), TransNum()), APaymentAvailable);
}

// The record names the target dissection, while the paying transaction comes from the working key,
// which must therefore hold the payment. AAmount carries the sign used in the table, and the
// amounts in the record are not looked at.
void TApplyPaymentSvc::WriteAppliedAmount(const IAppliedPayment& ARecord, double AAmount)
{
    TPayOneDissect dissection;
    dissection.SetAccountID(ARecord.GetAccountID());
    dissection.SetSubAccountID(ARecord.GetSubAccountID());
    dissection.SetPeriod(ARecord.GetAppliedToPeriod());
    dissection.SetTransNum(ARecord.GetAppliedToTransNum());
    dissection.SetDissectCount(ARecord.GetAppliedToDissect());
    dissection.SetPaymentAvailable(AAmount);
    FApplyPaymentTransD->WriteDissectAmount(AcctID(), SubAcctID(), Period(), TransNum(),
                                            dissection);
}

// Takes an explicit key rather than the working one, so that AdjustPaymentsForInvoice can call it
// for payments while the working key is the invoice.
void TApplyPaymentSvc::WriteUnappliedRemainder(int16_t AAcctID, int16_t ASubAcctID,
                                               TDateTime APeriod, int16_t ATransNum)
{
    FTransPaymentUtil->WriteUnapplied(AAcctID, ASubAcctID, APeriod, ATransNum);
}

void TApplyPaymentSvc::DeletePaymentRecords()
{
    FApplyPaymentTransD->Delete(TTransInterfaced(AcctID(), SubAcctID(), Period(), TransNum()));
}

void TApplyPaymentSvc::DeleteInvoiceRecords()
{
    // Loaded before the delete, which removes the very records that tell which payments were
    // applied to the invoice.
    const auto distinct = LoadPayments(true);
    FApplyPaymentTransD->DeleteInvoiceOrRefund(
        TTransInterfaced(AcctID(), SubAcctID(), Period(), TransNum()));
    for (const auto& record : distinct->GetEnumerator()) {
        TPayOneTrans payment;
        payment.SetAccountID(record->GetAccountID());
        payment.SetSubAccountID(record->GetSubAccountID());
        payment.SetPeriod(record->GetPeriod());
        payment.SetTransNum(record->GetTransNum());
        // Written after the delete, so that the amounts set free count as unapplied, and before
        // the closed state, which depends on them.
        FApplyPaymentTransD->WriteUnapplied(payment, true);
        UpdatePaymentClosedState(record->GetAccountID(), record->GetSubAccountID(),
                                 record->GetPeriod(), record->GetTransNum());
    }
}

bool TApplyPaymentSvc::PaymentWouldBeOverApplied(int16_t AAcctID, int16_t ASubAcctID,
                                                 TDateTime APeriod, int16_t ATransNum)
{
    return FTransPaymentUtil->PaymentWouldBeOverApplied(AAcctID, ASubAcctID, APeriod, ATransNum);
}

void TApplyPaymentSvc::UpdateInvoiceClosedState(int16_t AAcctID, int16_t ASubAcctID,
                                                TDateTime APeriod, int16_t ATransNum)
{
    FTransPaymentUtil->UpdateInvoiceState(AAcctID, ASubAcctID, APeriod, ATransNum);
}

void TApplyPaymentSvc::UpdatePaymentClosedState(int16_t AAcctID, int16_t ASubAcctID,
                                                TDateTime APeriod, int16_t ATransNum)
{
    FTransPaymentUtil->UpdatePaymentState(AAcctID, ASubAcctID, APeriod, ATransNum);
}
