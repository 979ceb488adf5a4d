#pragma once

// What the map benchmarks share: the generated farm map their options size, GDAL's own copy of a
// shapefile as the yardstick, the line that compares a time with GDAL's, and where the map
// code's reports go.

#include "bench/BenchSupport.h"
#include "datasets/Qv.Session.Services.h"
#include "testing/maps/MapFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gdal.h>
#include <gdal_utils.h>

#include <climits>
#include <vector>

// "--paddocks=N --vertices=M --rounds=R" (default 800, 250, 5): the farm map generated in the
// folder, and the number of rounds.
struct TMapBenchRun
{
    QvMaps::TFarmMap Map;
    int Rounds = 5;
};

inline TMapBenchRun GenerateBenchFarmMap(const QStringList& aArgs, const QTemporaryDir& aDir)
{
    const int paddocks =
        BenchOption(aArgs, QStringLiteral("--paddocks"), QStringLiteral("800")).toInt();
    const int vertices =
        BenchOption(aArgs, QStringLiteral("--vertices"), QStringLiteral("250")).toInt();
    TMapBenchRun run;
    run.Rounds =
        std::max(1, BenchOption(aArgs, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    run.Map = QvMaps::GenerateFarmMap(aDir.path(), paddocks, vertices);
    QTextStream(stdout) << QStringLiteral("farm map: %1 paddocks, %2 vertices, %3 KB of shapes\n")
                               .arg(run.Map.Paddocks)
                               .arg(run.Map.Vertices)
                               .arg(QFileInfo(run.Map.PaddocksPath).size() / 1024);
    return run;
}

// What the map code reports, such as a layer it left out, goes to the error stream.
class TErrorStreamLogger : public IQvSessionLogger
{
public:
    void Log(const QString& aMessage) override { QTextStream(stderr) << aMessage << '\n'; }
};

// GDAL writing the shapefile again as a new one, with further options ("-t_srs", "EPSG:7855").
inline void GdalTranslateShapefile(const QString& aSource, const QString& aTarget,
                                   const QList<QByteArray>& aOptions = {})
{
    GDALDatasetH source = GDALOpenEx(QFile::encodeName(aSource).constData(), GDAL_OF_VECTOR,
                                     nullptr, nullptr, nullptr);
    QList<QByteArray> args{"-f", "ESRI Shapefile"};
    args += aOptions;
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(argv.data(), nullptr);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        QFile::remove(QFileInfo(aTarget).absolutePath() + u'/' +
                      QFileInfo(aTarget).completeBaseName() + QLatin1StringView(extension));
    GDALDatasetH target = GDALVectorTranslate(QFile::encodeName(aTarget).constData(), nullptr, 1,
                                              &source, options, nullptr);
    GDALVectorTranslateOptionsFree(options);
    GDALClose(target);
    GDALClose(source);
}

// The best time of the rounds and the highest peak.
inline void KeepBest(TBenchMeasure& aBest, const TBenchMeasure& aNow)
{
    aBest.Ms = std::min(aBest.Ms, aNow.Ms);
    aBest.PeakMb = std::max(aBest.PeakMb, aNow.PeakMb);
}

inline constexpr TBenchMeasure NoMeasureYet{LLONG_MAX, 0};

// Prints the kit's time against GDAL's; true when the ratio is within the limit.
inline bool PrintAgainstGdal(const QString& aName, const TBenchMeasure& aKit,
                             const TBenchMeasure& aGdal, double aLimit)
{
    const double ratio = double(aKit.Ms) / double(std::max<qint64>(aGdal.Ms, 1));
    QTextStream(stdout) << QStringLiteral("%1: kit %2 ms (peak %3 MB), GDAL %4 ms (peak %5 MB), "
                                          "ratio %6 (at most %7) %8\n")
                               .arg(aName)
                               .arg(aKit.Ms)
                               .arg(aKit.PeakMb, 0, 'f', 1)
                               .arg(aGdal.Ms)
                               .arg(aGdal.PeakMb, 0, 'f', 1)
                               .arg(ratio, 0, 'f', 2)
                               .arg(aLimit)
                               .arg(ratio <= aLimit ? QStringLiteral("ok")
                                                    : QStringLiteral("OVER"));
    return ratio <= aLimit;
}
