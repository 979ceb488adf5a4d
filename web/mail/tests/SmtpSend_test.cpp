/*
 * Sends messages through TSendSMTPEmail to a test SMTP server on localhost and compares both ends:
 * the logins and messages the server recorded, and the errors, activity entries and progress log
 * the sender produced. SetUp clears the shared server's records, Account chooses a listener by
 * name, Message supplies a small default message, and Send runs the sender and gathers its output
 * in a TResult. The records pile up within a test, so a loop that counts messages per case has to
 * clear them itself.
 */
#include "testing/QvTest.h"
#include "testing/mail/QvSmtpTestServer.h"
#include "web/mail/Qv.Service.SMTPEmail.Send.h"
#include "web/mail/tests/MailTestDoubles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QvTest::TSmtpTestServer& Server()
{
    return QvTest::TSmtpTestServer::Instance();
}

// The listener's name decides the port, so naming another listener is enough to meet another
// server behaviour. The password is the same for every account; tests bring about a refused login
// through the user name or the token.
TSMTPEmailAcct Account(const QString& aListener, TMvUseTLS aUseTLS,
                       const QString& aUser = QStringLiteral("farmer"),
                       TMvAuthType aAuthType = aatDefault)
{
    TSMTPEmailAcct account;
    account.SetAccountName(QStringLiteral("Farm office"));
    account.SetOutgoingMailServer(QStringLiteral("localhost"));
    account.SetPort(Server().Port(aListener));
    account.SetUseTLS(aUseTLS);
    account.SetUsername(aUser);
    account.SetPassword(QStringLiteral("good"));
    account.SetAuthType(aAuthType);
    return account;
}

TMailMessage Message(const QString& aTo = QStringLiteral("ann@farm.example"))
{
    TMailMessage m;
    m.FromName = QStringLiteral("Farm office");
    m.FromAddress = QStringLiteral("office@farm.example");
    m.Recipients.SetText(aTo);
    m.Subject = QStringLiteral("Statement");
    m.Body = {QStringLiteral("Hello")};
    return m;
}

// What one send leaves behind: SendMessage fills Activity, OnError fills Errors, and Progress
// holds the lines of the log file. Progress stays empty when that file cannot be opened.
struct TResult
{
    QStringList Activity;
    QStringList Errors;
    QStringList Progress;
};

class SmtpSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without a server.
        ASSERT_TRUE(Server().Started());
        Server().TrustAuthority();
        Server().Clear();
    }

    TResult Send(const TSMTPEmailAcct& aAccount, const TMailMessage& aMessage, int aTimeout = 60000)
    {
        TResult result;
        const QString logFile = QDir(QvTest::TempDir()).filePath(QStringLiteral("smtp.log"));
        // Each send uses the same path. A file left by an earlier send would let ProgressHas find
        // lines that do not belong to this one.
        QFile::remove(logFile);
        {
            // The sender lives in its own scope so that it is destroyed, and has written what it
            // will write, before the log is read. The result is declared outside because OnError
            // refers to it.
            TSendSMTPEmail sender(fTokens);
            sender.SetLogFileName(logFile);
            sender.SetConnectTimeout(aTimeout);
            sender.OnError = [&](void*, const QString& aText) { result.Errors << aText; };
            sender.SendMessage(aAccount, aMessage, result.Activity);
        }
        QFile file(logFile);
        if (file.open(QIODevice::ReadOnly))
            result.Progress = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        return result;
    }

    // Shared with the sender, so a test can change Token before a send and read Refreshes after
    // it.
    std::shared_ptr<TMailTokens> fTokens = std::make_shared<TMailTokens>();
};

bool ProgressHas(const TResult& aResult, const QString& aText)
{
    for (const QString& line : aResult.Progress)
        if (line.contains(aText))
            return true;
    return false;
}

} // namespace

// The listener offers no STARTTLS, and explicit TLS must not fall back to a plain connection. An
// empty list of login attempts shows that the sender stopped before it gave out the user name or
// password.
TEST_F(SmtpSend, ExplicitTlsRefusesAServerWithoutStartTlsBeforeAnyLogin)
{
    const TResult r = Send(Account(QStringLiteral("plain"), autUseExplicitTLS), Message());
    EXPECT_TRUE(Server().AuthAttempts().isEmpty());
    EXPECT_TRUE(Server().Messages().isEmpty());
    ASSERT_EQ(r.Errors.size(), 1);
    ASSERT_EQ(r.Activity.size(), 1);
    EXPECT_EQ(r.Activity[0], QStringLiteral("FAIL\r\nTo: ann@farm.example\r\nSubject: "
                                            "Statement\r\nStatus code: 999\r\n--"));
}

