#include "ui/browser/Suite.UI.BrowserFactory.h"

#include "ui/browser/Suite.AppInitBrowser.h"
#include "ui/browser/Suite.UI.BrowserException.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// One profile per kind's folder for the process, kept until the application ends; the clean-up
// runs before the first of them, while no browser holds the folders.
QWebEngineProfile* ProfileFor(TBrowserUserDataDir aKind)
{
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    static const bool cleaned = (TQvEmbeddedBrowserInit::Init(), true);
    Q_UNUSED(cleaned);
    const QString folder = TBrowserUserDataDirManager::GetProfileDirPath(aKind);
    QPointer<QWebEngineProfile>& profile = profiles[folder];
    if (profile)
        return profile;
    if (!QDir().mkpath(folder))
        throw EEdgeError(QStringLiteral("The browser's folder %1 cannot be made.").arg(folder));
    profile = new QWebEngineProfile(QStringLiteral("quorvelwebcache_%1").arg(profiles.size()),
                                    QCoreApplication::instance());
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder);
    return profile;
}

// A browser whose set-up failed still shows a page, but it goes nowhere: without its profile it
// would browse in the engine's shared default one.
void SetRefusingPage(QWebEngineView* aView)
{
    auto* profile = new QWebEngineProfile();
    auto* page = new TBrowserPage(profile, aView);
    // The page outlives nothing it needs: its profile goes with it.
    profile->setParent(page);
    page->OnNavigationStarting = [](const QUrl&, bool) { return false; };
    aView->setPage(page);
}

} // namespace

bool TBrowserPage::IsAllowedScheme(const QUrl& aUrl)
{
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("http"),
                                     QStringLiteral("about"), QStringLiteral("data"),
                                     QStringLiteral("blob")};
    return schemes.contains(aUrl.scheme().toLower());
}

bool TBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && OnNavigationStarting &&
        !OnNavigationStarting(url, type == NavigationTypeRedirect))
        return false;
    if (url.isLocalFile() && !AllowedLocalPage.isEmpty())
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == AllowedLocalPage;
    return IsAllowedScheme(url);
}

QWebEnginePage* TBrowserPage::createWindow(WebWindowType)
{
    return nullptr;
}

QWebEngineView* TBrowserFactory::NewBrowserInstance(QWidget* aParent,
                                                    TBrowserUserDataDir aUserDataDir,
                                                    bool* aCloseWindow)
{
    if (aCloseWindow)
        *aCloseWindow = false;
    auto* view = new QWebEngineView(aParent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    try {
        auto* page = new TBrowserPage(ProfileFor(aUserDataDir), view);
        // Refused by the engine itself, an unknown scheme would never reach the page's check,
        // and a feature's handler could not see the address it must catch.
        page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        QObject::connect(page, &QWebEnginePage::certificateError,
                         [](QWebEngineCertificateError aError) { aError.rejectCertificate(); });
        QObject::connect(page, &QWebEnginePage::newWindowRequested, page,
                         [page](QWebEngineNewWindowRequest& aRequest) {
                             if (page->OnNewWindowRequested)
                                 page->OnNewWindowRequested(aRequest.requestedUrl());
                         });
        view->setPage(page);
    } catch (const EEdgeError& e) {
        SetRefusingPage(view);
        const bool close = TBrowserException::OnEdgeError(e);
        if (aCloseWindow)
            *aCloseWindow = close;
    } catch (const std::exception& e) {
        SetRefusingPage(view);
        TBrowserException::OnException(e);
    }
    return view;
}

void TBrowserFactory::RegisterInterceptedScheme(const QString& aScheme)
{
    const QByteArray name = aScheme.toLower().toLatin1();
    if (name.isEmpty() || !QWebEngineUrlScheme::schemeByName(name).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString TBrowserFactory::BrowserVersionInfo()
{
    return QString::fromLatin1(qWebEngineChromiumVersion());
}

bool TBrowserFactory::WebView2Detected()
{
    return TQvEmbeddedBrowserInit::WebView2Detected();
}
