/*
 * Checks how web layers are told from farm layers, which extent and selection style a viewer ends
 * up with, where a new raster goes in the drawing order and when a layer gets a style file. Each
 * test fills its own viewer with small layers through the helpers below and calls the utilities on
 * it. The viewer owns the layers, so the raw pointers the helpers return are good only while that
 * viewer lives. Several tests add layers step by step, and each expected value depends on the
 * layers added before it.
 */
#include "mapping/layers/Map.Layers.Utils.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A tile service's layer with the extent it covers; nothing is fetched.
class TTestWebTiles : public TGIS_LayerWebTiles
{
public:
    explicit TTestWebTiles(const TGIS_Extent& extent)
        : fExtent(extent)
    {}
    TGIS_Extent Extent() const override { return fExtent; }

private:
    TGIS_Extent fExtent;
};

template <class TLayer, class... TArgs>
TLayer* AddLayer(TGIS_Viewer& viewer, const QString& name, int zOrder, TArgs&&... args)
{
    auto layer = std::make_unique<TLayer>(std::forward<TArgs>(args)...);
    layer->SetName(name);
    layer->SetZOrder(zOrder);
    // The pointer is taken before the move, since the unique_ptr is null once the viewer has the
    // layer.
    TLayer* added = layer.get();
    viewer.Add(std::move(layer));
    return added;
}

// Adds a layer with one square standing on y = 0; the ring repeats its first point to close. With
// x = 100 and side = 10 the extent is 100, 0 to 110, 10.
TGIS_LayerVector* AddSquares(TGIS_Viewer& viewer, const QString& name, double x, double side)
{
    auto* layer = AddLayer<TGIS_LayerVector>(viewer, name, 0);
    layer->AddShape(TGIS_ShapeType::Polygon)
        ->AddPart({{x, 0}, {x, side}, {x + side, side}, {x + side, 0}, {x, 0}});
    return layer;
}

// Writes a real file and opens it, which is what makes the layer count as a grid, unlike the bare
// pixel layers in the tests. The file is named after the layer, so two grids need different names.
TGIS_LayerPixel* AddGrid(TGIS_Viewer& viewer, const QString& name, int zOrder)
{
    const QString path = QvTest::TempPath(name + QStringLiteral(".tif"));
    QvMaps::WriteGrid(
        path, 0, 100, 10, 10, 10, [](double, double) { return 1.0; }, 0);
    auto* layer = AddLayer<TGIS_LayerPixel>(viewer, name, zOrder);
    layer->SetPath(path);
    layer->Open();
    return layer;
}

} // namespace

TEST(WebLayerUtils, WebLayersAreToldFromFarmLayers)
{
    TGIS_Viewer viewer;
    // A viewer without layers counts as having only web layers.
    EXPECT_TRUE(TWebLayerUtils::ViewerHasOnlyWebLayers(viewer));
    auto* wms = AddLayer<TGIS_LayerWMS>(viewer, QStringLiteral("wms"), 0);
    wms->AddSubLayer(std::make_unique<TGIS_LayerPixel>());
    TGIS_Layer* sub = wms->SubLayers().first();
    // Made inactive so that the two counts below differ.
    AddLayer<TGIS_LayerWFS>(viewer, QStringLiteral("wfs"), 0)->SetActive(false);
    AddLayer<TGIS_LayerWMTS>(viewer, QStringLiteral("wmts"), 0);
    AddLayer<TGIS_LayerWCS>(viewer, QStringLiteral("wcs"), 0);
    AddLayer<TGIS_LayerWebTiles>(viewer, QStringLiteral("tiles"), 0);
    EXPECT_TRUE(TWebLayerUtils::ViewerHasOnlyWebLayers(viewer));
    TGIS_LayerVector* farm = AddSquares(viewer, QStringLiteral("paddocks"), 0, 10);

    EXPECT_TRUE(TWebLayerUtils::LayerIsWMS(sub));
    // A sublayer leads to the WMS layer that holds it, and a WMS layer leads to itself.
    EXPECT_EQ(TWebLayerUtils::IsWMSLayer(sub), wms);
    EXPECT_EQ(TWebLayerUtils::IsWMSLayer(wms), wms);
    EXPECT_EQ(TWebLayerUtils::IsWMSLayer(farm), nullptr);
    EXPECT_TRUE(TWebLayerUtils::IsWebLayer(sub));
    EXPECT_FALSE(TWebLayerUtils::IsWebLayer(farm));
    EXPECT_FALSE(TWebLayerUtils::IsWebLayer(nullptr));
    EXPECT_TRUE(TWebLayerUtils::LayerIsWebTiles(viewer.Get(QStringLiteral("tiles"))));
    EXPECT_FALSE(TWebLayerUtils::LayerIsWebTiles(wms));
    // The five are wms, wfs, wmts, wcs and tiles; the WMS sublayer is not counted on its own. With
    // true the inactive wfs is left out, which gives 4.
    EXPECT_EQ(TWebLayerUtils::WebLayerCount(viewer, false), 5);
    EXPECT_EQ(TWebLayerUtils::WebLayerCount(viewer, true), 4);
    EXPECT_TRUE(TWebLayerUtils::WebLayerExistsInViewer(viewer, true));
    EXPECT_FALSE(TWebLayerUtils::ViewerHasOnlyWebLayers(viewer));
}

