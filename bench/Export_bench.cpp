// The export's speed: a generated set of books with GST rows and physical movements is written
// in each of the fifteen transfer formats. Each writer's time is set against the benchmark's
// yardstick, an outside program writing the dissection rows alone (transaction, dissection,
// GST row and category joined) to a CSV file: the sqlite3 program embedded, printed as
// "writer/sqlite3". Each writer and the yardstick run by turns ("--rounds=R", three unless
// given), and the medians of both and their ratio are printed ("seconds", "yardstick_seconds").
// Each writer's time is also set against its own walk: the outside program writing the rows of
// the statement that writer walks the ledger with, best of three, printed as "writer/walk". The
// record-id map is emptied before each run of a writer that numbers the dissections, so that
// each such run numbers them all afresh. Memory is the process's peak, as the cursor benchmark
// measures it. A format whose writer this build lacks is reported as such. With QV_TEST_PG set,
// the same books are exported from a database on that server as well, the yardstick and each
// walk written by psql's \copy ("writer/psql"). There the server's transactions for the export
// are counted per 1,000 dissections ("statements_per_1000"): each statement outside a
// transaction counts as one, and the walk, read on a connection of its own in one transaction,
// as one with all its fetches, as does the numbering of the record-id map beside it.
//
//   qv_export_bench [--transactions=N] [--dissections=M] [--books=FOLDER] [--rounds=R]
//                   [benchmark options]                  (default 30,000 and 90,000)
//
// With --books the embedded books are kept in FOLDER, and the server's (with QV_TEST_PG) in the
// database qvbench_kept_N_M_<a hash of FOLDER's path> there, which the benchmark leaves behind
// (drop it when done); a later run with the same sizes exports them again without building
// them anew (the build of the full size takes far longer than the exports).

#include "bench/BenchSupport.h"
#include "database/access/MvDB.h"
#include "datasets/Qv.Session.h"
#include "export/EExportObject.h"
#include "export/EMapP.h"
#include "export/EMappingFiles.h"
#include "export/writers/EExportWriters.h"
#include "platform/db/DbDialect.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvGeneratedDataset.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

int Transactions = 30000;
int Dissections = 90000;
int Rounds = 3;
QString BooksFolder;
const int Year = 2024;

// A database of its own on the benchmark server, dropped at the end; or, with aKeptName, one
// kept under that name for later runs, made anew unless aReuse says its books are complete.
class TServerDatabase
{
public:
    TServerDatabase(const TDbServerSettings& aServer, const QString& aKeptName, bool aReuse)
        : FServer(aServer)
        , FName(aKeptName.isEmpty()
                    ? QStringLiteral("qvbench_") +
                          QUuid::createUuid().toString(QUuid::Id128).left(16).toLower()
                    : aKeptName)
        , FKept(!aKeptName.isEmpty())
    {
        if (FKept && aReuse && Exists())
            FReused = true;
        else {
            Admin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(FName));
            Admin(QStringLiteral("CREATE DATABASE \"%1\"").arg(FName));
        }
    }
    ~TServerDatabase()
    {
        if (!FKept)
            Admin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(FName));
    }
    const QString& Name() const { return FName; }
    // The kept books were there already.
    bool Reused() const { return FReused; }

