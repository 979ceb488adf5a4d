/*
 * Holds one pair of account type and entry type and answers questions about it. InterpretFor sets
 * the pair, and each test reduces to one or more exact comparisons through Is, so a pair that is
 * not listed answers false everywhere. The object can be reused by calling InterpretFor again.
 */
#pragma once

// What an entry type means on an open-item trading account: the same entry type is an invoice
// to a customer and a payment to a supplier.

#include "datasets/PTypesX.h"

class TInterpretTransEntryTypes
{
public:
    // Account type 0 clears the object.
    void InterpretFor(TAccountType AAcctType, TTransEntryType_WithNull AEntryType);
    void Clear();
    static TTransEntryType_WithNull InvoiceEntryTypeFor(TAccountType AAcctType);
    static TTransEntryType_WithNull CreditNoteEntryTypeFor(TAccountType AAcctType);

    TAccountType AcctType() const { return FAcctType; }
    TTransEntryType_WithNull TransType() const { return FTransEntryType; }
    // Says only that both parts are set, not that the pair has a meaning: entry type 1 on another
    // kind of account is valid, yet each test below is false for it.
    bool Valid() const { return FAcctType != atUndefined && FTransEntryType != 0; }

    // The numbers are mirrored between the two account types: 11 and 1 swap invoice and payment, 2
    // and 12 swap credit note and refund.
    bool IsCreditSaleInvoice() const { return Is(atOpenItemCreditSale, 11); }
    bool IsCreditSalePayment() const { return Is(atOpenItemCreditSale, 1); }
    bool IsCreditSaleCreditNote() const { return Is(atOpenItemCreditSale, 2); }
    bool IsCreditSaleRefund() const { return Is(atOpenItemCreditSale, 12); }
    bool IsCreditPurchaseInvoice() const { return Is(atOpenItemCreditPurchase, 1); }
    bool IsCreditPurchasePayment() const { return Is(atOpenItemCreditPurchase, 11); }
    bool IsCreditPurchaseCreditNote() const { return Is(atOpenItemCreditPurchase, 12); }
    bool IsCreditPurchaseRefund() const { return Is(atOpenItemCreditPurchase, 2); }
    bool IsCreditSaleInvoiceOrCreditNote() const
    {
        return IsCreditSaleInvoice() || IsCreditSaleCreditNote();
    }
    bool IsCreditPurchaseInvoiceOrCreditNote() const
    {
        return IsCreditPurchaseInvoice() || IsCreditPurchaseCreditNote();
    }
    bool IsInvoice() const { return IsCreditSaleInvoice() || IsCreditPurchaseInvoice(); }
    bool IsPayment() const { return IsCreditSalePayment() || IsCreditPurchasePayment(); }
    bool IsCreditNote() const { return IsCreditSaleCreditNote() || IsCreditPurchaseCreditNote(); }
    bool IsRefund() const { return IsCreditSaleRefund() || IsCreditPurchaseRefund(); }
    // Covers 11 and 12 on a credit sale account, and 1 and 2 on a credit purchase account;
    // IsPaymentOrCreditNote covers the opposite pairs.
    bool IsInvoiceOrRefund() const { return IsInvoice() || IsRefund(); }
    bool IsPaymentOrCreditNote() const { return IsPayment() || IsCreditNote(); }
    QString EntryTypeDescription() const;

private:
    bool Is(TAccountType aAcctType, TTransEntryType aEntryType) const
    {
        return FAcctType == aAcctType && FTransEntryType == aEntryType;
    }

    TAccountType FAcctType = atUndefined;
    TTransEntryType_WithNull FTransEntryType = 0;
};
