#pragma once

// A failed call of a web service.

#include "core/base/MvExcept.h"

class EWebException : public EMvException
{
public:
    EWebException(const QString& message, const QString& moreInfo, const QString& rawMessage,
                  bool timeout)
        : EMvException(message)
        , FRawMessage(rawMessage)
        , FMoreInfo(moreInfo)
        , FTimeout(timeout)
    {}

    const QString& RawMessage() const { return FRawMessage; }
    const QString& MoreInfo() const { return FMoreInfo; }
    bool Timeout() const { return FTimeout; }
    // Set by whoever handles the error, when the user may choose not to be told again.
    bool AllowAlertSuppression() const { return FAllowAlertSuppression; }
    void SetAllowAlertSuppression(bool value) { FAllowAlertSuppression = value; }

private:
    QString FRawMessage;
    QString FMoreInfo;
    bool FTimeout = false;
    bool FAllowAlertSuppression = false;
};
