// The seven financial integrity checks over generated sets of books (GST-linked, so that the GST
// checks have rows to walk), as the container registers them, on the embedded engine and, with
// QV_TEST_PG set, on a database of that server. For each size and check: the rows it walks (the
// total it reports to the dialog), the time the user waits for it, the peak resident memory
// while it ran and how far that rose above the memory in use when it began (the errors it keeps
// count in it), its findings by code; beside it its yardstick, one plain query that reads the
// rows the check walks, makes the same look-ups and sums them, run through the engine's own
// client library (libsqlite3, libpq) on a connection of the yardstick's own, and the ratio of
// the two; on the server also the statements the check ran per 1,000 rows (the server's count of
// committed transactions: each statement outside a transaction is one). Each check and its
// yardstick run by turns, R times, and the medians are printed. The generated books hold no bank
// feed: the bank-transaction check walks nothing and closes on its 100 of 100.
//
//   qv_integrity_checks_bench [--transactions=N,...] [--dissections=M,...] [--repeat=R]
//                             [--engine=E]
// (default 10,000, 30,000 and 100,000 transactions with three dissections each, on both
// engines, 3 runs; E is embedded or server).

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "bench/BenchSupport.h"
#include "core/app/Qv.Ioc.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "testing/ledger/QvGeneratedDataset.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"
#include "upgrade/checks/Qv.Check.Register.h"

#include "platform/db/DbDialect.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbSnapshotRows.h"

#include <QCoreApplication>
#include <algorithm>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

// The generated books carry the Australian rates.
class TAustralia : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 61; }
    bool GetUsesEft() override { return false; }
};

// The rows of a transaction's (or a dissection's) key in another table.
QString Same(const QString& aLeft, const QString& aRight, bool aDissection)
{
    QStringList terms;
    for (const char* name : {"Account ID", "SubAccount ID", "Period", "Trans Num", "Dissect Count"})
        if (aDissection || QLatin1String(name) != QLatin1String("Dissect Count"))
            terms
                << QStringLiteral("%1.\"%3\" = %2.\"%3\"").arg(aLeft, aRight, QLatin1String(name));
    return terms.join(QStringLiteral(" AND "));
}

// The signed amount of a transaction as the engines' function of the books gives it, written out:
// the yardstick's connection is no connection of the project's, which adds the function.
const QString SignedAmount = QStringLiteral(
    "CASE WHEN t.\"Type\" BETWEEN 1 AND 10 AND t.\"Amount\" <> 0 THEN -t.\"Amount\" ELSE "
    "t.\"Amount\" END");

