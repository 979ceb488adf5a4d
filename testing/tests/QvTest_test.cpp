#include "testing/QvTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

TEST(QvTestHarness, EveryTestHasItsOwnHome)
{
    const QString home = qEnvironmentVariable("QV_HOME");
    EXPECT_TRUE(home.startsWith(QvTest::TempDir()));
    EXPECT_TRUE(QFileInfo(home).isDir());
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
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("harness");
}
