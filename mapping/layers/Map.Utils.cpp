#include "mapping/layers/Map.Utils.h"

#include "core/base/MvFormat.h"
#include "datasets/Qv.Session.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

struct TUnit
{
    double Factor;
    const char* Text;
};

// 4046.86 and not the exact acre: measured areas stored in maps were written with it.
constexpr std::array<TUnit, 4> AreaUnits = {{
    {10000, "ha"},
    {4046.86, "acres"},
    {1, "m²"},
    {1000000, "km²"},
}};
constexpr std::array<TUnit, 5> LengthUnits = {{
    {1, "m"},
    {1000, "km"},
    {0.3048, "ft"},
    {0.9144, "yd"},
    {1609.344, "mi"},
}};

// An index the tables do not hold measures in square metres or metres.
constexpr TUnit SquareMetres = {1, "m²"};
constexpr TUnit Metres = {1, "m"};

template <std::size_t N>
const TUnit& UnitAt(const std::array<TUnit, N>& units, int index, const TUnit& fallback)
{
    return index >= 0 && index < int(N) ? units.at(std::size_t(index)) : fallback;
}

// A stored path's folder (with its separator), its name without extension and its extension;
// "\" and "/" both separate folders.
struct TPathParts
{
    QString Folder;
    QString Name;
    QString Extension;
};

TPathParts SplitPath(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    TPathParts parts;
    parts.Folder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    parts.Name = dot < 0 ? file : file.left(dot);
    parts.Extension = dot < 0 ? QString() : file.mid(dot);
    return parts;
}

void RemoveFile(const QString& path)
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

} // namespace

TMapState& MapState()
{
    static TMapState state;
    return state;
}

TMapMeasurementUnits TMapMeasurementUnits::Current()
{
    return {MapState().MapAreaUnitFactor, MapState().MapLengthUnitFactor};
}

void SetMapMeasurementUnits(int aLengthUnits, int aAreaUnits)
{
    TMapState& state = MapState();
    state.MapAreaUnitFactor = AreaUnitFactor(aAreaUnits);
    state.MapAreaUnitText = AreaUnitAbbreviation(aAreaUnits);
    state.MapLengthUnitFactor = LengthUnitFactor(aLengthUnits);
    state.MapLengthUnitText = LengthUnitAbbreviation(aLengthUnits);
}

double AreaUnitFactor(int aIndex)
{
    return UnitAt(AreaUnits, aIndex, SquareMetres).Factor;
}

QString AreaUnitAbbreviation(int aIndex)
{
    return QString::fromUtf8(UnitAt(AreaUnits, aIndex, SquareMetres).Text);
}

double LengthUnitFactor(int aIndex)
{
    return UnitAt(LengthUnits, aIndex, Metres).Factor;
}

QString LengthUnitAbbreviation(int aIndex)
{
    return QString::fromUtf8(UnitAt(LengthUnits, aIndex, Metres).Text);
}

QString FormatMapLength(double aValue)
{
    return MvFormat(QStringLiteral("%.*f %s"),
                    {MapState().MapMeasurementPrecision, aValue, MapState().MapLengthUnitText});
}

bool IsLabelLayerName(const QString& aName)
{
    return aName.contains(LabelLayerMarker, Qt::CaseInsensitive);
}

QString LabelLayerFileName(const QString& aPath)
{
    const TPathParts parts = SplitPath(aPath);
    if (IsLabelLayerName(parts.Name))
        return aPath;
    return parts.Folder + parts.Name + LabelLayerMarker + parts.Extension;
}

QString MainLayerFileName(const QString& aPath)
{
    const TPathParts parts = SplitPath(aPath);
    if (!IsLabelLayerName(parts.Name))
        return aPath;
    return parts.Folder + parts.Name.chopped(std::min(parts.Name.size(), LabelLayerMarker.size())) +
           parts.Extension;
}

bool IsTempLayerName(const QString& aName)
{
    return aName.contains(QLatin1StringView("QvTempLayer"), Qt::CaseInsensitive);
}

QString WorldFileExtension(const QString& aFileName)
{
    const QString extension = SplitPath(aFileName).Extension;
    if (extension.size() < 2)
        return {};
    return (extension.left(2) + extension.back() + u'w').toLower();
}

QString WorldFileName(const QString& aFileName)
{
    const TPathParts parts = SplitPath(aFileName);
    return parts.Folder + parts.Name + WorldFileExtension(aFileName);
}

