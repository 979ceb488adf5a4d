// The schema build of a new dataset: every table of the dictionary created (pre-populated ones
// copied from the template dataset) with its indices and integrity triggers, on the embedded
// engine and on the database server; and the build of a dataset that is already complete,
// which runs each time a dataset is opened after an upgrade.
//
//   qv_schema_bench [benchmark options]
//
// The server half runs when QV_TEST_PG ("postgresql://user@host:port") names a server; each
// iteration makes its own database there and drops it afterwards.

#include "bench/BenchSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

// A new, empty dataset on one engine, removed with the object.
class TNewDataset
{
public:
    explicit TNewDataset(const std::optional<TDbServerSettings>& server)
    {
        if (!server) {
            FDb = std::make_unique<TDbDatabase>();
            FDb->SetAliasPath(FFolder.path());
        } else {
            FSession = std::make_shared<TDbSession>();
            FSession->SetServerMode(TDbServerMode::smRemote);
            FSession->SetServer(*server);
            FAlias = QStringLiteral("qvbench_") +
                     QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
            FSession->AddAlias(FAlias, FAlias);
            FDb = std::make_unique<TDbDatabase>(FSession);
            FDb->SetAliasPath(FAlias);
        }
        FDb->Create();
    }
    ~TNewDataset()
    {
        FDb.reset();
        if (FSession)
            FSession->DeleteAlias(FAlias);
    }
    TNewDataset(const TNewDataset&) = delete;
    TNewDataset& operator=(const TNewDataset&) = delete;

    TDbDatabase& Db() { return *FDb; }

private:
    QTemporaryDir FFolder;
    std::shared_ptr<TDbSession> FSession;
    QString FAlias;
    std::unique_ptr<TDbDatabase> FDb;
};

void Build(TDbDatabase& db)
{
    BuildDatabaseSchema(db, nullptr, QString(), nullptr, false);
}

void BuildNewDataset(benchmark::State& state, const std::optional<TDbServerSettings>& server)
{
    qint64 tables = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TNewDataset dataset(server);
            state.ResumeTiming();
            Build(dataset.Db());
            state.PauseTiming();
            tables += dataset.Db().GetTableNames().size();
        }
        state.ResumeTiming();
    }
    state.counters["tables"] = double(tables) / double(state.iterations());
    state.counters["tables_per_s"] =
        benchmark::Counter(double(tables), benchmark::Counter::kIsRate);
}

void BuildCompleteDataset(benchmark::State& state, const std::optional<TDbServerSettings>& server)
{
    TNewDataset dataset(server);
    Build(dataset.Db());
    for (auto _ : state)
        Build(dataset.Db());
    state.counters["tables"] = double(dataset.Db().GetTableNames().size());
}

void BM_NewDatasetEmbedded(benchmark::State& state)
{
    BuildNewDataset(state, std::nullopt);
}

void BM_NewDatasetServer(benchmark::State& state)
{
    const auto server = BenchServer();
    if (!server) {
        state.SkipWithError("QV_TEST_PG is not set: no server to build on");
        return;
    }
    BuildNewDataset(state, server);
}

void BM_CompleteDatasetEmbedded(benchmark::State& state)
{
    BuildCompleteDataset(state, std::nullopt);
}

void BM_CompleteDatasetServer(benchmark::State& state)
{
    const auto server = BenchServer();
    if (!server) {
        state.SkipWithError("QV_TEST_PG is not set: no server to build on");
        return;
    }
    BuildCompleteDataset(state, server);
}

BENCHMARK(BM_NewDatasetEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NewDatasetServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CompleteDatasetEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CompleteDatasetServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const TBenchRun run;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
