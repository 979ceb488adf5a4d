/*
 * Shows a map of UTM zones from which the user can read the zone of a project. The constructor
 * tests the internet connection once and takes one of two paths: a web map with the zones drawn
 * over it, or a stored picture scaled to the form. Afterwards the existence of fWebMapBrowser and
 * the visibility of the picture label tell which path was taken.
 */
#include "mapping/forms/qvmUtmZoneLocatorH.h"

#include "mapping/forms/qvmWebMapBrowserP.h"
#include "mapping/forms/qvmWebMapProviderP.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// The stored picture of the UTM zones 46 to 60 over Australia's longitudes.
const QString StaticZoneMap = QStringLiteral(":/mapping/utm-zones-australia.svg");

// The check runs even where the user switched it off: the answer decides what the form shows.
bool CheckedConnection(const std::function<bool()>& aIsConnected)
{
    // The switch is shared state outside this form, so the user's setting is remembered and put
    // back on both ways out, including when the check throws.
    const bool enabled = TQvInternetCheck::Enabled();
    TQvInternetCheck::SetEnabled(true);
    bool connected = false;
    try {
        // A caller can supply its own test; an empty function falls back to the real check.
        connected = aIsConnected ? aIsConnected() : IsInternetConnected();
    } catch (...) {
        TQvInternetCheck::SetEnabled(enabled);
        throw;
    }
    TQvInternetCheck::SetEnabled(enabled);
    return connected;
}

} // namespace

TfrmZoneLocator::TfrmZoneLocator(QWidget* aOwner, const std::function<bool()>& aIsConnected)
    : TfrmMvStayOnTop(aOwner)
{
    setObjectName(QStringLiteral("frmZoneLocator"));
    setWindowTitle(QStringLiteral("Zone Locator"));
    resize(784, 562);
    SetCentredOnOwner(true);
    auto* layout = new QVBoxLayout(this);
    fMapArea = new QWidget(this);
    auto* mapLayout = new QVBoxLayout(fMapArea);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    imgStaticZoneMap = new QLabel(fMapArea);
    imgStaticZoneMap->setObjectName(QStringLiteral("imgStaticZoneMap"));
    imgStaticZoneMap->setAlignment(Qt::AlignCenter);
    imgStaticZoneMap->hide();
    mapLayout->addWidget(imgStaticZoneMap);
    layout->addWidget(fMapArea, 1);
    auto* buttons = new QHBoxLayout();
    btnZoomOut = new QPushButton(this);
    btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    btnZoomOut->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnZoomIn = new QPushButton(this);
    btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    btnZoomIn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    buttons->addStretch(1);
    buttons->addWidget(btnZoomOut);
    buttons->addWidget(btnZoomIn);
    layout->addLayout(buttons);
    // Offline there is no browser object, so both button handlers test for it.
    connect(btnZoomIn, &QPushButton::clicked, this, [this] {
        if (fWebMapBrowser)
            fWebMapBrowser->ZoomIn();
    });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] {
        if (fWebMapBrowser)
            fWebMapBrowser->ZoomOut();
    });

    fIsConnectedToInternet = CheckedConnection(aIsConnected);
    if (!fIsConnectedToInternet) {
        ShowStaticZoneMap();
        return;
    }
    fWebMapBrowser = std::make_unique<TWebMapBrowser>(fMapArea);
    // The zones lie over the first map provider the installation is configured with.
    if (const auto providers = TWebMapProviderList::FromSettings(); providers->Count() > 0)
        fWebMapBrowser->SetWebMapProvider(providers->Items(0));
    if (QWidget* browser = fWebMapBrowser->WebBrowser()->Widget())
        mapLayout->addWidget(browser);
    // Set before navigation starts, so that the first load is not missed. The handler removes
    // itself before it zooms; otherwise tiles loaded by that zoom would draw the zones and zoom in
    // again. A failed load leaves it in place for the next one.
    fWebMapBrowser->SetOnMapTilesLoaded([](TWebMapBrowser* aSender, bool aLoaded) {
        if (!aLoaded)
            return;
        aSender->SetOnMapTilesLoaded(nullptr);
        aSender->CreateZones();
        aSender->ZoomIn();
    });
    fWebMapBrowser->NavigateToMap({100, -44, 165, -10}, wmtSatelliteLabelled, true);
}

TfrmZoneLocator::~TfrmZoneLocator() = default;

void TfrmZoneLocator::ShowStaticZoneMap()
{
    imgStaticZoneMap->show();
    btnZoomIn->setEnabled(false);
    btnZoomOut->setEnabled(false);
    RenderStaticZoneMap();
}

void TfrmZoneLocator::resizeEvent(QResizeEvent* event)
{
    TfrmMvStayOnTop::resizeEvent(event);
    // The label is visible only on the offline path, so the web map causes no rendering here.
    if (!imgStaticZoneMap->isHidden())
        RenderStaticZoneMap();
}

void TfrmZoneLocator::RenderStaticZoneMap()
{
    // Stretched to the form, keeping the picture's proportions.
    QSvgRenderer renderer(StaticZoneMap);
    // Before the layout has run the map area may have no size, and the form's own size stands in.
    // A 1000 by 500 picture in an area of 784 by 562 becomes 784 by 392.
    const QSize area = fMapArea->size().isEmpty() ? size() : fMapArea->size();
    const QSize picture = renderer.defaultSize().scaled(area, Qt::KeepAspectRatio);
    if (picture.isEmpty())
        return;
    // The pixmap is made in device pixels, but painted in logical ones: at a ratio of 2, a 784 by
    // 392 picture gets 1568 by 784 pixels and stays sharp.
    QPixmap pixmap(picture * devicePixelRatio());
    pixmap.setDevicePixelRatio(devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture)));
    imgStaticZoneMap->setPixmap(pixmap);
}
