// The seven financial integrity checks over a generated set of books (GST-linked, so that the GST
// checks have rows to walk), as the container registers them, on the embedded engine and, with
// QV_TEST_PG set, on a database of that server. For each check: the rows it walks (the total it
// reports to the dialog), the time, rows per second, the peak resident memory while it ran (the
// errors it keeps count in it) and its findings by code. The generated books hold no bank feed:
// the bank-transaction check walks nothing and closes on its 100 of 100.
//
//   qv_integrity_checks_bench [--transactions=N] [--dissections=M]   (default 10,000 and 30,000)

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

#include <QCoreApplication>
#include <map>

namespace {

// The generated books carry the Australian rates.
class TAustralia : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 61; }
    bool GetUsesEft() override { return false; }
};

QString Option(const QStringList& aArgs, const QString& aName, const QString& aDefault)
{
    for (const QString& arg : aArgs)
        if (arg.startsWith(aName + QLatin1Char('=')))
            return arg.mid(aName.size() + 1);
    return aDefault;
}

void RunChecks(const QString& aEngine, TMvDataBase& aDb, const QString& aTemplates,
               int aTransactions, int aDissections)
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
        ResetPeakRss();
        timer.restart();
        check->Execute(false);
        const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
        const double peak = PeakRssSinceResetMb();
        // What was found, as "code x count", tells a slow check from one busy writing errors.
        std::map<int, int> codes;
        for (int i = 0; i < check->GetErrorCount(); ++i)
            ++codes[check->GetError(i)->GetErrorCode()];
        QStringList found;
        for (const auto& [code, count] : codes)
            found << QStringLiteral("%1 x %2").arg(code).arg(count);
        out << QStringLiteral("  %1 / %2: %3 rows in %4 ms, %5 rows/s, peak RSS %6 MB, errors "
                              "[%7]\n")
                   .arg(aEngine, check->GetName())
                   .arg(rows)
                   .arg(ms)
                   .arg(qint64(double(rows) * 1000.0 / double(ms)))
                   .arg(peak, 0, 'f', 1)
                   .arg(found.join(QStringLiteral(", ")));
        out.flush();
    }
}

void Run(const QStringList& aArgs)
{
    const int transactions = Option(aArgs, QStringLiteral("--transactions"), "10000").toInt();
    const int dissections = Option(aArgs, QStringLiteral("--dissections"), "30000").toInt();
    TBenchRun run;
    {
        QTemporaryDir folder;
        TMvDataBase db;
        db.SetAliasPath(folder.path());
        db.Create();
        RunChecks(QStringLiteral("embedded"), db, run.TemplateFolder(), transactions, dissections);
    }
    const std::optional<TDbServerSettings> server = BenchServer();
    if (!server) {
        QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
        return;
    }
    const TBenchServerDatabase database(*server);
    TMvDataBase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunChecks(QStringLiteral("server"), db, run.TemplateFolder(), transactions, dissections);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
