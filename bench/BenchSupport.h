#pragma once

// Shared by the benchmarks: the database server named by QV_TEST_PG, and the run's own
// folders.

#include "database/access/MvNexusDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "platform/db/DbSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUuid>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>

// The process's peak resident memory so far.
inline double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Starts the peak that PeakRssSinceResetMb reads again from the memory in use now.
inline void ResetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The peak resident memory since ResetPeakRss (the kernel's high-water mark, which getrusage
// may not follow once a thread has ended).
inline double PeakRssSinceResetMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return PeakRssMb();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kilobytes
    return PeakRssMb();
}

// Runs a benchmark's body and gives main's exit code: 1, with the cause on stderr, when it
// throws.
inline int RunBenchmark(const std::function<void()>& aBody)
{
    try {
        aBody();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "the benchmark failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// The value of a "--name=value" argument, or the default.
inline QString BenchOption(const QStringList& aArgs, const QString& aName, const QString& aDefault)
{
    for (const QString& arg : aArgs)
        if (arg.startsWith(aName + QLatin1Char('=')))
            return arg.mid(aName.size() + 1);
    return aDefault;
}

// One piece of work's time (at least 1 ms) and the peak resident memory while it ran.
struct TBenchMeasure
{
    qint64 Ms = 0;
    double PeakMb = 0;
};

template <class TWork> TBenchMeasure BenchMeasure(TWork&& aWork)
{
    ResetPeakRss();
    QElapsedTimer timer;
    timer.start();
    aWork();
    return {std::max<qint64>(timer.elapsed(), 1), PeakRssSinceResetMb()};
}

// The machine is shared: the work is timed three times and its quickest run counts, with the
// highest peak memory of the three.
template <class TWork> TBenchMeasure Quickest(TWork&& aWork)
{
    TBenchMeasure best = BenchMeasure(aWork);
    for (int run = 1; run < 3; ++run) {
        const TBenchMeasure next = BenchMeasure(aWork);
        best.Ms = std::min(best.Ms, next.Ms);
        best.PeakMb = std::max(best.PeakMb, next.PeakMb);
    }
    return best;
}

// Prints a measure with its ratio to its yardstick and the peak memory while it ran.
inline void PrintAgainstYardstick(const QString& aName, const TBenchMeasure& aMeasure,
                                  const TBenchMeasure& aYardstick, const QString& aDetail)
{
    QTextStream(stdout) << QStringLiteral("  %1: %2 ms, %3x its yardstick, peak RSS %4 MB %5\n")
                               .arg(aName)
                               .arg(aMeasure.Ms)
                               .arg(double(aMeasure.Ms) / double(aYardstick.Ms), 0, 'f', 2)
                               .arg(aMeasure.PeakMb, 0, 'f', 1)
                               .arg(aDetail);
}

// Prints a step's time since the timer last restarted and the peak memory so far.
inline void PrintStep(const QString& aName, QElapsedTimer& aTimer,
                      const QString& aDetail = QString())
{
    QTextStream(stdout) << QStringLiteral("%1: %2 ms, peak RSS %3 MB %4\n")
                               .arg(aName)
                               .arg(aTimer.restart())
                               .arg(PeakRssMb(), 0, 'f', 1)
                               .arg(aDetail);
}

// A field of a table the benchmark makes.
inline TDbFieldDef BenchField(const char* name, TDbFieldType type, int units = 0)
{
    TDbFieldDef f;
    f.Name = QString::fromLatin1(name);
    f.Type = type;
    f.Units = units;
    return f;
}

// "postgresql://user@host:port", or none when the variable is not set.
inline std::optional<TDbServerSettings> BenchServer()
{
    const QString text = qEnvironmentVariable("QV_TEST_PG");
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text);
    TDbServerSettings server;
    server.Host = url.host();
    server.Port = url.port(5432);
    server.User = url.userName();
    server.Password = url.password();
    return server;
}

// A database of its own on the server of QV_TEST_PG (an alias named at random), dropped when
// this ends: the connections to it must have closed by then.
class TBenchServerDatabase
{
public:
    explicit TBenchServerDatabase(const TDbServerSettings& aServer)
        : FAlias(QStringLiteral("qvbench_") +
                 QUuid::createUuid().toString(QUuid::Id128).left(16).toLower())
    {
        FSession->SetServerMode(TDbServerMode::smRemote);
        FSession->SetServer(aServer);
        FSession->AddAlias(FAlias, FAlias);
    }
    ~TBenchServerDatabase() { FSession->DeleteAlias(FAlias); }
    TBenchServerDatabase(const TBenchServerDatabase&) = delete;
    TBenchServerDatabase& operator=(const TBenchServerDatabase&) = delete;

    const std::shared_ptr<TDbSession>& Session() const { return FSession; }
    const QString& Alias() const { return FAlias; }

private:
    std::shared_ptr<TDbSession> FSession = std::make_shared<TDbSession>();
    QString FAlias;
};

// Settings and logs of the run go to a folder of its own, not the user's; the template dataset
// that pre-populated tables are copied from is built once from the seeds.
class TBenchRun
{
public:
    TBenchRun()
    {
        if (!qEnvironmentVariableIsSet("QV_HOME"))
            qputenv("QV_HOME", FHome.path().toLocal8Bit());
        TMvTemplateDataset::Build(QStringLiteral(QV_SCHEMA_SEEDS), QStringLiteral(QV_SCHEMA_KEYS),
                                  QDir(FTemplate.path()).filePath(TemplateDatasetFileName));
        SetSchemaTemplateDir(FTemplate.path());
    }

    QString TemplateFolder() const { return FTemplate.path(); }

private:
    QTemporaryDir FHome;
    QTemporaryDir FTemplate;
};

// Runs the work on a dataset of its own on the embedded engine, then, with QV_TEST_PG set, on a
// database of its own on that server; the work is told "embedded" or "server".
template <class TWork> void RunOnEachEngine(TWork&& aWork)
{
    {
        QTemporaryDir folder;
        TMvDataBase db;
        db.SetAliasPath(folder.path());
        db.Create();
        aWork(QStringLiteral("embedded"), db);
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
    aWork(QStringLiteral("server"), db);
    db.Close();
}
