/*
 * Runs the automatic application of payments for a whole account and checks what it leaves on the
 * documents, in TransPayments and in the progress log. The fixture puts the payment services, a
 * database provider and a recording progress object in the global container before it opens the
 * period data module. One test covers a full run for customers and suppliers followed by a repeat,
 * the other a run broken off at the second client.
 */
#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"
#include "accounting/trading/POpenItemPeriodD.h"
#include "accounting/trading/tests/PaymentTestSupport.h"

namespace {

// Turns the progress calls into lines of text, so that their order and numbers can be compared in
// one go: a start gives "text (2)", a step "1/2", the finish "done".
class TRecordedProgress : public IOIAutoApplyProgress
{
public:
    void Start(const QString& aText, int aCount) override
    {
        Log << QStringLiteral("%1 (%2)").arg(aText).arg(aCount);
    }
    void Step(int aDone, int aCount) override
    {
        Log << QStringLiteral("%1/%2").arg(aDone).arg(aCount);
    }
    void Finish() override { Log << QStringLiteral("done"); }
    QStringList Log;
};

class OpenItemAutoApplyTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // A skip in the base SetUp only ends that function, so this one has to return as well
        // before it touches the database.
        if (IsSkipped())
            return;
        RegisterOpenItemRoutineBodies();
        fProgress = std::make_shared<TRecordedProgress>();
        ResetGlobalContainer();
        RegisterApplyPaymentServices(GlobalContainer());
        GlobalContainer().RegisterType<TDatabaseProvider>().Implements<IDatabaseProvider>();
        // The container gets the same object that fProgress holds, which is how a test can read
        // the log after the run.
        GlobalContainer().RegisterInstance(fProgress).Implements<IOIAutoApplyProgress>();
        GlobalContainer().Build();
        fPeriods =
            TOpenItemPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when fPeriods was never created. The table is
        // closed before the base class takes the database down.
        if (fPeriods)
            fPeriods->TableClose();
        fPeriods.reset();
        PaymentTest::TearDown();
    }

    std::shared_ptr<TRecordedProgress> fProgress;
    std::unique_ptr<TOpenItemPeriod_D> fPeriods;
};

TEST_P(OpenItemAutoApplyTest, EachClientsUnappliedPaymentsSettleItsOpenInvoices)
{
    const TDateTime end = Day(4, 30);
    ASSERT_TRUE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Customers, end));
    ASSERT_TRUE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Suppliers, end));
    // Valley's two documents are noted before the run, because the run must leave them as they
    // are.
    const QString valley = State(f.ValleyInvoice) + State(f.ValleyPayment);

    fPeriods->TradingPeriod_AutoApplyPayments(f.Customers, atOpenItemCreditSale, fApril);
    fPeriods->TradingPeriod_AutoApplyPayments(f.Suppliers, atOpenItemCreditPurchase, fApril);

    struct TCase
    {
        // "60 closed" means that 60 has been applied and nothing is left; the invoice that took
        // the same 60 stays "60 open" because it is not yet paid in full.
        TOpenItemDoc Doc;
        QString State;
    };
    // Each credit note or payment goes whole to its client's open invoice.
    for (const TCase& c : {TCase{f.HillCreditNote, "60 closed"},
                           {f.HillDiscountInvoice, "60 open"},
                           {f.FarmlandsCreditNote, "100 closed"},
                           {f.FarmlandsInvoice, "1100 open"},
                           {f.FuelsPayment, "100 closed"},
                           {f.FuelsInvoice, "100 open"}}) {
        SCOPED_TRACE(c.Doc.TransNum);
        EXPECT_EQ(c.State, State(c.Doc));
    }
    EXPECT_EQ(valley, State(f.ValleyInvoice) + State(f.ValleyPayment));
    EXPECT_FALSE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Customers, end));
    EXPECT_FALSE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Suppliers, end));
    // A run logs four lines: the start with its count of 2, two steps and the finish. Customers
    // and suppliers log the same four, hence the list added to itself.
    const QStringList oneAccount = {
        QStringLiteral("Automatically applying payments / credit notes (2)"), "1/2", "2/2", "done"};
    EXPECT_EQ(oneAccount + oneAccount, fProgress->Log);

    // A second run finds nothing left to apply and changes nothing.
    const QStringList applied = Rows(QStringLiteral("TransPayments"));
    fPeriods->TradingPeriod_AutoApplyPayments(f.Customers, atOpenItemCreditSale, fApril);
    EXPECT_EQ(applied, Rows(QStringLiteral("TransPayments")));
}

TEST_P(OpenItemAutoApplyTest, AFailureStopsTheRunKeepingWhatWasApplied)
{
    const QStringList before = Rows(QStringLiteral("TransPayments"));
    int calls = 0;
    // Counts the calls of this routine and throws on the second, so the first client passes and
    // the second fails before anything is applied for it.
    Intercept(QStringLiteral("Fin_Trans_UnappliedTransPaymentsForSubAcct"), [&calls] {
        if (++calls == 2)
            throw EQvException(QStringLiteral("The server went away"));
    });
    EXPECT_THROW(
        fPeriods->TradingPeriod_AutoApplyPayments(f.Suppliers, atOpenItemCreditPurchase, fApril),
        EQvException);
    // The first client's credit note was applied, the second client was not reached, and the
    // progress window went.
    EXPECT_EQ(QStringLiteral("100 closed"), State(f.FarmlandsCreditNote));
    EXPECT_EQ(QStringLiteral("0 open"), State(f.FuelsPayment));
    // The first client's application is still in the table after the exception: the run does not
    // undo finished clients. The "done" below shows that Finish is called on the way out of a
    // failure too.
    EXPECT_NE(before, Rows(QStringLiteral("TransPayments")));
    EXPECT_EQ(QStringLiteral("done"), fProgress->Log.last());
}

QV_ON_EACH_ENGINE(OpenItemAutoApplyTest);

} // namespace
