// A legacy paddock layer of the farm map, styled shape by shape through stamped sections of its
// legacy settings file, opened as a farm layer: its styling becomes a theme, its label layer is
// made, and the layer, its label layer and its style file are saved. Against GDAL copying the
// same layer to a new shapefile.

#include "bench/BenchSupport.h"
#include "bench/MapBenchSupport.h"
#include "bench/MapLayersBench.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/layers/Map.Registration.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/styles/Map.Style.Units.h"
#include "mapping/themes/Map.Layers.Convert.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QLocale>

namespace {

// The paddocks' looks: each stamp's section takes one of them in turn.
const char* const Looks[] = {"RED",           "LIME",          "BLUE",        "YELLOW",
                             "255:128:128:0", "255:0:128:128", "255:128:0:0", "255:0:0:128"};

class TFixedZoom : public IMapProperties
{
public:
    double Zoom() override { return 1; }
    TGIS_CSCoordinateSystemPtr CS() override { return {}; }
};

// The upgrade's field remover stands above the mapping code; the farm map has no legacy
// fields for it to remove.
class TNoLegacyFields : public IDeleteUnusedLayerFields
{
public:
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer&) override
    {
        return {};
    }
    bool RemoveUnusedFields(TGIS_LayerVector&) override { return false; }
};

// The shapefile set copied into the folder, made when missing; the copy's path.
QString CopyShapefile(const QString& aPath, const QString& aFolder)
{
    QDir().mkpath(aFolder);
    const QFileInfo source(aPath);
    for (const char* suffix : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        const QString name = source.completeBaseName() + QLatin1StringView(suffix);
        const QString file = source.dir().filePath(name);
        if (QFileInfo::exists(file) && !QFile::copy(file, QDir(aFolder).filePath(name)))
            throw std::runtime_error("the paddock layer cannot be copied");
    }
    return QDir(aFolder).filePath(source.fileName());
}