TEST_F(SmtpSend, StartTlsAndImplicitTlsSendAndLogIn)
{
    // The starttls listener comes twice because autUseExplicitTLS and autUseRequireTLS must both
    // upgrade the connection; autUseImplicitTLS needs a listener that speaks TLS from the first
    // byte.
    for (const auto& [listener, useTls] :
         {std::pair{QStringLiteral("starttls"), autUseExplicitTLS},
          std::pair{QStringLiteral("starttls"), autUseRequireTLS},
          std::pair{QStringLiteral("implicit"), autUseImplicitTLS}}) {
        SCOPED_TRACE(listener.toStdString());
        // Without this the second case would find two messages and the check for exactly one would
        // fail.
        Server().Clear();
        const TResult r = Send(Account(listener, useTls), Message());
        EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(Server().Messages().size(), 1);
        EXPECT_EQ(Server().Messages()[0].toObject()[QStringLiteral("listener")].toString(),
                  listener);
        ASSERT_EQ(Server().AuthAttempts().size(), 1);
        // A recorded attempt reads listener, mechanism, user name. Comparing the end alone leaves
        // the choice of mechanism to the sender.
        EXPECT_TRUE(Server().AuthAttempts()[0].endsWith(QStringLiteral(" farmer")));
        // The counterpart of the test without TLS, where the same words must appear.
        EXPECT_FALSE(ProgressHas(r, QStringLiteral("in the clear")));
    }
}

TEST_F(SmtpSend, WithoutTlsTheSendWorksAndWarnsThatTheLoginGoesInTheClear)
{
    const TResult r = Send(Account(QStringLiteral("plain"), autNoTLSSupport), Message());
    EXPECT_TRUE(r.Errors.isEmpty());
    EXPECT_EQ(Server().Messages().size(), 1);
    EXPECT_TRUE(ProgressHas(r, QStringLiteral("the login to localhost goes in the clear")));
}

TEST_F(SmtpSend, CertificateFaultsStopTheSend)
{
    for (const char* listener : {"expired", "wronghost"}) {
        SCOPED_TRACE(listener);
        const TResult r =
            Send(Account(QString::fromLatin1(listener), autUseImplicitTLS), Message());
        ASSERT_EQ(r.Errors.size(), 1);
        // value(0) gives an empty text when the list is empty, so a missing entry fails the check
        // instead of reading past the end.
        EXPECT_TRUE(r.Activity.value(0).contains(QStringLiteral("Status code: 999")));
        EXPECT_TRUE(ProgressHas(r, QStringLiteral("Fail - ")));
    }
    // The records are not cleared in the loop, so these two checks cover both listeners: a bad
    // certificate stops the send before the login as well as before the message.
    EXPECT_TRUE(Server().Messages().isEmpty());
    EXPECT_TRUE(Server().AuthAttempts().isEmpty());
}

