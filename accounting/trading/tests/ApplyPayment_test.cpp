/*
 * Checks how payments are spread over invoices, and how that spread follows later edits and
 * deletions. The helpers create documents, change stored rows directly as an edit would, and then
 * call the payment service. Results are read back as short texts: Applications gives a payment's
 * rows as "transaction/line amount" or "unapplied amount", and State gives a transaction's applied
 * total with "open" or "closed". Where a change must be refused or fails half way, whole tables
 * are compared before and after. Stored rows have to be edited before the service is called,
 * because it works from what is in the database.
 */
#include "accounting/trading/tests/PaymentTestSupport.h"
#include "testing/ledger/QvLedgerRows.h"

namespace {

class ApplyPaymentTest : public PaymentTest
{
protected:
    TAccountType TypeOf(const TOpenItemDoc& aDoc) const
    {
        return aDoc.Account == f.Suppliers ? atOpenItemCreditPurchase : atOpenItemCreditSale;
    }

    // The codes mirror each other: 1 pays a customer's invoice and 11 a supplier's. The invoice
    // type in Adjust is therefore the opposite one.
    TTransEntryType PaymentType(const TOpenItemDoc& aDoc) const
    {
        return aDoc.Account == f.Suppliers ? 11 : 1;
    }

    void Apply(const TOpenItemDoc& aPayment, double aAmount, TApplyPaymentMethod aMethod)
    {
        TApplyPaymentSvc().Apply(TypeOf(aPayment), int16_t(aPayment.Account),
                                 int16_t(aPayment.SubAccount), aPayment.Period,
                                 int16_t(aPayment.TransNum), PaymentType(aPayment), aAmount,
                                 aMethod, fApril);
    }

    // The payment's amount as an edit of it would store it.
    void SetAmount(const TOpenItemDoc& aDoc, double aAmount)
    {
        Execute("UPDATE \"Transact\" SET \"Amount\" = :amount WHERE \"Account ID\" = :a AND "
                "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n",
                aDoc, {{"amount", aAmount}});
    }

    // aEdited is handed on to the service as it is. The tests use both values, since the discount
    // rules have to hold for either.
    void Adjust(const TOpenItemDoc& aInvoice, bool aEdited)
    {
        TApplyPaymentSvc().AdjustPaymentsForInvoice(
            TypeOf(aInvoice), int16_t(aInvoice.Account), int16_t(aInvoice.SubAccount),
            aInvoice.Period, int16_t(aInvoice.TransNum), aInvoice.Account == f.Suppliers ? 1 : 11,
            aEdited);
    }

