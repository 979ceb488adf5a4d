// The upgrade of books older than 9.5 over a generated set of books (GST-linked, with physical
// movements) recorded at 9.4 and at 5.02, on the embedded engine and, with QV_TEST_PG set, on a
// database of that server: the legacy window runs the program's steps offscreen, answered as a
// user would. For each run: the whole time, the peak resident memory while it ran, how it ended,
// and the slowest steps.
//
//   qv_legacy_upgrade_bench [--transactions=N] [--dissections=M] [--versions=9.4,5.02]
//                           (default 10,000 and 30,000)

#include "bench/BenchSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/Qv.Version.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/MvCategorisedMessageLogger.h"
#include "database/access/MvNexusDB.h"
#include "testing/ledger/QvGeneratedDataset.h"
#include "upgrade/legacy/Qv.UI.DataUpgradeLegacy.h"
#include "upgrade/legacy/tests/LegacyWindowAnswer.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

// Gives the text after the equals sign of the first argument that starts with the name and that
// sign. For "--versions=9.4" the name has 10 characters, so the value begins at position 11 and is
// "9.4". An argument with nothing after the sign gives an empty text, not the default.
QString Option(const QStringList& aArgs, const QString& aName, const QString& aDefault)
{
    for (const QString& arg : aArgs)
        if (arg.startsWith(aName + QLatin1Char('=')))
            return arg.mid(aName.size() + 1);
    return aDefault;
}

// Takes the first two dot-separated parts as numbers and sets the other two to 0. "5.02" becomes
// 5, 2, 0, 0, since "02" reads as 2; a text without a dot gets 0 as its second number.
std::shared_ptr<TQvVersion> VersionOf(const QString& aText)
{
    const QStringList parts = aText.split(u'.');
    return std::make_shared<TQvVersion>(parts.value(0).toInt(), parts.value(1).toInt(), 0, 0);
}

// Books recorded at an older version, upgraded by a program whose data version is 11.9.
class TOldBooksEnvironment : public TFixedUpgradeEnvironment
{
public:
    using TFixedUpgradeEnvironment::TFixedUpgradeEnvironment;
    std::shared_ptr<IQvVersionInfo> GetTargetDataVersion() const override
    {
        return std::make_shared<TQvVersionInfo>(11, 9, 0, 0);
    }
};

// Keeps the log's lines, the errors printed at the end.
class TBenchLogger : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel aLevel, const QString& aText) override
    {
        // Lines of any other level are dropped, so Errors holds just what RunUpgrade prints after
        // its summary.
        if (aLevel == plError)
            Errors << aText;
    }
    QStringList Errors;
};

// One entry per step that returned, added in the order of the run by the wrapper in RunWindow.
struct TStepTime
{
    QString Name;
    qint64 Ms = 0;
};

// Leaves one Company and one Dataset row, the latter carrying the old version as its text was
// given and pointing at company 1. It must come after the books are generated and before the
// window runs. RunUpgrade reads the same CreateVersion column again afterwards to show what the
// upgrade recorded.
void MakeOld(TMvDataBase& aDb, const QString& aVersion)
{
    aDb.Execute(QStringLiteral("DELETE FROM \"Dataset\""));
    aDb.Execute(QStringLiteral("DELETE FROM \"Company\""));
    aDb.Execute(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\") VALUES (1, ?)"),
                {QStringLiteral("Generated Farm")});
    aDb.Execute(QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\") "
                               "VALUES (?, 1)"),
                {aVersion});
}

// Runs the legacy window once; gives its result (1 when the books were upgraded).
int RunWindow(TMvDataBase& aDb, const QString& aFolder, const QString& aVersion,
              std::vector<TStepTime>& aTimes, const std::shared_ptr<TBenchLogger>& aLogger,
              QString& aShown)
{
    auto environment = std::make_shared<TOldBooksEnvironment>(aFolder);
    // The same version text that MakeOld wrote to the Dataset row, so the environment and the
    // books agree on the starting version.
    environment->DataVersion = VersionOf(aVersion);
    TQvLegacyUpgradeFormSetup setup;
    setup.Environment = environment;
    setup.Log = aLogger;
    setup.Notes = std::make_shared<TCategorisedMessageLogger>();
    setup.UacSettings = TUacManagerSettings::FromKeys(
        TMvCipherKeys::LoadFromFile(QStringLiteral(QV_BENCH_KEYS_FILE)));
    setup.ArchiveDate = [] { return QDate(); };
    // The remote closing delay is not the upgrade's work: it passes at once.
    auto now = std::make_shared<qint64>(0);
    // Clock and Pause share one counter, in milliseconds. A pause of 5000 moves the clock on by
    // 5000 without sleeping, so a wait measured by this clock ends with no real time spent. Both
    // hold the shared pointer by value, which keeps the counter alive after the setup is moved
    // into the form.
    setup.Clock = [now] { return *now; };
    setup.Pause = [now](int aMilliseconds) { *now += aMilliseconds; };
    setup.Sequence = LegacyUpgradeSequence();
    // Each step is wrapped in a timer. The captures copy the name and the original function before
    // the assignment replaces step.Run; reading step.Run inside the wrapper instead would make it
    // call itself. A step that throws leaves no entry, because the time is added after it returns.
    for (TQvLegacyUpgradeStep& step : setup.Sequence)
        step.Run = [&aTimes, name = step.Name, run = step.Run](TQvLegacyUpgradeContext& aContext) {
            QElapsedTimer timer;
            timer.start();
            run(aContext);
            aTimes.push_back({name, timer.elapsed()});
        };
    // The notes are read and closed; a failed run, which stays open, is closed by its close box.
    QTimer answer;
    // form.exec() does not return until the window closes, so the answers must come from a timer
    // served by its event loop, started beforehand. It tries every 50 ms, and the wait for the
    // next tick counts in the measured time. The shown text is set only when a failure was closed,
    // so it stays empty otherwise.
    QObject::connect(&answer, &QTimer::timeout, [&aShown] {
        QString failure;
        if (AnswerLegacyWindow(failure) == TLegacyWindowAnswer::FailureClosed)
            aShown = failure;
    });
    answer.start(50);
    // The setup is moved from here and must not be read afterwards. Its steps hold a reference to
    // the caller's list of times, which therefore has to outlive the form.
    TfrmMvUpdate form(nullptr, aDb, std::move(setup));
    return form.exec();
}