// Each check's yardstick: the rows it walks, joined with what it looks up, summed in one query.
QString Yardstick(const QString& aCheck)
{
    if (aCheck == QLatin1String("Dissections"))
        return QStringLiteral(
                   "SELECT COUNT(*), SUM(d.\"Amount\"), SUM(t.\"Type\"), SUM(p.\"Payment\"), "
                   "SUM((SELECT g.\"Rate\" FROM \"DissGST\" g WHERE %1 ORDER BY g.\"__rowid\" "
                   "LIMIT 1)) FROM \"Dissect\" d LEFT JOIN \"Transact\" t ON %2 "
                   "LEFT JOIN \"TransPayments\" p ON p.\"Account ID\" = d.\"Account ID\" AND "
                   "p.\"SubAccount ID\" = d.\"SubAccount ID\" AND p.\"ToPeriod\" = d.\"Period\" "
                   "AND p.\"ToTransNum\" = d.\"Trans Num\" AND "
                   "p.\"ToDissectCount\" = d.\"Dissect Count\"")
            .arg(Same("g", "d", true), Same("t", "d", false));
    if (aCheck == QLatin1String("GST Links"))
        return QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN EXISTS (SELECT 1 FROM \"Dissect\" d "
                              "WHERE %1) THEN 1 ELSE 0 END) FROM \"DissGST\" g")
            .arg(Same("d", "g", true));
    if (aCheck == QLatin1String("GST Entries"))
        return QStringLiteral(
                   "SELECT COUNT(*), SUM(g1.\"Rate\"), COUNT(g2.\"__rowid\"), "
                   "SUM(CASE WHEN EXISTS (SELECT 1 FROM \"Dissect\" s WHERE %1) THEN 1 ELSE 0 "
                   "END), SUM(CASE WHEN EXISTS (SELECT 1 FROM \"DissGST\" u WHERE %2) THEN 1 "
                   "ELSE 0 END) FROM \"Transact\" t LEFT JOIN \"Dissect\" d ON %3 "
                   "LEFT JOIN \"DissGST\" g1 ON g1.\"__rowid\" = (SELECT MIN(x.\"__rowid\") "
                   "FROM \"DissGST\" x WHERE %4) LEFT JOIN \"DissGST\" g2 ON g2.\"__rowid\" = "
                   "(SELECT MIN(y.\"__rowid\") FROM \"DissGST\" y WHERE "
                   "y.\"GST Account ID\" = t.\"Account ID\" AND y.\"GST Period\" = t.\"Period\" "
                   "AND y.\"GST Trans Num\" = t.\"Trans Num\" AND "
                   "y.\"Dissect Count\" = d.\"Dissect Count\")")
            .arg(Same("s", "g2", true), Same("u", "t", false), Same("d", "t", false),
                 Same("x", "d", true));
    if (aCheck == QLatin1String("GST Amounts"))
        return QStringLiteral(
                   "SELECT COUNT(*), SUM(s.\"Amount\"), SUM(t.\"GST Status\"), "
                   "SUM(c.\"Amount\" * g.\"Rate\" * g.\"GST Claimable\") FROM \"DissGST\" g "
                   "LEFT JOIN \"Dissect\" s ON %1 LEFT JOIN \"Transact\" t ON %2 "
                   "LEFT JOIN \"Dissect\" c ON c.\"Account ID\" = g.\"GST Account ID\" AND "
                   "c.\"SubAccount ID\" = 0 AND c.\"Period\" = g.\"GST Period\" AND "
                   "c.\"Trans Num\" = g.\"GST Trans Num\" AND "
                   "c.\"Dissect Count\" = g.\"Dissect Count\"")
            .arg(Same("s", "g", true), Same("t", "g", false));
    if (aCheck == QLatin1String("Transaction Balances"))
        return QStringLiteral("SELECT COUNT(*), SUM(d.\"Amount\" * c.\"Category Type\"), "
                              "SUM((SELECT COUNT(*) FROM \"TransPayments\" p WHERE %1)), "
                              "SUM(CASE WHEN EXISTS (SELECT 1 FROM \"TransPayments\" q WHERE "
                              "q.\"Account ID\" = t.\"Account ID\" AND q.\"SubAccount ID\" = "
                              "t.\"SubAccount ID\" AND q.\"ToPeriod\" = t.\"Period\" AND "
                              "q.\"ToTransNum\" = t.\"Trans Num\") THEN 1 ELSE 0 END) "
                              "FROM \"Transact\" t LEFT JOIN \"Dissect\" d ON %2 "
                              "LEFT JOIN \"Category\" c ON c.\"Category ID\" = d.\"Category ID\"")
            .arg(Same("p", "t", false), Same("d", "t", false));
    if (aCheck == QLatin1String("Reconciliation"))
        return QStringLiteral(
                   "SELECT COUNT(*), SUM(x.\"Cleared\"), (SELECT COUNT(*) FROM \"Accper\") FROM "
                   "(SELECT t.\"Account ID\", t.\"SubAccount ID\", t.\"Period Cleared\", "
                   "SUM(%1) AS \"Cleared\" FROM \"Transact\" t GROUP BY t.\"Account ID\", "
                   "t.\"SubAccount ID\", t.\"Period Cleared\") x")
            .arg(SignedAmount);
    // The bank feed's four look-ups.
    return QStringLiteral(
               "SELECT (SELECT COUNT(*) FROM (SELECT bt.\"Id\", SUM(%1) AS a FROM "
               "\"BankTransactLink\" btl INNER JOIN \"Transact\" t ON t.\"ID\" = "
               "btl.\"TransactId\" "
               "INNER JOIN \"BankTransact\" bt ON bt.\"Id\" = btl.\"BankTransactId\" GROUP BY "
               "bt.\"Id\") w), (SELECT COUNT(*) FROM \"BankTransactLink\" s WHERE "
               "s.\"TransactIdSplitItem\" > 0), (SELECT COUNT(DISTINCT m.\"TransactId\") FROM "
               "\"BankTransactLink\" m WHERE m.\"TransactIdSplitItem\" = 0), (SELECT COUNT(*) FROM "
               "\"BankTransact\" e INNER JOIN \"BankTransactLink\" l ON l.\"BankTransactId\" = "
               "e.\"Id\" WHERE e.\"Excluded\" = true)")
        .arg(SignedAmount);
}

