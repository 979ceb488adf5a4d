#pragma once

// The second provider's mail web API, resolved from the service locator. No implementation is
// part of this system.

#include "web/mail/Qv.Web.Interfaces.h"

#include <QString>
#include <functional>
#include <memory>

class IEmailMessage;

using TEvent_Status = std::function<void(void* aSender, const QString& aText)>;
using TEvent_ExtendedStatus =
    std::function<void(void* aSender, const QString& aMessage, const QString& aDetails)>;

class IMicrosoftGraphEmail
{
public:
    virtual ~IMicrosoftGraphEmail() = default;
    virtual int32_t StatusCode() = 0;
    virtual void SetOAuth2(IMvOAuth2Ptr aOAuth2) = 0;
    virtual void SetOnError(TEvent_ExtendedStatus aHandler) = 0;
    virtual void SetOnStatus(TEvent_Status aHandler) = 0;
    virtual QString SignedInEmailAddress() = 0;
    virtual bool SendMessage(const IEmailMessage& aMessage) = 0;
};
