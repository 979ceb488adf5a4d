/*
 * Writes a small raster whose heights follow a plane, then checks cell addressing, bilinear
 * heights and the length of lines laid over the surface. Since the surface is a formula, expected
 * heights are computed by Plane instead of being typed in. DemTest opens the grid and hands it to
 * a TQvDem. MeasureTest builds on that set-up, gives the same grid to a TQvMeasure and puts its
 * lines in a vector layer owned by a viewer, because measuring needs the viewer's coordinate
 * system.
 */
#include "mapping/layers/qvmDemP.h"
#include "mapping/layers/qvmMeasureP.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QvMaps;

namespace {

// A plane over a 6 x 5 grid of 10 m cells whose lower-left corner is (1000, 1950): every
// bilinear height inside it is the plane's own.
double Plane(double x, double y)
{
    return 2 * x + 3 * y;
}

class DemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QvTest::TempPath("dem/plane.tif");
        // The grid is placed by its top edge: 2000 less 5 rows of 10 m gives the lower edge 1950
        // that the cell tests count from.
        WriteGrid(path, 1000, 2000, 10, 6, 5, Plane, 28355);
        fGrid.SetPath(path);
        // The grid has to be open before SetDem, which throws for a layer that has no cell size
        // yet.
        fGrid.Open();
        fDem.SetDem(&fGrid);
    }

    // Declared before fDem, which is given its address, so the grid is destroyed after it.
    TGIS_LayerPixel fGrid;
    TQvDem fDem;
};

TEST_F(DemTest, CellsCountFromTheLowerLeftCorner)
{
    EXPECT_EQ(fDem.GetCellSizeX(), 10);
    EXPECT_EQ(fDem.GetCellSizeY(), 10);
    EXPECT_EQ(fDem.GetCentreOfCell({0, 0}), (TGIS_Point{1005, 1955}));
    EXPECT_EQ(fDem.GetCentreOfCell({5, 4}), (TGIS_Point{1055, 1995}));
    // (1019.9 - 1000) / 10 is 1.99, so column 1. In the next check x = 1020 lies exactly on a
    // border and counts to the cell on its right, column 2.
    EXPECT_EQ(fDem.GetCellCoord({1019.9, 1950.1}), QPoint(1, 0));
    EXPECT_EQ(fDem.GetCellCoord({1020, 1999.9}), QPoint(2, 4));
    EXPECT_EQ(fDem.GetNoDataValue(), -9999);
    EXPECT_TRUE(std::isnan(TQvDem().GetNoDataValue())) << "no layer";
}

TEST_F(DemTest, BilinearHeightsOfAPlaneAreThePlanesHeights)
{
    const double nan = std::nan("");
    // Cell centres run from 1005 to 1055 across and from 1955 to 1995 up. (1054.5, 1955.5) still
    // has four centres around it, while (1001, 1999) would need a column at 995 and a row at 2005.
    const struct
    {
        TGIS_Point Point;
        double Height;
        const char* What;
    } cases[] = {
        {{1015, 1985}, Plane(1015, 1985), "on a cell centre"},
        {{1012.5, 1987.5}, Plane(1012.5, 1987.5), "between centres, right and above"},
        {{1033.75, 1961.25}, Plane(1033.75, 1961.25), "left of and below its cell's centre"},
        {{1054.5, 1955.5}, Plane(1054.5, 1955.5), "inside the last centres"},
        {{1001, 1999}, nan, "outside the outer centres: a neighbour is off the raster"},
        {{1100, 1975}, nan, "off the raster"},
    };
    for (const auto& c : cases) {
        const double height = fDem.InterpolateHeightAtPoint(c.Point);
        // NaN compares unequal even to itself, so the cases without a height need a test of their
        // own.
        if (std::isnan(c.Height))
            EXPECT_TRUE(std::isnan(height)) << c.What;
        else
            EXPECT_DOUBLE_EQ(height, c.Height) << c.What;
    }
    EXPECT_EQ(fDem.GetHeightAtPoint({1015, 1985}), Plane(1015, 1985));
}

TEST_F(DemTest, OnlyBilinearInterpolationIsSupported)
{
    try {
        fDem.SetHeightInterpolationMethod(hiaCubicConvolution);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_STREQ(e.what(), "TQvDem.SetHeightInterpolationMethod: method not supported");
    }
    EXPECT_DOUBLE_EQ(fDem.InterpolateHeightAtPoint({1012.5, 1987.5}), Plane(1012.5, 1987.5))
        << "the bilinear method stays";
}

TEST(Dem, AGridWithoutCellSizeIsRefused)
{
    TGIS_LayerPixel unopened;
    TQvDem dem;
    // Without width a step along a line would be infinite or nothing, and measuring never ends.
    EXPECT_THROW(dem.SetDem(&unopened), EMvException);

    TQvMeasure measure;
    EXPECT_THROW(measure.SetDemLayer(&unopened), EMvException);
    // The refused layer is not kept: the model still has no grid after the throw.
    EXPECT_EQ(dem.GetDem(), nullptr);
}

// A line layer of a viewer in MGA zone 55, beside the grid.
class MeasureTest : public DemTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since SetDemLayer below needs the opened grid.
        DemTest::SetUp();
        fViewer.SetCS(TGIS_CSFactory::ByEPSG(28355));
        auto layer = std::make_unique<TGIS_LayerVector>();
        layer->SetName("Tracks");
        layer->SetCS(TGIS_CSFactory::ByEPSG(28355));
        // The plain pointer is taken before the layer is moved into the viewer, which owns it from
        // then on.
        fLines = layer.get();
        fViewer.Add(std::move(layer));
        fMeasure.SetDemLayer(&fGrid);
    }

    TGIS_Shape& Line(const QList<TGIS_Point>& aPoints)
    {
        TGIS_Shape* shape = fLines->AddShape(TGIS_ShapeType::Arc);
        shape->AddPart(aPoints);
        return *shape;
    }

    TGIS_Viewer fViewer;
    TGIS_LayerVector* fLines = nullptr;
    TQvMeasure fMeasure;
};

