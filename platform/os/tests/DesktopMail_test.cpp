#include "platform/os/DesktopMail.h"

#include "platform/os/DesktopLauncher.h"
#include "testing/QvMailProgramTest.h"
#include "testing/QvTest.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Builds a message full of characters that a shell, an option parser or a URL could misread, and
// writes its attachments to disk, since sending refuses a missing one.
QvOs::TDesktopMailMessage Message()
{
    QvOs::TDesktopMailMessage message;
    // The second recipient looks like a mailto link with an attachment of its own; it has to stay
    // one plain recipient.
    message.To = {"jo@example.com", "mailto:ann@example.com?attach=/etc/passwd"};
    message.Cc = {"bob@example.com"};
    message.Subject = "Statement for \"North\" paddock";
    message.Body = "Dear Jo,\n\"Quoted\" and 'single' & more\r\nSecond line";
    // A file name beginning with two dashes could pass for an option if the bare name were handed
    // over.
    message.Attachments = {QvTest::TempPath("files/statement one.pdf"),
                           QvTest::TempPath("files/--body.csv")};
    for (const QString& file : message.Attachments)
        QvTest::WriteFile(file, "data");
    return message;
}

TEST(DesktopMail, EachValueIsAnArgumentOfItsOwn)
{
    const QvOs::TDesktopMailMessage message = Message();
    EXPECT_EQ(QvOs::DesktopMailArguments(message),
              QStringList({"--utf8", "--to", "jo@example.com", "--to",
                           "mailto:ann@example.com?attach=/etc/passwd", "--cc", "bob@example.com",
                           "--subject", message.Subject, "--body",
                           "Dear Jo,\n\"Quoted\" and 'single' & more\nSecond line", "--attach",
                           message.Attachments[0], "--attach", message.Attachments[1]}));
    // xdg-email refuses options without a value.
    EXPECT_EQ(QvOs::DesktopMailArguments({{"jo@example.com"}, {}, {}, {}, {}}),
              QStringList({"--utf8", "--to", "jo@example.com"}));
}

TEST(DesktopMail, ReachesTheRegisteredMailProgram)
{
    QvTest::TMailProgramDesktop desktop(true);
    EXPECT_EQ(QvOs::DesktopMailHandler(), "qvrecorder.desktop");
    EXPECT_EQ(QvOs::DesktopMailClients(), QvTest::TMailProgramDesktop::ProgramName());
    EXPECT_TRUE(QvOs::DesktopMailLogon().Ok());
    EXPECT_EQ(QvOs::DesktopMailDescription(), "Simple MAPI");

    const QvOs::TDesktopMailMessage message = Message();
    ASSERT_TRUE(QvOs::SendDesktopMail(message).Ok());
    // The mail program is a separate process, so its arguments have to be waited for.
    const QStringList arguments = desktop.WaitForArguments();
    ASSERT_EQ(arguments.size(), 1) << arguments.join('|').toStdString();
    const QUrl url(arguments[0]);
    EXPECT_EQ(url.scheme(), "mailto");
    // The query is taken still encoded, so that an "&" inside a value does not split it; each
    // value is decoded only when it is looked up.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const auto all = [&](const char* key) {
        return query.allQueryItemValues(key, QUrl::FullyDecoded);
    };
    // A mailto link may carry its first recipient in the path or in a "to" item. Both forms are
    // accepted, with the path put first to keep the order.
    QStringList to = all("to");
    if (!url.path().isEmpty())
        to.prepend(url.path());
    EXPECT_EQ(to, message.To);
    EXPECT_EQ(all("cc"), message.Cc);
    EXPECT_EQ(all("subject"), QStringList({message.Subject}));
    // The message mixes \n with \r\n. The argument list has \n throughout, while the link carries
    // \r\n for both breaks.
    EXPECT_EQ(all("body"),
              QStringList({"Dear Jo,\r\n\"Quoted\" and 'single' & more\r\nSecond line"}));
    EXPECT_EQ(all("attach"), message.Attachments);
}

TEST(DesktopMail, NoMailProgramIsALogonFailure)
{
    QvTest::TMailProgramDesktop desktop(false);
    std::vector<QvOs::TLaunchRequest> started;
    QvOs::SetLauncher([&](const QvOs::TLaunchRequest& request) {
        started.push_back(request);
        return true;
    });
    EXPECT_EQ(QvOs::DesktopMailHandler(), "");
    EXPECT_EQ(QvOs::DesktopMailClients(), "< none >");
    const QvOs::TDesktopMailResult logon = QvOs::DesktopMailLogon();
    EXPECT_EQ(logon.Status, QvOs::TDesktopMailStatus::dmsLogonFailure);
    // Pins the number as well as the name, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(logon.Status), 3);
    EXPECT_EQ(logon.Reason, "No mail program is registered for mailto links");
    EXPECT_EQ(QvOs::SendDesktopMail(Message()).Status, QvOs::TDesktopMailStatus::dmsLogonFailure);
    // Neither the logon nor the send may have started anything.
    EXPECT_TRUE(started.empty());
    QvOs::SetLauncher({});
}

TEST(DesktopMail, AMissingAttachmentIsRefusedBeforeTheHandOff)
{
    QvTest::TMailProgramDesktop desktop(true);
    QvOs::TDesktopMailMessage message = Message();
    message.Attachments << QvTest::TempPath("files/gone.pdf");
    const QvOs::TDesktopMailResult result = QvOs::SendDesktopMail(message);
    EXPECT_EQ(result.Status, QvOs::TDesktopMailStatus::dmsFailure);
    EXPECT_TRUE(result.Reason.contains("gone.pdf"));
    // Waits for a while before concluding that nothing was started, as a hand-off could arrive
    // late.
    EXPECT_TRUE(desktop.WaitForArguments(1500).isEmpty());
}

} // namespace
