/*
 * Tests the check of links between bank transactions and ledger transactions, on books the fixture
 * prepares with the three bank tables and one account. The tests of findings add transactions,
 * bank transactions and links through the helpers, then let Run execute a new check and compare
 * its findings as "code:description" text. Ids follow from the position in each list, so links
 * refer to rows by counting from 1. Each such case works inside a transaction of its own, so that
 * the next can use the same ids again. The remaining tests cover a missing table, the order of
 * registration and the transaction number text in SQL.
 */
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/PTypesX.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/checks/Fin.Check.FinancialFeedRecordsLinked.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/DatasetLocaleScope.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

namespace {

class CheckBankLinksTest : public TFinCheckTest
{
protected:
    void AddBooks() override
    {
        const QStringList tables = {"BankImportHistory", "BankTransact", "BankTransactLink"};
        CreateTables(tables);
        // Without the triggers a test can store rows whose parents are absent: the bank
        // transactions below name import group 1, which no helper here adds.
        for (const QString& table : tables)
            TQvReferentialIntegrity::DropTriggers(*fDb, table);
        // Books of older versions can hold two whole links to one transaction, which the
        // index of today refuses.
        fDb->Execute("DROP INDEX " +
                     fDb->Dialect().IndexSqlName("BankTransactLink", "IdxTransactId"));
        CreateLedgerFunctions(*fDb);
        fAccount = AddAccount(1000, atBank, "Farm Cheque");
    }

    // Transactions 1, 2, ... of May with ids 1, 2, ...: entry type and amount each.
    void AddTransactions(const QList<QPair<int, double>>& aTransactions)
    {
        // One arg call fills both places of %1, so the row's number becomes its ID and its Trans
        // Num alike: {{11, 60}, {11, 40}} gives transactions 1 and 2.
        QStringList rows;
        for (int i = 0; i < aTransactions.size(); ++i)
            rows << QStringLiteral("(%1, %2, 0, '2010-05-01', %1, '2010-05-03', %3, %4)")
                        .arg(i + 1)
                        .arg(fAccount)
                        .arg(aTransactions[i].first)
                        .arg(aTransactions[i].second);
        fDb->Execute("INSERT INTO \"Transact\" (\"ID\", \"Account ID\", \"SubAccount ID\", "
                     "\"Period\", \"Trans Num\", \"Date\", \"Type\", \"Amount\") VALUES " +
                     rows.join(", "));
    }

    // Bank transactions with ids 1, 2, ...: amount and whether excluded.
    void AddBankTransactions(const QList<QPair<double, bool>>& aBank)
    {
        QStringList rows;
        for (int i = 0; i < aBank.size(); ++i)
            rows << QStringLiteral("(%1, 1, %2, '2010-05-03', %3, %4)")
                        .arg(i + 1)
                        .arg(fAccount)
                        .arg(aBank[i].first)
                        .arg(aBank[i].second ? "true" : "false");
        fDb->Execute("INSERT INTO \"BankTransact\" (\"Id\", \"ImportGroupId\", \"AccountId\", "
                     "\"Date\", \"Amount\", \"Excluded\") VALUES " +
                     rows.join(", "));
    }

    // Bank and Transact are ids counted from 1 in the lists given to the other helpers. SplitItem
    // is 0 for a whole link; where several bank transactions share one transaction it numbers the
    // parts, so {2, 1, 2} ties bank transaction 2 to transaction 1 as its second part.
    struct TLink
    {
        int Bank;
        int Transact;
        int SplitItem;
    };
    // The columns stand in another order than the struct's fields: a second link {2, 1, 2} is
    // stored as (2, 1, 2, 2), with the bank id last. The list must not be empty, since VALUES
    // needs at least one row.
    void AddLinks(const QList<TLink>& aLinks)
    {
        QStringList rows;
        for (int i = 0; i < aLinks.size(); ++i)
            rows << QStringLiteral("(%1, %2, %3, %4)")
                        .arg(i + 1)
                        .arg(aLinks[i].Transact)
                        .arg(aLinks[i].SplitItem)
                        .arg(aLinks[i].Bank);
        fDb->Execute("INSERT INTO \"BankTransactLink\" (\"Id\", \"TransactId\", "
                     "\"TransactIdSplitItem\", \"BankTransactId\") VALUES " +
                     rows.join(", "));
    }

