// The data upgrade's "Price Per Unit" step over the dissections of a generated set of books,
// every price cleared first so that each dissection is recomputed and written, on the embedded
// engine and, with QV_TEST_PG set, on a database of that server. Rates are per second of wall
// time: on the server most of the work is not this process's.
//
//   qv_price_per_unit_bench [--transactions=N] [--dissections=M] [benchmark options]
//                                               (default 10,000 and 30,000)

#include "bench/BenchSupport.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "testing/ledger/QvGeneratedDataset.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

int Transactions = 10000;
int Dissections = 30000;

void RunPricePerUnit(benchmark::State& aState, TMvDataBase& aDb, const QString& aTemplates)
{
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(aDb, aTemplates, Transactions, Dissections);
    const auto databases = std::make_shared<TMainDatabaseFactory>([&aDb] { return &aDb; });
    while (aState.KeepRunning()) {
        aState.PauseTiming();
        aDb.Execute(QStringLiteral("UPDATE \"Dissect\" SET \"PricePerUnit\" = 0"));
        aState.ResumeTiming();
        TFinancialPricePerUnitUpgrader step(databases);
        if (step.DoUpgrade()->GetStatus() != TQvDataUpgradeStatus::durOk)
            aState.SkipWithError("the step failed");
    }
    QSqlQuery left = aDb.Execute(QStringLiteral(
        "SELECT COUNT(*) FROM \"Dissect\" WHERE \"PricePerUnit\" = 0 AND \"Quantity\" <> 0"));
    if (left.next() && left.value(0).toInt() != 0)
        aState.SkipWithError("prices were left unset");
    aState.counters["dissections"] = counts.Dissections;
    aState.counters["dissections_per_s"] = benchmark::Counter(
        double(counts.Dissections), benchmark::Counter::kIsIterationInvariantRate);
    aState.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_PricePerUnitEmbedded(benchmark::State& aState)
{
    TBenchRun run;
    QTemporaryDir folder;
    TMvDataBase db;
    db.SetAliasPath(folder.path());
    db.Create();
    RunPricePerUnit(aState, db, run.TemplateFolder());
}
BENCHMARK(BM_PricePerUnitEmbedded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PricePerUnitServer(benchmark::State& aState)
{
    const std::optional<TDbServerSettings> server = BenchServer();
    if (!server) {
        aState.SkipWithError("QV_TEST_PG is not set");
        return;
    }
    TBenchRun run;
    const TBenchServerDatabase database(*server);
    TMvDataBase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunPricePerUnit(aState, db, run.TemplateFolder());
    db.Close();
}
BENCHMARK(BM_PricePerUnitServer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--transactions=", 15) == 0)
            Transactions = std::atoi(argv[i] + 15);
        else if (std::strncmp(argv[i], "--dissections=", 14) == 0)
            Dissections = std::atoi(argv[i] + 14);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
