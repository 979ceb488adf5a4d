/*
 * Keeps applications of payments to invoice dissections in a keyed in-memory list and fills that
 * list from database routines. The service's Load compares the requested key and entry type with
 * what it holds, and Refresh then picks one mapper call by whether the entry type is an invoice or
 * refund. The mapper hands the dataset a callback that clears the list, turns each row into a
 * record, checks it where the routine needs that, and adds it. The list's key doubles as the query
 * key, so it must be set before a refresh. Totals are computed from the items on each call, so
 * there is no cached sum to keep in step.
 */
#include "accounting/trading/PAppliedPaymentP.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "database/access/MvDB.h"

// The sign is kept when both tests agree and flipped when they differ. With 50, type 12 on a
// revenue dissection gives 50, type 12 on another category gives -50, and type 5 on another
// category gives 50 again. Applying the function twice with the same type and category returns the
// starting amount, which is why it serves both directions.
double SignedForApplication(TTransEntryType aInvoiceType, TCategoryType aCatType, double aAmount)
{
    const bool kept = (aInvoiceType >= 11 && aInvoiceType <= 20) == (aCatType == ctRevenue);
    // An amount near zero is returned as it is, so a zero never becomes negative zero.
    return kept || IsNearZero(aAmount) ? aAmount : -aAmount;
}

namespace {

// Matches on the full four-part transaction key. Periods are compared by exact value, not by
// month, so both sides must hold the period in the same form.
bool SameKey(const ITransBase& aLeft, const ITransBase& aRight)
{
    return aLeft.GetAccountID() == aRight.GetAccountID() &&
           aLeft.GetSubAccountID() == aRight.GetSubAccountID() &&
           aLeft.GetPeriod().Value() == aRight.GetPeriod().Value() &&
           aLeft.GetTransNum() == aRight.GetTransNum();
}

// Compares the item's target with the transaction. A record has no separate target account, so its
// own account and sub-account stand for both ends: an application stays within one sub-account.
bool AppliedTo(const IAppliedPayment& aItem, const ITransBase& aTrans)
{
    return aItem.GetAccountID() == aTrans.GetAccountID() &&
           aItem.GetSubAccountID() == aTrans.GetSubAccountID() &&
           aItem.GetAppliedToPeriod().Value() == aTrans.GetPeriod().Value() &&
           aItem.GetAppliedToTransNum() == aTrans.GetTransNum();
}

} // namespace

bool TAppliedPaymentList::ChangeAccount(int16_t aAcctID, int16_t aSubAcctID)
{
    if (GetAccountID() == aAcctID && GetSubAccountID() == aSubAcctID)
        return false;
    // ClearAll has to come before the setters, as it zeroes the key and resets FForSubAccount
    // along with dropping the items.
    ClearAll();
    SetAccountID(aAcctID);
    SetSubAccountID(aSubAcctID);
    FForSubAccount = true;
    return true;
}

// Returns false and keeps the items when the key is unchanged, which lets a caller skip reading
// them again. On a new key the old items go, because they belong to another transaction.
bool TAppliedPaymentList::ChangeTransaction(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                            int16_t aTransNum)
{
    if (GetAccountID() == aAcctID && GetSubAccountID() == aSubAcctID &&
        GetPeriod().Value() == aPeriod.Value() && GetTransNum() == aTransNum)
        return false;
    ClearAll();
    SetAccountID(aAcctID);
    SetSubAccountID(aSubAcctID);
    SetPeriod(aPeriod);
    SetTransNum(aTransNum);
    FForSubAccount = false;
    return true;
}

void TAppliedPaymentList::ClearAll()
{
    FItems.clear();
    SetAccountID(0);
    SetSubAccountID(0);
    SetPeriod(TDateTime());
    SetTransNum(0);
    FForSubAccount = false;
}

bool TAppliedPaymentList::IsValid() const
{
    const bool account = GetAccountID() != 0 && GetSubAccountID() != 0;
    if (FForSubAccount)
        return account;
    return account && GetPeriod().Value() != 0 && GetTransNum() != 0;
}

