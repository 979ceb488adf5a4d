// The schema build of a new dataset: every table of the dictionary created (pre-populated ones
// copied from the template dataset) with its indices and integrity triggers, on the embedded
// engine and on the database server; and the build of a dataset that is already complete,
// which runs each time a dataset is opened after an upgrade. The new dataset's yardstick, in the
// same run: replaying a dump of a dataset the build made (its tables, rows, indices and triggers as
// plain statements) in one transaction; "build/replay" is the ratio. The embedded dump is read
// from the dataset file in the manner of sqlite3's ".dump", the server's is pg_dump's (rows as
// INSERT statements) replayed by psql.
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
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlRecord>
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
    const QString& Alias() const { return FAlias; }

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

// The dump of an embedded dataset: its tables, their rows, then its indices, triggers and views,
// leaving out what a new dataset holds from the start (the layer's own catalogue tables).
QString EmbeddedDump(TDbDatabase& db)
{
    QStringList fromTheStart;
    {
        TNewDataset empty(std::nullopt);
        QSqlQuery q = empty.Db().Execute(QStringLiteral("SELECT name FROM sqlite_master"));
        while (q.next())
            fromTheStart << q.value(0).toString();
    }
    QStringList tables;
    QStringList creates;
    QStringList others;
    QSqlQuery schema = db.Execute(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name "
                       "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (schema.next()) {
        const QString name = schema.value(1).toString();
        if (schema.value(0).toString() == QStringLiteral("table"))
            tables << name;
        if (fromTheStart.contains(name))
            continue;
        (schema.value(0).toString() == QStringLiteral("table") ? creates : others)
            << schema.value(2).toString();
    }
    QStringList rows;
    for (const QString& table : tables) {
        const QSqlRecord record = db.Connection().record(db.QuoteName(table));
        QStringList values;
        for (int i = 0; i < record.count(); ++i)
            values << QStringLiteral("quote(%1)").arg(db.QuoteName(record.fieldName(i)));
        QSqlQuery q =
            db.Execute(QStringLiteral("SELECT 'INSERT INTO ' || ? || ' VALUES(' || %1 "
                                      "|| ')' FROM %2")
                           .arg(values.join(QStringLiteral(" || ',' || ")), db.QuoteName(table)),
                       {db.QuoteName(table)});
        while (q.next())
            rows << q.value(0).toString();
    }
    return (creates + rows + others).join(QStringLiteral(";\n")) + QLatin1Char(';');
}

QProcessEnvironment ServerEnvironment(const TDbServerSettings& server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), server.Host);
    env.insert(QStringLiteral("PGPORT"), QString::number(server.Port));
    env.insert(QStringLiteral("PGUSER"), server.User);
    if (!server.Password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server.Password);
    return env;
}

bool RunTool(const QString& program, const QStringList& arguments, const TDbServerSettings& server,
             QByteArray* output, benchmark::State& state)
{
    QProcess tool;
    tool.setProcessEnvironment(ServerEnvironment(server));
    tool.start(program, arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        state.SkipWithError((program + QStringLiteral(" failed: ")).toUtf8() +
                            tool.readAllStandardError());
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return true;
}

// A file in a folder of the run's own holding the dump of a dataset the build made; empty when
// the dump could not be made.
QString MakeDump(const QString& folder, const std::optional<TDbServerSettings>& server,
                 benchmark::State& state)
{
    const QString file = QDir(folder).filePath(QStringLiteral("dump.sql"));
    TNewDataset dataset(server);
    Build(dataset.Db());
    QByteArray text;
    if (!server)
        text = EmbeddedDump(dataset.Db()).toUtf8();
    else if (!RunTool(QStringLiteral("pg_dump"),
                      {QStringLiteral("--inserts"), QStringLiteral("--no-owner"),
                       QStringLiteral("--no-privileges"), QStringLiteral("--dbname"),
                       dataset.Alias()},
                      *server, &text, state))
        return QString();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QString();
    return file;
}

// Replays the dump into a new dataset in one transaction.
bool ReplayDump(const QString& dump, const std::optional<TDbServerSettings>& server,
                benchmark::State& state, qint64& elapsedNs)
{
    QElapsedTimer timer;
    if (!server) {
        QFile in(dump);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QString text = QString::fromUtf8(in.readAll());
        TNewDataset target(server);
        timer.start();
        target.Db().ExecuteBatch(text);
        elapsedNs += timer.nsecsElapsed();
        return true;
    }
    // A database of its own, as the build gets, but without the layer's catalogue.
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(*server);
    const QString alias =
        QStringLiteral("qvbench_") + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
    session->AddAlias(alias, alias);
    timer.start();
    const bool done = RunTool(QStringLiteral("psql"),
                              {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
                               QStringLiteral("--single-transaction"), QStringLiteral("--set"),
                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("--file"), dump,
                               QStringLiteral("--dbname"), alias},
                              *server, nullptr, state);
    elapsedNs += timer.nsecsElapsed();
    session->DeleteAlias(alias);
    return done;
}

void BuildNewDataset(benchmark::State& state, const std::optional<TDbServerSettings>& server)
{
    QTemporaryDir folder;
    const QString dump = MakeDump(folder.path(), server, state);
    if (dump.isEmpty()) {
        state.SkipWithError("no dump to replay");
        return;
    }
    qint64 tables = 0;
    qint64 buildNs = 0;
    qint64 replayNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        {
            TNewDataset dataset(server);
            state.ResumeTiming();
            timer.start();
            Build(dataset.Db());
            buildNs += timer.nsecsElapsed();
            state.PauseTiming();
            tables += dataset.Db().GetTableNames().size();
        }
        // Interleaved with the builds, so that both see the machine as it is at the time.
        if (!ReplayDump(dump, server, state, replayNs))
            return;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["tables"] = double(tables) / n;
    state.counters["tables_per_s"] =
        benchmark::Counter(double(tables), benchmark::Counter::kIsRate);
    state.counters["build_ms"] = double(buildNs) / n / 1e6;
    state.counters["replay_ms"] = double(replayNs) / n / 1e6;
    state.counters["build/replay"] = replayNs > 0 ? double(buildNs) / double(replayNs) : 0.0;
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