QStringList TLayerFileset::GetFilePatterns() const
{
    return {QStringLiteral("*.prj"), QStringLiteral("*.xml")};
}

void TLayerFileset::GetFileset(const QString& aFullPathToFile, QStringList& aFileset) const
{
    aFileset.clear();
    aFileset << aFullPathToFile << aFullPathToFile + QStringLiteral(".ttkstyle")
             << WorldFileName(aFullPathToFile);
    const TPathParts parts = SplitPath(aFullPathToFile);
    for (QString pattern : GetFilePatterns()) {
        const qsizetype star = pattern.indexOf(u'*');
        if (star >= 0)
            pattern.replace(star, 1, parts.Name);
        const QString file = parts.Folder + pattern;
        if (!aFileset.contains(file))
            aFileset << file;
    }
}

void TLayerFileset::GetFileset(const QString& aFullPathToFile, QStringList& aFileset,
                               const QString& aNewPath, const QString& aNewNameNoExt,
                               QStringList& aNewFileset) const
{
    GetFileset(aFullPathToFile, aFileset);
    aNewFileset.clear();
    for (const QString& file : std::as_const(aFileset)) {
        const TPathParts parts = SplitPath(file);
        QString extension = parts.Extension;
        QString name = parts.Name;
        if (extension.compare(QLatin1StringView(".ttkstyle"), Qt::CaseInsensitive) == 0) {
            const TPathParts inner = SplitPath(parts.Name);
            extension = inner.Extension + extension;
            name = inner.Name;
        }
        const QString target = RenamesFiles() ? aNewNameNoExt + extension : name + extension;
        aNewFileset << QDir(aNewPath).filePath(target);
    }
}

QStringList TLayerFilesetADF::GetFilePatterns() const
{
    return TLayerFileset::GetFilePatterns()
           << QStringLiteral("w001001.adf") << QStringLiteral("w001001x.adf")
           << QStringLiteral("dblbnd.adf") << QStringLiteral("sta.adf") << QStringLiteral("hdr.adf")
           << QStringLiteral("prj.adf");
}

const TLayerFileset& TLayerFilesetFactory::GetLayerFileset(const QString& aFilename)
{
    static const TLayerFileset plain;
    static const TLayerFilesetADF grid;
    if (SplitPath(aFilename).Extension.compare(QLatin1StringView(".adf"), Qt::CaseInsensitive) == 0)
        return grid;
    return plain;
}

void DeleteLayerFiles(const QString& aFilename)
{
    if (SplitPath(aFilename).Extension.compare(QLatin1StringView(".shp"), Qt::CaseInsensitive) ==
        0) {
        DeleteShapefileFiles(aFilename);
        return;
    }
    QStringList files;
    TLayerFilesetFactory::GetLayerFileset(aFilename).GetFileset(aFilename, files);
    for (const QString& file : std::as_const(files))
        RemoveFile(file);
}

void DeleteShapefileFiles(const QString& aFilename)
{
    for (const QString& file : GisShapefileSetFiles(aFilename))
        RemoveFile(file);
}

QString UniqueLayerName(const TGIS_Viewer& aViewer, const QString& aName)
{
    QString name = aName;
    for (int counter = 2; aViewer.Get(name); ++counter)
        name = QStringLiteral("%1-%2").arg(aName).arg(counter);
    return name;
}

QString LayerPathInMapData(const QString& aLayerFullPath, const QString& aMapDataDir)
{
    const QString folder = QDir::cleanPath(aMapDataDir) + u'/';
    const QString path = QDir::cleanPath(aLayerFullPath);
    if (!path.startsWith(folder))
        return aLayerFullPath;
    return u'\\' + path.mid(folder.size()).replace(u'/', u'\\');
}

QString LayerPathInMapData(const QString& aLayerFullPath)
{
    const TQuorvelSession* session = QvSession();
    return session ? LayerPathInMapData(aLayerFullPath, session->MapDataDir()) : aLayerFullPath;
}

bool ExtractDelimitedStrings(const QString& aText, QChar aDelimiter, QStringList& aList)
{
    aList.clear();
    qsizetype open = aText.indexOf(aDelimiter);
    while (open >= 0) {
        const qsizetype close = aText.indexOf(aDelimiter, open + 1);
        if (close < 0) {
            if (TQuorvelSession* session = QvSession())
                session->Log(QStringLiteral("ExtractDelimitedStrings: closing quote not found"));
            return false;
        }
        aList << aText.mid(open, close - open + 1);
        open = aText.indexOf(aDelimiter, close + 1);
    }
    return true;
}

