/*
 * Drives the compose window through its public methods and its named child widgets, then checks
 * the boxes it shows, its layout and the mail that reaches a local SMTP server. ShowModal blocks
 * until the window closes, so a WhenShown callback has to be set up beforehand to act inside the
 * window and end the run. A TBoxAnswerer has to exist before the step that opens a message box; it
 * records the boxes and gives the scripted answers. The tests that send share one server, which
 * their fixture clears before each test.
 */
#include "testing/mail/QvSmtpTestServer.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/ui/Qv.UI.SMTPEmail.Client.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A file of the size in megabytes (sparse: nothing is written).
QString FileOf(const QString& aName, double aMegabytes)
{
    // The size is cut to whole bytes: 12.01 gives 12593397, which is 10485 bytes above the
    // 12582912 of 12 MB.
    QString path = QvTest::TempPath(aName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.resize(qint64(aMegabytes * 1048576.0));
    return path;
}

// The name may include a folder, which lets a test make two files with the same name.
QString SmallFile(const QString& aName, const QByteArray& aData = "data")
{
    QString path = QvTest::TempPath(aName);
    QvTest::WriteFile(path, aData);
    return path;
}

// Checks the limit for one file, the limit for the total and the caution below them, all through
// AttachChosenFile, the route of a file picked by the user.
TEST(ComposeWindow, AttachmentSizeLimitsAndTheCautionOnce)
{
    struct TCase
    {
        const char* Name;
        QList<double> Sizes;
        int Attached;
        QStringList Boxes;
    };
    // The 12 MB limit is inclusive, for one file and for the sum: 6.0 is attached, then 6.5 would
    // make 12.5 and is refused. The caution lies between 6.9 and 7.5 MB in total: 4.0 + 2.9 stays
    // quiet, 4.0 + 3.5 brings it up, and the further 0.5 does not repeat it.
    const TCase cases[] = {
        {"at the limit", {12.0}, 1, {"Caution"}},
        {"over the limit", {12.01}, 0, {"File Size Limit Exceeded"}},
        {"total over the limit", {6.0, 6.5}, 1, {"Attachment Size Limit Exceeded"}},
        {"under the caution", {4.0, 2.9}, 2, {}},
        {"caution once", {4.0, 3.5, 0.5}, 3, {"Caution"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBoxAnswerer boxes;
        // A new window for each case, because the caution is shown once per window.
        TfrmSendSMTPMail window;
        for (int i = 0; i < c.Sizes.size(); ++i)
            window.AttachChosenFile(
                FileOf(QStringLiteral("%1-%2.pdf").arg(c.Name).arg(i), c.Sizes[i]));
        EXPECT_EQ(window.AttPathNames().size(), c.Attached);
        QStringList captions;
        for (const TShownBox& box : boxes.Shown)
            captions << box.Caption;
        EXPECT_EQ(captions, c.Boxes);
    }
    TBoxAnswerer boxes;
    TfrmSendSMTPMail window;
    // 12.5 MB is over the limit by itself, so the file is refused with both sizes written to two
    // decimals.
    window.AttachChosenFile(FileOf("big.pdf", 12.5));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text,
              "Selected file is larger than the email attachment size limit.\r\n\r\nMaximum size "
              "allowed is: 12.00 MB.\r\nFile big.pdf is: 12.50 MB.");
    // A program's attachment is not checked.
    EXPECT_TRUE(window.AddFileAttachment(QvTest::TempPath("big.pdf")));
}

TEST(ComposeWindow, AttachingKeepsOneRowPerNameAndRefusesMissingFiles)
{
    TBoxAnswerer boxes;
    TfrmSendSMTPMail window;
    EXPECT_TRUE(window.AddFileAttachment(SmallFile("a/report.pdf")));
    // Names are compared without regard to case or folder. The second file counts as attached and
    // returns true, but the first path keeps the row.
    EXPECT_TRUE(window.AddFileAttachment(SmallFile("b/REPORT.PDF")));
    EXPECT_EQ(window.AttPathNames(), QStringList{QvTest::TempPath("a/report.pdf")});
    EXPECT_FALSE(window.AddFileAttachment(QvTest::TempPath("gone.txt")));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text,
              "Could not attach file to email.\r\nFile \"gone.txt\" does not exist.");
    // The new paths join the row already there, so three icons follow. Capitals sort before small
    // letters, and the .JPG in capitals gets the general icon 0.
    window.SetAttPathNames({SmallFile("c/notes.txt"), SmallFile("c/PHOTO.JPG")});
    // Rows sorted by name: PHOTO.JPG, notes.txt, report.pdf.
    EXPECT_EQ(window.AttachmentIcons(), (QList<int>{0, 9, 1}));
    window.ClearAttachments();
    EXPECT_TRUE(window.AttPathNames().isEmpty());
}

// The match is case-sensitive: "a.pdf" gives 1 but "a.PDF" gives 0, the index for any extension
// not in the table and for a name without one.
TEST(ComposeWindow, IconsFollowTheExtensionAsWritten)
{
    const std::pair<const char*, int> cases[] = {
        {"a.pdf", 1},  {"a.csv", 2},      {"a.doc", 3},  {"a.docx", 4},  {"a.rtf", 5},
        {"a.xls", 6},  {"a.xlsx", 7},     {"a.zip", 8},  {"a.txt", 9},   {"a.bmp", 10},
        {"a.gif", 11}, {"a.jpg", 12},     {"a.png", 13}, {"a.jpeg", 14}, {"a.PDF", 0},
        {"a.qvb", 0},  {"noextension", 0}};
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(AttachmentIconIndex(QString::fromLatin1(name)), icon) << name;
    // This needs the temporary folder to be on a local drive.
    EXPECT_FALSE(IsOnNetworkDrive(QvTest::TempDir()));
}

TEST(ComposeWindow, AddressesFromLineAndDialogSize)
{
    TfrmSendSMTPMail window;
    // Blanks around an address are trimmed, and a second address is joined to the first with "; ".
    window.AddToAddress(QStringLiteral("  ann@farm.example "));
    EXPECT_EQ(window.GetEmailTo(), "ann@farm.example");
    window.AddToAddress(QStringLiteral(" bob@farm.example"));
    EXPECT_EQ(window.GetEmailTo(), "ann@farm.example; bob@farm.example");
    window.AddBodyTextLine("one", false);
    window.AddBodyTextLine("two", false);
    EXPECT_EQ(window.Body(), "one\ntwo");
    window.AddBodyTextLine("three", true);
    EXPECT_EQ(window.Body(), "three");

    // The From line is empty without an account, shows the bare address when the account has no
    // name, and otherwise shows the name with the reply address, which is preferred to the email
    // address.
    EXPECT_TRUE(window.FromLine().isEmpty());
    TSMTPEmailAcct account;
    account.SetAccountName(QString());
    account.SetEmailAddress("office@farm.example");
    window.SetEmailAccount(&account);
    EXPECT_EQ(window.FromLine(), "office@farm.example");
    account.SetAccountName("Farm office");
    account.SetReplyAddress("reply@farm.example");
    // Set again after the account was changed, so that the window builds its From line from the
    // new values.
    window.SetEmailAccount(&account);
    EXPECT_EQ(window.FromLine(), "Farm office <reply@farm.example>");
    window.SetFromAddress("boss@farm.example");
    EXPECT_EQ(window.FromAddress(), "boss@farm.example");

    // 450 high by 750 wide is not above the minimum, so the request is dropped and both values
    // stay 0; one more pixel each way is accepted.
    window.SetDialogSize(450, 750);
    EXPECT_EQ(window.DialogHeight(), 0);
    EXPECT_EQ(window.DialogWidth(), 0);
    window.SetDialogSize(451, 751);
    QSize shown;
    // done() ends the modal run directly, without the discard question that CloseAction asks, so
    // no box has to be answered here.
    WhenShown<TfrmSendSMTPMail>([&](TfrmSendSMTPMail& w) {
        shown = w.size();
        w.done(mrCancel);
    });
    EXPECT_EQ(window.ShowModal(), mrCancel);
    // The activity panel (200) and its splitter (6) open hidden.
    EXPECT_EQ(shown, QSize(751 - 206, 451));
}

// The window at a display scale the test chooses.
class TScaledComposeWindow : public TfrmSendSMTPMail
{
public:
    // A change here takes effect when the window is next laid out, by being shown or by
    // HostMonitorDpiChanged.
    float Factor = 1.0f;
    float ScaleFactor() const override { return Factor; }
};

// The toolbar must leave the same scaled gap after its last visible button, whichever button that
// is in the current mode.
TEST(ComposeWindow, TheToolbarEndsAtItsLastButtonAtTheDisplaysScale)
{
    TScaledComposeWindow window;
    const auto* toolbar = Child<QToolBar>(window, "tbActions");
    const auto* panel = Child<QWidget>(window, "pnlToolbar");
    // The room after the last button, and the panel's padding above and below the toolbar.
    const auto gap = [&](const char* aLast) {
        const QWidget* button = toolbar->widgetForAction(window.findChild<QAction*>(aLast));
        EXPECT_TRUE(button->isVisible()) << aLast;
        // QRect::right() is the last pixel inside the rectangle, so one is added: a button at 100
        // that is 50 wide has right() 149 and ends at 150.
        return toolbar->width() - (button->geometry().right() + 1);
    };
    const auto padding = [&] { return panel->height() - toolbar->height(); };
    window.show();
    EXPECT_EQ(gap("actSentItems"), 4);
    EXPECT_EQ(padding(), 4);
    // The factor must be set before the DPI call, which lays the toolbar out again from it. 144 /
    // 96 is 1.5, so the gap of 4 becomes 6.
    window.Factor = 1.5f;
    window.HostMonitorDpiChanged(96, 144);
    EXPECT_EQ(gap("actSentItems"), 6);
    EXPECT_EQ(padding(), 6);
    // Hidden first, so that the modal run below can show the same window again in confirmation
    // mode.
    window.hide();

    int cancelGap = 0;
    WhenShown<TfrmSendSMTPMail>([&](TfrmSendSMTPMail& w) {
        // Measured inside the callback because the button is visible only while the modal run
        // lasts. In this mode Cancel is the last button.
        cancelGap = gap("actCancel");
        w.SkipAction();
    });
    window.ShowModalConfirmation("One of a batch");
    EXPECT_EQ(cancelGap, 6);
}

// The window opens at the requested size scaled for the display, less the activity panel and
// its splitter, which open hidden; showing the panel widens the window by them again.
TEST(ComposeWindow, TheWindowOpensScaledAndNarrowerByTheHiddenActivityPanel)
{
    struct TCase
    {
        float Factor;
        int Height, Width; // as asked for; 0 keeps the default
        // Width comes before height here, the other way round from the requested pair above.
        int OpenWidth, OpenHeight, ActivityWidth;
    };
    // At scale 1 the default 800 less 206 for the panel and splitter opens at 594. At 1.5 it is
    // 1200 less 309, which is 891. A request of 900 opens at 694, and 700 by 400 is too small, so
    // the default is used.
    for (const TCase& c :
         {TCase{1.0f, 0, 0, 594, 450, 800}, TCase{1.5f, 0, 0, 891, 675, 1200},
          TCase{1.0f, 500, 900, 694, 500, 900}, TCase{1.0f, 400, 700, 594, 450, 800}}) {
        TScaledComposeWindow window;
        window.Factor = c.Factor;
        window.SetDialogSize(c.Height, c.Width);
        window.show();
        // The pending layout events have to run before the sizes can be read.
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(c.OpenWidth, c.OpenHeight)) << c.Factor << " " << c.Width;
        auto* activity = Child<QLabel>(window, "lblActivity");
        // Stands for a click on the link in the label, which shows the panel; the same signal sent
        // again hides it.
        emit activity->linkActivated(QStringLiteral("#"));
        QApplication::processEvents();
        EXPECT_TRUE(Child<QWidget>(window, "pnlActivity")->isVisible());
        EXPECT_EQ(window.width(), c.ActivityWidth) << c.Factor << " " << c.Width;
        emit activity->linkActivated(QStringLiteral("#"));
        QApplication::processEvents();
        EXPECT_EQ(window.width(), c.OpenWidth) << c.Factor << " " << c.Width;
    }
}