// The yardsticks' connection to the books, through the engine's client library alone.
class TYardstick
{
public:
    explicit TYardstick(TMvDataBase& aDb)
    {
        if (aDb.Dialect().Embedded()) {
            const QByteArray file = QDir(aDb.DataFolder()).filePath(DatasetFileName).toUtf8();
            if (sqlite3_open_v2(file.constData(), &FLite, SQLITE_OPEN_READONLY, nullptr) !=
                SQLITE_OK)
                throw std::runtime_error("the yardstick cannot open " + file.toStdString());
            return;
        }
        const TDbServerSettings& server = aDb.Session()->Server();
        const QByteArray host = server.Host.toUtf8();
        const QByteArray port = QByteArray::number(server.Port);
        const QByteArray user = server.User.toUtf8();
        const QByteArray password = server.Password.toUtf8();
        const QByteArray name = aDb.Session()->GetAliasPath(aDb.AliasName()).toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {
            host.constData(), port.constData(),
            user.constData(), password.isEmpty() ? nullptr : password.constData(),
            name.constData(), nullptr};
        FServer = PQconnectdbParams(keys, values, 0);
        if (PQstatus(FServer) != CONNECTION_OK)
            throw std::runtime_error(std::string("the yardstick cannot connect: ") +
                                     PQerrorMessage(FServer));
    }
    ~TYardstick()
    {
        if (FLite)
            sqlite3_close(FLite);
        if (FServer)
            PQfinish(FServer);
    }
    TYardstick(const TYardstick&) = delete;
    TYardstick& operator=(const TYardstick&) = delete;

    // The milliseconds the query takes, its rows read; on the server with its plans compiled
    // to machine code as the server's settings say, or (aJit false) never.
    double Ms(const QString& aSql, bool aJit = true)
    {
        if (FServer)
            PQclear(PQexec(FServer, aJit ? "RESET jit" : "SET jit = off"));
        const QByteArray sql = aSql.toUtf8();
        QElapsedTimer timer;
        timer.start();
        if (FLite) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(FLite, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
                throw std::runtime_error(std::string("the yardstick failed: ") +
                                         sqlite3_errmsg(FLite));
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(statement); ++i)
                    FSum += sqlite3_column_double(statement, i);
            sqlite3_finalize(statement);
        } else {
            PGresult* result = PQexec(FServer, sql.constData());
            const bool failed = PQresultStatus(result) != PGRES_TUPLES_OK;
            for (int row = 0; !failed && row < PQntuples(result); ++row)
                for (int i = 0; i < PQnfields(result); ++i)
                    FSum += std::atof(PQgetvalue(result, row, i));
            PQclear(result);
            if (failed)
                throw std::runtime_error(std::string("the yardstick failed: ") +
                                         PQerrorMessage(FServer));
        }
        return std::max(double(timer.nsecsElapsed()) / 1e6, 0.001);
    }

