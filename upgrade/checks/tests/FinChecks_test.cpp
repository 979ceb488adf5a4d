#include "accounting/PGSTRatD.h"
#include "accounting/PTransactionsD.h"
#include "core/app/Qv.Ioc.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbSnapshotRows.h"
#include "testing/ledger/QvGeneratedDataset.h"
#include "testing/ledger/QvSampleDataset.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/CheckTestSupport.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlQuery>

namespace {

class FinChecksTest : public TFinCheckTest
{
protected:
    // The checks as the program registers them; aStandInPayments gives them the stand-in
    // payment checks in place of the real ones.
    std::shared_ptr<IIntegrityCheckTree> Tree(uint16_t aCountry = 61, bool aStandInPayments = true)
    {
        TRegistrationModuleList modules;
        modules.Add([] { return std::make_unique<TFinChecksRegModule>(); });
        modules.Add([] { return std::make_unique<TQvChecksRegModule>(); });
        modules.LoadAll(fContainer);
        fContainer.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo([this] { return Provider(); });
        fContainer.RegisterInstance<IAccountNameLookupService>(Names());
        fContainer.RegisterInstance<IQvDatasetCountry>(std::make_shared<TTestCountry>(aCountry));
        if (aStandInPayments)
            fContainer.RegisterInstance<ICheckTransactTransPayments>(
                std::make_shared<TPaymentChecksStandIn>());
        fContainer.Build();
        return fContainer.Resolve<IIntegrityCheckProvider>()->GetChecks();
    }

    // Every finding of every check over the books, as "check code:description".
    QStringList RunAll(uint16_t aCountry)
    {
        const auto tree = Tree(aCountry, false);
        QStringList found;
        for (int c = 0; c < tree->GetChildren(0)->GetChildCount(); ++c) {
            const auto category = tree->GetChildren(0)->GetChildren(c);
            for (int i = 0; i < category->GetChildCount(); ++i) {
                const auto check = category->GetChildren(i);
                check->Execute(false);
                for (const QString& e : Errors(*check))
                    found << check->GetName() + " " + e;
            }
        }
        return found;
    }
    // How many findings of each check and code, and the first of each.
    static std::string Summary(const QStringList& aFound)
    {
        QMap<QString, int> counts;
        QMap<QString, QString> first;
        for (const QString& f : aFound) {
            const QString key = f.section(u':', 0, 0);
            if (!counts.contains(key))
                first[key] = f;
            ++counts[key];
        }
        QStringList lines;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            lines
                << QStringLiteral("%1 x%2\n%3").arg(it.key()).arg(it.value()).arg(first[it.key()]);
        return lines.join(u'\n').toStdString();
    }

    TContainer fContainer;
};
QV_ON_EACH_ENGINE(FinChecksTest);

} // namespace

TEST_P(FinChecksTest, TheRegisteredChecksReadDamagedBooksAndLeaveThemAsTheyWere)
{
    const int bank = AddAccount(1000, atBank, "Farm Cheque");
    const int gst = AddAccount(1900, atGSTControl, "GST Control");
    const int revenue = AddCategory(101, ctRevenue);
    AddTransaction(bank, 0, April, 1, 11, 110, {{"GST Status", int(gsGSTLinked)}});
    AddDissection(bank, 0, April, 1, 1, 100, revenue, {{"Quantity", 2.0}, {"PricePerUnit", 9.0}});
    AddDissGST(bank, April, 1, 1, 7, 0, 100, gst, 2);
    AddTransaction(gst, 0, April, 2, 11, 10);
    AddDissection(gst, 0, April, 2, 1, 10, revenue);
    AddDissGST(bank, April, 5, 1, 1, 10, 100, gst, 9);

    const auto tree = Tree();
    EXPECT_EQ(Shape(*tree), "  [1 ]\n"
                            "    [0 Transactions]\n"
                            "      Dissections\n"
                            "      Transaction Balances\n"
                            "      Reconciliation\n"
                            "      Bank Transactions\n"
                            "    [0 Check GST]\n"
                            "      GST Links\n"
                            "      GST Entries\n"
                            "      GST Amounts\n");

    const QStringList before = Snapshot();
    QStringList codes;
    for (int c = 0; c < tree->GetChildren(0)->GetChildCount(); ++c) {
        const auto category = tree->GetChildren(0)->GetChildren(c);
        for (int i = 0; i < category->GetChildCount(); ++i) {
            const auto check = category->GetChildren(i);
            check->Execute(false);
            EXPECT_TRUE(check->GetExecuteFinished()) << check->GetName().toStdString();
            codes << check->GetName() + " " + Codes(*check).join(' ');
        }
    }
    // These books hold only the tables of the first five checks: the reconciliation and the
    // bank transactions, which read more, end with error 999 and change nothing either.
    EXPECT_EQ(codes, QStringList({"Dissections 25", "Transaction Balances 1", "Reconciliation 999",
                                  "Bank Transactions 999", "GST Links 41", "GST Entries 44",
                                  "GST Amounts 46 41"}));
    EXPECT_EQ(Snapshot(), before);
}

// The books the program ships as its sample and the books the benchmarks generate are sound.
TEST_P(FinChecksTest, TheSampleBooksPassEveryCheck)
{
    FillSampleDataset(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template",
                      TSampleCountry::NewZealand);
    const QStringList found = RunAll(64);
    EXPECT_EQ(found.size(), 0) << Summary(found);
}

