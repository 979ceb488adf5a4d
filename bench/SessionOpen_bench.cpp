// Opening a dataset through the session, and making a new set of books in an empty folder or
// database (schema build, identity, template rows), on the embedded engine and on the database
// server. Each open ends with the session closed again. The open's yardstick, in the same run:
// a connection to the same books that reads the catalogue and every stored table definition
// once ("open/read" is the ratio). The open and the close are timed apart ("open_ms",
// "close_ms"): the yardstick's close is a connection's, while the session's close also drops the
// server's companion databases of the dataset; "(open+close)/read" counts both. Last, the start
// on two generated sets of books of different sizes on the embedded engine (TStartBooks).
//
//   qv_session_bench [benchmark options]
//   qv_session_bench --make-start-books   (makes the two sets of books in QV_BENCH_BOOKS, and
//                                          ends; bench/start-wizard.sh starts the program on them)
//
// The server half runs when QV_TEST_PG ("postgresql://user@host:port") names a server; each
// new set of books gets its own database there, dropped afterwards.

#include "bench/BenchSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/options/QvProductNames.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.Validators.h"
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
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>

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

// Generated books of the two sizes the start is compared at, about 40 MB and 300 MB, made once
// for the run (or kept in the folder that QV_BENCH_BOOKS names, "Small/Small" and "Large/Large"
// in it, each set of books alone in a location of its own, and used again by a later run): what
// the program does with them from its start, each time on a state of the file this process has
// not read before. As at the start, the selection window's
// list of the location ("list_ms": from then on Enter is taken) and the details of the books
// chosen ("details_ms") load at once on two threads, the details' thread going on to read every
// page of the books; then the session opens the books for work as Return in the window does
// ("open_ms": its identity, the dataset's lock and the activity log, the user access check; the
// modules this program does not link are left out, as its open says). "start_ms" is the whole,
// up to the open session; the session's close, which waits for that reading where the open
// left writes to it, is timed apart ("close_ms"). The yardsticks, in the same run: a connection
// that reads the catalogue and every stored table definition ("read_ms"), and the engine's reading
// of every page by itself, on a connection already open ("pages_ms"). Last, the start on the large
// books over the start on the small ones ("large/small").
class TStartBooks
{
public:
    TStartBooks(const char* aName, int aTransactions, int aDissections)
    {
        const QString kept = qEnvironmentVariable("QV_BENCH_BOOKS");
        FLocation =
            QDir(kept.isEmpty() ? FTemporary.path() : kept).filePath(QString::fromLatin1(aName));
        FFolder = QDir(FLocation).filePath(QString::fromLatin1(aName));
        if (!QFileInfo::exists(QDir(FFolder).filePath(DatasetFileName))) {
            QDir().mkpath(FFolder);
            TDbDatabase db;
            db.SetAliasPath(FFolder);
            db.Create();
            BuildGeneratedDataset(db, FRun.TemplateFolder(), aTransactions, aDissections, 2000);
            // The identity of a set of books of this program's version, which the session's
            // open reads.
            TDataIdentification identity;
            identity.SetCreateVersion(GetProgramVersionInfo()->GetDataVersion());
            identity.SetNames(QString::fromLatin1(aName), QString());
            identity.InitialiseDBTables(&db);
        }
        FAlias = QString::fromLatin1(aName);
        const QFileInfo file(File());
        FMegabytes = double(file.size()) / (1024.0 * 1024.0);
        QTextStream(stdout)
            << QStringLiteral("%1 books: %2 MB\n").arg(FAlias).arg(FMegabytes, 0, 'f', 1);
    }
    QString Location() const { return FLocation; }
    QString Folder() const { return FFolder; }
    QString Alias() const { return FAlias; }
    QString File() const { return QDir(FFolder).filePath(DatasetFileName); }
    double Megabytes() const { return FMegabytes; }
    // A new state of the file, as a write would leave it, without opening it.
    void Touch() const
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        ::utimensat(AT_FDCWD, QFile::encodeName(File()).constData(), times, 0);
    }

private:
    TBenchRun FRun;
    QTemporaryDir FTemporary;
    QString FLocation;
    QString FFolder;
    QString FAlias;
    double FMegabytes = 0;
};

const TStartBooks& SmallBooks()
{
    static const TStartBooks books("Small", 20000, 60000);
    return books;
}

const TStartBooks& LargeBooks()
{
    static const TStartBooks books("Large", 165000, 495000);
    return books;
}

std::map<QString, double> StartMs;

double PageReadingMs(const TStartBooks& aBooks)
{
    TDbDatabase db;
    db.SetAliasPath(aBooks.Folder());
    db.SetReadOnly(true);
    db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
    db.Open();
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = db.Execute(QStringLiteral("PRAGMA quick_check(1)"));
    q.next();
    return double(timer.nsecsElapsed()) / 1e6;
}

