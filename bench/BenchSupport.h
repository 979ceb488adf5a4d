#pragma once

// Shared by the benchmarks: the database server named by QV_TEST_PG, and the run's own
// folders.

#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "platform/db/DbSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <optional>
#include <sys/resource.h>

// The process's peak resident memory so far.
inline double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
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
