/*
 * Exercises the logging classes against real files in a temporary folder: the daily text writer,
 * the static front door that resolves it, the option objects, the file appender and the tail that
 * reports added text. A fixture with a settable clock makes file names and stamps predictable. The
 * front door's resolver and the unhandled-exception hook are process-wide, so tests that replace
 * them put them back before their locals go out of scope.
 */
#include "core/log/Qv.Log.FileAppender.h"
#include "core/log/Qv.Log.Options.h"
#include "core/log/Qv.Log.Tail.h"
#include "core/log/Qv.Log.Writer.TextFile.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

const QDateTime Moment(QDate(2026, 12, 16), QTime(17, 7, 35, 412));

// Holds the options that its writers share, so a test can change a setting after the writer exists
// and see it in the next line.
struct TLogFixture
{
    std::shared_ptr<TQvLogOptions> Options = std::make_shared<TQvLogOptions>();
    std::shared_ptr<TQvTextLogOptions> TextOptions =
        std::make_shared<TQvTextLogOptions>(QvTest::TempDir() + "/common/11/Logs");
    QDateTime Now = Moment;

    std::shared_ptr<TQvLogWriterTextFile> MakeWriter()
    {
        auto writer = std::make_shared<TQvLogWriterTextFile>(Options, TextOptions);
        // The clock reads Now through this fixture at each call, so changing Now moves the
        // writer's time; the fixture must outlive the writer.
        writer->SetClock([this] { return Now; });
        return writer;
    }
    QString LogFile(const QString& name = "20261216_QvSystem.log") const
    {
        return TextOptions->LogFolder() + "/" + name;
    }
    // Returns the lines without their endings. A file that cannot be opened gives an empty list,
    // so a comparison with expected lines fails instead of crashing.
    QStringList Lines(const QString& name = "20261216_QvSystem.log") const
    {
        QFile file(LogFile(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        QStringList lines = text.split("\r\n");
        // Text that ends with CR LF leaves an empty last piece after the split; taking it off both
        // checks the ending and drops it from the result.
        EXPECT_EQ(QString(), lines.takeLast()) << "every line ends with CR LF";
        return lines;
    }
};

void WriteAllLevels(IQvLogWrite& writer)
{
    writer.WriteLog("e", plError);
    writer.WriteLog("w", plWarn);
    writer.WriteLog("i", plInfo);
    writer.WriteLog("d", plDebug);
}

} // namespace

TEST(QvSystemLog, LinesCarryStampLevelAndText)
{
    TLogFixture f;
    f.Options->SetLevel(plDebug);
    auto writer = f.MakeWriter();
    writer->WriteLog("Dataset chosen: Wärme Farm", plDebug);
    f.Options->SetWriteTimestamp(false);
    writer->WriteLog("Low disk", plWarn);
    // One message is one line, whatever line breaks it held.
    writer->WriteLog("Cannot post:\r\nRecord changed\nby another user\r", plError);

    // CR LF counts as one break and turns into one bar, as does a lone LF or CR. The trailing CR
    // therefore leaves a bar at the end of the error line.
    EXPECT_EQ(
        QStringList({"[2026-12-16 17:07:35.412][DEBUG] Dataset chosen: Wärme Farm",
                     "[WARN] Low disk", "[ERROR] Cannot post:|Record changed|by another user|"}),
        f.Lines());
    EXPECT_FALSE(QvTest::ReadFile(f.LogFile()).startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
}

TEST(QvSystemLog, LevelFiltersLines)
{
    struct TCase
    {
        TLogLevel Level;
        QStringList Expected;
    };
    // A level lets through its own lines and the more severe ones: plInfo keeps e, w and i and
    // drops d.
    const TCase cases[] = {
        {plError, {"[ERROR] e"}},
        {plInfo, {"[ERROR] e", "[WARN] w", "[INFO] i"}},
        {plDebug, {"[ERROR] e", "[WARN] w", "[INFO] i", "[DEBUG] d"}},
    };
    for (const TCase& c : cases) {
        TLogFixture f;
        f.Options->SetWriteTimestamp(false);
        f.Options->SetLevel(c.Level);
        auto writer = f.MakeWriter();
        WriteAllLevels(*writer);
        EXPECT_EQ(c.Expected, f.Lines()) << LogLevelName(c.Level).toStdString();
        // The cases share one folder and one file name, so the file is removed to keep these lines
        // out of the next case.
        QFile::remove(f.LogFile());
    }
}

TEST(QvSystemLog, FormattedLinesAreFormattedOnlyWhenWritten)
{
    TLogFixture f;
    f.Options->SetWriteTimestamp(false);
    auto writer = f.MakeWriter();
    // The argument does not fit %d, and the default level drops debug lines. The missing file
    // shows that the call ended before anything was written.
    writer->WriteLog("%d %s", {QStringLiteral("not a number")}, plDebug);
    EXPECT_FALSE(QFile::exists(f.LogFile()));

    writer->WriteLog("%s: %d rows, %.2f%%, 0x%x", {"Accounts", 12, 99.5, 255}, plInfo);
    // At a level that is written, the same mismatch still yields a line, which begins with the raw
    // format string so the message is not lost.
    writer->WriteLog("%d %s", {QStringLiteral("not a number")}, plError);
    const QStringList lines = f.Lines();
    ASSERT_EQ(2, lines.size());
    EXPECT_EQ("[INFO] Accounts: 12 rows, 99.50%, 0xFF", lines[0]);
    EXPECT_TRUE(lines[1].startsWith("[ERROR] %d %s")) << lines[1].toStdString();
}

TEST(QvSystemLog, FileIsNamedByDateAndUser)
{
    TLogFixture f;
    // The date in the path comes from the moment passed in, not from the clock.
    EXPECT_EQ(QvTest::TempDir() + "/common/11/Logs/20261216_QvSystem.log",
              f.MakeWriter()->FilePath(Moment));
    EXPECT_TRUE(QDir(f.TextOptions->LogFolder()).exists()) << "the writer creates the folder";

    // The prefix becomes part of Filename(), and the date goes in front of that: 20261216_ plus
    // jsmith_QvSystem.log.
    f.TextOptions->SetUserNamePrefix(true, "jsmith");
    EXPECT_EQ("jsmith_QvSystem.log", f.TextOptions->Filename());
    f.MakeWriter()->WriteLog("x", plError);
    EXPECT_EQ(1, f.Lines("20261216_jsmith_QvSystem.log").size());

    f.TextOptions->SetLogFolder(QvTest::TempDir() + "/elsewhere");
    EXPECT_EQ(QvTest::TempDir() + "/elsewhere", f.TextOptions->LogFolder());
}

TEST(QvSystemLog, MidnightStartsTheNextDaysFile)
{
    TLogFixture f;
    f.Options->SetWriteTimestamp(false);
    auto writer = f.MakeWriter();
    // The two moments lie two milliseconds apart on either side of midnight, and one writer serves
    // both, so the file must be chosen at each write.
    f.Now = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59, 999));
    writer->WriteLog("before", plInfo);
    f.Now = QDateTime(QDate(2026, 12, 17), QTime(0, 0, 0, 1));
    writer->WriteLog("after", plInfo);
    writer->WriteLog("later", plInfo);

