#pragma once

// A browser double for the web map: records what is asked of it and lets the test play the
// page's part (navigation done, answers, captures).

#include "core/base/MvExcept.h"
#include "mapping/forms/qvmWebMapBrowserP.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrl>

class TMapViewDouble : public IWebMapView
{
public:
    QList<QUrl> Navigations;
    QStringList Scripts;
    int Stops = 0;
    int Captures = 0;
    int Invalidations = 0;
    QString Settings;
    // What a capture writes; none makes it fail.
    QByteArray Png;
    bool FailScripts = false;

    void Navigate(const QUrl& aUrl) override { Navigations << aUrl; }
    void ExecuteScript(const QString& aScript) override
    {
        Scripts << aScript;
        if (FailScripts)
            throw EMvException(QStringLiteral("the page is gone"));
    }
    void Stop() override { ++Stops; }
    void CapturePreview(QByteArray* aStream) override
    {
        ++Captures;
        *aStream = Png;
        if (OnCaptureCompleted)
            OnCaptureCompleted(Png.isEmpty() ? 1 : 0);
    }
    void Invalidate() override { ++Invalidations; }
    void SetPageSettings(const QString& aJson) override { Settings = aJson; }

    void CompleteNavigation()
    {
        if (OnNavigationCompleted)
            OnNavigationCompleted(true);
    }
    // The page answers, by default from our own page's address.
    void Answer(const QString& aMessage, const QUrl& aSource = PageUrl())
    {
        if (OnWebMessageReceived)
            OnWebMessageReceived(aSource, aMessage);
    }
    static QUrl PageUrl()
    {
        QUrl page = QUrl::fromLocalFile(WebMapPageFolder() + QStringLiteral("gm.html"));
        page.setQuery(QStringLiteral("latSW=1"));
        return page;
    }
};

// The page's answer for the bounds, with the members given added at the top level.
inline QString MapAnswer(double aLonSW, double aLatSW, double aLonNE, double aLatNE,
                         const QJsonObject& aExtra = {})
{
    QJsonObject properties{{"updated", true}, {"latSW", aLatSW},  {"lonSW", aLonSW},
                           {"latNE", aLatNE}, {"lonNE", aLonNE},  {"zoom", 9},
                           {"mapWidth", 200}, {"mapHeight", 100}, {"distX", 20000},
                           {"distY", 10000},  {"mPerX", 100},     {"mPerY", 100}};
    QJsonObject message = aExtra;
    message.insert("mapProperties", properties);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

inline QByteArray PngOf(int aWidth, int aHeight, QColor aColour = Qt::green)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(aColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
