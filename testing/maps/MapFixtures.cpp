/*
 * Writes small GIS data sets for tests and reads them back through GDAL alone. WriteShapefile is
 * the base of the vector side: WriteLabelLayer and GenerateFarmMap build lists of shapes and pass
 * them to it, while WriteText puts the project and world files on disk. GdalReadShapefile and
 * RunGdalTool give an independent view of a result, and FolderContents a snapshot to compare.
 * Failed checks are raised as std::runtime_error, mostly through Check, so a test stops at the
 * first one.
 */
#include "testing/maps/MapFixtures.h"

#include "platform/gis/GisInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <stdexcept>

namespace QvMaps {

namespace {

// Lets a return code be tested in the expression that makes the call; GDAL's last error text is
// appended to the caller's words and may be empty when the failure was not GDAL's.
void Check(bool ok, const QString& what)
{
    if (!ok)
        throw std::runtime_error(
            (what + QStringLiteral(": ") + QString::fromUtf8(CPLGetLastErrorMsg())).toStdString());
}

// The caller owns the handle and must destroy it. An epsg of 0 or below gives null, which the
// writers take as "no coordinate system".
OGRSpatialReferenceH SrsOf(int epsg)
{
    if (epsg <= 0)
        return nullptr;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    // Keeps x before y for every code. Without it a geographic system such as EPSG 4326 would
    // expect latitude first.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, so a truncated file is not passed on silently.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

} // namespace

// The order is fixed by OGR: dataset, layer, all fields, then the features, whose definition comes
// from the finished layer. Values are matched to fields by position, not by name.
void WriteShapefile(const QString& shpPath, TFixtureGeometry geometry,
                    const QList<TFixtureField>& fields, const QList<TFixtureShape>& shapes,
                    int epsg, const QString& encoding)
{
    // GDAL can find a driver by name only once its drivers are registered, so this comes before
    // the lookup.
    GisEnsureGdal();
    QDir().mkpath(QFileInfo(shpPath).absolutePath());
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    // Zero size, zero bands and an unknown pixel type are how GDAL is asked for a vector dataset.
    GDALDatasetH dataset =
        GDALCreate(driver, QFile::encodeName(shpPath).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    Check(dataset != nullptr, QStringLiteral("create ") + shpPath);
    OGRSpatialReferenceH srs = SrsOf(epsg);
    // The option list below points into this array, so it must live until the layer has been
    // created.
    const QByteArray encodingOption = "ENCODING=" + encoding.toUtf8();
    char* options[] = {const_cast<char*>(encodingOption.constData()), nullptr}; // NOLINT
    const OGRwkbGeometryType type = geometry == TFixtureGeometry::Point  ? wkbPoint
                                    : geometry == TFixtureGeometry::Line ? wkbLineString
                                                                         : wkbPolygon;
    OGRLayerH layer = GDALDatasetCreateLayer(
        dataset, QFileInfo(shpPath).completeBaseName().toUtf8().constData(), srs, type, options);
    // The layer keeps its own hold on the coordinate system, so this handle can go at once, before
    // the check that may throw.
    if (srs)
        OSRDestroySpatialReference(srs);
    Check(layer != nullptr, QStringLiteral("layer ") + shpPath);
    for (const TFixtureField& f : fields) {
        // OGR has no logical type: Logical falls through to an integer here and gets the Boolean
        // subtype below.
        const OGRFieldType ft = f.Type == TFixtureFieldType::String ? OFTString
                                : f.Type == TFixtureFieldType::Real ? OFTReal
                                                                    : OFTInteger;
        OGRFieldDefnH defn = OGR_Fld_Create(f.Name.toUtf8().constData(), ft);
        if (f.Type == TFixtureFieldType::Logical)
            OGR_Fld_SetSubType(defn, OFSTBoolean);
        OGR_Fld_SetWidth(defn, f.Width);
        OGR_Fld_SetPrecision(defn, f.Decimal);
        // TRUE lets the driver adjust a field it cannot store exactly, such as a name over the ten
        // characters a DBF column allows. The layer copies the definition, which is why it is
        // destroyed afterwards.
        Check(OGR_L_CreateField(layer, defn, TRUE) == OGRERR_NONE,
              QStringLiteral("field ") + f.Name);
        OGR_Fld_Destroy(defn);
    }
    for (const TFixtureShape& shape : shapes) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGRGeometryH g = nullptr;
        // Points and lines use just the first part, which must exist; a point also needs at least
        // one coordinate in it.
        if (geometry == TFixtureGeometry::Point) {
            g = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(g, 0, shape.Parts[0][0].X, shape.Parts[0][0].Y);
        } else if (geometry == TFixtureGeometry::Line) {
            g = OGR_G_CreateGeometry(wkbLineString);
            for (const TGIS_Point& p : shape.Parts[0])
                OGR_G_AddPoint_2D(g, p.X, p.Y);
        } else {
            g = OGR_G_CreateGeometry(wkbPolygon);
            for (const auto& part : shape.Parts) {
                OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
                for (const TGIS_Point& p : part)
                    OGR_G_AddPoint_2D(ring, p.X, p.Y);
                // Adds the first point again when the ring is open, so callers may pass outlines
                // either way; a closed one, as from Square, stays as it is.
                OGR_G_CloseRings(ring);
                // The polygon takes over the ring, and the feature later takes over the geometry
                // in the same way, so destroying the feature frees them all; freeing either here
                // would free it twice.
                OGR_G_AddGeometryDirectly(g, ring);
            }
        }
        OGR_F_SetGeometryDirectly(feature, g);
        // Surplus values are ignored, and fields without a value stay unset.
        for (int i = 0; i < shape.Values.size() && i < fields.size(); ++i) {
            const QVariant& v = shape.Values[i];
            // An invalid QVariant is the way to leave a field unset in the middle of a row.
            if (!v.isValid())
                continue;
            switch (fields[i].Type) {
            case TFixtureFieldType::String:
                // With a named encoding GDAL expects UTF-8 and converts it itself; with none the
                // bytes are stored as given, hence Latin-1. The temporary byte array lives until
                // the call ends, so its pointer is valid for the whole call.
                OGR_F_SetFieldString(feature, i,
                                     encoding.isEmpty() ? v.toString().toLatin1().constData()
                                                        : v.toString().toUtf8().constData());
                break;
            case TFixtureFieldType::Integer:
            case TFixtureFieldType::Logical:
                OGR_F_SetFieldInteger64(feature, i, v.toLongLong());
                break;
            case TFixtureFieldType::Real:
                OGR_F_SetFieldDouble(feature, i, v.toDouble());
                break;
            }
        }
        Check(OGR_L_CreateFeature(layer, feature) == OGRERR_NONE, QStringLiteral("feature"));
        OGR_F_Destroy(feature);
    }
    // Buffered records and headers reach the disk on closing. The files are complete only after
    // this, so the ".cpg" is removed afterwards.
    GDALClose(dataset);
    if (encoding.isEmpty()) {
        // A set of no named code page has no ".cpg"; GDAL leaves an empty one.
        QFile::remove(
            QFileInfo(shpPath).dir().filePath(QFileInfo(shpPath).completeBaseName() + ".cpg"));
    }
}

TFixtureShape Square(double x, double y, double side, const QVariantList& values)
{
    // Up the left side, along the top and down the right: Square(0, 0, 10) gives (0,0), (0,10),
    // (10,10), (10,0), (0,0).
    return {{{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}}}, values};
}

void WriteGrid(const QString& tifPath, double xMin, double yMax, double cellSize, int width,
               int height, const std::function<double(double, double)>& heightAt, int epsg,
               double noData)
{
    GisEnsureGdal();
    QDir().mkpath(QFileInfo(tifPath).absolutePath());
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH dataset = GDALCreate(driver, QFile::encodeName(tifPath).constData(), width, height,
                                      1, GDT_Float32, nullptr);
    Check(dataset != nullptr, QStringLiteral("create ") + tifPath);
    // The origin is the outer corner of the top left cell, not its centre. The negative height
    // makes row numbers grow southwards; the two zeros mean no rotation.
    double gt[6] = {xMin, cellSize, 0, yMax, 0, -cellSize};
    GDALSetGeoTransform(dataset, gt);
    if (OGRSpatialReferenceH srs = SrsOf(epsg)) {
        GDALSetSpatialRef(dataset, srs);
        OSRDestroySpatialReference(srs);
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    // A height equal to this value is read back as a gap, so heightAt can return it to make holes.
    GDALSetRasterNoDataValue(band, noData);
    std::vector<float> row(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        // The half cell moves from corner to centre: with xMin 100, yMax 200 and cells of 10, the
        // first cell asks for the height at (105, 195).
        for (int c = 0; c < width; ++c)
            row[size_t(c)] =
                float(heightAt(xMin + (c + 0.5) * cellSize, yMax - (r + 0.5) * cellSize));
        Check(GDALRasterIO(band, GF_Write, 0, r, width, 1, row.data(), width, 1, GDT_Float32, 0,
                           0) == CE_None,
              QStringLiteral("grid row"));
    }
    GDALClose(dataset);
}

void WritePicture(const QString& path, int width, int height, double xMin, double yMax,
                  double cellSize)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red grows to the right and green downwards over a constant blue, so a flipped or shifted
        // picture shows in its colours. The max keeps a picture one pixel wide or high from
        // dividing by zero.
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    }
    if (!image.save(path))
        throw std::runtime_error(("cannot write " + path).toStdString());
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // First and last letter of the suffix plus "w": "png" gives "pgw", "jpg" gives "jgw" and "tif"
    // gives "tfw".
    const QString world = info.dir().filePath(info.completeBaseName() + u'.' + suffix.left(1) +
                                              suffix.right(1) + u'w');
    // World files hold pixel width, two rotations, negative pixel height, then the centre of the
    // top left pixel. Pixels of 2 with the corner at (100, 50) therefore give 101 and 49.
    WriteText(world, QStringLiteral("%1\r\n0\r\n0\r\n%2\r\n%3\r\n%4\r\n")
                         .arg(cellSize, 0, 'f', 6)
                         .arg(-cellSize, 0, 'f', 6)
                         .arg(xMin + cellSize / 2, 0, 'f', 6)
                         .arg(yMax - cellSize / 2, 0, 'f', 6)
                         .toLatin1());
}

