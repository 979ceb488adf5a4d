/*
 * Tells the program's exception handlers what kind of web failure they hold.
 * InstallWebErrorClassifier registers ClassifyWebError, which tries one exception type after
 * another and returns the kind, class name and texts of the first that fits. It must run before
 * the handlers can make use of the classification.
 */
#include "web/Mv.Web.Errors.h"

#include "access/UacOnlineAccounts.h"
#include "core/log/Qv.ExceptionHandlers.h"

QString EHTTPError::Text() const
{
    // With the message "Please check your internet connection.", the information "Cannot connect."
    // follows on the second line and the error code text on the third.
    QString text = Message();
    if (!Information().trimmed().isEmpty())
        text += QStringLiteral("\r\n") + Information();
    if (!ErrorMessage().trimmed().isEmpty())
        text += QStringLiteral("\r\n") + ErrorMessage();
    return text;
}

namespace {

template <class T> const T* As(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null on a mismatch, where the reference form would
    // throw.
    return dynamic_cast<const T*>(&e);
}

TQvWebError Plain(TQvWebErrorKind kind, const char* className, const EMvException& e)
{
    return TQvWebError{kind, QString::fromLatin1(className), QString(), e.Message()};
}

std::optional<TQvWebError> ClassifyWebError(const std::exception& e)
{
    using K = TQvWebErrorKind;
    // The first match wins, so a derived type has to be tested before its base: EHTTPTimeoutError
    // before EMvTimeout, EMvIdentityServerError before EMvServerError. Otherwise the base's class
    // name would be reported.
    if (const auto* bad = As<EMvApiBadRequestException>(e))
        return TQvWebError{K::wekApiBadRequest, QStringLiteral("EMvApiBadRequestException"),
                           bad->ServerMessage(), bad->TechnicalInfo()};
    if (const auto* api = As<EMvApiException>(e))
        return TQvWebError{K::wekApi, QStringLiteral("EMvApiException"), api->ServerMessage(),
                           api->TechnicalInfo()};
    if (const auto* error = As<EHTTPTimeoutError>(e))
        return Plain(K::wekTimeout, "EHTTPTimeoutError", *error);
    if (const auto* error = As<EMvTimeout>(e))
        return Plain(K::wekTimeout, "EMvTimeout", *error);
    if (const auto* error = As<EMvUnauthorised>(e))
        return Plain(K::wekUnauthorised, "EMvUnauthorised", *error);
    if (const auto* error = As<EMvAuthTokenError>(e))
        return Plain(K::wekAuthToken, "EMvAuthTokenError", *error);
    if (const auto* error = As<EMvIdentityServerError>(e))
        return Plain(K::wekServerError, "EMvIdentityServerError", *error);
    if (const auto* error = As<EMvServerError>(e))
        return Plain(K::wekServerError, "EMvServerError", *error);
    if (const auto* error = As<EHTTPVerifyCertError>(e))
        return Plain(K::wekVerifyCert, "EHTTPVerifyCertError", *error);
    if (const auto* error = As<EHTTPError>(e))
        return TQvWebError{K::wekOther, QStringLiteral("EHTTPError"), QString(), error->Text()};
    // No value means that the exception is none of these web failures.
    return std::nullopt;
}

} // namespace

void InstallWebErrorClassifier()
{
    TQvExceptionHandlers::SetWebErrorClassifier(ClassifyWebError);
}
