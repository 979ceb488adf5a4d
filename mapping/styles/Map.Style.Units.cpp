/*
 * Converts style sizes between points, metres and the negative integers that stand for map-unit
 * sizes, and writes and parses size texts. Metre and map-unit conversions depend on the zoom,
 * which MapZoom reads from one shared properties object behind a mutex. For texts, SizeFromText
 * splits off the number and leaves the unit to UnitFromText, which looks it up by name in
 * StyleUnits.
 */
#include "mapping/styles/Map.Style.Units.h"

#include "platform/ioc/ServiceLocator.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr double MapUnitBase = -2000000000.0;

std::mutex& MapPropertiesLock()
{
    static std::mutex lock;
    return lock;
}

// Hands out the shared pointer itself, so callers must hold MapPropertiesLock while they use the
// reference.
IMapPropertiesPtr& MapPropertiesRef()
{
    static IMapPropertiesPtr properties;
    return properties;
}

double NonZero(double aValue)
{
    return aValue == 0 ? 1.0 : aValue;
}

} // namespace

void TStyleUnit::SetMapProperties(IMapPropertiesPtr aMapProperties)
{
    const std::lock_guard lock(MapPropertiesLock());
    // A null pointer is accepted and makes the next MapZoom resolve the service again.
    MapPropertiesRef() = std::move(aMapProperties);
}

double TStyleUnit::MapZoom()
{
    IMapPropertiesPtr properties;
    {
        const std::lock_guard lock(MapPropertiesLock());
        if (!MapPropertiesRef())
            MapPropertiesRef() = ServiceLocator().GetService<IMapProperties>();
        // Copied under the lock so that Zoom runs after its release; a Zoom that called
        // SetMapProperties would otherwise wait on a mutex its own thread holds.
        properties = MapPropertiesRef();
    }
    return properties->Zoom();
}

QString TStyleUnit::StyleUnitText(TStyleUnitName aStyleUnit)
{
    // Indexes the table by enum value, so the rows of StyleUnits must stay in the order of
    // TStyleUnitName. A value beyond the table raises std::out_of_range.
    return QString::fromLatin1(StyleUnits.at(aStyleUnit).Name);
}

TStyleUnitName TStyleUnit::GetUnitFromName(const QString& aUnitName)
{
    for (const TStyleUnitRecord& unit : StyleUnits) {
        if (aUnitName.compare(QLatin1StringView(unit.Name), Qt::CaseInsensitive) == 0)
            return unit.StyleUnit;
    }
    return unUnknown;
}

double TStyleUnit::FromPoints(double aValue, TStyleUnitName aUnit, double aFactor)
{
    if (aUnit != unMetres)
        return aValue;
    const double zoom = MapZoom();
    if (std::abs(zoom) < 1e-12)
        return aValue;
    // With factor 2 and zoom 4, 10 points become 5 metres, and ToPoints turns them back as 5 * 4 /
    // 2 = 10.
    return aValue * aFactor / zoom;
}

double TStyleUnit::ToPoints(double aValue, TStyleUnitName aSourceUnits, double aFactor)
{
    if (aSourceUnits != unMetres)
        return aValue;
    return aValue * MapZoom() / NonZero(aFactor);
}

int32_t TStyleUnit::PointsToMapUnitTwips(double aSize)
{
    // Stores hundredths of a metre below the base: 8 points at zoom 2 give -2000000000 - 400 =
    // -2000000400, which MapUnitTwipsToPoints reads back as 2 * 400 / 100 = 8.
    const double value = std::trunc(MapUnitBase - aSize * 100 / NonZero(MapZoom()));
    // Tested before the clamp, which would let NaN through; converting NaN or an out-of-range
    // double to int32_t is undefined.
    if (std::isnan(value))
        return int32_t(MapUnitBase);
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(value, lowest, highest));
}

double TStyleUnit::MapUnitTwipsToPoints(double aSize)
{
    // Plain twips, 20 to the point: 160 gives 8.
    if (aSize > MapUnitBase)
        return aSize / 20;
    return MapZoom() * (-aSize + MapUnitBase) / 100;
}

QString TStyleUnit::SizeAsText(double aValue, TStyleUnitName aValueUnit)
{
    return QStringLiteral("SIZE:%1 %2")
        .arg(QLocale::c().toString(aValue, 'f', 1), StyleUnitText(aValueUnit));
}

double TStyleUnit::SizeFromText(const QString& aTextSize, TStyleUnitName& aUnits)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(SIZE:\s*(?<Size>\d+([.,]\d+)?)\s*(?<Units>\w+))"));
    const QRegularExpressionMatch match = pattern.match(aTextSize);
    if (!match.hasMatch()) {
        aUnits = unUnknown;
        return 0;
    }
    QString size = match.captured(QStringLiteral("Size"));
    // The C locale parses only "." as the decimal mark.
    size.replace(u',', u'.');
    bool ok = false;
    double result = QLocale::c().toDouble(size, &ok);
    if (!ok)
        result = 0;
    aUnits = UnitFromText(match.captured(QStringLiteral("Units")));
    // Twips never reach the caller: "SIZE:160 twips" comes back as 8 with unPt. A number with a
    // unit name not in the table keeps its value and reports unUnknown.
    if (aUnits == unTwips) {
        result /= 20;
        aUnits = unPt;
    }
    return result;
}

TStyleUnitName TStyleUnit::UnitFromText(const QString& aSizeText)
{
    // Picks the last word and cuts off digits directly before it, so "8.0 pt" and "8pt" both yield
    // "pt".
    static const QRegularExpression pattern(QStringLiteral(R"(.*(\d|\b)+(?<UnitText>\w+))"));
    const QRegularExpressionMatch match = pattern.match(aSizeText);
    if (!match.hasMatch())
        return unUnknown;
    return GetUnitFromName(match.captured(QStringLiteral("UnitText")));
}
