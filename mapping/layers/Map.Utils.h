#pragma once

// Map utilities shared by the mapping units.

#include <QChar>
#include <QString>
#include <QStringList>

// The key the map tables store a layer under: its path below the map data folder, beginning
// with "\" and with "\" between folders. A path outside the folder is returned as it is.
QString LayerPathInMapData(const QString& aLayerFullPath, const QString& aMapDataDir);
// Below the open dataset's map data folder.
QString LayerPathInMapData(const QString& aLayerFullPath);

// The delimited pieces of the text, delimiters included; false, with the pieces found so far,
// when a piece is not closed.
bool ExtractDelimitedStrings(const QString& aText, QChar aDelimiter, QStringList& aList);
