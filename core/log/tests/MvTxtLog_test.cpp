/*
 * Drives the text log against real files and reads back what it wrote. The tests cover the layout
 * of a line, the events and list widget that mirror the file, files that cannot be created, locked
 * or written, the cut made when a log is freed, and clearing and editing. Freeing an enabled log
 * still writes to its file, so several tests disable the log or end its scope before they compare.
 */
#include "core/log/MvTxtLog.h"

#include "RecordingMessages.h"
#include "core/base/MvExcept.h"
#include "platform/os/DesktopLauncher.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// A fixed clock, so that stamped lines can be compared in full.
const QDateTime Moment(QDate(2026, 12, 16), QTime(17, 7, 35));

std::unique_ptr<TTextLog> MakeLog(const QString& path)
{
    auto log = std::make_unique<TTextLog>();
    log->SetLogFileName(path);
    log->SetClock([] { return Moment; });
    log->SetEnabled(true);
    return log;
}

// Splitting text that ends in CR LF leaves one empty string at the end; it is taken off and
// checked, so a last line without its ending fails the test.
QStringList FileLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(QvTest::ReadFile(path)).split("\r\n");
    EXPECT_EQ(QString(), lines.takeLast()) << "every line ends with CR LF";
    return lines;
}

QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    return text;
}

} // namespace

TEST(TextLog, LinesFollowTheRecordOptions)
{
    const QString stamp = TTextLog::TimeText(Moment);
    // Looks only for the day (16) and the second (35), leaving the rest of the stamp's layout
    // open.
    EXPECT_TRUE(stamp.contains("16") && stamp.contains("35")) << stamp.toStdString();
    struct TCase
    {
        TTextLogRecordOptions Options;
        QString Expected;
    };
    const TCase cases[] = {
        {{}, "Backup started"},
        {{ldoSeparator}, "> Backup started"},
        {{ldoTime}, stamp + " Backup started"},
        {{ldoTime, ldoSeparator}, stamp + " > Backup started"},
    };
    for (const TCase& c : cases) {
        const QString path = QvTest::TempPath("records.log");
        QFile::remove(path);
        auto log = MakeLog(path);
        // With no log options a new file gets no creation line, so the event is the only line
        // expected.
        log->SetLogOptions({});
        log->SetRecordOptions(c.Options);
        log->LogEvent("Backup started");
        EXPECT_EQ(QStringList({c.Expected}), FileLines(path));
        log->SetEnabled(false);
    }
}

TEST(TextLog, NewFileStartsWithItsCreationLine)
{
    // Nothing here makes the folder "deep", so the log has to create the path as well as the file.
    const QString path = QvTest::TempPath("mail") + "/deep/ApiMail.log";
    QListWidget output;
    QStringList events;
    auto log = MakeLog(path);
    log->SetRecordOptions({ldoSeparator});
    log->SetEventOutput(&output);
    log->SetOnLogEvent([&](TTextLog* sender, const QString& event) {
        EXPECT_EQ(log.get(), sender);
        events << event;
    });
    log->LogEvent("Sending");
    log->LogMarkerEvent("Sent", 5, '=');

    EXPECT_EQ(QStringList({"> Created new log file", "> Sending", "> Sent", "> ====="}),
              FileLines(path));
    // The handler hears the bare text, while the file and the list get the "> " of the record
    // options. The marker event gives two entries: its text and a row of five "=".
    EXPECT_EQ(QStringList({"Created new log file", "Sending", "Sent", "====="}), events);
    ASSERT_EQ(4, output.count());
    EXPECT_EQ("> Sending", output.item(1)->text());
    EXPECT_EQ(3, output.currentRow());
    log->SetEnabled(false);
}

TEST(TextLog, FileThatCannotBeCreatedRaises)
{
    // A plain file stands where a folder is needed, so creating the log must fail whatever rights
    // the test runs with.
    QvTest::WriteFile(QvTest::TempPath("blocker"), "a file, not a folder");
    auto log = MakeLog(QvTest::TempPath("blocker") + "/x.log");
    try {
        log->LogEvent("x");
        ADD_FAILURE() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ("Could not create log file \r" + QvTest::TempPath("blocker") + "/x.log",
                  e.Message());
    }
    log->SetEnabled(false);
}

TEST(TextLog, FileHeldByAnotherWriterDisablesTheLogOnce)
{
    TRecordingMessagesScope scope;
    const QString path = QvTest::TempPath("held.log");
    QvTest::WriteFile(path, "");
    const int holder = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    // The lock belongs to this open of the file, so the log's own open conflicts with it even
    // within one process.
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));

    QStringList events;
    auto log = MakeLog(path);
    log->SetOnLogEvent([&](TTextLog*, const QString& event) { events << event; });
    log->LogEvent("first");
    // The first event has already disabled the log: this one brings no second message and does not
    // reach the handler.
    log->LogEvent("second");
    ::close(holder);

    EXPECT_EQ(QStringList({"message|Log file " + path +
                           "\ris being used by another program.\rLogging disabled"}),
              scope.Messages->Shown);
    EXPECT_FALSE(log->Enabled());
    EXPECT_EQ(QStringList({"first"}), events) << "the handler still hears the failed event";
    EXPECT_TRUE(QvTest::ReadFile(path).isEmpty());
}

TEST(TextLog, ABriefAppendOfAnotherWriterIsWaitedFor)
{
    TRecordingMessagesScope scope;
    const QString path = QvTest::TempPath("shared.log");
    QvTest::WriteFile(path, "");
    const int holder = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));
    // Closing the only descriptor releases the lock after 200 ms, which the log must sit out
    // without disabling itself or showing a message.
    std::thread other([holder] {
        QThread::msleep(200);
        ::close(holder);
    });

    auto log = MakeLog(path);
    log->LogEvent("after the other writer");
    other.join();

    EXPECT_TRUE(scope.Messages->Shown.isEmpty()) << scope.Messages->Shown.join('|').toStdString();
    EXPECT_TRUE(log->Enabled());
    EXPECT_TRUE(QvTest::ReadFile(path).contains("after the other writer"));
}

