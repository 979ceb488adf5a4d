/*
 * Turns the map captured from a web page into a placed raster layer. LoadMap converts the wanted
 * extent to longitudes and latitudes and passes it to the browser, whose answer arrives in
 * TilesLoaded. From there UpdateLayer works out the placing with GetPictureParams, copies the
 * picture and calls Open, which fills the pixel geometry for the PNG layer. fExtentLastRequested
 * holds back repeated requests, and fIsLoadingPage holds back requests while the page itself is
 * loading. The offset is taken off when asking and put back when placing, so both sides must
 * change together.
 */
#include "mapping/forms/qvmLayerWebMapP.h"

#include "core/base/MvExcept.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "platform/gis/GisViewer.h"
#include "ui/forms/MvMeter.h"

#include <cmath>

namespace {

constexpr int WebMercator = 3857;

const QString KeyProvider = QStringLiteral("WebMap.Provider");
const QString KeyOffsetX = QStringLiteral("WebMap.Offset.X");
const QString KeyOffsetY = QStringLiteral("WebMap.Offset.Y");
const QString KeyExtentXMin = QStringLiteral("WebMap.Extent.XMin");
const QString KeyExtentXMax = QStringLiteral("WebMap.Extent.XMax");
const QString KeyExtentYMin = QStringLiteral("WebMap.Extent.YMin");
const QString KeyExtentYMax = QStringLiteral("WebMap.Extent.YMax");

// LoadMap compares degrees with this; 1e-7 of a degree of latitude is about a centimetre on the
// ground.
bool Same(double a, double b)
{
    return std::abs(a - b) < 1e-7;
}

bool SameExtent(const TGIS_Extent& a, const TGIS_Extent& b)
{
    return Same(a.XMin, b.XMin) && Same(a.YMin, b.YMin) && Same(a.XMax, b.XMax) &&
           Same(a.YMax, b.YMax);
}

// Tells this layer's own settings from those left to the PNG layer.
bool IsWebMapKey(const QString& aLine)
{
    return aLine.startsWith(QLatin1String("WebMap."), Qt::CaseInsensitive);
}

// Every row of the picture in bytes, raised to a multiple of four.
int RowBytes(int aBytes)
{
    // Integer division does the rounding: 10 gives 13 / 4 = 3, so 12, while 12 gives 15 / 4 = 3
    // and stays 12.
    return (aBytes + 3) / 4 * 4;
}

} // namespace

TQvGis_LayerWebMap::TQvGis_LayerWebMap(IWebMapProviderListPtr aWebMapProvider,
                                       IWebMapView* aWebBrowser)
    : fWebMapProviderList(std::move(aWebMapProvider))
{
    if (!aWebBrowser)
        throw EMvException(QStringLiteral("TWebMapBrowser: Map browser is not assigned."));
    fMapBrowser = std::make_unique<TWebMapBrowser>(aWebBrowser);
    Construct();
}

TQvGis_LayerWebMap::TQvGis_LayerWebMap(IWebMapProviderListPtr aWebMapProvider,
                                       QWidget* aBrowserParent)
    : fWebMapProviderList(std::move(aWebMapProvider))
{
    fMapBrowser = std::make_unique<TWebMapBrowser>(aBrowserParent);
    Construct();
}

// The browser holds a callback that captures this layer, so it goes while the layer's other
// members still exist.
TQvGis_LayerWebMap::~TQvGis_LayerWebMap()
{
    fProgress.reset();
    fMapBrowser.reset();
}

// Shared by both constructors, which must have made fMapBrowser first. AssignCS has to come before
// the validity extent is read, as it sets fCS.
void TQvGis_LayerWebMap::Construct()
{
    fProgress = std::make_unique<TfrmProgress>();
    SetSubType(SubType() | TGIS_LayerSubType::Persistent | TGIS_LayerSubType::WebMap);
    fIncludeInExtentCalc = true;
    AssignCS();
    fMapBrowser->SetOnMapTilesLoaded(
        [this](TWebMapBrowser* aSender, bool aLoaded) { TilesLoaded(aSender, aLoaded); });
    // Width and height of the projected world, which GetPictureParams adds when a map wraps round.
    const TGIS_Extent validity = fCS->ValidityExtent();
    fCsExtentRange = {validity.XMax - validity.XMin, validity.YMax - validity.YMin};
}

