// The month roll of a large open-item account: a credit-sale account with 2,000 clients and
// 200,000 transactions in its current month (a tenth of them dated after the month, included
// silently with their dates) is rolled into the next month and reopened, and its clients are aged
// all at once. Memory is the process's peak after each step.
//
//   qv_openitem_bench [--clients=N] [--transactions=M] [benchmark options]

#include "accounting/trading/Fin.Trading.AgedBalances.h"
#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"
#include "accounting/trading/POpenItemPeriodD.h"
#include "bench/BenchSupport.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvOpenItemFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Both sizes are read when the benchmark runs, so main must set them before
// RunSpecifiedBenchmarks.
int Clients = 2000;
int Transactions = 200000;

struct TBooks
{
    // Members are destroyed in reverse order, so the database object goes before the temporary
    // folder that holds its files. Keep Folder declared first.
    QTemporaryDir Folder;
    std::unique_ptr<TDbDatabase> Db;
    TOpenItemFixture Fixture;
};

// The fixture's farm with one more credit-sale account of many clients, each with invoices,
// payments and credit notes spread over the month, every tenth dated in the next month.
std::unique_ptr<TBooks> Build(const TBenchRun& aRun)
{
    auto books = std::make_unique<TBooks>();
    books->Db = std::make_unique<TDbDatabase>();
    books->Db->SetAliasPath(books->Folder.path());
    books->Db->Create();
    books->Fixture = BuildOpenItemFixture(*books->Db, aRun.TemplateFolder());
    TDbDatabase& db = *books->Db;
    // One transaction spans all the inserts below, so the rows are not committed one statement at
    // a time. A throw leaves before Commit is reached.
    TDbTransaction transaction(db);
    const int account = books->Fixture.Customers;
    const QDateTime april = OpenItemFixtureMonth().ToDateTime();
    // Prepared once and run again for each client. Values are bound by position, so the lists
    // below must keep the order of these columns.
    QSqlQuery sub = db.Prepare(QStringLiteral(
        "INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", \"SubAccount Code\", "
        "\"Client ID\", \"Name\") VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery trans = db.Prepare(QStringLiteral(
        "INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", \"Trans Num\", "
        "\"Date\", \"Type\", \"Reference\", \"Description\", \"Amount\", \"Closed\", "
        "\"OIPaid\", \"GST Status\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"));
    // Whole division: 200,000 over 2,000 gives 100 each, but over 2,001 it gives 99 each and the
    // remaining 1,901 are not written.
    const int perClient = Transactions / Clients;
    for (int c = 0; c < Clients; ++c) {
        // Client 5 gets sub-account ID and code 1005 and client ID 10005.
        const int id = 1000 + c;
        for (const QVariant& value :
             QVariantList{account, id, id, 10000 + c, QStringLiteral("Client %1").arg(c)})
            sub.addBindValue(value);
        if (!sub.exec())
            throw std::runtime_error("client not written");
        StartOpenItemSubAccount(db, account, id, OpenItemFixtureMonth());
        for (int t = 1; t <= perClient; ++t) {
            // The test for 5 comes first, so t = 35 gets type 1, not 2. Of 100 transactions, 20
            // are type 1, 12 are type 2 and 68 are type 11.
            const int type = t % 5 == 0 ? 1 : (t % 7 == 0 ? 2 : 11);
            // A tenth transaction lands 0 or 10 days after the month's start moved on by one month
            // (t = 20 gives 0, t = 30 gives 10). The others fall 0 to 27 days after the start.
            const QDateTime date =
                t % 10 == 0 ? april.addMonths(1).addDays(t % 20) : april.addDays(t % 28);
            // The period stays the current month even where the date is in the next one, which is
            // what makes those rows late. Amounts run from 10 to 99: t = 95 gives 15.
            for (const QVariant& value : QVariantList{
                     account, id, april.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), t,
                     date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), type,
                     QStringLiteral("D%1").arg(t), QStringLiteral("Document"), 10.0 + t % 90})
                trans.addBindValue(value);
            if (!trans.exec())
                throw std::runtime_error("transaction not written");
        }
    }
    transaction.Commit();
    return books;
}

// Includes every late transaction with its date, as a user ticking "do this for the rest" would.
class TIncludeAll : public IOIPeriodNotifications
{
public:
    bool UserWantsToIncludeLateTransaction(const QString&, const QString&, const QString&, double,
                                           TDateTime, TDateTime, bool& aForceDate,
                                           bool& aDontShowAgain) override
    {
        aForceDate = false;
        aDontShowAgain = true;
        return true;
    }
};

class TNewZealand : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 64; }
    bool GetUsesEft() override { return false; }
};

void BM_RollReopenAndAge(benchmark::State& state)
{
    const TBenchRun run;
    RegisterAllStoredRoutines();
    RegisterStoredRoutineBodies();
    RegisterOpenItemRoutineBodies();
    GlobalContainer()
        .RegisterInstance(std::make_shared<TIncludeAll>())
        .Implements<IOIPeriodNotifications>();
    GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TNewZealand>());
    GlobalContainer().Build();
    QElapsedTimer timer;
    timer.start();
    // Declared before the period object, which is handed the raw database pointer, so the books
    // outlive it.
    const auto books = Build(run);
    state.counters["build_s"] = double(timer.elapsed()) / 1000;
    auto periods =
        TOpenItemPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, books->Db.get());
    const TPeriodsOpen open(*periods);
    const int account = books->Fixture.Customers;
    for (auto _ : state) {
        timer.restart();
        // SkipWithError marks the run as failed but does not leave the loop body, so the steps
        // below still run after a failed roll.
        if (!periods->TradingPeriod_OpenNewMonthForAccount(account, atOpenItemCreditSale, nullptr))
            state.SkipWithError("the roll failed");
        state.counters["roll_s"] = double(timer.elapsed()) / 1000;
        // A high-water mark for the whole process, so it includes building the books, and peak_mb
        // below cannot be lower.
        state.counters["roll_mb"] = PeakRssMb();
        timer.restart();
        int rows = 0;
        TCalcAgedBalancesSvc(books->Db.get())
            .CalcAgedBalancesForAccount(
                [&rows](TDbQuery& aRows) {
                    // Walking to the last row puts the fetching inside age_s as well as the
                    // calculation.
                    for (aRows.First(); !aRows.Eof(); aRows.Next())
                        ++rows;
                },
                account, TDateTime::EncodeDate(2010, 5, 31), false);
        state.counters["age_s"] = double(timer.elapsed()) / 1000;
        state.counters["aged_clients"] = rows;
        timer.restart();
        // Works on the month that the roll above has just moved on from, so it has to come last.
        if (!periods->TradingPeriod_ReopenMonth(account, atOpenItemCreditSale, nullptr))
            state.SkipWithError("the reopening failed");
        state.counters["reopen_s"] = double(timer.elapsed()) / 1000;
        state.counters["peak_mb"] = PeakRssMb();
    }
}
// The counters are assigned, not summed: with more iterations they would show just the last pass.
BENCHMARK(BM_RollReopenAndAge)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        // The number compared is the prefix's length, and the value starts right after it:
        // "--clients=500" leaves "500".
        if (std::strncmp(argv[i], "--clients=", 10) == 0)
            Clients = std::atoi(argv[i] + 10);
        else if (std::strncmp(argv[i], "--transactions=", 15) == 0)
            Transactions = std::atoi(argv[i] + 15);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