TEST(TextLog, FileThatCannotBeWrittenShowsTheAccessMessage)
{
    TRecordingMessagesScope scope;
    const QString path = QvTest::TempPath("a-folder.log");
    // A folder under the log's name cannot be opened for writing, and it gives the read-only text
    // instead of the one for a locked file.
    QDir().mkpath(path);
    auto log = MakeLog(path);
    log->LogEvent("x");
    EXPECT_EQ(QStringList({"message|Log file " + path +
                           "\ris read-only or is being used by another program.\r"
                           "Logging disabled"}),
              scope.Messages->Shown);
    EXPECT_FALSE(log->Enabled());
}

TEST(TextLog, FreeingTruncatesToTheLastLines)
{
    const QString path = QvTest::TempPath("long.log");
    QvTest::WriteFile(path, NumberedLines(300));
    {
        // The inner scope frees the log, and the cut happens then. The file is well over 100
        // bytes.
        auto log = MakeLog(path);
        log->SetRecordOptions({});
        log->SetMaxFileSize(100);
    }
    const QStringList lines = FileLines(path);
    ASSERT_EQ(251, lines.size());
    EXPECT_EQ(TTextLog::TimeText(Moment) + " ****** Log file truncated ******", lines[0]);
    // The two closing lines were written before the file was cut.
    EXPECT_EQ("line 53", lines[1]);
    EXPECT_EQ("line 300", lines[248]);
    EXPECT_EQ("long.log closed (" + QCoreApplication::applicationName() + ").", lines[249]);
    EXPECT_EQ(QString(15, '*'), lines[250]);
    // No temporary file may stay behind beside the log.
    EXPECT_FALSE(QFile::exists(QvTest::TempPath("LOG.TMP")));
}

TEST(TextLog, FreeingKeepsAShortButLargeFileWhole)
{
    const QString path = QvTest::TempPath("short.log");
    QvTest::WriteFile(path, NumberedLines(10));
    {
        auto log = MakeLog(path);
        log->SetRecordOptions({});
        log->SetLogOptions({});
        // The file exceeds 20 bytes but has far fewer than 250 lines, so nothing is cut. Without
        // log options one closing line is written instead of two: 1 + 10 + 1 = 12.
        log->SetMaxFileSize(20);
    }
    const QStringList lines = FileLines(path);
    ASSERT_EQ(12, lines.size());
    EXPECT_TRUE(lines[0].endsWith("****** Log file truncated ******"));
    EXPECT_EQ("line 1", lines[1]);
    EXPECT_EQ("******", lines[11]);
}

TEST(TextLog, FreeingADisabledLogTouchesNothing)
{
    const QString path = QvTest::TempPath("disabled.log");
    QvTest::WriteFile(path, NumberedLines(300));
    {
        auto log = MakeLog(path);
        log->SetMaxFileSize(10);
        // The file is over the limit, yet a disabled log neither cuts it on freeing nor adds
        // closing lines.
        log->SetEnabled(false);
        log->LogEvent("ignored");
    }
    EXPECT_EQ(NumberedLines(300), QvTest::ReadFile(path));
}

TEST(TextLog, ClearLogStartsANewFile)
{
    const QString path = QvTest::TempPath("clear.log");
    QvTest::WriteFile(path, NumberedLines(5));
    QListWidget output;
    output.addItem("old");
    auto log = MakeLog(path);
    log->SetEventOutput(&output);
    log->SetLogOptions({loClearFile});
    log->ClearLog();
    const QString expected = TTextLog::TimeText(Moment) + " > Log file cleared";
    EXPECT_EQ(QStringList({expected}), FileLines(path));
    // The list is emptied along with the file: "old" is gone and only the cleared line is left.
    ASSERT_EQ(1, output.count());
    EXPECT_EQ(expected, output.item(0)->text());
    log->SetEnabled(false);
}

TEST(TextLog, EditLogStartsTheEditorWithTheFileAsAnArgument)
{
    QList<QvOs::TLaunchRequest> started;
    // Records each launch and reports success, so no program starts.
    QvOs::SetLauncher([&](const QvOs::TLaunchRequest& request) {
        started << request;
        return true;
    });
    // The blanks and the semicolon would split the name if it went through a shell; it must arrive
    // as one argument.
    const QString path = QvTest::TempPath("odd name; rm -rf x.log");
    auto log = MakeLog(path);
    log->SetRecordOptions({});
    log->SetEditor("sh");
    log->EditLog();
    // Not a program found here, so the file goes to the desktop as a URL; the log line still names
    // the editor that was set.
    log->SetEditor("NOTEPAD.EXE");
    log->EditLog();
    // The launcher is process-wide and the lambda refers to a local list, so it is taken out
    // before the test ends.
    QvOs::SetLauncher(nullptr);

    ASSERT_EQ(2, started.size());
    EXPECT_TRUE(started[0].Program.endsWith("/sh"));
    EXPECT_EQ(QStringList({path}), started[0].Arguments);
    EXPECT_EQ(QUrl::fromLocalFile(path), started[1].Url) << "no editor: the desktop opens it";
    EXPECT_EQ(QStringList({"Created new log file", "Log file accessed - sh",
                           "Log file accessed - NOTEPAD.EXE"}),
              FileLines(path));
    log->SetEnabled(false);
}