// The ledger's own writes of a GST line, half claimed or whole, of a sale and a purchase, of a
// line whose GST does not apply, of a transfer and of an account tracked on invoices only keep
// the sample sound.
TEST_P(FinChecksTest, TheLedgersOwnGstEntriesPassEveryCheck)
{
    FillSampleDataset(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template",
                      TSampleCountry::NewZealand);
    RegisterAllStoredRoutines();
    RegisterStoredRoutineBodies();
    const auto sub = [this](const char* aName) {
        QSqlQuery q = fDb->Execute("SELECT \"SubCategory Parent\", \"SubCategory ID\" FROM "
                                   "\"CategSub\" WHERE \"SubCategory Name\" = ?",
                                   {QString(aName)});
        return q.next() ? std::pair{int16_t(q.value(0).toInt()), int16_t(q.value(1).toInt())}
                        : std::pair<int16_t, int16_t>{};
    };
    const auto accountOf = [this](const char* aName) {
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\" FROM \"Accounts\" WHERE \"Account Name\" = ?", {QString(aName)});
        return q.next() ? int16_t(q.value(0).toInt()) : int16_t(0);
    };
    const auto [sales, cattle] = sub("Cattle sales");
    const auto [costs, fuel] = sub("Fuel");
    const auto [charges, fees] = sub("Fees");
    ASSERT_GT(cattle, 0);
    const int16_t cheque = accountOf("Farm Cheque");
    const int16_t savings = accountOf("Farm Savings");
    const int16_t merchant = accountOf("Merchant Account");
    constexpr int16_t Standard = 3;
    const auto line = [](int16_t aAccount, uint8_t aType) {
        TTransInvoice trans;
        trans.SetAccountID(aAccount);
        trans.SetPeriod(TDateTime::EncodeDate(2010, 11, 1));
        trans.SetDate(TDateTime::EncodeDate(2010, 11, 15));
        trans.SetAmount(115.25);
        trans.SetDescription("Written by the ledger");
        trans.SetTransType(aType);
        trans.SetDueDate(TDateTime::EncodeDate(2010, 12, 20));
        return trans;
    };
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t number = 0;
    int16_t linked = 0;
    writer.WriteTransaction(line(cheque, 11), "Steers", sales, cattle, 0, Standard, 100, number);
    writer.WriteTransaction(line(cheque, 1), "Diesel", costs, fuel, 0, Standard, 50, number);
    writer.WriteTransaction(line(cheque, 1), "Wages", charges, fees, 0, NotApplicableRateID, 100,
                            number);
    writer.WriteTransaction(line(merchant, 1), "Urea", costs, fuel, 0, Standard, 100, number);
    // Both sides of the transfer take one category: with one entry direction on both, each
    // side's dissection adds up to its amount.
    writer.WriteTransferTransactions(line(cheque, 11), "Steers", sales, cattle, 0, Standard, 100,
                                     savings, 0, 11, "Steers", TDateTime::EncodeDate(2010, 12, 20),
                                     number, linked);
    QSqlQuery controls = fDb->Execute("SELECT COUNT(*) FROM \"Transact\" WHERE \"Description\" IN "
                                      "('GST on Written by the ledger', 'GST on Steers')");
    ASSERT_TRUE(controls.next());
    EXPECT_EQ(controls.value(0).toInt(), 4)
        << "one control transaction for each GST line of a tracked account";

    const QStringList found = RunAll(64);
    EXPECT_EQ(found.size(), 0) << Summary(found);
}

TEST_P(FinChecksTest, TheGeneratedBooksPassEveryCheck)
{
    BuildGeneratedDataset(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template", 60,
                          150, 25, true);
    const QStringList found = RunAll(61);
    EXPECT_EQ(found.size(), 0) << Summary(found);
}

TEST_P(FinChecksTest, TheGeneratedBooksWithoutTheirDetailPassEveryCheck)
{
    BuildGeneratedDataset(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template", 60,
                          150, 25, false);
    const QStringList found = RunAll(61);
    EXPECT_EQ(found.size(), 0) << Summary(found);
}

// However many rows a check walks, it asks for them in a few statements: the look-ups it makes
// go with them, and a read of its own for each row would take and drop the engine's lock.
TEST_P(FinChecksTest, EveryCheckReadsItsRowsInAFewStatements)
{
    BuildGeneratedDataset(*fDb, QCoreApplication::applicationDirPath() + "/../app/Template", 60,
                          150, 25, true);
    // On the server a check's walk streams on a connection of its own, whose opening sets the
    // connection up in statements of its own: once a walk, however many rows it has.
    qint64 opening = 0;
    if (!fDb->Dialect().Embedded()) {
        TStatementCount statements(*fDb);
        WalkDbRows(*fDb, QStringLiteral("SELECT 1"), {}, [](const TDbRowReader&) { return true; });
        opening = statements.Count();
        EXPECT_GT(opening, 0);
    }
    const auto tree = Tree(61, false);
    for (int c = 0; c < tree->GetChildren(0)->GetChildCount(); ++c) {
        const auto category = tree->GetChildren(0)->GetChildren(c);
        for (int i = 0; i < category->GetChildCount(); ++i) {
            const auto check = category->GetChildren(i);
            check->Execute(false);
            // A second run reads what the first did, the connection's first reads done.
            TStatementCount statements(*fDb);
            EXPECT_TRUE(check->Execute(false)) << check->GetName().toStdString();
            const qint64 count = statements.Count();
            // Each walks at least the 25 GST records in one walk; the look-ups of accounts,
            // categories and rates are a handful.
            EXPECT_LE(count, 8 + opening) << check->GetName().toStdString() << ": " << count;
        }
    }
}