void TQvGis_LayerWebMap::AssignCS()
{
    TGIS_CSCoordinateSystemPtr cs = TGIS_CSFactory::ByEPSG(WebMercator);
    if (!cs || cs->EPSG() != WebMercator || !cs->IsProjected())
        throw EMvException(QStringLiteral("AssignCS: Could not create CS for web layer"));
    fCS = cs;
    // Calls the base directly, because this class's own SetCS ignores what it is given.
    TGIS_LayerPNG::SetCS(cs);
}

void TQvGis_LayerWebMap::SetCS(const TGIS_CSCoordinateSystemPtr&)
{
    // The web map is always drawn in web Mercator.
}

TWebMapProvider* TQvGis_LayerWebMap::WebMapProvider() const
{
    return fMapBrowser->WebMapProvider();
}

void TQvGis_LayerWebMap::SetWebMapProvider(const TWebMapProviderPtr& aValue)
{
    fMapBrowser->SetWebMapProvider(aValue);
}

double TQvGis_LayerWebMap::GetMapInfo(TWebMapInfoElement idx) const
{
    return fMapBrowser->GetMapInfo(idx);
}

void TQvGis_LayerWebMap::SetMapType(TWebMapType aMapType)
{
    fMapBrowser->SetMapType(aMapType);
}

void TQvGis_LayerWebMap::Stop()
{
    fMapBrowser->Stop();
}

// From the viewer's coordinate system to X as longitude and Y as latitude. An empty point stands
// for failure: no viewer, no known system, or a conversion that raises.
TGIS_Point TQvGis_LayerWebMap::ToLatLon(const TGIS_Point& aPoint) const
{
    if (!Viewer() || !Viewer()->CS() || Viewer()->CS()->IsUnknown())
        return {};
    try {
        return Viewer()->CS()->ToCS(*TGIS_CSFactory::WGS84(), aPoint);
    } catch (const EGIS_Exception&) {
        return {};
    }
}

// Success means the request was accepted or needed no work, not that a picture is there; that is
// told through the tiles-loaded handler.
TLoadMapResult TQvGis_LayerWebMap::LoadMap(const std::optional<TGIS_Extent>& aExtent)
{
    // A request made while the page loads is dropped, and its extent is not remembered.
    if (fIsLoadingPage)
        return lmrSuccess;
    // An inactive layer leaves the browser alone. It keeps the extent for its first activation and
    // still calls the handler, so a listener waiting for an answer gets one.
    if (!Active()) {
        if (aExtent)
            fVeryFirstRequestedExtent = aExtent;
        RaiseTilesLoaded(true);
        return lmrSuccess;
    }
    // Without a viewer the conversion below yields empty points, and the call ends as
    // lmrFailedInvalidLatLon even when an extent was passed.
    const TGIS_Extent extent =
        aExtent ? *aExtent : (Viewer() ? Viewer()->VisibleExtent() : GisNoWorld());
    // The reverse of the shift in GetPictureParams. With the viewer in web Mercator and an offset
    // of 10, a view starting at X 1000 asks for the map from 990, which is then placed at 1000
    // again.
    const TGIS_Point sw = ToLatLon({extent.XMin - fOffset.X, extent.YMin - fOffset.Y});
    const TGIS_Point ne = ToLatLon({extent.XMax - fOffset.X, extent.YMax - fOffset.Y});
    if (sw == TGIS_Point{} || ne == TGIS_Point{} || !IsValidLatLon(sw) || !IsValidLatLon(ne))
        return lmrFailedInvalidLatLon;
    const TGIS_Extent requested{sw.X, sw.Y, ne.X, ne.Y};
    // The browser is not asked again for the same place. Passing false keeps the present picture
    // and tells the handler that nothing new was loaded.
    if (SameExtent(requested, fExtentLastRequested)) {
        TilesLoaded(fMapBrowser.get(), false);
        return lmrSuccess;
    }
    fZoomingToFullExtent = false;
    fExtentLastRequested = requested;
    if (fMapBrowser->MapCreated()) {
        fMapBrowser->UpdateMap(requested);
    } else {
        // Set for the page load alone and cleared in TilesLoaded; later moves of an existing map
        // go through UpdateMap without it.
        fIsLoadingPage = true;
        fMapBrowser->NavigateToMap(requested, wmtSatellite, false);
        fProgress->Execute(QStringLiteral("Loading Image Server Layer"));
        fProgress->SetStatus(QString());
        fProgress->ShowDummyProgress();
    }
    return lmrSuccess;
}