QString ExtentToText(const TGIS_Extent& aExtent)
{
    return MvFormat(QStringLiteral("Min (%f, %f)  Max (%f, %f)"),
                    {aExtent.XMin, aExtent.YMin, aExtent.XMax, aExtent.YMax});
}

bool IsValidLatLon(const TGIS_Point& aPoint)
{
    return aPoint.X >= -360 && aPoint.X <= 360 && aPoint.Y >= -90 && aPoint.Y <= 90;
}

int EpsgFromProjectProjection(const TGIS_Config& aProjectConfig)
{
    const QString section = QStringLiteral("TatukGIS");
    // A default no project holds tells a key that is there, even empty, from one that is not.
    const QString absent = QStringLiteral("*@*#*@*");
    if (aProjectConfig.ReadString(section, QStringLiteral("CS.EPSG"), absent) != absent)
        return -5;
    const QString code =
        aProjectConfig.ReadString(section, QStringLiteral("Projection.Code"), absent);
    if (code == absent)
        return -4;
    if (code != QLatin1StringView("UTM"))
        return -3;
    const QString datum = aProjectConfig.ReadString(section, QStringLiteral("Projection.Datum"));
    const int zone = aProjectConfig.ReadInteger(section, QStringLiteral("Projection.Zone"), 0);
    const int absZone = std::abs(zone);
    if (datum == QLatin1StringView("WGE")) {
        if (absZone < 1 || absZone > 60)
            return -1;
        return (zone < 0 ? 32700 : 32600) + absZone;
    }
    if (datum == QLatin1StringView("GDA94")) {
        if (absZone < 48 || absZone > 58)
            return -1;
        return 28300 + absZone;
    }
    return -2;
}

bool IsValidZoneForProjection(int aProjection, int aZone)
{
    if (aProjection < 1 || aProjection >= int(CommonProjections.size()))
        return false;
    const TCommonProjection& projection = CommonProjections.at(std::size_t(aProjection));
    return aZone >= projection.LowestZone && aZone <= projection.HighestZone;
}

bool ProjectionFromEpsg(int aEpsg, int& aProjection, int& aZone)
{
    for (std::size_t i = 1; i < CommonProjections.size(); ++i) {
        const TCommonProjection& projection = CommonProjections.at(i);
        if (aEpsg >= projection.Base + projection.LowestZone &&
            aEpsg <= projection.Base + projection.HighestZone) {
            aProjection = int(i);
            aZone = aEpsg - projection.Base;
            return true;
        }
    }
    return false;
}

bool GeographicSystemFromEpsg(int aEpsg, int& aSystem)
{
    for (std::size_t i = 1; i < CommonGeographicSystems.size(); ++i) {
        if (CommonGeographicSystems.at(i).Epsg == aEpsg) {
            aSystem = int(i);
            return true;
        }
    }
    return false;
}

bool ProjectHasQueryEntries(const TGIS_Viewer& aViewer)
{
    const auto* project = dynamic_cast<const TGIS_ConfigIni*>(aViewer.ProjectFile());
    if (!project)
        return false;
    for (const TGIS_IniSection& section : project->Document().Sections()) {
        for (const QString& line : section.Lines) {
            QString name;
            QString value;
            if (GisSplitIniLine(line, name, value) && name == QLatin1StringView("Query"))
                return true;
        }
    }
    return false;
}

bool ClearLayerQuery(TGIS_LayerVector& aLayer)
{
    TGIS_ParamsSection& section = aLayer.ParamsList().Items(0);
    if (section.Query().isEmpty())
        return false;
    section.SetQuery({});
    return true;
}

TMapProperties::TMapProperties(IMapViewerProviderPtr aViewerProvider)
    : fViewerProvider(std::move(aViewerProvider))
{}

double TMapProperties::Zoom()
{
    const std::shared_ptr<TGIS_Viewer> viewer = fViewerProvider->GetMapViewer();
    return viewer ? viewer->Zoom() : 1;
}

TGIS_CSCoordinateSystemPtr TMapProperties::CS()
{
    const std::shared_ptr<TGIS_Viewer> viewer = fViewerProvider->GetMapViewer();
    return viewer ? viewer->CS() : TGIS_CSFactory::Unknown();
}
