/*
 * Tests the rules that tie invoices, refunds, payments and credit notes to their payment records.
 * A probe check wraps a single entry point of the payment checks, so that its findings become the
 * errors of an ordinary check and can be read as text. The entry points take the transaction on
 * which the table is positioned, which Run finds by key before the probe executes. Payments and
 * other transactions also go through the registered balance check, which must report the same
 * findings by its own route. Most cases write their rows in a transaction of their own, so none
 * sees the rows of another.
 */
#include "platform/db/DbTransaction.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Fin.Check.Text.h"
#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/DatasetLocaleScope.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <functional>

namespace {

// Runs one entry point on one transaction, its findings the probe's errors.
class TPaymentsProbe : public TIntegrityCheck
{
public:
    using TEntry = std::function<void(ITransactTable&, const TCheckAddErrorFunc&)>;
    // The table is held by reference and must outlive the probe; in Run it is declared first for
    // that reason.
    TPaymentsProbe(ITransactTable& aTransact, TEntry aEntry)
        : fTransact(aTransact)
        , fEntry(std::move(aEntry))
    {}

protected:
    // The entry point receives a function that adds an error to this probe and hands it back, so
    // the entry point can complete the description. With no findings the probe passes.
    bool ExecuteInternal() override
    {
        fEntry(fTransact, [this](int aCode) { return AddError(aCode); });
        return GetErrorCount() < 1;
    }

private:
    ITransactTable& fTransact;
    TEntry fEntry;
};

class CheckTransPaymentsTest : public TFinCheckTest
{
protected:
    void AddBooks() override
    {
        // The debtors account is of an open-item type, while the bank serves the tests of
        // transactions that should have no payment records.
        fDebtors = AddAccount(1200, atOpenItemCreditSale, "Trade Debtors");
        AddSub(fDebtors, 3, "Hill Station");
        fBank = AddAccount(1000, atBank, "Farm Cheque");
        fSales = AddCategory(100, ctRevenue);
    }

    // Invoice 12 of May: dissections of 60 and 40.
    void AddInvoice(double aOIPaid, bool aClosed)
    {
        AddTransaction(fDebtors, 3, May, 12, 11, 100, {{"OIPaid", aOIPaid}, {"Closed", aClosed}});
        AddDissection(fDebtors, 3, May, 12, 1, 60, fSales);
        AddDissection(fDebtors, 3, May, 12, 2, 40, fSales);
    }

    // A record of what is left of payment or credit note aNum to apply.
    void AddUnapplied(int aAccount, int aSub, int aNum, double aPayment)
    {
        // The row names no invoice and is not applied. Calling this twice for the same number
        // gives two such rows, which the credit note cases rely on.
        Append("TransPayments", {{"Account ID", aAccount},
                                 {"SubAccount ID", aSub},
                                 {"Period", DateKey(May)},
                                 {"Trans Num", aNum},
                                 {"Payment", aPayment},
                                 {"Applied", false}});
    }

    // The entry point's findings on transaction aNum of May, code and whole description each.
    using TEntryPoint = std::function<void(ICheckTransactTransPayments&, ITransactTable&,
                                           const TCheckAddErrorFunc&)>;
    QStringList Run(int aAccount, int aSub, int aNum, const TEntryPoint& aEntry)
    {
        // The checks are resolved from the container with their real registrations; only the
        // database provider and the account names come from the test. Everything is registered
        // before Build, and resolving comes last.
        TContainer container;
        TFinChecksRegModule().Load(container);
        container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo([this] { return Provider(); });
        container.RegisterInstance<IAccountNameLookupService>(Names());
        container.Build();
        const auto checks = container.Resolve<ICheckTransactTransPayments>();
        TTransactTable transaction(fDb.get());
        // The entry point reads the table's current record. A wrong key is reported here as a
        // failure, but the run goes on.
        EXPECT_TRUE(transaction.FindKey({aAccount, aSub, DateKey(May), aNum}));
        TPaymentsProbe probe(transaction, [&](ITransactTable& t, const TCheckAddErrorFunc& add) {
            aEntry(*checks, t, add);
        });
        // The result is not needed: the run does not stop at an error, and the callers compare the
        // complete list.
        probe.Execute(false);
        return Errors(probe);
    }

