/*
 * Gives each test its own surroundings: a temporary folder, an inactive application, databases on
 * a PostgreSQL server, and damaged files or odd file kinds to feed to the code under test. Once
 * installed, two listeners renew the folder and reset the application around each test. The path
 * helpers and the pipe watchdog all work in that one shared folder. ReadFile and WriteFile record
 * a test failure and carry on, while a test database that cannot be created throws.
 */
#include "testing/QvTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace QvTest {

namespace {

std::unique_ptr<QTemporaryDir>& CurrentDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Fresh folder per test: created on start, removed on end.
class TTempDirListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        CurrentDir() = std::make_unique<QTemporaryDir>();
        const QString home = CurrentDir()->path() + "/home";
        QDir().mkpath(home);
        // Child processes started by the test inherit this too.
        qputenv("QV_HOME", home.toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { CurrentDir().reset(); }
};

// Every test starts with the application inactive, as a test program does; see
// ResetApplicationState.
class TApplicationStateListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The cast gives null without an application or with one that has no GUI, so console tests
        // skip the check.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
            QGuiApplication::applicationState() != Qt::ApplicationInactive)
            ADD_FAILURE() << "an earlier test left the application active";
    }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetApplicationState(); }
};

// Returns a connection that is not yet open. It goes to the "postgres" database because PostgreSQL
// cannot drop the database a session is connected to.
QSqlDatabase OpenAdmin(const TPgServer& server, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setPassword(server.Password);
    db.setDatabaseName("postgres");
    return db;
}

} // namespace

void InstallTempDirListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTempDirListener);
}

void InstallApplicationStateListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TApplicationStateListener);
}

void ResetApplicationState()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::applicationState() == Qt::ApplicationInactive)
        return;
    // A stand-in window takes the focus and hands it to a window that is gone by the time the
    // platform's word of it is read: the focus leaves every window, which makes the application
    // inactive. Both lie away from the pointer, so that no window is entered or left.
    const QRect aside(-100, -100, 10, 10);
    QWindow standIn;
    standIn.setGeometry(aside);
    standIn.show();
    {
        // The inner scope destroys this window before the events are processed, while standIn is
        // still alive; the focus change then arrives for a window that no longer exists.
        QWindow gone;
        gone.setGeometry(aside);
        gone.show();
    }
    QCoreApplication::processEvents();
}

QString TempDir()
{
    // Covers calls made outside a running test. With the listener installed, the next test start
    // replaces this folder and deletes it, so such a path must not be kept for use in a test.
    if (!CurrentDir())
        CurrentDir() = std::make_unique<QTemporaryDir>();
    return CurrentDir()->path();
}

QString TempPath(const QString& relative)
{
    QString path = TempDir() + "/" + relative;
    // Makes the parent folders only: for "a/b.txt" the folder "a" exists afterwards, the file does
    // not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

unsigned FileMode(const QString& path)
{
    struct stat info = {};
    // No masked mode can equal this value, so a failed stat stands out. The mask below drops the
    // file type: 0100600 becomes 0600.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return unsigned(-1);
    return info.st_mode & 07777;
}

// umask() returns the former mask as it sets the new one. The mask belongs to the whole process,
// so other threads are affected until the guard ends.
TUmask::TUmask(unsigned mask)
    : FSaved(::umask(mode_t(mask)))
{}

TUmask::~TUmask()
{
    ::umask(mode_t(FSaved));
}

void MakeNotAFile(TNotAFile kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case TNotAFile::NamedPipe:
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            ADD_FAILURE() << "cannot make the named pipe " << path.toStdString();
        return;
    case TNotAFile::LinkToDevZero:
        if (!QFile::link(QStringLiteral("/dev/zero"), path))
            ADD_FAILURE() << "cannot link " << path.toStdString();
        return;
    case TNotAFile::Folder:
        QDir().mkpath(path);
        return;
    }
}

struct TPipeWatchdog::TState
{
    std::atomic<bool> Stop = false;
    // Taken on the constructing thread, because the folder pointer behind TempDir() has no lock
    // and the watchdog thread must not touch it.
    QString Folder = TempDir();
    std::thread Thread;
};

