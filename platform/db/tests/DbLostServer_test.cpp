// A server connection that breaks, or a server that stops answering altogether, is reported as
// a lost connection within a bounded time; closing and opening the database again recovers.

#include "DbTestSupport.h"
#include "testing/QvTestWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <condition_variable>
#include <csignal>
#include <libpq-fe.h>
#include <mutex>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A statement that succeeds is recorded as a failure without ending the test, so the closing and
// reopening that follow still run. An exception of another type is not caught here.
void ExpectLost(const std::function<void()>& statement)
{
    try {
        statement();
        ADD_FAILURE() << "the statement did not fail";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::NotConnected) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith("connection to the server lost"))
            << e.Message().toStdString();
    }
}

// A new session is made per call, so two databases opened this way talk to the server separately,
// and one can end the other's server process.
std::unique_ptr<TDbDatabase> OpenRemote(const TDbServerSettings& server, const QString& database)
{
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(server);
    auto db = std::make_unique<TDbDatabase>(session);
    db->SetAliasPath(database);
    db->Open();
    return db;
}

// Gives -1 when no row comes back, a value no real count can equal.
qint64 CountRows(TDbDatabase& db)
{
    QSqlQuery q = db.Execute("SELECT count(*) FROM \"People\"");
    return q.next() ? q.value(0).toLongLong() : -1;
}