// Adds the signed amounts of the items that pass the test, or 0 when none do. It doesn't look at
// the key, so callers that need a complete key test IsValid themselves.
double TAppliedPaymentList::Sum(const std::function<bool(const IAppliedPayment&)>& aWhich) const
{
    double total = 0;
    for (const auto& item : FItems)
        if (aWhich(*item))
            total += item->GetAmount();
    return total;
}

// An incomplete key gives 0 even if the list holds items.
double TAppliedPaymentList::GetTotalAmount() const
{
    return IsValid() ? Sum([](const IAppliedPayment&) { return true; }) : 0.0;
}

bool TAppliedPaymentList::GetPaymentsAreApplied() const
{
    if (!IsValid())
        return false;
    for (const auto& item : FItems)
        if (item->GetApplied())
            return true;
    return false;
}

double TAppliedPaymentList::GetTotalPaymentsApplied() const
{
    return IsValid() ? Sum([](const IAppliedPayment& a) { return a.GetApplied(); }) : 0.0;
}

// Sums by target, while GetPaymentAppliedFrom sums by the paying transaction's own key. On a list
// loaded for an invoice the first gives what was paid to it, the second what one payment
// contributed.
double TAppliedPaymentList::GetPaymentAppliedTo(const ITransBase& aTrans) const
{
    return Sum([&](const IAppliedPayment& a) { return AppliedTo(a, aTrans); });
}

double TAppliedPaymentList::GetPaymentAppliedFrom(const ITransBase& aTrans) const
{
    return Sum([&](const IAppliedPayment& a) { return SameKey(a, aTrans); });
}

double TAppliedPaymentList::TotalAmountToDissect(int16_t aDissectCount) const
{
    return Sum([&](const IAppliedPayment& a) { return a.GetAppliedToDissect() == aDissectCount; });
}

// Returns the amount of the first matching item only. If payments of 30 and 20 reach the same
// dissection, this gives 30 where PaymentAppliedToDissect gives 50.
double TAppliedPaymentList::GetPaymentToDissect(const ITransBase& aAppliedTo,
                                                const IDissectInvoice& aDissect) const
{
    for (const auto& item : FItems)
        if (AppliedTo(*item, aAppliedTo) &&
            item->GetAppliedToDissect() == aDissect.GetDissectCount())
            return item->GetAmount();
    return 0;
}

// The result shares its records with the list, so a change made through a returned item shows in
// the list and its sums as well.
TAppliedPaymentItems TAppliedPaymentList::GetItemsForDissectCount(int16_t aDissectCount) const
{
    TAppliedPaymentItems items;
    for (const auto& item : FItems)
        if (item->GetAppliedToDissect() == aDissectCount)
            items.append(item);
    return items;
}

double TAppliedPaymentList::PaymentAppliedToDissect(const ITransBase& aAppliedTrans,
                                                    int16_t aDissectCount) const
{
    return Sum([&](const IAppliedPayment& a) {
        return AppliedTo(a, aAppliedTrans) && a.GetAppliedToDissect() == aDissectCount;
    });
}