void TQvGis_LayerWebMap::RaiseTilesLoaded(bool aLoaded)
{
    if (fOnMapTilesLoaded)
        fOnMapTilesLoaded(this, aLoaded);
}

void TQvGis_LayerWebMap::TilesLoaded(TWebMapBrowser*, bool aLoaded)
{
    // Cleared before the handler runs, so a LoadMap called from the handler is not dropped.
    fIsLoadingPage = false;
    if (fProgress->isVisible())
        fProgress->HideProgress();
    if (aLoaded && UpdateLayer()) {
        // Set once a picture has really been taken; until then each activation tries a first load.
        fVeryFirstLoadDone = true;
        RaiseTilesLoaded(true);
    } else {
        RaiseTilesLoaded(false);
    }
}

// Places the browser's picture by projecting its north-west and south-east corners. On false the
// output may be half filled, so callers pass a local and copy it after success.
bool TQvGis_LayerWebMap::GetPictureParams(TWebMapImageProperties& aParams) const
{
    const QImage& image = fMapBrowser->MapImage();
    if (image.width() == 0 || image.height() == 0)
        return false;
    // Points at the browser's own image; callers replace it with their copy.
    aParams.Image = &image;
    aParams.ImageWidth = image.width();
    aParams.ImageHeight = image.height();
    const double west = fMapBrowser->GetMapInfo(wmieLonSW);
    const double south = fMapBrowser->GetMapInfo(wmieLatSW);
    const double east = fMapBrowser->GetMapInfo(wmieLonNE);
    const double north = fMapBrowser->GetMapInfo(wmieLatNE);
    TGIS_Point nw;
    TGIS_Point se;
    try {
        const auto wgs84 = TGIS_CSFactory::WGS84();
        nw = wgs84->ToCS(*fCS, {west, north});
        se = wgs84->ToCS(*fCS, {east, south});
    } catch (const EGIS_Exception&) {
        return false;
    }
    // A map over the 180° meridian has its east edge on the far side of the world.
    const double eastX = nw.X > se.X ? se.X + fCsExtentRange.X : se.X;
    // With a world 40,075,017 m wide, a map from 179° to -179° has edges at X 19,926,189 and
    // -19,926,189. The east edge becomes 20,148,828, and the width 222,639 m instead of a negative
    // number.
    const double width = eastX - nw.X;
    if (width < 0)
        return false;
    const double northY = se.Y > nw.Y ? nw.Y + fCsExtentRange.Y : nw.Y;
    const double height = northY - se.Y;
    if (height < 0)
        return false;
    if (nw == TGIS_Point{} || se == TGIS_Point{})
        return false;
    // Metres per pixel: 222,639 m over 1000 pixels gives about 222.6. The vertical scale is
    // negative because rows run down the picture while Y grows northwards.
    aParams.ScaleX = width / aParams.ImageWidth;
    aParams.ScaleY = -std::abs(height / aParams.ImageHeight);
    aParams.Extent = {nw.X + fOffset.X, se.Y + fOffset.Y, se.X + fOffset.X, nw.Y + fOffset.Y};
    return true;
}