    // The findings, and the progress the dialog would see as "current/total".
    QStringList Run(QStringList* aProgress = nullptr)
    {
        TFinFeedRecordsLinked check(Provider());
        if (aProgress)
            check.SetProgressCallback([aProgress](IIntegrityCheck&, int aCurrent, int aTotal) {
                *aProgress << QStringLiteral("%1/%2").arg(aCurrent).arg(aTotal);
            });
        // Stopping on errors is asked for, yet some cases expect two findings: this check goes on
        // after the first one. Its result is true exactly when it found nothing.
        const bool passed = check.Execute(true);
        EXPECT_EQ(passed, check.GetErrorCount() == 0);
        EXPECT_TRUE(check.GetExecuteFinished());
        return Errors(check);
    }

    int fAccount = 0;
    TDatasetLocaleScope fLocale;
};
QV_ON_EACH_ENGINE(CheckBankLinksTest);

// The line break after the code belongs to the description, where every appended line begins with
// one.
QString Mismatch85(int aId)
{
    return QStringLiteral("85:\r\nBankTransact record with Id %1 has an amount that doesn't match "
                          "the linked Quorvel transaction amount(s).")
        .arg(aId);
}

QString Excluded86(int aId)
{
    return QStringLiteral("86:\r\nBankTransact record with Id %1 is linked to Quorvel "
                          "transaction(s) but also excluded.")
        .arg(aId);
}

} // namespace

