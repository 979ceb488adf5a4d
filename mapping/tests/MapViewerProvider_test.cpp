/*
 * Checks the viewer store and the free functions that inspect or adjust map layers. The first test
 * passes one shared viewer between two provider objects. The layer tests build small layers, call
 * a function and read back both its result and the state it leaves on the layer. The last test
 * also writes a grid and a picture to temporary paths, because the grid search needs layers opened
 * from files.
 */
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <gtest/gtest.h>

namespace {

// Places the points at (0,0), (1,0) and so on, with one part each. A count of 0 gives a named
// layer without shapes, and the caller owns the result.
std::unique_ptr<TGIS_LayerVector> LayerOfShapes(int count)
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetName(QStringLiteral("paddocks"));
    for (int i = 0; i < count; ++i)
        layer->AddShape(TGIS_ShapeType::Point)->AddPart({{double(i), 0}});
    return layer;
}

} // namespace

TEST(MapViewerProvider, EveryProviderHandsOutTheOneStoredViewer)
{
    TMapViewerProvider first;
    TMapViewerProvider second;
    // The stored viewer outlives a single provider, so one left behind by an earlier test would
    // fail here. This test ends with the store emptied again.
    EXPECT_EQ(first.GetMapViewer(), nullptr);
    auto viewer = std::make_shared<TGIS_Viewer>();
    first.SetMapViewer(viewer);
    EXPECT_EQ(second.GetMapViewer(), viewer);
    second.SetMapViewer(nullptr);
    EXPECT_EQ(first.GetMapViewer(), nullptr);
    // Only the local pointer may remain; a copy still held by the store would make the count 2.
    EXPECT_EQ(viewer.use_count(), 1) << "the emptied provider lets go of the viewer";
}

TEST(MapLayerTests, ALargeLayerIsCountedOnceUpToTheLimit)
{
    struct TCase
    {
        int Shapes;
        bool Large;
        int Tag;
    };
    // Counting stops at the limit: 7000 shapes leave 5000 in the tag, while 4999 stays below it
    // and is kept exactly.
    for (const TCase& c : {TCase{4999, false, 4999}, TCase{7000, true, 5000}, TCase{1, false, 1}}) {
        SCOPED_TRACE(c.Shapes);
        auto layer = LayerOfShapes(c.Shapes);
        EXPECT_EQ(IsLargeLayer(layer.get()), c.Large);
        EXPECT_EQ(layer->Tag(), c.Tag);
        // Only the 7000 case can tell a kept count from a new one, because the smaller layers
        // would not be large either way.
        for (TGIS_Shape* shape : layer->Shapes())
            shape->Delete();
        EXPECT_EQ(IsLargeLayer(layer.get()), c.Large) << "the second call takes the kept count";
    }
    // A result of zero shapes is not final. The same layer becomes large after 5000 shapes are
    // added, so reaching the limit exactly is enough.
    auto empty = LayerOfShapes(0);
    EXPECT_FALSE(IsLargeLayer(empty.get()));
    for (int i = 0; i < 5000; ++i)
        empty->AddShape(TGIS_ShapeType::Point);
    EXPECT_TRUE(IsLargeLayer(empty.get())) << "an empty layer is counted again";
    EXPECT_FALSE(IsLargeLayer(nullptr));
}

TEST(MapLayerTests, NegativeBandNumbersBecomeZero)
{
    struct TCase
    {
        int Red, Green, Blue;
        bool Changed;
        int NewRed, NewGreen, NewBlue;
    };
    // Zero is left alone and reports no change. In the last row both -2 and -7 become 0 while 3
    // stays, with one true for the two corrections.
    const TCase cases[] = {
        {-1, 1, 2, true, 0, 1, 2},
        {0, 1, 2, false, 0, 1, 2},
        {3, -2, -7, true, 3, 0, 0},
    };
    for (const TCase& c : cases) {
        TGIS_LayerPixel layer;
        TGIS_ParamsSection& params = layer.Params();
        params.SetAsInteger(QStringLiteral("Pixel.RedBand"), c.Red);
        params.SetAsInteger(QStringLiteral("Pixel.GreenBand"), c.Green);
        params.SetAsInteger(QStringLiteral("Pixel.BlueBand"), c.Blue);
        // The reference in params was taken before this call, so the reads below see what the
        // function wrote into the layer's own section.
        EXPECT_EQ(FixPixelBands(&layer), c.Changed);
        EXPECT_EQ(params.PixelRedBand(), c.NewRed);
        EXPECT_EQ(params.PixelGreenBand(), c.NewGreen);
        EXPECT_EQ(params.PixelBlueBand(), c.NewBlue);
    }
    EXPECT_FALSE(FixPixelBands(nullptr));
}

TEST(MapLayerTests, VegetationFieldsGridLayersAndCopiedSettings)
{
    TGIS_LayerVector plain;
    plain.AddField(QStringLiteral("TEXT"), TGIS_FieldType::String, 10, 0);
    EXPECT_FALSE(IsVegetationMapLayer(&plain));
    // One of these fields is enough. Each gets a layer of its own, so no field can pass because of
    // another.
    for (const char* field : {"RVM_CAT", "VM_POLY", "VM_STATUS", "PMAV_CAT"}) {
        TGIS_LayerVector veg;
        veg.AddField(QString::fromLatin1(field), TGIS_FieldType::String, 10, 0);
        EXPECT_TRUE(IsVegetationMapLayer(&veg)) << field;
    }
    EXPECT_FALSE(IsVegetationMapLayer(nullptr));

    const QString grid = QvTest::TempPath(QStringLiteral("dem.tif"));
    QvMaps::WriteGrid(
        grid, 0, 100, 10, 10, 10, [](double, double) { return 5.0; }, 28355);
    const QString picture = QvTest::TempPath(QStringLiteral("photo.png"));
    QvMaps::WritePicture(picture, 8, 8, 0, 100, 10);
    TGIS_Viewer viewer;
    EXPECT_EQ(FindFirstGridLayer(&viewer), nullptr);
    // The picture is added before the grid, so the search must pass over a pixel layer that is no
    // grid. Each layer is opened before its ownership moves to the viewer.
    for (const auto& [name, path] : {std::pair{"photo", picture}, std::pair{"dem", grid}}) {
        auto layer = std::make_unique<TGIS_LayerPixel>();
        layer->SetName(QString::fromLatin1(name));
        layer->SetPath(path);
        layer->Open();
        viewer.Add(std::move(layer));
    }
    ASSERT_NE(FindFirstGridLayer(&viewer), nullptr);
    EXPECT_EQ(FindFirstGridLayer(&viewer)->Name(), QStringLiteral("dem"));

    TGIS_Layer& source = *viewer.Items(0);
    source.SetTransparency(40);
    source.SetAddition(3);
    source.SetCachedPaint(true);
    source.SetDormantMode(2);
    source.CustomData() = QStringList{QStringLiteral("QvMap.Theme.Name=Soils")};
    viewer.SetIncrementalPaint(false);
    TGIS_LayerVector target;
    // The source is a pixel layer and the target a vector layer, so the copied settings must not
    // depend on the kind of layer.
    CopyLayerSettings(source, target);
    EXPECT_EQ(target.Transparency(), 40);
    EXPECT_EQ(target.Addition(), 3);
    EXPECT_TRUE(target.CachedPaint());
    EXPECT_EQ(target.DormantMode(), 2);
    EXPECT_EQ(target.CustomData(), source.CustomData());
    source.CustomData().clear();
    EXPECT_EQ(target.CustomData().size(), 1) << "a copy, not a share";
}
