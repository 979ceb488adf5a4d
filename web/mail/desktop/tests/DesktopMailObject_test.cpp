/*
 * Drives one TMvSendMail object through logon, sending and inbox scanning, and checks it from
 * three sides: what the desktop mail program was started with, which messages the user was shown,
 * and what was written to the mail log. A recording message service is registered before each test
 * body and collects the messages into a list owned by the fixture. The log is read back from a
 * temporary file with its time stamps cut off. The last test stands apart and checks how
 * attachment names are sorted into kinds by extension.
 */
#include "web/mail/desktop/MvSendMailP.h"

#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/DesktopLauncher.h"
#include "testing/QvMailProgramTest.h"
#include "testing/QvTest.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// One message as the user would see it. Title stays a null string for messages that come through
// ShowMessage, which has no title.
struct TShown
{
    QString Title;
    QString Text;
};

// Puts the message kinds it overrides into one list in the order they arrive, so a single check
// for an empty list covers them all. The extra string arguments and the message type are dropped.
class TRecordingMessages : public IQvMessageService
{
public:
    explicit TRecordingMessages(std::vector<TShown>& shown)
        : FShown(shown)
    {}
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString&,
                             const QString&, TQvMsgType) override
    {
        FShown.push_back({title, message});
    }
    void ProductWarningMsg(const QString& title, const QString& message, const QString&,
                           const QString&) override
    {
        FShown.push_back({title, message});
    }
    void ProductWarningLinkMsg(const QString& title, const QString& message) override
    {
        FShown.push_back({title, message});
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        FShown.push_back({title, message});
    }
    void ShowMessage(const QString& text) override { FShown.push_back({QString(), text}); }

private:
    // A reference to the fixture's vector and not a copy, so this object must be unregistered
    // before the fixture is destroyed.
    std::vector<TShown>& FShown;
};

class DesktopMailObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mail has already been constructed at this point, since gtest runs SetUp after the
        // members are built. The service is therefore in place for calls made on Mail, not for its
        // constructor.
        TQvMessageService::Register(std::make_shared<TRecordingMessages>(Shown));
        Mail.SetLogFileName(LogFile);
    }
    // Runs before the fixture's members are destroyed, so the message service is not left
    // registered with a reference to a dead vector.
    void TearDown() override { TQvMessageService::Register(nullptr); }

    // The log's lines without their time stamps.
    QStringList LogLines() const
    {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(QvTest::ReadFile(LogFile)).split('\n')) {
            // The first "> " on a line ends the stamp. Lines without it are skipped, which also
            // drops the empty piece that split gives after the last line break.
            const qsizetype marker = line.indexOf("> ");
            if (marker >= 0)
                lines << line.mid(marker + 2).trimmed();
        }
        return lines;
    }

    const QString LogFile = QvTest::TempPath("Logs/Email.log");
    // Declared before Mail, so it is destroyed after it and can still take a message during Mail's
    // destruction.
    std::vector<TShown> Shown;
    TMvSendMail Mail;
};

