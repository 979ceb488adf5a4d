/*
 * Checks the list that holds what a payment is applied to, first in memory and then loaded from
 * the database. The first test fills a list by hand and reads its sums per transaction and per
 * invoice line. The load tests go through the service, where the entry type and the distinct flag
 * decide which stored routine supplies the rows. They count or alter the routine calls to show
 * when a load really runs and which results it refuses.
 */
#include "accounting/trading/tests/PaymentTestSupport.h"

namespace {

// Builds one row of the same payment, transaction 4 of April 2010. The applied-to fields are set
// only for an applied row, so the two numbers passed with an unapplied one are ignored.
std::shared_ptr<TPaymentTrans> Record(bool aApplied, int16_t aToTransNum, int16_t aToDissect,
                                      double aAmount)
{
    auto record = std::make_shared<TPaymentTrans>();
    record->SetAccountID(7);
    record->SetSubAccountID(13);
    record->SetPeriod(TDateTime::EncodeDate(2010, 4, 1));
    record->SetTransNum(4);
    record->SetApplied(aApplied);
    if (aApplied) {
        record->SetAppliedToPeriod(TDateTime::EncodeDate(2010, 4, 1));
        record->SetAppliedToTransNum(aToTransNum);
        record->SetAppliedToDissect(aToDissect);
    }
    record->SetAmount(aAmount);
    return record;
}

TEST(AppliedPaymentList, SumsWhatAPaymentAppliesAndWhatIsLeft)
{
    TAppliedPaymentList list;
    // True means that the key changed. It has to be set before the sums are read, since they count
    // only under a valid key.
    EXPECT_TRUE(list.ChangeTransaction(7, 13, TDateTime::EncodeDate(2010, 4, 1), 4));
    list.AddTrans(Record(false, 0, 0, 40));
    list.AddTrans(Record(true, 2, 1, 30));
    list.AddTrans(Record(true, 2, 2, 30));
    EXPECT_DOUBLE_EQ(list.GetTotalAmount(), 100);
    EXPECT_DOUBLE_EQ(list.GetTotalPaymentsApplied(), 60);
    EXPECT_TRUE(list.GetPaymentsAreApplied());

    const TTransInterfaced invoice(7, 13, TDateTime::EncodeDate(2010, 4, 1), 2);
    const TTransInterfaced other(7, 13, TDateTime::EncodeDate(2010, 5, 1), 2);
    // Both invoice lines count here, 30 + 30; the 40 left unapplied belongs to no invoice.
    EXPECT_DOUBLE_EQ(list.GetPaymentAppliedTo(invoice), 60);
    EXPECT_DOUBLE_EQ(list.GetPaymentAppliedTo(other), 0) << "periods compare exactly";
    EXPECT_DOUBLE_EQ(list.PaymentAppliedToDissect(invoice, 2), 30);
    EXPECT_DOUBLE_EQ(list.TotalAmountToDissect(1), 30);
    EXPECT_EQ(list.GetItemsForDissectCount(2).size(), 1);
    // The list's own record serves as the key of the paying transaction. Seen from that side the
    // unapplied 40 counts too, hence 100 and not 60.
    EXPECT_DOUBLE_EQ(list.GetPaymentAppliedFrom(*list.GetEnumerator().first()), 100);
    TDissectInvoice second;
    second.SetDissectCount(2);
    EXPECT_DOUBLE_EQ(list.GetPaymentToDissect(invoice, second), 30);

    EXPECT_FALSE(list.ChangeTransaction(7, 13, TDateTime::EncodeDate(2010, 4, 1), 4));
    EXPECT_EQ(list.GetCount(), 3) << "the same key keeps the items";
    EXPECT_FALSE(list.ChangeAccount(7, 13));
    // Moving to another account drops the items, because they belong to the old key.
    EXPECT_TRUE(list.ChangeAccount(7, 14));
    EXPECT_EQ(list.GetCount(), 0);

    // A key with period 0 is not valid: nothing counts, whatever the list holds.
    EXPECT_TRUE(list.ChangeTransaction(7, 13, TDateTime(), 4));
    // The record is in the list, so the zeros below come from the key and not from an empty list.
    list.AddTrans(Record(true, 2, 1, 30));
    EXPECT_DOUBLE_EQ(list.GetTotalAmount(), 0);
    EXPECT_DOUBLE_EQ(list.GetTotalPaymentsApplied(), 0);
    EXPECT_FALSE(list.GetPaymentsAreApplied());
}

class AppliedPaymentLoadTest : public PaymentTest
{
protected:
    // Rebuilds the part of the error text that identifies the payment. The period is written out
    // as 4-2010, so it suits payments of April 2010 only.
    QString PaymentText(const TOpenItemDoc& aPayment)
    {
        return QStringLiteral("Payment...\r\nAccountID : %1\r\nSubAccID  : %2\r\nPeriod    : "
                              "4-2010\r\nTransNum  : %3\r\n")
            .arg(aPayment.Account)
            .arg(aPayment.SubAccount)
            .arg(aPayment.TransNum);
    }