// Showing the Bcc row must push every field below it down by exactly one row, and hiding it must
// bring them all back.
TEST(ComposeWindow, TheBccRowMovesTheFieldsBelowIt)
{
    TfrmSendSMTPMail window;
    const QStringList below = {"lblSubject", "edtSubject",     "lblFrom",
                               "edtFrom",    "chkBccToSender", "memBody"};
    // Runs the pending layout work first, then gives each top in window coordinates, so that
    // fields with different parents can be compared.
    const auto tops = [&] {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QList<int> y;
        for (const QString& name : below)
            y << window.findChild<QWidget*>(name)->mapTo(&window, QPoint()).y();
        return y;
    };
    window.show();
    auto* bcc = Child<QLineEdit>(window, "edtBcc");
    EXPECT_FALSE(bcc->isVisible()) << "hidden without a Bcc text";
    const QList<int> hidden = tops();
    window.SetEmailBcc("accounts@farm.example");
    EXPECT_TRUE(bcc->isVisible());
    const QList<int> shown = tops();
    // The distance from the Bcc field to the next one, field and spacing together. It must be at
    // least the field's height, or the two would overlap.
    const int row = Child<QLineEdit>(window, "edtSubject")->y() - bcc->y();
    EXPECT_GT(row, bcc->height() - 1);
    for (int i = 0; i < below.size(); ++i)
        EXPECT_EQ(shown[i] - hidden[i], row) << below[i].toStdString();
    const int shownBody = Child<QPlainTextEdit>(window, "memBody")->height();
    window.hide();
    // Emptied while the window is hidden, so the next show has to lay the fields out without the
    // row.
    window.SetEmailBcc(QString());
    window.show();
    EXPECT_EQ(tops(), hidden);
    EXPECT_EQ(Child<QPlainTextEdit>(window, "memBody")->height(), shownBody + row)
        << "the address area gives the body the row's height";
}

