// Opening a dataset through the session, and making a new set of books in an empty folder or
// database (schema build, identity, template rows), on the embedded engine and on the database
// server. Each open ends with the session closed again. The open's yardstick, in the same run:
// a connection to the same books that reads the catalogue and every stored table definition
// once ("open/read" is the ratio). The open and the close are timed apart ("open_ms",
// "close_ms"): the yardstick's close is a connection's, while the session's close also drops the
// server's companion databases of the dataset; "(open+close)/read" counts both. Last, the open
// of a large generated set
// of books on the embedded engine, whose check of the file's pages grows with the file.
//
//   qv_session_bench [benchmark options]
//
// The server half runs when QV_TEST_PG ("postgresql://user@host:port") names a server; each
// new set of books gets its own database there, dropped afterwards.

#include "bench/BenchSupport.h"
#include "core/options/QvProductNames.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "platform/os/UserRegistry.h"
#include "testing/ledger/QvGeneratedDataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

// Every empty dataset becomes a new set of books.
class TNewBooks : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override { return 1; }
};

// An empty dataset of the run's own: a folder, or a database on the server.
class TEmptyDataset
{
public:
    explicit TEmptyDataset(const std::optional<TDbServerSettings>& server)
        : FServer(server)
    {
        FParams = std::make_shared<TQvDatasetConnectionParams>();
        if (!server) {
            QDir().mkpath(QDir(FFolder.path()).filePath(QStringLiteral("Farm")));
            FParams->SetServerMode(TDbServerMode::smEmbedded);
            FParams->SetLocation(FFolder.path());
            FParams->SetAlias(QStringLiteral("Farm"));
            return;
        }
        FSession = std::make_shared<TDbSession>();
        FSession->SetServerMode(TDbServerMode::smRemote);
        FSession->SetServer(*server);
        const QString alias =
            QStringLiteral("qvbench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        FSession->AddAlias(alias, alias);
        FParams->SetServerMode(TDbServerMode::smRemote);
        FParams->SetLocation(server->Host + u':' + QString::number(server->Port));
        FParams->SetAlias(alias);
    }
    ~TEmptyDataset()
    {
        if (FSession)
            FSession->DeleteAlias(FParams->GetAlias());
    }
    TEmptyDataset(const TEmptyDataset&) = delete;
    TEmptyDataset& operator=(const TEmptyDataset&) = delete;

    const IQvDatasetConnectionParams& Params() const { return *FParams; }

    // A connection of the engine layer to the books, not yet open.
    std::unique_ptr<TDbDatabase> Connection() const
    {
        if (!FSession) {
            auto db = std::make_unique<TDbDatabase>();
            db->SetAliasPath(QDir(FParams->GetLocation()).filePath(FParams->GetAlias()));
            return db;
        }
        auto db = std::make_unique<TDbDatabase>(FSession);
        db->SetAliasPath(FParams->GetAlias());
        return db;
    }

private:
    std::optional<TDbServerSettings> FServer;
    QTemporaryDir FFolder;
    std::shared_ptr<TDbSession> FSession;
    std::shared_ptr<TQvDatasetConnectionParams> FParams;
};

void OpenOnly(TQuorvelSession& session, const IQvDatasetConnectionParams& params,
              benchmark::State& state)
{
    session.CommitSessionChange(params);
    if (session.State() != qvsActive)
        state.SkipWithError("the dataset did not open");
}

void Open(TQuorvelSession& session, const IQvDatasetConnectionParams& params,
          benchmark::State& state)
{
    OpenOnly(session, params, state);
    session.CloseSession(false);
}

void NewSetOfBooks(benchmark::State& state, const std::optional<TDbServerSettings>& server)
{
    TQuorvelSession session;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TEmptyDataset dataset(server);
            state.ResumeTiming();
            Open(session, dataset.Params(), state);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// The least an open must do: connect, and read the names of the tables and their stored
// definitions once.
void ReadCatalogue(TDbDatabase& db)
{
    db.Open();
    const bool embedded = db.ServerMode() == TDbServerMode::smEmbedded;
    QSqlQuery names = db.Execute(
        embedded ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                 : QStringLiteral(
                       "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"));
    QStringList tables;
    while (names.next())
        tables << names.value(0).toString();
    QSqlQuery definitions =
        db.Execute(QStringLiteral("SELECT name, definition FROM __qv_tabledefs"));
    QList<TDbTableDef> defs;
    while (definitions.next())
        defs << TDbTableDef::FromJson(definitions.value(1).toString());
    benchmark::DoNotOptimize(defs);
    db.Close();
}

void OpenDataset(benchmark::State& state, const std::optional<TDbServerSettings>& server)
{
    TQuorvelSession session;
    TEmptyDataset dataset(server);
    Open(session, dataset.Params(), state);
    QElapsedTimer timer;
    qint64 openNs = 0;
    qint64 closeNs = 0;
    qint64 readNs = 0;
    for (auto _ : state) {
        timer.start();
        OpenOnly(session, dataset.Params(), state);
        openNs += timer.nsecsElapsed();
        timer.start();
        session.CloseSession(false);
        closeNs += timer.nsecsElapsed();
        state.PauseTiming();
        // Interleaved with the opens, so that both see the machine as it is at the time.
        const auto db = dataset.Connection();
        timer.start();
        ReadCatalogue(*db);
        readNs += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = double(openNs) / n / 1e6;
    state.counters["close_ms"] = double(closeNs) / n / 1e6;
    state.counters["read_ms"] = double(readNs) / n / 1e6;
    state.counters["open/read"] = readNs > 0 ? double(openNs) / double(readNs) : 0.0;
    state.counters["(open+close)/read"] =
        readNs > 0 ? double(openNs + closeNs) / double(readNs) : 0.0;
}

std::optional<TDbServerSettings> ServerOrSkip(benchmark::State& state)
{
    const auto server = BenchServer();
    if (!server)
        state.SkipWithError("QV_TEST_PG is not set: no server to open on");
    return server;
}

void BM_NewSetOfBooksEmbedded(benchmark::State& state)
{
    NewSetOfBooks(state, std::nullopt);
}

void BM_NewSetOfBooksServer(benchmark::State& state)
{
    if (const auto server = ServerOrSkip(state))
        NewSetOfBooks(state, server);
}

void BM_OpenDatasetEmbedded(benchmark::State& state)
{
    OpenDataset(state, std::nullopt);
}

void BM_OpenDatasetServer(benchmark::State& state)
{
    if (const auto server = ServerOrSkip(state))
        OpenDataset(state, server);
}

// 100,000 transactions with three dissections each, generated once for the run: the file's
// open alone (the engine's page check included) and the page check by itself.
class TLargeBooks
{
public:
    TLargeBooks()
    {
        TDbDatabase db;
        db.SetAliasPath(FFolder.path());
        db.Create();
        BuildGeneratedDataset(db, FRun.TemplateFolder(), 100000, 300000, 2000);
        const QFileInfo file(QDir(FFolder.path()).filePath(DatasetFileName));
        QTextStream(stdout) << QStringLiteral("large books: %1 MB\n")
                                   .arg(double(file.size()) / (1024.0 * 1024.0), 0, 'f', 1);
    }
    QString Folder() const { return FFolder.path(); }

private:
    TBenchRun FRun;
    QTemporaryDir FFolder;
};

const TLargeBooks& LargeBooks()
{
    static const TLargeBooks books;
    return books;
}

void BM_OpenLargeBooksEmbedded(benchmark::State& state)
{
    const QString folder = LargeBooks().Folder();
    for (auto _ : state) {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
    }
}

void BM_PageCheckOfLargeBooks(benchmark::State& state)
{
    TDbDatabase db;
    db.SetAliasPath(LargeBooks().Folder());
    db.Open();
    for (auto _ : state)
        db.Execute(QStringLiteral("PRAGMA quick_check(1)"));
}

BENCHMARK(BM_NewSetOfBooksEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NewSetOfBooksServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenDatasetEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenDatasetServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OpenLargeBooksEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PageCheckOfLargeBooks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const TBenchRun run;
    if (const auto server = BenchServer()) {
        // Every system user logs in as the benchmark server's user.
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
        machine.WriteString(key, QStringLiteral("Host"), server->Host);
        machine.WriteInteger(key, QStringLiteral("Port"), server->Port);
        for (const char* kind : {"ReadOnly", "ReadWrite", "Admin"})
            machine.WriteString(key, QString::fromLatin1(kind) + QStringLiteral("User"),
                                server->User);
    }
    SetSessionGUI(std::make_shared<TNewBooks>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeCommsLayer();
    return 0;
}
