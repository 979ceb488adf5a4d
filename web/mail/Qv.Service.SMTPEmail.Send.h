#pragma once

// Sends one prepared message through an SMTP server with an account's settings, turns the
// server's failures into the user's messages and records every attempt. TLS is never weaker
// than 1.2, the server's certificate and name are always checked, and an account set to
// explicit TLS refuses a server that offers no STARTTLS instead of signing in in the clear.

#include "web/mail/Qv.Service.SMTPEmail.Log.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/mail/Qv.Web.Interfaces.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TTextLog;

using TNotifyEvent = std::function<void(void* aSender)>;
using TEvent_WorkBegin = std::function<void(void* aSender, int64_t aMaximum)>;
using TEvent_Work = std::function<void(void* aSender, int64_t aCount)>;
using TEvent_WorkEnd = std::function<void(void* aSender)>;
using TEvent_MailStatus = std::function<void(void* aSender, const QString& aText)>;

// The socket error of a time-out, as the user's messages know it.
constexpr int SocketErrorTimedOut = 10060;
// The status of a connection the server dropped, and of any failure without a code.
constexpr int StatusConnectionClosed = 999;

class TSendSMTPEmail
{
public:
    explicit TSendSMTPEmail(IMvOAuth2Ptr aOAuth2);
    ~TSendSMTPEmail();
    TSendSMTPEmail(const TSendSMTPEmail&) = delete;
    TSendSMTPEmail& operator=(const TSendSMTPEmail&) = delete;

    bool LogReplyAddress() const { return FEmailLog.UseReplyAddress(); }
    void SetLogReplyAddress(bool aValue) { FEmailLog.SetUseReplyAddress(aValue); }
    void SetLogSentItem(TEmailMsgProc aValue) { FEmailLog.SetSaveSentItem(std::move(aValue)); }
    TEmailLog& EmailLog() { return FEmailLog; }
    QString LogFileName() const { return FLogFilename; }
    void SetLogFileName(const QString& aValue) { FLogFilename = aValue; }
    int32_t ConnectTimeout() const { return fConnectTimeout; }
    void SetConnectTimeout(int32_t aValue) { fConnectTimeout = aValue; }

    TNotifyEvent OnConnected;
    TNotifyEvent OnDisconnected;
    TEvent_WorkBegin OnWorkBegin;
    TEvent_Work OnWork;
    TEvent_WorkEnd OnWorkEnd;
    TEvent_MailStatus OnStatus;
    TEvent_MailStatus OnError;

    // Never raises for a failure of the mail: it goes to OnError, the activity list and the
    // progress log.
    void SendMessage(const TSMTPEmailAcct& aEmailAcct, const TMailMessage& aMessage,
                     QStringList& aLog);

private:
    struct TTransfer;
    void Log(const QString& aLine);
    void Fail(QStringList& aLog, const TMailMessage& aMessage, int aStatus, const QString& aLogLine,
              const QString& aUserText);

    TEmailLog FEmailLog;
    int64_t FMessageSize = 0;
    std::unique_ptr<TTextLog> FLog;
    QString FLogFilename;
    int32_t fConnectTimeout = 60000;
    IMvOAuth2Ptr FOAuth2;
};