// Sends a mouse move straight to the widget, with no button down, at a point near its top left
// corner; the real pointer stays where it is.
void MouseMoveOver(QWidget* aWidget)
{
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, aWidget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(aWidget, &move);
}

TEST(ComposeWindow, TheBalloonOverAViewableAttachmentShowsOnceInTheWindowsLife)
{
    TfrmSendSMTPMail window;
    window.AddFileAttachment(SmallFile("balloon/Stock.zip"));
    window.show();
    // Item views get their mouse events through the viewport, not through the list widget itself.
    QWidget* list = Child<QListWidget>(window, "lvAttached")->viewport();
    MouseMoveOver(list);
    // The wait is expected to run out: the balloon must stay away for the whole 700 ms.
    EXPECT_FALSE(WaitFor([&] { return window.BalloonHintVisible(); }, 700))
        << "an archive is not viewed";
    EXPECT_FALSE(window.BalloonHintShown());

    // Rows are sorted by name, so Accounts.pdf takes the first row from Stock.zip and the same
    // mouse position is now over a file that can be viewed.
    window.AddFileAttachment(SmallFile("balloon/Accounts.pdf"));
    MouseMoveOver(list);
    EXPECT_FALSE(window.BalloonHintVisible()) << "shown after a pause";
    ASSERT_TRUE(WaitFor([&] { return window.BalloonHintVisible(); }, 2000));
    auto* title = window.findChild<QLabel*>("lblBalloonTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Double-click the attached file to view it... ");
    // Moving the window hides the balloon but does not allow it a second time, as the last check
    // shows.
    window.move(window.pos() + QPoint(10, 10));
    EXPECT_FALSE(window.BalloonHintVisible()) << "moving the window hides it";

    MouseMoveOver(list);
    EXPECT_FALSE(WaitFor([&] { return window.BalloonHintVisible(); }, 700)) << "only once";
}