// Takes over the browser's present picture and reopens the layer with it. False means there was
// nothing to place, and the former picture stays.
bool TQvGis_LayerWebMap::UpdateLayer()
{
    TWebMapImageProperties params;
    if (!GetPictureParams(params))
        return false;
    fImgParams = params;
    TGIS_Viewer* viewer = Viewer();
    // The viewer stays locked while picture, stream and geometry are exchanged; the unlock is
    // repeated on the failing path so that an exception cannot leave it locked.
    if (viewer)
        viewer->Lock();
    try {
        // A deep copy, so the layer's picture does not change with the browser's. The pointer in
        // the parameters must then be moved to the copy.
        fMapImage = fMapBrowser->MapImage().copy();
        fImgParams.Image = &fMapImage;
        EnsureStyleFile(*this);
        SetStream(fMapBrowser->ImageStream());
        Open();
        if (!CS() || CS()->EPSG() != WebMercator) {
            AssignCS();
            SaveConfig();
        }
    } catch (...) {
        if (viewer)
            viewer->Unlock();
        throw;
    }
    if (viewer)
        viewer->Unlock();
    return true;
}

// Works with the picture UpdateLayer left, or fetches one itself when there is none yet; if the
// browser has none either, it returns without opening the base layer.
void TQvGis_LayerWebMap::Open()
{
    if (!fInitialised) {
        // From here on LoadConfig and ReadConfigLines do nothing, so stored settings have to be
        // read before the first Open.
        fInitialised = true;
        SetFileInfo(QStringLiteral("Quorvel Web-Map Layer: ") +
                    (WebMapProvider() ? WebMapProvider()->GetMapProviderName() : QString()));
    }
    if (!CS() || CS()->EPSG() == 0)
        AssignCS();
    if (fMapImage.isNull()) {
        TWebMapImageProperties params;
        if (!GetPictureParams(params))
            return;
        fImgParams = params;
        fMapImage = fMapBrowser->MapImage().copy();
        fImgParams.Image = &fMapImage;
        SetStream(fMapBrowser->ImageStream());
    }
    TGIS_PixelGeometry& geometry = Geometry();
    const int width = fMapImage.width();
    const int height = fMapImage.height();
    const int bits = fMapImage.depth();
    geometry.BitWidth = geometry.CellWidth = width;
    geometry.BitHeight = geometry.CellHeight = height;
    // Bits are rounded up to bytes, then to the row multiple: 101 pixels of 24 bits are 303 bytes,
    // stored as 304.
    geometry.LineWidth = RowBytes((width * bits + 7) / 8);
    const bool converted =
        bits == 1 || bits == 4 || bits == 8 || bits == 15 || bits == 16 || bits == 32;
    // The listed depths get an inner row of three bytes a pixel and no palette; other depths, such
    // as 24, keep the row width of the picture.
    geometry.ILineWidth = converted ? RowBytes(3 * width) : geometry.LineWidth;
    if (converted)
        geometry.ColorsNo = 0;
    geometry.ScaleX = fImgParams.ScaleX;
    geometry.ScaleY = -std::abs(fImgParams.ScaleY);
    // The origin is the upper left corner, matching the negative vertical scale.
    geometry.Origin = {fImgParams.Extent.XMin, fImgParams.Extent.YMax};
    TGIS_LayerPNG::Open();
}

// A layer left out of the calculation reports no world, so it does not add to an extent built from
// its layers.
TGIS_Extent TQvGis_LayerWebMap::Extent() const
{
    return fIncludeInExtentCalc ? TGIS_LayerPNG::Extent() : GisNoWorld();
}

void TQvGis_LayerWebMap::LoadConfig()
{
    // Once set up, the layer's place comes from the browser, not from its file.
    if (!fInitialised)
        TGIS_LayerPNG::LoadConfig();
}