private:
    bool Exists() const
    {
        bool found = false;
        Admin(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(FName), &found);
        return found;
    }
    // aFound: whether the statement gave a row.
    void Admin(const QString& aSql, bool* aFound = nullptr) const
    {
        const QString connection = QStringLiteral("qvbench-admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(FServer.Host);
            db.setPort(FServer.Port);
            db.setUserName(FServer.User);
            db.setPassword(FServer.Password);
            db.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery query(db);
            if (!db.open() || !query.exec(aSql))
                throw EDbError(db.lastError().text());
            if (aFound)
                *aFound = query.next();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    TDbServerSettings FServer;
    QString FName;
    bool FKept = false;
    bool FReused = false;
};

// The generated books on one engine, and what the wizard would hand a writer for their year.
class TBooks
{
public:
    TBooks(const QString& aTemplateFolder, const std::optional<TDbServerSettings>& aServer)
    {
        auto session = std::make_shared<TDbSession>();
        FDb = std::make_unique<TDbDatabase>(session);
        FCountsName = aServer ? QStringLiteral("server-counts.txt") : QStringLiteral("counts.txt");
        const bool kept = !BooksFolder.isEmpty() && ReadKeptCounts();
        if (aServer) {
            FServerDb = std::make_unique<TServerDatabase>(
                *aServer,
                BooksFolder.isEmpty()
                    ? QString()
                    : QStringLiteral("qvbench_kept_%1_%2_%3")
                          .arg(Transactions)
                          .arg(Dissections)
                          .arg(QString::fromLatin1(
                              QCryptographicHash::hash(
                                  QFileInfo(BooksFolder).absoluteFilePath().toUtf8(),
                                  QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(8))),
                kept);
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(*aServer);
            FDb->SetAliasPath(FServerDb->Name());
        } else {
            FDb->SetAliasPath(BooksFolder.isEmpty() ? FFolder.path() : BooksFolder);
        }
        if (kept && (!aServer || FServerDb->Reused())) {
            FDb->Open();
            // What the build sets for the data access: the record-id map is made from it.
            SetDataAccessTemplateDir(aTemplateFolder);
        } else {
            if (!BooksFolder.isEmpty())
                QFile::remove(CountsFile()); // books half built are not kept
            FDb->Create();
            QElapsedTimer timer;
            timer.start();
            Counts =
                BuildGeneratedDataset(*FDb, aTemplateFolder, Transactions, Dissections, 2000, true);
            BuildSeconds = double(timer.elapsed()) / 1000.0;
            if (!BooksFolder.isEmpty())
                KeepCounts();
        }
        Inputs.AccountCodesList = {
            QStringLiteral("%1;1000:Farm cheque account").arg(Counts.BankAccount)};
        Inputs.SelectedEnterpriseList = {QStringLiteral("0")};
        for (int month = 1; month <= 12; ++month)
            Inputs.SelectedPeriodList.push_back(TDateTime::EncodeDate(Year, month, 1));
        Inputs.LowDate = TDateTime::EncodeDate(Year, 1, 1);
        Inputs.HighDate = TDateTime::EncodeDate(Year, 12, 31);
        Inputs.Header = QStringLiteral("Generated books");
        Inputs.GSTAdjustAcc = QStringLiteral("894");
        Inputs.GSTPaidAcc = QStringLiteral("2110");
        Inputs.GSTCollectedAcc = QStringLiteral("2120");
    }

    TDbDatabase& Db() { return *FDb; }
    QString OutputFolder() const { return FOutput.path(); }
    bool OnServer() const { return FServerDb != nullptr; }
    // psql's address of the server database.
    QString ServerUrl() const
    {
        const TDbServerSettings server = BenchServer().value();
        QUrl url;
        url.setScheme(QStringLiteral("postgresql"));
        url.setHost(server.Host);
        url.setPort(server.Port);
        url.setUserName(server.User);
        url.setPath(u'/' + FServerDb->Name());
        return url.toString();
    }

    TGeneratedDatasetCounts Counts;
    double BuildSeconds = 0;
    TExportInputs Inputs;

private:
    // The counts of kept books, beside their dataset file.
    QString CountsFile() const { return QDir(BooksFolder).filePath(FCountsName); }
    bool ReadKeptCounts()
    {
        QFile file(CountsFile()); // not a database file: the counts of the generated books
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> values = file.readAll().trimmed().split(' ');
        if (values.size() != 7 || values[0].toInt() != Transactions ||
            values[1].toInt() != Dissections)
            throw std::runtime_error("the kept books are of another size");
        Counts.Transactions = values[0].toInt();
        Counts.Dissections = values[1].toInt();
        Counts.Accounts = values[2].toInt();
        Counts.Categories = values[3].toInt();
        Counts.BankAccount = values[4].toInt();
        Counts.GstLinks = values[5].toInt();
        Counts.Movements = values[6].toInt();
        return true;
    }
    void KeepCounts() const
    {
        QFile file(CountsFile()); // not a database file: the counts of the generated books
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot keep the books' counts");
        file.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                       .arg(Counts.Transactions)
                       .arg(Counts.Dissections)
                       .arg(Counts.Accounts)
                       .arg(Counts.Categories)
                       .arg(Counts.BankAccount)
                       .arg(Counts.GstLinks)
                       .arg(Counts.Movements)
                       .toLatin1());
    }

    QString FCountsName;
    QTemporaryDir FFolder;
    QTemporaryDir FOutput;
    std::unique_ptr<TServerDatabase> FServerDb;
    std::unique_ptr<TDbDatabase> FDb;
};

std::unique_ptr<TBooks> Embedded;
std::unique_ptr<TBooks> Server;
double FloorSeconds = 0;
double ServerFloorSeconds = 0;

// The rows every writer reads: the bank account's dissections with their transaction, GST row
// and category.
QString JoinedDissectionsSql(TDbDatabase& aDb, int aBankAccount)
{
    const auto t = [&](const char* aName) {
        return aDb.QuoteName(aDb.ResolveTableName(QString::fromLatin1(aName)));
    };
    const QString sameDissection =
        QStringLiteral("%1.\"Account ID\" = d.\"Account ID\" AND %1.\"SubAccount ID\" = "
                       "d.\"SubAccount ID\" AND %1.\"Period\" = d.\"Period\" AND "
                       "%1.\"Trans Num\" = d.\"Trans Num\"");
    return QStringLiteral(
               "SELECT t.\"Account ID\", t.\"Period\", t.\"Trans Num\", t.\"Date\", t.\"Type\", "
               "t.\"Reference\", t.\"Description\", t.\"GST Status\", d.\"Dissect Count\", "
               "d.\"SubCategory ID\", d.\"Ent ID\", d.\"Amount\", d.\"Comment\", "
               "c.\"Category Type\", g.\"GST Rate ID\", g.\"Rate\", g.\"GST Claimable\" "
               "FROM %1 t JOIN %2 d ON %4 "
               "LEFT JOIN %3 g ON %5 AND g.\"Dissect Count\" = d.\"Dissect Count\" "
               "LEFT JOIN %6 c ON c.\"Category ID\" = d.\"Category ID\" "
               "WHERE t.\"Account ID\" = %7 ORDER BY t.%8, d.\"Dissect Count\"")
        .arg(t("Transact"), t("Dissect"), t("DissGST"), sameDissection.arg(QStringLiteral("t")),
             sameDissection.arg(QStringLiteral("g")), t("Category"))
        .arg(aBankAccount)
        .arg(aDb.Dialect().RowIdColumn());
}

// The statement with its values written in place of its placeholders, for psql, which binds
// none; the values are the benchmark's own numbers.
QString WithValues(QString aSql, const QVariantList& aValues)
{
    qsizetype at = 0;
    for (const QVariant& value : aValues) {
        at = aSql.indexOf(u'?', at);
        const QString text = value.toString();
        aSql.replace(at, 1, text);
        at += text.size();
    }
    return aSql;
}

// The seconds psql takes to write the rows of aSql to aCsv with \copy, from the server
// books; the number of rows written in aRows.
double PsqlCopySeconds(TBooks& aBooks, const QString& aSql, const QString& aCsv, qint64* aRows)
{
    QProcess psql;
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), aBooks.ServerUrl(), QStringLiteral("-c"),
                QStringLiteral("\\copy (%1) TO '%2' CSV").arg(aSql, aCsv)});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
        throw std::runtime_error("psql failed: " + psql.readAllStandardError().toStdString());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (aRows) {
        QFile file(aCsv); // not a database file: the yardstick's output
        file.open(QIODevice::ReadOnly);
        *aRows = 0;
        while (!file.atEnd()) {
            file.readLine();
            ++*aRows;
        }
    }
    QFile::remove(aCsv);
    return seconds;
}