TEST(DbLostConnection, KeepalivesAreSetAndAnEndedServerProcessIsALostConnectionUntilReopened)
{
    QV_REQUIRE_PG(pg);
    TDbServerSettings server = QvTest::ServerSettings(pg->Server());
    server.LostConnectionTimeOut = 12000;
    auto db = OpenRemote(server, pg->Name());

    // The keepalives and the user time-out reach the connection, from the setting.
    QMap<QByteArray, QByteArray> options;
    // The driver's handle is a QVariant that holds a PGconn*, so data() points at that pointer and
    // has to be dereferenced once. The connection still belongs to the driver.
    PGconn* handle = *static_cast<PGconn* const*>(db->Connection().driver()->handle().data());
    PQconninfoOption* info = PQconninfo(handle);
    // The array ends at an entry with a null keyword. The values are copied into the map, so they
    // stay readable after PQconninfoFree.
    for (const PQconninfoOption* option = info; option && option->keyword; ++option)
        options.insert(option->keyword, option->val);
    PQconninfoFree(info);
    EXPECT_EQ(options.value("keepalives"), "1");
    // A silent peer is given up after idle + interval * count seconds. The sum alone is checked: 6
    // + 2 * 3 = 12 would fit the 12000 ms setting as well as any other split.
    EXPECT_EQ(options.value("keepalives_idle").toInt() +
                  options.value("keepalives_interval").toInt() *
                      options.value("keepalives_count").toInt(),
              12);
    EXPECT_EQ(options.value("tcp_user_timeout"), "12000");

    db->CreateTable(PeopleDef());
    TDbTable people(db.get());
    people.SetTableName("People");
    people.Open();
    AddPerson(people, "Ann", 1, 1);
    // The process number has to be asked for while this connection still works; the second
    // connection uses it below.
    QSqlQuery pid = db->Execute("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid.next());

    auto other = OpenRemote(server, pg->Name());
    // The driver closes the connection it lost, and tells of every statement tried on it.
    const QvTest::TExpectedWarning notOpen(QStringLiteral("database not open"));
    other->Execute("SELECT pg_terminate_backend(?)", {pid.value(0)});

    ExpectLost([&] { CountRows(*db); });
    ExpectLost([&] { people.Refresh(); }); // later statements give the same reason
    // The table goes before its database. The one row counted after reopening is Ann's, posted
    // before the server process ended.
    people.Close();
    db->Close();
    db->Open();
    EXPECT_EQ(CountRows(*db), 1);
}

// A PostgreSQL cluster of the test's own, so that freezing it leaves the shared test server
// alone. A watcher process outside the test's process tree resumes and stops the cluster and
// removes its folder should the test process end without doing so itself.
class TPrivateServer
{
public:
    // Ends in one of three states: FSkip set when the machine lacks something, FFailure set when
    // initdb or the server start fails, or a running server with FPort set. Tests must look at
    // both texts before using Server().
    TPrivateServer()
    {
        const QString bin = QStringLiteral("/usr/lib/postgresql/15/bin");
        if (!QFileInfo(bin + "/initdb").isExecutable() ||
            !QFileInfo(bin + "/pg_ctl").isExecutable()) {
            FSkip = "the PostgreSQL 15 server programs are not installed in " + bin;
            return;
        }
        // PostgreSQL refuses to run as root, so under root the server programs run as the postgres
        // user, who must then own the folder too.
        FRoot = geteuid() == 0;
        const passwd* postgres = FRoot ? getpwnam("postgres") : nullptr;
        if (FRoot && !postgres) {
            FSkip = "there is no postgres user to run a server as";
            return;
        }
        // mkdtemp writes the final name over the X's, so the buffer has to be writable and holds
        // the real path afterwards.
        QByteArray pattern = QDir(QDir::tempPath()).filePath("qv-pg-XXXXXX").toLocal8Bit();
        if (!mkdtemp(pattern.data())) {
            FSkip = "cannot make a folder for the server";
            return;
        }
        FDir = QString::fromLocal8Bit(pattern);
        // The path goes unquoted into shell commands, the watcher's rm -rf among them. A folder
        // such as "/tmp/my dir" would be split into two words there.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._-]+$"));
        if (!plain.match(FDir).hasMatch()) {
            FSkip = "the temporary folder's path does not fit in a command line: " + FDir;
            return;
        }
        if (postgres && chown(pattern.constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            FSkip = "cannot give the server's folder to the postgres user";
            return;
        }
        // Started before initdb, so that the folder is already covered if the test process dies
        // while the cluster is being made.
        StartWatcher();
        if (!RunAsServerUser(QStringLiteral("%1/initdb -D %2/data -A trust -U qvtest -E UTF8 -N "
                                            ">%2/initdb.log 2>&1")
                                 .arg(bin, FDir))) {
            FFailure = "initdb failed; see " + FDir + "/initdb.log";
            return;
        }
        // A port found free can be taken by another process before the server binds it, so a
        // failed start is tried again with a new port, up to five times. FPort is set on success,
        // which also ends the loop.
        for (int attempt = 0; attempt < 5 && FPort == 0; ++attempt) {
            const int port = FreePort();
            if (RunAsServerUser(QStringLiteral("%1/pg_ctl -D %2/data -w -t 60 -l %2/log -o "
                                               "\"-p %3 -k %2 -c listen_addresses=127.0.0.1 "
                                               "-c fsync=off\" start >/dev/null 2>&1")
                                    .arg(bin, FDir)
                                    .arg(port)))
                FPort = port;
        }
        if (FPort == 0)
            FFailure = "the server did not start; see " + FDir + "/log";
    }

    ~TPrivateServer()
    {
        // Must come first: a stopped postmaster cannot act on the stop request, and pg_ctl would
        // wait for it in vain.
        Thaw();
        if (FPort != 0)
            RunAsServerUser(QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl -D %1/data -m "
                                           "immediate stop >/dev/null 2>&1")
                                .arg(FDir));
        // FDir is empty when the constructor gave up before making a folder, and QDir takes an
        // empty path as the current directory.
        if (!FDir.isEmpty())
            QDir(FDir).removeRecursively();
    }

    const QString& Skip() const { return FSkip; }
    const QString& Failure() const { return FFailure; }

    TDbServerSettings Server() const
    {
        TDbServerSettings server;
        server.Port = FPort;
        server.User = QStringLiteral("qvtest");
        return server;
    }

    // Stops the postmaster first, so that it starts no process the list below would miss.
    void Freeze()
    {
        // Thaw can run on TThawLater's thread, so the list of stopped processes is filled under
        // the same lock that it takes.
        std::lock_guard lock(FMutex);
        const pid_t postmaster = Postmaster();
        ASSERT_GT(postmaster, 0);
        ASSERT_EQ(kill(postmaster, SIGSTOP), 0);
        FFrozen = {postmaster};
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat("/proc/" + entry + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // The program name stands in parentheses and may itself hold spaces or parentheses, so
            // the split starts after the last one. "812 (postgres) S 800 ..." gives "S" and "800":
            // the state, then the parent's process number, which is compared with the
            // postmaster's.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == postmaster &&
                kill(entry.toInt(), SIGSTOP) == 0)
                FFrozen << entry.toInt();
        }
    }

    // Clearing the list makes a repeated call harmless: the timer, the test and the destructor may
    // all call this, and later calls signal nobody.
    void Thaw()
    {
        std::lock_guard lock(FMutex);
        for (pid_t pid : FFrozen)
            kill(pid, SIGCONT);
        FFrozen.clear();
    }

private:
    // The first line of postmaster.pid is the postmaster's process number. Freeze has to reject
    // the 0 given for an unreadable file, since kill(0, ...) would stop the test's own process
    // group.
    pid_t Postmaster() const
    {
        QFile file(FDir + "/data/postmaster.pid");
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toInt() : 0;
    }

    // Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
    // socket is closed again so that the server can bind the port.
    static int FreePort()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        ::close(socket);
        return port;
    }

    // True when the command ends by itself within two minutes with exit code 0. That limit is
    // longer than the 60 seconds pg_ctl may wait for a start.
    bool RunAsServerUser(const QString& command) const
    {
        QProcess process;
        if (FRoot)
            process.start("su", {"postgres", "-s", "/bin/sh", "-c", command});
        else
            process.start("/bin/sh", {"-c", command});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // The script polls once a second until the test process is gone and does nothing more if the
    // folder has been removed by then. Otherwise it reads the postmaster's number at that point,
    // as no server runs yet when the script is made, and sends CONT before QUIT because a stopped
    // process would not handle QUIT.
    void StartWatcher() const
    {
        const QString script =
            QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; [ -d %2 ] || exit 0; "
                           "pm=$(head -n1 %2/data/postmaster.pid 2>/dev/null); "
                           "if [ -n \"$pm\" ]; then kill -CONT $pm $(pgrep -P $pm); "
                           "kill -QUIT $pm; sleep 5; fi; rm -rf %2")
                .arg(getpid())
                .arg(FDir);
        QProcess::startDetached("/bin/sh", {"-c", script});
    }

    QString FSkip;
    QString FFailure;
    QString FDir;
    bool FRoot = false;
    int FPort = 0;
    std::mutex FMutex;
    QList<pid_t> FFrozen;
};