TEST_P(CheckBankLinksTest, TheLinksOfBankTransactionsAndTransactions)
{
    struct TCase
    {
        const char* Name;
        QList<QPair<int, double>> Transactions;
        QList<QPair<double, bool>> Bank;
        QList<TLink> Links;
        QStringList Errors;
    };
    const QString manyToOne88 =
        "88:\r\nQuorvel Transaction record with the Id of 1 has an invalid \"BankTransactLink\" "
        "record. The \"TransactIdSplitItem\" field value in the \"BankTransactLink\" table should "
        "never by 0 for a many-to-one bank transaction to Quorvel transaction link.";
    // Ledger amounts are positive and the type gives the direction: -50 at the bank matches 50 of
    // type 1 but not 50 of type 11. In 50001 the 5 is the month of May and 0001 the transaction's
    // number. The last case expects 88 alone, although the two bank amounts add up to 200 against
    // 100.
    const std::vector<TCase> cases = {
        {"no links", {{11, 100}}, {{100, false}}, {}, {}},
        {"100 against 60 and 40", {{11, 60}, {11, 40}}, {{100, false}}, {{1, 1, 0}, {1, 2, 0}}, {}},
        {"100 against 60 and 39.99",
         {{11, 60}, {11, 39.99}},
         {{100, false}},
         {{1, 1, 0}, {1, 2, 0}},
         {Mismatch85(1)}},
        {"-50 against a payment of 50", {{1, 50}}, {{-50, false}}, {{1, 1, 0}}, {}},
        {"-50 against a receipt of 50", {{11, 50}}, {{-50, false}}, {{1, 1, 0}}, {Mismatch85(1)}},
        {"an excluded bank transaction with two links",
         {{11, 60}, {11, 40}},
         {{100, true}},
         {{1, 1, 0}, {1, 2, 0}},
         {Excluded86(1), Excluded86(1)}},
        {"one transaction matched by 70 and 30",
         {{11, 100}},
         {{70, false}, {30, false}},
         {{1, 1, 1}, {2, 1, 2}},
         {}},
        {"one transaction matched by 70 and 29",
         {{11, 100}},
         {{70, false}, {29, false}},
         {{1, 1, 1}, {2, 1, 2}},
         {"87:\r\nQuorvel Transaction Number 50001 amount of 100.00 doesn't match the linked "
          "Bank Transactions total of 99.00."}},
        {"one transaction wholly linked to two bank transactions",
         {{11, 100}},
         {{100, false}, {100, false}},
         {{1, 1, 0}, {2, 1, 0}},
         {manyToOne88}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDbTransaction undo(*fDb);
        AddTransactions(c.Transactions);
        AddBankTransactions(c.Bank);
        if (!c.Links.isEmpty())
            AddLinks(c.Links);
        // The books are compared before and after the run, because the check may only read them.
        const QStringList before = Snapshot();
        EXPECT_EQ(Run(), c.Errors);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_P(CheckBankLinksTest, LinkedBankTransactionsAreReadInPagesOfAThousand)
{
    // Progress moves by pages of 1000, not by records, so the last position can pass the total:
    // 1001 linked transactions give 0, 1000 and 2000. The closing 100/100 comes without any link
    // too.
    struct TCase
    {
        int Linked;
        QStringList Progress;
        QStringList Errors;
    };
    // The first and the last bank transaction do not match: each found on the page that holds
    // it. Without a link nothing is paged.
    const std::vector<TCase> cases = {
        {0, {"100/100"}, {}},
        {1000, {"0/1000", "1000/1000", "2000/1000", "100/100"}, {Mismatch85(1), Mismatch85(1000)}},
        {1001, {"0/1001", "1000/1001", "2000/1001", "100/100"}, {Mismatch85(1), Mismatch85(1001)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Linked);
        TDbTransaction undo(*fDb);
        // The helpers cannot take empty lists, so the case without links adds no rows at all.
        if (c.Linked > 0) {
            QList<QPair<int, double>> transactions;
            QList<QPair<double, bool>> bank;
            QList<TLink> links;
            for (int i = 1; i <= c.Linked; ++i) {
                transactions << qMakePair(11, 10.0);
                // Bank transactions 1 and c.Linked have 11 against a ledger amount of 10 and the
                // rest agree. With 1001 links the second mismatch is the only record of the second
                // page.
                bank << qMakePair(i == 1 || i == c.Linked ? 11.0 : 10.0, false);
                links << TLink{i, i, 0};
            }
            AddTransactions(transactions);
            AddBankTransactions(bank);
            AddLinks(links);
        }
        QStringList progress;
        EXPECT_EQ(Run(&progress), c.Errors);
        EXPECT_EQ(progress, c.Progress);
    }
}

// A query on the dropped table raises an exception, which must come back as the single finding 999
// and a false result instead of leaving Execute.
TEST_P(CheckBankLinksTest, BooksWithoutTheBankFeedTablesEndTheCheckWithError999)
{
    fDb->DeleteTable("BankTransactLink");
    TFinFeedRecordsLinked check(Provider());
    EXPECT_FALSE(check.Execute(false));
    EXPECT_EQ(Codes(check), QStringList{"999"});
}

TEST_P(CheckBankLinksTest, TheReconciliationAndBankTransactionChecksAreTheLastFinancialChecks)
{
    TContainer container;
    TFinChecksRegModule().Load(container);
    TQvChecksRegModule().Load(container);
    // The module loaded just before registers this interface too; this later registration has to
    // win, so that the checks read the test's own books.
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
        .DelegateTo([this] { return Provider(); });
    container.RegisterInstance<IAccountNameLookupService>(Names());
    container.RegisterInstance<IQvDatasetCountry>(std::make_shared<TQvDatasetCountry>());
    container.Build();
    const auto checks = container.ResolveAll<IIntegrityCheck>();
    // The loop below starts at size() - 2, which is unsigned and would wrap round with fewer than
    // two checks.
    ASSERT_GE(checks.size(), 2u);
    QStringList last;
    for (size_t i = checks.size() - 2; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i]->GetModule(), TQuorvelModules::qmFinancial);
        last << checks[i]->GetCategory() + "/" + checks[i]->GetName();
    }
    EXPECT_EQ(last, (QStringList{"Transactions/Reconciliation", "Transactions/Bank Transactions"}));
    EXPECT_TRUE(checks.back()->Execute(false)) << "books without bank transactions";
}

TEST_P(CheckBankLinksTest, TheTransactionNumberTextInSqlIsTheLedgersOwn)
{
    struct TCase
    {
        int Number;
        QDate Period;
        const char* Text;
    };
    // The text is the month followed by the number padded to at least four digits: 7 in March is 3
    // and 0007, while 12345 in January keeps its five digits and gives 112345.
    const TCase cases[] = {
        {7, {2010, 3, 1}, "30007"},
        {12, {2010, 12, 1}, "120012"},
        {0, {2011, 1, 1}, "10000"},
        {12345, {2011, 1, 1}, "112345"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT " + TDbDialect::TransNumTextFunction() + "(:n, :p)");
        q.SetParam("n", c.Number);
        q.SetParam("p", QDateTime(c.Period, QTime()));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), c.Text);
        // The SQL function and the C++ one are held to the same expected text, so a change to only
        // one of them fails here.
        EXPECT_EQ(DatePartAndNumberText(uint16_t(c.Number), TDateTime::FromDate(c.Period)), c.Text);
    }
}