private:
    sqlite3* FLite = nullptr;
    pg_conn* FServer = nullptr;
    double FSum = 0; // the values are read, as a check reads them
};

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    const size_t middle = aValues.size() / 2;
    return aValues.size() % 2 ? aValues[middle] : (aValues[middle - 1] + aValues[middle]) / 2;
}

// The resident memory in use now.
double RssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kilobytes
    return 0;
}

// The server's count of committed transactions in the database, its own pending counts
// flushed first.
qint64 ServerCommits(TMvDataBase& aDb)
{
    aDb.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    aDb.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    qint64 commits = 0;
    ForEachDbRow(aDb,
                 QStringLiteral("SELECT xact_commit FROM pg_stat_database WHERE datname = "
                                "current_database()"),
                 {}, [&commits](const TDbRowReader& aRow) { commits = aRow.Int64(0); });
    return commits;
}

void RunChecks(const QString& aEngine, TMvDataBase& aDb, const QString& aTemplates,
               int aTransactions, int aDissections, int aRepeat)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(aDb, aTemplates, aTransactions, aDissections, 500, true);
    // The server plans the checks with what it knows of the new books, as its own analysis
    // would soon have it, not with the guesses it makes for tables it has never looked at.
    if (!aDb.Dialect().Embedded())
        aDb.Execute(QStringLiteral("ANALYZE"));
    const QString books = QStringLiteral("%1 / %2 k").arg(aEngine).arg(aTransactions / 1000);
    PrintStep(books + QStringLiteral(": books generated"), timer,
              QStringLiteral("(%1 transactions, %2 dissections, %3 GST rows)")
                  .arg(counts.Transactions)
                  .arg(counts.Dissections)
                  .arg(counts.GstLinks));

    TDatabaseProviderState state;
    state.MainDatabase = &aDb;
    TContainer container;
    TFinChecksRegModule().Load(container);
    TQvChecksRegModule().Load(container);
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
        .DelegateTo([&state] { return std::make_shared<TIntegrityCheckDatabaseProvider>(state); });
    container.RegisterInstance<IAccountNameLookupService>(
        std::make_shared<TAccountNameLookupService>(std::make_shared<TAccountNamesDS>(&aDb),
                                                    std::make_shared<TQvSignalClient>()));
    container.RegisterInstance<IQvDatasetCountry>(std::make_shared<TAustralia>());
    container.Build();

    TYardstick yardstick(aDb);
    const bool server = !aDb.Dialect().Embedded();
    double allMs = 0;
    double allYardstick = 0;
    double allWithoutJit = 0;
    // As the checks' window runs them: on the server their long reads share a connection.
    const TDbKeptReadConnection readConnection;
    for (const std::shared_ptr<IIntegrityCheck>& check : container.ResolveAll<IIntegrityCheck>()) {
        int rows = 0;
        check->SetProgressCallback(
            [&rows](IIntegrityCheck&, int, int aTotal) { rows = std::max(rows, aTotal); });
        const QString sql = Yardstick(check->GetName());
        std::vector<double> times;
        std::vector<double> yardsticks;
        std::vector<double> withoutJit;
        double peak = 0;
        double rise = 0;
        qint64 statements = 0;
        for (int run = 0; run < aRepeat; ++run) {
            const qint64 commitsBefore = server ? ServerCommits(aDb) : 0;
            const double before = RssMb();
            ResetPeakRss();
            timer.restart();
            check->Execute(false);
            times.push_back(std::max(double(timer.nsecsElapsed()) / 1e6, 0.001));
            const double high = PeakRssSinceResetMb();
            peak = std::max(peak, high);
            rise = std::max(rise, high - before);
            // The three statements of the count itself are not the check's; the first run's
            // count, before the connection has prepared the check's statements.
            if (run == 0)
                statements = server ? ServerCommits(aDb) - commitsBefore - 3 : 0;
            yardsticks.push_back(yardstick.Ms(sql));
            if (server)
                withoutJit.push_back(yardstick.Ms(sql, false));
        }
        const double ms = Median(times);
        const double plain = Median(yardsticks);
        allMs += ms;
        allYardstick += plain;
        allWithoutJit += server ? Median(withoutJit) : plain;
        // What was found, as "code x count", tells a slow check from one busy writing errors.
        std::map<int, int> codes;
        for (int i = 0; i < check->GetErrorCount(); ++i)
            ++codes[check->GetError(i)->GetErrorCode()];
        QStringList found;
        for (const auto& [code, count] : codes)
            found << QStringLiteral("%1 x %2").arg(code).arg(count);
        out << QStringLiteral("  %1 / %2: %3 rows in %4 ms; yardstick %5 ms; %6x; peak RSS %7 "
                              "MB (+%8 MB); errors [%9]")
                   .arg(books, check->GetName())
                   .arg(rows)
                   .arg(ms, 0, 'f', 1)
                   .arg(plain, 0, 'f', 1)
                   .arg(ms / plain, 0, 'f', 2)
                   .arg(peak, 0, 'f', 1)
                   .arg(rise, 0, 'f', 1)
                   .arg(found.join(QStringLiteral(", ")));
        if (server)
            out << QStringLiteral("; without JIT the yardstick %1 ms, %2x")
                       .arg(Median(withoutJit), 0, 'f', 1)
                       .arg(ms / Median(withoutJit), 0, 'f', 2)
                << QStringLiteral("; %1 statements per 1,000 rows")
                       .arg(double(statements) * 1000.0 / double(std::max(rows, 1)), 0, 'f', 1);
        out << '\n';
        out.flush();
    }
    out << QStringLiteral("  %1 / all seven: %2 ms; yardsticks %3 ms; %4x")
               .arg(books)
               .arg(allMs, 0, 'f', 1)
               .arg(allYardstick, 0, 'f', 1)
               .arg(allMs / allYardstick, 0, 'f', 2);
    if (server)
        out << QStringLiteral("; without JIT the yardsticks %1 ms, %2x")
                   .arg(allWithoutJit, 0, 'f', 1)
                   .arg(allMs / allWithoutJit, 0, 'f', 2);
    out << '\n';
    out.flush();
}

