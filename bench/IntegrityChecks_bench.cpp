// The seven financial integrity checks over a generated set of books (GST-linked, so that the GST
// checks have rows to walk), as the container registers them, on the embedded engine and, with
// QV_TEST_PG set, on a database of that server. For each check: the rows it walks (the total it
// reports to the dialog), the time, rows per second, the peak resident memory while it ran (the
// errors it keeps count in it) and its findings by code; beside it its yardstick: one plain
// query on the same connection that reads the rows the check walks, makes the same look-ups and
// sums them; on the server also the statements the check ran per 1,000 rows (the server's count
// of committed transactions: each statement outside a transaction is one). The generated books
// hold no bank feed: the bank-transaction check walks nothing and closes on its 100 of 100.
//
//   qv_integrity_checks_bench [--transactions=N] [--dissections=M] [--repeat=R] [--engine=E]
// (default 10,000 and 30,000 on both engines, once; E is embedded or server). With R runs each
// check and its yardstick run R times by turns and the best of each is printed.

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

#include <QCoreApplication>
#include <limits>
#include <map>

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
            "SUM(Fin_TransUtil_SignedAmount(t.\"Type\", t.\"Amount\")) AS \"Cleared\" "
            "FROM \"Transact\" t GROUP BY t.\"Account ID\", t.\"SubAccount ID\", "
            "t.\"Period Cleared\") x");
    // The bank feed's four look-ups.
    return QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM (SELECT bt.\"Id\", "
        "SUM(Fin_TransUtil_SignedAmount(t.\"Type\", t.\"Amount\")) AS a FROM "
        "\"BankTransactLink\" btl INNER JOIN \"Transact\" t ON t.\"ID\" = btl.\"TransactId\" "
        "INNER JOIN \"BankTransact\" bt ON bt.\"Id\" = btl.\"BankTransactId\" GROUP BY "
        "bt.\"Id\") w), (SELECT COUNT(*) FROM \"BankTransactLink\" s WHERE "
        "s.\"TransactIdSplitItem\" > 0), (SELECT COUNT(DISTINCT m.\"TransactId\") FROM "
        "\"BankTransactLink\" m WHERE m.\"TransactIdSplitItem\" = 0), (SELECT COUNT(*) FROM "
        "\"BankTransact\" e INNER JOIN \"BankTransactLink\" l ON l.\"BankTransactId\" = "
        "e.\"Id\" WHERE e.\"Excluded\" = true)");
}

double YardstickMs(TMvDataBase& aDb, const QString& aSql)
{
    QElapsedTimer timer;
    timer.start();
    ForEachDbRow(aDb, aSql, {}, [](const TDbRowReader&) {});
    return std::max(double(timer.nsecsElapsed()) / 1e6, 0.001);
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

QString Option(const QStringList& aArgs, const QString& aName, const QString& aDefault)
{
    for (const QString& arg : aArgs)
        if (arg.startsWith(aName + QLatin1Char('=')))
            return arg.mid(aName.size() + 1);
    return aDefault;
}

void RunChecks(const QString& aEngine, TMvDataBase& aDb, const QString& aTemplates,
               int aTransactions, int aDissections, int aRepeat)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(aDb, aTemplates, aTransactions, aDissections, 500, true);
    PrintStep(aEngine + QStringLiteral(": books generated"), timer,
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

    for (const std::shared_ptr<IIntegrityCheck>& check : container.ResolveAll<IIntegrityCheck>()) {
        int rows = 0;
        check->SetProgressCallback(
            [&rows](IIntegrityCheck&, int, int aTotal) { rows = std::max(rows, aTotal); });
        const bool server = !aDb.Dialect().Embedded();
        double ms = std::numeric_limits<double>::max();
        double yardstick = std::numeric_limits<double>::max();
        double peak = 0;
        qint64 statements = 0;
        for (int run = 0; run < aRepeat; ++run) {
            const qint64 commitsBefore = server ? ServerCommits(aDb) : 0;
            ResetPeakRss();
            timer.restart();
            check->Execute(false);
            ms = std::min(ms, std::max(double(timer.nsecsElapsed()) / 1e6, 0.001));
            peak = std::max(peak, PeakRssSinceResetMb());
            // The three statements of the count itself are not the check's; the first run's
            // count, before the connection has prepared the check's statements.
            if (run == 0)
                statements = server ? ServerCommits(aDb) - commitsBefore - 3 : 0;
            yardstick = std::min(yardstick, YardstickMs(aDb, Yardstick(check->GetName())));
        }
        // What was found, as "code x count", tells a slow check from one busy writing errors.
        std::map<int, int> codes;
        for (int i = 0; i < check->GetErrorCount(); ++i)
            ++codes[check->GetError(i)->GetErrorCode()];
        QStringList found;
        for (const auto& [code, count] : codes)
            found << QStringLiteral("%1 x %2").arg(code).arg(count);
        out << QStringLiteral("  %1 / %2: %3 rows in %4 ms, %5 rows/s, peak RSS %6 MB, errors "
                              "[%7]; yardstick %8 ms, %9x")
                   .arg(aEngine, check->GetName())
                   .arg(rows)
                   .arg(ms, 0, 'f', 1)
                   .arg(qint64(double(rows) * 1000.0 / ms))
                   .arg(peak, 0, 'f', 1)
                   .arg(found.join(QStringLiteral(", ")))
                   .arg(yardstick, 0, 'f', 1)
                   .arg(ms / yardstick, 0, 'f', 1);
        if (server)
            out << QStringLiteral(", %1 statements per 1,000 rows")
                       .arg(double(statements) * 1000.0 / double(std::max(rows, 1)), 0, 'f', 1);
        out << '\n';
        out.flush();
    }
}

void Run(const QStringList& aArgs)
{
    const int transactions = Option(aArgs, QStringLiteral("--transactions"), "10000").toInt();
    const int dissections = Option(aArgs, QStringLiteral("--dissections"), "30000").toInt();
    const int repeat = std::max(1, Option(aArgs, QStringLiteral("--repeat"), "1").toInt());
    const QString engine = Option(aArgs, QStringLiteral("--engine"), QString());
    TBenchRun run;
    if (engine != QLatin1String("server")) {
        QTemporaryDir folder;
        TMvDataBase db;
        db.SetAliasPath(folder.path());
        db.Create();
        RunChecks(QStringLiteral("embedded"), db, run.TemplateFolder(), transactions, dissections,
                  repeat);
    }
    if (engine == QLatin1String("embedded"))
        return;
    const std::optional<TDbServerSettings> server = BenchServer();
    if (!server) {
        QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
        return;
    }
    const TBenchServerDatabase database(*server);
    TMvDataBase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunChecks(QStringLiteral("server"), db, run.TemplateFolder(), transactions, dissections,
              repeat);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