    // Returns the message, so that a load which wrongly succeeds shows up as a readable text
    // difference. Exceptions of other types pass through and fail the test themselves.
    template <class TLoad> QString Failure(TLoad&& aLoad)
    {
        try {
            aLoad();
        } catch (const EQvException& e) {
            return e.Message();
        }
        return QStringLiteral("no exception");
    }
};

TEST_P(AppliedPaymentLoadTest, LoadsByEntryTypeAndOnlyWhenTheKeyChanged)
{
    int runs = 0;
    // Counts the real trips to the database; the service's results alone would not show whether it
    // had loaded again.
    Intercept("Fin_Trans_AppliedFromPayment", [&runs] { ++runs; });
    const TOpenItemDoc payment = f.HillPayment;
    TAppliedPaymentsSvc svc;
    const auto load = [&](bool aForce) {
        svc.Load(atOpenItemCreditSale, int16_t(payment.Account), int16_t(payment.SubAccount),
                 payment.Period, int16_t(payment.TransNum), 1, false, aForce);
    };
    load(false);
    // The same key without force is answered from the rows already held, so the count stays at
    // one.
    load(false);
    EXPECT_EQ(runs, 1);
    load(true);
    EXPECT_EQ(runs, 2);
    // Stops the test here if the list is empty, as first() below needs an item.
    ASSERT_EQ(svc.GetCount(), 1);
    // This reference is used only until the next Load, which fills the list anew.
    const IAppliedPayment& record = *svc.GetEnumerator().first();
    EXPECT_TRUE(record.GetApplied());
    EXPECT_EQ(record.GetAppliedToTransNum(), f.HillInvoice.TransNum);
    EXPECT_EQ(record.GetAppliedToTransType(), 11);
    EXPECT_DOUBLE_EQ(record.GetDBAmount(), 1150);
    EXPECT_DOUBLE_EQ(svc.TotalAmount(), 1150);

    // The invoice, as the payments applied to it see it.
    const TOpenItemDoc invoice = f.HillInvoice;
    // Type 11 with the distinct flag asks from the invoice's side: each record is then a payment,
    // and its own transaction number is the payment's.
    svc.Load(atOpenItemCreditSale, int16_t(invoice.Account), int16_t(invoice.SubAccount),
             invoice.Period, int16_t(invoice.TransNum), 11, true, false);
    ASSERT_EQ(svc.GetCount(), 1);
    EXPECT_EQ(svc.GetEnumerator().first()->GetTransNum(), payment.TransNum);

    EXPECT_TRUE(svc.PaymentsFoundForSpecifiedTrans(int16_t(payment.Account),
                                                   int16_t(payment.SubAccount), payment.Period,
                                                   int16_t(payment.TransNum)));
    // The credit note is a credit as well, but nothing has been applied from it.
    EXPECT_FALSE(svc.PaymentsFoundForSpecifiedTrans(
        int16_t(f.HillCreditNote.Account), int16_t(f.HillCreditNote.SubAccount),
        f.HillCreditNote.Period, int16_t(f.HillCreditNote.TransNum)));

    auto unapplied = std::make_shared<TAppliedPaymentList>();
    // The mapper fills a list supplied by the caller. The client's payment of 1150.00 is fully
    // applied, so only the credit note's 60.00 appears.
    TAppliedPaymentMapper().GetUnapplied(int16_t(f.Customers), int16_t(f.HillCountry), unapplied);
    ASSERT_EQ(unapplied->GetCount(), 1);
    EXPECT_EQ(unapplied->GetEnumerator().first()->GetTransNum(), f.HillCreditNote.TransNum);
    EXPECT_DOUBLE_EQ(unapplied->GetEnumerator().first()->GetAmount(), 60);
}

TEST_P(AppliedPaymentLoadTest, InconsistentApplicationsAreRefused)
{
    const TOpenItemDoc invoice = f.HillInvoice;
    const TOpenItemDoc payment = f.HillPayment;
    const auto load = [&](TAccountType aType, TTransEntryType_WithNull aEntry, bool aDistinct) {
        return Failure([&] {
            // A new service and a forced load each time, so that no rows held from an earlier case
            // can hide the error.
            TAppliedPaymentsSvc().Load(aType, int16_t(invoice.Account), int16_t(invoice.SubAccount),
                                       invoice.Period, int16_t(invoice.TransNum), aEntry, aDistinct,
                                       true);
        });
    };
    EXPECT_EQ(load(atUndefined, 11, false),
              "Invalid InterpretedEntryType in TTransactionPaymentsList");
    EXPECT_EQ(load(atOpenItemCreditSale, 1, true),
              "Payment entry types not implemented for PaymentsToInvoiceDistinct");

    // Each routine in turn hands every row over twice.
    const auto doubled = [this](const QString& aRoutine) {
        // The present body is copied before it is replaced, so the wrapper calls that one and not
        // itself.
        const TMvRoutineBody body = TMvStoredRoutineRegistry::Instance().Find(aRoutine);
        Replace(aRoutine, [body](TMvRoutineCall& aCall) {
            body(aCall);
            // The body has to run first, as its result is what gets wrapped. UNION ALL keeps the
            // repeated rows, where a plain UNION would merge them again.
            aCall.SetResult("SELECT * FROM (" + aCall.ResultSql() +
                                ") a UNION ALL SELECT * FROM (" + aCall.ResultSql() + ") b",
                            aCall.ResultValues());
        });
    };
    // Without the distinct rows doubled, one payment per invoice is the normal case; two rows are
    // refused even though they name the same payment.
    doubled("Fin_Trans_PaymentsToInvoiceDistinct");
    EXPECT_EQ(load(atOpenItemCreditSale, 11, true),
              "More than one distinct payment trans for invoice.\r\n" + PaymentText(payment));
    // The earlier replacement is still registered, but this load does not ask for distinct
    // payments and so uses the other routine.
    doubled("Fin_Trans_PaymentsToInvoice");
    EXPECT_EQ(load(atOpenItemCreditSale, 11, false),
              "More than one amount applied to a dissection from the same payment.\r\n" +
                  PaymentText(payment) +
                  QStringLiteral("To Invoice...\r\nInvoice Period  : 4-2010\r\nInvoice TransNum: "
                                 "%1\r\nInvoice Dissect : 1")
                      .arg(invoice.TransNum));
}

// TEST_P bodies run only for a suite that has been instantiated, so a new suite needs its own line
// like this.
QV_ON_EACH_ENGINE(AppliedPaymentLoadTest);

} // namespace