TEST(ComposeWindow, ConfirmationModeSkipsCancelsAndShowsItsMessage)
{
    TfrmSendSMTPMail window;
    QString strip;
    // Starts as true, so the check below fails if the callback never runs.
    bool contactsShown = true;
    WhenShown<TfrmSendSMTPMail>([&](TfrmSendSMTPMail& w) {
        strip = Child<QLabel>(w, "lblConfirmation")->text();
        contactsShown = w.findChild<QAction*>("actContacts")->isVisible();
        w.SkipAction();
    });
    EXPECT_EQ(window.ShowModalConfirmation("Statement for Smith & Sons"), mrCancel);
    // The ampersand is doubled, which is Qt's way to write a literal one where a single one would
    // mark a shortcut key.
    EXPECT_EQ(strip, "  Statement for Smith && Sons");
    EXPECT_FALSE(contactsShown);

    TBoxAnswerer boxes;
    // Only the first box has a scripted answer, No, which keeps the window open. The close after
    // it goes through and returns mrAbort, which ends the batch, where a skip returned mrCancel
    // for one message.
    boxes.Answers = {"btnNo"};
    WhenShown<TfrmSendSMTPMail>([&](TfrmSendSMTPMail& w) {
        w.CancelAction();
        EXPECT_TRUE(w.isVisible()) << "No keeps the batch going";
        w.CloseAction();
    });
    EXPECT_EQ(window.ShowModalConfirmationPlus(QString()), mrAbort);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Last().Title, "Don't send this email, and cancel all remaining emails?");
}