// The transactions the server has run for the books' database: each statement outside a
// transaction is one of its own. The connection's own counts are handed to the server first;
// the three statements of the count itself are left out.
qint64 ServerStatements(TDbDatabase& aDb)
{
    aDb.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    aDb.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    QSqlQuery count = aDb.Execute(
        QStringLiteral("SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = "
                       "current_database()"));
    return count.next() ? count.value(0).toLongLong() - 3 : 0;
}

// The seconds the sqlite3 program takes to write the rows of aSql, its values bound in order,
// from the embedded books to aCsv.
double Sqlite3CsvSeconds(TBooks& aBooks, const QString& aSql, const QVariantList& aValues,
                         const QString& aCsv)
{
    QStringList arguments{QStringLiteral("-batch"), QStringLiteral("-csv")};
    for (qsizetype i = 0; i < aValues.size(); ++i)
        arguments << QStringLiteral("-cmd")
                  << QStringLiteral(".parameter set ?%1 %2").arg(i + 1).arg(aValues[i].toString());
    arguments << QDir(aBooks.Db().DataFolder()).filePath(DatasetFileName) << aSql;
    QProcess sqlite;
    sqlite.setStandardOutputFile(aCsv);
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), arguments);
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0)
        throw std::runtime_error("sqlite3 failed: " + sqlite.readAllStandardError().toStdString());
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_Sqlite3Csv(benchmark::State& state)
{
    TBooks& books = *Embedded;
    const QString csv = QDir(books.OutputFolder()).filePath(QStringLiteral("floor.csv"));
    const QString sql = JoinedDissectionsSql(books.Db(), books.Counts.BankAccount);
    for (auto _ : state) {
        const double seconds = Sqlite3CsvSeconds(books, sql, {}, csv);
        FloorSeconds = FloorSeconds == 0 ? seconds : std::min(FloorSeconds, seconds);
    }
    QFile file(csv); // not a database file: the yardstick's output
    file.open(QIODevice::ReadOnly);
    qint64 rows = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++rows;
    }
    state.counters["rows"] = double(rows);
    state.counters["seconds"] = FloorSeconds;
    state.counters["build_seconds"] = books.BuildSeconds;
    state.counters["peak_rss_mb"] = PeakRssMb();
    if (rows != books.Counts.Dissections)
        state.SkipWithError("the CSV file does not hold every dissection");
}

