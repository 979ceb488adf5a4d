/*
 * Checks the coordinate systems that TGIS_CSFactory hands out against PROJ's own database and
 * against figures that can be worked out by hand. Systems are asked for by EPSG code, and their
 * names, kinds, conversions, distances and areas are compared. One test converts on several
 * threads at once.
 */
#include "platform/gis/GisCS.h"
#include "testing/QvTest.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>
#include <proj.h>

TEST(GisCS, TheCommonSystemsCarryProjsNames)
{
    PJ_CONTEXT* ctx = proj_context_create();
    for (const int code : {28355, 7855, 32755, 3857, 4283, 4326}) {
        PJ* crs = proj_create_from_database(ctx, "EPSG", QByteArray::number(code).constData(),
                                            PJ_CATEGORY_CRS, 0, nullptr);
        ASSERT_NE(crs, nullptr) << code;
        const TGIS_CSCoordinateSystemPtr cs = TGIS_CSFactory::ByEPSG(code);
        EXPECT_EQ(cs->EPSG(), code);
        EXPECT_EQ(cs->FriendlyName(), QString::fromUtf8(proj_get_name(crs))) << code;
        // Of the codes listed only 4283 and 4326 are in degrees; the others must count as
        // projected.
        EXPECT_EQ(cs->IsGeographic(), code == 4283 || code == 4326) << code;
        EXPECT_EQ(cs->IsProjected(), !(code == 4283 || code == 4326)) << code;
        proj_destroy(crs);
    }
    proj_context_destroy(ctx);
    EXPECT_TRUE(TGIS_CSFactory::ByEPSG(0)->IsUnknown());
    EXPECT_TRUE(TGIS_CSFactory::ByEPSG(999999)->IsUnknown());
    EXPECT_EQ(TGIS_CSFactory::ByEPSG(999999), TGIS_CSFactory::Unknown());
    EXPECT_EQ(TGIS_CSFactory::WGS84()->EPSG(), 4326);
}

TEST(GisCS, ConversionsAndDistances)
{
    const auto mga55 = TGIS_CSFactory::ByEPSG(28355);
    const auto wgs = TGIS_CSFactory::WGS84();
    EXPECT_TRUE(mga55->CanConvert(*wgs));
    EXPECT_FALSE(mga55->CanConvert(*TGIS_CSFactory::Unknown()));
    // The central meridian of zone 55 is 147° east; the false easting lies on it.
    const TGIS_Point p = mga55->ToCS(*wgs, {500000, 6000000});
    EXPECT_NEAR(p.X, 147, 1e-9);
    EXPECT_NEAR(p.Y, -36.1, 0.1);
    // A projected system measures on the plane, so legs of 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(mga55->Distance({0, 0}, {3, 4}), 5);
    // One degree of longitude on the equator of the WGS 84 ellipsoid.
    EXPECT_NEAR(wgs->Distance({0, 0}, {1, 0}), 111319.49, 0.01);
    // A square of 0.001 degree on the equator is about 111.32 m by 110.57 m, or 12309 square
    // metres. This ring repeats its first point and the next one does not; both forms must work.
    EXPECT_NEAR(wgs->RingArea({{0, 0}, {0, 0.001}, {0.001, 0.001}, {0.001, 0}, {0, 0}}),
                111319.49 * 110574.39 * 1e-6, 2);
    EXPECT_DOUBLE_EQ(mga55->RingArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 100);
}

TEST(GisCS, EveryThreadWorksOnItsOwnContext)
{
    const QList<int> codes{28354, 28355, 28356, 7854, 7855, 7856, 32754, 32755};
    // The mapping runs on pool threads but returns its results in the order of the codes, so xs[i]
    // belongs to codes[i]. A PROJ context must not be used by two threads at once.
    const QList<double> xs = QtConcurrent::blockingMapped(codes, [](int code) {
        const auto cs = TGIS_CSFactory::ByEPSG(code);
        return cs->ToCS(*TGIS_CSFactory::WGS84(), {500000, 6000000}).X;
    });
    // The last two digits of each code are its zone, and zones are 6 degrees apart: 28354 gives
    // 141, 7856 gives 153.
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_NEAR(xs[i], 141 + 6 * (codes[i] % 100 - 54), 1e-9) << codes[i];
}

TEST(GisCS, ProjListsTheSystems)
{
    const QList<TGIS_CSInfo> projected = TGIS_CSFactory::ProjectedList();
    const QList<TGIS_CSInfo> geographic = TGIS_CSFactory::GeographicList();
    auto has = [](const QList<TGIS_CSInfo>& list, int code) {
        return std::any_of(list.begin(), list.end(),
                           [&](const TGIS_CSInfo& i) { return i.EPSG == code; });
    };
    EXPECT_TRUE(has(projected, 28355));
    EXPECT_TRUE(has(projected, 7855));
    EXPECT_FALSE(has(projected, 4326));
    EXPECT_TRUE(has(geographic, 4283));
}
