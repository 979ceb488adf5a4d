/*
 * Checks what the harness prepares for each test: a home inside the test's temporary folder, user
 * folders led away from the real home, a chosen time zone, an application state that can be put
 * back to inactive, and a PostgreSQL database for the test. The environment variables are only
 * read here, so the harness must have set them before a test body runs.
 */
#include "testing/QvTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

TEST(QvTestHarness, EveryTestHasItsOwnHome)
{
    const QString home = qEnvironmentVariable("QV_HOME");
    EXPECT_TRUE(home.startsWith(QvTest::TempDir()));
    EXPECT_TRUE(QFileInfo(home).isDir());
    // The folder "a" is not made here, so the helpers have to make it for the write to succeed.
    QvTest::WriteFile(QvTest::TempPath("a/b.txt"), "x");
    EXPECT_EQ(QvTest::ReadFile(QvTest::TempPath("a/b.txt")), "x");
}

TEST(QvTestHarness, UserFoldersAreNotTheRealHome)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_NE(QDir::homePath(), QString("/root"));
}

// A run is in UTC unless QV_TEST_TZ names its zone, as the second pass of the date suites does.
TEST(QvTestHarness, RunsInTheZoneItIsGiven)
{
    // January is summer in Auckland: noon UTC is 01:00 the next day at UTC+13, an offset of 46800
    // seconds. July has no daylight saving, which leaves UTC+12, or 43200.
    const QDateTime summer(QDate(2011, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime winter(QDate(2011, 7, 15), QTime(12, 0), Qt::UTC);
    if (qEnvironmentVariable("QV_TEST_TZ") == "Pacific/Auckland") {
        EXPECT_EQ(summer.toLocalTime().offsetFromUtc(), 13 * 3600);
        EXPECT_EQ(winter.toLocalTime().offsetFromUtc(), 12 * 3600);
    } else {
        EXPECT_EQ(summer.toLocalTime().offsetFromUtc(), 0);
        EXPECT_EQ(winter.toLocalTime().offsetFromUtc(), 0);
    }
}

// Qt leaves the application active once the window with the focus is destroyed; the next test
// would then start in a state no test starts in on its own.
TEST(QvTestHarness, AWindowDestroyedWithTheFocusLeavesTheApplicationActiveUntilItIsReset)
{
    ASSERT_EQ(Qt::ApplicationInactive, QGuiApplication::applicationState());
    {
        QWindow window;
        window.setGeometry(-100, -100, 10, 10);
        window.show();
        // Focus arrives through the event loop. Without this wait the window could be destroyed
        // before it ever had the focus, and the application would not have become active.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &window; }));
    }
    EXPECT_EQ(nullptr, QGuiApplication::focusWindow());
    EXPECT_EQ(Qt::ApplicationActive, QGuiApplication::applicationState());
    QvTest::ResetApplicationState();
    EXPECT_EQ(Qt::ApplicationInactive, QGuiApplication::applicationState());
    EXPECT_EQ(nullptr, QGuiApplication::focusWindow());
}

TEST(QvTestHarness, PostgresDatabaseOfItsOwn)
{
    QV_REQUIRE_PG(pg);
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "harness");
    {
        db.setHostName(pg->Server().Host);
        db.setPort(pg->Server().Port);
        db.setUserName(pg->Server().User);
        db.setDatabaseName(pg->Name());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT current_database()"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), pg->Name());
        db.close();
    }
    // The query ended with the block above and this drops the last handle, since Qt warns that a
    // connection is still in use when it is removed while either remains.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("harness");
}
