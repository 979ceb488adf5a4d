/*
 * Opens open-item client accounts from start to finish, with the dialogs replaced by scripted
 * answers, and checks the journals, payments, terms and period rows left in the database. A test
 * queues entries on the shared script and calls Open, which selects the sub-account and runs the
 * opening; the opening reaches the script through the global container. The script also records
 * what it was asked, so a test can check the questions as well as the stored result. An empty
 * queue of entries means the user cancels.
 */
#include "accounting/trading/PAccountOpenItemTradingP.h"
#include "accounting/trading/PAccountOpenOIP.h"
#include "accounting/trading/tests/OpenItemTestSupport.h"

#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "testing/ledger/QvLedgerRows.h"

namespace {

// The dialogs of an opening, answered from a script.
class TScriptedOpening : public IAccountOpenOIQuestions
{
public:
    // Agrees to the system start, so an opening is not stopped at this question.
    bool AskSystemStartPeriod() override { return true; }
    bool AskAccountStart(const IAccount&, const ISubAccount&, TDateTime& VPeriod) override
    {
        // The answer goes back through the reference parameter; the fixture sets Start to its own
        // month before a test runs.
        VPeriod = Start;
        return true;
    }
    bool AskOpeningBalances(const IAccount&, const ISubAccount&, TDateTime,
                            TOpeningBalanceEntry& VEntry) override
    {
        // Recorded before the answer is given, because VEntry is overwritten below and the values
        // the dialog was offered would be lost.
        Offered << VEntry;
        // With no entry left the dialog counts as cancelled. This also ends the round of repeated
        // questions after a refused Fund Transfers group.
        if (Entries.isEmpty())
            return false;
        VEntry = Entries.takeFirst();
        return true;
    }
    bool ConfirmOpeningBalances(const QString& aTitle, const QString& aText) override
    {
        // Title and text are kept as one string, parted by a bar, and the answer is yes.
        Confirmations << aTitle + "|" + aText;
        return true;
    }
    bool ConfirmFundTransfersGroup(const QString& aExpenseName, const QString& aIncomeName) override
    {
        FundTransferQuestions << aExpenseName + "|" + aIncomeName;
        // Agrees unless a test has queued an answer. Queued answers are used up from the front, so
        // a single false refuses once and later questions are agreed to.
        return FundTransferAnswers.isEmpty() ? true : FundTransferAnswers.takeFirst();
    }

