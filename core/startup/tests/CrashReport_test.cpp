/*
 * Checks crash reporting from the settings down to the file on disk. Settings are built as plain
 * values and compared field by field, and the report file is filled until old reports have to go.
 * A child program is made to crash for real, after which the parent reads the file the child left.
 * The dialog test then runs the installed handlers inside this process and watches which failures
 * reach the dialog, and on which thread.
 */
#include "core/startup/ACrashReportSettings.h"
#include "core/startup/ACrashReporter.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvWin32.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <mutex>
#include <thread>

namespace {

// The first address appears in the message text as the support contact, the second receives the
// reports. They differ so that a swap of the two would show.
const TCrashReportAddresses Addresses{"help@maker.example", "crashes@maker.example"};

// The product name is passed in, so the texts can be compared literally whatever name the test
// program itself carries.
TEST(CrashReportSettings, TextsAndButtonsOfTheDesktop)
{
    const TCrashReportSettings desk = BuildCrashReportSettings("Quorvel Ostrel", false, Addresses);
    EXPECT_EQ(desk.MessageText,
              "We're sorry for the inconvenience. Quorvel Ostrel has run into a problem.\r\n"
              "\r\n"
              "You can try the 'Restart Quorvel Ostrel' button to get back to work.\r\n"
              "If the problem persists, please contact MORVANE Technical Support: "
              "help@maker.example\r\n"
              "\r\n"
              "For product quality control, the error report can be sent by clicking the button "
              "below.\r\n"
              "Note that you will not receive a reply or response.");
    EXPECT_EQ(desk.Title, "Quorvel Ostrel has encountered a problem");
    EXPECT_EQ(desk.ContinueButtonCaption, "Continue Quorvel Ostrel");
    EXPECT_EQ(desk.RestartButtonCaption, "Restart Quorvel Ostrel");
    EXPECT_EQ(desk.CloseButtonCaption, "Close Quorvel Ostrel");
    EXPECT_EQ(desk.SendButtonCaption, "Send to MORVANE");
    EXPECT_EQ(desk.ViewErrorButtonCaption, "View Error");
    EXPECT_FALSE(desk.ShowPrintButton);
    EXPECT_FALSE(desk.OwnerDrawButtons);
    // The file name is the product name in lower case without its spaces, followed by
    // "_report.txt": "Quorvel Ostrel" becomes "quorvelostrel_report.txt". The attachment uses the
    // same name.
    EXPECT_EQ(desk.BugReportFile, GetCrashReportFolder(false) + "/quorvelostrel_report.txt");
    EXPECT_TRUE(desk.AutoSaveReport);
    EXPECT_TRUE(desk.AppendReports);
    EXPECT_EQ(desk.MaxReportFileSize, 500000);
    EXPECT_TRUE(desk.SendReportByMail);
    EXPECT_TRUE(desk.ShowSendButton);
    EXPECT_TRUE(desk.FocusSendButton);
    EXPECT_EQ(desk.SendBoxTitle, "Sending to MORVANE");
    EXPECT_EQ(desk.MailRecipient, "crashes@maker.example");
    EXPECT_EQ(desk.MailSubject, "Quorvel Ostrel Exception Log");
    EXPECT_EQ(desk.AttachmentName, "quorvelostrel_report.txt");
    EXPECT_FALSE(desk.DeleteReportAfterSend);
}

// Hosted programs send nothing, so the recipient is empty and the send button neither shows nor
// takes the focus. Saving the report and its size limit stay as on the desktop, only in another
// folder.
TEST(CrashReportSettings, HostedHasNoMailAndFocusesTheView)
{
    const TCrashReportSettings hosted = BuildCrashReportSettings("Quorvel Ostrel", true, Addresses);
    EXPECT_FALSE(hosted.SendReportByMail);
    EXPECT_FALSE(hosted.ShowSendButton);
    EXPECT_FALSE(hosted.FocusSendButton);
    EXPECT_TRUE(hosted.MailRecipient.isEmpty());
    EXPECT_EQ(hosted.ViewErrorButtonCaption, "View Error");
    EXPECT_EQ(hosted.BugReportFile, GetCrashReportFolder(true) + "/quorvelostrel_report.txt");
    EXPECT_TRUE(hosted.AutoSaveReport);
    EXPECT_EQ(hosted.MaxReportFileSize, 500000);
}

TEST(CrashReportFile, NameAndFolder)
{
    // Two spaces in a row and a third word show that every space is removed, not just the first
    // one.
    EXPECT_EQ(GetCrashReportFileName("Quorvel  Ostrel Beta"), "quorvelostrelbeta_report.txt");
    EXPECT_EQ(GetCrashReportFileName(),
              GetCrashReportFileName(GetProgramVersionInfo()->GetProductName()));
    const QString local = QDir::cleanPath(TMvWinPath::GetLocalVersionDir());
    EXPECT_EQ(GetCrashReportFolder(false), local);
    EXPECT_EQ(GetCrashReportFolder(true), QDir::cleanPath(TMvWinPath::GetMyDocumentsDir()));
    // Were the two folders the same, the checks above could not tell whether the hosted flag has
    // any effect.
    EXPECT_NE(GetCrashReportFolder(true), local);
    EXPECT_FALSE(GetCrashReportFolder(false).endsWith('/'));
    EXPECT_TRUE(
        GetCrashReportFolder(false).startsWith(QDir::cleanPath(qEnvironmentVariable("QV_HOME"))));
    // Without the hosted-mode service the program is not hosted.
    EXPECT_EQ(GetCrashReportFolder(), local);
}

// Builds a report of exactly the given size, starting with the line that marks a report and ending
// with a line break. The filler is the size less the text so far and less one for that last break,
// so the size must be larger than the heading.
QString NumberedReport(int number, int size)
{
    QString report = QString::fromLatin1(CrashReportStartLine) +
                     QStringLiteral("\nreport number   : %1\n").arg(number);
    report += QString(size - report.size() - 1, 'x') + '\n';
    return report;
}

// Appends past the cap and checks that whole reports are dropped from the front. Twelve reports of
// 60,000 bytes make 720,000; eight make 480,000 and fit below 500,000, while nine would need
// 540,000. Numbers 5 to 12 are therefore left.
TEST(CrashReportFile, KeepsTheNewestWholeReportsWithinTheCap)
{
    const QString file = QvTest::TempPath("reports/ostrel_report.txt");
    constexpr qint64 cap = 500000;
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(AppendCrashReport(file, NumberedReport(i, 60000), cap));
    const QByteArray kept = QvTest::ReadFile(file);
    EXPECT_LE(kept.size(), cap);
    // Eight reports fit: the newest eight, each whole.
    EXPECT_EQ(kept.count(CrashReportStartLine), 8);
    EXPECT_TRUE(kept.startsWith(QByteArray(CrashReportStartLine) + "\nreport number   : 5\n"));
    EXPECT_TRUE(kept.contains("report number   : 12\n"));
    EXPECT_EQ(kept.size(), 8 * 60000);
    // The mask keeps the permission bits only. Reports can hold private details, so the file may
    // be read and written by its owner alone.
    EXPECT_EQ(QvTest::FileMode(file) & 0777, 0600u);

    // A newest report larger than the cap is all that is left, cut to the cap.
    ASSERT_TRUE(AppendCrashReport(file, NumberedReport(13, 600000), cap));
    const QByteArray alone = QvTest::ReadFile(file);
    // The cut takes the end of the report: the start line and the number are still there, so the
    // file can still be split into reports.
    EXPECT_EQ(alone.size(), cap);
    EXPECT_TRUE(alone.startsWith(QByteArray(CrashReportStartLine) + "\nreport number   : 13\n"));

    // A file under the cap is left as it is.
    const QString small = QvTest::TempPath("reports/small.txt");
    QvTest::WriteFile(small, "free text before any report\n");
    // The content has no start line at all. Trimming by report boundaries must not take that as a
    // reason to empty a file that is within its limit.
    ASSERT_TRUE(TrimCrashReportFile(small, cap));
    EXPECT_EQ(QvTest::ReadFile(small), "free text before any report\n");
}

// Crashes happen in a separate process, because a real fault would end the test program too.
class CrashReportChild : public ::testing::Test
{
protected:
    // Runs the crashing program, which finds its report file through the test's QV_HOME; true
    // when it ended by crashing (a sanitizer of a test build ends it with a code of its own).
    static bool RunCrashing(const char* mode)
    {
        QProcess child;
        child.start(QStringLiteral(QV_CRASHING_PROGRAM), {QString::fromLatin1(mode)});
        EXPECT_TRUE(child.waitForFinished(60000)) << mode;
        return child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0;
    }
    static QString ReportFile()
    {
        // Built with the same functions that name the report inside a program. It points at the
        // child's file because the child inherits QV_HOME and the test expects the same product
        // name in its reports.
        return GetCrashReportFolder(false) + '/' + GetCrashReportFileName();
    }
};

TEST_F(CrashReportChild, AThrowAFaultAndAnUnhandledExceptionEachAppendAReport)
{
    // This mode writes a report and then ends normally, which shows that reporting alone does not
    // stop a program.
    EXPECT_FALSE(RunCrashing("report"));
    EXPECT_TRUE(RunCrashing("throw"));
    EXPECT_TRUE(RunCrashing("fault"));

    const QString text = QString::fromUtf8(QvTest::ReadFile(ReportFile()));
    // Each report begins with the start line, so splitting there gives an empty piece in front of
    // the first one, which is skipped. Any stray text before the first report would count as a
    // fourth piece and fail the size check.
    const QStringList reports =
        text.split(QString::fromLatin1(CrashReportStartLine) + '\n', Qt::SkipEmptyParts);
    ASSERT_EQ(reports.size(), 3) << text.toStdString();
    const QString program = QStringLiteral("program         : ") +
                            GetProgramVersionInfo()->GetProductName() + ' ' +
                            GetProgramVersionInfo()->ToString() + '\n';
    for (const QString& report : reports) {
        EXPECT_TRUE(report.startsWith("date/time       : ")) << report.toStdString();
        EXPECT_TRUE(report.contains(
            QRegularExpression("^date/time       : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC$",
                               QRegularExpression::MultilineOption)));
        EXPECT_TRUE(report.contains(program)) << report.toStdString();
        EXPECT_TRUE(report.contains("\nstack:\n"));
    }
    EXPECT_TRUE(reports[0].contains("exception class : EMvException\n"));
    EXPECT_TRUE(reports[0].contains("exception text  : A report and on we go\n"));
    EXPECT_TRUE(reports[1].contains("exception class : std::runtime_error\n"));
    EXPECT_TRUE(reports[1].contains("exception text  : The ledger could not be balanced\n"));
    EXPECT_TRUE(reports[2].contains("signal          : 11 (SIGSEGV)\n"))
        << reports[2].toStdString();
    EXPECT_EQ(QvTest::FileMode(ReportFile()) & 0777, 0600u);
}

TEST(CrashReportDialogHook, ShownForWhatTheHandlersLeaveOnTheMainThread)
{
    const TCrashReportSettings settings = BuildCrashReportSettings("Ostrel", false, Addresses);
    InstallCrashReporter(settings);
    // The handlers are installed for the whole process, so the flag keeps a repeated run of this
    // test from installing them a second time.
    static std::once_flag handlers;
    std::call_once(handlers, [] { TQvExceptionHandlers::Install(); });
    QStringList shown;
    std::vector<bool> onMainThread;
    // Notes the thread as well as the text, since widgets may be used on the main thread only.
    SetCrashDialog([&](const QString& report) {
        shown << report;
        onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });

    HandleUnhandledException(EMvException("Nobody took this one"));
    // A failure the handlers show themselves brings no crash dialog.
    HandleUnhandledException(EIdSilentException("closed on purpose"));
    std::thread([] { HandleUnhandledException(EMvException("From a worker")); }).join();
    // The worker has been joined, so its report can only be waiting in the main thread's event
    // queue. Without this call the second dialog would never be shown.
    QCoreApplication::processEvents();
    // The hook captures local variables by reference, so it has to go before they do, yet not
    // before the queued dialog has run.
    SetCrashDialog({});

    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains("exception text  : Nobody took this one\n"));
    EXPECT_TRUE(shown[1].contains("exception text  : From a worker\n"));
    EXPECT_TRUE(shown[1].contains("thread          : worker\n"));
    EXPECT_EQ(onMainThread, std::vector<bool>({true, true}));
    const QByteArray saved = QvTest::ReadFile(settings.BugReportFile);
    // Two of the three failures are saved; the silent one leaves no trace in the file either. The
    // count needs a report file that was empty when the test began.
    EXPECT_EQ(saved.count(CrashReportStartLine), 2);
    EXPECT_FALSE(saved.contains("closed on purpose"));
}

// The extreme pairs rule out comparing by subtraction: INT32_MIN minus INT32_MAX does not fit in
// 32 bits and would wrap to 1, the wrong sign.
TEST(CrashReportRoutines, CompareIntegers)
{
    for (const auto& [a, b, expected] :
         {std::tuple(1, 2, -1), std::tuple(2, 1, 1), std::tuple(-5, -5, 0),
          std::tuple(INT32_MIN, INT32_MAX, -1), std::tuple(INT32_MAX, INT32_MIN, 1)})
        EXPECT_EQ(CompareIntegers(a, b), expected) << a << " " << b;
}

} // namespace