namespace {

// A null column becomes a default TDateTime instead of being converted.
TDateTime DateOf(TDbQuery& aRows, const char* aColumn)
{
    const TDbField field = aRows.FieldByName(QLatin1String(aColumn));
    return field.IsNull() ? TDateTime() : TDateTime::FromDateTime(field.AsDateTime());
}

// Narrows to the 16-bit width of the key fields, so the column must hold values from -32768 to
// 32767.
int16_t IntOf(TDbQuery& aRows, const char* aColumn)
{
    return int16_t(aRows.FieldByName(QLatin1String(aColumn)).AsInteger());
}

double FloatOf(TDbQuery& aRows, const char* aColumn)
{
    return aRows.FieldByName(QLatin1String(aColumn)).AsFloat();
}

// The columns that name the payment and its target differ between the routines.
struct TLoaderColumns
{
    const char* Period;
    const char* TransNum;
    const char* Type;
    const char* Date;
    const char* ToPeriod = nullptr; // null: the rows have no target
    const char* ToTransNum = nullptr;
    const char* ToDissect = nullptr;
    const char* ToTransType = nullptr;
    const char* ToCatType = nullptr;
    const char* DBAmount = nullptr;
    const char* Amount = nullptr;
};

// Builds a record from the current row without moving the query. Fields whose columns aren't named
// keep the record's defaults, so a row set without an amount column yields records with amount 0.
std::shared_ptr<TPaymentTrans> ReadRecord(TDbQuery& aRows, const TLoaderColumns& aColumns)
{
    auto record = std::make_shared<TPaymentTrans>();
    record->SetApplied(aRows.FieldByName(QStringLiteral("Applied")).AsBoolean());
    record->SetAccountID(IntOf(aRows, "Account ID"));
    record->SetSubAccountID(IntOf(aRows, "SubAccount ID"));
    record->SetPeriod(DateOf(aRows, aColumns.Period));
    record->SetTransNum(IntOf(aRows, aColumns.TransNum));
    record->SetTransType(TTransEntryType(IntOf(aRows, aColumns.Type)));
    record->SetPaymentDate(DateOf(aRows, aColumns.Date));
    if (aColumns.ToPeriod) {
        record->SetAppliedToPeriod(DateOf(aRows, aColumns.ToPeriod));
        record->SetAppliedToTransNum(IntOf(aRows, aColumns.ToTransNum));
        record->SetAppliedToDissect(IntOf(aRows, aColumns.ToDissect));
        record->SetAppliedToTransType(TTransEntryType(IntOf(aRows, aColumns.ToTransType)));
        record->SetAppliedToCatType(TCategoryType(IntOf(aRows, aColumns.ToCatType)));
    }
    if (aColumns.DBAmount)
        record->SetDBAmount(FloatOf(aRows, aColumns.DBAmount));
    if (aColumns.Amount)
        record->SetAmount(FloatOf(aRows, aColumns.Amount));
    return record;
}

QString MonthYear(TDateTime aPeriod)
{
    const QDate date = aPeriod.ToDate();
    return QStringLiteral("%1-%2").arg(date.month()).arg(date.year());
}

QString PaymentText(const IAppliedPayment& aRecord)
{
    return QStringLiteral("Payment...\r\nAccountID : %1\r\nSubAccID  : %2\r\nPeriod    : %3\r\n"
                          "TransNum  : %4\r\n")
        .arg(aRecord.GetAccountID())
        .arg(aRecord.GetSubAccountID())
        .arg(MonthYear(aRecord.GetPeriod()))
        .arg(aRecord.GetTransNum());
}

// The Applied flag counts as part of the identity, so an applied and an unapplied record of the
// same payment are not taken for duplicates.
bool SamePayment(const IAppliedPayment& aLeft, const IAppliedPayment& aRight)
{
    return aLeft.GetApplied() == aRight.GetApplied() && SameKey(aLeft, aRight);
}

// Compares the new record with those already loaded, on payment and full target. One payment may
// appear for dissections 1 and 2 of an invoice, but a second row for dissection 1 raises the
// exception.
void CheckOneAmountPerDissection(const IAppliedPaymentsList& aList, const IAppliedPayment& aNew)
{
    for (const auto& item : aList.GetEnumerator())
        if (SamePayment(*item, aNew) &&
            item->GetAppliedToPeriod().Value() == aNew.GetAppliedToPeriod().Value() &&
            item->GetAppliedToTransNum() == aNew.GetAppliedToTransNum() &&
            item->GetAppliedToDissect() == aNew.GetAppliedToDissect())
            throw EQvException(
                QStringLiteral("More than one amount applied to a dissection from the same "
                               "payment.\r\n") +
                PaymentText(aNew) +
                QStringLiteral("To Invoice...\r\nInvoice Period  : %1\r\nInvoice TransNum: %2\r\n"
                               "Invoice Dissect : %3")
                    .arg(MonthYear(aNew.GetAppliedToPeriod()))
                    .arg(aNew.GetAppliedToTransNum())
                    .arg(aNew.GetAppliedToDissect()));
}

// Stricter than the check above: the target is ignored, so a payment may appear only once in the
// whole list.
void CheckDistinct(const IAppliedPaymentsList& aList, const IAppliedPayment& aNew)
{
    for (const auto& item : aList.GetEnumerator())
        if (SamePayment(*item, aNew))
            throw EQvException(
                QStringLiteral("More than one distinct payment trans for invoice.\r\n") +
                PaymentText(aNew));
}

using TCheck = void (*)(const IAppliedPaymentsList&, const IAppliedPayment&);

// Returns the row handler that a dataset routine calls with its results. List pointer and column
// names are captured by value, so the handler stays usable after this function returns.
TOnRows Loader(const IAppliedPaymentsListPtr& aList, const TLoaderColumns& aColumns,
               TCheck aCheck = nullptr)
{
    return [aList, aColumns, aCheck](TDbQuery& aRows) {
        // Clear drops the items but leaves the list's key, which the service still needs for its
        // next refresh.
        aList->Clear();
        for (aRows.First(); !aRows.Eof(); aRows.Next()) {
            const auto record = ReadRecord(aRows, aColumns);
            // The check runs before AddTrans; afterwards the record would be found in the list and
            // clash with itself.
            if (aCheck)
                aCheck(*aList, *record);
            aList->AddTrans(record);
        }
    };
}

} // namespace

