#pragma once

// The failures of the web layer. Each is a web exception, so that the program's handlers show
// them as failures of a web service; the web error classifier tells the handlers which kind.

#include "core/base/Qv.Types.WebExceptions.h"

// A failure told by its message alone.
template <bool IsTimeout> class TMvPlainWebError : public EWebException
{
public:
    explicit TMvPlainWebError(const QString& message)
        : EWebException(message, QString(), QString(), IsTimeout)
    {}
};

class EMvServerError : public TMvPlainWebError<false>
{
public:
    using TMvPlainWebError::TMvPlainWebError;
};
QV_DECLARE_EXCEPTION(EMvIdentityServerError, EMvServerError);
class EMvUnauthorised : public TMvPlainWebError<false>
{
public:
    using TMvPlainWebError::TMvPlainWebError;
};
class EMvAuthTokenError : public TMvPlainWebError<false>
{
public:
    using TMvPlainWebError::TMvPlainWebError;
};

class EMvTimeout : public TMvPlainWebError<true>
{
public:
    using TMvPlainWebError::TMvPlainWebError;
};
QV_DECLARE_EXCEPTION(EHTTPTimeoutError, EMvTimeout);
class EHTTPVerifyCertError : public TMvPlainWebError<false>
{
public:
    using TMvPlainWebError::TMvPlainWebError;
};

// Every other transport failure. Information is the web exception's further information, the
// error message its raw message.
class EHTTPError : public EWebException
{
public:
    EHTTPError(const QString& message, bool allowAlertSuppression, const QString& errorMessage,
               const QString& information = QString())
        : EWebException(message, information, errorMessage, false)
    {
        SetAllowAlertSuppression(allowAlertSuppression);
    }
    const QString& Information() const { return MoreInfo(); }
    const QString& ErrorMessage() const { return RawMessage(); }
    // The message, then the information and the error message where they are not blank.
    QString Text() const;
};

// Tells the program's exception handlers which of these failures they look at.
void InstallWebErrorClassifier();