TEST(WebLayerUtils, TheFullExtentWithoutWebLayers)
{
    // Only a tile layer: the smaller of the viewer's extent and the layer's.
    TGIS_Viewer tilesOnly;
    AddLayer<TTestWebTiles>(tilesOnly, QStringLiteral("tiles"), 0, TGIS_Extent{0, 0, 50, 50});
    EXPECT_EQ(TWebLayerUtils::ExtentExcludingWebLayers(tilesOnly), (TGIS_Extent{0, 0, 50, 50}));

    // Two web layers and nothing else with an extent: the visible extent.
    TGIS_Viewer twoWeb;
    AddLayer<TTestWebTiles>(twoWeb, QStringLiteral("a"), 0, TGIS_Extent{0, 0, 50, 50});
    AddLayer<TTestWebTiles>(twoWeb, QStringLiteral("b"), 0, TGIS_Extent{0, 0, 10, 10});
    // Differs from the extents of both layers, so the result can only have come from the visible
    // extent.
    twoWeb.SetVisibleExtent({1, 2, 3, 4});
    EXPECT_EQ(TWebLayerUtils::ExtentExcludingWebLayers(twoWeb), (TGIS_Extent{1, 2, 3, 4}));
    EXPECT_EQ(SmallestWebLayerExtent(twoWeb), (TGIS_Extent{0, 0, 10, 10}));

    TGIS_Viewer farm;
    AddLayer<TTestWebTiles>(farm, QStringLiteral("world"), 0, TGIS_Extent{-2e7, -2e7, 2e7, 2e7});
    AddSquares(farm, QStringLiteral("paddocks"), 100, 10);
    AddSquares(farm, QStringLiteral("tracks"), 200, 5);
    // The union of the two farm layers: paddocks covers x 100 to 110 and y 0 to 10, tracks x 200
    // to 205 and y 0 to 5. The world layer would have stretched it to 2e7 on each side.
    EXPECT_EQ(TWebLayerUtils::ExtentExcludingWebLayers(farm), (TGIS_Extent{100, 0, 205, 10}));
    ZoomToFullExtentExcludingWebLayers(farm);
    EXPECT_EQ(farm.VisibleExtent(), (TGIS_Extent{100, 0, 205, 10}));
    // The zoom moves the view without leaving it confined to the farm.
    EXPECT_EQ(farm.RestrictedExtent(), GisWholeWorld());

    TGIS_Viewer noWeb;
    AddSquares(noWeb, QStringLiteral("paddocks"), 0, 10);
    ZoomToFullExtentExcludingWebLayers(noWeb);
    EXPECT_EQ(noWeb.VisibleExtent(), (TGIS_Extent{0, 0, 10, 10}));
}

TEST(WebLayerUtils, SelectionStyleByMode)
{
    struct Case
    {
        int mode;
        bool outlineOnly;
        int width;
    };
    // Only mode 2 draws the outline alone, with width 3; the other modes tried here, 3 included,
    // give a filled selection with width 100.
    for (const Case& c :
         {Case{2, true, 3}, Case{0, false, 100}, Case{1, false, 100}, Case{3, false, 100}}) {
        TGIS_Viewer viewer;
        // Both settings start at values that no case expects, so a check passes only if
        // SetSelectionStyle has written that setting.
        viewer.SetSelectionOutlineOnly(!c.outlineOnly);
        viewer.SetSelectionWidth(-1);
        SetSelectionStyle(viewer, c.mode);
        EXPECT_EQ(viewer.SelectionOutlineOnly(), c.outlineOnly) << c.mode;
        EXPECT_EQ(viewer.SelectionWidth(), c.width) << c.mode;
    }
}

