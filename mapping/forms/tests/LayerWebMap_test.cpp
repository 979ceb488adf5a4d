/*
 * Drives the web-map layer through a double of the browser view, which records navigations and
 * scripts and plays back the page's answers, so no real page or network is needed. Each fixture
 * test asks for an extent or loads a configuration, then checks what reached the view, what the
 * loaded event reported and where the picture lies. The viewer works in metres of an Australian
 * grid, the page in degrees and the layer in Web Mercator, so many of the expected values are
 * corners converted between them.
 */
#include "mapping/forms/qvmLayerWebMapP.h"

#include "mapping/forms/tests/WebMapTestSupport.h"
#include "mapping/layers/Map.Layers.Utils.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "ui/forms/MvMeter.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Canberra's part of GDA 94 MGA zone 55.
const TGIS_Extent FarmExtent{690000, 6090000, 700000, 6100000};

// Gives the expected corners through the same coordinate library, so the tests check how the layer
// uses its corners and not the projection formula.
TGIS_Point Mercator(double aLon, double aLat)
{
    return TGIS_CSFactory::WGS84()->ToCS(*TGIS_CSFactory::ByEPSG(3857), {aLon, aLat});
}

// The viewer owns the layer, and fLayer only points to it. The view is declared before the viewer,
// so it is destroyed after the layer that uses it.
class LayerWebMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        auto sky = std::make_shared<TConfiguredWebMapProvider>("Sky");
        fProviders = std::make_shared<TWebMapProviderList>(QList<TWebMapProviderPtr>{sky});
        auto layer = std::make_unique<TQvGis_LayerWebMap>(fProviders, &fView);
        layer->SetName("Imagery");
        layer->SetOnMapTilesLoaded(
            [this](TQvGis_LayerWebMap*, bool aLoaded) { fLoaded << aLoaded; });
        fLayer = layer.get();
        fViewer.SetCS(TGIS_CSFactory::ByEPSG(28355));
        fViewer.Add(std::move(layer));
    }

    // The page shows the corners in a picture of 200 by 100 pixels.
    void PageShows(double aLonSW, double aLatSW, double aLonNE, double aLatNE)
    {
        fView.CompleteNavigation();
        // The picture has to be in place before the answer, because the answer is what sets off
        // the capture.
        fView.Png = PngOf(200, 100);
        fView.Answer(MapAnswer(aLonSW, aLatSW, aLonNE, aLatNE));
    }

    TMapViewDouble fView;
    IWebMapProviderListPtr fProviders;
    TGIS_Viewer fViewer;
    TQvGis_LayerWebMap* fLayer = nullptr;
    QList<bool> fLoaded;
};

TEST(LayerWebMapCreate, WithoutABrowserRaises)
{
    try {
        // The cast selects the constructor that takes a view; a bare nullptr would not say which
        // kind of browser is meant.
        TQvGis_LayerWebMap layer(nullptr, static_cast<IWebMapView*>(nullptr));
        FAIL() << "created";
    } catch (const EMvException& e) {
        EXPECT_EQ("TWebMapBrowser: Map browser is not assigned.", e.Message());
    }
}

TEST_F(LayerWebMap, IsAWebLayerInWebMercatorWhateverItIsGiven)
{
    EXPECT_TRUE(fLayer->SubType().testFlag(TGIS_LayerSubType::Persistent));
    EXPECT_TRUE(fLayer->SubType().testFlag(TGIS_LayerSubType::WebMap));
    EXPECT_TRUE(TWebLayerUtils::IsWebLayer(fLayer));
    EXPECT_EQ(TGIS_LayerKind::Pixel, fLayer->Kind());
    EXPECT_EQ(3857, fLayer->CS()->EPSG());
    // A different system is offered and must be ignored, since the page's picture is always placed
    // in Web Mercator.
    fLayer->SetCS(TGIS_CSFactory::ByEPSG(4326));
    EXPECT_EQ(3857, fLayer->CS()->EPSG());
    // It goes with the grids in the drawing order, not with the farm's pictures.
    EXPECT_EQ(9998, TMapLayerUtils::NewZOrder(*fLayer));
}

