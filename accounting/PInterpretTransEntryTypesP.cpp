/*
 * Sets the account and entry type pair that the header's tests read, and gives the entry type
 * numbers and display names that belong to it.
 */
#include "accounting/PInterpretTransEntryTypesP.h"

void TInterpretTransEntryTypes::InterpretFor(TAccountType AAcctType,
                                             TTransEntryType_WithNull AEntryType)
{
    if (AAcctType == atUndefined) {
        Clear();
        return;
    }
    FAcctType = AAcctType;
    FTransEntryType = AEntryType;
}

void TInterpretTransEntryTypes::Clear()
{
    FAcctType = atUndefined;
    FTransEntryType = 0;
}

// Gives 0, the null entry type, for an account that is not open-item trading.
TTransEntryType_WithNull TInterpretTransEntryTypes::InvoiceEntryTypeFor(TAccountType AAcctType)
{
    return AAcctType == atOpenItemCreditSale ? 11 : AAcctType == atOpenItemCreditPurchase ? 1 : 0;
}

TTransEntryType_WithNull TInterpretTransEntryTypes::CreditNoteEntryTypeFor(TAccountType AAcctType)
{
    return AAcctType == atOpenItemCreditSale ? 2 : AAcctType == atOpenItemCreditPurchase ? 12 : 0;
}

QString TInterpretTransEntryTypes::EntryTypeDescription() const
{
    if (IsPayment())
        return QStringLiteral("Payment");
    if (IsCreditNote())
        return QStringLiteral("Credit Note");
    if (IsInvoice())
        return QStringLiteral("Invoice");
    if (IsRefund())
        return QStringLiteral("Refund");
    return QStringLiteral("???");
}