    EXPECT_EQ(QStringList({"[INFO] before"}), f.Lines("20261216_QvSystem.log"));
    EXPECT_EQ(QStringList({"[INFO] after", "[INFO] later"}), f.Lines("20261217_QvSystem.log"));
}

TEST(QvSystemLog, FailingWritesNeverRaise)
{
    TLogFixture f;
    auto writer = f.MakeWriter();
    // The day's file is a folder: it cannot be opened for writing.
    ASSERT_TRUE(QDir().mkpath(f.LogFile()));
    EXPECT_NO_THROW(writer->WriteLog("lost", plError));
    EXPECT_NO_THROW(writer->WriteLog("%s", {"lost"}, plError));

    // Three failures are tried through the front door: a writer whose file cannot be opened, a
    // resolver that throws, and no resolver at all. Callers can log without a try block in each
    // case.
    TQvSystemLog::SetWriterResolver([writer] { return writer; });
    EXPECT_NO_THROW(TQvSystemLog::WriteLog("lost", plError));
    TQvSystemLog::SetWriterResolver([]() -> std::shared_ptr<IQvSystemLogWriter> {
        throw EQvException("no writer registered");
    });
    EXPECT_NO_THROW(TQvSystemLog::WriteLog("lost", plError));
    EXPECT_NO_THROW(TQvSystemLog::WriteLog("%d", {"x"}, plError));
    TQvSystemLog::SetWriterResolver(nullptr);
    EXPECT_NO_THROW(TQvSystemLog::WriteLog("lost", plError));
}