bool NumbersDissections(TExportType aType)
{
    return aType == etXlon || aType == etXlon2 || aType == etHandiSoft2;
}

void BM_PsqlCopy(benchmark::State& state)
{
    TBooks& books = *Server;
    const QString csv = QDir(books.OutputFolder()).filePath(QStringLiteral("floor.csv"));
    const QString sql = JoinedDissectionsSql(books.Db(), books.Counts.BankAccount);
    qint64 rows = 0;
    for (auto _ : state) {
        const double seconds = PsqlCopySeconds(books, sql, csv, &rows);
        ServerFloorSeconds =
            ServerFloorSeconds == 0 ? seconds : std::min(ServerFloorSeconds, seconds);
    }
    state.counters["rows"] = double(rows);
    state.counters["seconds"] = ServerFloorSeconds;
    state.counters["build_seconds"] = books.BuildSeconds;
    if (rows != books.Counts.Dissections)
        state.SkipWithError("the CSV file does not hold every dissection");
}

// The best of three runs of the statement the writer of aType walks the books with: by sqlite3
// embedded, by psql on the server.
double WalkSeconds(TBooks& aBooks, TExportType aType, const TExportInputs& aInputs)
{
    TExportObject walk(aBooks.Db(), TFormatSettings());
    if (NumbersDissections(aType))
        walk.ReadRecordIds();
    QVariantList values;
    const QString sql = walk.WalkStatement(aInputs.AccountCodesList, values);
    const QString csv = QDir(aBooks.OutputFolder()).filePath(QStringLiteral("walk.csv"));
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const double seconds = aBooks.OnServer()
                                   ? PsqlCopySeconds(aBooks, WithValues(sql, values), csv, nullptr)
                                   : Sqlite3CsvSeconds(aBooks, sql, values, csv);
        best = best == 0 ? seconds : std::min(best, seconds);
    }
    QFile::remove(csv);
    return best;
}

double Median(std::vector<double> aTimes)
{
    std::sort(aTimes.begin(), aTimes.end());
    const size_t middle = aTimes.size() / 2;
    return aTimes.size() % 2 ? aTimes[middle] : (aTimes[middle - 1] + aTimes[middle]) / 2;
}

// The yardstick once: the outside program writing the dissection rows alone.
double YardstickSeconds(TBooks& aBooks)
{
    const QString csv = QDir(aBooks.OutputFolder()).filePath(QStringLiteral("yardstick.csv"));
    const QString sql = JoinedDissectionsSql(aBooks.Db(), aBooks.Counts.BankAccount);
    const double seconds = aBooks.OnServer() ? PsqlCopySeconds(aBooks, sql, csv, nullptr)
                                             : Sqlite3CsvSeconds(aBooks, sql, {}, csv);
    QFile::remove(csv);
    return seconds;
}

