// The data upgrade's "Mapping Projects" step over three legacy projects of the generated farm
// map, each with its paddock, track and point layers and the paddocks' label layer, on the
// embedded engine and, with QV_TEST_PG set, on a database of that server. Against GDAL reading
// and copying the same layers to new shapefiles in the same round; the ratio of the best times
// is the counter "ratio", at most 4.
//
//   qv_map_upgrade_bench [--paddocks=N] [--vertices=M] [--rounds=R] [--data-version=V]
//                        [benchmark options]            (default 800, 250, 5 and 6.5)

#include "bench/BenchSupport.h"
#include "bench/MapBenchSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/Qv.Version.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/ioc/ServiceLocator.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>

namespace {

// Times the mapping upgrade on fresh copies of three generated projects and compares it with GDAL
// translating the same shapefiles. The entry point fills the shared variables below and writes the
// source projects once; the benchmark functions receive only a State, so they take their input
// from those variables. The two benchmarks differ only in the database they open, and both pass it
// to one routine that restores the input, times both sides and checks the upgrade's output in each
// round.
const QStringList ProjectNames = {QStringLiteral("Farm"), QStringLiteral("Home"),
                                  QStringLiteral("River")};
// Each name is both a layer name and the base name of its shapefile, so a .shp of that name must
// lie in every project's folder.
const QStringList LayerNames = {QStringLiteral("paddocks"), QStringLiteral("tracks"),
                                QStringLiteral("points"), QStringLiteral("paddocks_qvlabels")};
const QStringList ThemeTables = {"ObjectID",     "Theme",     "StyleLabel", "StyleSection",
                                 "StylePolygon", "StyleLine", "StylePoint"};
constexpr double Limit = 4;

QStringList Arguments;
TMapBenchRun Map;
QString Sources;
std::shared_ptr<IQvVersion> DataVersion;

// Counts the projects the step reports and keeps its errors.
class TCountingLogger : public IQvUpgradeLogger
{
public:
    // The lock covers both the count and the error list, so calls from several threads are counted
    // correctly. The prefix must match exactly, with its trailing space: "Mapping projects...
    // Farm" counts, "Mapping projects" does not.
    void Log(TLogLevel aLevel, const QString& aText) override
    {
        const std::lock_guard guard(FLock);
        if (aText.startsWith(QLatin1String("Mapping projects... ")))
            ++Projects;
        if (aLevel == plError)
            Errors << aText;
    }
    int Projects = 0;
    QStringList Errors;

private:
    std::mutex FLock;
};

// Keeps the relative paths: Farm/paddocks.shp under aFrom becomes Farm/paddocks.shp under aTo.
// QFile::copy does not overwrite, so a file already at the target makes this throw.
void CopyFolder(const QString& aFrom, const QString& aTo)
{
    QDirIterator it(aFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(aTo).filePath(QDir(aFrom).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            throw std::runtime_error("a map file cannot be copied");
    }
}

// The farm map with one label a paddock, as three legacy projects of a map folder.
void PrepareSources(const QTemporaryDir& aDir)
{
    Map = GenerateBenchFarmMap(Arguments, aDir);
    // Labels go to the middle of 400 by 400 cells in a near-square grid. With 800 paddocks there
    // are 29 columns, so i = 30 falls in column 1, row 1, and "Paddock 31" lands at 500600,
    // 6100600.
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(Map.Map.Paddocks)))));
    QList<QPair<TGIS_Point, QString>> labels;
    for (int i = 0; i < Map.Map.Paddocks; ++i)
        labels.append({TGIS_Point{500000 + (i % columns) * 400.0 + 200,
                                  6100000 + std::floor(double(i) / columns) * 400 + 200},
                       QStringLiteral("Paddock %1").arg(i + 1)});
    // Written before the folder is copied, so that all three projects receive the label layer.
    QvMaps::WriteLabelLayer(Map.Map.PaddocksPath, labels, 28355);
    Sources = aDir.path() + QStringLiteral("/QvMapData");
    for (const QString& name : ProjectNames) {
        CopyFolder(QFileInfo(Map.Map.PaddocksPath).absolutePath(), Sources + u'/' + name);
        QList<QvMaps::TFixtureLayer> layers;
        // The layer path is relative to the project file beside the folder and uses a backslash,
        // as in Farm\paddocks.shp.
        for (const QString& layer : LayerNames)
            layers.append({layer, name + u'\\' + layer + QStringLiteral(".shp"), {}, {}});
        QvMaps::WriteLegacyProject(Sources + u'/' + name + QStringLiteral(".ttkgp"),
                                   {QStringLiteral("CS.EPSG=28355")}, layers);
    }
}

// GDAL reading every layer of the three projects and writing each to a new shapefile.
void CopyWithGdal(const QString& aTarget)
{
    // Twelve files go into one folder; the project prefix, as in Farm_paddocks.shp, keeps layers
    // of the same name apart.
    for (const QString& name : ProjectNames)
        for (const QString& layer : LayerNames)
            GdalTranslateShapefile(Sources + u'/' + name + u'/' + layer + QStringLiteral(".shp"),
                                   aTarget + u'/' + name + u'_' + layer + QStringLiteral(".shp"));
}

