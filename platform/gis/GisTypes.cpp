/*
 * Combines extents and converts colours to and from text. An inverted extent serves as the neutral
 * start of a union, because an empty operand is dropped when two are merged. Both colour
 * directions search the same name table, so a name that is written also reads back to the same
 * colour.
 */
#include "platform/gis/GisTypes.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <limits>

TGIS_Extent GisNoWorld()
{
    return {GisWholeWorldBound, GisWholeWorldBound, -GisWholeWorldBound, -GisWholeWorldBound};
}

TGIS_Extent GisWholeWorld()
{
    return {-GisWholeWorldBound, -GisWholeWorldBound, GisWholeWorldBound, GisWholeWorldBound};
}

bool GisIsEmptyExtent(const TGIS_Extent& extent)
{
    // Negated as a whole so that a NaN bound also counts as empty. Equal bounds do not: a single
    // point is a valid extent.
    return !(extent.XMin <= extent.XMax && extent.YMin <= extent.YMax);
}

TGIS_Extent GisMaxExtent(const TGIS_Extent& a, const TGIS_Extent& b)
{
    if (GisIsEmptyExtent(a))
        return b;
    if (GisIsEmptyExtent(b))
        return a;
    return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax),
            std::max(a.YMax, b.YMax)};
}

bool GisIsSameExtent(const TGIS_Extent& a, const TGIS_Extent& b)
{
    return a == b;
}

namespace {

struct TNamedColor
{
    const char* Name;
    QRgb Argb;
};

constexpr std::array<TNamedColor, 8> NamedColors{{
    {"BLACK", 0xFF000000},
    {"WHITE", 0xFFFFFFFF},
    {"RED", 0xFFFF0000},
    {"LIME", 0xFF00FF00},
    {"BLUE", 0xFF0000FF},
    {"YELLOW", 0xFFFFFF00},
    {"GRAY", 0xFF808080},
    {"NONE", 0x00000000},
}};

} // namespace

QString GisColorToText(QColor color)
{
    const QRgb argb = color.rgba();
    for (const TNamedColor& named : NamedColors) {
        if (named.Argb == argb)
            return QString::fromLatin1(named.Name);
    }
    // Alpha comes first: half-transparent red, 0x80FF0000, becomes "128:255:0:0".
    return QStringLiteral("%1:%2:%3:%4")
        .arg(qAlpha(argb))
        .arg(qRed(argb))
        .arg(qGreen(argb))
        .arg(qBlue(argb));
}

bool GisColorFromText(const QString& text, QColor& color)
{
    const QString t = text.trimmed();
    for (const TNamedColor& named : NamedColors) {
        if (t.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0) {
            color = QColor::fromRgba(named.Argb);
            return true;
        }
    }
    if (t.startsWith(u'$')) {
        bool ok = false;
        // The first two of eight digits are alpha, so "$80FF0000" gives alpha 128 and red 255.
        const uint value = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return false;
        color = QColor::fromRgba(value);
        return true;
    }
    const QStringList parts = t.split(u':');
    if (parts.size() != 4)
        return false;
    // The caller's colour is assigned only after all four parts have passed the 0 to 255 check.
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 255)
            return false;
    }
    // The text has alpha first, the QColor constructor takes it last.
    color = QColor(v[1], v[2], v[3], v[0]);
    return true;
}

void GisRaiseFileError(const QString& path, const QString& cause, int number,
                       const QString& reference)
{
    throw EGIS_Exception(QStringLiteral("%1: %2").arg(path, cause), number, reference);
}
