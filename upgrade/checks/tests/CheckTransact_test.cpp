#include "upgrade/checks/Fin.Check.DissectCheckService.h"
#include "upgrade/checks/Fin.Check.Transact.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/Qv.Check.IntegrityErrorRegister.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <QSet>

namespace {

constexpr int Invoice = 11;
constexpr int Receipt = 1;

class CheckTransactTest : public TFinCheckTest
{
protected:
    void AddBooks() override
    {
        AddFarmBooks(true, true);
        fPayments->PaymentError = 91;
    }

    std::shared_ptr<TDissectCheckService> Service()
    {
        return std::make_shared<TDissectCheckService>(Table<TCategoryTableForIntegrity>(),
                                                      Table<TDissectTableForIntegrity>(),
                                                      Table<TTransactTableForIntegrity>());
    }

    // Each call gives the check a new error register but the same fPayments, which is how a test
    // can read the payment calls afterwards.
    std::unique_ptr<TCheckTransact> Check()
    {
        auto check = std::make_unique<TCheckTransact>(
            std::make_shared<TIntegrityErrorRegister>(), Table<TTransactTableForIntegrity>(),
            Table<TAccountsTableForIntegrity>(), fPayments, Names());
        // The 999 finding of a run that ends on a missing account quotes this name, so the
        // expected texts depend on it.
        check->SetName("Transaction Balances");
        return check;
    }

    // Stores one April transaction and its dissections, numbered from 1 in list order. An empty
    // list leaves a transaction whose dissections total 0. Category 0 selects fRevenue.
    void AddWithDissections(int aAccount, int aSub, int aNum, int aType, double aAmount,
                            const QList<double>& aDissections, int aCategory = 0)
    {
        AddTransaction(aAccount, aSub, April, aNum, aType, aAmount);
        int count = 0;
        for (const double amount : aDissections)
            AddDissection(aAccount, aSub, April, aNum, ++count, amount,
                          aCategory ? aCategory : fRevenue);
    }

    // The number is padded to four digits behind a fixed 4, so transaction 2 reads 40002. A
    // sub-account text must bring its own line end, because the period follows it directly.
    QString Text(int aAccount, const QString& aName, int aNum, const QString& aSub = "")
    {
        return QStringLiteral("AccountID %1: %2\r\n%3Period: Apr 2010\r\nTransNum: 4%4")
            .arg(aAccount)
            .arg(aName)
            .arg(aSub)
            .arg(aNum, 4, 10, QLatin1Char('0'));
    }

    // Amounts come in as finished text because their formatting is compared too: 0.000002 shows as
    // $0.00, while 10.1235 keeps four decimals.
    QString Unbalanced(const QString& aAmount, const QString& aSum, const QString& aText)
    {
        return "1:\r\nThe sum of the dissection amounts for the transaction does not match the "
               "transaction amount.\r\n\r\nTransaction amount: " +
               aAmount + "\r\nTotal of all dissections: " + aSum + "\r\n\r\n" + aText;
    }

    std::shared_ptr<TPaymentChecksStandIn> fPayments = std::make_shared<TPaymentChecksStandIn>();
};
QV_ON_EACH_ENGINE(CheckTransactTest);

} // namespace

TEST_P(CheckTransactTest, TheDissectionsAddUpToTheAmount)
{
    // Key order: account, sub-account, period, number.
    AddWithDissections(fBank, 0, 1, Invoice, 0, {});
    // Two rows bracket the tolerance: the difference of 0.000002 here is reported, while the
    // 0.0000005 left by 60 + 39.9999995 against 100 is not.
    AddWithDissections(fBank, 0, 2, Invoice, 0.000002, {});
    // Neither dissection has an existing category, so neither is counted and the sum is $0.00
    // instead of $30.00. The two broken links give a single finding of code 50, ahead of the
    // unbalanced one.
    AddWithDissections(fBank, 0, 3, Invoice, 30, {10, 20}, fRevenue + 50);
    AddWithDissections(fCustomers, 0, 1, Invoice, 100, {60, 40});
    AddWithDissections(fCustomers, 0, 2, Invoice, 100, {60, 39.9999995});
    AddWithDissections(fCustomers, 3, 3, Invoice, 100, {60, 39.99});
    // The revenue of a payment's dissection counts against its amount.
    AddWithDissections(fCustomers, 0, 4, Receipt, -100, {100});
    AddWithDissections(fGST, 0, 1, Invoice, 10.1235, {10.1234});

    const QStringList expected = {
        Unbalanced("$0.00", "$0.00", Text(fBank, "Farm Cheque", 2)),
        "50:\r\nThe CategoryID linked to by a dissection of this transaction doesn't exist in "
        "the Category table.\r\n" +
            Text(fBank, "Farm Cheque", 3),
        Unbalanced("$30.00", "$0.00", Text(fBank, "Farm Cheque", 3)),
        "91:\r\nno payment records",
        Unbalanced("$100.00", "$99.99",
                   Text(fCustomers, "Customers", 3, "SubAccountID 3: Adams\r\n")),
        Unbalanced("$10.1235", "$10.1234", Text(fGST, "GST Control", 1)),
    };
    const auto check = Check();
    QList<int> progress;
    check->SetProgressCallback([&progress](IIntegrityCheck&, int aCurrent, int aTotal) {
        progress << aCurrent << aTotal;
    });
    EXPECT_FALSE(check->Execute(false));
    EXPECT_EQ(Errors(*check), expected);
    EXPECT_EQ(progress, QList<int>({8, 8})) << "below 50 records only the last is told";
    // The walk may read the transactions in the order the table keeps them; each has its
    // payments checked once, and the findings above are in the index's order.
    QStringList calls = fPayments->Calls;
    calls.sort();
    QStringList each = {"other 1 of type 2", "other 2 of type 2", "other 3 of type 2",
                        "invoice 1",         "invoice 2",         "payment 4",
                        "invoice 3",         "other 1 of type 3"};
    each.sort();
    EXPECT_EQ(calls, each);

    fPayments->Calls.clear();
    // The same check runs again, now ending at its first error. One code is left where the earlier
    // run had six findings, so a run has to start with an empty error list. The calls are compared
    // unsorted: bank transaction 1 balances, 2 does not, and nothing later is visited.
    EXPECT_FALSE(check->Execute(true));
    EXPECT_EQ(Codes(*check), QStringList{"1"});
    EXPECT_EQ(fPayments->Calls, QStringList({"other 1 of type 2", "other 2 of type 2"}))
        << "the transaction with the first error still has its payments checked";
}