    // The findings of the registered transaction-balance check, which reads the payment records
    // with the transactions in its one statement, on transaction aNum of May, its balance aside.
    QStringList RunBalances(int aNum)
    {
        // Finding the check by its interface needs the general check module as well as the
        // financial one, and a country for the checks that depend on it.
        TContainer container;
        TFinChecksRegModule().Load(container);
        TQvChecksRegModule().Load(container);
        container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo([this] { return Provider(); });
        container.RegisterInstance<IAccountNameLookupService>(Names());
        container.RegisterInstance<IQvDatasetCountry>(std::make_shared<TTestCountry>(61));
        container.Build();
        // The 5 is the month of May, followed by four padded digits: transaction 30 gives 50030.
        const QString transaction =
            QStringLiteral("TransNum: 5%1").arg(aNum, 4, 10, QLatin1Char('0'));
        for (const auto& check : container.ResolveAll<IIntegrityCheck>()) {
            if (check->GetName() != QLatin1String("Transaction Balances"))
                continue;
            check->Execute(false);
            QStringList found;
            // Code 1, the balance finding itself, is left out, since these rows are not made to
            // balance. The test is on the start of the text, so 91 is not taken for 1. The ending
            // keeps only findings whose last line is the wanted transaction.
            for (const QString& e : Errors(*check))
                if (!e.startsWith(QLatin1String("1:")) && e.endsWith(transaction))
                    found << e;
            return found;
        }
        // Without this failure a missing check would return an empty list, and the cases that
        // expect no findings would pass.
        ADD_FAILURE() << "no transaction-balance check is registered";
        return {};
    }

    QStringList RunInvoice()
    {
        return Run(fDebtors, 3, 12,
                   [](ICheckTransactTransPayments& c, ITransactTable& t,
                      const TCheckAddErrorFunc& add) { c.CheckInvoiceOrRefund(t, add); });
    }

    QStringList RunPaymentOrCreditNote(int aNum)
    {
        return Run(fDebtors, 3, aNum,
                   [](ICheckTransactTransPayments& c, ITransactTable& t,
                      const TCheckAddErrorFunc& add) { c.CheckPaymentOrCreditNote(t, add); });
    }

    // The invoice's lines, with its sub-account.
    static QString Invoice(const QString& aMessage)
    {
        return "\r\n" + aMessage +
               "\r\nAccountID %1: Trade Debtors\r\nSubAccountID 3: Hill Station\r\nPeriod: May "
               "2010\r\nTransNum: 50012";
    }

    int fDebtors = 0;
    int fSales = 0;
    TDatasetLocaleScope fLocale;
};
QV_ON_EACH_ENGINE(CheckTransPaymentsTest);

// The digits in each name are the error code it belongs to. Code 83 has a second text, about a
// single dissection, which is written out in the cases.
const QString Closed83 = "Transaction is marked as closed, but OIPaid does not equal Amount.";
const QString Paid84 = "Transaction OIPaid is greater than Amount.";
const QString Open85 = "Transaction not marked as closed when Amount is equal or less than OIPaid.";
const QString Sum93 = "Transaction OIPaid does not equal the sum of TransPayments made against it.";

} // namespace