// Sections are collected in one string and written at the end. Lines end in CR LF, and a blank
// line precedes each section after the first.
void WriteLegacyProject(const QString& path, const QStringList& projectLines,
                        const QList<TFixtureLayer>& layers,
                        const QList<QPair<QString, QStringList>>& otherSections)
{
    QString text = QStringLiteral("[TatukGIS]\r\n") + projectLines.join(QStringLiteral("\r\n"));
    if (!projectLines.isEmpty())
        text += QStringLiteral("\r\n");
    for (int i = 0; i < layers.size(); ++i) {
        auto section = [&](const QString& name, const TFixtureLayer& layer) {
            // The three strings are filled in by a single arg call, so a "%1" inside a name or
            // path is not replaced in turn.
            text += QStringLiteral("\r\n[%1]\r\nName=%2\r\nPath=%3\r\n")
                        .arg(name, layer.Name, layer.Path);
            for (const QString& line : layer.Lines)
                text += line + QStringLiteral("\r\n");
        };
        // Numbers start at 1: the first sublayer of the second layer becomes "TatukGIS Layer2.1".
        // Just one level is written; sublayers of a sublayer are not visited.
        section(QStringLiteral("TatukGIS Layer%1").arg(i + 1), layers[i]);
        for (int j = 0; j < layers[i].SubLayers.size(); ++j)
            section(QStringLiteral("TatukGIS Layer%1.%2").arg(i + 1).arg(j + 1),
                    layers[i].SubLayers[j]);
    }
    for (const auto& [name, lines] : otherSections)
        text += QStringLiteral("\r\n[%1]\r\n").arg(name) + lines.join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n");
    // Characters outside Latin-1 do not survive this conversion, so names and paths must keep to
    // it.
    WriteText(path, text.toLatin1());
}

