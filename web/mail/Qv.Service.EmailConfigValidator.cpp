#include "web/mail/Qv.Service.EmailConfigValidator.h"

#include "core/base/MvWin32.h"
#include "core/log/MvTxtLog.h"
#include "web/mail/Qv.Service.SMTPEmail.Log.h"

#include <QDir>
#include <QtGlobal>

const QString EmailDiagnosticLogName = QStringLiteral("Email.log");

TEmailConfigValidator::TEmailConfigValidator() = default;
TEmailConfigValidator::~TEmailConfigValidator() = default;

void TEmailConfigValidator::Fail(TEmailConfigValidationStatus aStatus, const QString& aMessage)
{
    FIsValid = aStatus;
    FStatusMessage = aMessage;
}

void TEmailConfigValidator::CheckAddressMatchesSignIn(IEmailConfig& aEmailConfig,
                                                      const QString& aProvider)
{
    if (aEmailConfig.AuthenticationRequired())
        return;
    if (aEmailConfig.EmailAddress().compare(aEmailConfig.AuthSignInEmailAddress(),
                                            Qt::CaseInsensitive) == 0)
        return;
    Fail(ecvsUserError_AddressMismatch,
         QStringLiteral("The 'From' email address %1 is not the address %2 used for %3 sign in.")
                 .arg(aEmailConfig.EmailAddress(), aEmailConfig.AuthSignInEmailAddress(),
                      aProvider) +
             QStringLiteral(" Please correct the email address entered."));
}

void TEmailConfigValidator::Validate(IEmailConfig& aEmailConfig)
{
    FIsValid = ecvsOk;
    FStatusMessage = QStringLiteral("Ok");
    const TEmailMethod method = aEmailConfig.EmailMethod();
    const TMvEmailAcctType accountType = aEmailConfig.AccountType();
    const TMvAuthType authType = aEmailConfig.AuthType();
    if (method == emClient)
        return;
    if (authType == aatNone) {
        Fail(ecvsSystemError, QStringLiteral("Authorisation type is not set."));
    } else if (method == emGmail) {
        if (accountType == aeatSMTP && authType == aatOAuth2)
            Fail(ecvsSystemError,
                 QStringLiteral("Gmail OAuth authorisation is not supported for SMTP emailing."));
        else if (accountType != aeatAPI)
            return;
        else if (authType != aatOAuth2)
            Fail(ecvsSystemError,
                 QStringLiteral("Emailing via the Gmail API requires authorisation."));
        else
            CheckAddressMatchesSignIn(aEmailConfig, QStringLiteral("Google"));
    } else if (method == emMicrosoft) {
        if (accountType == aeatSMTP && authType == aatOAuth2)
            Fail(ecvsSystemError,
                 QStringLiteral(
                     "Microsoft OAuth authorisation is not supported for SMTP emailing."));
        else if (authType != aatOAuth2)
            Fail(ecvsSystemError,
                 QStringLiteral("Emailing via Microsoft Exchange or Outlook.com requires "
                                "authorisation."));
        else
            CheckAddressMatchesSignIn(aEmailConfig, QStringLiteral("Microsoft"));
    } else if (accountType == aeatAPI) {
        Fail(ecvsSystemError,
             QStringLiteral("Emailing via an API is not available for this email provider."));
    } else if (accountType == aeatSMTP && authType != aatDefault) {
        Fail(ecvsSystemError,
             QStringLiteral("Emailing via SMTP requires a valid authorisation type."));
    }
    if (FIsValid == ecvsOk)
        return;
    const QString line =
        QStringLiteral("EMAIL VALIDATION ERROR: %1 - %2 - %3 %4%5 %6%7 %8%9")
            .arg(FStatusMessage, QStringLiteral("Email address: ") + aEmailConfig.EmailAddress(),
                 QStringLiteral("Auth Sign In Address (if applicable): ") +
                     aEmailConfig.AuthSignInEmailAddress(),
                 QStringLiteral("TEmailMethod:"), QString::number(method),
                 QStringLiteral("TMvEmailAcctType:"), QString::number(accountType),
                 QStringLiteral("TMvAuthType:"), QString::number(authType));
    try {
        const QString logsDir = TMvWinPath::GetLogsDir();
        QDir().mkpath(logsDir);
        AppendMailLog(FDiagnosticLog, QDir(logsDir).filePath(EmailDiagnosticLogName), line);
    } catch (const std::exception& e) {
        // The user still sees the status; only the support trail is lost.
        qWarning("Email.log: %s", e.what());
    }
}