TEST(QvSystemLog, FrontDoorResolvesTheWriterOnEveryCall)
{
    TLogFixture f;
    f.Options->SetWriteTimestamp(false);
    auto writer = f.MakeWriter();
    int resolutions = 0;
    // The lambda refers to locals of this test, so the resolver must be cleared before they go
    // away.
    TQvSystemLog::SetWriterResolver([&] {
        ++resolutions;
        return writer;
    });
    TQvSystemLog::WriteLog("one", plInfo);
    TQvSystemLog::WriteLog("%s and %d", {"two", 3}, plWarn);
    TQvSystemLog::SetWriterResolver(nullptr);
    // Two calls give two resolutions: the front door keeps no writer of its own, so a replaced
    // registration takes effect with the next line.
    EXPECT_EQ(2, resolutions);
    EXPECT_EQ(QStringList({"[INFO] one", "[WARN] two and 3"}), f.Lines());
}

TEST(QvSystemLog, FolderThatCannotBeCreatedFailsTheWriter)
{
    TLogFixture f;
    // A plain file stands where the parent folder would have to be, so the log folder below it
    // cannot be made.
    QvTest::WriteFile(QvTest::TempPath("blocked"), "a file, not a folder");
    f.TextOptions->SetLogFolder(QvTest::TempPath("blocked") + "/Logs");
    // Construction reports the failure, unlike WriteLog, which swallows its errors.
    EXPECT_THROW(f.MakeWriter(), EQvException);
}

TEST(QvSystemLog, ThreadsNeverInterleaveWithinALine)
{
    TLogFixture f;
    f.Options->SetWriteTimestamp(false);
    auto writer = f.MakeWriter();
    const QString payload(200, 'x');
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it; writer and payload
        // are captured by reference, so the threads must be waited for before this test returns.
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 100; ++i)
                writer->WriteLog(QString::number(t) + payload, plInfo);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    const QStringList lines = f.Lines();
    ASSERT_EQ(400, lines.size());
    // "[INFO] " takes 7 characters, and the thread digit with 200 x's takes 201. Any mixing of two
    // threads' output would break the length or the ending.
    for (const QString& line : lines)
        ASSERT_TRUE(line.size() == 7 + 201 && line.endsWith(payload)) << line.toStdString();
}

TEST(QvSystemLog, LevelNamesAsStored)
{
    TLogLevel level = plInfo;
    EXPECT_TRUE(LogLevelFromName("plDebug", level));
    EXPECT_EQ(plDebug, level);
    // The stored name needs its pl prefix. A failed lookup leaves the variable as it was, so level
    // still holds plDebug.
    EXPECT_FALSE(LogLevelFromName("Debug", level));
    EXPECT_EQ(plDebug, level);
    EXPECT_EQ("plError", LogLevelName(plError));
    // The default is kept as a stored name as well as a level, and the two have to agree.
    EXPECT_EQ(QString(TQvLogOptions::LevelDefault), LogLevelName(TQvLogOptions().Level()));
}

TEST(QvLogTail, DeliversTheFileOrOnlyWhatIsAdded)
{
    const QString path = QvTest::TempPath("upgrade.log");
    QvTest::WriteFile(path, "first line\r\nsecond line\r\n");
    QStringList seen;
    TQvLogTail tail;
    tail.SetTailCallback([&](const QString& text) { seen << text; });

    // True delivers what the file already holds; the final line break is trimmed from the
    // delivered text.
    tail.StartTail(path, true);
    // qWaitFor processes events while it waits, so a tail driven by the event loop can deliver; it
    // gives up after 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 2000));
    EXPECT_EQ(QStringList({"first line\r\nsecond line"}), seen);

    seen.clear();
    // Starting again without StopTail is allowed. False begins at the current end, so the first
    // two lines are not delivered again.
    tail.StartTail(path, false);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("   \r\n");
    }
    // Polling directly makes the check immediate, with no need to wait for a delivery that should
    // not come.
    tail.Poll();
    EXPECT_TRUE(seen.isEmpty()) << "white space alone is not delivered";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("third line\r\n");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 2000));
    EXPECT_EQ(QStringList({"third line"}), seen);

    tail.StopTail();
    const QString fresh = QvTest::TempPath("new/fresh.log");
    tail.StartTail(fresh, true);
    EXPECT_TRUE(QFile::exists(fresh)) << "a missing file is created empty";
    // The trailing slash makes the path name a folder, so no file can be created or opened there.
    EXPECT_THROW(tail.StartTail(QvTest::TempPath("missing/folder/x.log") + "/", true),
                 EQvException);
}

