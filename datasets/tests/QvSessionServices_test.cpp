/*
 * Checks the session's activity log and the dataset alias on their own, without a full session.
 * The log test writes events while the session state and the user source change, then reads the
 * table back with plain SQL to see which dataset and user were stored with them. The remaining
 * tests cover the log's enabled state and how paths are spelled.
 */
#include "datasets/Qv.Session.Services.h"

#include "SessionTestSupport.h"

#include <QDir>

namespace {

struct TLogRow
{
    QString DataIdentifier;
    QString Username;
    QString Event;
};

QList<TLogRow> Rows(TDbDatabase& db)
{
    QList<TLogRow> rows;
    // The names are quoted because PostgreSQL folds unquoted names to lower case.
    QSqlQuery q = db.Execute(QStringLiteral(
        "SELECT \"DataIdentifier\", \"Username\", \"Event\" FROM \"Log_Quorvel\" ORDER BY 1, 3"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

} // namespace

class SessionLogTest : public SessionEngineTest
{};

TEST_P(SessionLogTest, EventsCarryDatasetAndUserByState)
{
    auto db = OpenDatabase();
    auto state = std::make_shared<TQvSessionState>();
    // Declared after db, so the log is destroyed first and its database pointer stays valid for
    // its whole life.
    TQvSessionLog log(state, [&] { return db.get(); });
    log.SetLogFilePath(QStringLiteral("Log_Quorvel.nx1"));
    log.SetLogDatabase(db.get());
    log.SetLogEnabled(true);

    state->UpdateState(TQuorvelSessionState::qvsInitialising);
    log.Log(QStringLiteral("a starting"));
    std::optional<QString> user;
    // user is captured by reference: the assignment further down changes what the log sees without
    // setting a new source.
    log.SetUserSource([&] { return user; });
    state->UpdateState(TQuorvelSessionState::qvsActive);
    log.Log(QStringLiteral("b nobody"));
    user = QStringLiteral("Admin");
    // The log lives on the stack, so the shared pointer gets a deleter that does nothing.
    TQvSessionLogger(std::shared_ptr<IQvSessionLog>(&log, [](IQvSessionLog*) {
    })).Log(QStringLiteral("c admin"));
    log.SessionEnd();
    // SessionEnd() has turned logging off, so this event must not reach the table.
    log.Log(QStringLiteral("d after the end"));

    const QString dataset = Remote() ? Location() : db->DataFolder();
    ASSERT_FALSE(dataset.isEmpty());
    const QList<TLogRow> rows = Rows(*db);
    QStringList events;
    for (const TLogRow& row : rows)
        events << row.Event;
    ASSERT_TRUE(events.contains(QStringLiteral("a starting")))
        << events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("d after the end")));
    for (const TLogRow& row : rows) {
        if (row.Event == QLatin1String("a starting")) {
            // Written while the state was still initialising, so no dataset is named although the
            // database was already open.
            EXPECT_EQ(row.DataIdentifier, QStringLiteral("(Not connected)"));
            EXPECT_EQ(row.Username, QString());
        } else if (row.Event == QLatin1String("b nobody")) {
            EXPECT_EQ(row.DataIdentifier, dataset);
            EXPECT_EQ(row.Username, QStringLiteral("(Unknown)"));
        } else if (row.Event == QLatin1String("c admin")) {
            EXPECT_EQ(row.Username, QStringLiteral("Admin"));
        }
    }
}

QV_ON_EACH_ENGINE(SessionLogTest);

TEST(SessionLog, PathChangeKeepsTheEnabledState)
{
    TQvSessionLog log(std::make_shared<TQvSessionState>(), [] { return nullptr; });
    log.SetLogFilePath(QStringLiteral("Log_Quorvel.nx1"));
    EXPECT_FALSE(log.GetLogEnabled());
    log.SetLogEnabled(true);
    log.SetLogFilePath(QStringLiteral("Other.nx1"));
    EXPECT_TRUE(log.GetLogEnabled());
    EXPECT_EQ(log.TableLog()->LogFileName(), QStringLiteral("Other.nx1"));
    log.SessionEnd();
    EXPECT_FALSE(log.GetLogEnabled());
}

TEST(DatabaseAlias, PathsAsTheFileSystemSpellsThem)
{
    const QString folder = QvTest::TempPath(QStringLiteral("Data/Farm/x"));
    QDir().mkpath(folder);
    TQvDatabaseAlias alias;
    alias.SetAlias(QStringLiteral("Farm"));
    alias.SetPath(QvTest::TempDir() + QStringLiteral("/Data/./Farm/"));
    // canonicalPath() returns an empty string for a path that does not exist, which is why the
    // folder is made first.
    EXPECT_EQ(alias.GetPath(),
              QDir(QvTest::TempDir() + QStringLiteral("/Data/Farm")).canonicalPath());
    alias.SetPath(QStringLiteral("//srv/share/Farm/"));
    // A network path keeps its trailing slash here; GetPath_Long() is the form without it.
    EXPECT_EQ(alias.GetPath(), QStringLiteral("//srv/share/Farm/"));
    EXPECT_EQ(alias.GetPath_Long(), QStringLiteral("//srv/share/Farm"));
    alias.Clear();
    EXPECT_TRUE(alias.GetAlias().isEmpty());
    EXPECT_TRUE(alias.GetPath().isEmpty());
}
