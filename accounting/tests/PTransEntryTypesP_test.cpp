/*
 * Checks the captions of entry types and documents and the paid status of invoices, mostly as
 * tables of inputs with the expected text. The first tests pass the country or the EFT setting
 * straight to the caption functions, while a later one registers a stub country service in the
 * global container and calls the variants that take neither. Where a caption function finds no
 * match, it gives a placeholder text and returns false, and both halves of that answer are
 * checked.
 */
#include "accounting/PTransEntryTypesP.h"

#include "accounting/PTransInterfacedP.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryTypeCaptions, CaptionsByAccountTypeAndCountry)
{
    struct TCase
    {
        int Account;
        int Entry;
        bool UsesEFT;
        const char* Caption;
        bool Found;
    };
    // An entry type has a meaning only together with its account type: 11 is "Decrease Liab" on
    // 21, "Payment" on 22 and unknown on 9. The first two rows differ in the EFT setting alone,
    // which decides whether 2/3 has a caption.
    const TCase cases[] = {{2, 3, true, "EFT Payment", true},     {2, 3, false, "??????", false},
                           {9, 11, true, "??????", false},        {5, 12, true, "Float", true},
                           {7, 2, true, "Credit Note", true},     {20, 1, true, "Invoice", true},
                           {21, 11, true, "Decrease Liab", true}, {22, 11, true, "Payment", true},
                           {16, 2, true, "??????", false},        {0, 1, true, "??????", false}};
    for (const TCase& c : cases) {
        // The starting text shows that a failed lookup overwrites the caption with the placeholder
        // instead of leaving it as it was.
        QString caption = "x";
        EXPECT_EQ(TransTypeStrForCountry(c.Account, c.Entry, c.UsesEFT, caption), c.Found)
            << c.Account << "/" << c.Entry;
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption)) << c.Account << "/" << c.Entry;
    }
}

TEST(EntryTypeCaptions, DocumentCaptionsByGSTStatusFormAndCountry)
{
    struct TCase
    {
        int Account;
        int Entry;
        TGSTStatus Status;
        bool Short;
        uint16_t Country;
        const char* Caption;
    };
    // Status, form and country each change the text on their own: 6/11 at 61 is "Tax Invoice" when
    // linked, "Invoice" with gsNone and "Inv" in the short form, while 7/2 is "Credit Note" at 64
    // and "Credit Adjustment Note" at 61.
    const TCase cases[] = {{6, 11, gsGSTLinked, false, 61, "Tax Invoice"},
                           {6, 11, gsNone, false, 61, "Invoice"},
                           {6, 11, gsGSTLinked, true, 61, "Inv"},
                           {7, 2, gsInvoiceOnly, false, 64, "Credit Note"},
                           {7, 2, gsInvoiceOnly, false, 61, "Credit Adjustment Note"},
                           {19, 1, gsGSTLinked, false, 61, "Recipient Created Tax Invoice"},
                           {20, 12, gsNone, false, 61, "Credit Note"},
                           {5, 2, gsGSTLinked, false, 64, "Credit Note"},
                           {5, 1, gsGSTLinked, false, 64, "??????"},
                           {2, 11, gsNone, false, 61, "??????"}};
    for (const TCase& c : cases) {
        QString caption;
        // The expected return value follows from the caption: true unless the placeholder is
        // expected, so 5/2 must succeed and 5/1 must fail.
        EXPECT_EQ(DocTypeStrForCountry(c.Account, c.Entry, c.Status, c.Short, c.Country, caption),
                  QString::fromUtf8(c.Caption) != "??????");
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption)) << c.Account << "/" << c.Entry;
    }
}