// Each row provokes one reply code and names the text the user must see for it. The error shows
// the friendly text, while the activity entry and the progress log both keep the code.
TEST_F(SmtpSend, ServerRepliesGiveTheUsersTexts)
{
    struct TCase
    {
        const char* Listener;
        QString User;
        TMvAuthType Auth;
        QString To;
        int Code;
        QString Text;
    };
    const QString to = QStringLiteral("ann@farm.example");
    // The first three rows vary the user name or the kind of login, and all end in 535 with
    // different texts. The rows for farmer on starttls vary the recipient instead, whose name
    // carries the code to expect.
    const std::vector<TCase> cases = {
        {"starttls", QStringLiteral("nobody"), aatDefault, to, 535,
         QStringLiteral("5.7.8 Authentication credentials invalid")},
        {"starttls", QStringLiteral("incorrect"), aatDefault, to, 535,
         QStringLiteral("Username \"incorrect\" or the Password is not accepted.")},
        {"starttls", QStringLiteral("oauth@farm.example"), aatOAuth2, to, 535,
         QStringLiteral("Could not authorise access to oauth@farm.example - OAuth2 credentials "
                        "were not accepted.")},
        {"starttls", QStringLiteral("farmer"), aatDefault, QStringLiteral("reject550@farm.example"),
         550, MvEmailText::NotDelivered},
        {"starttls", QStringLiteral("farmer"), aatDefault, QStringLiteral("reject553@farm.example"),
         553, MvEmailText::InvalidAddress},
        {"auth530", QStringLiteral("farmer"), aatNone, to, 530, MvEmailText::AuthRequired},
        {"starttls", QStringLiteral("farmer"), aatDefault, QStringLiteral("reject451@farm.example"),
         451,
         QStringLiteral("Could not send the email. The server returned error message\r\n\r\n4.3.0 "
                        "Mailbox busy, try again later\r\n\r\nPlease check your internet "
                        "connection and Quorvel email settings")},
    };
    // The aatOAuth2 row needs a token that the server refuses. RefreshResult stays false, so the
    // sender gets no second chance and the refusal reaches the user.
    fTokens->Token = QStringLiteral("stale-token");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        // The auth530 listener is used without TLS and the others with STARTTLS. Both sides are
        // wrapped in QLatin1String to compare the texts; bare char pointers would compare
        // addresses.
        const TMvUseTLS useTls = QLatin1String(c.Listener) == QLatin1String("auth530")
                                     ? autNoTLSSupport
                                     : autUseExplicitTLS;
        const TResult r =
            Send(Account(QString::fromLatin1(c.Listener), useTls, c.User, c.Auth), Message(c.To));
        ASSERT_EQ(r.Errors.size(), 1);
        EXPECT_EQ(r.Errors[0], c.Text);
        EXPECT_EQ(r.Activity.value(0), QStringLiteral("FAIL\r\nTo: %1\r\nSubject: Statement\r\n"
                                                      "Status code: %2\r\n--")
                                           .arg(c.To)
                                           .arg(c.Code));
        EXPECT_TRUE(ProgressHas(r, QStringLiteral("Fail - ESMTPReplyError (%1): ").arg(c.Code)));
    }
    // A refused token must make the sender ask for a refresh before it gives up. The exact number
    // of calls is left open.
    EXPECT_GE(fTokens->Refreshes, 1);
    // Nothing was cleared between the cases, so this holds for all of them together.
    EXPECT_TRUE(Server().Messages().isEmpty());
}

TEST_F(SmtpSend, OAuth2SignsInWithTheBearerToken)
{
    const TResult r = Send(Account(QStringLiteral("starttls"), autUseExplicitTLS,
                                   QStringLiteral("oauth@farm.example"), aatOAuth2),
                           Message());
    EXPECT_TRUE(r.Errors.isEmpty());
    // Comparing the whole list also proves that there was a single attempt: a password login tried
    // first would show up as another entry.
    EXPECT_EQ(Server().AuthAttempts(),
              QStringList{QStringLiteral("starttls XOAUTH2 oauth@farm.example")});
    EXPECT_EQ(Server().Messages().size(), 1);
}

// Two ways for a server to fail without a reply code of its own. A closed connection is entered as
// 999 and a timeout as 10060, each with its own text for the user.
TEST_F(SmtpSend, ADroppedConnectionIs999AndASilentServerTimesOut)
{
    TResult r = Send(Account(QStringLiteral("drop"), autNoTLSSupport), Message());
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_EQ(r.Errors[0], MvEmailText::ConnectionClosed);
    EXPECT_TRUE(r.Activity.value(0).contains(QStringLiteral("Status code: 999")));
    EXPECT_TRUE(ProgressHas(r, QStringLiteral("Remote server closed the connection.")));

    // The limit of 1000 ms replaces the helper's default of 60000, which would hold the test up
    // for a minute.
    r = Send(Account(QStringLiteral("silent"), autUseExplicitTLS), Message(), 1000);
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_EQ(r.Errors[0], QStringLiteral("The message could not be sent because the connection "
                                          "to the outgoing server localhost timed out."));
    EXPECT_TRUE(r.Activity.value(0).contains(QStringLiteral("Status code: 10060")));
}

TEST_F(SmtpSend, AServerThatStopsReadingDuringDataTimesOut)
{
    TMailMessage m = Message();
    // More than the sockets' buffers hold, so the sender itself comes to a stop.
    m.Attachments = {TEmailAttachment{QStringLiteral("large.bin"), QByteArray(48 << 20, 'x')}};
    QElapsedTimer clock;
    clock.start();
    // The 2000 ms go in through SetConnectTimeout, yet they must also end a send that is already
    // in the middle of its data. The account uses aatNone with an empty user name, so no login
    // comes before the data.
    const TResult r =
        Send(Account(QStringLiteral("stall"), autNoTLSSupport, QString(), aatNone), m, 2000);
    // The server sleeps a minute: only the sender's own limit ends the send sooner.
    EXPECT_LT(clock.elapsed(), 30000);
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_EQ(r.Errors[0], QStringLiteral("The message could not be sent because the connection "
                                          "to the outgoing server localhost timed out."));
    EXPECT_TRUE(r.Activity.value(0).contains(QStringLiteral("Status code: 10060")));
}

