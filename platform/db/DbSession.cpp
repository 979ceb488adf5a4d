/*
 * Keeps the aliases of datasets, as a map in the session when embedded and as the server's
 * databases when remote, and lends sessions out from a bounded pool. Each remote alias request
 * runs through WithServer on a connection of its own, which is watched while it works and removed
 * afterwards. Open leaves its login as a spare, and MaintenanceConnection gives that to the first
 * request that follows soon on the same thread. FSpareMutex guards the spare, and the pool's
 * FMutex its idle list, its count and its aliases.
 */
#include "platform/db/DbSession.h"

#include "platform/db/DbDialect.h"
#include "platform/db/DbServerWatch.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <chrono>
#include <utility>

namespace {

QString NewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A server database name that an alias may take: kept to letters, digits, "_" and "-", so it
// is never more than a name in the statements that create and drop it.
void CheckServerDatabaseName(const QString& name)
{
    // One leading character, which may not be "-", and up to 62 more make 63, the longest name
    // PostgreSQL normally keeps uncut.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_\\-]{0,62}$"));
    if (!valid.match(name).hasMatch())
        throw EDbError(QStringLiteral("Invalid database name: %1").arg(name), DbErrorCode::BadName);
}

} // namespace

QString TDbServerSettings::ConnectOptions(int connectTimeOutSeconds) const
{
    // Keepalives find a peer that is gone while the connection waits for an answer, the user
    // time-out one that leaves what was sent unacknowledged; both well within the bound.
    const int bound = qMax(1000, LostConnectionTimeOut);
    // With the default 30000 the probes start after 15 idle seconds and come 5 seconds apart, so
    // three unanswered ones end the wait at about 30 seconds; tcp_user_timeout takes milliseconds.
    // At the floor of 1000 both divisions give 0 and are raised to 1, since 0 would mean the
    // system's own setting.
    return QStringLiteral("connect_timeout=%1;application_name=%2;keepalives=1;keepalives_idle=%3;"
                          "keepalives_interval=%4;keepalives_count=3;tcp_user_timeout=%5")
        .arg(connectTimeOutSeconds)
        .arg(ApplicationName)
        .arg(qMax(1, bound / 2000))
        .arg(qMax(1, bound / 6000))
        .arg(bound);
}

TDbSession::TDbSession()
    : FId(NewId())
{}

TDbSession::~TDbSession()
{
    DropSpareConnection();
}

void TDbSession::SetServerMode(TDbServerMode mode)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the server mode of an active session"),
                       DbErrorCode::BadState);
    FServerMode = mode;
}

void TDbSession::SetServer(const TDbServerSettings& server)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the server of an active session"),
                       DbErrorCode::BadState);
    FServer = server;
}

// Only registers the connection, without logging in. The caller owns the returned name and must
// pass it to removeDatabase. The new id in each name matters because addDatabase replaces a
// connection of the same name.
QString TDbSession::ServerDatabaseConnection(const QString& database) const
{
    QString name = QStringLiteral("qvdb-session-") + NewId();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(FServer.Host);
    db.setPort(FServer.Port);
    db.setUserName(FServer.User);
    db.setPassword(FServer.Password);
    db.setDatabaseName(database);
    // A time-out of 10000 gives 10 seconds; 500 would give 0, which the client library takes as no
    // limit, hence the least of 1.
    db.setConnectOptions(FServer.ConnectOptions(qMax(1, FTimeOut / 1000)));
    return name;
}

