/*
 * Exercises the payment data-access classes directly against the open-item fixture books, on each
 * engine. Each test calls TApplyPaymentTrans_D or TAppliedPayments_DS with keys taken from fixture
 * documents. Reads are judged by their out parameters, and writes by what State, Applications and
 * Rows then find in the tables. Amounts are in the fixture's own figures, so a change to its
 * documents changes the numbers expected here.
 */
#include "accounting/trading/tests/PaymentTestSupport.h"
#include "platform/db/DbTransaction.h"

namespace {

class PaymentDataAccessTest : public PaymentTest
{
protected:
    // "month/number" of each open invoice up to aNewest.
    QStringList OpenInvoices(int aAccount, int aSub, TDateTime aNewest)
    {
        TApplyPaymentTrans_D data;
        // The key's period is an inclusive upper limit: with fApril the April invoice is listed
        // and the May one is not.
        const TTransInterfaced key(int16_t(aAccount), int16_t(aSub), aNewest, 0);
        QStringList found;
        // Starting at -1 lets the zero checks after the loop prove that the last, unsuccessful
        // NextUnpaid cleared these values.
        int16_t account = -1;
        int16_t sub = -1;
        TDateTime period = Day(1, 1);
        int16_t number = -1;
        // The flag is true for the opening call only. One data object and the same four variables
        // must serve the whole walk, which ends when NextUnpaid answers false.
        for (bool first = true; data.NextUnpaid(key, first, account, sub, period, number);
             first = false)
            found << QStringLiteral("%1/%2").arg(period.ToDate().month()).arg(number);
        EXPECT_EQ(account, 0);
        EXPECT_EQ(sub, 0);
        EXPECT_EQ(number, 0);
        return found;
    }

