#pragma once

// The map layers benchmark: each half measures the farm map's layer work against GDAL's own
// work on the same files in the same run, prints its lines and says whether it kept its limit.

#include "testing/maps/MapFixtures.h"

#include <QString>
#include <QTextStream>

struct TMapLayersBenchRun
{
    QvMaps::TFarmMap Map;
    // A folder of the run's own for the halves' work files.
    QString Folder;
    int Rounds = 5;
    QTextStream* Out = nullptr;
};

// A legacy paddock layer turned into a theme with its label layer and saved, against GDAL
// copying the same layer to a new shapefile.
bool RunLegacyLayersBench(const TMapLayersBenchRun& aRun);
// The paddock layer and its label layer reprojected from 28355 to 7855, against GDAL's own
// reprojection of the two shapefiles.
bool RunReprojectLayersBench(const TMapLayersBenchRun& aRun);
