#pragma once

// Support shared by every test executable: a fresh folder for each test (also set as QV_HOME,
// so no test reaches the real per-user folders) and a PostgreSQL database of a test's own.

#include <QString>
#include <QStringList>
#include <memory>

#include <gtest/gtest.h>

#include <ostream>

// Failing comparisons of Qt texts print the text, not its bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "QByteArray(\"" << bytes.toStdString() << "\")";
}
QT_END_NAMESPACE

namespace QvTest {

// The current test's own temporary folder, created fresh before the test starts and removed
// after it ends. QV_HOME points at its "home" sub-folder for the test's duration.
QString TempDir();

// A path inside TempDir(); missing parent folders are created.
QString TempPath(const QString& relative);

// Writes or reads a whole file; fails the current test on an I/O error.
void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

// The permission bits of a file or folder; all bits set when it is not there.
unsigned FileMode(const QString& path);

// Makes the application inactive again, as it is when a test program starts. A window that had
// the focus and is destroyed leaves the application active with no window in front (the offscreen
// platform does not tell the application its state, and Qt clears its focus window without a
// focus change); an active application asks for a window's activation on every change of focus
// widget, so a test after one that showed a dialog would see activations and focus changes that
// it never sees on its own. Run after every test.
void ResetApplicationState();

// Sets the process's umask for the guard's lifetime.
class TUmask
{
public:
    explicit TUmask(unsigned mask);
    ~TUmask();
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    unsigned FSaved;
};

// Damaged copies of a whole SQLite database file (of at least a few pages), as a failed copy, a
// full disk or a broken disk leave them, each named by what was done to it.
struct TDamagedFile
{
    const char* Name;
    QByteArray Bytes;
};
QList<TDamagedFile> DamagedDatabaseFiles(const QByteArray& whole);
// Overwrites a page in the middle of the database file at path, as a broken disk does.
void DamageDatabaseFile(const QString& path);
// Overwrites the first leaf page of the table in the database file at path with noise, as a
// broken disk does; gives the page's number, as the sqlite3 tool finds it (0: not found, nothing
// changed).
int DamageTablePage(const QString& path, const QString& table);
// A new modification time for a file, as a write a moment later leaves it, without opening it.
void TouchFile(const QString& path);
// The bytes this process has read from files so far, the system's cache included, as the kernel
// counts them.
qint64 BytesReadByProcess();

// What a reader of files from outside the program must refuse without waiting on it, made at a
// path of the test's choosing (the parent folder is made).
enum class TNotAFile { NamedPipe, LinkToDevZero, Folder };
void MakeNotAFile(TNotAFile kind, const QString& path);

// While it lives, a reader that has waited on a named pipe of the test's folder for two seconds
// is given a writer that closes at once, so that a test of a reader that blocks fails instead of
// hanging.
class TPipeWatchdog
{
public:
    TPipeWatchdog();
    ~TPipeWatchdog();
    TPipeWatchdog(const TPipeWatchdog&) = delete;
    TPipeWatchdog& operator=(const TPipeWatchdog&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// Connection details of the throwaway PostgreSQL server that scripts/test.sh starts, taken
// from QV_TEST_PG ("postgresql://user@host:port"). Empty host when the variable is unset.
struct TPgServer
{
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    bool IsSet() const { return !Host.isEmpty(); }
};
TPgServer PgServer();

// A database created for one test on the test server and dropped with the object.
class TPgTestDatabase
{
public:
    explicit TPgTestDatabase(const QString& name);
    ~TPgTestDatabase();
    TPgTestDatabase(const TPgTestDatabase&) = delete;
    TPgTestDatabase& operator=(const TPgTestDatabase&) = delete;

    const TPgServer& Server() const { return FServer; }
    const QString& Name() const { return FName; }

private:
    TPgServer FServer;
    QString FName;
};

// Creates a fresh PostgreSQL database for the calling test, or null when QV_TEST_PG is unset.
std::unique_ptr<TPgTestDatabase> CreatePgDatabase();

} // namespace QvTest

// Gives `var` a database of the test's own or skips the test, saying why. `var` is the name
// declared, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QV_REQUIRE_PG(var)                                                                         \
    auto var = ::QvTest::CreatePgDatabase();                                                       \
    if (!var)                                                                                      \
    GTEST_SKIP() << "QV_TEST_PG is not set: the PostgreSQL half of this test is skipped"
// NOLINTEND(bugprone-macro-parentheses)