    TDateTime Start;
    // Answers still to be given, taken from the front; Offered below grows by one for each time
    // the balances are asked for.
    QList<TOpeningBalanceEntry> Entries;
    QList<TOpeningBalanceEntry> Offered;
    QStringList Confirmations;
    QStringList FundTransferQuestions;
    QList<bool> FundTransferAnswers;
};

// Serves as both the ID and the code of the new sub-account, and its client ID is 700 more: 713
// here and 723 for the supplier.
constexpr int NewClient = 13;
constexpr int NewSupplier = 23;
// The fixture's "Discount received" (revenue) and "Discount allowed" (expense).
constexpr TCategoryCode Income = 103;
constexpr TCategoryCode Expense = 204;

class AccountOpenOITest : public TOpenItemTest
{
protected:
    void SetUp() override
    {
        TOpenItemTest::SetUp();
        if (IsSkipped())
            return;
        // The script is created with the test object, so it already exists here. This follows the
        // skip check because the lines below need an open database.
        fScript->Start = OpenItemFixtureMonth();
        // Emptied first so that the container holds just the services registered here; they have
        // to be in before Build.
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance(fQuestion).Implements<IOIPeriodNotifications>();
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TNewZealand>());
        GlobalContainer().RegisterInstance<IAccountOpenOIQuestions>(fScript);
        GlobalContainer().Build();
        // The applied-payment routines run on the dataset's main database.
        DatabaseProviderState().MainDatabase = fDb.get();
        AddClient(f.Customers, NewClient, "New Client");
        AddClient(f.Suppliers, NewSupplier, "New Supplier");
        // The transaction table comes first because the account object is constructed on a
        // reference to it.
        fTrans = std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                            TReadWrite::rwReadWrite, fDb.get());
        fAccount = std::make_unique<TAccountOpenItemTrading>(*fPeriods, *fTrans);
    }
    void TearDown() override
    {
        // The main database is a plain pointer to this test's database, so it is cleared before
        // the base class tears down. The account then goes before the transaction table it was
        // built on.
        DatabaseProviderState().MainDatabase = nullptr;
        fAccount.reset();
        fTrans.reset();
        TOpenItemTest::TearDown();
    }

    void AddClient(int aAccount, int aSub, const QString& aName)
    {
        // Adds the sub-account and its options with 30-day terms but no period row, so the client
        // exists and has not been started. Those terms are the baseline that later checks compare
        // with.
        AppendLedgerRow(*fDb, "Accsub",
                        {{"Account ID", aAccount},
                         {"SubAccount ID", aSub},
                         {"SubAccount Code", aSub},
                         {"Client ID", 700 + aSub},
                         {"Name", aName}});
        AppendLedgerRow(
            *fDb, "Accopt",
            {{"Account ID", aAccount}, {"SubAccount ID", aSub}, {"Trading Terms", int(ttt30days)}});
    }

    static TOpeningBalanceEntry Entry(double aCurrent, double a1, double a2, double a3,
                                      bool aInCredit = false)
    {
        TOpeningBalanceEntry e;
        // The order follows the age periods: the current amount, then the three overdue ones.
        // Entry(80, 20, 0, 0, true) thus means 80 in credit and 20 in the first overdue period.
        e.AmountsAgePeriods = {aCurrent, a1, a2, a3};
        e.CurrentIsCredit = aInCredit;
        e.CategoryCreditCode = Income;
        e.CategoryDebitCode = Expense;
        e.TradingTerms = ttt30days;
        return e;
    }

    bool Open(int aAccount, int aSub)
    {
        // The opening works on the sub-account selected here. Its result tells whether the start
        // was accepted, and can be true even when the balances were cancelled and no journal was
        // written.
        fAccount->InitSubAccount(int16_t(aAccount), int16_t(aSub));
        TAccountOpenOI opening(fDb.get());
        return opening.OpenSubAccount(*fAccount);
    }

    // The sub-account's journals: type, amount, period, date, due date, description, category.
    QStringList Journals(int aAccount, int aSub)
    {
        TDbQuery q(fDb.get());
        // A dissection is matched to its transaction by account, sub-account, period and
        // transaction number together. The inner joins give one row per dissection line and leave
        // out a transaction that has none. Sorting by transaction number keeps the expected lists
        // in a fixed order.
        q.SetSQL("SELECT t.\"Type\", t.\"Amount\", t.\"Period\", t.\"Date\", t.\"DueDate\", "
                 "t.\"Description\", c.\"Category Code\" FROM \"Transact\" t JOIN \"Dissect\" d "
                 "ON d.\"Account ID\" = t.\"Account ID\" AND d.\"SubAccount ID\" = "
                 "t.\"SubAccount ID\" AND d.\"Period\" = t.\"Period\" AND d.\"Trans Num\" = "
                 "t.\"Trans Num\" JOIN \"Category\" c ON c.\"Category ID\" = d.\"Category ID\" "
                 "WHERE t.\"Account ID\" = :a AND t.\"SubAccount ID\" = :s ORDER BY t.\"Trans "
                 "Num\"");
        q.SetParam("a", aAccount);
        q.SetParam("s", aSub);
        q.Open();
        QStringList rows;
        // Dates pass through the dialect's parser and come out as ISO text, so one expected string
        // serves whichever engine runs the test.
        const auto day = [](const QVariant& v) {
            return TDbDialect::ParseDateTime(v).date().toString(Qt::ISODate);
        };
        for (; !q.Eof(); q.Next())
            rows << QString("%1|%2|%3|%4|%5|%6|%7")
                        .arg(q.Fields(0).AsInteger())
                        .arg(q.Fields(1).AsFloat())
                        .arg(day(q.Fields(2).Value()), day(q.Fields(3).Value()),
                             day(q.Fields(4).Value()), q.Fields(5).AsString())
                        .arg(q.Fields(6).AsInteger());
        return rows;
    }

    int Count(const QString& aTable, int aAccount, int aSub)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the two IDs are
        // bound.
        return Value(QString("SELECT COUNT(*) FROM \"%1\" WHERE \"Account ID\" = :a AND "
                             "\"SubAccount ID\" = :s")
                         .arg(aTable),
                     {{"a", aAccount}, {"s", aSub}})
            .toInt();
    }

    int Terms(int aSub)
    {
        // Looks up by sub-account number without the account, which is why the new client and the
        // new supplier have different numbers.
        return Value("SELECT \"Trading Terms\" FROM \"Accopt\" WHERE \"SubAccount ID\" = :s",
                     {{"s", aSub}})
            .toInt();
    }

    // Shared with the container, which hands the same object to the opening, so answers queued
    // here are the ones it receives.
    std::shared_ptr<TScriptedOpening> fScript = std::make_shared<TScriptedOpening>();
    // Declared before fAccount so that, if the members are destroyed without TearDown, the account
    // still goes first.
    std::unique_ptr<TTrans_D> fTrans;
    std::unique_ptr<TAccountOpenItemTrading> fAccount;
};

