/*
 * Turns a failed browser start into a message for the user and, for an EEdgeError, an answer
 * whether the window must close. In live mode that error is put down to a second sign-in under the
 * same name; otherwise it is reported as a browser that could not be initialised, and the window
 * stays.
 */
#include "ui/browser/Suite.UI.BrowserException.h"

#include "core/base/MvWin32.h"
#include "core/log/Qv.MessageService.h"
#include "core/startup/AAppStartupServices.h"

namespace {

// Puts the class name before the message for the technical details, as in "EEdgeError: The
// browser's folder X cannot be made."
QString Details(const char* aClassName, const std::exception& E)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(aClassName),
                                        QString::fromUtf8(E.what()));
}

} // namespace

bool TBrowserException::OnEdgeError(const EEdgeError& E)
{
    const QString details = Details("EEdgeError", E);
    if (IsLiveMode()) {
        QString user;
        GetNetworkUserName(user);
        user = user.toUpper();
        const QString title = QStringLiteral("\"%1\" is already signed in.").arg(user);
        // Only the last sentence is put in capitals, because toUpper applies to that literal
        // alone. The user name was raised earlier, so "office1" appears as "OFFICE1" in both title
        // and text.
        const QString text =
            QStringLiteral("Another user with the \"%1\" username is already signed into Quorvel "
                           "Live.")
                .arg(user) +
            QStringLiteral("\nPlease sign in again with a separate username.\n") +
            QStringLiteral("NB: This session will now be signed out.").toUpper();
        // The strings are captured by value, so the callback does not depend on this function's
        // locals.
        TQvMessageService::Show([=](IQvMessageService& aService) {
            aService.ProductTechnicalMsg(title, text, details, QString(), TQvMsgType::mtWarning);
        });
        return true;
    }
    TQvMessageService::Show([=](IQvMessageService& aService) {
        aService.ProductTechnicalMsg(
            QStringLiteral("Quorvel could not initialise its browser."),
            QStringLiteral(
                "The Dashboard, Financial, Payroll, and Mapping make use of the browser."),
            details, QString(), TQvMsgType::mtError);
    });
    return false;
}

// Handles failures other than EEdgeError. It returns nothing, so the caller gets no request to
// close the window, in live mode or otherwise.
void TBrowserException::OnException(const std::exception& E)
{
    const QString details = Details("Exception", E);
    TQvMessageService::Show([=](IQvMessageService& aService) {
        aService.ProductTechnicalMsg(QStringLiteral("Hmm... Quorvel struck a problem."),
                                     QStringLiteral("Quorvel recorded an error while initialising "
                                                    "its browser. Please exit Quorvel and try "
                                                    "again."),
                                     details, QString(), TQvMsgType::mtError);
    });
}