void RunMapUpgrade(benchmark::State& aState, TMvDataBase& aDb)
{
    for (const QString& table : ThemeTables)
        CreateOrUpgradeNamedTable(aDb, table, QString(), nullptr);
    const auto databases = std::make_shared<TMainDatabaseFactory>([&aDb] { return &aDb; });
    // Both benchmarks run in one process and register the same services, so each starts from an
    // empty container.
    ResetGlobalContainer();
    TDataUpgradeMappingRegistrationModule().Load(GlobalContainer());
    GlobalContainer().RegisterInstance<TMainDatabaseFactory>(databases);
    GlobalContainer().RegisterInstance<IQvSessionLogger>(std::make_shared<TErrorStreamLogger>());
    GlobalContainer().Build();

    QTemporaryDir books;
    QTemporaryDir copies;
    TQvDataUpgradeSessionFacts facts;
    // These callbacks refer to the local folder object, which is declared before the environment
    // and so outlives it.
    facts.DataVersion = [] { return DataVersion; };
    facts.DataDirectory = [&books] { return books.path(); };
    facts.MappingDataDirectory = [&books] { return books.path() + QStringLiteral("/QvMapData"); };
    auto environment = std::make_shared<TQvDataUpgradeEnvironment>(
        std::make_shared<TQvVersionInfo>(11, 9, 0, 0), std::make_shared<TQvSignalClient>(), facts,
        [&aDb] { return &aDb; });
    const QString mapFolder = books.path() + QStringLiteral("/QvMapData");

    TBenchMeasure step = NoMeasureYet;
    TBenchMeasure gdal = NoMeasureYet;
    while (aState.KeepRunning()) {
        // The upgrade changes its map folder, and a .ttkproject left from the last round would
        // satisfy the check below, so each round starts from the legacy files and empty theme
        // tables.
        QDir(mapFolder).removeRecursively();
        CopyFolder(Sources, mapFolder);
        for (const QString& table : ThemeTables)
            aDb.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        auto logger = std::make_shared<TCountingLogger>();
        const TBenchMeasure upgraded = BenchMeasure([&] {
            TMappingProjectUpgrader upgrader(
                environment, databases,
                [] {
                    return GlobalContainer().Resolve<IUpgradeMappingProjectWithSettings>(
                        QStringLiteral("CreateThemeFromLegacyProject"));
                },
                [] { return TAzureMapsSettings(); });
            upgrader.SetLogger(logger);
            upgrader.DoUpgrade();
        });
        const TBenchMeasure copied = BenchMeasure([&] { CopyWithGdal(copies.path()); });
        // Only the upgrade's time is reported, in seconds: 1500 ms becomes 1.5. GDAL's time enters
        // through the ratio alone.
        aState.SetIterationTime(double(upgraded.Ms) / 1000);
        KeepBest(step, upgraded);
        KeepBest(gdal, copied);
        for (const QString& name : ProjectNames) {
            if (!QFileInfo::exists(mapFolder + u'/' + name + QStringLiteral(".ttkproject")))
                aState.SkipWithError("a project was not converted");
        }
        if (logger->Projects != int(ProjectNames.size()) || !logger->Errors.isEmpty())
            aState.SkipWithError(logger->Errors.join(u'|').toStdString().c_str());
    }
    // The registered factory returns a pointer to the caller's database, so the container is
    // emptied before that database goes away.
    ResetGlobalContainer();
    // A GDAL time of 0 ms counts as 1, which avoids a division by zero.
    const double ratio = double(step.Ms) / double(std::max<qint64>(gdal.Ms, 1));
    aState.counters["step_ms"] = double(step.Ms);
    aState.counters["gdal_ms"] = double(gdal.Ms);
    aState.counters["ratio"] = ratio;
    aState.counters["peak_rss_mb"] = PeakRssMb();
    aState.SetLabel(QStringLiteral("ratio at most %1: %2")
                        .arg(Limit)
                        .arg(ratio <= Limit ? QStringLiteral("ok") : QStringLiteral("OVER"))
                        .toStdString());
}

void BM_MapUpgradeEmbedded(benchmark::State& aState)
{
    // Declared before the database, so the folder is removed only after the database object is
    // destroyed.
    QTemporaryDir folder;
    TMvDataBase db;
    db.SetAliasPath(folder.path());
    db.Create();
    RunMapUpgrade(aState, db);
}

void BM_MapUpgradeServer(benchmark::State& aState)
{
    const std::optional<TDbServerSettings> server = BenchServer();
    if (!server) {
        aState.SkipWithError("QV_TEST_PG is not set");
        // SkipWithError only marks the benchmark; the return is what keeps the missing settings
        // from being used.
        return;
    }
    const TBenchServerDatabase database(*server);
    TMvDataBase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunMapUpgrade(aState, db);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] {
        Arguments = app.arguments();
        // "6.5" gives major 6 and minor 5; a plain "7" has no second part, which reads as 0,
        // giving 7.0.
        const QStringList version =
            BenchOption(Arguments, QStringLiteral("--data-version"), QStringLiteral("6.5"))
                .split('.');
        DataVersion =
            std::make_shared<TQvVersion>(version.value(0).toInt(), version.value(1).toInt(), 0, 0);
        const TBenchRun run;
        // Holds the source projects, so it must live until the benchmarks have run.
        const QTemporaryDir sources;
        PrepareSources(sources);
        // The iteration count comes from Map.Rounds, which is set by PrepareSources, so
        // registration has to follow it.
        for (auto* bench :
             {benchmark::RegisterBenchmark("BM_MapUpgradeEmbedded", BM_MapUpgradeEmbedded),
              benchmark::RegisterBenchmark("BM_MapUpgradeServer", BM_MapUpgradeServer)})
            bench->Unit(benchmark::kMillisecond)->Iterations(Map.Rounds)->UseManualTime();
        // Initialize takes out the options it knows; this program's own were already saved in
        // Arguments.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
    });
}