TEST(PaidStatus, StatusAndTextFromWhatIsDueAndPaid)
{
    auto rec = TPaidStatusRec::Create(100, 0, pstInvoice, false);
    EXPECT_EQ(rec.Status, psUnpaid);
    EXPECT_EQ(rec.Desc, "Unpaid ");
    EXPECT_EQ(TPaidStatusRec::Create(100, 0, pstInvoice, true).Desc, "UNPAID ");
    EXPECT_EQ(TPaidStatusRec::Create(60, 40, pstInvoice, false).Status, psPartPaid);
    // A remainder this small counts as nothing due; a strict comparison with zero would make it
    // part-paid.
    EXPECT_EQ(TPaidStatusRec::Create(0.0000001, 100, pstInvoice, false).Status, psPaid);
    EXPECT_EQ(TPaidStatusRec::Create(0, 100, pstRefund, false).Desc, "Funded");
    // This overload takes an account type and a further number in place of the kind of text. With
    // 50 due, a 1 reads "Available" on the sale side and "Unpaid " on the purchase side, and a 5
    // gives no text at all.
    EXPECT_EQ(TPaidStatusRec::Create(50, 0, atOpenItemCreditSale, 1, false).Desc, "Available");
    EXPECT_EQ(TPaidStatusRec::Create(50, 0, atOpenItemCreditPurchase, 1, false).Desc, "Unpaid ");
    EXPECT_EQ(TPaidStatusRec::Create(50, 0, atOpenItemCreditSale, 5, false).Desc, "");
    EXPECT_EQ(PaidStatusText(psUndefined, pstInvoice), "  ??  ");
    EXPECT_EQ(PaidStatusText(psBadDebt, pstInvoice), "Bad Debt ");
}

// Answers for the dataset-country service with a code and an EFT setting fixed at construction, so
// that a test can switch country without opening a dataset.
class TFixedCountry : public IQvDatasetCountry
{
public:
    TFixedCountry(uint16_t aCode, bool aUsesEft)
        : fCode(aCode)
        , fUsesEft(aUsesEft)
    {}
    uint16_t GetCode() override { return fCode; }
    bool GetUsesEft() override { return fUsesEft; }

private:
    uint16_t fCode;
    bool fUsesEft;
};

// The captions of the open dataset follow its country, as the dataset-country service gives it.
TEST(EntryTypeCaptions, TheOpenDatasetsCountryChoosesTheCaptions)
{
    struct TCase
    {
        uint16_t Country;
        bool UsesEft;
        const char* EntryCaption;
        const char* CreditNote;
    };
    const TCase cases[] = {{61, true, "EFT Payment", "Credit Adjustment Note"},
                           {64, false, "??????", "Credit Note"}};
    for (const TCase& c : cases) {
        // Each pass starts from an empty container, so the country of the pass before is gone, and
        // registers its own before Build and the first caption call.
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(
            std::make_shared<TFixedCountry>(c.Country, c.UsesEft));
        GlobalContainer().Build();
        QString caption;
        // The return value equals the EFT setting because entry 3 on a bank account has a caption
        // only where EFT is in use.
        EXPECT_EQ(TransTypeStr(atBank, 3, caption), c.UsesEft) << c.Country;
        EXPECT_EQ(caption, c.EntryCaption) << c.Country;
        EXPECT_TRUE(DocTypeStr(7, 2, TGSTStatus(2), false, caption));
        EXPECT_EQ(caption, c.CreditNote) << c.Country;

        // A transaction's caption is its entry type's on the account type asked for.
        TTrans trans;
        trans.SetTransType(3);
        EXPECT_EQ(trans.GetTransTypeStr(atBank), c.EntryCaption) << c.Country;
        trans.SetTransType(2);
        EXPECT_EQ(trans.GetTransTypeStr(atBank), "Cheque");
        trans.SetTransType(99);
        EXPECT_EQ(trans.GetTransTypeStr(atBank), "??????");
    }
    // The container is global, so without this the stub would stay registered for the tests that
    // run later in the same process.
    ResetGlobalContainer();
}

TEST(PaidStatus, AnInvoicesStatusComesFromWhatItOwesAndWhatWasPaid)
{
    struct TCase
    {
        double Paid;
        TPaidStatusTypes Status;
        const char* Text;
    };
    const TCase cases[] = {
        {0, psUnpaid, "UNPAID "}, {40, psPartPaid, "PART-PAID "}, {100, psPaid, "PAID "}};
    for (const TCase& c : cases) {
        TTransInvoice invoice;
        invoice.SetAmount(100);
        invoice.SetAmountPaid(c.Paid);
        // The copy is taken after both amounts are set, and the status is asked for through the
        // interface. Of the 100, a payment of 40 leaves 60 due, hence part-paid, and the text
        // comes in capitals.
        const ITransInvoicePtr shared = std::make_shared<TTransInvoice>(invoice);
        const TPaidStatusRec status = shared->GetStatus();
        EXPECT_EQ(status.Status, c.Status) << c.Paid;
        EXPECT_EQ(status.Desc, c.Text) << c.Paid;
    }
}

} // namespace