namespace {

// Logs in on a connection made by ServerDatabaseConnection, unless it is open already.
QSqlDatabase OpenServerConnection(const TDbSession& session, const QString& connection)
{
    // The false keeps Qt from opening the connection by itself, so a failed login is reported
    // below with its error. A spare login arrives here open and is used as it is.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen() && !db.open())
        throw EDbError(QStringLiteral("Cannot connect to the database server %1:%2: %3")
                           .arg(session.Server().Host)
                           .arg(session.Server().Port)
                           .arg(db.lastError().text()),
                       DbErrorCode::NotConnected);
    return db;
}

// Runs work on a short-lived connection to the server's maintenance database.
template <typename F> auto WithServer(const TDbSession& session, const QString& connection, F work)
{
    // Declared first so that it is destroyed last, also when work throws: the watch ends, the
    // connection closes and the db handle goes before the name is removed. Qt warns about a
    // connection removed while handles or queries still use it, so work must not let any of its
    // own outlive the call.
    struct TRemove
    {
        QString Name;
        ~TRemove() { QSqlDatabase::removeDatabase(Name); }
    } remove{connection};
    QSqlDatabase db = OpenServerConnection(session, connection);
    auto close = qScopeGuard([&] { db.close(); });
    const TDbServerWatch watch(db, session.Server());
    return work(db);
}

// The server's databases that an alias may name, read on a connection to the server.
QStringList ServerDatabaseNames(QSqlDatabase& db)
{
    QSqlQuery q(db);
    QStringList names;
    // Leaving out "postgres" also keeps DeleteAlias from finding, and so dropping, the database
    // these requests log in to.
    if (!q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND "
                               "datname <> 'postgres' ORDER BY datname")))
        throw EDbError(q.lastError().text(), q.lastError().nativeErrorCode());
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The database an alias names, as the server spells it; empty when there is none.
QString ServerDatabaseOf(QSqlDatabase& db, const QString& alias)
{
    // The server tells "Books" from "books" but aliases do not; if both exist, the first in the
    // server's order is taken.
    for (const QString& name : ServerDatabaseNames(db))
        if (name.compare(alias, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

} // namespace

void TDbSession::Open()
{
    if (FActive)
        return;
    if (FServerMode == TDbServerMode::smRemote) {
        const QString connection = ServerDatabaseConnection(QStringLiteral("postgres"));
        try {
            OpenServerConnection(*this, connection);
        } catch (...) {
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        // Must come before the lock below: it takes the same mutex, which is not recursive.
        DropSpareConnection();
        const std::lock_guard lock(FSpareMutex);
        FSpareConnection = connection;
        FSpareThread = std::this_thread::get_id();
        FSpareSince = std::chrono::steady_clock::now();
    }
    FActive = true;
}

void TDbSession::Close()
{
    DropSpareConnection();
    FActive = false;
}

QString TDbSession::MaintenanceConnection() const
{
    // Only a login just made is taken: one that waited longer may have lost its server.
    constexpr auto fresh = std::chrono::seconds(2);
    QString spare;
    bool stale = false;
    {
        const std::lock_guard lock(FSpareMutex);
        if (!FSpareConnection.isEmpty() && FSpareThread == std::this_thread::get_id()) {
            stale = std::chrono::steady_clock::now() - FSpareSince >= fresh;
            spare = std::exchange(FSpareConnection, QString());
        }
    }
    if (!spare.isEmpty() && !stale)
        return spare;
    if (!spare.isEmpty())
        QSqlDatabase::removeDatabase(spare);
    return ServerDatabaseConnection(QStringLiteral("postgres"));
}

// The name is taken out under the lock and removed outside it, so two callers cannot both remove
// the same connection.
void TDbSession::DropSpareConnection() const
{
    QString spare;
    {
        const std::lock_guard lock(FSpareMutex);
        spare = std::exchange(FSpareConnection, QString());
    }
    if (!spare.isEmpty())
        QSqlDatabase::removeDatabase(spare);
}

bool TDbSession::AddAlias(const QString& name, const QString& path)
{
    if (FServerMode == TDbServerMode::smRemote) {
        CheckServerDatabaseName(name);
        // Looked for and made over one connection: each connection is a login to the server.
        return WithServer(*this, MaintenanceConnection(), [&](QSqlDatabase& db) {
            // Any spelling counts as taken: with "Books" on the server, adding "books" answers
            // false and makes nothing. The path plays no part on a server.
            if (!ServerDatabaseOf(db, name).isEmpty())
                return false;
            QSqlQuery q(db);
            // PostgreSQL accepts an encoding other than the template's only when it copies
            // template0.
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                            .arg(TDbDialect(FServerMode).QuoteName(name))))
                throw EDbError(q.lastError().text(), q.lastError().nativeErrorCode());
            return true;
        });
    }
    // Adding a name again, in whatever case, replaces both its path and its spelling.
    FAliases.insert(name.toLower(), {name, QDir::cleanPath(path)});
    return true;
}

bool TDbSession::IsAlias(const QString& name) const
{
    return GetAliasNames().contains(name, Qt::CaseInsensitive);
}

// Remote, the answer is the server's spelling of the name; in both modes an unknown alias gives an
// empty string.
QString TDbSession::GetAliasPath(const QString& name) const
{
    if (FServerMode == TDbServerMode::smRemote)
        return WithServer(*this, MaintenanceConnection(),
                          [&name](QSqlDatabase& db) { return ServerDatabaseOf(db, name); });
    return FAliases.value(name.toLower()).second;
}

QStringList TDbSession::GetAliasNames() const
{
    if (FServerMode == TDbServerMode::smRemote) {
        return WithServer(*this, MaintenanceConnection(),
                          [](QSqlDatabase& db) { return ServerDatabaseNames(db); });
    }
    QStringList names;
    for (const auto& alias : FAliases)
        names << alias.first;
    return names;
}

void TDbSession::DeleteAlias(const QString& name)
{
    if (FServerMode == TDbServerMode::smRemote) {
        WithServer(*this, MaintenanceConnection(), [&](QSqlDatabase& db) {
            // The drop needs the server's own spelling, since the alias may differ from it in
            // case.
            const QString actual = ServerDatabaseOf(db, name);
            if (actual.isEmpty())
                return 0;
            QSqlQuery q(db);
            // IF EXISTS covers a database that another client drops after the look-up. One that
            // others are still connected to is refused by the server, and that raises here.
            if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1")
                            .arg(TDbDialect(FServerMode).QuoteName(actual))))
                throw EDbError(q.lastError().text(), q.lastError().nativeErrorCode());
            return 0;
        });
        return;
    }
    // Only the name is forgotten; the data folder stays as it is.
    FAliases.remove(name.toLower());
}

