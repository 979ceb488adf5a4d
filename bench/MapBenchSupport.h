#pragma once

// Shared by the map benchmarks: the generated farm map they run over, and GDAL's own work on
// its files, their yardstick.

#include "bench/BenchSupport.h"
#include "testing/maps/MapFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gdal.h>
#include <gdal_utils.h>

// GDAL copying a shapefile to a new one.
inline void GdalCopy(const QString& aSource, const QString& aTarget)
{
    GDALDatasetH source = GDALOpenEx(QFile::encodeName(aSource).constData(), GDAL_OF_VECTOR,
                                     nullptr, nullptr, nullptr);
    QByteArray format("ESRI Shapefile");
    char* argv[] = {const_cast<char*>("-f"), format.data(), nullptr}; // NOLINT
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(argv, nullptr);
    QFile::remove(aTarget);
    GDALDatasetH target = GDALVectorTranslate(QFile::encodeName(aTarget).constData(), nullptr, 1,
                                              &source, options, nullptr);
    GDALVectorTranslateOptionsFree(options);
    GDALClose(target);
    GDALClose(source);
}

// The farm map of "--paddocks=N --vertices=M" (default 800 and 250) in the folder, announced on
// the stream.
inline QvMaps::TFarmMap BenchFarmMap(const QStringList& aArgs, const QString& aFolder,
                                     QTextStream& aOut)
{
    const int paddocks =
        BenchOption(aArgs, QStringLiteral("--paddocks"), QStringLiteral("800")).toInt();
    const int vertices =
        BenchOption(aArgs, QStringLiteral("--vertices"), QStringLiteral("250")).toInt();
    QvMaps::TFarmMap map = QvMaps::GenerateFarmMap(aFolder, paddocks, vertices);
    aOut << QStringLiteral("farm map: %1 paddocks, %2 vertices, %3 KB of shapes\n")
                .arg(map.Paddocks)
                .arg(map.Vertices)
                .arg(QFileInfo(map.PaddocksPath).size() / 1024);
    return map;
}
