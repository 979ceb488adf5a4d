/*
 * Checks an SVG symbol library opened for browsing, first through its name lookups and then
 * through the pixels of its previews. Pixel counts stand in for a reference image, so small
 * rendering differences do not fail the tests.
 */
#include "platform/gis/GisSymbolLibrary.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

int CountPixels(const QImage& aImage, const std::function<bool(QColor)>& aTest)
{
    int count = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            count += aTest(aImage.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST(GisSymbolLibrary, HoldsItsCategoriesAndNamesTheSymbolsByThem)
{
    const TGIS_SymbolLibrarySVG& library = TGIS_SymbolLibrarySVG::OpenForBrowsing();
    for (const char* category : {"std", "Areas", "WaterMorvane", "Water", "Lines"})
        EXPECT_TRUE(library.Categories().contains(QLatin1String(category))) << category;
    EXPECT_TRUE(
        library.Loop(QStringLiteral("std")).contains(QStringLiteral("LIBSVG:std:Circle01")));
    EXPECT_TRUE(library.Loop(QStringLiteral("Nowhere")).isEmpty());

    // Lookup ignores case: both the prefix and the symbol name differ from the listed spelling
    // here.
    EXPECT_TRUE(library.Exists(QStringLiteral("libsvg:STD:circle01")));
    EXPECT_FALSE(library.Exists(QStringLiteral("LIBSVG:std:Nothing")));
    EXPECT_EQ(library.Caption(QStringLiteral("LIBSVG:std:Circle01")), QStringLiteral("Circle"));
    // An unknown name comes back unchanged as its own caption.
    EXPECT_EQ(library.Caption(QStringLiteral("LIBSVG:std:Nothing")),
              QStringLiteral("LIBSVG:std:Nothing"));
}

TEST(GisSymbolLibrary, DrawsALibrarySymbolAndASquareForANameItLacks)
{
    const TGIS_SymbolLibrarySVG& library = TGIS_SymbolLibrarySVG::OpenForBrowsing();
    // Of the 64 x 64 = 4096 pixels, more than 1000 must be red.
    const QImage circle = library.Preview(QStringLiteral("LIBSVG:std:Circle01"), 64, 64);
    // The circle's red fill, and its corners left clear.
    EXPECT_GT(CountPixels(circle, [](QColor c) { return c.red() > 180 && c.green() < 80; }), 1000);
    EXPECT_EQ(circle.pixelColor(1, 1).alpha(), 0);

    const QImage square =
        library.Preview(QStringLiteral("LIBSVG:std:Nothing"), 40, 20, QColor(0, 128, 0));
    // The square's side is the smaller dimension, 20, so 400 pixels match. The comparison is
    // exact, so blended edge pixels would lower the count.
    EXPECT_EQ(CountPixels(square, [](QColor c) { return c == QColor(0, 128, 0); }), 20 * 20);
    EXPECT_EQ(square.pixelColor(10, 10), QColor(0, 128, 0));
    EXPECT_EQ(square.pixelColor(2, 10).alpha(), 0);
}

} // namespace
