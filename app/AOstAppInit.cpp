#include "app/AOstAppInit.h"

#include "app/OstRegisterAll.h"
#include "backup/Qv.Backup.DatasetContent.h"
#include "core/base/MvWin32.h"
#include "datasets/PVisualH.h"
#include "datasets/Qv.Session.h"
#include "export/forms/EMainForm.h"
#include "platform/os/WorkFolder.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Splash.h"
#include "ui/uac/UacMgrH.h"

QString TOstAppInit::GetHelpFile() const
{
    return CombinePath(TMvWinPath::GetProgramDir(), QStringLiteral("Export.chm"));
}

bool TOstAppInit::Init()
{
    // Titled first, so that a box of the start-up already carries the program's name.
    QvApp::SetTitle(TfrmExportMain::ProgramTitle());
    // Runs that were killed part-way left their work folders; nothing else ever removes them. A
    // restore's is settled first: the books it set aside go back where they are missing.
    QvOs::RemoveAbandonedWorkFolders(SettleAbandonedRestore);
    // The family's font, session and switches replace the start-up's plain defaults.
    InstallQvAppFont();
    InstallQvSession();
    InstallQvSessionGUI();
    InstallUacManagerForm();
    if (!TAppInitBase::Init())
        return false;
    RegisterAll();
    {
        // The text goes again when the step ends, also when it fails.
        struct TLoadingText
        {
            TLoadingText() { SplashProgress(QStringLiteral("Loading...")); }
            ~TLoadingText() { SplashProgress(QString()); }
        } loading;
        InitDataAccessTemplates();
    }
    CreateAppSession(AppSession());
    return true;
}

void TOstAppInit::Finalise()
{
    FreeAppSession(AppSession());
}
