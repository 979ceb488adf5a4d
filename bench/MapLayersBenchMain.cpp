// The map layers benchmark over a generated farm map: for each half, the best time of the
// rounds, its ratio to GDAL's work on the same layer in the same run, and the peak resident
// memory while it ran.
//
//   qv_map_layers_bench [--paddocks=N] [--vertices=M] [--rounds=R]   (default 800, 250, 5)

#include "bench/MapBenchSupport.h"
#include "bench/MapLayersBench.h"
#include "platform/gis/GisInput.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    QTextStream out(stdout);
    bool ok = false;
    const int failed = RunBenchmark([&] {
        GisEnsureGdal();
        const TMapBenchRun generated = GenerateBenchFarmMap(args, dir);
        TMapLayersBenchRun run;
        run.Map = generated.Map;
        run.Folder = dir.path();
        run.Rounds = generated.Rounds;
        run.Out = &out;
        ok = RunLegacyLayersBench(run);
        ok = RunReprojectLayersBench(run) && ok;
        out << QStringLiteral("peak RSS of the run %1 MB\n").arg(PeakRssMb(), 0, 'f', 1);
    });
    return failed != 0 || !ok ? 1 : 0;
}