TEST_F(LayerWebMap, LoadsThePictureOfTheViewersExtentOnce)
{
    // Success here means that the request was accepted; the picture comes only with the page's
    // answer.
    EXPECT_EQ(lmrSuccess, fLayer->LoadMap(FarmExtent));
    ASSERT_EQ(1, fView.Navigations.size());
    const QUrlQuery query(fView.Navigations.at(0));
    // The query carries degrees, converted from the metres of the farm's south-west corner; the
    // tolerance leaves room for the corners moving a little in the conversion.
    EXPECT_NEAR(149.08, query.queryItemValue("lonSW").toDouble(), 0.05);
    EXPECT_NEAR(-35.32, query.queryItemValue("latSW").toDouble(), 0.05);
    // Type 1 is the satellite map, and createOnly 0 asks for a picture after the answer.
    EXPECT_EQ("1", query.queryItemValue("mapType"));
    EXPECT_EQ("0", query.queryItemValue("createOnly"));
    EXPECT_TRUE(fLayer->Progress()->isVisible());
    EXPECT_EQ("Loading Image Server Layer", fLayer->Progress()->windowTitle());
    // While the page loads nothing more is asked.
    EXPECT_EQ(lmrSuccess, fLayer->LoadMap(FarmExtent));
    EXPECT_EQ(1, fView.Navigations.size());

    PageShows(149, -35.5, 149.2, -35.2);
    EXPECT_EQ(QList<bool>{true}, fLoaded);
    EXPECT_FALSE(fLayer->Progress()->isVisible());
    const TGIS_Point nw = Mercator(149, -35.2);
    const TGIS_Point se = Mercator(149.2, -35.5);
    // The corners are 0.2 degrees of longitude apart over 200 pixels, about 22264 metres, or some
    // 111.3 metres a pixel. The vertical scale is negative because picture rows run down while Y
    // grows northwards.
    EXPECT_NEAR((se.X - nw.X) / 200, fLayer->ImageScaleX(), 1e-6);
    EXPECT_NEAR(-(nw.Y - se.Y) / 100, fLayer->ImageScaleY(), 1e-6);
    const TGIS_Extent extent = fLayer->Extent();
    EXPECT_NEAR(nw.X, extent.XMin, 1e-3);
    EXPECT_NEAR(nw.Y, extent.YMax, 1e-3);
    EXPECT_NEAR(se.X, extent.XMax, 1e-3);
    EXPECT_NEAR(se.Y, extent.YMin, 1e-3);
    EXPECT_EQ(QSize(200, 100), fLayer->Picture().size());
    EXPECT_EQ("Quorvel Web-Map Layer: ", fLayer->FileInfo());

    // The same extent again is there already: only the event, with false.
    EXPECT_EQ(lmrSuccess, fLayer->LoadMap(FarmExtent));
    EXPECT_EQ(1, fView.Navigations.size());
    EXPECT_TRUE(fView.Scripts.isEmpty());
    EXPECT_EQ(QList<bool>({true, false}), fLoaded);
    // Another extent updates the map the page has.
    EXPECT_EQ(lmrSuccess, fLayer->LoadMap(TGIS_Extent{680000, 6080000, 700000, 6100000}));
    EXPECT_EQ(1, fView.Navigations.size());
    ASSERT_EQ(1, fView.Scripts.size());
    // The southern edge lies ten kilometres below the first one, about 0.09 degrees, which takes
    // the first argument from -35.32 to -35.41.
    EXPECT_TRUE(fView.Scripts.at(0).startsWith("updateMap(-35.4"));
}

TEST_F(LayerWebMap, AnInactiveLayerAsksNothing)
{
    fLayer->SetActive(false);
    EXPECT_FALSE(fLayer->IncludeInExtentCalc());
    EXPECT_EQ(lmrSuccess, fLayer->LoadMap(FarmExtent));
    EXPECT_TRUE(fView.Navigations.isEmpty());
    // An inactive layer has nothing to wait for, so it reports true at once and whoever waits for
    // the event can go on.
    EXPECT_EQ(QList<bool>{true}, fLoaded);
    // Activated before its first load, it asks for the extent it was given.
    fViewer.SetVisibleExtent(FarmExtent);
    fLayer->SetActive(true);
    EXPECT_EQ(1, fView.Navigations.size());
}

TEST_F(LayerWebMap, PositionsThatAreNoLatitudeAndLongitudeAskNothing)
{
    fViewer.SetCS(TGIS_CSFactory::Unknown());
    EXPECT_EQ(lmrFailedInvalidLatLon, fLayer->LoadMap(FarmExtent));
    fViewer.SetCS(TGIS_CSFactory::ByEPSG(4326));
    // The system is in degrees here, but a northern edge of 95 lies beyond the pole.
    EXPECT_EQ(lmrFailedInvalidLatLon, fLayer->LoadMap(TGIS_Extent{149, -35, 149.5, 95}));
    EXPECT_TRUE(fView.Navigations.isEmpty());
    // A refused extent is told by the return value alone; the event is not raised.
    EXPECT_TRUE(fLoaded.isEmpty());
}