// Sends one message with accented names, all three address lists, a line break in the subject and
// two attachments, then follows it to four places: the headers and parts the server parsed, the
// envelope's recipients, the activity text and the entry given to the sent-item log.
TEST_F(SmtpSend, TheMessageReadsBackWholeAndBccGoesOnlyToTheEnvelope)
{
    const QString dir = QvTest::TempDir();
    QFile pdf(QDir(dir).filePath(QStringLiteral("Statement 2026.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QByteArray pdfBytes;
    // 7 and 256 share no factor, so the bytes run through all 256 values before they repeat: 0, 7,
    // 14 and so on to 252 at i = 36, then 259 % 256 = 3. Zero bytes, CR and LF are among them, so
    // an attachment handled as text would come back changed.
    for (int i = 0; i < 5000; ++i)
        pdfBytes.append(char(i * 7 % 256));
    pdf.write(pdfBytes);
    // Closing writes out the buffered bytes; the sender opens the file by its path later.
    pdf.close();

    TMailMessage m = Message(QStringLiteral("\"Zoë Müller\" <zoe@farm.example>, ann@farm.example"));
    m.CcList.SetText(QStringLiteral("Ångström <cc@farm.example>"));
    m.BccList.SetText(QStringLiteral("hidden@farm.example"));
    // Sent as it stands, the line break would end the subject and start a Bcc header. The break
    // must become one space, which keeps the rest as plain subject text.
    m.Subject = QStringLiteral("Kontoauszug für März\r\nBcc: evil@attacker.example");
    m.Body = {QStringLiteral("Grüße"), QStringLiteral("line two")};
    // The first attachment has no content of its own, so the sender reads it from the path. The
    // second brings its bytes along, and its name refers to no file on disk.
    m.Attachments = {TEmailAttachment{pdf.fileName(), std::nullopt},
                     TEmailAttachment{QStringLiteral("notes.txt"), QByteArray("in memory")}};
    // The two start with different values, so the later check that they are equal fails if neither
    // callback is called.
    int64_t begun = -1;
    int64_t last = 0;
    QStringList activity;
    std::vector<TMvEmailMsgEntry> sent;
    {
        // Built here instead of through Send, because this test needs the work callbacks, the
        // sent-item hook and the clock.
        TSendSMTPEmail sender(fTokens);
        sender.OnWorkBegin = [&](void*, int64_t aMax) { begun = aMax; };
        sender.OnWork = [&](void*, int64_t aCount) { last = aCount; };
        sender.SetLogSentItem([&](const TMvEmailMsgEntry& e) { sent.push_back(e); });
        // A fixed clock makes the date in the activity text and the entry's SendDate predictable.
        sender.EmailLog().SetClock(
            [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC); });
        sender.SendMessage(Account(QStringLiteral("starttls"), autUseExplicitTLS), m, activity);
    }
    ASSERT_EQ(Server().Messages().size(), 1);
    const QJsonObject got = Server().Messages()[0].toObject();
    EXPECT_EQ(got[QStringLiteral("subject")].toString(),
              QStringLiteral("Kontoauszug für März Bcc: evil@attacker.example"));
    EXPECT_EQ(got[QStringLiteral("to")].toString(),
              QStringLiteral("Zoë Müller <zoe@farm.example>, ann@farm.example"));
    EXPECT_EQ(got[QStringLiteral("cc")].toString(), QStringLiteral("Ångström <cc@farm.example>"));
    // Bcc must be missing from the headers, where other recipients could read it. The hidden
    // address appears in the envelope list below, after To and Cc.
    EXPECT_TRUE(got[QStringLiteral("bcc")].isNull());
    EXPECT_TRUE(got[QStringLiteral("defects")].toArray().isEmpty());
    QStringList rcpt;
    for (const auto& v : got[QStringLiteral("rcpt_tos")].toArray())
        rcpt << v.toString();
    EXPECT_EQ(rcpt, (QStringList{
                        QStringLiteral("zoe@farm.example"), QStringLiteral("ann@farm.example"),
                        QStringLiteral("cc@farm.example"), QStringLiteral("hidden@farm.example")}));
    // The body's lines are joined with CRLF, with none added after the last.
    EXPECT_EQ(got[QStringLiteral("body")].toString(), QStringLiteral("Grüße\r\nline two"));
    const QJsonArray parts = got[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()[QStringLiteral("filename")].toString(),
              QStringLiteral("Statement 2026.pdf"));
    EXPECT_EQ(
        QByteArray::fromBase64(parts[0].toObject()[QStringLiteral("data")].toString().toLatin1()),
        pdfBytes);
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("filename")].toString(),
              QStringLiteral("notes.txt"));
    // The announced total has to exceed the 5000 raw bytes of the first attachment, and the last
    // count reported must reach it exactly.
    EXPECT_GT(begun, 5000);
    EXPECT_EQ(last, begun);

    ASSERT_EQ(activity.size(), 1);
    // The entry puts display names in quotes even where they were typed without them, as with
    // Ångström. Date and time follow the user's locale, so the expected text is built with QLocale
    // too. The in-memory notes.txt is not listed.
    EXPECT_EQ(activity[0],
              QStringLiteral("To: \"Zoë Müller\" <zoe@farm.example>, ann@farm.example\r\n"
                             "Cc: \"Ångström\" <cc@farm.example>\r\nBcc: hidden@farm.example\r\n"
                             "Subject: Kontoauszug für März Bcc: evil@attacker.example\r\n"
                             "From: office@farm.example\r\nSent: %1 at %2\r\nAttachments:\r\n"
                             "> Statement 2026.pdf\r\n--")
                  .arg(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat),
                       QLocale().toString(QTime(14, 30), QLocale::ShortFormat)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].SendDate, QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC));
    EXPECT_EQ(sent[0].BccAddr, QStringLiteral("hidden@farm.example"));
    EXPECT_EQ(sent[0].Subject, QStringLiteral("Kontoauszug für März Bcc: evil@attacker.example"));
    EXPECT_EQ(sent[0].Body, QStringLiteral("Grüße\r\nline two"));
    // The log entry keeps the attachment's full path, where the activity text shows the bare file
    // name. The in-memory attachment is left out here too.
    EXPECT_EQ(sent[0].Attachments, QStringList{pdf.fileName()});
}