void ExportType(benchmark::State& state, TBooks* books, TExportType type)
{
    TMapList map;
    map.LoadFromFiles(type, books->Db(), true);
    TExportInputs in = books->Inputs;
    in.MapList = &map;
    in.OutputFileName = QDir(books->OutputFolder())
                            .filePath(ExportTypeKeys[type] + u'.' + TransferFileExtension(type));
    const double before = PeakRssMb();
    std::vector<double> exports;
    std::vector<double> yardsticks;
    qint64 statements = 0;
    for (auto _ : state) {
        // The writer and the yardstick by turns, so that both meet the same load.
        for (int round = 0; round < Rounds; ++round) {
            yardsticks.push_back(YardstickSeconds(*books));
            if (NumbersDissections(type) && books->Db().TableExists(RecordIdMapTableName))
                books->Db().Execute(QStringLiteral("DELETE FROM %1")
                                        .arg(books->Db().QuoteName(
                                            books->Db().ResolveTableName(RecordIdMapTableName))));
            const qint64 statementsBefore = books->OnServer() ? ServerStatements(books->Db()) : 0;
            QElapsedTimer timer;
            timer.start();
            try {
                RunExportWriter(type, books->Db(), TFormatSettings(), in);
            } catch (const ENoExportType& e) {
                state.SkipWithError(e.Message().toStdString().c_str());
                return;
            }
            exports.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (books->OnServer())
                statements = ServerStatements(books->Db()) - statementsBefore;
        }
    }
    const double peak = PeakRssMb();
    const double seconds = Median(exports);
    const double yardstick = Median(yardsticks);
    state.counters["seconds"] = seconds;
    state.counters["yardstick_seconds"] = yardstick;
    state.counters[books->OnServer() ? "writer/psql" : "writer/sqlite3"] = seconds / yardstick;
    state.counters["dissections_per_s"] = double(books->Counts.Dissections) / seconds;
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_growth_mb"] = peak - before;
    state.counters["file_mb"] = double(QFileInfo(in.OutputFileName).size()) / 1e6;
    if (books->OnServer())
        state.counters["statements_per_1000"] =
            double(statements) * 1000.0 / double(books->Counts.Dissections);
    const double walk = WalkSeconds(*books, type, in);
    state.counters["walk_seconds"] = walk;
    state.counters["writer/walk"] = seconds / walk;
    QFile::remove(in.OutputFileName);
    QFile::remove(ErrorFileName(in.OutputFileName));
}

void Register(const char* aEngine, TBooks* aBooks)
{
    for (int type = 0; type < ExportTypeCount; ++type) {
        const std::string name = "Export/" + std::to_string(type) + "_" +
                                 ExportTypeKeys[type].toStdString() + "/" + aEngine;
        benchmark::RegisterBenchmark(name.c_str(), ExportType, aBooks, TExportType(type))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

// The generated books are Australian; the program's container would answer so.
class TAustralianBooks : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 61; }
    bool GetUsesEft() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--transactions=", 15) == 0)
            Transactions = std::atoi(argv[i] + 15);
        else if (std::strncmp(argv[i], "--dissections=", 14) == 0)
            Dissections = std::atoi(argv[i] + 14);
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            Rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--books=", 8) == 0)
            BooksFolder = QString::fromLocal8Bit(argv[i] + 8);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TAustralianBooks>());
    GlobalContainer().Build();
    {
        const TBenchRun run;
        Embedded = std::make_unique<TBooks>(run.TemplateFolder(), std::nullopt);
        benchmark::RegisterBenchmark("Sqlite3Csv/SQLite", BM_Sqlite3Csv)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        Register("SQLite", Embedded.get());
        if (const auto server = BenchServer()) {
            Server = std::make_unique<TBooks>(run.TemplateFolder(), server);
            benchmark::RegisterBenchmark("PsqlCopy/PostgreSQL", BM_PsqlCopy)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
            Register("PostgreSQL", Server.get());
        }
        benchmark::RunSpecifiedBenchmarks();
        Server.reset();
        Embedded.reset();
    }
    benchmark::Shutdown();
    return 0;
}
