#pragma once

// The plain values of the GIS kit: points, extents, colours and its exception.

#include "core/base/MvExcept.h"

#include <QColor>
#include <QString>

struct TGIS_Point
{
    double X = 0;
    double Y = 0;
    bool operator==(const TGIS_Point&) const = default;
};

// The kit's extent: empty when its minimum lies above its maximum.
struct TGIS_Extent
{
    double XMin = 0;
    double YMin = 0;
    double XMax = 0;
    double YMax = 0;
    bool operator==(const TGIS_Extent&) const = default;
};

inline constexpr double GisWholeWorldBound = 8.5e307;

TGIS_Extent GisNoWorld();
TGIS_Extent GisWholeWorld();
bool GisIsEmptyExtent(const TGIS_Extent& extent);
TGIS_Extent GisMaxExtent(const TGIS_Extent& a, const TGIS_Extent& b);
bool GisIsSameExtent(const TGIS_Extent& a, const TGIS_Extent& b);

// Colours as the kit's files write them: a name of the small table ("BLUE", "RED" ...), else
// "a:r:g:b" in decimal. Reading also takes a hexadecimal "$AARRGGBB".
QString GisColorToText(QColor color);
// False for a text that is no colour; the colour is then left alone.
bool GisColorFromText(const QString& text, QColor& color);

// Every error of the kit. Number is the kit's error number, Reference a short code naming where
// it arose, so that a log line can be told from another with the same text.
class EGIS_Exception : public EMvException
{
public:
    EGIS_Exception(const QString& message, int number, const QString& reference)
        : EMvException(message)
        , FNumber(number)
        , FReference(reference)
    {}
    int Number() const noexcept { return FNumber; }
    const QString& Reference() const noexcept { return FReference; }

private:
    int FNumber;
    QString FReference;
};

// The kit's error numbers.
enum TGIS_ErrorNumber : int {
    GIS_ERR_FILE_OPEN = 1,      // a file could not be opened or read
    GIS_ERR_FILE_BAD = 2,       // a file is damaged or of a kind the kit refuses
    GIS_ERR_FILE_WRITE = 3,     // a file could not be written
    GIS_ERR_LAYERS_MISSING = 4, // layers of a project could not be opened
    GIS_ERR_CS = 5,             // a coordinate system is not known
    GIS_ERR_ARGUMENT = 6,       // a call the kit cannot carry out
};

// Raises the kit's error about one file: "<file>: <cause>".
[[noreturn]] void GisRaiseFileError(const QString& path, const QString& cause, int number,
                                    const QString& reference);