TEST_F(SmtpSend, AnAddressThatWouldBreakItsHeaderIsRefused)
{
    const struct
    {
        const char* List;
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"To", "ann@farm.example>\r\nBcc: x@y.example", "ann@farm.example> Bcc: x@y.example"},
        {"To", "Ann <ann@farm.example\r\nx@y.example>", "Ann <ann@farm.example x@y.example>"},
        {"Bcc", "hidden@farm.example\r\nx@y.example", "hidden@farm.example x@y.example"},
        {"Bcc", "hidden@farm.example\nRCPT TO:<x@y.example>",
         "hidden@farm.example RCPT TO:<x@y.example>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.List) + " " + c.Text);
        Server().Clear();
        TMailMessage m = Message();
        TEmailAddressList bad;
        bad.SetText(QString::fromUtf8(c.Text));
        (QLatin1String(c.List) == QLatin1String("To") ? m.Recipients : m.BccList) = bad;
        const TResult r = Send(Account(QStringLiteral("starttls"), autUseExplicitTLS), m);
        ASSERT_EQ(r.Errors.size(), 1);
        EXPECT_TRUE(r.Errors[0].startsWith(
            QStringLiteral("The e-mail address \"%1").arg(QString::fromUtf8(c.Shown))))
            << r.Errors[0].toStdString();
        // One bad address stops the whole message, also for the valid recipient in the Bcc rows.
        EXPECT_TRUE(Server().Messages().isEmpty());
        ASSERT_EQ(r.Activity.size(), 1);
        // A field's line breaks are no lines of the entry.
        EXPECT_EQ(r.Activity[0].count(QStringLiteral("\r\n")), 4) << r.Activity[0].toStdString();
    }
}

// The comma inside the quotes must not split "Smith, Ann" into two recipients, and the sender's
// name must survive its own commas and quotes.
TEST_F(SmtpSend, DisplayNamesWithCommasAndQuotesStayOneAddressEach)
{
    TMailMessage m = Message(QStringLiteral("\"Smith, Ann\" <ann@farm.example>"));
    m.FromName = QStringLiteral("Farm, \"Office\" & Co");
    const TResult r = Send(Account(QStringLiteral("starttls"), autUseExplicitTLS), m);
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Server().Messages().size(), 1);
    const QJsonObject got = Server().Messages()[0].toObject();
    // The name has to travel as a quoted string, with its inner quotes escaped by backslashes:
    // Farm, "Office" & Co becomes "Farm, \"Office\" & Co".
    EXPECT_EQ(got[QStringLiteral("from")].toString(),
              QStringLiteral("\"Farm, \\\"Office\\\" & Co\" <office@farm.example>"));
    EXPECT_EQ(got[QStringLiteral("to")].toString(),
              QStringLiteral("\"Smith, Ann\" <ann@farm.example>"));
    EXPECT_TRUE(got[QStringLiteral("defects")].toArray().isEmpty());
}
