#include "app/AOstAppInit.h"

#include "app/OstRegisterAll.h"
#include "core/base/MvWin32.h"

QString TOstAppInit::GetHelpFile() const
{
    return CombinePath(TMvWinPath::GetProgramDir(), QStringLiteral("Export.chm"));
}

bool TOstAppInit::Init()
{
    if (!TAppInitBase::Init())
        return false;
    RegisterAll();
    // "Loading..." belongs on the splash screen, which this program does not have yet.
    InitDataAccessTemplates();
    CreateAppSession(AppSession());
    return true;
}

void TOstAppInit::Finalise()
{
    FreeAppSession(AppSession());
}
