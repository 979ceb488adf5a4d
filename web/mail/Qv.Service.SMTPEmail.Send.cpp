#include "web/mail/Qv.Service.SMTPEmail.Send.h"

#include "core/log/MvTxtLog.h"
#include "core/log/Qv.Log.h"
#include "web/Qv.Web.Settings.h"

#include <curl/curl.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

struct TSendSMTPEmail::TTransfer
{
    TSendSMTPEmail* Owner = nullptr;
    QByteArray Data;
    qsizetype Sent = 0;
    bool Begun = false;
    bool Greeted = false;
    // The lines of the reply being read and of the last complete one.
    QStringList Reply;
    QStringList LastReply;
    QStringList ErrorReply;

    static size_t Read(char* aBuffer, size_t aSize, size_t aCount, void* aTransfer)
    {
        auto* t = static_cast<TTransfer*>(aTransfer);
        if (!t->Begun) {
            t->Begun = true;
            if (t->Owner->OnWorkBegin)
                t->Owner->OnWorkBegin(t->Owner, t->Owner->FMessageSize);
        }
        const size_t n = std::min(aSize * aCount, size_t(t->Data.size() - t->Sent));
        std::memcpy(aBuffer, t->Data.constData() + t->Sent, n);
        t->Sent += qsizetype(n);
        if (n > 0 && t->Owner->OnWork)
            t->Owner->OnWork(t->Owner, t->Sent);
        return n;
    }

    static int Debug(CURL*, curl_infotype aType, char* aData, size_t aSize, void* aTransfer)
    {
        auto* t = static_cast<TTransfer*>(aTransfer);
        if (aType == CURLINFO_HEADER_OUT) {
            t->Reply.clear();
            return 0;
        }
        if (aType != CURLINFO_HEADER_IN)
            return 0;
        const QString line = QString::fromUtf8(aData, qsizetype(aSize)).trimmed();
        t->Reply << line;
        // "250-" goes on, "250 " ends the reply.
        if (line.size() < 4 || line[3] != QLatin1Char('-')) {
            t->LastReply = t->Reply;
            // The QUIT that follows a refusal must not hide the refusal's text.
            if (line.size() >= 3 && line[0] >= QLatin1Char('4') && line[0] <= QLatin1Char('5'))
                t->ErrorReply = t->Reply;
            t->Reply.clear();
            if (!t->Greeted && line.startsWith(QLatin1String("220"))) {
                t->Greeted = true;
                if (t->Owner->OnConnected)
                    t->Owner->OnConnected(t->Owner);
            }
        }
        if (t->Owner->OnStatus)
            t->Owner->OnStatus(t->Owner, line);
        return 0;
    }

    // The server's text of the last reply, without its codes.
    QString ReplyText() const
    {
        static const QRegularExpression code(QStringLiteral("^\\d{3}[ -]"));
        QStringList texts;
        for (QString line : ErrorReply.isEmpty() ? LastReply : ErrorReply)
            texts << line.remove(code);
        return texts.join(QStringLiteral("\r\n"));
    }
};

namespace {

struct TCurlEasy
{
    CURL* Handle = curl_easy_init();
    curl_slist* Recipients = nullptr;
    ~TCurlEasy()
    {
        curl_slist_free_all(Recipients);
        curl_easy_cleanup(Handle);
    }
};

QString Quoted(const TEmailAddressList& aList)
{
    return QLatin1Char('"') + aList.Text() + QLatin1Char('"');
}

} // namespace

TSendSMTPEmail::TSendSMTPEmail(IMvOAuth2Ptr aOAuth2)
    : FOAuth2(std::move(aOAuth2))
{}

TSendSMTPEmail::~TSendSMTPEmail() = default;

void TSendSMTPEmail::Log(const QString& aLine)
{
    AppendMailLog(FLog, FLogFilename, aLine);
}

void TSendSMTPEmail::Fail(QStringList& aLog, const TMailMessage& aMessage, int aStatus,
                          const QString& aLogLine, const QString& aUserText)
{
    FEmailLog.LogFailure(aLog, aMessage, aStatus);
    Log(aLogLine);
    if (OnError)
        OnError(this, aUserText);
}

