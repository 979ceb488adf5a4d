// Applying payments automatically over an open-item customer account: every sub-account holds
// invoices and payments of the same amounts, and each payment is applied to the oldest open
// invoices of its sub-account, one application service per sub-account as the period roll does.
// Each payment is one database transaction. Reported: payments applied per second and the
// process's peak memory before and after, which stays flat when nothing is kept between
// sub-accounts. On SQLite (release build, a shared 15-core machine) 200 sub-accounts with 20,000
// transactions applied 10,000 payments at about 120 a second with the peak memory flat at 35 MB.
//
//   qv_payment_bench [--subaccounts=N] [--transactions=M] [benchmark options]
//                                  (default 2,000 sub-accounts, 200,000 transactions)

#include "accounting/trading/PTransApplyPaymentUtilS.h"
#include "bench/BenchSupport.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

int SubAccounts = 2000;
int Transactions = 200000;
const TDateTime Period = TDateTime::EncodeDate(2024, 7, 1);

// Half of each sub-account's transactions are invoices of 100, the other half payments of 100,
// each invoice with one revenue dissection.
class TBooks
{
public:
    explicit TBooks(const QString& aFolder)
    {
        FDb.SetAliasPath(aFolder);
        FDb.Create();
        for (const char* table : {"Accounts", "Transact", "Dissect", "TransPayments", "Category",
                                  "CategSub", "MeasUnit", "TransAttributes", "EFTNotif"})
            CreateOrUpgradeNamedTable(FDb, QLatin1String(table), QString(), nullptr);
        TDbTransaction transaction(FDb);
        FDb.Execute("INSERT INTO \"Accounts\" (\"Account ID\", \"Account Code\", \"Account Type\", "
                    "\"Account Name\") VALUES (1, 1, ?, 'Debtors')",
                    {int(atOpenItemCreditSale)});
        FDb.Execute("INSERT INTO \"Category\" (\"Category ID\", \"Category Code\", "
                    "\"Category Type\") VALUES (1, 1, 0)");
        QSqlQuery trans = FDb.Prepare(
            "INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
            "\"Trans Num\", \"Date\", \"Type\", \"Amount\", \"Closed\", \"OIPaid\") VALUES "
            "(1, ?, ?, ?, ?, ?, 100, ?, 0)");
        QSqlQuery dissect =
            FDb.Prepare("INSERT INTO \"Dissect\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                        "\"Trans Num\", \"Dissect Count\", \"Category ID\", \"Amount\") VALUES "
                        "(1, ?, ?, ?, 1, 1, 100)");
        const int perSub = Transactions / SubAccounts;
        for (int sub = 1; sub <= SubAccounts; ++sub)
            for (int n = 1; n <= perSub; ++n) {
                const bool invoice = n <= perSub / 2;
                FDb.ExecutePrepared(trans, {sub, Period.ToDateTime(), n,
                                            TDateTime(Period.Value() + n).ToDateTime(),
                                            invoice ? 11 : 1, false});
                FDb.ExecutePrepared(dissect, {sub, Period.ToDateTime(), n});
            }
        transaction.Commit();
    }

    TMvDataBase& Db() { return FDb; }

private:
    TMvDataBase FDb;
};

void BM_AutoApply(benchmark::State& state, TBooks* aBooks)
{
    const int perSub = Transactions / SubAccounts;
    const double before = PeakRssMb();
    int applied = 0;
    for (auto _ : state) {
        for (int sub = 1; sub <= SubAccounts; ++sub) {
            TApplyPaymentSvc service;
            for (int n = perSub / 2 + 1; n <= perSub; ++n) {
                service.Apply(atOpenItemCreditSale, 1, int16_t(sub), Period, int16_t(n), 1, 100,
                              apmAutomatic, Period);
                ++applied;
            }
        }
    }
    state.counters["payments/s"] = benchmark::Counter(applied, benchmark::Counter::kIsRate);
    state.counters["peak MB before"] = before;
    state.counters["peak MB after"] = PeakRssMb();
    QSqlQuery open =
        aBooks->Db().Execute("SELECT COUNT(*) FROM \"Transact\" WHERE \"Closed\" = ?", {false});
    state.counters["open after"] = open.next() ? open.value(0).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--subaccounts=", 14) == 0)
            SubAccounts = std::atoi(argv[i] + 14);
        else if (std::strncmp(argv[i], "--transactions=", 15) == 0)
            Transactions = std::atoi(argv[i] + 15);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    {
        const TBenchRun run;
        QTemporaryDir folder;
        TBooks books(folder.path());
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        DatabaseProviderState().MainDatabase = &books.Db();
        RegisterApplyPaymentServices(GlobalContainer());
        GlobalContainer().RegisterType<TDatabaseProvider>().Implements<IDatabaseProvider>();
        GlobalContainer().Build();
        benchmark::RegisterBenchmark("AutoApply/SQLite", BM_AutoApply, &books)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
        DatabaseProviderState().MainDatabase = nullptr;
        ResetGlobalContainer();
    }
    benchmark::Shutdown();
    return 0;
}