// Resumes the server after a while whatever happens, so that a statement that would wait
// forever ends the test instead of hanging it.
class TThawLater
{
public:
    // The thread thaws the server both when the time runs out and when it is cancelled. The server
    // object must outlive this one.
    TThawLater(TPrivateServer& server, std::chrono::seconds after)
        : FThread([this, &server, after] {
            std::unique_lock lock(FMutex);
            FDone.wait_for(lock, after, [this] { return FCancelled; });
            server.Thaw();
        })
    {}
    ~TThawLater()
    {
        {
            // The flag is set under the lock so that the thread cannot miss it between its check
            // and its wait. The lock is released before the join, as the thread needs it to wake
            // up.
            std::lock_guard lock(FMutex);
            FCancelled = true;
        }
        FDone.notify_one();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FCancelled = false;
    std::thread FThread; // last: it starts on the members above
};

TEST(DbLostConnection, FrozenServerIsGivenUpWithinTheBoundAndNoRowIsLost)
{
    TPrivateServer cluster;
    if (!cluster.Skip().isEmpty())
        GTEST_SKIP() << cluster.Skip().toStdString();
    ASSERT_TRUE(cluster.Failure().isEmpty()) << cluster.Failure().toStdString();
    TDbServerSettings server = cluster.Server();
    server.LostConnectionTimeOut = 4000;
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(server);
    session->AddAlias("lost", QString());
    TDbDatabase db(session);
    db.SetAliasName("lost");
    db.Open();
    db.CreateTable(PeopleDef());
    TDbTable people(&db);
    people.SetTableName("People");
    people.Open();
    for (int i = 0; i < 20; ++i)
        AddPerson(people, QStringLiteral("P%1").arg(i), i % 3, i);
    people.Close();

    // A statement that runs past the bound on a live server is not cut.
    EXPECT_NO_THROW(db.Execute("SELECT pg_sleep(5.5)"));

    // The driver closes the connection it gave up, and tells of every statement tried on it.
    const QvTest::TExpectedWarning notOpen(QStringLiteral("database not open"));
    cluster.Freeze();
    QElapsedTimer elapsed;
    {
        // Thirty seconds lie far beyond the 4000 + 3000 ms allowed below, so a statement freed by
        // this timer fails the test rather than passing late.
        TThawLater safety(cluster, std::chrono::seconds(30));
        elapsed.start();
        ExpectLost([&] { CountRows(db); });
        EXPECT_LT(elapsed.elapsed(), server.LostConnectionTimeOut + 3000);
        ExpectLost([&] { CountRows(db); });
    }
    cluster.Thaw();
    // Reopening has to wait for the thaw, since a frozen server answers no login. The 20 rows are
    // those posted before the freeze.
    db.Close();
    db.Open();
    EXPECT_EQ(CountRows(db), 20);
}

} // namespace
