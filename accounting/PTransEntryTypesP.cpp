/*
 * Turns the numeric entry types of transactions into captions and works out how far an invoice,
 * refund or payment is settled. The meaning of an entry type depends on the account type, so
 * caption tables are built per account type and then searched by entry type. TransTypeStr and
 * DocTypeStr take the country settings from the dataset's service and pass them to the ForCountry
 * variants, which work from their arguments alone. The paid status follows from the amounts due
 * and paid, and its wording from the kind of transaction.
 */
#include "accounting/PTransEntryTypesP.h"

#include "core/base/MvNumber.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

#include <QHash>

namespace {

// Given to the caller when an entry type has no caption, so that a missing one is visible on
// screen or paper.
const QString NoCaption = QStringLiteral("??????");

// Captions by entry type for each account type that has them.
QHash<int, QString> EntryCaptions(int aAccountType, bool aUsesEFT)
{
    switch (aAccountType) {
    case atBank: {
        QHash<int, QString> bank = {{1, QStringLiteral("Withdrawal")},
                                    {2, QStringLiteral("Cheque")},
                                    {4, QStringLiteral("BPay")},
                                    {5, QStringLiteral("Direct Debit")},
                                    {11, QStringLiteral("Deposit")}};
        // Without EFT, type 3 has no entry, and looking it up gives the placeholder and false.
        if (aUsesEFT)
            bank.insert(3, QStringLiteral("EFT Payment"));
        return bank;
    }
    case atGSTControl:
        return {{1, QStringLiteral("Tax Collected")},
                {2, QStringLiteral("Refund Received")},
                {11, QStringLiteral("Tax Credit")},
                {12, QStringLiteral("Payment")}};
    case atStockFirm:
        return {{1, QStringLiteral("Purchase")}, {11, QStringLiteral("A/c Payment")}};
    case atCashSale:
        return {{1, QStringLiteral("Banking")},
                {2, QStringLiteral("Cash Refund")},
                {3, QStringLiteral("Expenditure")},
                {11, QStringLiteral("Cash Sale")},
                {12, QStringLiteral("Float")}};
    case atCreditSale:
    case atOpenItemCreditSale:
        return {{1, QStringLiteral("Payment")},
                {2, QStringLiteral("Credit Note")},
                {11, QStringLiteral("Invoice")},
                {12, QStringLiteral("Refund")}};
    case atInventory:
    case atCommodity:
    case atLivestock:
    case atCropPool:
    case atAsset:
        return {{1, QStringLiteral("Decrease")}, {11, QStringLiteral("Increase")}};
    case atCreditCard:
    case atLoan:
        return {{1, QStringLiteral("Charge")}, {11, QStringLiteral("Payment")}};
    case atOpenItemCreditPurchase:
    case atCreditPurchase:
        return {{1, QStringLiteral("Invoice")},
                {2, QStringLiteral("Refund")},
                {11, QStringLiteral("Payment")},
                {12, QStringLiteral("Credit Note")}};
    case atLiability:
        return {{1, QStringLiteral("Increase Liab")}, {11, QStringLiteral("Decrease Liab")}};
    default:
        // An empty table makes every lookup for such an account type fail, so no separate check is
        // needed.
        return {};
    }
}

QString CreditNoteByCountry(uint16_t aCountryCode)
{
    // Applied to tax documents only; other documents read "Credit Note" in every country.
    return aCountryCode == 64 ? QStringLiteral("Credit Note")
                              : QStringLiteral("Credit Adjustment Note");
}

QHash<int, QString> DocumentCaptions(int aAccountType, bool aTaxDocument, bool aShortForm,
                                     uint16_t aCountryCode)
{
    switch (aAccountType) {
    case atCashSale:
        // The short form is tested first and takes no account of the tax status: a tax invoice and
        // a plain invoice both give "Inv".
        if (aShortForm)
            return {{2, QStringLiteral("Ref")}, {11, QStringLiteral("Inv")}};
        if (aTaxDocument)
            return {{2, CreditNoteByCountry(aCountryCode)}, {11, QStringLiteral("Tax Invoice")}};
        return {{2, QStringLiteral("Cash Refund")}, {11, QStringLiteral("Invoice/Receipt")}};
    case atCreditSale:
    case atOpenItemCreditSale:
        if (aShortForm)
            return {{1, QStringLiteral("Rec")},
                    {2, QStringLiteral("Cr")},
                    {11, QStringLiteral("Inv")},
                    {12, QStringLiteral("Ref")}};
        return {
            {1, QStringLiteral("Receipt")},
            {2, aTaxDocument ? CreditNoteByCountry(aCountryCode) : QStringLiteral("Credit Note")},
            {11, aTaxDocument ? QStringLiteral("Tax Invoice") : QStringLiteral("Invoice")},
            {12, QStringLiteral("Refund Payment Advice")}};
    case atOpenItemCreditPurchase:
    case atCreditPurchase:
        // The numbers mirror those of credit sales: 1 is the invoice and 11 the receipt here, the
        // other way round there.
        if (aShortForm)
            return {{1, QStringLiteral("Inv")},
                    {2, QStringLiteral("Ref")},
                    {11, QStringLiteral("Rec")},
                    {12, QStringLiteral("Cr")}};
        return {
            {1, aTaxDocument ? QStringLiteral("Recipient Created Tax Invoice")
                             : QStringLiteral("Invoice")},
            {2, QStringLiteral("Refund Payment Advice")},
            {11, QStringLiteral("Receipt")},
            {12, aTaxDocument ? CreditNoteByCountry(aCountryCode) : QStringLiteral("Credit Note")}};
    default:
        return {};
    }
}

bool Lookup(const QHash<int, QString>& aCaptions, int aEntryType, QString& aCaption)
{
    // The caption is set in either case, so a caller may show it without looking at the result;
    // false says that it is the placeholder.
    aCaption = aCaptions.value(aEntryType, NoCaption);
    return aCaptions.contains(aEntryType);
}

} // namespace