void TSendSMTPEmail::SendMessage(const TSMTPEmailAcct& aEmailAcct, const TMailMessage& aMessage,
                                 QStringList& aLog)
{
    Log(QStringLiteral("SendMessage via SMTP..."));
    Log(QStringLiteral("Username: %1").arg(aEmailAcct.Username()));
    Log(QStringLiteral("Sender: %1")
            .arg(TEmailAddressItem{aMessage.FromAddress, aMessage.FromName, QString()}.Text()));
    Log(QStringLiteral("Recipients (%1): ").arg(aMessage.Recipients.Count()) +
        Quoted(aMessage.Recipients));
    if (aMessage.CcList.Count() > 0)
        Log(QStringLiteral("Cc: ") + Quoted(aMessage.CcList));
    if (aMessage.BccList.Count() > 0)
        Log(QStringLiteral("Bcc: ") + Quoted(aMessage.BccList));

    TTransfer transfer;
    transfer.Owner = this;
    try {
        transfer.Data = WriteMimeMessage(aMessage);
    } catch (const EMvException& e) {
        Fail(
            aLog, aMessage, StatusConnectionClosed,
            QStringLiteral("Fail - %1: %2").arg(QStringLiteral("EMailAddressRefused"), e.Message()),
            e.Message());
        Log(QStringLiteral("...SendMessage finished."));
        return;
    }
    FMessageSize = transfer.Data.size();

    TCurlEasy curl;
    CURL* h = curl.Handle;
    const bool implicitTls = aEmailAcct.UseTLS() == autUseImplicitTLS;
    const QByteArray url =
        (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
        aEmailAcct.OutgoingMailServer().trimmed().toUtf8() + ':' +
        QByteArray::number(aEmailAcct.Port());
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    if (aEmailAcct.UseTLS() == autUseExplicitTLS || aEmailAcct.UseTLS() == autUseRequireTLS)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (aEmailAcct.UseTLS() == autNoTLSSupport) {
        const QString warning =
            QStringLiteral("The account \"%1\" uses no TLS: the login to %2 goes in the clear.")
                .arg(aEmailAcct.AccountName(), aEmailAcct.OutgoingMailServer());
        Log(warning);
        TQvSystemLog::WriteLog(warning, plWarn);
    }
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = TQvWebSettings::Read().CAFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    const long timeoutSecs = long(std::max<int32_t>(1, (fConnectTimeout + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(fConnectTimeout));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSecs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A server that stops reading ends the send after the time-out, as one that stops answering.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeoutSecs);

    const QByteArray from = '<' + aMessage.FromAddress.trimmed().toUtf8() + '>';
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    for (const TEmailAddressList* list :
         {&aMessage.Recipients, &aMessage.CcList, &aMessage.BccList})
        for (const TEmailAddressItem& item : list->Items())
            curl.Recipients =
                curl_slist_append(curl.Recipients, ('<' + item.Address.toUtf8() + '>').constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, curl.Recipients);

    const QByteArray user = aEmailAcct.Username().toUtf8();
    const QByteArray password = aEmailAcct.Password().toUtf8();
    QByteArray token;
    QByteArray loginOptions;
    if (aEmailAcct.AuthType() == aatOAuth2 && FOAuth2) {
        FOAuth2->RefreshAccessTokenIfRequired();
        token = FOAuth2->AccessToken().toUtf8();
        loginOptions = FOAuth2->SaslMechanism() == TOAuth2SaslKind::osOAuthBearer
                           ? QByteArrayLiteral("AUTH=OAUTHBEARER")
                           : QByteArrayLiteral("AUTH=XOAUTH2");
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, token.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, loginOptions.constData());
    } else if (aEmailAcct.AuthType() != aatNone) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &TTransfer::Read);
    curl_easy_setopt(h, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.Data.size()));
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &TTransfer::Debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transfer);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    Log(MvEmailText::Connecting);
    if (aEmailAcct.AuthType() == aatOAuth2)
        Log(QStringLiteral("Authorising"));
    Log(QStringLiteral("Sending..."));
    const CURLcode result = curl_easy_perform(h);
    if (transfer.Begun && OnWorkEnd)
        OnWorkEnd(this);
    if (transfer.Greeted && OnDisconnected)
        OnDisconnected(this);

    long reply = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    const QString curlText =
        QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    if (result == CURLE_OK) {
        FEmailLog.LogSuccess(aLog, aMessage);
        Log(QStringLiteral("...Sent"));
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        Fail(aLog, aMessage, SocketErrorTimedOut,
             QStringLiteral("Fail - %1: %2").arg(QStringLiteral("ESocketError"), curlText),
             MvEmailText::TimedOut.arg(aEmailAcct.OutgoingMailServer()));
    } else if (reply >= 400 || result == CURLE_LOGIN_DENIED) {
        const int code = reply >= 400 ? int(reply) : 535;
        const QString serverText = transfer.ReplyText();
        Log(QStringLiteral("Fail - %1 (%2): %3")
                .arg(QStringLiteral("ESMTPReplyError"))
                .arg(code)
                .arg(serverText));
        FEmailLog.LogFailure(aLog, aMessage, code);
        QString text;
        if (code == 535 && aEmailAcct.AuthType() == aatOAuth2)
            text = MvEmailText::OAuth2Refused.arg(aEmailAcct.Username());
        else if (code == 535 && serverText.contains(QLatin1String("credentials were incorrect"),
                                                    Qt::CaseInsensitive))
            text = MvEmailText::CredentialsRefused.arg(aEmailAcct.Username());
        else if (code == 535)
            text = serverText;
        else if (code == 553)
            text = MvEmailText::InvalidAddress;
        else if (code == 550)
            text = MvEmailText::NotDelivered;
        else if (code == 530)
            text = MvEmailText::AuthRequired;
        else
            text = MvEmailText::ServerError.arg(serverText);
        if (OnError)
            OnError(this, text);
    } else if (result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR ||
               result == CURLE_SEND_ERROR || result == CURLE_WEIRD_SERVER_REPLY) {
        Fail(aLog, aMessage, StatusConnectionClosed,
             QStringLiteral("Fail - %1: %2 - Remote server closed the connection.")
                 .arg(QStringLiteral("EConnectionClosed"), curlText),
             MvEmailText::ConnectionClosed);
    } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST) {
        const int socketError = result == CURLE_COULDNT_CONNECT ? 10061 : 11001;
        Fail(aLog, aMessage, socketError,
             QStringLiteral("Fail - %1: %2").arg(QStringLiteral("ESocketError"), curlText),
             curlText);
    } else {
        Fail(aLog, aMessage, StatusConnectionClosed,
             QStringLiteral("Fail - %1: %2").arg(QStringLiteral("ECurlError"), curlText), curlText);
    }
    Log(QStringLiteral("...SendMessage finished."));
}