TEST_F(LayerWebMap, APictureOverTheDateLineTakesItsScaleFromTheWidthAcross)
{
    fLayer->LoadMap(FarmExtent);
    // Subtracting the corners' longitudes gives -340 degrees, yet the picture spans only 20. The
    // scale must come from those 20: about 2226390 metres over 200 pixels, or some 11132 metres a
    // pixel.
    PageShows(170, -20, -170, -10);
    ASSERT_EQ(QList<bool>{true}, fLoaded);
    const TGIS_Point nw = Mercator(170, -10);
    const TGIS_Point se = Mercator(-170, -20);
    // Twenty degrees of longitude across the meridian.
    EXPECT_NEAR(Mercator(20, 0).X - Mercator(0, 0).X, fLayer->ImageScaleX() * 200, 1);
    // The extent keeps the corners as converted, so XMin, at 170 degrees east, is greater than
    // XMax, at 170 west.
    EXPECT_NEAR(nw.X, fLayer->ImageParams().Extent.XMin, 1e-3);
    EXPECT_NEAR(se.X, fLayer->ImageParams().Extent.XMax, 1e-3);
}

TEST_F(LayerWebMap, APictureThatCannotBePlacedLeavesTheLayerAsItWas)
{
    fLayer->LoadMap(FarmExtent);
    fView.CompleteNavigation();
    // The same picture as in the tests that succeed, so only the corner can cause the refusal.
    fView.Png = PngOf(200, 100);
    // Its north-west corner on the equator at the prime meridian.
    fView.Answer(MapAnswer(0, -1, 1, 0));
    EXPECT_EQ(QList<bool>{false}, fLoaded);
    EXPECT_TRUE(fLayer->Picture().isNull());
}

TEST_F(LayerWebMap, TheStoredOffsetShiftsThePictureAndIsWrittenBack)
{
    const QString config = QvTest::TempPath("Imagery.ttkstyle");
    QvTest::WriteFile(config, "[TatukGIS Layer]\nTransparency=80\nWebMap.Provider=Sky\n"
                              "WebMap.Offset.X=12.5\nWebMap.Offset.Y=-3\n");
    fLayer->SetConfigName(config);
    fLayer->LoadConfig();
    EXPECT_EQ(80, fLayer->Transparency());
    EXPECT_EQ((TGIS_Point{12.5, -3}), fLayer->LayerOffsetP());
    EXPECT_EQ("Sky", fLayer->WebMapProvider()->GetMapProviderName());
    // The layer takes the WebMap lines for itself and leaves none among its general parameters.
    EXPECT_TRUE(fLayer->Params().Lines().Lines.isEmpty());

    fLayer->LoadMap(FarmExtent);
    PageShows(149, -35.5, 149.2, -35.2);
    const TGIS_Point nw = Mercator(149, -35.2);
    // The offset is added in metres to the converted corner: 12.5 to the east and 3 to the south.
    EXPECT_NEAR(nw.X + 12.5, fLayer->Extent().XMin, 1e-3);
    EXPECT_NEAR(nw.Y - 3, fLayer->Extent().YMax, 1e-3);

    fLayer->SaveConfig();
    const QStringList lines =
        QString::fromUtf8(QvTest::ReadFile(config)).split(QRegularExpression("\r?\n"));
    QStringList keys;
    // Keeps the part before the first equals sign, in file order. The comparison below is between
    // ordered lists, so a moved, missing or doubled key fails. The extent's keys were not in the
    // file read and come with the save.
    for (const QString& line : lines)
        if (line.startsWith("WebMap."))
            keys << line.section('=', 0, 0);
    EXPECT_EQ(
        QStringList({"WebMap.Provider", "WebMap.Offset.X", "WebMap.Offset.Y", "WebMap.Extent.XMin",
                     "WebMap.Extent.XMax", "WebMap.Extent.YMin", "WebMap.Extent.YMax"}),
        keys);
    EXPECT_TRUE(lines.contains("WebMap.Offset.X=12.5"));
}

TEST_F(LayerWebMap, AnUnknownProviderInTheConfigurationRaises)
{
    const QString config = QvTest::TempPath("Imagery.ttkstyle");
    // The fixture's list holds only "Sky", so this name cannot be found.
    QvTest::WriteFile(config, "[TatukGIS Layer]\nWebMap.Provider=Gone\n");
    fLayer->SetConfigName(config);
    try {
        fLayer->LoadConfig();
        FAIL() << "read";
    } catch (const EMvException& e) {
        EXPECT_EQ("TQvGis_LayerWebMap.applyConfigOptions: no web-map provider for \"Gone\"",
                  e.Message());
    }
    // The error must not leave behind a layer that counts as open.
    EXPECT_FALSE(fLayer->IsOpened());
}

} // namespace