    // Removes only the row that holds the unapplied rest, to imitate a payment for which none was
    // ever written.
    void DeleteUnapplied(const TOpenItemDoc& aPayment)
    {
        Execute("DELETE FROM \"TransPayments\" WHERE \"Applied\" = :no AND \"Account ID\" = :a "
                "AND \"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n",
                aPayment, {{"no", false}});
    }
};

// The payment of 100.00 closes the older invoice of 60.00 and leaves 40.00 for the newer one of
// 70.00. With the later and manual methods nothing is applied, and the full amount stands in one
// unapplied row.
TEST_P(ApplyPaymentTest, APaymentGoesToTheOldestInvoicesOrStaysUnapplied)
{
    const struct
    {
        bool Supplier;
        TApplyPaymentMethod Method;
        // Both values must lead to the same rows: an existing row is used up or kept, and a
        // missing one is written.
        bool Recorded; // the payment's unapplied row is there before
        // Listed by the invoice's transaction number and not by the order of payment, which is why
        // B comes first.
        QStringList Applied;
        QStringList States; // first invoice, second invoice, payment
    } cases[] = {
        {false, apmAutomatic, true, {"B 40", "A 60"}, {"60 closed", "40 open", "100 closed"}},
        {false, apmAutomatic, false, {"B 40", "A 60"}, {"60 closed", "40 open", "100 closed"}},
        {true, apmAutomatic, true, {"B 40", "A 60"}, {"60 closed", "40 open", "100 closed"}},
        {false, apmLater, true, {"unapplied 100"}, {"0 open", "0 open", "0 open"}},
        {false, apmLater, false, {"unapplied 100"}, {"0 open", "0 open", "0 open"}},
        {true, apmManual, false, {"unapplied 100"}, {"0 open", "0 open", "0 open"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 method %2 recorded %3")
                         .arg(c.Supplier ? "supplier" : "customer")
                         .arg(c.Method)
                         .arg(c.Recorded)
                         .toStdString());
        // Every case needs empty clients, since an open invoice left by the previous one would
        // take part of the payment. The transactions themselves go last, after the rows that carry
        // their key. Only the account is used from the document passed in.
        Execute("DELETE FROM \"TransPayments\" WHERE \"SubAccount ID\" IN (13, 23) AND "
                "\"Account ID\" = :a",
                {c.Supplier ? f.Suppliers : f.Customers, 0, fApril, 0});
        Execute("DELETE FROM \"Dissect\" WHERE \"SubAccount ID\" IN (13, 23) AND "
                "\"Account ID\" = :a",
                {c.Supplier ? f.Suppliers : f.Customers, 0, fApril, 0});
        Execute("DELETE FROM \"Transact\" WHERE \"SubAccount ID\" IN (13, 23) AND "
                "\"Account ID\" = :a",
                {c.Supplier ? f.Suppliers : f.Customers, 0, fApril, 0});
        // Entered in another order than their dates: the older one is paid first.
        const TOpenItemDoc second = Document(c.Supplier, 6, 11, 70);
        const TOpenItemDoc first = Document(c.Supplier, 5, 11, 60);
        const TOpenItemDoc payment = Document(c.Supplier, 9, 1, 100);
        if (!c.Recorded)
            DeleteUnapplied(payment);
        Apply(payment, 100, c.Method);
        // A: the older invoice, B: the newer one, written first and so numbered lower.
        QStringList expected = c.Applied;
        // The match is case-sensitive, so "unapplied 100" is left as it is.
        expected.replaceInStrings("A", QStringLiteral("%1/1").arg(first.TransNum));
        expected.replaceInStrings("B", QStringLiteral("%1/1").arg(second.TransNum));
        EXPECT_EQ(Applications(payment), expected);
        EXPECT_EQ((QStringList{State(first), State(second), State(payment)}), c.States);
    }
}

TEST_P(ApplyPaymentTest, ALoweredPaymentIsSpreadAgainInProportion)
{
    const struct
    {
        double Before;
        double After;
        QStringList Applied;
        QString Payment;
    } cases[] = {
        {90, 60, {"20", "20", "20"}, "60 closed"},
        // The rounded amounts would overshoot: the last takes what is left.
        {30, 20, {"6.67", "6.67", "6.66"}, "20 closed"},
        // They fall short: the shortfall stays unapplied.
        {30, 10, {"3.33", "3.33", "3.33", "unapplied 0.01"}, "9.99 open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.Before).arg(c.After).toStdString());
        Execute(
            "DELETE FROM \"TransPayments\" WHERE \"SubAccount ID\" = 13 AND \"Account ID\" = :a",
            {f.Customers, 0, fApril, 0});
        Execute("DELETE FROM \"Dissect\" WHERE \"SubAccount ID\" = 13 AND \"Account ID\" = :a",
                {f.Customers, 0, fApril, 0});
        Execute("DELETE FROM \"Transact\" WHERE \"SubAccount ID\" = 13 AND \"Account ID\" = :a",
                {f.Customers, 0, fApril, 0});
        QList<TOpenItemDoc> invoices;
        // Three equal invoices, which together match the payment exactly, so that it starts out
        // fully applied.
        for (int day : {1, 2, 3})
            invoices << Document(false, day, 11, c.Before / 3);
        const TOpenItemDoc payment = Document(false, 9, 1, c.Before);
        Apply(payment, c.Before, apmAutomatic);
        // Three rows also mean that no unapplied row is left, which the proportions below rely on.
        ASSERT_EQ(Applications(payment).size(), 3);

        SetAmount(payment, c.After);
        // Even with the manual method the applications are cut, because the old ones add up to
        // more than the payment now holds.
        Apply(payment, c.After, apmManual);
        QStringList amounts;
        // Drops the transaction number and keeps the amount; an unapplied row keeps its word, so
        // the two kinds stay distinct.
        for (const QString& row : Applications(payment))
            amounts << (row.startsWith("unapplied") ? row : row.section(' ', 1));
        EXPECT_EQ(amounts, c.Applied);
        EXPECT_EQ(State(payment), c.Payment);
        // An invoice that was closed must open again once its share has been cut.
        EXPECT_EQ(State(invoices[0]), QStringLiteral("%1 open").arg(c.Applied[0]));
    }
}

// The line falls from 90.00 to 50.00 and the payments keep their claim in order: the first its
// 30.00, the second the remaining 20.00, the third nothing. What is cut turns into unapplied
// money, so no payment loses any of its amount.
TEST_P(ApplyPaymentTest, AReducedDissectionCutsItsLaterPayments)
{
    const TOpenItemDoc invoice = Document(false, 1, 11, 90);
    QList<TOpenItemDoc> payments;
    for (int day : {2, 3, 4}) {
        payments << Document(false, day, 1, 30);
        // Applied one by one as they are entered, so each payment holds exactly one third of the
        // invoice.
        Apply(payments.last(), 30, apmAutomatic);
    }
    ASSERT_EQ(State(invoice), "90 closed");

    // The line and the transaction total are both lowered, so that the stored invoice agrees with
    // itself when the service reads it.
    Execute("UPDATE \"Dissect\" SET \"Amount\" = 50 WHERE \"Account ID\" = :a AND "
            "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n",
            invoice);
    SetAmount(invoice, 50);
    Adjust(invoice, true);

    const QString to = QStringLiteral("%1/1 ").arg(invoice.TransNum);
    EXPECT_EQ(Applications(payments[0]), QStringList{to + "30"});
    EXPECT_EQ(Applications(payments[1]), (QStringList{to + "20", "unapplied 10"}));
    EXPECT_EQ(Applications(payments[2]), QStringList{"unapplied 30"});
    EXPECT_EQ(
        (QStringList{State(invoice), State(payments[0]), State(payments[1]), State(payments[2])}),
        (QStringList{"50 closed", "30 closed", "20 open", "0 open"}));
}

TEST_P(ApplyPaymentTest, EditsOfAPaidInvoiceWithADiscountAreRestrictedAndChangeNothing)
{
    // INV1002: wool 500.00 less a discount of 40.00, paid in full by a payment of 460.00.
    const TOpenItemDoc hillPayment =
        AddOpenItemDocument(*fDb, f.Customers, f.HillCountry, fApril, Day(4, 30), 1, "DC0430",
                            {{f.CattleSales, 460.0}});
    Apply(hillPayment, 460, apmAutomatic);
    const TOpenItemDoc discounted = f.HillDiscountInvoice;
    const QString to = QStringLiteral("%1/").arg(discounted.TransNum);
    // The discount line has an application of its own, shown as 40 but working against the wool:
    // 500 - 40 = 460, the amount of the payment.
    ASSERT_EQ(Applications(hillPayment), (QStringList{to + "1 500", to + "2 40"}));
    ASSERT_EQ(State(discounted), "460 closed");

    // Runs an edit, then expects the adjustment to be refused. The tables are read after the edit,
    // so that only changes made by the adjustment count. The result joins the outer message and
    // the first 63 characters of the inner one, which end with the word "discount".
    const auto restriction = [&](const std::function<void()>& aEdit, bool aEdited) {
        aEdit();
        const QStringList payments = Rows("TransPayments");
        const QStringList transactions = Rows("Transact");
        try {
            Adjust(discounted, aEdited);
        } catch (const EEditRestrictedForTransWithDiscountOrRefundAmounts& e) {
            EXPECT_EQ(Rows("TransPayments"), payments);
            EXPECT_EQ(Rows("Transact"), transactions);
            return e.Message() + u'|' + e.InnerException().Message().left(63);
        }
        return QStringLiteral("no restriction");
    };
    const QString cut = "Cannot save because it would cause a change to payment amounts applied.";
    // Nothing has been edited here: with the edited flag set, the discount alone is enough for the
    // refusal.
    EXPECT_EQ(restriction([] {}, true),
              cut + "|This restriction is because the transaction includes a discount");
    EXPECT_EQ(restriction(
                  [&] {
                      // The wool line no longer covers the 500.00 applied to it, so the
                      // applications would have to change.
                      Execute("UPDATE \"Dissect\" SET \"Amount\" = 450 WHERE \"Account ID\" = :a "
                              "AND \"SubAccount ID\" = :s AND \"Period\" = :p AND "
                              "\"Trans Num\" = :n AND \"Dissect Count\" = 1",
                              discounted);
                  },
                  false),
              cut + "|This restriction is because the transaction includes a discount");
    EXPECT_EQ(restriction(
                  [&] {
                      // Edits add up, as nothing is undone between the cases, so the wool line is
                      // first put back to 500.00.
                      Execute("UPDATE \"Dissect\" SET \"Amount\" = 500 WHERE \"Account ID\" = :a "
                              "AND \"SubAccount ID\" = :s AND \"Period\" = :p AND "
                              "\"Trans Num\" = :n AND \"Dissect Count\" = 1",
                              discounted);
                      // Without the discount the 500.00 applied to the wool would exceed the
                      // payment of 460.00, hence the other message.
                      Execute("DELETE FROM \"Dissect\" WHERE \"Account ID\" = :a AND "
                              "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n "
                              "AND \"Dissect Count\" = 2",
                              discounted);
                  },
                  false),
              "Cannot save because it would cause a payment transaction to be over-applied. "
              "|This restriction is because the transaction included a discount");

    // Valley's invoice is part-paid without a discount; one is added.
    const TOpenItemDoc valley = f.ValleyInvoice;
    // Read anew, because the values inside the lambda belong to the earlier cases.
    const QStringList payments = Rows("TransPayments");
    const QStringList transactions = Rows("Transact");
    // The category is filled in by the next statement, which looks it up as the parent of the
    // discount subcategory; until then the row holds 0.
    AppendLedgerRow(*fDb, "Dissect",
                    {{"Account ID", valley.Account},
                     {"SubAccount ID", valley.SubAccount},
                     {"Period", valley.Period.ToDateTime()},
                     {"Trans Num", valley.TransNum},
                     {"Dissect Count", 2},
                     {"Category ID", 0},
                     {"Amount", 50.0}});
    Execute("UPDATE \"Dissect\" SET \"Category ID\" = (SELECT \"SubCategory Parent\" FROM "
            "\"CategSub\" WHERE \"SubCategory ID\" = :sub) WHERE \"Account ID\" = :a AND "
            "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n AND "
            "\"Dissect Count\" = 2",
            valley, {{"sub", f.DiscountAllowed}});
    try {
        Adjust(valley, false);
        // Reached only when nothing was thrown; without it a missing refusal would pass unnoticed.
        ADD_FAILURE() << "an unpaid discount was added to a part-paid invoice";
    } catch (const EEditRestrictedForTransWithDiscountOrRefundAmounts& e) {
        EXPECT_EQ(e.Message(), cut);
        EXPECT_TRUE(e.InnerException().Message().startsWith(
            "This restriction is because a discount or refund amount has been added"));
    }
    EXPECT_EQ(Rows("TransPayments"), payments);
    EXPECT_EQ(Rows("Transact"), transactions);
}

TEST_P(ApplyPaymentTest, DeletingAnInvoiceLeavesItsPaymentsUnapplied)
{
    // The same call is made for a payment first, with type 1, and must not touch any application.
    const QStringList before = Rows("TransPayments");
    TApplyPaymentSvc().DeleteInvoiceOrRefund(
        atOpenItemCreditSale, int16_t(f.ValleyPayment.Account), int16_t(f.ValleyPayment.SubAccount),
        f.ValleyPayment.Period, int16_t(f.ValleyPayment.TransNum), 1);
    EXPECT_EQ(Rows("TransPayments"), before) << "a payment is left alone";

    TApplyPaymentSvc().DeleteInvoiceOrRefund(
        atOpenItemCreditSale, int16_t(f.ValleyInvoice.Account), int16_t(f.ValleyInvoice.SubAccount),
        f.ValleyInvoice.Period, int16_t(f.ValleyInvoice.TransNum), 11);
    // The invoice's 300.00 returns to the payment as one unapplied row, ready to be applied
    // elsewhere.
    EXPECT_EQ(Applications(f.ValleyPayment), QStringList{"unapplied 300"});
    EXPECT_EQ(State(f.ValleyPayment), "0 open");
}

TEST_P(ApplyPaymentTest, OnlyAPaymentWithNothingAppliedLosesItsUnappliedRecord)
{
    const auto deleteUnapplied = [](const TOpenItemDoc& aDoc) {
        TApplyPaymentSvc().DeleteUnappliedRecord(int16_t(aDoc.Account), int16_t(aDoc.SubAccount),
                                                 aDoc.Period, int16_t(aDoc.TransNum));
    };
    // This payment is wholly on account, so its unapplied row is its only one and nothing remains.
    deleteUnapplied(f.FuelsPayment);
    EXPECT_TRUE(Applications(f.FuelsPayment).isEmpty());

    // Raising the payment from 1150.00 to 1200.00 and applying it later gives it both kinds of
    // row: the old application and 50.00 unapplied.
    Execute("UPDATE \"Transact\" SET \"Amount\" = 1200 WHERE \"Account ID\" = :a AND "
            "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n",
            f.HillPayment);
    TApplyPaymentSvc().Apply(atOpenItemCreditSale, int16_t(f.HillPayment.Account),
                             int16_t(f.HillPayment.SubAccount), fApril,
                             int16_t(f.HillPayment.TransNum), 1, 1200, apmLater, fApril);
    const QStringList before = Applications(f.HillPayment);
    ASSERT_EQ(before.size(), 2);
    try {
        deleteUnapplied(f.HillPayment);
        ADD_FAILURE() << "a payment with applications lost its records";
    } catch (const EQvException& e) {
        EXPECT_EQ(e.Message(), "Payments are applied from this transaction");
    }
    // The refusal has to come before any delete, so the unapplied 50.00 must still be there too.
    EXPECT_EQ(Applications(f.HillPayment), before);
}

// An automatic application writes several rows and updates several transactions, and they must
// stand or fall together.
TEST_P(ApplyPaymentTest, AFailureHalfWayThroughAnAutomaticApplicationChangesNothing)
{
    QList<TOpenItemDoc> invoices;
    for (int day : {1, 2, 3})
        invoices << Document(false, day, 11, 40);
    const TOpenItemDoc payment = Document(false, 9, 1, 100);
    // Taken once all the documents exist, so that any difference found later comes from the failed
    // application.
    const QStringList payments = Rows("TransPayments");
    const QStringList transactions = Rows("Transact");

    int writes = 0;
    // The count lets the first write pass and fails the second, so there is work to be rolled
    // back.
    Intercept("Fin_Trans_WriteOnePaymentRecord", [&writes] {
        if (++writes == 2)
            throw EDbError("the server went away", DbErrorCode::BadState);
    });
    EXPECT_THROW(Apply(payment, 100, apmAutomatic), EDbError);
    EXPECT_EQ(writes, 2) << "the first invoice had been paid when it failed";
    EXPECT_EQ(Rows("TransPayments"), payments);
    EXPECT_EQ(Rows("Transact"), transactions);

    // Takes the failing hook out of the registry again, so that the second attempt runs with the
    // ordinary routines.
    RegisterStoredRoutineBodies();
    Apply(payment, 100, apmAutomatic);
    // It can only close if the failed attempt left nothing applied: 40 + 40 + 20 uses up the
    // 100.00.
    EXPECT_EQ(State(payment), "100 closed") << "the same application goes through afterwards";
}

QV_ON_EACH_ENGINE(ApplyPaymentTest);

} // namespace