TEST_P(AccountOpenOITest, EachOverdueAmountBecomesAnInvoiceDueJustInsideItsBucket)
{
    // Opened at the system start (April 2010): the journals lie in March, the month before, and
    // the invoices age from the end of April.
    fScript->Entries << Entry(0, 100, 0, 50);
    EXPECT_TRUE(Open(f.Customers, NewClient));
    // Ageing counts back from 30 April 2010. The first overdue period falls due one day earlier,
    // on 29 April; the third, with 30-day terms, falls due 61 days earlier, on 28 February. The
    // empty second period produces no journal.
    EXPECT_EQ(QStringList({"11|100|2010-03-01|2010-03-01|2010-04-29|Opening Balance Aged "
                           "Journal|103",
                           "11|50|2010-03-01|2010-03-01|2010-02-28|Opening Balance Aged "
                           "Journal|103"}),
              Journals(f.Customers, NewClient));
    ASSERT_EQ(1, fScript->Confirmations.size());
    EXPECT_TRUE(fScript->Confirmations[0].startsWith("New Client - Opening Balances|New Client "
                                                     "will open with a total of "))
        << fScript->Confirmations[0].toStdString();
    // The question names the expense category first and the income category second, found from the
    // codes 204 and 103.
    EXPECT_EQ(QStringList{"Discount allowed|Discount received"}, fScript->FundTransferQuestions);
    EXPECT_GT(Count("Accper", f.Customers, NewClient), 0) << "the sub-account is started";

    // The categories are now in the Fund Transfers group: the next opening does not ask.
    fScript->Entries << Entry(0, 10, 0, 0);
    EXPECT_TRUE(Open(f.Suppliers, NewSupplier));
    EXPECT_EQ(1, fScript->FundTransferQuestions.size());
    // A supplier's invoice goes to the expense category.
    EXPECT_EQ(QStringList{"1|10|2010-03-01|2010-03-01|2010-04-29|Opening Balance Aged "
                          "Journal|204"},
              Journals(f.Suppliers, NewSupplier));
}

TEST_P(AccountOpenOITest, ACustomerInCreditOpensWithAnUnappliedCreditJournal)
{
    // The credit and the overdue amount are not set off against each other: the books get a credit
    // journal of 80 and an invoice of 20, not one balance of 60. For a customer the credit goes to
    // the expense category and the invoice to income.
    fScript->Entries << Entry(80, 20, 0, 0, true);
    EXPECT_TRUE(Open(f.Customers, NewClient));
    const QStringList journals = Journals(f.Customers, NewClient);
    ASSERT_EQ(2, journals.size());
    // Checked at its start and its end, which leaves the due date of the credit journal out of the
    // comparison.
    EXPECT_TRUE(journals[0].startsWith("2|80|2010-03-01|2010-03-01|")) << journals[0].toStdString();
    EXPECT_TRUE(journals[0].endsWith("|Opening Balance Journal|204"));
    EXPECT_TRUE(journals[1].startsWith("11|20|")) << journals[1].toStdString();
    EXPECT_EQ(1, Value("SELECT COUNT(*) FROM \"TransPayments\" WHERE \"Account ID\" = :a AND "
                       "\"SubAccount ID\" = :s AND \"Applied\" = :f",
                       {{"a", f.Customers}, {"s", NewClient}, {"f", false}})
                     .toInt())
        << "the credit is recorded as an unapplied payment";
    ASSERT_EQ(1, fScript->Confirmations.size());
    EXPECT_TRUE(fScript->Confirmations[0].contains("will open with a total of "));
    EXPECT_TRUE(fScript->Confirmations[0].contains(" overdue and "));
    EXPECT_TRUE(fScript->Confirmations[0].endsWith(" credit."));
}

