#pragma once

// How the kit lets outside files into GDAL. Map files come from the user's folders and from
// other programs: only plain local files are opened (no "/vsi…" prefix, no URL, nothing over a
// network), only by the drivers of the kinds the kit reads, and GDAL never writes ".aux.xml"
// files beside them. Counts that a file claims are checked against its size before GDAL trusts
// them, and every failure becomes an EGIS_Exception naming the file and the cause.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

using GDALDatasetH = void*;

// Most shapes, fields or raster cells the kit takes from one file.
inline constexpr qint64 GisMaxShapes = 50'000'000;
inline constexpr int GisMaxFields = 2046;
inline constexpr qint64 GisMaxRasterCells = qint64(1) << 31;

// Sets GDAL up once for the process (drivers, quiet errors, no side files) and tears GDAL and
// PROJ down when the process ends.
void GisEnsureGdal();

// Raises unless the path names a plain local regular file.
void GisCheckLocalFile(const QString& path);
// Raises for a path GDAL would read from elsewhere than the local file system.
void GisCheckLocalPath(const QString& path);

struct TGisDatasetCloser
{
    void operator()(void* dataset) const;
};
using TGisDataset = std::unique_ptr<void, TGisDatasetCloser>;

// The shapefile or raster opened read-only through the kit's drivers, or EGIS_Exception. With
// rawTexts, GDAL hands texts over as the file holds them. GDAL finds the parts of a set only
// under all-lower or all-upper extensions: a set named otherwise (".Shp", ".Dbf") is read
// through links of its own, which live as long as the handle given in keep.
TGisDataset GisOpenVector(const QString& path, bool rawTexts = false,
                          std::shared_ptr<void>* keep = nullptr);
// True when the shapefile set names its texts' code page (a ".cpg" file or a language id).
bool GisShapefileNamesEncoding(const QString& shpPath);
TGisDataset GisOpenRaster(const QString& path);

// The last error GDAL reported in this thread, or the fallback.
QString GisLastGdalError(const QString& fallback);

// The header checks of a shapefile set before GDAL reads it: the main file, its index and its
// attribute table are there, none is shorter than it claims, and the record counts fit.
void GisCheckShapefileSet(const QString& shpPath);

// The fields of the attribute table of the logical type ("L"), which GDAL reads as texts.
QList<int> GisShapefileLogicalFields(const QString& shpPath);

// The file of a shapefile set's part (".prj", ".dbf") as the folder names it: the stem compared
// literally, the extension in any letter case; the stem with the extension as given when the
// folder holds none.
QString GisShapefilePart(const QString& shpPath, const QString& extension);

// The files of a shapefile set that are there: the stem compared literally, the kit's known
// extensions only.
QStringList GisShapefileSetFiles(const QString& shpPath);
QStringList GisShapefileSetExtensions();
