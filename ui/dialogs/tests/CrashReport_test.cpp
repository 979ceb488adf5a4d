/*
 * Drives the crash dialog through its own buttons, found by object name, and checks both what it
 * shows and what it hands to the rest of the desktop. Launch requests go to a launcher lambda,
 * mail to TMailProgramDesktop and message boxes to a recording service, so the assertions read
 * plain lists. Launcher and message service are shared by the whole process: a test that sets one
 * puts it back before the checks on the recorded lists.
 */
#include "ui/dialogs/Qv.UI.CrashReport.h"

#include "core/log/Qv.MessageService.h"
#include "core/startup/ACrashReporter.h"
#include "platform/os/DesktopLauncher.h"
#include "platform/os/KnownFolders.h"
#include "testing/QvMailProgramTest.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

const TCrashReportAddresses Addresses{"help@maker.example", "crashes@maker.example"};

QPushButton* Button(const QWidget& form, const char* name)
{
    // The name is the widget's objectName. findChild gives null for an unknown one and the callers
    // use the result unchecked, so a button renamed in the dialog has to be renamed here too.
    return form.findChild<QPushButton*>(name);
}

struct TRecordedBox
{
    QString Title;
    QString Details;
};

// Keeps the title and details of technical messages and drops the other kinds, so the number of
// boxes counts technical messages alone. It writes into the caller's vector, which has to live for
// as long as the service is registered.
class TRecordingMessages : public IQvMessageService
{
public:
    explicit TRecordingMessages(std::vector<TRecordedBox>& boxes)
        : FBoxes(boxes)
    {}
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString& details,
                             const QString&, TQvMsgType) override
    {
        FBoxes.push_back({title, details});
    }
    void ProductWarningMsg(const QString&, const QString&, const QString&, const QString&) override
    {}
    void ProductWarningLinkMsg(const QString&, const QString&) override {}
    void ProductInfoMsgEx(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}

private:
    std::vector<TRecordedBox>& FBoxes;
};

TEST(CrashReportDialog, TextsAndButtonsOfTheDesktop)
{
    const TCrashReportSettings settings =
        BuildCrashReportSettings("Quorvel Ostrel", false, Addresses);
    TfrmCrashReport dialog(settings, "the report");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Quorvel Ostrel has encountered a problem");
    // The settings text has Windows line ends and the label shows plain ones, so the expected text
    // is converted first.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblMessage")->text(),
              QString(settings.MessageText).replace("\r\n", "\n"));
    EXPECT_EQ(Button(dialog, "btnContinue")->text(), "Continue Quorvel Ostrel");
    EXPECT_EQ(Button(dialog, "btnRestart")->text(), "Restart Quorvel Ostrel");
    EXPECT_EQ(Button(dialog, "btnClose")->text(), "Close Quorvel Ostrel");
    EXPECT_EQ(Button(dialog, "btnSend")->text(), "Send to MORVANE");
    EXPECT_EQ(Button(dialog, "btnViewError")->text(), "View Error");
    EXPECT_FALSE(Button(dialog, "btnSend")->isHidden());
    EXPECT_TRUE(Button(dialog, "btnSend")->isDefault());

    auto* report = dialog.findChild<QPlainTextEdit*>("memReport");
    EXPECT_TRUE(report->isHidden());
    QTest::mouseClick(Button(dialog, "btnViewError"), Qt::LeftButton);
    EXPECT_FALSE(report->isHidden());
    EXPECT_EQ(report->toPlainText(), "the report");

    QTest::mouseClick(Button(dialog, "btnContinue"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Action(), TfrmCrashReport::TAction::caContinue);
}

TEST(CrashReportDialog, HostedHasNoSendButton)
{
    TfrmCrashReport dialog(BuildCrashReportSettings("Quorvel Ostrel", true, Addresses), "r");
    dialog.show();
    EXPECT_TRUE(Button(dialog, "btnSend")->isHidden());
    // With Send hidden, the default button moves to View Error.
    EXPECT_TRUE(Button(dialog, "btnViewError")->isDefault());
}