// One measured run: generates the books, makes them old, upgrades them through the window, then
// prints the summary, the errors and the slowest steps. The database must be open and is left
// upgraded, so each call needs a fresh one.
void RunUpgrade(const QString& aEngine, TMvDataBase& aDb, const QString& aFolder,
                const QString& aTemplates, const QString& aVersion, int aTransactions,
                int aDissections)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(aDb, aTemplates, aTransactions, aDissections, 500, true);
    MakeOld(aDb, aVersion);
    PrintStep(QStringLiteral("%1 at %2: books generated").arg(aEngine, aVersion), timer,
              QStringLiteral("(%1 transactions, %2 dissections, %3 GST rows, %4 movements)")
                  .arg(counts.Transactions)
                  .arg(counts.Dissections)
                  .arg(counts.GstLinks)
                  .arg(counts.Movements));

    std::vector<TStepTime> times;
    const auto logger = std::make_shared<TBenchLogger>();
    QString shown;
    // Peak and timer are reset after the generation, so that building the books does not count.
    // Making the setup and the form, both inside RunWindow, does count.
    ResetPeakRss();
    timer.restart();
    const int result = RunWindow(aDb, aFolder, aVersion, times, logger, shown);
    const qint64 ms = timer.elapsed();
    // Read before the query below, so that the query adds neither to the time nor to the peak.
    const double peak = PeakRssSinceResetMb();
    QSqlQuery version = aDb.Execute(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
    // Stays empty when the Dataset table has no row after the run.
    const QString recorded = version.next() ? version.value(0).toString() : QString();
    version.finish();
    out << QStringLiteral("  %1 at %2: %3 ms, %4 steps run, peak RSS %5 MB, result %6, recorded "
                          "%7 %8\n")
               .arg(aEngine, aVersion)
               .arg(ms)
               .arg(times.size())
               .arg(peak, 0, 'f', 1)
               .arg(result)
               .arg(recorded, shown);
    for (const QString& error : logger->Errors)
        out << "    error: " << error << '\n';
    // Sorting by time, longest first, loses the order of the run. The step count was printed
    // above; the list below stops at ten, or earlier when fewer steps ran.
    std::sort(times.begin(), times.end(),
              [](const TStepTime& a, const TStepTime& b) { return a.Ms > b.Ms; });
    for (size_t i = 0; i < std::min<size_t>(times.size(), 10); ++i)
        out << QStringLiteral("    %1: %2 ms\n").arg(times[i].Name).arg(times[i].Ms);
    out.flush();
}

void Run(const QStringList& aArgs)
{
    const int transactions = Option(aArgs, QStringLiteral("--transactions"), "10000").toInt();
    const int dissections = Option(aArgs, QStringLiteral("--dissections"), "30000").toInt();
    const QStringList versions =
        Option(aArgs, QStringLiteral("--versions"), QStringLiteral("9.4,5.02")).split(u',');
    TBenchRun run;
    const std::optional<TDbServerSettings> server = BenchServer();
    for (const QString& version : versions) {
        {
            // The folder is declared before the database, so the database is destroyed first and
            // its files are no longer in use when the folder is removed. The block ends both
            // before the server run of the same version.
            QTemporaryDir folder;
            TMvDataBase db;
            db.SetAliasPath(folder.path());
            db.Create();
            RunUpgrade(QStringLiteral("embedded"), db, folder.path(), run.TemplateFolder(), version,
                       transactions, dissections);
        }
        // Goes on to the next version instead of returning, as the embedded runs of the remaining
        // versions are still due.
        if (!server) {
            QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
            continue;
        }
        // A new server database for each version, since the previous run left its books upgraded.
        // It is declared before the connection that uses its session, so it outlives it.
        const TBenchServerDatabase database(*server);
        QTemporaryDir folder;
        TMvDataBase db(database.Session());
        db.SetAliasName(database.Alias());
        db.Open();
        RunUpgrade(QStringLiteral("server"), db, folder.path(), run.TemplateFolder(), version,
                   transactions, dissections);
        // Closed while the server database object still exists, ahead of the destructors at the
        // end of the loop body.
        db.Close();
    }
}

} // namespace

// The platform is chosen before QApplication is made, because its constructor reads the variable;
// offscreen lets the window run without a display. A value already set is kept.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