TDbSessionPool::TDbSessionPool(TDbServerMode mode, const TDbServerSettings& server, int maxSessions)
    : FMode(mode)
    , FServer(server)
    , FMaxSessions(qMax(1, maxSessions))
{}

TDbSessionPool::~TDbSessionPool()
{
    for (const auto& session : FIdle)
        session->FPool = nullptr;
}

std::shared_ptr<TDbSession> TDbSessionPool::AcquireSession(int timeOutMs)
{
    std::unique_lock lock(FMutex);
    const int wait = timeOutMs < 0 ? 10000 : timeOutMs;
    // A new session is made only when none is idle, so those idle and in use together stay within
    // the maximum. With a maximum of 2, one idle and one in use, the idle one is taken.
    if (!FFree.wait_for(lock, std::chrono::milliseconds(wait),
                        [this] { return !FIdle.isEmpty() || FInUse < FMaxSessions; }))
        throw EDbError(QStringLiteral("No free session in the session pool"), DbErrorCode::Locked);
    std::shared_ptr<TDbSession> session;
    if (!FIdle.isEmpty()) {
        session = FIdle.takeLast();
    } else {
        session = std::make_shared<TDbSession>();
        session->FServerMode = FMode;
        session->FServer = FServer;
        session->FPool = this;
    }
    // Repeated at each hand-out, so a reused session also learns the aliases added since its last
    // use. Remote sessions need none: they ask the server.
    for (auto it = FAliases.cbegin(); it != FAliases.cend(); ++it)
        if (FMode == TDbServerMode::smEmbedded)
            session->FAliases.insert(it.key().toLower(), {it.key(), it.value()});
    // Counted before the lock is let go, so the slot is reserved while Open runs. Open may wait
    // for a login, and ReleaseSession below locks the same mutex, so neither may run under it.
    ++FInUse;
    lock.unlock();
    try {
        session->Open();
    } catch (...) {
        // A session that cannot log in must not keep its slot: the pool would run dry.
        ReleaseSession(session);
        throw;
    }
    return session;
}

void TDbSessionPool::ReleaseSession(const std::shared_ptr<TDbSession>& session)
{
    // Null and sessions of another pool are ignored.
    if (!session || session->FPool != this)
        return;
    {
        std::lock_guard lock(FMutex);
        // A second release of the same idle session must not lower FInUse again, or the pool would
        // lend more than its maximum.
        if (FIdle.contains(session))
            return;
        // The session goes back still open, so its next Open returns at once without a login.
        FIdle.append(session);
        --FInUse;
    }
    FFree.notify_one();
}

int TDbSessionPool::SessionsInUse() const
{
    std::lock_guard lock(FMutex);
    return FInUse;
}

// Sessions already lent out do not see the new alias until they are released and acquired again.
void TDbSessionPool::AddAlias(const QString& name, const QString& path)
{
    std::lock_guard lock(FMutex);
    FAliases.insert(name, QDir::cleanPath(path));
}