TEST(CrashReportDialog, RestartStartsTheProgramAgainWithItsArguments)
{
    std::vector<QvOs::TLaunchRequest> started;
    // Answering true makes the launch count as done without a second copy of the test program
    // being started.
    QvOs::SetLauncher([&](const QvOs::TLaunchRequest& request) {
        started.push_back(request);
        return true;
    });
    std::vector<int> ended;
    for (const auto& [button, action] :
         {std::pair("btnRestart", TfrmCrashReport::TAction::caRestart),
          std::pair("btnClose", TfrmCrashReport::TAction::caClose),
          std::pair("btnContinue", TfrmCrashReport::TAction::caContinue)}) {
        TfrmCrashReport dialog(BuildCrashReportSettings("Quorvel Ostrel", false, Addresses), "r");
        dialog.show();
        QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
        EXPECT_EQ(dialog.Action(), action) << button;
        // The way to end the program is passed in as a callback, so the exit codes land in a list
        // and the test process lives on.
        TfrmCrashReport::PerformAction(dialog.Action(), [&](int code) { ended.push_back(code); });
    }
    // The lambda refers to the local list, so it is removed before an ASSERT can leave the test
    // early.
    QvOs::SetLauncher({});
    // Restart and Close end the program; Continue goes on.
    EXPECT_EQ(ended, std::vector<int>({1, 1}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Program, QvOs::ProgramFilePath());
    // The first entry of arguments() is the program itself, which the launch request carries
    // separately; mid(1) drops it.
    EXPECT_EQ(started[0].Arguments, QCoreApplication::arguments().mid(1));
}

TEST(CrashReportDialog, SendHandsTheReportToTheMailProgram)
{
    QvTest::TMailProgramDesktop desktop(true);
    TCrashReportSettings settings = BuildCrashReportSettings("Quorvel Ostrel", false, Addresses);
    // The file gets other text than the dialog, so the checks can tell the two apart: the body has
    // "the newest report", the attachment "older".
    ASSERT_TRUE(AppendCrashReport(settings.BugReportFile, "older\n", settings.MaxReportFileSize));
    TfrmCrashReport dialog(settings, "the newest report\nsecond line");
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnSend"), Qt::LeftButton);

    const QStringList arguments = desktop.WaitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    const QUrl url(arguments[0]);
    // The query is split while still encoded, so an escaped & or = inside a value is not taken for
    // a separator. Each value is decoded afterwards.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    EXPECT_EQ(query.allQueryItemValues("to", QUrl::FullyDecoded),
              QStringList({"crashes@maker.example"}));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Quorvel Ostrel Exception Log");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "the newest report\r\nsecond line");
    const QString attached = query.queryItemValue("attach", QUrl::FullyDecoded);
    EXPECT_EQ(QFileInfo(attached).fileName(), "quorvelostrel_report.txt");
    // What is attached is a copy with the same content at another path, not the report file
    // itself.
    EXPECT_NE(attached, settings.BugReportFile);
    EXPECT_EQ(QvTest::ReadFile(attached), "older\n");
    // The report file stays after sending.
    EXPECT_TRUE(QFileInfo::exists(settings.BugReportFile));
}

TEST(CrashReportDialog, SendWithoutAMailProgramSaysSo)
{
    QvTest::TMailProgramDesktop desktop(false);
    std::vector<TRecordedBox> boxes;
    TQvMessageService::Register(std::make_shared<TRecordingMessages>(boxes));
    TfrmCrashReport dialog(BuildCrashReportSettings("Quorvel Ostrel", false, Addresses), "r");
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnSend"), Qt::LeftButton);
    // The service holds a reference to boxes, so it is unregistered before the ASSERT below can
    // end the test.
    TQvMessageService::Register(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Title, "Quorvel cannot find or open your emails");
    EXPECT_TRUE(boxes[0].Details.contains(
        "Could not log on to < none >. \r\nCheck that it is configured correctly."))
        << boxes[0].Details.toStdString();
    // A failed send leaves the dialog open, so the user can still pick another action.
    EXPECT_FALSE(dialog.isHidden());
}

} // namespace