QString WriteLabelLayer(const QString& shpPath, const QList<QPair<TGIS_Point, QString>>& labels,
                        int epsg)
{
    const QFileInfo info(shpPath);
    // completeBaseName drops only the last suffix: "a.b.shp" gives "a.b_qvlabels.shp".
    QString path = info.dir().filePath(info.completeBaseName() + QStringLiteral("_qvlabels.shp"));
    QList<TFixtureShape> shapes;
    // The values follow the field list below: the text goes to TEXT and 1 to SIDEKICK.
    for (const auto& [point, text] : labels)
        shapes.append({{{point}}, {text, 1}});
    WriteShapefile(path, TFixtureGeometry::Point,
                   {{QStringLiteral("TEXT"), TFixtureFieldType::String, 254, 0},
                    {QStringLiteral("SIDEKICK"), TFixtureFieldType::Logical, 1, 0}},
                   shapes, epsg);
    return path;
}

QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    // Hidden and system files are included, so that a stray file left by the code under test shows
    // up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened keeps its entry with a marker text, so it is not mistaken
        // for a missing one.
        contents.insert(root.relativeFilePath(path), file.open(QIODevice::ReadOnly)
                                                         ? file.readAll()
                                                         : QByteArray("<unreadable>"));
    }
    return contents;
}

