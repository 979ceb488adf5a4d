// The main of every test executable: one Qt application under the offscreen platform, the
// environment pinned, and every per-user folder inside a temporary folder of the run's own.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

namespace QvTest {
void InstallTempDirListener();
void InstallApplicationStateListener();
void InstallWarningHandler();
void InstallWatchListener();
bool ChargeWarningsAfterTheTests();
} // namespace QvTest

// The sanitizers' settings live in the test programs themselves, so that a test run from the
// shell behaves as it does under CTest.
extern "C" {
// A test program that links a library the sanitizer must be lenient with gives its own options.
__attribute__((weak)) const char* QvTestAsanOptions();
const char* __asan_default_options()
{
    return QvTestAsanOptions ? QvTestAsanOptions() : "detect_leaks=1";
}
const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// Allocations that system libraries below Qt and OpenSSL keep until the process ends.
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:libQt6Gui\n"
           "leak:libpq\n"
           "leak:libcrypto\n"
           "leak:libQt6WebEngineCore\n";
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // UTC unless a run asks for another zone: the date suites run a second time in one with
    // daylight saving, on the far side of UTC, so that no date routine leans on UTC.
    const QByteArray zone = qgetenv("QV_TEST_TZ");
    qputenv("TZ", zone.isEmpty() ? QByteArray("UTC") : zone);
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_HASH_SEED", "0");
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");

    // Anything that still looks for the home folder or XDG folders finds the run's own.
    QTemporaryDir run(QDir::tempPath() + "/qvtest-XXXXXX");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "QV_HOME"}) {
        const QString dir = run.path() + "/" + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, dir.toLocal8Bit());
    }

    // Watched from before the application is made to after it is gone, so that a warning its
    // making or ending raises is not lost either.
    QvTest::InstallWarningHandler();
    int result = 0;
    {
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        ::testing::InitGoogleTest(&argc, argv);
        QvTest::InstallTempDirListener();
        QvTest::InstallApplicationStateListener();
        QvTest::InstallWatchListener();
        result = RUN_ALL_TESTS();
    }
    return QvTest::ChargeWarningsAfterTheTests() ? 1 : result;
}