TEST(ComposeWindow, ClosingUnsentAsksToDiscard)
{
    TBoxAnswerer boxes;
    // The answers are used in order: No leaves the window open after the first close, and Yes lets
    // the second one end it.
    boxes.Answers = {"btnNo", "btnYes"};
    TfrmSendSMTPMail window;
    WhenShown<TfrmSendSMTPMail>([&](TfrmSendSMTPMail& w) {
        w.CloseAction();
        EXPECT_TRUE(w.isVisible());
        w.CloseAction();
    });
    EXPECT_EQ(window.ShowModal(), mrCancel);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Last().Title, "Discard the message");
    EXPECT_EQ(boxes.Last().Text, "Are you sure you want to discard?");
}

// The check comes before any connection, so these cases need neither an account nor a server.
TEST(ComposeWindow, TheApiPathRefusesInvalidAddressesFirst)
{
    // Only the bad entries are listed: the valid address in the first case is left out and the
    // singular text is used, while two bad ones give the plural.
    const struct
    {
        const char* To;
        const char* Title;
        const char* Text;
    } cases[] = {
        {"ann@farm.example; bad@", "An email address may not be valid",
         "The problem address is:\r\nbad@\r\n\r\nPlease correct the problem and try again."},
        {"x@@y; bad@", "Some email addresses may not be valid",
         "Problem addresses are:\r\nx@@y\r\nbad@\r\n\r\nPlease correct the problems and try "
         "again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.To);
        TBoxAnswerer boxes;
        TfrmSendSMTPMail window;
        // Any method other than esmSMTP leads to the API path, so the undefined one is enough
        // here.
        window.SetSendMethod(esmUndefined);
        window.SetEmailTo(QString::fromLatin1(c.To));
        EXPECT_EQ(window.SendMessage(), 0);
        EXPECT_TRUE(window.Error());
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Last().Title, c.Title);
        EXPECT_EQ(boxes.Last().Text, c.Text);
    }
}

