#pragma once

// The map's process-wide state (units, precision, the project being worked on) and the plain
// routines the layer, field and upgrade code share: layer file names and file sets, the
// coordinate system of a legacy project, and the map properties of the viewer being worked on.

#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisCS.h"
#include "platform/gis/GisTypes.h"

#include <QString>
#include <QStringList>

#include <array>

class TGIS_Config;
class TGIS_LayerVector;
class TGIS_Viewer;

// Plain values for the one map being worked on at a time. Until SetMapMeasurementUnits runs the
// map measures in metres and square metres, so that nothing divides by zero.
struct TMapState
{
    // The project file's full path without its extension.
    QString MapProjectFolder;
    double MapAreaUnitFactor = 1;
    QString MapAreaUnitText = QStringLiteral("m²");
    double MapLengthUnitFactor = 1;
    QString MapLengthUnitText = QStringLiteral("m");
    int MapMeasurementPrecision = 0;
};
TMapState& MapState();

// The map's units as they were before a change, to convert values measured in them.
struct TMapMeasurementUnits
{
    double AreaUnitsFactor = 1;
    double DistUnitsFactor = 1;
    static TMapMeasurementUnits Current();
};

void SetMapMeasurementUnits(int aLengthUnits, int aAreaUnits);
double AreaUnitFactor(int aIndex);
QString AreaUnitAbbreviation(int aIndex);
double LengthUnitFactor(int aIndex);
QString LengthUnitAbbreviation(int aIndex);
// "12.5 m" at precision 1.
QString FormatMapLength(double aValue);

struct TCommonProjection
{
    const char* Name;
    int Base;
    int LowestZone;
    int HighestZone;
};
inline constexpr std::array<TCommonProjection, 5> CommonProjections = {{
    {"Unknown Projection", 0, 0, -1},
    {"GDA 94 MGA", 28300, 48, 58},
    {"WGS 84 UTM (southern hemisphere)", 32700, 1, 60},
    {"GDA2020 MGA", 7800, 46, 59},
    {"WGS 84 Pseudo Mercator", 3857, 0, 0},
}};
struct TCommonGeographicSystem
{
    const char* Name;
    int Epsg;
};
inline constexpr std::array<TCommonGeographicSystem, 3> CommonGeographicSystems = {{
    {"Unknown CS", 0},
    {"GDA 94", 4283},
    {"WGS 84", 4326},
}};

inline constexpr auto LabelLayerMarker = QLatin1StringView("_qvlabels");

bool IsLabelLayerName(const QString& aName);
// Stored paths may use "\" as well as "/"; both work.
QString LabelLayerFileName(const QString& aPath);
QString MainLayerFileName(const QString& aPath);
bool IsTempLayerName(const QString& aName);
// ".tif" gives ".tfw"; empty for a name without an extension.
QString WorldFileExtension(const QString& aFileName);
QString WorldFileName(const QString& aFileName);

// The files that make up one layer file and travel or disappear with it.
class TLayerFileset
{
public:
    virtual ~TLayerFileset() = default;
    virtual QStringList GetFilePatterns() const;
    // Whether each file takes the new name when the set is copied under one.
    virtual bool RenamesFiles() const { return true; }

    void GetFileset(const QString& aFullPathToFile, QStringList& aFileset) const;
    void GetFileset(const QString& aFullPathToFile, QStringList& aFileset, const QString& aNewPath,
                    const QString& aNewNameNoExt, QStringList& aNewFileset) const;
};

// A binary grid's files keep their fixed names inside the grid's folder.
class TLayerFilesetADF : public TLayerFileset
{
public:
    QStringList GetFilePatterns() const override;
    bool RenamesFiles() const override { return false; }
};

class TLayerFilesetFactory
{
public:
    static const TLayerFileset& GetLayerFileset(const QString& aFilename);
};

// Deletes what exists of the layer's files; a delete that fails is not reported.
void DeleteLayerFiles(const QString& aFilename);
// Only the shapefile's own set: its stem taken literally, with the kit's extensions.
void DeleteShapefileFiles(const QString& aFilename);

QString UniqueLayerName(const TGIS_Viewer& aViewer, const QString& aName);
// The key the map tables store a layer under: its path below the map data folder, beginning
// with "\" and with "\" between folders. A path outside the folder is returned as it is.
QString LayerPathInMapData(const QString& aLayerFullPath, const QString& aMapDataDir);
// Below the open dataset's map data folder.
QString LayerPathInMapData(const QString& aLayerFullPath);

// The delimited pieces of the text, delimiters included; false, with the pieces found so far,
// when a piece is not closed.
bool ExtractDelimitedStrings(const QString& aText, QChar aDelimiter, QStringList& aList);
QString ExtentToText(const TGIS_Extent& aExtent);
bool IsValidLatLon(const TGIS_Point& aPoint);

// The EPSG code of a legacy project's "Projection.*" keys, or a failure code below zero:
// -5 it has "CS.EPSG" already, -4 no "Projection.Code", -3 not "UTM", -2 an unknown datum,
// -1 a zone outside the datum's range.
int EpsgFromProjectProjection(const TGIS_Config& aProjectConfig);
bool IsValidZoneForProjection(int aProjection, int aZone);
bool ProjectionFromEpsg(int aEpsg, int& aProjection, int& aZone);
bool GeographicSystemFromEpsg(int aEpsg, int& aSystem);

// Whether the viewer's ini-style project holds a legacy "Query" line.
bool ProjectHasQueryEntries(const TGIS_Viewer& aViewer);
// Empties the query of the layer's first parameter section; true when there was one.
bool ClearLayerQuery(TGIS_LayerVector& aLayer);

// The zoom and coordinate system of the viewer being worked on.
class IMapProperties
{
public:
    virtual ~IMapProperties() = default;
    virtual double Zoom() = 0;
    virtual TGIS_CSCoordinateSystemPtr CS() = 0;
};
using IMapPropertiesPtr = std::shared_ptr<IMapProperties>;

class TMapProperties : public IMapProperties
{
public:
    explicit TMapProperties(IMapViewerProviderPtr aViewerProvider);
    double Zoom() override;
    TGIS_CSCoordinateSystemPtr CS() override;

private:
    IMapViewerProviderPtr fViewerProvider;
};