TAppliedPaymentMapper::TAppliedPaymentMapper()
    : FPmts(std::make_unique<TAppliedPayments_DS>())
{}

void TAppliedPaymentMapper::GetUnapplied(int16_t aAcctID, int16_t aSubAcctID,
                                         IAppliedPaymentsListPtr aList)
{
    FTransPayments = std::move(aList);
    // These rows have no target, so the five To members stay null. Amount is set by name because
    // it comes after them in the struct.
    TLoaderColumns columns{"Period", "Trans Num", "Type", "PaymentDate"};
    columns.Amount = "Payment";
    FPmts->UnappliedPaymentsForSubacct(aAcctID, aSubAcctID, Loader(FTransPayments, columns));
}

// The routine is queried from the payment's side, so "Period" and "Trans Num" identify the payment
// and the AppliedTo columns its target.
void TAppliedPaymentMapper::GetAppliedFromTrans(const TTransKey& aKey,
                                                IAppliedPaymentsListPtr aList)
{
    FTransPayments = std::move(aList);
    FPmts->AppliedFromPayment(
        aKey,
        Loader(FTransPayments, {"Period", "Trans Num", "PaymentType", "PaymentDate",
                                "AppliedToPeriod", "AppliedToTransNum", "AppliedToDissect",
                                "ToTransType", "ToCategoryType", "Payment", "SignedPayment"}));
}

// Here the roles are swapped: "Period" and "Trans Num" belong to the invoice, and the payment has
// its own prefixed columns. Mixing up the two column sets would exchange payment and target in
// each record.
void TAppliedPaymentMapper::GetPaymentsOrCreditNotesToTrans(const TTransKey& aKey,
                                                            IAppliedPaymentsListPtr aList)
{
    FTransPayments = std::move(aList);
    FPmts->PaymentsToInvoice(aKey,
                             Loader(FTransPayments,
                                    {"PaymentPeriod", "PaymentTransNum", "PaymentType",
                                     "PaymentDate", "Period", "Trans Num", "Dissect Count",
                                     "TransType", "Category Type", "Payment", "SignedPayment"},
                                    CheckOneAmountPerDissection));
}

// Reads only the payment's identity, type and date. The records have no target or amounts, so sums
// over this list are 0.
void TAppliedPaymentMapper::GetPaymentsOrCreditNotesToTransDistinct(const TTransKey& aKey,
                                                                    IAppliedPaymentsListPtr aList)
{
    FTransPayments = std::move(aList);
    FPmts->PaymentsToInvoiceDistinct(
        aKey, Loader(FTransPayments, {"Period", "Trans Num", "Type", "Date"}, CheckDistinct));
}

void TAppliedPaymentMapper::GetTransactionStatus(const TTransKey& aKey, double& aAmount,
                                                 double& aPaid, bool& aClosed)
{
    FPmts->TransactionStatus(aKey, aAmount, aPaid, aClosed);
}

