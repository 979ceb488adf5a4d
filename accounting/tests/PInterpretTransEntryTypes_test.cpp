/*
 * Runs one interpreter object over pairs of account type and entry type and checks the document
 * name and flags derived from them. The same object is reused from row to row, so InterpretFor has
 * to replace the earlier result completely. The static lookups go the other way, from account type
 * to entry number.
 */
#include "accounting/PInterpretTransEntryTypesP.h"

#include <gtest/gtest.h>

namespace {

TEST(InterpretTransEntryTypes, SameEntryTypeMeansOppositeDocumentsForCustomersAndSuppliers)
{
    struct TCase
    {
        TAccountType Account;
        int Entry;
        const char* Description;
    };
    // Entry 11 is an invoice on a sale account but a payment on a purchase account, and 2 and 12
    // swap in the same way. A bank account, or entry 3 on a sale account, has no document name.
    const TCase cases[] = {{atOpenItemCreditSale, 11, "Invoice"},
                           {atOpenItemCreditSale, 1, "Payment"},
                           {atOpenItemCreditSale, 2, "Credit Note"},
                           {atOpenItemCreditSale, 12, "Refund"},
                           {atOpenItemCreditPurchase, 11, "Payment"},
                           {atOpenItemCreditPurchase, 1, "Invoice"},
                           {atOpenItemCreditPurchase, 12, "Credit Note"},
                           {atOpenItemCreditPurchase, 2, "Refund"},
                           {atBank, 11, "???"},
                           {atOpenItemCreditSale, 3, "???"}};
    TInterpretTransEntryTypes interpret;
    for (const TCase& c : cases) {
        interpret.InterpretFor(c.Account, TTransEntryType_WithNull(c.Entry));
        EXPECT_EQ(interpret.EntryTypeDescription(), c.Description) << c.Account << "/" << c.Entry;
        EXPECT_EQ(interpret.IsInvoiceOrRefund(),
                  QString(c.Description) == "Invoice" || QString(c.Description) == "Refund");
    }
    EXPECT_EQ(TInterpretTransEntryTypes::InvoiceEntryTypeFor(atOpenItemCreditSale), 11);
    EXPECT_EQ(TInterpretTransEntryTypes::CreditNoteEntryTypeFor(atOpenItemCreditPurchase), 12);
    EXPECT_EQ(TInterpretTransEntryTypes::InvoiceEntryTypeFor(atBank), 0);
}

TEST(InterpretTransEntryTypes, ClearedOrPartialInterpretationIsNotValid)
{
    TInterpretTransEntryTypes interpret;
    // Entry type 0 keeps the account type but is not valid; atUndefined drops the entry type too,
    // so 11 reads back as 0.
    interpret.InterpretFor(atOpenItemCreditPurchase, 0);
    EXPECT_EQ(interpret.AcctType(), atOpenItemCreditPurchase);
    EXPECT_FALSE(interpret.Valid());
    interpret.InterpretFor(atUndefined, 11);
    EXPECT_EQ(interpret.TransType(), 0);
    EXPECT_FALSE(interpret.IsPaymentOrCreditNote());
    EXPECT_EQ(interpret.EntryTypeDescription(), "???");
}

} // namespace