    TPayOneTrans Credit(const TOpenItemDoc& aInvoice, double aAvailable)
    {
        // Names the invoice to be paid and the money on offer; the paying transaction is passed to
        // Apply separately.
        TPayOneTrans credit;
        credit.SetAccountID(int16_t(aInvoice.Account));
        credit.SetSubAccountID(int16_t(aInvoice.SubAccount));
        credit.SetPeriod(aInvoice.Period);
        credit.SetTransNum(int16_t(aInvoice.TransNum));
        credit.SetPaymentAvailable(aAvailable);
        return credit;
    }
};

TEST_P(PaymentDataAccessTest, WalksTheOpenInvoicesOfASubAccountOldestFirst)
{
    // A sub-account without open invoices gives an empty list, and OpenInvoices still requires the
    // out parameters to come back as zero.
    EXPECT_EQ(OpenInvoices(f.Customers, 13, fApril), QStringList());
    const QString unpaid = QStringLiteral("4/%1").arg(f.HillDiscountInvoice.TransNum);
    EXPECT_EQ(OpenInvoices(f.Customers, f.HillCountry, fApril), QStringList{unpaid});
    EXPECT_EQ(OpenInvoices(f.Customers, f.HillCountry, fApril.IncMonth(1)),
              (QStringList{unpaid, QStringLiteral("5/%1").arg(f.HillMayInvoice.TransNum)}));
    EXPECT_EQ(OpenInvoices(f.Suppliers, f.RuralFuels, fApril),
              QStringList{QStringLiteral("4/%1").arg(f.FuelsInvoice.TransNum)})
        << "a supplier's invoice with a discount is open until its net amount is paid";
}

TEST_P(PaymentDataAccessTest, TellsTheStateOfATransaction)
{
    TAppliedPayments_DS data;
    // None of the starting values equals its expected result, so the first call has to write all
    // three.
    double amount = -1;
    double paid = -1;
    bool closed = true;
    data.TransactionStatus(Key(f.ValleyInvoice), amount, paid, closed);
    EXPECT_EQ((std::tuple{amount, paid, closed}), (std::tuple{800.0, 300.0, false}));
    // Sub-account 99 has no such transaction, so the 800 and 300 left by the call before must be
    // set back to 0.
    data.TransactionStatus({int16_t(f.Customers), 99, fApril, 1}, amount, paid, closed);
    EXPECT_EQ((std::tuple{amount, paid, closed}), (std::tuple{0.0, 0.0, false}));

    // An application counts from its own day on: the Valley invoice has 0 paid on 21 April and 300
    // on the 22nd. The closed flag follows the same date, so the Hill payment is still open on the
    // 4th.
    const struct
    {
        TOpenItemDoc Doc;
        int Day;
        double Paid;
        bool Closed;
    } asAt[] = {
        {f.ValleyInvoice, 21, 0, false}, {f.ValleyInvoice, 22, 300, false},
        {f.HillPayment, 24, 1150, true}, {f.HillPayment, 4, 0, false},
        {f.ValleyRefund, 29, 25, true},
    };
    for (const auto& c : asAt) {
        data.TransactionStatusAsAtDate(Key(c.Doc), Day(4, c.Day), amount, paid, closed);
        EXPECT_EQ((std::tuple{paid, closed}), (std::tuple{c.Paid, c.Closed}))
            << "transaction " << c.Doc.TransNum << " on " << c.Day << " April";
    }

    EXPECT_DOUBLE_EQ(data.TotalUnAppliedFromPayment(Key(f.FuelsPayment)), 100);
    EXPECT_DOUBLE_EQ(data.TotalUnAppliedFromPayment(Key(f.FarmlandsPayment)), 0);
}

TEST_P(PaymentDataAccessTest, ApplyingToAnInvoiceJoinsAnOpenTransactionAndSkipsNothingToApply)
{
    const TOpenItemDoc payment =
        AddOpenItemDocument(*fDb, f.Customers, f.ValleyDairies, fApril, Day(4, 30), 1, "DC0430",
                            {{f.CattleSales, 100.0}});
    const QStringList before = Rows("TransPayments");
    TApplyPaymentTrans_D data;
    // The 7 is a marker. An amount as small as 0.0000005 must leave both the remainder and the
    // table untouched.
    double remainder = 7;
    data.Apply(int16_t(payment.Account), int16_t(payment.SubAccount), payment.Period,
               int16_t(payment.TransNum), Credit(f.ValleyInvoice, 0.0000005), remainder);
    EXPECT_EQ(remainder, 7);
    EXPECT_EQ(Rows("TransPayments"), before);

    // Apply must work inside this transaction. The invoice goes from 300 to 400 paid of its 800
    // and stays open, while the payment of 100 is used up and closes.
    fDb->StartTransaction();
    data.Apply(int16_t(payment.Account), int16_t(payment.SubAccount), payment.Period,
               int16_t(payment.TransNum), Credit(f.ValleyInvoice, 100), remainder);
    EXPECT_DOUBLE_EQ(remainder, 0);
    EXPECT_TRUE(fDb->InTransaction()) << "the caller's transaction is still open";
    EXPECT_EQ(State(f.ValleyInvoice), "400 open");
    EXPECT_EQ(State(payment), "100 closed");
    fDb->Rollback();
    EXPECT_EQ(Rows("TransPayments"), before) << "nothing was committed on its own";
    EXPECT_EQ(State(f.ValleyInvoice), "300 open");
}

TEST_P(PaymentDataAccessTest, WritesAndDeletesApplications)
{
    TAppliedPayments_DS data;
    const TOpenItemDoc payment = f.FuelsPayment;
    const TOpenItemDoc invoice = f.FuelsInvoice;
    data.WriteDissectAmount(Key(payment), invoice.Period, int16_t(invoice.TransNum), 1, 60);
    // The second write for the same invoice and dissection replaces the 60 with 70; it neither
    // adds to it nor makes a second row.
    data.WriteDissectAmount(Key(payment), invoice.Period, int16_t(invoice.TransNum), 1, 70);
    // With true the 0 passed in is not what gets stored: the row becomes what is left of the
    // payment, 100 - 70 = 30. With false, as below, the given 12.5 is stored as it is.
    data.WriteUnapplied(Key(payment), 0, true);
    const QString to = QStringLiteral("%1/1 70").arg(invoice.TransNum);
    EXPECT_EQ(Applications(payment), (QStringList{to, "unapplied 30"}))
        << "one amount per dissection, and the rest unapplied";
    data.WriteUnapplied(Key(payment), 12.5, false);
    EXPECT_EQ(Applications(payment), (QStringList{to, "unapplied 12.5"}));
    // Writing 0 removes the dissection's row but does not recalculate the unapplied row, which
    // stays at 12.5.
    data.WriteDissectAmount(Key(payment), invoice.Period, int16_t(invoice.TransNum), 1, 0);
    EXPECT_EQ(Applications(payment), QStringList{"unapplied 12.5"}) << "nothing kept for 0";

    // Both periods come before both transaction numbers, the invoice's first in each pair. Swapped
    // arguments would still compile.
    data.DeletePaymentToInvoice(int16_t(f.Customers), int16_t(f.ValleyDairies),
                                f.ValleyInvoice.Period, f.ValleyPayment.Period,
                                int16_t(f.ValleyInvoice.TransNum),
                                int16_t(f.ValleyPayment.TransNum));
    EXPECT_EQ(Applications(f.ValleyPayment), QStringList());
    // Deleting by the payment's key takes its unapplied row as well.
    data.Delete(Key(payment));
    EXPECT_EQ(Applications(payment), QStringList());
}

QV_ON_EACH_ENGINE(PaymentDataAccessTest);

} // namespace