TEST_P(CheckTransactTest, ATransactionOfAMissingAccountEndsTheCheck)
{
    AddWithDissections(fBank, 0, 1, Invoice, 0, {});
    AddWithDissections(77, 0, 1, Invoice, 0, {});
    // A second missing account, behind 77 in the index. It gets no finding of its own, since the
    // run is over by then.
    AddWithDissections(78, 0, 1, Invoice, 0, {});
    const auto check = Check();
    EXPECT_FALSE(check->Execute(false));
    EXPECT_EQ(Errors(*check),
              QStringList({"999:\r\nUnhandled Exception - Transaction Balances\r\nCould not find "
                           "account 77 when checking transactions."}));
    const QSet<QString> calls(fPayments->Calls.cbegin(), fPayments->Calls.cend());
    EXPECT_EQ(calls, QSet<QString>({"other 1 of type 2"}))
        << "no transaction after the missing account's is checked";
}

TEST_P(CheckTransactTest, AWalkEndedByAMissingAccountReportsWhatCameBeforeItInTheIndex)
{
    // Stored in another order than the index's: the first read in the table's order is the
    // other missing account's, which comes after 77 in the index.
    AddWithDissections(78, 0, 1, Invoice, 5, {});
    // The bank amounts equal their transaction numbers, so the texts show that 1 is reported
    // before 2 although it was stored last.
    AddWithDissections(fBank, 0, 2, Invoice, 2, {});
    AddWithDissections(77, 0, 1, Invoice, 0, {});
    AddWithDissections(fBank, 0, 1, Invoice, 1, {});
    const auto check = Check();
    EXPECT_FALSE(check->Execute(false));
    EXPECT_EQ(Errors(*check),
              QStringList({Unbalanced("$1.00", "$0.00", Text(fBank, "Farm Cheque", 1)),
                           Unbalanced("$2.00", "$0.00", Text(fBank, "Farm Cheque", 2)),
                           "999:\r\nUnhandled Exception - Transaction Balances\r\nCould not find "
                           "account 77 when checking transactions."}));
}

TEST_P(CheckTransactTest, TheSignedAmountOfOneDissection)
{
    const int expense = AddCategory(201, ctExpense);
    AddWithDissections(fCustomers, 0, 1, Invoice, 100, {60, 40});
    AddWithDissections(fBank, 0, 1, Receipt, 40, {40}, expense);
    // This dissection's category does not exist, and the transaction of the next one, number 9, is
    // never stored. Both still count towards the 5 that GetCount returns.
    AddDissection(fBank, 0, April, 1, 2, 5, fRevenue + 50);
    AddDissection(fBank, 0, April, 9, 1, 5, fRevenue);

    struct TCase
    {
        int Account;
        int Num;
        int Count;
        bool Found;
        double Amount;
        int Type;
        TCategoryType Category;
    };
    // The failing rows show how far the lookup gets. Without the dissection the type stays 0
    // although transaction 1 exists; with only the category missing, the type is already Receipt.
    const std::vector<TCase> cases = {
        {fCustomers, 1, 2, true, 40, Invoice, ctRevenue},
        {fBank, 1, 1, true, 40, Receipt, ctExpense},
        {fBank, 1, 3, false, 0, 0, ctRevenue},       // no dissection
        {fBank, 1, 2, false, 0, Receipt, ctRevenue}, // no category
        {fBank, 9, 1, false, 0, 0, ctRevenue},       // no transaction
    };
    const auto service = Service();
    EXPECT_EQ(service->GetCount(), 5);
    for (const TCase& c : cases) {
        TTransEntryType_WithNull type = 0;
        TCategoryType category = ctRevenue;
        // Starts at -1 so that the 0 expected after a failed lookup can only come from the call.
        double amount = -1;
        EXPECT_EQ(service->SignedDissectAmount(c.Account, 0, April, c.Num, c.Count, type, category,
                                               amount),
                  c.Found)
            << c.Num << "/" << c.Count;
        EXPECT_DOUBLE_EQ(amount, c.Amount) << c.Num << "/" << c.Count;
        EXPECT_EQ(type, c.Type) << c.Num << "/" << c.Count;
        EXPECT_EQ(category, c.Category) << c.Num << "/" << c.Count;
    }
}
