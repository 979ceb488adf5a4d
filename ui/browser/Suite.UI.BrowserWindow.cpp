/*
 * Hosts one browser view under a thin progress bar and passes the page's events on to the
 * feature's handler. The constructor builds the view and wires it once; LoadUrl then starts a
 * navigation, which the handler may cancel or answer by closing the window. Size and placement are
 * applied when the window is first shown and, outside dialog mode, saved when it is destroyed. A
 * browser that failed to start is noted in the constructor and acted on only in showEvent.
 */
#include "ui/browser/Suite.UI.BrowserWindow.h"

#include "core/app/Qv.Service.LaunchWebURL.h"
#include "ui/browser/Suite.UI.BrowserFactory.h"
#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

TfrmBrowserWindow::TfrmBrowserWindow(QWidget* AOwner,
                                     std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
                                     TBrowserUserDataDir aUserDataDir,
                                     IBrowserHandlerPtr aBrowserHandler,
                                     const QString& aFormStateKey, bool aIconOnTaskbar,
                                     bool aDialogMode)
    : QDialog(AOwner)
    , fIconOnTaskbar(aIconOnTaskbar)
    , fDialogMode(aDialogMode)
    , fFormStateKey(aFormStateKey)
    , fUserDataDir(aUserDataDir)
    , fLaunchWebUrl(std::move(aLaunchWebUrl))
    , fBrowserHandler(std::move(aBrowserHandler))
{
    setObjectName(QStringLiteral("frmBrowserWindow"));
    // Closing also deletes the window, so a caller that keeps a pointer needs a guarded one, and
    // an instance on the stack must turn this attribute off.
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own rather than one that rides on its owner.
    if (fIconOnTaskbar)
        setWindowFlags(Qt::Window);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(635, 299);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pbLoading = new QProgressBar(this);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    pbLoading->setFixedHeight(3);
    pbLoading->setTextVisible(false);
    pbLoading->setRange(0, 100);
    layout->addWidget(pbLoading);
    SetLoadBarColor(QColor(1, 126, 167));
    if (fDialogMode) {
        // Alters this one flag and keeps the others. Window flags belong before the first show,
        // because changing them hides a visible window.
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        setSizeGripEnabled(false);
    }
    bool closeWindow = false;
    fBrowser = TBrowserFactory::NewBrowserInstance(this, fUserDataDir, &closeWindow);
    fBrowser->setObjectName(QStringLiteral("fBrowser"));
    fCloseOnShow = closeWindow;
    layout->addWidget(fBrowser, 1);
    ConnectBrowser();
}

// A dialog skips the save, so it leaves alone a placement that a sizeable window stored under the
// same key.
TfrmBrowserWindow::~TfrmBrowserWindow()
{
    if (!fDialogMode)
        SaveFormStateNamed(this, fFormStateKey);
}

void TfrmBrowserWindow::ConnectBrowser()
{
    auto* page = qobject_cast<TBrowserPage*>(fBrowser->page());
    // A browser that failed to start refuses every navigation already.
    if (!page || page->OnNavigationStarting)
        return;
    // Without a handler, or with one that does not take this event, the navigation goes ahead.
    // Otherwise the handler's Cancel is turned round for the page, where false means stop.
    page->OnNavigationStarting = [this](const QUrl& aUrl, bool aIsRedirect) {
        if (!fBrowserHandler || !fBrowserHandler->HandlesOnNavigationStarting())
            return true;
        TBrowserNavigationStartingArgs args{aUrl, aIsRedirect, false};
        bool closeBrowser = false;
        fBrowserHandler->OnNavigationStarting(fBrowser, args, closeBrowser);
        // Not at once: the engine is still in the middle of the navigation.
        if (closeBrowser)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return !args.Cancel;
    };
    page->OnNewWindowRequested = [this](const QUrl& aUrl) {
        if (!fBrowserHandler || !fBrowserHandler->HandlesOnNewWindowRequested())
            return;
        TBrowserNewWindowRequestedArgs args{aUrl, false};
        fBrowserHandler->OnNewWindowRequested(fBrowser, args);
    };
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& aInfo) {
                // The signal also reports the start of a load; only its end, good or bad, counts
                // as completed.
                if (aInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    return;
                if (!fBrowserHandler || !fBrowserHandler->HandlesOnNavigationCompleted())
                    return;
                const bool success = aInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                fBrowserHandler->OnNavigationCompleted(fBrowser, success,
                                                       success ? 0 : aInfo.errorCode());
            });
    connect(page, &QWebEnginePage::loadProgress, pbLoading, &QProgressBar::setValue);
}

void TfrmBrowserWindow::SetLoadBarColor(const QColor& aValue)
{
    fLoadBarColor = aValue;
    // The colour goes in as its hex name: the constructor's (1, 126, 167) becomes #017ea7.
    pbLoading->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: palette(window); }"
                       "QProgressBar::chunk { background: %1; }")
            .arg(aValue.name()));
}

void TfrmBrowserWindow::LoadUrl(const QString& aUrl)
{
    fUrl = aUrl;
    fBrowser->load(QUrl(aUrl));
}

void TfrmBrowserWindow::SetFormIcon(const QString& aIconResourceName)
{
    setWindowIcon(QIcon(TDisplayScaling::ResourceImage(aIconResourceName)));
}

void TfrmBrowserWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (fCloseOnShow) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // applying the stored placement again would undo the user's own sizing.
    if (event->spontaneous())
        return;
    // Width and height set by the caller count only if they are set before the window is shown.
    if (fDialogMode)
        setFixedSize(fDialogWidth, fDialogHeight);
    else
        LoadFormStateNamed(this, fFormStateKey, 1000, 750);
}