// Frees a reader stuck opening a named pipe, so that the test can fail instead of hanging. After
// two seconds the thread tries about every 50 ms to open the entries below the test's folder for
// writing; a waiting reader's open then returns, and closing the handle lets it see the end of the
// data.
TPipeWatchdog::TPipeWatchdog()
    : FState(std::make_unique<TState>())
{
    FState->Thread = std::thread([state = FState.get()] {
        const auto start = std::chrono::steady_clock::now();
        while (!state->Stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
                continue;
            // System brings in named pipes, and AllDirs lets the search descend. Folders cannot be
            // opened for writing, so for them the open below just fails.
            QDirIterator it(state->Folder, QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                // Opening for writing without blocking succeeds only while a reader waits.
                const int handle = ::open(QFile::encodeName(it.next()).constData(),
                                          O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (handle >= 0)
                    ::close(handle);
            }
        }
    });
}

TPipeWatchdog::~TPipeWatchdog()
{
    FState->Stop = true;
    // The thread uses FState through a plain pointer, so it must end before the state is freed.
    // Destroying a std::thread that was not joined would also terminate the program.
    FState->Thread.join();
}

TPgServer PgServer()
{
    TPgServer server;
    const QString text = qEnvironmentVariable("QV_TEST_PG");
    // An unset variable gives the default server, which CreatePgDatabase tests with IsSet().
    if (text.isEmpty())
        return server;
    const QUrl url(text);
    server.Host = url.host();
    server.Port = url.port(5432);
    server.User = url.userName();
    server.Password = url.password();
    return server;
}

TPgTestDatabase::TPgTestDatabase(const QString& name)
    : FServer(PgServer())
    , FName(name)
{
    // Qt keeps connections in a list by name, so a unique name prevents one test database from
    // replacing another's connection.
    const QString connection = "qvtest-admin-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block ends the handle and the query before removeDatabase(), which must not
        // run while either is still in use.
        QSqlDatabase db = OpenAdmin(FServer, connection);
        if (!db.open())
            throw std::runtime_error("cannot reach the test server: " +
                                     db.lastError().text().toStdString());
        QSqlQuery q(db);
        // The name goes between the quotes unescaped, so it must not contain a double quote.
        if (!q.exec("CREATE DATABASE \"" + FName + "\""))
            throw std::runtime_error("cannot create a test database: " +
                                     q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(connection);
}

TPgTestDatabase::~TPgTestDatabase()
{
    const QString connection = "qvtest-admin-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = OpenAdmin(FServer, connection);
        // FORCE ends sessions that are still connected, which would otherwise make the drop fail.
        if (db.open())
            QSqlQuery(db).exec("DROP DATABASE IF EXISTS \"" + FName + "\" WITH (FORCE)");
    }
    QSqlDatabase::removeDatabase(connection);
}

std::unique_ptr<TPgTestDatabase> CreatePgDatabase()
{
    if (!PgServer().IsSet())
        return nullptr;
    // Twenty of the 32 hex digits make a name of 24 characters, within PostgreSQL's limit of 63
    // bytes.
    const QString name = "qvt_" + QUuid::createUuid().toString(QUuid::Id128).left(20).toLower();
    return std::make_unique<TPgTestDatabase>(name);
}

namespace {

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

QList<TDamagedFile> DamagedDatabaseFiles(const QByteArray& whole)
{
    const qsizetype page = 4096;
    QByteArray middlePage = whole;
    // Rounds down to a page start: 11 pages give 11 / 2 = 5, offset 20480. The input needs at
    // least two pages, or the page hit is the first, header included.
    middlePage.replace(whole.size() / page / 2 * page, page, RandomBytes(page));
    // The header text counts 16 bytes because its closing zero belongs to it. The whole header is
    // 100 bytes, which the garbage-pages case keeps intact.
    return {
        {"empty file", QByteArray()},
        {"random bytes", RandomBytes(3 * page)},
        {"random bytes behind the header",
         QByteArray("SQLite format 3", 16) + RandomBytes(3 * page - 16)},
        {"cut short", whole.left(whole.size() / 2)},
        {"cut inside the first page", whole.left(1000)},
        {"header with garbage pages", whole.left(100) + RandomBytes(whole.size() - 100)},
        {"a damaged page in the middle", middlePage},
    };
}

void DamageDatabaseFile(const QString& path)
{
    // The case is picked by its text, so renaming it in the list would leave the file undamaged.
    for (const TDamagedFile& damaged : DamagedDatabaseFiles(ReadFile(path)))
        if (qstrcmp(damaged.Name, "a damaged page in the middle") == 0)
            WriteFile(path, damaged.Bytes);
}

// Asks the sqlite3 command-line program for the page size and the table's first leaf page, then
// overwrites that page with random bytes. Returns the page number, or 0 with the file untouched
// when the tool fails or finds no such page.
int DamageTablePage(const QString& path, const QString& table)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), path, QStringLiteral("PRAGMA page_size;"),
                  QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = "
                                 "'leaf' ORDER BY pageno LIMIT 1;")
                      .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''")))});
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
        return 0;
    const QList<QByteArray> lines = sqlite.readAllStandardOutput().trimmed().split('\n');
    const int size = lines.value(0).trimmed().toInt();
    const int page = lines.size() > 1 ? lines.value(1).trimmed().toInt() : 0;
    if (size <= 0 || page <= 0)
        return 0;
    QByteArray bytes = ReadFile(path);
    // Pages count from 1: page 3 of size 4096 starts at byte 8192.
    bytes.replace(qsizetype(page - 1) * size, size, RandomBytes(size));
    WriteFile(path, bytes);
    return page;
}

void TouchFile(const QString& path)
{
    // The first entry leaves the access time alone and the second sets the modification time to
    // now; the content is not touched.
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

qint64 BytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // rchar counts bytes returned by read calls, even when served from the cache. It is a running
    // total that includes earlier reads of this file, so only the difference between two calls is
    // useful.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace QvTest