// The shape id older versions stamped a paddock with: the time it was drawn.
QString Stamp(int aPaddock)
{
    const QDateTime drawn = QDateTime(QDate(2015, 2, 1), QTime(10, 0)).addMSecs(aPaddock);
    return QLocale::c().toString(drawn, QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz AP"));
}

// One stamped section a paddock, as older versions wrote them.
QByteArray LegacySettings(int aPaddocks)
{
    QByteArray text = "[TatukGIS Layer]\r\n";
    for (int i = 1; i <= aPaddocks; ++i) {
        const QString section = QStringLiteral("Section%1.").arg(i);
        text += (section + QStringLiteral("Query=QVSYMBOL='%1'\r\n").arg(Stamp(i))).toUtf8();
        text += (section + QStringLiteral("Area.Color=%1\r\n")
                               .arg(QLatin1StringView(Looks[(i - 1) % std::size(Looks)])))
                    .toUtf8();
        text += (section + QStringLiteral("Label.FontSize=SIZE:10.0 pt\r\n")).toUtf8();
    }
    return text;
}

// The farm map's paddock layer with each paddock stamped, in a folder of its own.
QString StampedPaddocks(const TMapLayersBenchRun& aRun)
{
    const QString folder = aRun.Folder + QStringLiteral("/stamped");
    QString path = CopyShapefile(aRun.Map.PaddocksPath, folder);
    TGIS_LayerSHP layer;
    layer.SetPath(path);
    layer.Open();
    int paddock = 0;
    for (TGIS_Shape* shape : layer.Shapes())
        shape->SetField(QStringLiteral("QVSYMBOL"), Stamp(++paddock));
    layer.SaveData();
    return path;
}

// The stamped paddock layer and its legacy settings, fresh in a folder of the round.
QString PrepareLegacyLayer(const TMapLayersBenchRun& aRun, const QString& aStamped, int aRound,
                           const QByteArray& aSettings)
{
    QString target = CopyShapefile(aStamped, aRun.Folder + QStringLiteral("/legacy%1").arg(aRound));
    QFile settings(target + QStringLiteral(".ini"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(aSettings) != aSettings.size())
        throw std::runtime_error("the legacy settings file cannot be written");
    return target;
}

void ConvertAndSave(const QString& aPath, int& aThemeSections)
{
    TGIS_Viewer viewer;
    TGIS_LayerSHP* layer = OpenShapefileLayer(viewer, aPath, QStringLiteral("paddocks"), false);
    if (!layer)
        throw std::runtime_error("the legacy layer did not open");
    // The open wrote the theme into the layer's style file; the shapes of the layer and its
    // label layer are left to save.
    viewer.SaveData();
    if (!QFileInfo::exists(layer->ConfigName()))
        throw std::runtime_error("the theme is not in the layer's style file");
    aThemeSections = ReadThemeInfo(*layer)->GetStyleCount();
}

} // namespace

bool RunLegacyLayersBench(const TMapLayersBenchRun& aRun)
{
    TBenchRun bench;
    QTemporaryDir dataset;
    TMvDataBase db;
    db.SetAliasPath(dataset.path());
    db.Create();
    for (const char* table :
         {"Theme", "StyleLabel", "StyleSection", "StylePolygon", "StyleLine", "StylePoint"})
        CreateOrUpgradeNamedTable(db, QString::fromLatin1(table), QString(), nullptr);
    ResetGlobalContainer();
    RegisterMappingServices(GlobalContainer());
    GlobalContainer().RegisterInstance<TMainDatabaseFactory>(
        std::make_shared<TMainDatabaseFactory>([&db] { return &db; }));
    GlobalContainer().RegisterInstance<IDeleteUnusedLayerFields>(
        std::make_shared<TNoLegacyFields>());
    GlobalContainer().RegisterInstance<IQvSessionLogger>(std::make_shared<TErrorStreamLogger>());
    GlobalContainer().Build();
    TStyleUnit::SetMapProperties(std::make_shared<TFixedZoom>());

    const QByteArray settings = LegacySettings(aRun.Map.Paddocks);
    const QString stamped = StampedPaddocks(aRun);
    const QString copy = aRun.Folder + QStringLiteral("/legacy-copy.shp");
    TBenchMeasure kit{LLONG_MAX, 0};
    TBenchMeasure gdal{LLONG_MAX, 0};
    int themeSections = 0;
    for (int r = 0; r < aRun.Rounds; ++r) {
        const QString path = PrepareLegacyLayer(aRun, stamped, r, settings);
        const TBenchMeasure converted = BenchMeasure([&] { ConvertAndSave(path, themeSections); });
        const TBenchMeasure copied =
            BenchMeasure([&] { GdalTranslateShapefile(aRun.Map.PaddocksPath, copy); });
        kit = {std::min(kit.Ms, converted.Ms), std::max(kit.PeakMb, converted.PeakMb)};
        gdal = {std::min(gdal.Ms, copied.Ms), std::max(gdal.PeakMb, copied.PeakMb)};
    }
    TStyleUnit::SetMapProperties(nullptr);
    ResetGlobalContainer();

    constexpr double Limit = 4;
    const double ratio = double(kit.Ms) / double(gdal.Ms);
    *aRun.Out << QStringLiteral("legacy layer to a theme with its label layer, saved: kit %1 ms "
                                "(peak %2 MB, %3 theme sections), GDAL copy %4 ms (peak %5 MB), "
                                "ratio %6 (at most %7) %8\n")
                     .arg(kit.Ms)
                     .arg(kit.PeakMb, 0, 'f', 1)
                     .arg(themeSections)
                     .arg(gdal.Ms)
                     .arg(gdal.PeakMb, 0, 'f', 1)
                     .arg(ratio, 0, 'f', 2)
                     .arg(Limit)
                     .arg(ratio <= Limit ? QStringLiteral("ok") : QStringLiteral("OVER"));
    return ratio <= Limit && themeSections == int(std::size(Looks));
}
