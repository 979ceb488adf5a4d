#pragma once

// "Zone Locator": the UTM zones drawn over a satellite map, so that the user sees which zone the
// farm lies in. Off line it shows a stored picture of the zones over Australia instead, with
// nothing to zoom.

#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;
class TWebMapBrowser;

class TfrmZoneLocator : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Whether the machine is on line is asked of aIsConnected, by default the internet check.
    explicit TfrmZoneLocator(QWidget* aOwner, const std::function<bool()>& aIsConnected = {});
    ~TfrmZoneLocator() override;

    TWebMapBrowser* WebMapBrowser() const { return fWebMapBrowser.get(); }
    bool IsConnectedToInternet() const { return fIsConnectedToInternet; }

    QLabel* imgStaticZoneMap;
    QPushButton* btnZoomOut;
    QPushButton* btnZoomIn;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowStaticZoneMap();
    void RenderStaticZoneMap();

    QWidget* fMapArea;
    std::unique_ptr<TWebMapBrowser> fWebMapBrowser;
    bool fIsConnectedToInternet = false;
};
