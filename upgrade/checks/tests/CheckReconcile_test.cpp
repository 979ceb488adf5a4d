/*
 * Runs the reconciliation check on open-item books that agree, then on the same books with one or
 * two balances changed, and expects no error or exactly the first one. A case is a change to the
 * database plus the texts it should cause; the test applies the change inside a transaction, runs
 * a new check and compares. Snapshots taken before and after the run show that the check writes
 * nothing to the books.
 */
#include "platform/db/DbTransaction.h"
#include "testing/ledger/QvOpenItemFixture.h"
#include "upgrade/checks/Fin.Check.Reconcile.h"
#include "upgrade/checks/tests/DatasetLocaleScope.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <functional>

namespace {

// The farm's books with its open-item customers and suppliers, whose balances agree.
class CheckReconcileTest : public TFinCheckTest
{
protected:
    // The fixture's account and sub-account numbers are kept in f, as the changes and the expected
    // texts need them.
    void AddBooks() override { f = BuildOpenItemFixture(*fDb, LedgerTest::TemplateFolder()); }

    void Exec(const QString& aSql, const QVariantMap& aParams)
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
            q.SetParam(it.key(), it.value());
        q.ExecSQL();
    }

    // This only updates: if the account has no row for the period, nothing changes and no error is
    // raised. The case that needs a new balance row therefore inserts one itself.
    void SetBalance(int aAccount, int aSub, TDateTime aPeriod, double aBalance)
    {
        Exec("UPDATE \"Accper\" SET \"Balance_Value\" = :b WHERE \"Account ID\" = :a AND "
             "\"SubAccount ID\" = :s AND \"Period\" = :p",
             {{"b", aBalance}, {"a", aAccount}, {"s", aSub}, {"p", aPeriod.ToDateTime()}});
    }

    QStringList Run()
    {
        // A new check for each run, told to stop at the first error, so the list holds one finding
        // at most in these cases.
        TCheckReconcile check(Provider(), Names());
        const bool passed = check.Execute(true);
        // The result must agree with the list: true exactly when there are no errors.
        EXPECT_EQ(passed, check.GetErrorCount() == 0);
        return Errors(check);
    }

    TOpenItemFixture f;
    TDatasetLocaleScope fLocale;
};
QV_ON_EACH_ENGINE(CheckReconcileTest);

} // namespace

TEST_P(CheckReconcileTest, TheFirstBalanceThatDisagreesIsTheOneError)
{
    const TDateTime april = OpenItemFixtureMonth();
    struct TCase
    {
        const char* Name;
        // Runs only when its case is reached, inside that case's transaction, not while the list
        // is built.
        std::function<void()> Change;
        QStringList Errors;
    };
    // Captured by reference and filled in by the statement case, whose account does not exist
    // until then. The expected text is written earlier, so it carries the marker {debtors} in
    // place of the number.
    int debtors = 0;
    // The bank balance of June, two months after April, is set to 5 while the transactions add up
    // to 0.
    const QString bank101 =
        QStringLiteral("101:\r\nTransaction amounts do not equal the reconciled "
                       "balance.\r\nAccountID %1: Farm Cheque\r\nPeriod: Jun 2010\r\nBalance: "
                       "NZ$5.00\r\nTransactions Total: NZ$0.00")
            .arg(f.Ledger.Cheque);
    const QString hill = QStringLiteral("AccountID %1: Trade Debtors\r\nSubAccountID %2: Hill "
                                        "Country Stock")
                             .arg(f.Customers)
                             .arg(f.HillCountry);
    const std::vector<TCase> cases = {
        {"balances that agree", [] {}, {}},
        {"a bank statement balance",
         [&] { SetBalance(f.Ledger.Cheque, 0, april.IncMonth(2), 5); },
         {bank101}},
        {"an open-item sub-account's next balance",
         [&] {
             // The balance stored for May is what April's transactions should lead to, so 12.34 in
             // May is reported under April, against a total of 0.
             Exec(
                 "INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                 "\"Balance_Value\") VALUES (:a, :s, :p, 12.34)",
                 {{"a", f.Customers}, {"s", f.HillCountry}, {"p", april.IncMonth(1).ToDateTime()}});
         },
         {"100:\r\nTransaction amounts do not equal the period balance.\r\n" + hill +
          "\r\nPeriod: Apr 2010\r\nBalance: NZ$12.34\r\nTransactions Total: NZ$0.00"}},
        {"a statement sub-account's next statement balance",
         [&] {
             debtors = AddAccount(1300, atCreditSale, "Stock Debtors");
             AddSub(debtors, 99, "Glen Downs");
             // Two statements in a row, with balances 0 * 7.5 = 0 in April and 1 * 7.5 = 7.50 in
             // May. No transaction explains the rise, so May's statement is reported.
             for (const int month : {0, 1}) {
                 const QVariant period = april.IncMonth(month).ToDateTime();
                 Append("AccStmt", {{"SubAccount ID", 99},
                                    {"Period", period},
                                    {"Trading Terms", int(ttt30days)}});
                 Append("Accper", {{"Account ID", debtors},
                                   {"SubAccount ID", 99},
                                   {"Period", period},
                                   {"Balance_Value", month * 7.5}});
             }
         },
         {"100:\r\nTransaction amounts do not equal the period balance.\r\nAccountID {debtors}: "
          "Stock Debtors\r\nSubAccountID 99: Glen Downs\r\nStatement: May 2010\r\nBalance: "
          "NZ$7.50\r\nTransactions Total: NZ$0.00"}},
        {"an open-item sub-account's opening balance",
         [&] { SetBalance(f.Customers, f.HillCountry, april, 25); },
         {"111:\r\nOpening balance for an open item sub-account is not zero.\r\n" + hill +
          "\r\nOpening Period: Apr 2010\r\nOpening Balance: NZ$25.00"}},
        {"opening balances are not examined while balances disagree",
         [&] {
             // Both balances are wrong, but only the bank's error 101 is expected: the run ends
             // before the opening balance of 25 is looked at.
             SetBalance(f.Ledger.Cheque, 0, april.IncMonth(2), 5);
             SetBalance(f.Customers, f.HillCountry, april, 25);
         },
         {bank101}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Nothing commits this transaction, so each case begins with the fixture's balances and
        // not with those of the case before.
        TDbTransaction undo(*fDb);
        c.Change();
        // Taken after the change, so that any difference found later can only come from the check.
        const QStringList before = Snapshot();
        QStringList expected = c.Errors;
        // The statement account is made by its change.
        expected.replaceInStrings("{debtors}", QString::number(debtors));
        EXPECT_EQ(Run(), expected);
        EXPECT_EQ(Snapshot(), before);
    }
}