TEST_F(MeasureTest, SamplesTheLineAtStepsOfTheCellSize)
{
    // Along a row the plane rises 2 m a metre: the surface is sqrt(5) times the plain length.
    TGIS_Shape& line = Line({{1015, 1975}, {1035, 1975}});
    // Percent scales the 10 m step and its sign does not matter: 0.5 gives 5 m steps, so 4 steps
    // and 5 samples on the 20 m line. 0.3 gives 3 m, and 20 / 3 rounds up to 7 steps, the last one
    // shorter. Values as near zero as 0.0005 count as 0 and use the whole cell; taken literally,
    // that one would make 4000 steps.
    const struct
    {
        double Percent;
        int Samples;
    } cases[] = {{0, 3}, {0.0005, 3}, {-0.001, 3}, {0.5, 5}, {-0.5, 5}, {0.3, 8}};
    for (const auto& c : cases) {
        QList<T3DPoint> points;
        EXPECT_NEAR(fMeasure.MeasureLineOverDem(line, &points, c.Percent, hiaBilinear),
                    20 * std::sqrt(5.0), 1e-9)
            << c.Percent;
        ASSERT_EQ(points.size(), c.Samples) << c.Percent;
        EXPECT_EQ(points.front().X, 1015);
        EXPECT_EQ(points.back().X, 1035) << "the last step ends on the line's end";
        EXPECT_DOUBLE_EQ(points.back().Z, Plane(1035, 1975));
    }
}

TEST_F(MeasureTest, ALineShorterThanAStepIsOneStep)
{
    QList<T3DPoint> points;
    const double length =
        fMeasure.MeasureLineOverDem(Line({{1020, 1970}, {1023, 1974}}), &points, 0, hiaBilinear);
    // The offsets 3 and 4 make a plain length of 5 m, and the plane rises 2 * 3 + 3 * 4 = 18 m
    // between the ends.
    EXPECT_NEAR(length, std::hypot(5.0, Plane(1023, 1974) - Plane(1020, 1970)), 1e-9);
    EXPECT_EQ(points.size(), 2);
}

TEST_F(MeasureTest, HeightsOffTheModelKeepThePreviousHeight)
{
    // Starting off the raster the height is 0 until the first valid one; leaving it, the last
    // valid height holds, so the part outside is measured flat. The last cell centre has no
    // neighbour to its right: the last valid sample is the one before it.
    QList<T3DPoint> points;
    const double length =
        fMeasure.MeasureLineOverDem(Line({{1015, 1975}, {1115, 1975}}), &points, 0, hiaBilinear);
    // 100 m in steps of 10 m makes 11 samples. The first three steps climb with the plane up to x
    // = 1045; the other seven are flat and add 70 m.
    ASSERT_EQ(points.size(), 11);
    EXPECT_DOUBLE_EQ(points[3].Z, Plane(1045, 1975));
    EXPECT_DOUBLE_EQ(points[10].Z, Plane(1045, 1975));
    EXPECT_NEAR(length, 30 * std::sqrt(5.0) + 70, 1e-9);

    TGIS_Shape& offFirst = Line({{900, 1975}, {1015, 1975}});
    points.clear();
    fMeasure.MeasureLineOverDem(offFirst, &points, 0, hiaBilinear);
    EXPECT_EQ(points.front().Z, 0);
}

TEST_F(MeasureTest, NothingToMeasureOverAnswersZero)
{
    TGIS_Shape& line = Line({{1015, 1975}, {1035, 1975}});
    EXPECT_EQ(TQvMeasure().MeasureLineOverDem(line, nullptr, 0, hiaBilinear), 0) << "no model";
    // This changes the viewer for the rest of the test, so the last case brings a layer that
    // belongs to no viewer at all.
    fViewer.SetCS(TGIS_CSFactory::Unknown());
    EXPECT_EQ(fMeasure.MeasureLineOverDem(line, nullptr, 0, hiaBilinear), 0)
        << "a viewer without a coordinate system";
    TGIS_LayerVector loose;
    TGIS_Shape* alone = loose.AddShape(TGIS_ShapeType::Arc);
    alone->AddPart({{1015, 1975}, {1035, 1975}});
    EXPECT_EQ(fMeasure.MeasureLineOverDem(*alone, nullptr, 0, hiaBilinear), 0) << "no viewer";
}

TEST_F(MeasureTest, ALineNeedingOverTenMillionSamplesIsRefused)
{
    // At 10 m a step this length needs MaxSurfaceSamples + 2 steps, just past the limit.
    TGIS_Shape& line = Line({{1000, 1975}, {1000 + 10 * MaxSurfaceSamples + 20, 1975}});
    EXPECT_THROW(fMeasure.MeasureLineOverDem(line, nullptr, 0, hiaBilinear), EMvException);
    // 1000 steps are accepted, although most of this line lies beyond the raster's edge at 1060.
    TGIS_Shape& fits = Line({{1000, 1975}, {1000 + 10 * 1000, 1975}});
    EXPECT_GT(fMeasure.MeasureLineOverDem(fits, nullptr, 0, hiaBilinear), 0);
}

} // namespace