void TAppliedPaymentMapper::GetTransactionStatusAsAtDate(const TTransKey& aKey,
                                                         TDateTime aClosingDate, double& aAmount,
                                                         double& aPaid, bool& aClosed)
{
    FPmts->TransactionStatusAsAtDate(aKey, aClosingDate, aAmount, aPaid, aClosed);
}

// Uses the same routine as GetAppliedFromTrans but builds no records and stops at the first
// applied row.
bool TAppliedPaymentMapper::PaymentsAreAppliedFromTrans(const TTransKey& aKey)
{
    // FFound is a member and still holds the previous answer, and a result without rows wouldn't
    // change it, so it is reset first.
    FFound = false;
    FPmts->AppliedFromPayment(aKey, [this](TDbQuery& aRows) {
        for (aRows.First(); !aRows.Eof() && !FFound; aRows.Next())
            FFound = aRows.FieldByName(QStringLiteral("Applied")).AsBoolean();
    });
    return FFound;
}

TAppliedPaymentsSvc::TAppliedPaymentsSvc()
    : FTransPaymentsD(std::make_unique<TAppliedPaymentMapper>())
    , FPayments(std::make_shared<TAppliedPaymentList>())
{}

void TAppliedPaymentsSvc::Load(TAccountType aAcctType, int16_t aAcctID, int16_t aSubAcctID,
                               TDateTime aPeriod, int16_t aTransNum,
                               TTransEntryType_WithNull aTransType, bool aDistinctOnly,
                               bool aForceRefresh)
{
    // Called first and unconditionally, because it also stores the new key. Placed after the other
    // tests in the || chain, it could be skipped and leave the old key in the list.
    bool changed = FPayments->ChangeTransaction(aAcctID, aSubAcctID, aPeriod, aTransNum);
    changed = changed || aAcctType != FAcctType || aTransType != FTransType ||
              aDistinctOnly != FDistinctOnly;
    if (changed) {
        FAcctType = aAcctType;
        FTransType = aTransType;
        FDistinctOnly = aDistinctOnly;
        // Interpretation depends only on account type and entry type, so a forced refresh with
        // nothing changed reuses the earlier result.
        FInterpretedEntryType.InterpretFor(aAcctType, aTransType);
    }
    if (aForceRefresh || changed)
        Refresh();
}

void TAppliedPaymentsSvc::Refresh()
{
    // Tested before the list is cleared, so an entry type that can't be interpreted raises the
    // exception with the items untouched.
    if (!FInterpretedEntryType.Valid())
        throw EQvException(
            QStringLiteral("Invalid InterpretedEntryType in TTransactionPaymentsList"));
    FPayments->Clear();
    // The key comes from the list itself, as set by ChangeTransaction; Clear above removed only
    // the items.
    const TTransKey key = KeyOf(*FPayments);
    const bool invoice = FInterpretedEntryType.IsInvoiceOrRefund();
    if (FDistinctOnly) {
        // The distinct listing exists only from the invoice's side. Asking for it with a payment
        // type raises the exception after the list has been emptied.
        if (!invoice)
            throw EQvException(QStringLiteral(
                "Payment entry types not implemented for PaymentsToInvoiceDistinct"));
        FTransPaymentsD->GetPaymentsOrCreditNotesToTransDistinct(key, FPayments);
    } else if (invoice) {
        FTransPaymentsD->GetPaymentsOrCreditNotesToTrans(key, FPayments);
    } else {
        FTransPaymentsD->GetAppliedFromTrans(key, FPayments);
    }
}

// Resetting the account type makes the next Load with a defined type count as changed, so it reads
// again even for the same transaction key.
void TAppliedPaymentsSvc::ClearAll()
{
    FAcctType = atUndefined;
    FTransType = 0;
    FInterpretedEntryType.Clear();
}

// Asks the database directly and leaves the loaded list and its key alone, so it can be used for
// another transaction between loads.
bool TAppliedPaymentsSvc::PaymentsFoundForSpecifiedTrans(int16_t aAcctID, int16_t aSubAcctID,
                                                         TDateTime aPeriod, int16_t aTransNum)
{
    return FTransPaymentsD->PaymentsAreAppliedFromTrans({aAcctID, aSubAcctID, aPeriod, aTransNum});
}
