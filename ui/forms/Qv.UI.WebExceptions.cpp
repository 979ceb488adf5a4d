/*
 * Unpacks a web service error into its message, further information and raw text and shows all
 * three in one technical error box; the suppressing variant first asks the exception itself.
 */
#include "ui/forms/Qv.UI.WebExceptions.h"

#include "core/base/Qv.Types.WebExceptions.h"
#include "ui/forms/MvStayOnTopFormH.h"

void TShowWebExcept::ShowUser(const QString& msg, const QString& moreInfo,
                              const QString& rawMessage)
{
    ProductTechnicalMsg(mtError, msg, moreInfo, rawMessage, QString(), true);
}

void TShowWebExcept::Show(const EWebException& webExcept)
{
    ShowUser(webExcept.Message(), webExcept.MoreInfo(), webExcept.RawMessage());
}

void TShowWebExcept::Show_AllowingSuppression(const EWebException& webExcept)
{
    if (!webExcept.AllowAlertSuppression())
        Show(webExcept);
}