TEST_P(AccountOpenOITest, RefusingTheFundTransfersGroupAsksForTheCategoriesAgain)
{
    TOpeningBalanceEntry entry = Entry(0, 100, 0, 0);
    entry.TradingTerms = ttt14days;
    // One entry and one refusal make two rounds. The first round uses up the entry and the group
    // is refused; the second offers the entered values again, finds the queue empty and is
    // cancelled.
    fScript->Entries << entry;
    fScript->FundTransferAnswers << false;
    const QStringList before = Ledger();
    EXPECT_TRUE(Open(f.Customers, NewClient)) << "the start was accepted";
    ASSERT_EQ(2, fScript->Offered.size());
    EXPECT_EQ(100, fScript->Offered[1].AmountsAgePeriods[apPeriod1]) << "the values entered";
    EXPECT_EQ(ttt14days, fScript->Offered[1].TradingTerms);
    EXPECT_EQ(before, Ledger()) << "cancelled then: nothing written";
    // The 14 days typed into the dialog were offered again but not stored.
    EXPECT_EQ(ttt30days, Terms(NewClient));
}

TEST_P(AccountOpenOITest, NewTermsOfACustomerAreWrittenEvenWithNothingToOpen)
{
    QStringList signalled;
    TNewSignalClient listener;
    listener.RegisterKey(QStringLiteral("v4SAC"));
    // The transaction state is noted at the moment of the signal. A listener that reads the terms
    // on this signal must find them committed, so a signal sent inside the transaction would fail
    // the comparison below.
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString& aKey, const QString& aText,
                                   int32_t aId, const TObjectPtr&) {
        signalled << QString("%1|%2|%3|%4")
                         .arg(aKey, aText)
                         .arg(aId)
                         .arg(fDb->InTransaction() ? "in transaction" : "committed");
    });
    for (const int account : {f.Customers, f.Suppliers}) {
        const int sub = account == f.Customers ? NewClient : NewSupplier;
        SCOPED_TRACE(sub);
        // Nothing is owed, so the changed terms are the one thing this opening could write besides
        // the start.
        TOpeningBalanceEntry entry = Entry(0, 0, 0, 0);
        entry.TradingTerms = ttt14days;
        fScript->Entries << entry;
        EXPECT_TRUE(Open(account, sub));
        EXPECT_TRUE(Journals(account, sub).isEmpty());
        EXPECT_TRUE(fScript->Confirmations.last().endsWith("will open with a $0.00 opening "
                                                           "balance.") ||
                    fScript->Confirmations.last().contains("opening balance."));
    }
    EXPECT_EQ(ttt14days, Terms(NewClient));
    EXPECT_EQ(ttt30days, Terms(NewSupplier)) << "a supplier keeps its terms";
    // Exactly one signal, carrying the customer's sub-account number, 13. The supplier's opening
    // changes no terms and sends none.
    EXPECT_EQ(QStringList{QString("v4SAC|B|%1|committed").arg(NewClient)}, signalled);
}

TEST_P(AccountOpenOITest, AnUnknownCategoryCodeIsNamedAndNothingIsWritten)
{
    // Two failures at different points: a category code that does not exist, and a category that
    // cannot be created. The second pass relies on the first having left nothing behind.
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create);
        TOpeningBalanceEntry entry = Entry(0, 100, 0, 0);
        entry.CategoryCreditCode = 999;
        entry.TradingTerms = ttt14days;
        if (create) {
            // Creating the income category under a code that is taken fails after the terms
            // changed: the change goes with the rest.
            entry.CategoryCreate = true;
            entry.CategoryCreditCode = 998;
            // The clash is on this code: 204 already belongs to the fixture's "Discount allowed".
            entry.CategoryDebitCode = Expense;
            entry.CategoryCreditName = "Opening income";
            entry.CategoryDebitName = "Opening expense";
        }
        fScript->Entries << entry;
        const QStringList before = Ledger();
        try {
            Open(f.Customers, NewClient);
            ADD_FAILURE() << "the opening went through";
        } catch (const std::exception& e) {
            // The code has to appear in the message just for the unknown category; the failed
            // creation may word its error freely.
            EXPECT_TRUE(create || QString(e.what()).contains("999")) << e.what();
        }
        // Ledger, terms and period rows are compared separately, so a partial write to one of them
        // is noticed. Here even the account start is gone, although the user had accepted it.
        EXPECT_EQ(before, Ledger());
        EXPECT_EQ(ttt30days, Terms(NewClient));
        EXPECT_EQ(0, Count("Accper", f.Customers, NewClient));
    }
}

QV_ON_EACH_ENGINE(AccountOpenOITest);

} // namespace