// The numbers of a "--name=N,M,..." argument.
QList<int> Sizes(const QStringList& aArgs, const QString& aName, const QString& aDefault)
{
    QList<int> sizes;
    for (const QString& size : BenchOption(aArgs, aName, aDefault).split(QLatin1Char(',')))
        sizes << size.toInt();
    return sizes;
}

// The dissections of the i-th size: as given, else three a transaction.
int Dissections(const QList<int>& aTransactions, const QList<int>& aDissections, qsizetype i)
{
    return aDissections.value(i) > 0 ? aDissections[i] : aTransactions[i] * 3;
}

void Run(const QStringList& aArgs)
{
    const QList<int> transactions =
        Sizes(aArgs, QStringLiteral("--transactions"), QStringLiteral("10000,30000,100000"));
    const QList<int> dissections = Sizes(aArgs, QStringLiteral("--dissections"), QString());
    const int repeat = std::max(1, BenchOption(aArgs, QStringLiteral("--repeat"), "3").toInt());
    const QString engine = BenchOption(aArgs, QStringLiteral("--engine"), QString());
    TBenchRun run;
    const std::optional<TDbServerSettings> server = BenchServer();
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        if (engine != QLatin1String("server")) {
            QTemporaryDir folder;
            TMvDataBase db;
            db.SetAliasPath(folder.path());
            db.Create();
            RunChecks(QStringLiteral("embedded"), db, run.TemplateFolder(), transactions[i],
                      Dissections(transactions, dissections, i), repeat);
        }
        if (engine == QLatin1String("embedded"))
            continue;
        if (!server) {
            QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
            continue;
        }
        const TBenchServerDatabase database(*server);
        TMvDataBase db(database.Session());
        db.SetAliasName(database.Alias());
        db.Open();
        RunChecks(QStringLiteral("server"), db, run.TemplateFolder(), transactions[i],
                  Dissections(transactions, dissections, i), repeat);
        db.Close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
