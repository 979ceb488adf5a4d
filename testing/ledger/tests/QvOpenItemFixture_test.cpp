/*
 * Builds the open-item fixture on each engine and compares its documents with a table of expected
 * figures. The amount, the paid part and the closed flag are read from the transaction's row,
 * while the unapplied rest is added up from the TransPayments rows, so both records of an
 * application are checked. A change to the fixture's amounts needs the same change in the table.
 */
#include "testing/ledger/QvOpenItemFixture.h"

#include "database/access/tests/DbAccessTestSupport.h"

#include <QCoreApplication>

namespace {

class OpenItemFixtureTest : public DbAccessTest
{
protected:
    QVariant Value(const QString& aSql, const QVariantMap& aParams = {})
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
            q.SetParam(it.key(), it.value());
        q.Open();
        return q.Eof() ? QVariant() : q.Fields(0).Value();
    }

    // "Amount", "OIPaid", "Closed" of a document.
    std::tuple<double, double, bool> Document(const TOpenItemDoc& aDoc)
    {
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT \"Amount\", \"OIPaid\", \"Closed\" FROM \"Transact\" WHERE "
                 "\"Account ID\" = :a AND \"SubAccount ID\" = :s AND \"Period\" = :p AND "
                 "\"Trans Num\" = :n");
        // The four parts of the key are needed together; the transaction number alone does not
        // identify a document.
        q.SetParam("a", aDoc.Account);
        q.SetParam("s", aDoc.SubAccount);
        q.SetParam("p", aDoc.Period.ToDateTime());
        q.SetParam("n", aDoc.TransNum);
        q.Open();
        // An ASSERT macro cannot be used in a method that returns a value, so a missing document
        // is recorded as a failure and the method goes on.
        EXPECT_FALSE(q.Eof());
        return {q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(2).AsBoolean()};
    }

    // SUM over no rows is null, so COALESCE gives the 0 expected of an invoice or of a payment
    // applied in full, neither of which has an unapplied row.
    double Unapplied(const TOpenItemDoc& aDoc)
    {
        return Value("SELECT COALESCE(SUM(\"Payment\"), 0) FROM \"TransPayments\" WHERE "
                     "\"Applied\" = :no AND \"ToTransNum\" IS NULL AND \"Account ID\" = :a AND "
                     "\"SubAccount ID\" = :s AND \"Period\" = :p AND \"Trans Num\" = :n",
                     {{"no", false},
                      {"a", aDoc.Account},
                      {"s", aDoc.SubAccount},
                      {"p", aDoc.Period.ToDateTime()},
                      {"n", aDoc.TransNum}})
            .toDouble();
    }
};

TEST_P(OpenItemFixtureTest, HoldsCustomersAndSuppliersWithTheirApplications)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const TOpenItemFixture f = BuildOpenItemFixture(*fDb, templates);

    struct TCase
    {
        const char* Name;
        TOpenItemDoc Doc;
        double Amount, Paid;
        bool Closed;
        double Unapplied;
    };
    // Amounts are net of discount: 500 less 40 is 460, and 360 less 15 is 345. An application
    // counts on both sides, so the 1,150 payment and the invoice it pays both show 1,150 as paid
    // and are closed, while 300 paid of 800 leaves an invoice open. Unapplied is the amount less
    // the paid part for payments and credit notes, and 0 for invoices and the refund.
    const TCase cases[] = {
        {"paid invoice", f.HillInvoice, 1150, 1150, true, 0},
        {"discounted invoice", f.HillDiscountInvoice, 460, 0, false, 0},
        {"payment in full", f.HillPayment, 1150, 1150, true, 0},
        {"unapplied credit note", f.HillCreditNote, 60, 0, false, 60},
        {"part-paid invoice", f.ValleyInvoice, 800, 300, false, 0},
        {"refund paid by credit note", f.ValleyRefund, 25, 25, true, 0},
        {"credit note on a refund", f.ValleyCreditNote, 25, 25, true, 0},
        {"supplier invoice", f.FarmlandsInvoice, 2300, 1000, false, 0},
        {"supplier credit note", f.FarmlandsCreditNote, 100, 0, false, 100},
        {"supplier discounted invoice", f.FuelsInvoice, 345, 0, false, 0},
        {"payment on account", f.FuelsPayment, 100, 0, false, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto [amount, paid, closed] = Document(c.Doc);
        EXPECT_DOUBLE_EQ(c.Amount, amount);
        EXPECT_DOUBLE_EQ(c.Paid, paid);
        EXPECT_EQ(c.Closed, closed);
        EXPECT_DOUBLE_EQ(c.Unapplied, Unapplied(c.Doc));
    }
    // Each sub-account started at the system start: the month before and the month itself.
    EXPECT_EQ(8, Value("SELECT COUNT(*) FROM \"Accper\" WHERE \"Account ID\" IN (:c, :s)",
                       {{"c", f.Customers}, {"s", f.Suppliers}})
                     .toInt());
    EXPECT_EQ(OpenItemFixtureMonth().IncMonth(1), f.HillMayInvoice.Period);
}

QV_ON_EACH_ENGINE(OpenItemFixtureTest);

} // namespace