// Paddocks fill a square raster of cells row by row, one star-shaped outline per cell. All random
// numbers come from one sequence, so an added or moved call to next changes every outline and
// track after it.
TFarmMap GenerateFarmMap(const QString& folder, int paddocks, int verticesPerPaddock)
{
    TFarmMap map;
    map.ProjectPath = QDir(folder).filePath(QStringLiteral("Farm.ttkgp"));
    const QString layers = QDir(folder).filePath(QStringLiteral("Farm"));
    map.PaddocksPath = layers + QStringLiteral("/paddocks.shp");
    map.TracksPath = layers + QStringLiteral("/tracks.shp");
    map.PointsPath = layers + QStringLiteral("/points.shp");
    // A small linear congruential generator: the same map on every machine and run.
    quint64 seed = 20261219;
    auto next = [&seed] {
        // Unsigned overflow is the modulus of the generator. The top 53 bits, as many as a double
        // holds exactly, then give a number from 0 up to but not including 1.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    // 400 paddocks give 20 columns; 10 give 4, with the last row partly filled.
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(paddocks)))));
    const double side = 400;
    const double x0 = 500000;
    const double y0 = 6100000;
    QList<TFixtureShape> shapes;
    QList<TFixtureShape> tracks;
    QList<TFixtureShape> points;
    for (int i = 0; i < paddocks; ++i) {
        // The centre of the cell: with 20 columns, paddock index 21 lies in column 1 of row 1, at
        // (500600, 6100600).
        const double cx = x0 + (i % columns) * side + side / 2;
        const double cy = y0 + std::floor(double(i) / columns) * side + side / 2;
        QList<TGIS_Point> ring;
        for (int v = 0; v < verticesPerPaddock; ++v) {
            // Clockwise, as shapefile outlines run.
            const double angle = -2 * M_PI * v / verticesPerPaddock;
            // Between 140 and 180 for a side of 400. This stays below half the side, so
            // neighbouring outlines cannot touch.
            const double r = side * (0.35 + 0.1 * next());
            ring.append({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        }
        // Needs at least one vertex per paddock. The closing point is counted too: 60 vertices add
        // 61 to the total.
        ring.append(ring.front());
        map.Vertices += ring.size();
        // The values must keep the order of the paddock fields passed to WriteShapefile below; the
        // third pads the number to eight digits, as in "{00000001}".
        shapes.append({{ring},
                       {QStringLiteral("Paddock %1").arg(i + 1), QStringLiteral("P%1").arg(i + 1),
                        QStringLiteral("{%1}").arg(i + 1, 8, 10, QChar(u'0')), 0.0,
                        QStringLiteral("ha"), i + 1}});
        // Every fourth cell gets a track from its west to its east edge, bent north by less than
        // 10 at the centre, and every tenth a point: 400 paddocks give 100 tracks and 40 points.
        if (i % 4 == 0)
            tracks.append({{{{cx - side / 2, cy}, {cx, cy + next() * 10}, {cx + side / 2, cy}}},
                           {QStringLiteral("Track %1").arg(i / 4 + 1)}});
        if (i % 10 == 0)
            points.append({{{{cx, cy}}}, {QStringLiteral("Trough %1").arg(i / 10 + 1)}});
    }
    map.Paddocks = paddocks;
    WriteShapefile(map.PaddocksPath, TFixtureGeometry::Polygon,
                   {{QStringLiteral("NAME"), TFixtureFieldType::String, 40, 0},
                    {QStringLiteral("TEXT"), TFixtureFieldType::String, 254, 0},
                    {QStringLiteral("QVSYMBOL"), TFixtureFieldType::String, 254, 0},
                    {QStringLiteral("QV_AREA"), TFixtureFieldType::Real, 20, 4},
                    {QStringLiteral("AREAUNIT"), TFixtureFieldType::String, 254, 0},
                    {QStringLiteral("PADDOCK_ID"), TFixtureFieldType::Integer, 9, 0}},
                   shapes, 28355);
    WriteShapefile(map.TracksPath, TFixtureGeometry::Line,
                   {{QStringLiteral("NAME"), TFixtureFieldType::String, 40, 0}}, tracks, 28355);
    WriteShapefile(map.PointsPath, TFixtureGeometry::Point,
                   {{QStringLiteral("NAME"), TFixtureFieldType::String, 40, 0}}, points, 28355);
    // The code here must match the one given to the three layers. The layer paths are relative to
    // the project's folder and must match the file names set at the top.
    WriteLegacyProject(map.ProjectPath, {QStringLiteral("CS.EPSG=28355")},
                       {{QStringLiteral("paddocks"), QStringLiteral("Farm\\paddocks.shp"), {}, {}},
                        {QStringLiteral("tracks"), QStringLiteral("Farm\\tracks.shp"), {}, {}},
                        {QStringLiteral("points"), QStringLiteral("Farm\\points.shp"), {}, {}}});
    return map;
}

QStringList TGdalLayer::Column(const QString& field) const
{
    int at = -1;
    for (int i = 0; i < Fields.size() && at < 0; ++i) {
        // Fields hold texts such as "NAME: String (40.0)". Including the colon in the prefix keeps
        // "QV_AREA" from matching a longer name that starts the same.
        if (Fields[i].startsWith(field + QStringLiteral(": ")))
            at = i;
    }
    QStringList values;
    // An unknown field still gives one empty text per feature, so the list is as long as Features
    // in either case.
    for (const TGdalFeature& feature : Features)
        values << (at < 0 ? QString() : feature.Values.value(at));
    return values;
}

TGdalLayer GdalReadShapefile(const QString& shpPath)
{
    GisEnsureGdal();
    const QFileInfo info(shpPath);
    const QString stem = info.completeBaseName();
    QTemporaryDir links;
    Check(links.isValid(), QStringLiteral("temporary folder"));
    for (const QString& name : info.dir().entryList(QDir::Files)) {
        const QFileInfo part(name);
        // The comparison is case-sensitive and covers everything before the last dot, so
        // "paddocks.shp.xml" does not count as a part of "paddocks".
        if (part.completeBaseName() != stem)
            continue;
        const QString linked = links.filePath(QStringLiteral("set.") + part.suffix().toLower());
        // The target is absolute because a relative one would be resolved from the temporary
        // folder. Two parts that differ only in the case of their suffix map to one link name, and
        // the second link fails.
        Check(QFile::link(info.dir().absoluteFilePath(name), linked),
              QStringLiteral("link ") + name);
    }
    TGdalLayer result;
    GDALDatasetH dataset =
        GDALOpenEx(QFile::encodeName(links.filePath(QStringLiteral("set.shp"))).constData(),
                   GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    Check(dataset != nullptr, QStringLiteral("open ") + shpPath);
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        result.Fields << QStringLiteral("%1: %2 (%3.%4)")
                             .arg(QString::fromUtf8(OGR_Fld_GetNameRef(field)),
                                  QString::fromUtf8(OGR_GetFieldTypeName(OGR_Fld_GetType(field))))
                             .arg(OGR_Fld_GetWidth(field))
                             .arg(OGR_Fld_GetPrecision(field));
    }
    if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
        // The layer owns its reference and identification changes the object, so the work is done
        // on a copy.
        OGRSpatialReferenceH copy = OSRClone(srs);
        // A code that is already present is accepted even when identification fails; otherwise
        // Epsg stays 0.
        if (OSRAutoIdentifyEPSG(copy) == OGRERR_NONE || OSRGetAuthorityCode(copy, nullptr))
            result.Epsg = QByteArray(OSRGetAuthorityCode(copy, nullptr)).toInt();
        OSRDestroySpatialReference(copy);
    }
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        TGdalFeature read;
        for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i)
            read.Values << QString::fromUtf8(OGR_F_GetFieldAsString(feature, i));
        // The geometry belongs to the feature and must not be freed here. A feature without one
        // keeps area and length 0.
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
            read.Area = OGR_G_Area(geometry);
            read.Length = OGR_G_Length(geometry);
            // Where OGR measures no length, the boundary is measured instead, which is the
            // perimeter for a polygon: a square of side 10 gives area 100 and length 40. A point
            // stays at 0.
            if (read.Length == 0) {
                OGRGeometryH boundary = OGR_G_Boundary(geometry);
                read.Length = boundary ? OGR_G_Length(boundary) : 0;
                OGR_G_DestroyGeometry(boundary);
            }
        }
        result.Features << read;
        OGR_F_Destroy(feature);
    }
    // The result holds copies only, so the dataset can be closed here, before the temporary folder
    // and its links go.
    GDALClose(dataset);
    return result;
}

QString RunGdalTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    Check(process.waitForStarted(30000), QStringLiteral("start ") + program);
    if (!input.isEmpty())
        process.write(input);
    // Signals the end of input once pending data is written. A tool that reads to the end of its
    // input, such as cs2cs, would otherwise wait until the time limit.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(120000);
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so that is tested first. After a
    // timeout of two minutes, the QProcess destructor kills the program as the exception leaves.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return out;
}

} // namespace QvMaps