TEST_F(DesktopMailObject, SendsThroughTheRegisteredMailProgram)
{
    QvTest::TMailProgramDesktop desktop(true);
    EXPECT_EQ(Mail.EmailClients(), QvTest::TMailProgramDesktop::ProgramName());
    EXPECT_EQ(Mail.MapiDescription(), "Simple MAPI");
    EXPECT_FALSE(Mail.ExtendedMAPI());
    int afterLogon = 0;
    Mail.SetOnAfterLogon([&] { ++afterLogon; });
    ASSERT_TRUE(Mail.Logon(QvTest::TMailProgramDesktop::ProgramName(), {}));
    EXPECT_TRUE(Mail.Active());
    EXPECT_EQ(afterLogon, 1);

    Mail.SetEmailTo(" jo@example.com ;; ");
    Mail.AddRecipient_To(" ann@example.com ");
    Mail.SetEmailCc("bob@example.com");
    Mail.SetSubject("Statement");
    // The quotes and the line break must not split the command line; the check for exactly one
    // argument below would catch that.
    Mail.SetMessageText("Hello \"Jo\"\nBye");
    const QString attachment = QvTest::TempPath("files/Statement.pdf");
    QvTest::WriteFile(attachment, "pdf");
    Mail.AddAttachment(attachment);
    EXPECT_EQ(Mail.SendMessage(), amrOK);
    EXPECT_EQ(Mail.EmailTo(), "jo@example.com; ann@example.com");

    const QStringList arguments = desktop.WaitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    const QUrl url(arguments[0]);
    // The query is taken in its encoded form so that an encoded "&" or "=" inside a value is not
    // mistaken for a separator. Values are decoded one by one after the split.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    QStringList to = query.allQueryItemValues("to", QUrl::FullyDecoded);
    // A mailto link may name recipients in its path, in "to" items or in both. Putting the path in
    // front lets any of these forms pass as long as the order of addresses is kept.
    if (!url.path().isEmpty())
        to.prepend(url.path());
    EXPECT_EQ(to, QStringList({"jo@example.com", "ann@example.com"}));
    EXPECT_EQ(query.queryItemValue("attach", QUrl::FullyDecoded), attachment);
    EXPECT_TRUE(Shown.empty());
    // The whole log is compared in order, so a step that is added, dropped or moved in logon or
    // sending shows up here.
    EXPECT_EQ(
        LogLines(),
        QStringList({"Created new log file", "MAPI Logon started",
                     "Default email client: Recording Mail, extended MAPI: False",
                     "Session logon...", "...Session logon done", "Logon result: True",
                     "SendMessage...", "Resolving addresses...", "...address resolution done.",
                     "Adding recipients...", "...Done", "Adding attachment " + attachment + "...",
                     "...done", "Submitting message", "...SendMessage finished."}));
}

TEST_F(DesktopMailObject, NoMailProgramCannotLogOn)
{
    QvTest::TMailProgramDesktop desktop(false);
    EXPECT_EQ(Mail.EmailClients(), "< none >");
    // The exception is caught by hand because its text is checked, including the program name that
    // was passed to Logon.
    try {
        Mail.Logon("Thunderbird", {});
        FAIL() << "logged on without a mail program";
    } catch (const EMAPI_UNCONFIGURED& error) {
        EXPECT_EQ(error.Message(), "Could not log on to Thunderbird. \r\nCheck that it is "
                                   "configured correctly.\r\nNo mail program is registered for "
                                   "mailto links");
    }
    EXPECT_FALSE(Mail.Active());
    const QStringList lines = LogLines();
    // The error is logged just before the result, so it is the last line but one. The size is
    // asserted first because the index would otherwise fall outside the list.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("EMAPI_UNCONFIGURED: Could not log on to "
                                                   "Thunderbird."));
    EXPECT_EQ(lines.last(), "Logon result: False");

    // Sending without one fails the same way, and nothing is started.
    std::vector<QvOs::TLaunchRequest> started;
    // The launcher holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    QvOs::SetLauncher([&](const QvOs::TLaunchRequest& request) {
        started.push_back(request);
        return true;
    });
    Mail.SetEmailTo("jo@example.com");
    EXPECT_THROW(Mail.SendMessage(), EMAPI_UNCONFIGURED);
    QvOs::SetLauncher({});
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopMailObject, NoEmailClientConfiguredShowsHowToChooseOne)
{
    // The odd capitals show that this name is recognised whatever its case. Logon then answers
    // false with a message instead of throwing, and the missing session line in the log shows that
    // it stops before a session is tried.
    EXPECT_FALSE(Mail.Logon("no EMAIL client INSTALLED", {}));
    EXPECT_FALSE(Mail.Active());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Email has not yet been configured");
    EXPECT_EQ(Shown[0].Text, "Please use Quorvel 'Options' to select your email method:\r\n"
                             "1. Exit back to the initial Quorvel Suite screen.\r\n"
                             "2. Click the 'Options' toolbar button.\r\n"
                             "3. In 'Options', click the 'Send Emails' tab.\r\n"
                             "<a href=\"#\">More information...</a>");
    EXPECT_FALSE(LogLines().contains("Session logon..."));
}