// Hands the base the lines without this layer's keys, then reads its own from the full set. A
// missing offset becomes 0, and a missing provider name leaves the browser's provider as it is. A
// name that cannot be resolved marks the layer as not open and raises.
void TQvGis_LayerWebMap::ReadConfigLines(const QStringList& lines)
{
    if (fInitialised)
        return;
    QStringList common;
    for (const QString& line : lines)
        if (!IsWebMapKey(line))
            common << line;
    TGIS_LayerPNG::ReadConfigLines(common);
    TGIS_IniSection section;
    section.Lines = lines;
    fOffset.X = section.Value(KeyOffsetX).toDouble();
    fOffset.Y = section.Value(KeyOffsetY).toDouble();
    const QString name = section.Value(KeyProvider);
    if (name.isEmpty())
        return;
    TWebMapProviderPtr provider =
        fWebMapProviderList ? fWebMapProviderList->ProviderByName(name) : nullptr;
    if (!provider) {
        FOpened = false;
        throw EMvException(
            QStringLiteral("TQvGis_LayerWebMap.applyConfigOptions: no web-map provider for \"%1\"")
                .arg(name));
    }
    fMapBrowser->SetWebMapProvider(provider);
}

QStringList TQvGis_LayerWebMap::ConfigLines() const
{
    QStringList lines = TGIS_LayerPNG::ConfigLines();
    // The base extent is written, since this class's Extent would give no world for an inactive
    // layer.
    const TGIS_Extent extent = TGIS_LayerPNG::Extent();
    // Seventeen significant digits bring a double back unchanged when read again.
    const auto number = [](double aValue) { return QString::number(aValue, 'g', 17); };
    lines << KeyProvider + u'=' +
                 (WebMapProvider() ? WebMapProvider()->GetMapProviderName() : QString())
          << KeyOffsetX + u'=' + number(fOffset.X) << KeyOffsetY + u'=' + number(fOffset.Y)
          << KeyExtentXMin + u'=' + number(extent.XMin)
          << KeyExtentXMax + u'=' + number(extent.XMax)
          << KeyExtentYMin + u'=' + number(extent.YMin)
          << KeyExtentYMax + u'=' + number(extent.YMax);
    return lines;
}

// Replaces the offset rather than adding to it. The new offset alters the requested extent, which
// makes LoadMap fetch and place a new picture.
void TQvGis_LayerWebMap::OffsetLayer(const TGIS_Point& aOffset)
{
    fOffset = aOffset;
    LoadMap();
}

void TQvGis_LayerWebMap::SetActive(bool active)
{
    if (active == Active())
        return;
    // The base must be switched first, because LoadMap looks at Active().
    TGIS_LayerPNG::SetActive(active);
    if (!active)
        fExtentLastRequested = GisNoWorld();
    // Overwrites whatever SetIncludeInExtentCalc set, at each change of state.
    fIncludeInExtentCalc = active;
    if (active && !fVeryFirstLoadDone && Viewer()) {
        // A viewer with no extent of its own yet gets the extent asked for while the layer was
        // inactive; if there was none, LoadMap falls back on the visible extent.
        if (GisIsSameExtent(Viewer()->Extent(), GisNoWorld()))
            LoadMap(fVeryFirstRequestedExtent);
        else
            LoadMap(Viewer()->VisibleExtent());
    }
}

QString TQvGis_LayerWebMap::debug() const
{
    const TGIS_Extent drawExtent = Viewer() ? Viewer()->VisibleExtent() : GisNoWorld();
    return QStringLiteral("drawExtent: ") + ExtentToText(drawExtent) + QStringLiteral("\r\n") +
           QStringLiteral("extent: ") + ExtentToText(Extent()) + QStringLiteral("\r\n") +
           QStringLiteral("projected extent: ") + ExtentToText(ProjectedExtent());
}
