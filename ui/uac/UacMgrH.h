#pragma once

// "User Management and Security": the hub from which an administrator manages users, roles,
// guest companies, the security level and the access-item catalogue, one page at a time. On a
// shared server dataset one user at a time may have it open.

#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/uac/UacPageBase.h"

#include <QPointer>

class QAction;
class QActionGroup;
class QLabel;
class QPlainTextEdit;
class QToolBar;
class QWidget;
class TcsFormPanel;
class TfrmUacPageBase;

enum class TUacPage { Users, Roles, Guests, DataSecurity, EditAccess };

class TfrmUacMgr : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmUacMgr(QWidget* aParent = nullptr, TUacPageServices aServices = {});
    ~TfrmUacMgr() override;

    // Shows the hub modally when the logged-in user may manage users and nobody else has it
    // open; answers the modal result, or 0 when it was refused.
    int Execute(bool aInitialisationMode);

    bool InitialisationMode() const { return fInitialisationMode; }
    TfrmUacPageBase* UacForm() const;
    QAction* PageAction(TUacPage aPage) const;
    // Shows the page; false when the current page refused to close.
    bool ShowPage(TUacPage aPage);

    void done(int aResult) override;
    // The help topic of the page shown, or of the hub when none is.
    int HelpContext() const { return fHelpContext; }
    int HelpTopic() const override { return fHelpContext; }

protected:
    void FormBaseShow() override;
    // The page's share of the height follows the new scale and the page is told of the move.
    void FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi) override;

private:
    void BuildLayout();
    bool CloseCurrentPage();
    void PreviewUserRoles();
    bool ShowUacForm(TUacPage aPage, bool aRefreshUac);
    TfrmUacPageBase* CreatePage(TUacPage aPage);
    void PageDestroyed();
    void SynchToolbar();
    void HideTips();
    void FitHeight();
    // Moves the form back onto its monitor's work area where it stands partly off it.
    void MakeFullyVisible();
    bool FormCloseQuery();
    TUACManager& Uac() const { return *fUac; }

    TUACManager* fUac = nullptr;
    TUacPageServices fServices;
    bool fInitialisationMode = false;
    int fFormUacHeight = 0;
    bool fRefreshUac = false;
    TUacPage fLastShowFormAction = TUacPage::Users;
    QString fHelpText;
    bool FHaveFormAccess = false;
    bool fClosing = false;

    QToolBar* tbarUac = nullptr;
    QActionGroup* fPageGroup = nullptr;
    QAction* fPageActions[5] = {};
    QWidget* pnlUacFormCaption = nullptr;
    QLabel* lblUacFormCaption = nullptr;
    QLabel* lblLearnMore = nullptr;
    QWidget* pnlHelpText = nullptr;
    QPlainTextEdit* mmoHelpText = nullptr;
    TcsFormPanel* frmpnlUac = nullptr;
    int fHelpContext = 0;
};

// Shows the hub modally and frees it; the session's set-up step runs it in initialisation mode.
void ShowUacManagerForm(bool aInitialisationMode);
// Makes the hub the one the session shows.
void InstallUacManagerForm();