TEST_P(CheckTransPaymentsTest, AnInvoiceAgainstItsPaymentRecords)
{
    struct TCase
    {
        const char* Name;
        double OIPaid;
        bool Closed;
        // Applied by payment 20 to dissections 1 and 2; 0 is none.
        double ToFirst;
        double ToSecond;
        QStringList Errors;
    };
    // Gives the code, a colon and the invoice's complete lines, in the form in which Run returns a
    // finding.
    const auto d = [this](int aCode, const QString& aMessage) {
        return QString::number(aCode) + ":" + Invoice(aMessage).arg(fDebtors);
    };
    // The invoice is 100, split into 60 and 40. With 120 paid but records of 60 + 40 = 100, both
    // 84 and 93 appear, and not 85. With 60 and 30 on a closed invoice marked as paid 100,
    // dissection 2 is short (83) and the sum of 90 differs (93). With 50 on dissection 2 alone the
    // sum agrees, but 50 exceeds 40 (98). With 90 paid and closed, the sum agrees and 83 appears
    // twice, once for the transaction and once for dissection 2.
    const std::vector<TCase> cases = {
        {"paid in full but open", 100, false, 60, 40, {d(85, Open85)}},
        {"more paid than owed", 120, false, 60, 40, {d(84, Paid84), d(93, Sum93)}},
        {"paid in full and closed", 100, true, 60, 40, {}},
        {"closed with a dissection short",
         100,
         true,
         60,
         30,
         {d(83, "Transaction is closed, but dissection 2 is not fully paid, or is overpaid. "
                "NZ$40.00 != NZ$30.00"),
          d(93, Sum93)}},
        {"a dissection overpaid",
         50,
         false,
         0,
         50,
         {d(98, "Payment against dissection 2 greater than the dissection amount. NZ$50.00 > "
                "NZ$40.00")}},
        {"closed but not paid in full",
         90,
         true,
         60,
         30,
         {d(83, Closed83), d(83, "Transaction is closed, but dissection 2 is not fully paid, or "
                                 "is overpaid. NZ$40.00 != NZ$30.00")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDbTransaction undo(*fDb);
        AddInvoice(c.OIPaid, c.Closed);
        // The payment's amount is the sum of what it applies, so the payment itself is consistent
        // in each case.
        AddTransaction(fDebtors, 3, May, 20, 1, c.ToFirst + c.ToSecond);
        // Zero means that no record is written, which is not the same as a record of zero.
        if (c.ToFirst != 0)
            AddPayment(fDebtors, May, 20, 12, 1, c.ToFirst, 3);
        if (c.ToSecond != 0)
            AddPayment(fDebtors, May, 20, 12, 2, c.ToSecond, 3);
        const QStringList before = Snapshot();
        EXPECT_EQ(RunInvoice(), c.Errors);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_P(CheckTransPaymentsTest, WithoutAnyPaymentRecordOnlyWhatIsPaidIsWrong)
{
    // Nothing paid and no records agree, so 0 gives no finding. 10 leaves the invoice open and 100
    // closes it; both give only error 93, although the closed one has two unpaid dissections.
    for (const double paid : {0.0, 10.0, 100.0}) {
        SCOPED_TRACE(paid);
        TDbTransaction undo(*fDb);
        AddInvoice(paid, paid == 100);
        // No per-dissection finding: the dissections are not walked.
        const QStringList expected =
            paid == 0 ? QStringList() : QStringList{"93:" + Invoice(Sum93).arg(fDebtors)};
        EXPECT_EQ(RunInvoice(), expected);
    }
}

TEST_P(CheckTransPaymentsTest, APaymentToADissectionThatCannotBeSignedCountsAsStored)
{
    AddInvoice(100, true);
    // Category 999 is not among the books' categories, so the sign of this dissection cannot be
    // worked out.
    Append("Dissect", {{"Account ID", fDebtors},
                       {"SubAccount ID", 3},
                       {"Period", DateKey(May)},
                       {"Trans Num", 13},
                       {"Dissect Count", 1},
                       {"Amount", 100.0},
                       {"Category ID", 999}});
    AddTransaction(fDebtors, 3, May, 13, 12, 100, {{"OIPaid", 100.0}, {"Closed", true}});
    // A refund whose category is gone: its payments count as stored, so they add up.
    AddTransaction(fDebtors, 3, May, 20, 1, 100);
    AddPayment(fDebtors, May, 20, 13, 1, 100, 3);
    // The stored 100 is compared with the 100 marked as paid, so the closed refund has no
    // findings. If the payment were dropped or turned negative, the sum would no longer agree.
    EXPECT_EQ(Run(fDebtors, 3, 13,
                  [](ICheckTransactTransPayments& c, ITransactTable& t,
                     const TCheckAddErrorFunc& add) { c.CheckInvoiceOrRefund(t, add); }),
              QStringList());
}

TEST_P(CheckTransPaymentsTest, ACreditNoteKeepsOneRecordOfWhatIsLeftWhileOpen)
{
    struct TCase
    {
        const char* Name;
        bool Closed;
        // Number of records still to be applied; Applied adds one record that is applied to the
        // invoice.
        int Unapplied;
        bool Applied;
        int Code; // 0: no finding
        const char* Message;
    };
    // An open credit note must have exactly one unapplied record and a closed one none. With no
    // unapplied record, the applied one makes the difference: if it exists the error is 90, and
    // without any record it is 91.
    const TCase cases[] = {
        {"open, one left", false, 1, true, 0, ""},
        {"open, two left", false, 2, false, 94,
         "Payment/CreditNode is not Closed, but has more than 1 unapplied TransPayment record."},
        {"open, all applied", false, 0, true, 90,
         "Payment/CreditNode is not Closed, but has no unapplied TransPayment record."},
        {"no records", false, 0, false, 91,
         "Payment/CreditNote transaction has no TransPayment records."},
        {"closed, all applied", true, 0, true, 0, ""},
        {"closed, one left", true, 1, true, 95,
         "Payment/CreditNote is Closed but has an unapplied TransPayment record."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDbTransaction undo(*fDb);
        // The applied record needs an invoice to point to; 20 of the credit note's 50 goes to its
        // first dissection.
        AddInvoice(0, false);
        AddTransaction(fDebtors, 3, May, 30, 2, 50, {{"Closed", c.Closed}});
        if (c.Applied)
            AddPayment(fDebtors, May, 30, 12, 1, 20, 3);
        // The 30 left over is written once per unapplied record, so "two left" holds it twice. The
        // number of records is what is tested, not their sum.
        for (int i = 0; i < c.Unapplied; ++i)
            AddUnapplied(fDebtors, 3, 30, 30);
        const QStringList expected =
            c.Code == 0 ? QStringList()
                        : QStringList{QStringLiteral("%1:\r\n%2\r\nAccountID %3: Trade "
                                                     "Debtors\r\nSubAccountID 3: Hill "
                                                     "Station\r\nPeriod: May 2010\r\nTransNum: "
                                                     "50030")
                                          .arg(c.Code)
                                          .arg(c.Message)
                                          .arg(fDebtors)};
        EXPECT_EQ(RunPaymentOrCreditNote(30), expected);
        // The balance check reads the payment records in its own way and must come to the same
        // finding, word for word.
        EXPECT_EQ(RunBalances(30), expected);
    }
}

TEST_P(CheckTransPaymentsTest, AnotherTransactionNeitherPaysNorIsPaidThroughRecords)
{
    struct TCase
    {
        const char* Name;
        bool Pays;
        bool IsPaid;
        int Code;
        const char* Format;
    };
    // A bank transaction may neither pay nor be paid. When it does both, only 96 is reported and
    // 89 is not added.
    const TCase cases[] = {
        {"neither", false, false, 0, ""},
        {"pays", true, false, 89,
         "Payment being applied is from a \"5\" transaction in a \"atBank\" account in "
         "transaction payments."},
        {"pays and is paid", true, true, 96,
         "Payment is being applied to a \"5\" transaction in a \"atBank\" account in transaction "
         "payments."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDbTransaction undo(*fDb);
        // The 5 passed here as the kind of transaction is the "5" quoted in the messages.
        AddTransaction(fBank, 0, May, 7, 5, 80);
        AddDissection(fBank, 0, May, 7, 1, 80, fSales);
        if (c.Pays)
            AddUnapplied(fBank, 0, 7, 80);
        // Payment 8 has no transaction of its own; its record alone makes transaction 7 one that
        // is paid.
        if (c.IsPaid)
            AddPayment(fBank, May, 8, 7, 1, 80);
        const QStringList expected =
            c.Code == 0 ? QStringList()
                        : QStringList{QStringLiteral("%1:\r\n%2\r\nAccountID %3: Farm "
                                                     "Cheque\r\nPeriod: May 2010\r\nTransNum: "
                                                     "50007")
                                          .arg(c.Code)
                                          .arg(c.Format)
                                          .arg(fBank)};
        // The account type is handed over by the caller, and the message names it as "atBank".
        EXPECT_EQ(
            Run(fBank, 0, 7,
                [](ICheckTransactTransPayments& ch, ITransactTable& t,
                   const TCheckAddErrorFunc& add) { ch.CheckTransPaymentsOther(t, atBank, add); }),
            expected);
        EXPECT_EQ(RunBalances(7), expected);
    }
}