void StartOn(benchmark::State& state, const TStartBooks& aBooks)
{
    const std::shared_ptr<IQvVersion> version = GetProgramVersionInfo();
    TQuorvelSession session;
    TQvDatasetConnectionParams params;
    params.SetServerMode(TDbServerMode::smEmbedded);
    params.SetLocation(aBooks.Location());
    params.SetAlias(aBooks.Alias());
    double listMs = 0;
    double detailsMs = 0;
    double openMs = 0;
    double closeMs = 0;
    double readMs = 0;
    double pagesMs = 0;
    bool valid = true;
    for (auto _ : state) {
        state.PauseTiming();
        aBooks.Touch();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        std::atomic<qint64> listNs = 0;
        std::thread list([&] {
            TQvAlistListProviderEmbedded provider(std::make_shared<TQvDatabaseConnection>(),
                                                  std::make_shared<TQvDatasetCheckEmbedded>());
            provider.Load(aBooks.Location(), true, 0);
            listNs = timer.nsecsElapsed();
        });
        auto details =
            std::make_shared<TQvAliasDetails>(std::make_shared<TQvDatasetValidator>(version),
                                              std::make_shared<TQvAliasNameValidator>());
        TQvAliasDetailsProviderEmbedded provider(std::make_shared<TQvDatabaseConnection>(), details,
                                                 version);
        provider.Load(aBooks.Location(), aBooks.Alias(), 0);
        valid = valid && details->GetValid();
        const qint64 detailsNs = timer.nsecsElapsed();
        // As the window's task goes on reading the chosen books' every page.
        bool damaged = false;
        std::thread pages([&] { damaged = provider.PagesDamaged(); });
        list.join();
        // The books chosen are opened for work as the selection window's Return opens them.
        OpenOnly(session, params, state);
        const qint64 startNs = timer.nsecsElapsed();
        // Whatever the open left to finish after it (its writes' wait for the pages' verdict
        // among them) before the books are closed again.
        session.CloseSession(false);
        const qint64 closedNs = timer.nsecsElapsed();
        pages.join();
        valid = valid && !damaged;
        listMs += double(listNs) / 1e6;
        detailsMs += double(detailsNs) / 1e6;
        openMs += double(startNs - detailsNs) / 1e6;
        closeMs += double(closedNs - startNs) / 1e6;
        state.PauseTiming();
        {
            TDbDatabase db;
            db.SetAliasPath(aBooks.Folder());
            db.SetReadOnly(true);
            db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
            timer.start();
            ReadCatalogue(db);
            readMs += double(timer.nsecsElapsed()) / 1e6;
        }
        pagesMs += PageReadingMs(aBooks);
        state.ResumeTiming();
    }
    if (!valid)
        state.SkipWithError("the books' details say they are no valid set of books");
    const double n = double(state.iterations());
    state.counters["MB"] = aBooks.Megabytes();
    state.counters["list_ms"] = listMs / n;
    state.counters["details_ms"] = detailsMs / n;
    state.counters["open_ms"] = openMs / n;
    state.counters["close_ms"] = closeMs / n;
    state.counters["start_ms"] = (detailsMs + openMs) / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["pages_ms"] = pagesMs / n;
    StartMs[aBooks.Alias()] = (detailsMs + openMs) / n;
    if (StartMs.count(QStringLiteral("Small")) && StartMs.count(QStringLiteral("Large")))
        state.counters["large/small"] =
            StartMs[QStringLiteral("Large")] / StartMs[QStringLiteral("Small")];
}

void BM_StartOnSmallBooksEmbedded(benchmark::State& state)
{
    StartOn(state, SmallBooks());
}

void BM_StartOnLargeBooksEmbedded(benchmark::State& state)
{
    StartOn(state, LargeBooks());
}

BENCHMARK(BM_NewSetOfBooksEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_NewSetOfBooksServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenDatasetEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenDatasetServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_StartOnSmallBooksEmbedded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_StartOnLargeBooksEmbedded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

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
    if (QCoreApplication::arguments().contains(QStringLiteral("--make-start-books"))) {
        if (qEnvironmentVariable("QV_BENCH_BOOKS").isEmpty()) {
            QTextStream(stderr) << "QV_BENCH_BOOKS must name the folder the books are kept in\n";
            return 1;
        }
        SmallBooks();
        LargeBooks();
        FreeCommsLayer();
        return 0;
    }
    SetSessionGUI(std::make_shared<TNewBooks>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeCommsLayer();
    return 0;
}