// A window with a complete SMTP account for the local test server; each test starts with an empty
// server and an empty list of saved entries.
class ComposeWindowSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test here if the server did not start, since no later check would mean
        // anything.
        ASSERT_TRUE(Server().Started());
        // The account requires TLS, so the server's certificate authority has to be trusted before
        // anything is sent.
        Server().TrustAuthority();
        Server().Clear();
        fAccount.SetAccountName("Farm office");
        fAccount.SetEmailAddress("office@farm.example");
        fAccount.SetReplyAddress("reply@farm.example");
        fAccount.SetOutgoingMailServer("localhost");
        fAccount.SetPort(Server().Port("starttls"));
        fAccount.SetUseTLS(autUseRequireTLS);
        fAccount.SetUsername("farmer");
        fAccount.SetPassword("good");
        fWindow.SetEmailAccount(&fAccount);
        fWindow.SetSendMethod(esmSMTP);
        // Collects the sent items in memory, in place of the database.
        fWindow.SetLogSentItem([this](const TMvEmailMsgEntry& aEntry) { fSaved << aEntry; });
        fWindow.SetConnectTimeout(10000);
    }
    static QvTest::TSmtpTestServer& Server() { return QvTest::TSmtpTestServer::Instance(); }

    // Declared before the window, which is given its address, so the account is destroyed after
    // it.
    TSMTPEmailAcct fAccount;
    TfrmSendSMTPMail fWindow;
    QList<TMvEmailMsgEntry> fSaved;
};

// Follows one message from the fields to the server and back: envelope, headers, body, attachment,
// saved entry and the emptied window.
TEST_F(ComposeWindowSend, SendFromTheWindowWithBccToTheSender)
{
    fWindow.SetEmailTo("ann@farm.example");
    fWindow.SetEmailCc("Bob Brown <bob@farm.example>");
    fWindow.SetSubject("Statement for Ann's farm");
    fWindow.AddBodyTextLine("Hello Ann,", true);
    fWindow.AddBodyTextLine("your statement is attached.", false);
    fWindow.AddFileAttachment(SmallFile("Statement.pdf", "%PDF-1.4 statement"));
    // Lets ShowModal return by itself after the send, with mrOk.
    fWindow.SetAutoCloseAfterSend(true);
    TBoxAnswerer boxes;
    WhenShown<TfrmSendSMTPMail>([](TfrmSendSMTPMail& w) {
        Child<QCheckBox>(w, "chkBccToSender")->setChecked(true);
        w.SendFromWindow();
    });
    EXPECT_EQ(fWindow.ShowModal(), mrOk);
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Last().Text.toStdString();
    ASSERT_EQ(Server().Messages().size(), 1);
    const QJsonObject m = Server().Messages()[0].toObject();
    QStringList rcpt;
    for (const auto& r : m["rcpt_tos"].toArray())
        rcpt << r.toString();
    // The Bcc address belongs in the envelope, or it would get no mail, but must not appear in the
    // message, where the other recipients could read it.
    EXPECT_EQ(rcpt, (QStringList{"ann@farm.example", "bob@farm.example", "reply@farm.example"}));
    EXPECT_TRUE(m["bcc"].isNull());
    EXPECT_EQ(m["subject"].toString(), "Statement for Ann's farm");
    EXPECT_TRUE(m["body"].toString().contains("your statement is attached."));
    ASSERT_EQ(m["attachments"].toArray().size(), 1);
    EXPECT_EQ(m["attachments"].toArray()[0].toObject()["filename"].toString(), "Statement.pdf");
    EXPECT_EQ(QByteArray::fromBase64(
                  m["attachments"].toArray()[0].toObject()["data"].toString().toLatin1()),
              "%PDF-1.4 statement");
    ASSERT_EQ(fSaved.size(), 1);
    EXPECT_EQ(fSaved[0].Subject, "Statement for Ann's farm");
    EXPECT_EQ(fWindow.FormState(), mfsSent);
    EXPECT_TRUE(fWindow.GetEmailTo().isEmpty()) << "the message is reset after a send";
    EXPECT_TRUE(fWindow.AttPathNames().isEmpty());
    EXPECT_EQ(fWindow.ActivityLog().last(), "Message has been sent");
    EXPECT_FALSE(fWindow.SentMailLog().isEmpty());
}

