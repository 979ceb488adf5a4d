/*
 * Puts process-wide hooks, session and settings back to null, empty or default values; the backup
 * tests call it last in TearDown, after closing the session and finalising the start-up object.
 */
#include "app/tests/OstAppTestSupport.h"

#include "core/log/Qv.ExceptionHandler.Utils.h"
#include "core/log/Qv.Log.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/startup/AAppInitBase.h"
#include "database/access/MvDB.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/Qv.UI.Application.h"

void ResetProgramStartUp()
{
    AppSession().reset();
    TQvExceptionHandlerUtils::SetSession(nullptr);
    TQvLocaleFactory::Instance().Reset();
    TQvSystemLog::SetWriterResolver(nullptr);
    ResetGlobalContainer();
    TDataAccess::SetCommonCreateCallback(nullptr);
    SetDataAccessTemplateDir(QString());
    // Assigning a newly built state resets its members together, so none has to be named here.
    AppStartupState() = TAppStartupState();
    SetQvSessionOpenHooks({});
    QvApp::SetTitle(QString());
}
