/*
 * Checks how style sizes turn into text and back, how unit names are matched, and how sizes
 * convert between points, metres and twips. The conversions take the zoom from the properties
 * object the fixture pins, so the last SetZoom before an expectation decides its result.
 */
#include "StyleSupport.h"

#include <QLocale>

#include <clocale>

namespace {

using StyleUnits = StyleTest;

struct TSizeTextCase
{
    const char* Text;
    double Size;
    TStyleUnitName Unit;
};

TEST_F(StyleUnits, SizeTextsReadTheirSizeAndUnit)
{
    // Number and unit can fail apart: furlongs keep the 3 but give no unit, while a negative size
    // or a missing SIZE: prefix gives 0 and no unit. 100 twips read as 5 because 20 twips make a
    // point.
    const TSizeTextCase cases[] = {
        {"SIZE:8pt", 8, unPt},           {"SIZE: 8 pt", 8, unPt},
        {"SIZE:8.0 pt", 8, unPt},        {"SIZE:100 twips", 5, unPt},
        {"SIZE:12.5 m", 12.5, unMetres}, {"SIZE:12,5 m", 12.5, unMetres},
        {"SIZE:-5 pt", 0, unUnknown},    {"SIZE:3 furlongs", 3, unUnknown},
        {"8 pt", 0, unUnknown},          {"", 0, unUnknown},
    };
    for (const TSizeTextCase& c : cases) {
        // Starts on a unit that no case expects, so a call that leaves it unset fails.
        TStyleUnitName unit = unTwips;
        EXPECT_DOUBLE_EQ(TStyleUnit::SizeFromText(QString::fromLatin1(c.Text), unit), c.Size)
            << c.Text;
        EXPECT_EQ(unit, c.Unit) << c.Text;
    }
}

TEST_F(StyleUnits, SizeTextsWrittenInAGermanLocaleReadBack)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QString text = TStyleUnit::SizeAsText(12.5, unMetres);
    const QString points = TStyleUnit::SizeAsText(8, unPt);
    TStyleUnitName unit = unUnknown;
    const double size = TStyleUnit::SizeFromText(text, unit);
    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(saved);

    EXPECT_EQ(text, QStringLiteral("SIZE:12.5 m"));
    EXPECT_EQ(points, QStringLiteral("SIZE:8.0 pt"));
    EXPECT_DOUBLE_EQ(size, 12.5);
    EXPECT_EQ(unit, unMetres);
}

TEST_F(StyleUnits, UnitNames)
{
    EXPECT_EQ(TStyleUnit::GetUnitFromName(QStringLiteral("PT")), unPt);
    EXPECT_EQ(TStyleUnit::GetUnitFromName(QStringLiteral("metres")), unUnknown);
    EXPECT_EQ(TStyleUnit::GetUnitFromName(QStringLiteral("Twips")), unTwips);
    EXPECT_EQ(TStyleUnit::StyleUnitText(unMetres), QStringLiteral("m"));
    EXPECT_EQ(TStyleUnit::StyleUnitText(unUnknown), QStringLiteral("unknown"));
    EXPECT_EQ(TStyleUnit::UnitFromText(QStringLiteral("SIZE:8.0 pt")), unPt);
    // Unlike SizeFromText, the unit is found without the SIZE: prefix.
    EXPECT_EQ(TStyleUnit::UnitFromText(QStringLiteral("12m")), unMetres);
    EXPECT_EQ(TStyleUnit::UnitFromText(QStringLiteral("")), unUnknown);
}

TEST_F(StyleUnits, ConversionsFollowTheZoom)
{
    // In metres 8 points give 8 * 1.3 / 2 = 5.2, and back 5.2 * 2 / 1.3 = 8; a size in points or
    // twips comes back unchanged.
    SetZoom(2);
    EXPECT_DOUBLE_EQ(TStyleUnit::FromPoints(8.0, unMetres, 1.3), 5.2);
    EXPECT_DOUBLE_EQ(TStyleUnit::FromPoints(8.0, unPt, 1.3), 8.0);
    EXPECT_DOUBLE_EQ(TStyleUnit::ToPoints(5.2, unMetres, 1.3), 8.0);
    EXPECT_DOUBLE_EQ(TStyleUnit::ToPoints(5.2, unTwips, 1.3), 5.2);
    // For 1 point the result lies 50 below -2000000000 at zoom 2 and 100 below it at zoom 1. A
    // positive value is plain twips, so 200 gives 10.
    EXPECT_EQ(TStyleUnit::PointsToMapUnitTwips(1), -2000000050);
    EXPECT_DOUBLE_EQ(TStyleUnit::MapUnitTwipsToPoints(-2000000050), 1);
    EXPECT_DOUBLE_EQ(TStyleUnit::MapUnitTwipsToPoints(200), 10);

    SetZoom(1);
    EXPECT_DOUBLE_EQ(TStyleUnit::MapUnitTwipsToPoints(-2000000100), 1);

    SetZoom(0);
    EXPECT_DOUBLE_EQ(TStyleUnit::FromPoints(8.0, unMetres, 1.3), 8.0);
    EXPECT_EQ(TStyleUnit::PointsToMapUnitTwips(1), -2000000100) << "a zero zoom counts as 1";
    EXPECT_DOUBLE_EQ(TStyleUnit::ToPoints(3, unMetres, 0), 0);
    SetZoom(2);
    EXPECT_DOUBLE_EQ(TStyleUnit::ToPoints(3, unMetres, 0), 6) << "a zero factor counts as 1";
    // The result would leave the 32-bit range, so it stops at the lowest value instead of
    // wrapping.
    EXPECT_EQ(TStyleUnit::PointsToMapUnitTwips(1e12), std::numeric_limits<int32_t>::min());
}

} // namespace