// Sending without the window leaves out the sender's copy, so there is one recipient, and the
// fields stay filled afterwards.
TEST_F(ComposeWindowSend, SendMessageAddsNoBccAndSendsAMonospaceBodyAsHtml)
{
    fWindow.SetEmailTo("ann@farm.example");
    fWindow.SetSubject("Stock list");
    fWindow.SetMonospaceBody(true);
    fWindow.AddBodyTextLine("Mob  <1>  & 'ewes'", true);
    EXPECT_EQ(fWindow.SendMessage(), 1);
    ASSERT_EQ(Server().Messages().size(), 1);
    const QJsonObject m = Server().Messages()[0].toObject();
    EXPECT_EQ(m["rcpt_tos"].toArray().size(), 1);
    const QString body = m["body"].toString();
    EXPECT_TRUE(body.startsWith("<!DOCTYPE html><html><body><pre style=")) << body.toStdString();
    // Trimmed because the body may arrive with a line break at its end.
    EXPECT_TRUE(body.trimmed().endsWith("</pre></body></html>")) << body.toStdString();
    // The double blanks survive and the apostrophes stay as typed; only the angle brackets and the
    // ampersand turn into entities.
    EXPECT_TRUE(body.contains("Mob  &lt;1&gt;  &amp; 'ewes'")) << body.toStdString();
    EXPECT_EQ(fWindow.GetEmailTo(), "ann@farm.example") << "SendMessage leaves the window alone";
}

TEST_F(ComposeWindowSend, AFailedSendShowsTheSendersTextAndKeepsTheMessage)
{
    // The test server refuses this recipient, so the error comes from the SMTP exchange itself.
    fWindow.SetEmailTo("reject550@farm.example");
    fWindow.SetSubject("Refused");
    TBoxAnswerer boxes;
    WhenShown<TfrmSendSMTPMail>([](TfrmSendSMTPMail& w) {
        w.SendFromWindow();
        // After a failure the window is open and enabled again, so the user can correct the
        // message; the test has to close it itself.
        EXPECT_EQ(w.FormState(), mfsEnabled);
        w.done(mrCancel);
    });
    fWindow.ShowModal();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_FALSE(boxes.Last().Text.isEmpty());
    EXPECT_NE(boxes.Last().Text, "Message failed to send") << "the sender's own text";
    EXPECT_EQ(fWindow.GetEmailTo(), "reject550@farm.example");
    // A refused message must not appear among the sent items.
    EXPECT_TRUE(fSaved.isEmpty());
    EXPECT_TRUE(Server().Messages().isEmpty());
}

// In this mode the window closes after each send, failed or not, so that the batch can go on: mrOk
// for a sent message, mrCancel for a refused one.
TEST_F(ComposeWindowSend, InConfirmationModeASendClosesWithItsResult)
{
    fWindow.SetEmailTo("ann@farm.example");
    WhenShown<TfrmSendSMTPMail>([](TfrmSendSMTPMail& w) { w.SendFromWindow(); });
    EXPECT_EQ(fWindow.ShowModalConfirmation("First of two"), mrOk);
    fWindow.SetEmailTo("reject553@farm.example");
    // Made only for the second send, which shows an error box; the first is expected to show none.
    TBoxAnswerer boxes;
    WhenShown<TfrmSendSMTPMail>([](TfrmSendSMTPMail& w) { w.SendFromWindow(); });
    EXPECT_EQ(fWindow.ShowModalConfirmation("Second of two"), mrCancel);
    // Only the first message reached the server.
    EXPECT_EQ(Server().Messages().size(), 1);
}

} // namespace
