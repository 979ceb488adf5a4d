#pragma once

// Sends a message of a web-API account (Gmail, Microsoft) with the account's OAuth2 token, and
// records the attempt as the SMTP sender does.

#include "web/mail/Qv.Email.Api.Interfaces.h"
#include "web/mail/Qv.Service.SMTPEmail.Log.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IHttpConnection;
class TTextLog;

QString ProviderNameForMethod(TEmailMethod aMethod);

class TSendAPIEmail
{
public:
    explicit TSendAPIEmail(IMvOAuth2Ptr aOAuth2);
    ~TSendAPIEmail();
    TSendAPIEmail(const TSendAPIEmail&) = delete;
    TSendAPIEmail& operator=(const TSendAPIEmail&) = delete;

    void SetLogSentItem(TEmailMsgProc aValue)
    {
        FEmailSentItemsLog.SetSaveSentItem(std::move(aValue));
    }
    QString DiagnosticLogFilename() const { return FDiagnosticLogFilename; }
    void SetDiagnosticLogFilename(const QString& aValue) { FDiagnosticLogFilename = aValue; }
    // The HTTP connection of the first provider's requests; a libcurl one by default.
    void SetHttpConnection(std::shared_ptr<IHttpConnection> aHttp) { FHttp = std::move(aHttp); }

    std::function<void(void* aSender)> OnConnected;
    TEvent_Status OnStatus;
    std::function<void(void* aSender)> OnSendEnd;
    TEvent_ExtendedStatus OnEmailError;

    void SendMessage(const TSMTPEmailAcct& aEmailAcct, const IEmailMessage& aMessage,
                     QStringList& aLog);
    void DiagnosticLog(const QString& aMsg);

private:
    void Error(const QString& aMessage, const QString& aDetails);

    IMvOAuth2Ptr FOAuth2;
    std::shared_ptr<IHttpConnection> FHttp;
    TEmailLog FEmailSentItemsLog;
    std::unique_ptr<TTextLog> FDiagnosticLog;
    QString FDiagnosticLogFilename;
};