TEST_F(DesktopMailObject, AnInvalidRecipientSendsNothing)
{
    QvTest::TMailProgramDesktop desktop(true);
    ASSERT_TRUE(Mail.Logon("Recording Mail", {}));
    // In turn: no recipient at all, a domain without a dot, a line break that would add a header
    // line, and an address with a display name.
    for (const char* to :
         {"", "jo@x", "jo@example.com\r\nBcc: eve@example.com", "Jo <jo@example.com>"}) {
        Shown.clear();
        Mail.SetEmailTo(QString::fromLatin1(to));
        // Cc is blanked so that the To field alone decides the result. Below the roles are
        // swapped, with a valid To and an invalid Cc.
        Mail.SetEmailCc(QString());
        EXPECT_EQ(Mail.SendMessage(), amrFailed) << to;
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, "At least one of the recipients has an invalid email address.");
    }
    Mail.SetEmailTo("jo@example.com");
    Mail.SetEmailCc("not an address");
    EXPECT_EQ(Mail.SendMessage(), amrFailed);
    // Waits for a program that might start late. One check at the end covers the five refused
    // sends.
    EXPECT_TRUE(desktop.WaitForArguments(1500).isEmpty());
}

TEST_F(DesktopMailObject, InboxScansFindNothing)
{
    QvTest::TMailProgramDesktop desktop(true);
    // Filled beforehand to show that a scan empties the list even when it reads nothing.
    QStringList found{"left from before"};
    bool asked = false;
    Mail.ScanInbox("Recording Mail",
                   [&](const QString&, bool&) {
                       asked = true;
                       return true;
                   },
                   found, {}, {});
    EXPECT_TRUE(found.isEmpty());
    Mail.ScanInbox("Recording Mail",
                   [&](TMvSendMail&, const QString&, const QString&) { asked = true; }, {}, {});
    // Gives the attachment list an entry, so that finding it empty afterwards proves the scan
    // cleared it.
    Mail.AddAttachment("/tmp/x.qvbak");
    Mail.ScanInboxForAttachmentTypes(
        "Recording Mail", {}, [&](TMvSendMail&, const QString&, const QString&) { asked = true; },
        ".qvbak");
    EXPECT_TRUE(Mail.AttPathNames().isEmpty());
    EXPECT_FALSE(asked);
    // One line for each of the three scan calls, while the list below covers just the first call
    // with its opening and closing lines.
    EXPECT_EQ(LogLines().count("Reading the mail program's inbox is not available on this system"),
              3);
    EXPECT_EQ(LogLines().mid(0, 4),
              QStringList({"Created new log file", "Scanning inbox (att)...",
                           "Reading the mail program's inbox is not available on this system",
                           "...inbox scan complete."}));
}

TEST(DesktopMailAttachments, KindsByExtension)
{
    // Upper and mixed case extensions count, "pdf" without a dot has no extension, and a .csv is
    // not taken as a spreadsheet. In these rows a file is viewable exactly when it is text, PDF or
    // spreadsheet.
    const struct
    {
        const char* Name;
        bool Text, Pdf, Spreadsheet, Backup, Viewable;
    } cases[] = {
        {"a.TXT", true, false, false, false, true},    {"b.Pdf", false, true, false, false, true},
        {"c.xls", false, false, true, false, true},    {"d.XLSX", false, false, true, false, true},
        {"e.qvbak", false, false, false, true, false}, {"f.csv", false, false, false, false, false},
        {"pdf", false, false, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsTextFile(c.Name), c.Text) << c.Name;
        EXPECT_EQ(IsPdfFile(c.Name), c.Pdf) << c.Name;
        EXPECT_EQ(IsSpreadsheetFile(c.Name), c.Spreadsheet) << c.Name;
        EXPECT_EQ(IsBackupAttachment(c.Name), c.Backup) << c.Name;
        EXPECT_EQ(IsViewableAttachment(c.Name), c.Viewable) << c.Name;
    }
}

} // namespace
