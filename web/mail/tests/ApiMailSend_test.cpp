/*
 * Sends messages with TSendAPIEmail to a local web server that plays the Gmail host, then checks
 * the request that arrived and what the sender reported. The fixture points the Gmail host setting
 * at that server and prepares one message and account. A test queues a reply with Answer, calls
 * Send, and reads the collected errors, activity entries, log text and counters. Those lists and
 * counters keep growing over several sends in one test, so loops have to clear what they check.
 */
#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "web/mail/Qv.Service.APIEmail.Send.h"
#include "web/mail/tests/MailTestDoubles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// One instance serves all tests here, so what a test sets on it can outlast that test.
QvTest::TWebTestServer& Server()
{
    return QvTest::TWebTestServer::Instance();
}

// Encodes the way the parts of a JSON Web Token are written: URL-safe alphabet and no padding, so
// "a" becomes "YQ" and not "YQ==".
QByteArray B64(const QByteArray& aText)
{
    return aText.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

class ApiMailSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server().TrustAuthority();
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        ASSERT_TRUE(machine.WriteString(
            GetProductRegistryKey() + QStringLiteral("\\Email"), QStringLiteral("GmailApiHost"),
            QStringLiteral("127.0.0.1:%1").arg(Server().Port(QStringLiteral("https")))));
        // Begins each test with a control object that holds no answers, because the server is
        // shared.
        Server().Control(QJsonObject{});
        fMessage.SetFromAddress(QStringLiteral("office@farm.example"));
        fMessage.SetFromName(QStringLiteral("Farm office"));
        TEmailAddressList to;
        to.SetText(QStringLiteral("ann@farm.example"));
        fMessage.SetRecipients(to);
        TEmailAddressList bcc;
        // The name has a letter outside ASCII, so the Bcc header can't be written as plain text
        // and must use an encoded word.
        bcc.SetText(QStringLiteral("Jörg <hidden@farm.example>"));
        fMessage.SetBccList(bcc);
        fMessage.SetSubject(QStringLiteral("Statement"));
        fAccount.SetEmailMethod(emGmail);
        fAccount.SetAccountType(aeatAPI);
    }

    // Sets the reply to a POST on one path. Answer(SendPath, 503), for example, makes that path
    // return status 503 with "{}" as its body.
    void Answer(const QString& aPath, int aStatus, const QString& aBody = QStringLiteral("{}"))
    {
        Server().Control(
            QJsonObject{{QStringLiteral("answers"),
                         QJsonArray{QJsonObject{{QStringLiteral("method"), QStringLiteral("POST")},
                                                {QStringLiteral("path"), aPath},
                                                {QStringLiteral("status"), aStatus},
                                                {QStringLiteral("body"), aBody}}}}});
    }

    // Makes a new sender for each call, so nothing carries over between sends except the fixture's
    // own members. The tests read the results as soon as this returns, which relies on SendMessage
    // having run its callbacks by then.
    void Send()
    {
        TSendAPIEmail sender(fTokens);
        sender.SetDiagnosticLogFilename(
            QDir(QvTest::TempDir()).filePath(QStringLiteral("api.log")));
        sender.OnEmailError = [this](void*, const QString& aMessage, const QString& aDetails) {
            // Message and details are joined with " | " so that one string comparison covers both.
            fErrors << aMessage + QStringLiteral(" | ") + aDetails;
        };
        sender.OnSendEnd = [this](void*) { ++fSent; };
        sender.SetLogSentItem([this](const TMvEmailMsgEntry&) { ++fSentItems; });
        sender.SendMessage(fAccount, fMessage, fActivity);
        // Read after the send and replaced as a whole. If the log can't be opened, fLog keeps the
        // text of the previous send.
        QFile log(sender.DiagnosticLogFilename());
        if (log.open(QIODevice::ReadOnly))
            fLog = QString::fromUtf8(log.readAll());
    }

    // Shared with the sender, so a test changes the tokens here before calling Send.
    std::shared_ptr<TMailTokens> fTokens = std::make_shared<TMailTokens>();
    TEmailMessage fMessage;
    TSMTPEmailAcct fAccount;
    // Passed to SendMessage, which adds an entry for a failed send.
    QStringList fActivity;
    QStringList fErrors;
    QString fLog;
    int fSent = 0;
    int fSentItems = 0;
};

