#pragma once

// A failed hand-off to the desktop's mail program as the exceptions the handlers know: a
// machine without a mail program to log on to is EMAPI_UNCONFIGURED, any other failure
// ERwMAPIException. The message is the one the user reads; the reason follows it for the
// technical details.

#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/DesktopMail.h"

// "Could not log on to %s. \r\nCheck that it is configured correctly." with the client's name.
QString DesktopMailLogonFailureText(const QString& client);

// Raises the exception for a result that is not OK; returns for one that is.
void RaiseDesktopMailFailure(const QvOs::TDesktopMailResult& result, const QString& client);