TEST(MapLayerUtils, ANewRasterGoesBelowTheRastersItBelongsWith)
{
    TGIS_Viewer viewer;
    TGIS_LayerVector* vector = AddSquares(viewer, QStringLiteral("paddocks"), 0, 10);
    vector->SetZOrder(7);
    // A vector layer keeps the order it has.
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*vector), 7);

    auto* photo = AddLayer<TGIS_LayerPixel>(viewer, QStringLiteral("photo"), 0);
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*photo), 9998) << "the only raster";
    AddLayer<TGIS_LayerPixel>(viewer, QStringLiteral("aerial"), 5);
    // One below the lowest other picture: aerial is at 5, so 4. The photo's own 0 is left out, or
    // the result would be -1.
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*photo), 4);
    AddLayer<TGIS_LayerWMS>(viewer, QStringLiteral("wms"), 2);
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*photo), 4) << "WMS layers are not counted for a picture";
    auto* tiles = AddLayer<TGIS_LayerWebTiles>(viewer, QStringLiteral("tiles"), 0);
    // The lowest of photo at 0, aerial at 5 and wms at 2 is 0, which gives -1.
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*tiles), -1) << "the picture at 0 counts for web tiles";

    auto* wms2 = AddLayer<TGIS_LayerWMS>(viewer, QStringLiteral("WMS2"), 0);
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*wms2), -1) << "every raster counts for a WMS layer";

    TGIS_LayerPixel* dem = AddGrid(viewer, QStringLiteral("dem"), 3);
    // Grids are compared only with grids, so the pictures and web layers already in the viewer do
    // not matter.
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*dem), 9998) << "no other grid; itself is not counted";
    AddGrid(viewer, QStringLiteral("slope"), 8);
    // One below slope at 8; the layer's own 3 does not count.
    EXPECT_EQ(TMapLayerUtils::NewZOrder(*dem), 7);

    TGIS_LayerPixel alone;
    EXPECT_EQ(TMapLayerUtils::NewZOrder(alone), 0) << "no viewer";
}

TEST(WebLayerUtils, AFarmLayerGetsAStyleFileOfItsOwn)
{
    const QString folder = QvTest::TempPath(QStringLiteral("maps"));
    // The folder must exist before a style file can be written into it.
    QDir().mkpath(folder);
    TGIS_Viewer viewer;
    TGIS_LayerVector* farm = AddSquares(viewer, QStringLiteral("paddocks"), 0, 10);
    farm->SetPath(folder + QStringLiteral("/paddocks.shp"));
    EnsureStyleFile(*farm);
    // The style file's name is the whole path with .ttkstyle added, so the .shp stays in it.
    EXPECT_EQ(farm->ConfigName(), folder + QStringLiteral("/paddocks.shp.ttkstyle"));
    EXPECT_TRUE(QFile::exists(farm->ConfigName()));

    TGIS_LayerVector* styled = AddSquares(viewer, QStringLiteral("tracks"), 0, 10);
    styled->SetPath(folder + QStringLiteral("/tracks.shp"));
    // A layer that already names a style file keeps that name, even though no such file has been
    // written here.
    styled->SetConfigName(folder + QStringLiteral("/tracks.shp.ini"));
    auto* tiles = AddLayer<TGIS_LayerWebTiles>(viewer, QStringLiteral("tiles"), 0);
    tiles->SetPath(folder + QStringLiteral("/tiles"));
    // Has a path and shapes like the paddocks layer, so it is the name that keeps it from getting
    // a style file.
    TGIS_LayerVector* temp = AddSquares(viewer, QStringLiteral("xQvTempLayer1"), 0, 10);
    temp->SetPath(folder + QStringLiteral("/temp.shp"));
    // Taken after the paddocks style file was written, so a file added by the calls below would
    // show as a difference.
    const auto before = QvMaps::FolderContents(folder);
    // The casts give the braced list one element type; with differing pointer types it could not
    // be deduced.
    for (TGIS_Layer* layer : {static_cast<TGIS_Layer*>(styled), static_cast<TGIS_Layer*>(tiles),
                              static_cast<TGIS_Layer*>(temp)})
        EnsureStyleFile(*layer);
    EXPECT_EQ(QvMaps::FolderContents(folder), before);
    EXPECT_EQ(styled->ConfigName(), folder + QStringLiteral("/tracks.shp.ini"));
    EXPECT_TRUE(tiles->ConfigName().isEmpty());
    EXPECT_TRUE(temp->ConfigName().isEmpty());
}
