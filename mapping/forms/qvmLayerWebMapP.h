#pragma once

// A picture layer whose picture is the map a web-map page shows: the layer asks the web-map
// browser for the part of the world its viewer shows, places the captured map in web Mercator
// (EPSG 3857) from the latitudes and longitudes of its corners, and draws it through the kit's
// PNG layer. An offset shifts the picture onto the farm's data. The layer carries the kit's
// Persistent and WebMap marks, by which the map code knows it for a web layer.

#include "mapping/forms/qvmWebMapBrowserP.h"
#include "platform/gis/GisLayerPNG.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TfrmProgress;

// The placing of the last picture taken. (The map properties of the viewer being worked on,
// TMapProperties, are another thing.)
struct TWebMapImageProperties
{
    double ScaleX = 0;
    // Below zero.
    double ScaleY = 0;
    TGIS_Extent Extent;
    const QImage* Image = nullptr;
    int ImageWidth = 0;
    int ImageHeight = 0;
};

enum TLoadMapResult : int {
    lmrUndefined = 0,
    lmrSuccess = 1,
    lmrFailedUnknown = 2,
    lmrFailedInvalidLatLon = 3,
};

class TQvGis_LayerWebMap;
using TQvGis_LayerWebMap_MapLoadedFn =
    std::function<void(TQvGis_LayerWebMap* aSender, bool aLoaded)>;

class TQvGis_LayerWebMap : public TGIS_LayerPNG
{
public:
    // Wraps a browser the caller owns; raises when there is none.
    TQvGis_LayerWebMap(IWebMapProviderListPtr aWebMapProvider, IWebMapView* aWebBrowser);
    // The web-map browser makes its own browser on the parent.
    TQvGis_LayerWebMap(IWebMapProviderListPtr aWebMapProvider, QWidget* aBrowserParent);
    ~TQvGis_LayerWebMap() override;

    TLoadMapResult LoadMap(const std::optional<TGIS_Extent>& aExtent = std::nullopt);
    bool UpdateLayer();
    void OffsetLayer(const TGIS_Point& aOffset);
    void SetMapType(TWebMapType aMapType);
    void Stop();
    double GetMapInfo(TWebMapInfoElement idx) const;
    QString debug() const;

    double MapInfo(TWebMapInfoElement idx) const { return GetMapInfo(idx); }
    TWebMapProvider* WebMapProvider() const;
    void SetWebMapProvider(const TWebMapProviderPtr& aValue);
    const TQvGis_LayerWebMap_MapLoadedFn& OnMapTilesLoaded() const { return fOnMapTilesLoaded; }
    void SetOnMapTilesLoaded(TQvGis_LayerWebMap_MapLoadedFn aValue)
    {
        fOnMapTilesLoaded = std::move(aValue);
    }
    double ImageScaleX() const { return fImgParams.ScaleX; }
    double ImageScaleY() const { return fImgParams.ScaleY; }
    const TWebMapImageProperties& ImageParams() const { return fImgParams; }
    TGIS_Point LayerOffsetP() const { return fOffset; }
    TWebMapBrowser* WebMapBrowser() const { return fMapBrowser.get(); }
    TfrmProgress* Progress() const { return fProgress.get(); }
    bool ZoomingToFullExtent() const { return fZoomingToFullExtent; }
    void SetZoomingToFullExtent(bool aValue) { fZoomingToFullExtent = aValue; }
    bool IncludeInExtentCalc() const { return fIncludeInExtentCalc; }
    void SetIncludeInExtentCalc(bool aValue) { fIncludeInExtentCalc = aValue; }

    // The kit's set-up of the layer.
    void Open() override;
    void LoadConfig() override;
    void SetCS(const TGIS_CSCoordinateSystemPtr& cs) override;
    void SetActive(bool active) override;
    TGIS_Extent Extent() const override;

protected:
    void ReadConfigLines(const QStringList& lines) override;
    QStringList ConfigLines() const override;

private:
    void Construct();
    void AssignCS();
    void TilesLoaded(TWebMapBrowser* aSender, bool aLoaded);
    bool GetPictureParams(TWebMapImageProperties& aParams) const;
    void RaiseTilesLoaded(bool aLoaded);
    TGIS_Point ToLatLon(const TGIS_Point& aPoint) const;

    QImage fMapImage;
    TWebMapImageProperties fImgParams;
    std::unique_ptr<TWebMapBrowser> fMapBrowser;
    TGIS_Point fOffset;
    std::unique_ptr<TfrmProgress> fProgress;
    TGIS_Extent fExtentLastRequested = GisNoWorld();
    bool fInitialised = false;
    TQvGis_LayerWebMap_MapLoadedFn fOnMapTilesLoaded;
    bool fZoomingToFullExtent = false;
    bool fVeryFirstLoadDone = false;
    bool fIsLoadingPage = false;
    bool fIncludeInExtentCalc = true;
    std::optional<TGIS_Extent> fVeryFirstRequestedExtent;
    IWebMapProviderListPtr fWebMapProviderList;
    TGIS_CSCoordinateSystemPtr fCS;
    TGIS_Point fCsExtentRange;
};