bool TransTypeStr(int aAccountType, int aEntryType, QString& aCaption)
{
    const bool usesEFT = ServiceLocator().GetService<IQvDatasetCountry>()->GetUsesEft();
    return TransTypeStrForCountry(aAccountType, aEntryType, usesEFT, aCaption);
}

bool DocTypeStr(int aAccountType, int aEntryType, TGSTStatus aGSTStatus, bool aShortForm,
                QString& aCaption)
{
    const uint16_t country = ServiceLocator().GetService<IQvDatasetCountry>()->GetCode();
    return DocTypeStrForCountry(aAccountType, aEntryType, aGSTStatus, aShortForm, country,
                                aCaption);
}

bool TransTypeStrForCountry(int aAccountType, int aEntryType, bool aUsesEFT, QString& aCaption)
{
    return Lookup(EntryCaptions(aAccountType, aUsesEFT), aEntryType, aCaption);
}

bool DocTypeStrForCountry(int aAccountType, int aEntryType, TGSTStatus aGSTStatus, bool aShortForm,
                          uint16_t aCountryCode, QString& aCaption)
{
    // Either of these two statuses selects the tax wording, for example "Tax Invoice" in place of
    // "Invoice" on a credit sale. All others get the plain wording.
    const bool taxDocument = aGSTStatus == gsGSTLinked || aGSTStatus == gsInvoiceOnly;
    return Lookup(DocumentCaptions(aAccountType, taxDocument, aShortForm, aCountryCode), aEntryType,
                  aCaption);
}

QString PaidStatusText(TPaidStatusTypes aStatus, TPaidStatusTransType aKind)
{
    // These two statuses are answered before the column is computed, since the tables below have
    // no place for them. They read the same for every kind of transaction.
    if (aStatus == psUndefined)
        return QStringLiteral("  ??  ");
    if (aStatus == psBadDebt)
        return QStringLiteral("Bad Debt ");
    // The tables have three texts in the order unpaid, part-paid, paid, so the three statuses must
    // keep consecutive values in that order. A further status would need a text in each table or
    // an early return like those above.
    const int column = aStatus - psUnpaid;
    switch (aKind) {
    case pstInvoice: {
        static const QString texts[] = {QStringLiteral("Unpaid "), QStringLiteral("Part-Paid "),
                                        QStringLiteral("Paid ")};
        return texts[column];
    }
    case pstRefund: {
        static const QString texts[] = {QStringLiteral("Not Funded"), QStringLiteral("Part-Funded"),
                                        QStringLiteral("Funded")};
        return texts[column];
    }
    case pstPayment: {
        static const QString texts[] = {QStringLiteral("Available"), QStringLiteral("Part-Applied"),
                                        QStringLiteral("Applied")};
        return texts[column];
    }
    default:
        // A kind without a table gives an empty text.
        return QString();
    }
}

TPaidStatusRec TPaidStatusRec::Create(double ADue, double APayments,
                                      TPaidStatusTransType ATransType, bool AUpperCase)
{
    TPaidStatusRec rec;
    // The payments are tested first, so a transaction with nothing due and nothing paid counts as
    // unpaid. With 0 due and 100 paid it is paid, and with 40 due and 60 paid it is part-paid.
    // Near-zero tests keep rounding remainders from turning a paid item into a part-paid one.
    rec.Status = IsNearZero(APayments) ? psUnpaid : IsNearZero(ADue) ? psPaid : psPartPaid;
    // With an undefined kind the status is still set, but the description stays empty.
    if (ATransType != pstUndefined)
        rec.Desc = PaidStatusText(rec.Status, ATransType);
    if (AUpperCase)
        rec.Desc = rec.Desc.toUpper();
    return rec;
}

TPaidStatusRec TPaidStatusRec::Create(double ADue, double APayments, TAccountType AAcctType,
                                      TTransEntryType ATransType, bool AUpperCase)
{
    TPaidStatusTransType kind = pstUndefined;
    // Sales are the special case; every other account type takes the purchase meaning of the
    // numbers below. Type 11 with 0 due and 50 paid is thus a "Paid " invoice on an open-item sale
    // account, but an "Applied" payment on an open-item purchase account.
    if (AAcctType == atOpenItemCreditSale) {
        if (ATransType == 1 || ATransType == 2)
            kind = pstPayment;
        else if (ATransType == 11)
            kind = pstInvoice;
        else if (ATransType == 12)
            kind = pstRefund;
    } else if (ATransType == 1) {
        kind = pstInvoice;
    } else if (ATransType == 2) {
        kind = pstRefund;
    } else if (ATransType == 11 || ATransType == 12) {
        kind = pstPayment;
    }
    // A type outside 1, 2, 11 and 12 arrives here as undefined and yields a status without a text.
    return Create(ADue, APayments, kind, AUpperCase);
}
