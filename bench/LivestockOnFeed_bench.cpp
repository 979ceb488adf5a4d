// The on-feed history walk, its repair and the on-feed query over a generated livestock
// history, against one plain query that reads the same rows in (Date, EventID) order in the same
// run, on the embedded engine and, with QV_TEST_PG set, on a database of that server. For each:
// the time, its ratio to the plain read, the statements it ran per 1,000 movement rows, and the
// peak resident memory while it ran.
//
//   qv_livestock_bench [--animals=N] [--events=M] [--rows=R]   (default 20,000, 150,000, 400,000)

#include "bench/BenchSupport.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvNexusDB.h"
#include "database/sql/MvSets.h"
#include "livestock/LStock.Registration.h"
#include "livestock/LStock.Service.Interfaces.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/livestock/LivestockHistory.h"

#include <QCoreApplication>

namespace {

// Measures in a fixed order: the plain read first, because each report divides by its time; the
// walk before the repair, so that it meets the history as generated; the query last, on the
// repaired data.
void RunOnFeed(const QString& aEngine, TMvDataBase& aDb,
               const QvTest::TLivestockHistoryShape& aShape)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    QvTest::CreateLivestockTables(aDb);
    QvTest::GenerateLivestockHistory(aDb, aShape);
    // The table name is put into the SQL text because an identifier cannot be bound as a
    // parameter.
    const auto count = [&aDb](const char* aTable) {
        QSqlQuery q = aDb.Execute(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(aTable));
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    // At least 1, as it is the divisor in the statement rate and the table may be empty.
    const qint64 movementRows = std::max<qint64>(1, count("Changes"));
    PrintStep(aEngine + QStringLiteral(": history generated"), timer,
              QStringLiteral("(%1 animals, %2 events, %3 movement rows)")
                  .arg(count("Animal"))
                  .arg(count("Events"))
                  .arg(count("Changes")));

    // The provider state and the container are global, and this function runs once per engine, so
    // both are set anew here. The registrations go into an emptied container and must precede
    // Build, and Build must precede the first Resolve below.
    DatabaseProviderState().MainDatabase = &aDb;
    ResetGlobalContainer();
    RegisterLivestockServices(GlobalContainer());
    GlobalContainer()
        .RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>();
    GlobalContainer().Build();

    // The yardstick: every event with its movement rows, in the walk's order, read once.
    qint64 plainRows = 0;
    // The statements the work ran on the connection, per 1,000 movement rows.
    qint64 statementsBefore = 0;
    // Gives the rate since the last baseline and moves the baseline to now, so a second call
    // straight after gives 0. For example, 800 statements over 400,000 movement rows give 2.0.
    const auto statements = [&] {
        const double perThousand =
            double(aDb.StatementsRun() - statementsBefore) * 1000.0 / double(movementRows);
        statementsBefore = aDb.StatementsRun();
        return perThousand;
    };
    // The baseline is taken again before each measured piece of work, to leave out statements run
    // in between, such as the counts above.
    statementsBefore = aDb.StatementsRun();
    const TBenchMeasure plain = BenchMeasure([&] {
        TMvQuery q(&aDb);
        // The left join keeps an event without movement rows as one row, so the rows read can
        // outnumber the movement rows.
        q.SetSQL(QStringLiteral(
            "SELECT e.\"EventID\", e.\"Description\", c.\"AnimalID\", c.\"Feed\" FROM \"Events\" e "
            "LEFT JOIN \"Changes\" c ON c.\"EventID\" = e.\"EventID\" ORDER BY e.\"Date\", "
            "e.\"EventID\""));
        q.Open();
        qint64 sum = 0;
        for (; !q.Eof(); q.Next()) {
            // Each selected column is fetched and goes into the sum, so that the yardstick pays
            // for reading the values and not just for stepping through the rows.
            sum += q.Fields(0).AsInteger() + q.Fields(2).AsInteger() + q.Fields(3).AsInteger();
            sum += q.Fields(1).AsString().size();
            ++plainRows;
        }
        q.Close();
        // Writes nothing visible either way; the test gives the sum a use, so the reads behind it
        // are not dead code.
        if (sum == 42)
            out << "";
    });
    // Calls statements(), which moves the baseline, so it must be called once per measurement and
    // before any other statement runs on the connection. The ratio is time over plain time: 900 ms
    // against 300 ms prints 3.00x, and the plain read itself prints 1.00x.
    const auto report = [&](const QString& aName, const TBenchMeasure& aMeasure,
                            const QString& aDetail) {
        out << QStringLiteral("  %1 / %2: %3 ms, %4x the plain read (%5 ms), %6 statements per "
                              "1,000 rows, peak RSS %7 MB %8\n")
                   .arg(aEngine, aName)
                   .arg(aMeasure.Ms)
                   .arg(double(aMeasure.Ms) / double(plain.Ms), 0, 'f', 2)
                   .arg(plain.Ms)
                   .arg(statements(), 0, 'f', 1)
                   .arg(aMeasure.PeakMb, 0, 'f', 1)
                   .arg(aDetail);
        out.flush();
    };
    report(QStringLiteral("plain read"), plain, QStringLiteral("(%1 rows)").arg(plainRows));

    qint64 calls = 0;
    qint64 invalid = 0;
    statementsBefore = aDb.StatementsRun();
    const TBenchMeasure walk = BenchMeasure([&] {
        GlobalContainer().Resolve<IOnFeedService>()->IterateOnFeedHistory(
            [&](IChangesTable&, IEventsTable&, int32_t aCode, TOnFeedStateTransition,
                IAnimalTable&) {
                ++calls;
                // Any code other than 0 counts as invalid here.
                invalid += aCode != 0;
            },
            itAllRecords);
    });
    report(QStringLiteral("history walk"), walk,
           QStringLiteral("(%1 callbacks, %2 invalid)").arg(calls).arg(invalid));

    // The repair writes to the database, so everything after this point sees the repaired history.
    statementsBefore = aDb.StatementsRun();
    const TBenchMeasure repair =
        BenchMeasure([&] { GlobalContainer().Resolve<IOnFeedRepairer>()->RepairOnFeedData(); });
    report(QStringLiteral("repair"), repair, QString());

    // A check outside the measurements: a second walk, limited to errors, that counts the
    // callbacks with code 510 alone. Its statements stay out of the next rate, because the
    // baseline is reset before the query.
    int32_t left = 0;
    GlobalContainer().Resolve<IOnFeedService>()->IterateOnFeedHistory(
        [&](IChangesTable&, IEventsTable&, int32_t aCode, TOnFeedStateTransition, IAnimalTable&) {
            left += aCode == 510;
        },
        itErrorsOnly);
    out << QStringLiteral("  %1 / invalid rows after the repair: %2\n").arg(aEngine).arg(left);

    TmvIntegerSet selected;
    // Spreads up to 5,000 ids evenly over the animals. With 20,000 animals the step is 4, giving
    // 4, 8 and so on to 20,000; with 300 the step is held at 1, giving 1 to 300. No id exceeds the
    // number of animals.
    for (int32_t animal = 1; animal <= std::min(5000, aShape.Animals); ++animal)
        selected.Add(animal * std::max(1, aShape.Animals / 5000));
    int32_t onFeed = 0;
    statementsBefore = aDb.StatementsRun();
    const TBenchMeasure query = BenchMeasure([&] {
        // The map is required by the call but not looked at; the report uses the returned count.
        std::map<int32_t, bool> states;
        onFeed = GlobalContainer().Resolve<IOnFeedService>()->GetAnimalsOnFeed(selected, states);
    });
    report(QStringLiteral("animals on feed"), query,
           QStringLiteral("(%1 of %2 selected)").arg(onFeed).arg(selected.Count()));

    // The container is emptied first, then the pointer cleared, both while the caller's database
    // still exists. Otherwise the global state would keep pointing at a destroyed database.
    ResetGlobalContainer();
    DatabaseProviderState().MainDatabase = nullptr;
}

void Run(const QStringList& aArgs)
{
    // A value that is not a number reads as 0, not as the default, which applies when the option
    // is absent.
    QvTest::TLivestockHistoryShape shape;
    shape.Animals = BenchOption(aArgs, QStringLiteral("--animals"), "20000").toInt();
    shape.Events = BenchOption(aArgs, QStringLiteral("--events"), "150000").toInt();
    shape.MovementRows = BenchOption(aArgs, QStringLiteral("--rows"), "400000").toInt();
    TBenchRun run;
    {
        // Leaving the block destroys the database and then its folder, before the server run
        // starts.
        QTemporaryDir folder;
        TMvDataBase db;
        db.SetAliasPath(folder.path());
        db.Create();
        RunOnFeed(QStringLiteral("embedded"), db, shape);
    }
    const std::optional<TDbServerSettings> server = BenchServer();
    if (!server) {
        QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
        return;
    }
    // Declared before the connection, which uses its session, so that it is destroyed after it.
    const TBenchServerDatabase database(*server);
    TMvDataBase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunOnFeed(QStringLiteral("server"), db, shape);
    db.Close();
}

} // namespace

// No window is opened here, so a QCoreApplication is enough and no display platform has to be set.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