TEST(QvFileLogAppender, OpensOnFirstEventAndAppends)
{
    const QString path = QvTest::TempPath("appender.log");
    QvTest::WriteFile(path, "kept\r\n");
    {
        TQvFileLogAppender appender(path);
        // Constructing the appender does not open the file; the first Send does. The block ends
        // the appender's life before the contents are compared.
        EXPECT_FALSE(appender.IsOpen());
        appender.Send(plWarn, "Table Accounts restructured", Moment);
        EXPECT_TRUE(appender.IsOpen());
        appender.Send(plError, "second", Moment);
    }
    // The existing text stays in front. Here the stamp has no brackets, unlike the lines of the
    // system log writer.
    EXPECT_EQ("kept\r\n2026-12-16 17:07:35.412 [WARN] Table Accounts restructured\r\n"
              "2026-12-16 17:07:35.412 [ERROR] second\r\n",
              QvTest::ReadFile(path));
    // A folder is accepted as the path at construction, and the error surfaces at Send. This class
    // throws where the system log writer stays silent.
    TQvFileLogAppender broken(QvTest::TempDir());
    EXPECT_THROW(broken.Send(plInfo, "x"), EQvException);
}

TEST(QvLogOptions, LoadTheStoredValues)
{
    QMap<QString, QString> stored{{"Suite/LogLevel", "plError"},
                                  {"Suite/LogWriteTimestamp", "False"},
                                  {"Suite/TextLogFilename", "Export.log"}};
    QStringList asked;
    const TQvLogOptionReader read = [&](const QString& section, const QString& name,
                                        const QString& fallback) {
        // Recording the fallback along with the name pins both the order of the reads and the
        // default text handed to the reader.
        asked << section + "/" + name + "=" + fallback;
        return stored.value(section + "/" + name, fallback);
    };
    TQvLogOptions options;
    options.Load(read);
    TQvTextLogOptions textOptions("/logs");
    textOptions.Load(read);
    EXPECT_EQ(plError, options.Level());
    EXPECT_FALSE(options.WriteTimestamp());
    EXPECT_EQ("Export.log", textOptions.Filename());
    EXPECT_EQ(QStringList({"Suite/LogLevel=plInfo", "Suite/LogWriteTimestamp=True",
                           "Suite/TextLogFilename=QvSystem.log"}),
              asked);

    // The reader refers to this map, so it sees the new values. An unknown level name falls back
    // to plInfo, "1" counts as true and overrides the false set beforehand, and the absent file
    // name takes its default.
    stored = {{"Suite/LogLevel", "verbose"}, {"Suite/LogWriteTimestamp", "1"}};
    TQvLogOptions defaults;
    defaults.SetWriteTimestamp(false);
    defaults.Load(read);
    TQvTextLogOptions defaultName("/logs");
    defaultName.Load(read);
    EXPECT_EQ(plInfo, defaults.Level());
    EXPECT_TRUE(defaults.WriteTimestamp());
    EXPECT_EQ("QvSystem.log", defaultName.Filename());
}

TEST(QvLogTail, FailureWhilePollingStopsTheTailAndIsReported)
{
    QStringList reported;
    // Installing a hook returns the previous one, which is kept because the new hook refers to a
    // local list and must not outlive it.
    const TUnhandledExceptionHook original =
        SetUnhandledExceptionHook([&](const std::exception& e, const std::source_location&) {
            reported << QString::fromUtf8(e.what());
        });
    const QString path = QvTest::TempPath("failing.log");
    QvTest::WriteFile(path, "text\r\n");
    int calls = 0;
    TQvLogTail tail;
    tail.SetTailCallback([&](const QString&) {
        ++calls;
        // The exception leaves the callback during a poll; the tail is expected to pass it to the
        // hook instead of letting it escape into the wait below.
        throw EQvException("viewer gone");
    });
    tail.StartTail(path, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 2000));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more\r\n");
    }
    // New text is waiting in the file, yet a stopped tail does not call back, so calls stays at 1
    // and nothing more is reported.
    tail.Poll();
    SetUnhandledExceptionHook(original);
    EXPECT_EQ(QStringList({"viewer gone"}), reported);
    EXPECT_EQ(1, calls) << "the tail stopped after the failure";
}