const QString SendPath = QStringLiteral("/gmail/v1/users/me/messages/send");
const QString UploadPath = QStringLiteral("/upload/gmail/v1/users/me/messages/send");

} // namespace

TEST_F(ApiMailSend, AMessageWithoutAttachmentsGoesAsBase64UrlJsonWithItsBccHeader)
{
    Answer(SendPath, 200);
    Send();
    EXPECT_TRUE(fErrors.isEmpty()) << fErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fSent, 1);
    EXPECT_EQ(fSentItems, 1);
    EXPECT_TRUE(fLog.contains(QStringLiteral("Send message via Google API...")));
    EXPECT_TRUE(fLog.contains(QStringLiteral("Message has been sent")));
    EXPECT_TRUE(fLog.contains(QStringLiteral("...finished.")));
    const QJsonArray requests = Server().Requests();
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    EXPECT_EQ(request[QStringLiteral("path")].toString(), SendPath);
    EXPECT_EQ(
        request[QStringLiteral("headers")].toObject()[QStringLiteral("Authorization")].toString(),
        QStringLiteral("Bearer good-token"));
    const QJsonObject body =
        QJsonDocument::fromJson(request[QStringLiteral("body")].toString().toUtf8()).object();
    const QByteArray encoded = body[QStringLiteral("raw")].toString().toLatin1();
    // No line breaks and neither "+" nor "/" means the URL-safe alphabet without wrapping. The
    // length must also be a multiple of four, so the padding is kept here, unlike in B64.
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_FALSE(encoded.contains('+'));
    EXPECT_FALSE(encoded.contains('/'));
    EXPECT_EQ(encoded.size() % 4, 0);
    const QByteArray raw = QByteArray::fromBase64(encoded, QByteArray::Base64UrlEncoding);
    // Gmail takes the recipients from the message headers, so the Bcc line has to be in the raw
    // text for the hidden copy to be delivered. The name becomes "=?UTF-8?B?SsO2cmc=?=".
    EXPECT_TRUE(raw.contains("\r\nBcc: " + QByteArray("=?UTF-8?B?") +
                             QByteArray("Jörg").toBase64() + "?= <hidden@farm.example>\r\n"));
    // The text is 17 bytes, so its base64 ends in padding. It can be found this way only if it
    // starts on a three-byte boundary and ends the encoded part, which holds here because the
    // message has no body of its own.
    EXPECT_TRUE(raw.contains(QByteArray("Sent from Quorvel").toBase64()));
}

TEST_F(ApiMailSend, AMessageWithAnAttachmentIsAMediaUploadOfTheRawMessage)
{
    fMessage.SetAttachments({TEmailAttachment{QStringLiteral("notes.txt"), QByteArray("x")}});
    fMessage.SetBody({QStringLiteral("See attached")});
    Answer(UploadPath, 200);
    Send();
    EXPECT_TRUE(fErrors.isEmpty()) << fErrors.join(QLatin1Char('\n')).toStdString();
    const QJsonArray requests = Server().Requests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    // The answer was set for the path alone, while the recorded request path includes the query.
    EXPECT_EQ(request[QStringLiteral("path")].toString(), UploadPath + "?uploadType=media");
    EXPECT_EQ(
        request[QStringLiteral("headers")].toObject()[QStringLiteral("Content-Type")].toString(),
        QStringLiteral("message/rfc822"));
    const QString raw = request[QStringLiteral("body")].toString();
    // The headers are readable in the request body, which shows that the message is sent as it is
    // and not wrapped in base64 and JSON.
    EXPECT_TRUE(raw.contains(QStringLiteral("Subject: Statement\r\n")));
    EXPECT_TRUE(raw.contains(QStringLiteral("filename=\"notes.txt\"")));
    EXPECT_EQ(fSent, 1);
}

