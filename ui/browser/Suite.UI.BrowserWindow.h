#pragma once

// A window that holds one embedded browser: a sizeable window that remembers its placement, or
// a fixed-size dialog. The feature's handler steers navigation; the window closes when the
// handler asks.

#include "ui/browser/Suite.Types.BrowserHandler.h"
#include "ui/browser/Suite.UI.BrowserUserDataDirManager.h"

#include <QColor>
#include <QDialog>

class IQvLaunchWebURL;
class QProgressBar;
class QWebEngineView;

class TfrmBrowserWindow : public QDialog
{
    Q_OBJECT
public:
    TfrmBrowserWindow(QWidget* AOwner, std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
                      TBrowserUserDataDir aUserDataDir, IBrowserHandlerPtr aBrowserHandler,
                      const QString& aFormStateKey, bool aIconOnTaskbar, bool aDialogMode);
    ~TfrmBrowserWindow() override;

    void LoadUrl(const QString& aUrl);
    void SetFormIcon(const QString& aIconResourceName);
    QColor LoadBarColor() const { return fLoadBarColor; }
    void SetLoadBarColor(const QColor& aValue);
    int DialogModeWidth() const { return fDialogWidth; }
    void SetDialogModeWidth(int aValue) { fDialogWidth = aValue; }
    int DialogModeHeight() const { return fDialogHeight; }
    void SetDialogModeHeight(int aValue) { fDialogHeight = aValue; }
    QWebEngineView* Browser() const { return fBrowser; }
    const QString& Url() const { return fUrl; }
    const std::shared_ptr<IQvLaunchWebURL>& LaunchWebUrl() const { return fLaunchWebUrl; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConnectBrowser();

    QProgressBar* pbLoading = nullptr;
    QWebEngineView* fBrowser = nullptr;
    bool fIconOnTaskbar = false;
    bool fDialogMode = false;
    int fDialogHeight = 700;
    int fDialogWidth = 900;
    QString fUrl;
    QString fFormStateKey;
    TBrowserUserDataDir fUserDataDir = TBrowserUserDataDir::None;
    std::shared_ptr<IQvLaunchWebURL> fLaunchWebUrl;
    IBrowserHandlerPtr fBrowserHandler;
    QColor fLoadBarColor;
    // The browser could not start and the window must not stay.
    bool fCloseOnShow = false;
};
