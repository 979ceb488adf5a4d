#pragma once

// Map files for tests and benchmarks, written through GDAL and plain text so that what the kit
// reads is checked against files it did not write itself.

#include "platform/gis/GisTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace QvMaps {

enum class TFixtureGeometry { Point, Line, Polygon };
enum class TFixtureFieldType { String, Integer, Real, Logical };

struct TFixtureField
{
    QString Name;
    TFixtureFieldType Type = TFixtureFieldType::String;
    int Width = 0;
    int Decimal = 0;
};

struct TFixtureShape
{
    // One part for a point or line; rings (outer first) for a polygon.
    QList<QList<TGIS_Point>> Parts;
    QVariantList Values;
};

// Writes a shapefile set (".shp", ".shx", ".dbf", and ".prj" when epsg is above 0). The
// encoding is GDAL's name ("CP1252", "UTF-8"); empty writes the texts' bytes as Latin-1 with
// no ".cpg".
void WriteShapefile(const QString& shpPath, TFixtureGeometry geometry,
                    const QList<TFixtureField>& fields, const QList<TFixtureShape>& shapes,
                    int epsg, const QString& encoding = QStringLiteral("UTF-8"));

// A square polygon of the given side, lower-left corner at (x, y), clockwise.
TFixtureShape Square(double x, double y, double side, const QVariantList& values = {});

// A Float32 GeoTIFF grid, row 0 at the top; heights from the function of the cell centre.
void WriteGrid(const QString& tifPath, double xMin, double yMax, double cellSize, int width,
               int height, const std::function<double(double x, double y)>& heightAt, int epsg,
               double noData = -9999);

// An RGB picture with its world file (".pgw" for ".png", ".jgw" for ".jpg").
void WritePicture(const QString& path, int width, int height, double xMin, double yMax,
                  double cellSize);

struct TFixtureLayer
{
    QString Name;
    QString Path;      // as stored: "\" separators, relative or with a drive letter
    QStringList Lines; // further lines of the section
    QList<TFixtureLayer> SubLayers;
};

// A legacy ini-style project: "[TatukGIS]" with the given lines, then one section per layer.
void WriteLegacyProject(const QString& path, const QStringList& projectLines,
                        const QList<TFixtureLayer>& layers,
                        const QList<QPair<QString, QStringList>>& otherSections = {});

// The label layer of a vector layer: "<name>_qvlabels.shp" beside it, one point per text.
QString WriteLabelLayer(const QString& shpPath, const QList<QPair<TGIS_Point, QString>>& labels,
                        int epsg);

// Every file of a folder with its bytes, by path relative to it, to tell a folder is unchanged.
QMap<QString, QByteArray> FolderContents(const QString& folder);

// What GDAL reads of a shapefile set whose parts may be named in any letter case (GDAL itself
// finds only all-lower or all-upper extensions; the parts are linked under lower-case names for
// it): the fields as ogrinfo names them ("QV_AREA: Real (20.6)"), each feature's field values
// as texts, its area and length as GDAL measures them in the file's units, and the EPSG code of
// the ".prj" (0 for none).
struct TGdalFeature
{
    QStringList Values;
    double Area = 0;
    double Length = 0;
};
struct TGdalLayer
{
    QStringList Fields;
    QList<TGdalFeature> Features;
    int Epsg = 0;
    // The value of the field in each feature, in order.
    QStringList Column(const QString& field) const;
};
TGdalLayer GdalReadShapefile(const QString& shpPath);

// Runs a program of GDAL or PROJ (ogr2ogr, cs2cs) and answers its standard output; raises with
// its error output when it fails.
QString RunGdalTool(const QString& program, const QStringList& arguments,
                    const QByteArray& input = {});

// A generated farm map: a project "Farm.ttkgp" beside its folder "Farm" holding a paddock layer
// (paddocks in rows, each outline with many vertices), a track layer and a point layer. The
// same arguments give the same files.
struct TFarmMap
{
    QString ProjectPath;
    QString PaddocksPath;
    QString TracksPath;
    QString PointsPath;
    int Paddocks = 0;
    qint64 Vertices = 0;
};
TFarmMap GenerateFarmMap(const QString& folder, int paddocks = 400, int verticesPerPaddock = 60);

} // namespace QvMaps