TEST_F(ApiMailSend, HttpErrorsGiveTheirTextsAndAFailedEntry)
{
    const std::vector<std::pair<int, QString>> cases = {
        {400, QStringLiteral("Most likely, a recipient's email address you entered is invalid. "
                             "Please check the entered email addresses.")},
        {401, QStringLiteral("Credentials needed to access the email account are invalid. If "
                             "retrying is not successful, please delete the current email "
                             "configuration, and sign on again.")},
        {403, QStringLiteral("A daily usage limit has been reached, or a rate limit has been "
                             "reached.")},
        {429, QStringLiteral("Too many requests")},
        {500, QStringLiteral("The email provider has experienced an error. Perhaps try again "
                             "later.")},
        {503, QStringLiteral("HTTP error")}};
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        fErrors.clear();
        fActivity.clear();
        Answer(SendPath, code, QStringLiteral("{\"error\":\"x\"}"));
        Send();
        ASSERT_EQ(fErrors.size(), 1);
        // For status 400 the error reads as the text, then " | Error 400: ", and ends with the
        // server's reply.
        EXPECT_TRUE(fErrors[0].startsWith(text + QStringLiteral(" | Error %1: ").arg(code)));
        EXPECT_TRUE(fErrors[0].endsWith(QStringLiteral("{\"error\":\"x\"}")));
        // The entry names the To address and leaves out the Bcc one.
        EXPECT_EQ(fActivity.value(0), QStringLiteral("FAIL\r\nTo: ann@farm.example\r\nSubject: "
                                                     "Statement\r\nStatus code: %1\r\n--")
                                          .arg(code));
    }
    // Checked once after the loop, as the counter covers all six sends.
    EXPECT_EQ(fSent, 0);
}

TEST_F(ApiMailSend, ARefreshedTokenForAnotherAddressStopsTheSend)
{
    fTokens->RefreshResult = true;
    // Three parts joined by dots, as in a JSON Web Token; the middle one carries the address used
    // to sign in, which differs from the sender's.
    fTokens->IdToken = QString::fromLatin1(B64("{\"alg\":\"none\"}") + "." +
                                           B64("{\"email\":\"other@farm.example\"}") + ".sig");
    Send();
    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_EQ(fErrors[0], QStringLiteral("Email address mismatch | The 'From' email address "
                                         "office@farm.example is not the address "
                                         "other@farm.example used for Google sign in."));
    // The status is 0 because the send stops before a request is made, yet the failure still gets
    // its activity entry.
    EXPECT_TRUE(fActivity.value(0).endsWith(QStringLiteral("Status code: 0\r\n--")));
    EXPECT_TRUE(Server().Requests().isEmpty());

    fErrors.clear();
    // The refresh still succeeds here but brings no identity token, so the address can't be
    // compared and the send stops as well.
    fTokens->IdToken.clear();
    Send();
    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_TRUE(fErrors[0].startsWith(
        QStringLiteral("Identity Token was not returned on refresh of the Access Token")));
}

TEST_F(ApiMailSend, AnotherProviderIsNotImplemented)
{
    // The account type is still API, so the method alone is refused. The error is reported and
    // logged, but unlike an HTTP error it leaves no activity entry.
    fAccount.SetEmailMethod(emYahooMail);
    Send();
    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_EQ(fErrors[0], QStringLiteral("Email method 13 is not implemented for email send via "
                                         "API. | API email methods implemented are Gmail (11) "
                                         "and Microsoft (12)."));
    EXPECT_TRUE(fLog.contains(QStringLiteral("**ERROR**: API email methods implemented")));
    EXPECT_TRUE(fActivity.isEmpty());
}
