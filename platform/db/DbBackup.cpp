/*
 * Dumps a server database into an archive, checks an archive against the statements the program's
 * own dumps hold, and loads one in a single transaction, by running pg_dump, pg_restore and psql
 * as child processes. Dump, check and load test the session and find the tools, describe the run
 * in a TToolWait and start the tools; WaitForTools then moves their output along and turns
 * failures and standstills into EDbError. The check is a separate call that the load does not
 * repeat. It has to come before the load, since it reads routines from the database that the load
 * drops.
 */
#include "platform/db/DbBackup.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/os/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Everything the dataset's schemas hold, dropped at the start of the load's transaction: the
// objects made since the dump go as well as those the dump makes again. Objects of extensions
// stay with their extension.
const char DropEverything[] = R"sql(BEGIN;
DO $qv$
DECLARE
  statements text[];
  statement text;
BEGIN
  SELECT coalesce(array_agg(s), '{}') INTO statements FROM (
    SELECT format('DROP SCHEMA IF EXISTS %I CASCADE', n.nspname) AS s, 1 AS pass
      FROM pg_namespace n
     WHERE n.nspname <> 'public' AND n.nspname <> 'information_schema'
       AND n.nspname NOT LIKE 'pg\_%'
       AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_namespace'::regclass
                       AND d.objid = n.oid AND d.deptype = 'e')
    UNION ALL
    SELECT format('DROP %s IF EXISTS public.%I CASCADE',
                  CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                 WHEN 'f' THEN 'FOREIGN TABLE' WHEN 'S' THEN 'SEQUENCE'
                                 ELSE 'TABLE' END, c.relname),
           CASE c.relkind WHEN 'S' THEN 3 ELSE 2 END
      FROM pg_class c
     WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
       AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass
                       AND d.objid = c.oid AND d.deptype = 'e')
    UNION ALL
    SELECT format('DROP %s IF EXISTS public.%I(%s) CASCADE',
                  CASE p.prokind WHEN 'a' THEN 'AGGREGATE' ELSE 'ROUTINE' END, p.proname,
                  pg_get_function_identity_arguments(p.oid)), 4
      FROM pg_proc p
     WHERE p.pronamespace = 'public'::regnamespace
       AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass
                       AND d.objid = p.oid AND d.deptype = 'e')
    UNION ALL
    SELECT format('DROP %s IF EXISTS public.%I CASCADE',
                  CASE t.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END, t.typname), 5
      FROM pg_type t
     WHERE t.typnamespace = 'public'::regnamespace
       AND (t.typtype IN ('e', 'd', 'r', 'm') OR (t.typtype = 'c' AND EXISTS (
             SELECT 1 FROM pg_class c WHERE c.oid = t.typrelid AND c.relkind = 'c')))
       AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_type'::regclass
                       AND d.objid = t.oid AND d.deptype = 'e')
    ORDER BY pass) AS drops;
  FOREACH statement IN ARRAY statements LOOP
    EXECUTE statement;
  END LOOP;
END
$qv$;)sql";

// FindTools hands this out with the three paths filled in or raises, so its callers use them
// without a test.
struct TServerTools
{
    QString Dump;
    QString Restore;
    QString Psql;
};

// The server gives its version as one number, so 160002 / 10000 is 16. Without a row the result is
// 0, and FindTool then accepts a tool of whatever version.
int ServerMajorVersion(TDbDatabase& db)
{
    QSqlQuery q = db.Execute(QStringLiteral("SHOW server_version_num"));
    return q.next() ? q.value(0).toInt() / 10000 : 0;
}

// The tool's path when it runs and is at least the server's major version; else empty, and why.
QString FindTool(const QString& name, int serverMajor, QString& fault)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        fault = QStringLiteral("%1 was not found").arg(name);
        return QString();
    }
    QProcess version;
    version.start(path, {QStringLiteral("--version")});
    // waitForFinished is false both for a program that cannot be started and for one still running
    // after 30 seconds.
    if (!version.waitForFinished(30000) || version.exitStatus() != QProcess::NormalExit ||
        version.exitCode() != 0) {
        fault = QStringLiteral("%1 could not be run").arg(path);
        return QString();
    }
    // The output reads like "pg_dump (PostgreSQL) 16.2", of which 16 is captured. Text of another
    // form gives 0.
    static const QRegularExpression number(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const QRegularExpressionMatch match =
        number.match(QString::fromLocal8Bit(version.readAllStandardOutput()));
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
    // With a server at 16, tools of 16 and 17 pass and one of 15 does not: pg_dump refuses a
    // server newer than itself.
    if (major < serverMajor) {
        fault = QStringLiteral("%1 is version %2, older than the server's %3")
                    .arg(path)
                    .arg(major)
                    .arg(serverMajor);
        return QString();
    }
    return path;
}

TServerTools FindTools(TDbDatabase& db)
{
    const int serverMajor = ServerMajorVersion(db);
    QStringList faults;
    // Collects the faults instead of raising the first, so that one message names everything that
    // is missing or too old.
    auto find = [&](const char* name) {
        QString fault;
        QString path = FindTool(QString::fromLatin1(name), serverMajor, fault);
        if (path.isEmpty())
            faults << fault;
        return path;
    };
    TServerTools tools{find("pg_dump"), find("pg_restore"), find("psql")};
    if (!faults.isEmpty())
        throw EDbError(
            QStringLiteral("The server's dump tools (postgresql-client-%1) are needed: %2")
                .arg(serverMajor)
                .arg(faults.join(QStringLiteral("; "))),
            DbErrorCode::NoTools);
    return tools;
}

// A value of a libpq connection string, quoted.
QString ConnValue(QString value)
{
    // Backslashes are doubled first; the other way round, those put before the quotes would be
    // doubled too. The value a'b\c becomes 'a\'b\\c'.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

constexpr qsizetype KeptErrorBytes = qsizetype(64) * 1024;
// While the loading tool has this much still to take, the dump is not read on.
constexpr qint64 MaxPending = qint64(4) * 1024 * 1024;

// A tool in a process group of its own, ended with this object, and ended by the system when the
// thread that started it dies: a program killed part-way leaves no tool loading on behind it.
class TToolProcess : public QProcess
{
public:
    TToolProcess()
    {
        // Taken before the fork, so that the child can tell afterwards whether its parent is still
        // the same.
        const pid_t parent = ::getpid();
        // Runs in the child between fork and exec, so it must keep to async-signal-safe calls: no
        // Qt and no allocation. The group of its own lets End reach processes that the tool itself
        // has started.
        setChildProcessModifier([parent] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, no death signal will come any more. The
            // child then has another parent and leaves at once.
            if (::getppid() != parent)
                ::_exit(127);
        });
    }
    // Runs before the destructor of QProcess, which ends the process but not its group.
    ~TToolProcess() override { End(); }
    TToolProcess(const TToolProcess&) = delete;
    TToolProcess& operator=(const TToolProcess&) = delete;

    void End()
    {
        // A pid of 0 has to be left out, because minus 0 would address the program's own group.
        const qint64 pid = processId();
        if (state() == NotRunning || pid <= 0)
            return;
        ::kill(-pid_t(pid), SIGKILL);
        // The child may not have set its group yet, in which case the signal to the group misses
        // it; this one goes to the process itself. The wait then collects its exit.
        kill();
        waitForFinished(5000);
    }

    // The tool's error output as it runs; the last part of it is kept.
    bool TakeErrors()
    {
        // Reading keeps the error pipe from filling up, which would block the tool. The result
        // tells WaitForTools whether the tool gave a sign of life.
        const QByteArray more = readAllStandardError();
        Errors += more;
        if (Errors.size() > KeptErrorBytes)
            Errors = Errors.right(KeptErrorBytes);
        return !more.isEmpty();
    }

    QString Name;
    QByteArray Errors;
};

// The password of the tools' login, in a file of the owner's alone in a work folder of the
// user's temporary folder (the next start removes it should the program be killed). It goes as
// soon as the tool has read it.
class TPassFile
{
public:
    explicit TPassFile(QString password)
        : FWork(QStringLiteral("tools"))
    {
        const auto fail = [] {
            return EDbError(
                QStringLiteral("The password file of the server's tools cannot be made"));
        };
        if (!FWork.isValid())
            throw fail();
        FPath = QDir(FWork.path()).filePath(QStringLiteral("pass"));
        // A colon separates the fields of the file and a backslash escapes, so both are escaped,
        // backslashes first: a:b\c is written as a\:b\\c.
        password.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        password.replace(QLatin1Char(':'), QLatin1String("\\:"));
        // The stars match whatever host, port, database and login the tool connects with.
        const QByteArray line = "*:*:*:*:" + password.toUtf8() + '\n';
        // O_EXCL refuses a file or link that is already there, and the mode applies from creation,
        // so there is no moment at which others may open it. libpq ignores a password file that
        // group or others can access.
        const int fd = ::open(QFile::encodeName(FPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw fail();
        // A short write counts as a failure too, since a cut password would show up later as a
        // refused login.
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        ::close(fd);
        if (!written)
            throw fail();
        // The watch is set after the writing descriptor is closed and waits for the close of one
        // opened for reading, so the constructor's own work does not set it off. Without inotify
        // FNotify stays -1 and the file goes with the object. Nothing below raises, so the
        // descriptor cannot be left open by a failing constructor.
        FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FNotify >= 0 && ::inotify_add_watch(FNotify, QFile::encodeName(FPath).constData(),
                                                IN_CLOSE_NOWRITE) < 0) {
            ::close(FNotify);
            FNotify = -1;
        }
    }
    ~TPassFile()
    {
        Remove();
        if (FNotify >= 0)
            ::close(FNotify);
    }
    TPassFile(const TPassFile&) = delete;
    TPassFile& operator=(const TPassFile&) = delete;

    QString Path() const { return FPath; }
    void RemoveOnceRead()
    {
        if (FNotify < 0 || FRemoved)
            return;
        // One kind of event is watched on one file, so having read something is enough and the
        // content is not looked at. With nothing there the non-blocking read fails at once, which
        // lets WaitForTools call this in each round.
        alignas(inotify_event) char events[4096];
        if (::read(FNotify, events, sizeof events) > 0)
            Remove();
    }
    void Remove()
    {
        // RemoveOnceRead and the destructor both come here; the flag keeps the second call from
        // touching the path again.
        if (!FRemoved)
            QFile::remove(FPath);
        FRemoved = true;
    }

private:
    QvOs::TWorkFolder FWork;
    QString FPath;
    int FNotify = -1;
    bool FRemoved = false;
};

// What the tools connect with: db's server, login and database, the connections' keepalives.
QString ConnectionString(TDbDatabase& db, const TPassFile& pass)
{
    // The password is not in the string, just the path of its file, because the arguments of a
    // process can be read by others on the machine. The TPassFile must therefore live until the
    // tool has logged in.
    const TDbServerSettings& server = db.Session()->Server();
    QStringList parts = {QStringLiteral("host=") + ConnValue(server.Host),
                         QStringLiteral("port=") + QString::number(server.Port),
                         QStringLiteral("dbname=") + ConnValue(db.Connection().databaseName()),
                         QStringLiteral("user=") + ConnValue(server.User),
                         QStringLiteral("passfile=") + ConnValue(pass.Path())};
    const QStringList options =
        server.ConnectOptions(10).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& option : options) {
        // Split at the first equals sign, so a value may hold more of them: a=b=c gives the key a
        // and the value b=c.
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        parts << option.left(equals) + QLatin1Char('=') + ConnValue(option.mid(equals + 1));
    }
    return parts.join(QLatin1Char(' '));
}

// How the tools of one run are waited for.
struct TToolWait
{
    // Not owned: the process objects must outlive the wait. The order decides whose failure is
    // reported when several tools have failed by the end.
    QList<TToolProcess*> Tools;
    // Its output goes to Output as it comes (else it is dropped); Output may write to Sink,
    // whose input is closed once Source has ended and everything has gone to it.
    TToolProcess* Source = nullptr;
    // Called from the loop of WaitForTools, not from a Qt signal, so what it raises passes
    // straight to the caller.
    std::function<void(const QByteArray&)> Output;
    TToolProcess* Sink = nullptr;
    QString GrowingFile; // a file the tools write: its growth counts as progress
    TPassFile* Pass = nullptr;
    // Milliseconds, as is LockWait; WaitFor replaces both with values of the session.
    int IdleLimit = 30000;
    int LockWait = 0;
};

QString ToolErrors(const TToolProcess& aTool)
{
    return QString::fromLocal8Bit(aTool.Errors).trimmed();
}

[[noreturn]] void RaiseToolFailure(const TToolProcess& aTool, const TToolWait& aWait)
{
    // The tools report failures as text, so a lock not obtained in time is told from other
    // failures by the words of the message and gets an error code of its own. A LockWait of 1500
    // is shown as 1 second.
    const QString errors = ToolErrors(aTool);
    if (errors.contains(QLatin1String("lock timeout")) ||
        errors.contains(QLatin1String("could not obtain lock")))
        throw EDbError(QStringLiteral("Another user is working in the dataset: %1 could not lock "
                                      "it within %2 seconds")
                           .arg(aTool.Name)
                           .arg(qMax(1, aWait.LockWait / 1000)),
                       DbErrorCode::Locked);
    throw EDbError(QStringLiteral("%1 failed: %2").arg(aTool.Name, errors));
}

// Waits for the tools, reading what they write as they run. A run that shows no sign of life (no
// output, no input taken, no growth of the file) for the lost-connection time-out is ended.
void WaitForTools(TToolWait& aWait)
{
    for (TToolProcess* tool : aWait.Tools)
        if (!tool->waitForStarted(aWait.IdleLimit))
            throw EDbError(QStringLiteral("%1 could not be started").arg(tool->Name),
                           DbErrorCode::NoTools);
    QElapsedTimer idle;
    idle.start();
    // No file has the size -1, so the first look at the file counts as progress.
    qint64 fileSize = -1;
    bool sinkClosed = aWait.Sink == nullptr;
    while (true) {
        bool progress = false;
        // Fixed once for the round, so that the waiting and the reading below agree even if the
        // sink takes data in between.
        const bool backedUp = aWait.Sink && aWait.Sink->bytesToWrite() > MaxPending;
        for (TToolProcess* tool : aWait.Tools) {
            if (tool->state() == QProcess::NotRunning)
                continue;
            // While input is queued for the sink, its writing is what is waited for, and bytes it
            // took count as progress. A wait lasts 20 ms at most, so that a quiet tool does not
            // hold up the others.
            if (tool == aWait.Sink && tool->bytesToWrite() > 0) {
                const qint64 pending = tool->bytesToWrite();
                tool->waitForBytesWritten(20);
                progress = progress || tool->bytesToWrite() < pending;
            } else if (tool != aWait.Source || !backedUp) {
                tool->waitForReadyRead(20);
            }
        }
        for (TToolProcess* tool : aWait.Tools) {
            // TakeErrors stands first in the expression: behind progress it would be skipped once
            // progress is true, and the error output of that tool would be left lying.
            progress = tool->TakeErrors() || progress;
            // Read and dropped, so that it neither blocks the tool nor piles up in memory.
            if (tool != aWait.Source)
                tool->readAllStandardOutput();
        }
        // While the sink is backed up, nothing is passed on, which keeps the sink's write queue
        // from growing with the size of the dump.
        if (aWait.Source && !backedUp) {
            const QByteArray output = aWait.Source->readAllStandardOutput();
            if (!output.isEmpty()) {
                progress = true;
                if (aWait.Output)
                    aWait.Output(output);
            }
        }
        if (TToolProcess* sink = aWait.Sink; sink && aWait.Source) {
            TToolProcess& source = *aWait.Source;
            // A loading tool that has ended takes nothing more: its end is the run's.
            if (sink->state() == QProcess::NotRunning && source.state() != QProcess::NotRunning) {
                // The sink may have written its last words after the reading above, and they hold
                // the reason for the message. An exit code of 0 is a failure here too, because the
                // source had not finished.
                sink->TakeErrors();
                source.End();
                RaiseToolFailure(*sink, aWait);
            }
            // The end of input tells the sink that the script is whole, so it is given after the
            // source has ended well and its output is passed on. If the source failed, the
            // exception leaves the input open and the sink is killed by its destructor, so it does
            // not take a cut script for a complete one.
            if (!sinkClosed && source.state() == QProcess::NotRunning &&
                source.bytesAvailable() == 0) {
                if (source.exitStatus() != QProcess::NormalExit || source.exitCode() != 0)
                    RaiseToolFailure(source, aWait);
                // Qt closes the channel once the queued bytes are written, so what is still
                // pending is not lost.
                sink->closeWriteChannel();
                sinkClosed = true;
            }
        }
        if (!aWait.GrowingFile.isEmpty()) {
            const qint64 size = QFileInfo(aWait.GrowingFile).size();
            progress = progress || size != fileSize;
            fileSize = size;
        }
        if (aWait.Pass)
            aWait.Pass->RemoveOnceRead();
        // On the main thread the window keeps painting meanwhile, as it does while archives run.
        if (QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (std::all_of(aWait.Tools.cbegin(), aWait.Tools.cend(),
                        [](const TToolProcess* t) { return t->state() == QProcess::NotRunning; })) {
            // Output may have arrived between the readings above and the end of the tools, so it
            // is read once more.
            for (TToolProcess* tool : aWait.Tools)
                tool->TakeErrors();
            if (aWait.Source && aWait.Output) {
                const QByteArray output = aWait.Source->readAllStandardOutput();
                if (!output.isEmpty())
                    aWait.Output(output);
            }
            break;
        }
        // The limit counts from the last sign of life, not from the start, so a long run goes on
        // as long as it moves. The exception unwinds to the caller, whose TToolProcess objects
        // then end the tools.
        if (progress)
            idle.restart();
        else if (idle.elapsed() > aWait.IdleLimit)
            throw EDbError(QStringLiteral("The server's tools gave no sign of progress for %1 "
                                          "seconds and were ended")
                               .arg(aWait.IdleLimit / 1000),
                           DbErrorCode::NotConnected);
    }
    // A failed start is tested first, because such a process has no exit code of its own to judge.
    for (TToolProcess* tool : aWait.Tools) {
        if (tool->error() == QProcess::FailedToStart)
            throw EDbError(QStringLiteral("%1 could not be started").arg(tool->Name),
                           DbErrorCode::NoTools);
        if (tool->exitStatus() != QProcess::NormalExit || tool->exitCode() != 0)
            RaiseToolFailure(*tool, aWait);
    }
}

TToolWait WaitFor(TDbDatabase& db, std::initializer_list<TToolProcess*> aTools)
{
    TToolWait wait;
    wait.Tools = aTools;
    // Both limits are at least one second. An idle limit of 0 would end the tools at the first
    // quiet stretch, and a lock wait of 0 means no limit to the server.
    wait.IdleLimit = qMax(1000, db.Session()->Server().LostConnectionTimeOut);
    wait.LockWait = qMax(1000, db.EffectiveTimeOut());
    return wait;
}

void Start(TToolProcess& aTool, const QString& aPath, const QString& aName,
           const QStringList& aArguments)
{
    // Set before the start, so that WaitForTools can name a tool that does not come up.
    aTool.Name = aName;
    aTool.start(aPath, aArguments);
}

void RequireServer(TDbDatabase& db)
{
    if (db.ServerMode() != TDbServerMode::smRemote || !db.Active())
        throw EDbError(QStringLiteral("The server's tools need an open server database"),
                       DbErrorCode::BadState);
}

// The options the load's pg_restore writes the dump's script with: no owners and no privileges
// of the dump (the dataset's logins get theirs after the load), one transaction.
QStringList ScriptArguments(const QString& file)
{
    // The check and the load both take their arguments from here, so the script that is checked
    // and the one that is loaded are written alike; a change must fit the patterns of
    // TScriptCheck. With "-" as its file the script goes to standard output and no server is
    // contacted. The absolute path cannot be taken for an option.
    return {QStringLiteral("--no-owner"),
            QStringLiteral("--no-privileges"),
            QStringLiteral("--single-transaction"),
            QStringLiteral("--exit-on-error"),
            QStringLiteral("--file=-"),
            QFileInfo(file).absoluteFilePath()};
}

// Checks the script of a dump statement by statement as it comes, against the statements the
// program's own dumps are made of; the text is handed on only once checked.
class TScriptCheck
{
public:
    explicit TScriptCheck(QMap<QString, QString> aKnownRoutines)
        : FKnown(std::move(aKnownRoutines))
    {}

    // The checked part of what came so far: whole statements, and the lines of a table's data.
    // Raises EDbError for anything else.
    QByteArray Take(const QByteArray& aMore)
    {
        // Parts may end anywhere, even within a line. Say FPending holds a whole statement of 10
        // bytes, the first line of another with 8, and 5 bytes without a line break: ready is 10
        // and start 18, so 10 bytes are returned, 13 are kept and FScanned is 8. The next call
        // goes on there and does not feed the first line to FStatement twice.
        FPending += aMore;
        qsizetype start = FScanned;
        qsizetype ready = 0;
        while (true) {
            const qsizetype end = FPending.indexOf('\n', start);
            if (end < 0)
                break;
            Line(QString::fromUtf8(FPending.constData() + start, end - start));
            start = end + 1;
            // An empty FStatement means that the line ended a statement, stood between two or was
            // table data, so the text up to here may go out.
            if (FStatement.isEmpty())
                ready = start;
        }
        QByteArray out = FPending.left(ready);
        FPending.remove(0, ready);
        FScanned = start - ready;
        return out;
    }
    void Finish() const
    {
        // Take cannot tell a pause from the end, so this must follow the last Take. It catches a
        // last line without a line break, a statement without its end and table data without its
        // closing mark.
        if (!FPending.isEmpty() || !FStatement.isEmpty() || FInCopy)
            Refuse(QStringLiteral("it ends part-way"));
    }

private:
    [[noreturn]] static void Refuse(const QString& aWhat)
    {
        throw EDbError(
            QStringLiteral("The backup's database dump holds what this program never makes: %1")
                .arg(aWhat.left(200)),
            DbErrorCode::Damaged);
    }

    void Line(const QString& aLine)
    {
        // Lines of table data are values and not statements, so they are not examined. A line of
        // just a backslash and a dot ends them.
        if (FInCopy) {
            FInCopy = aLine != QLatin1String("\\.");
            return;
        }
        if (FStatement.isEmpty()) {
            // Skipped between statements alone; inside one, such a line is part of the text and is
            // checked with it.
            if (aLine.trimmed().isEmpty() || aLine.startsWith(QLatin1String("--")))
                return;
            if (aLine.startsWith(QLatin1Char('\\'))) {
                MetaCommand(aLine);
                return;
            }
        }
        // The line break is put back because the body of a function is later compared with the
        // known one character by character.
        FStatement += aLine + QLatin1Char('\n');
        if (Complete(FStatement)) {
            Statement(FStatement.trimmed());
            FStatement.clear();
        }
    }

    // Only the client's own guard against commands in the script, with one key for both ends.
    void MetaCommand(const QString& aLine)
    {
        // The first command must be restrict, and later ones must carry its key: after restrict
        // abc, unrestrict abc passes and unrestrict abd is refused.
        static const QRegularExpression restrict(
            QStringLiteral("^\\\\(restrict|unrestrict) ([A-Za-z0-9]+)$"));
        const QRegularExpressionMatch m = restrict.match(aLine);
        if (!m.hasMatch() || (!FRestrictKey.isEmpty() && m.captured(2) != FRestrictKey) ||
            (FRestrictKey.isEmpty() && m.captured(1) != QLatin1String("restrict")))
            Refuse(aLine);
        FRestrictKey = m.captured(2);
    }

    // Whether the text ends a statement: a ";" at its end outside quotes and dollar quotes.
    static bool Complete(const QString& aText)
    {
        // Scans from the start of the statement. In $$a; b;$$; the semicolons within the dollar
        // quotes are passed over and the last one ends the statement, while in a; b the b sets
        // lastSemicolon back to -1.
        QChar quote;
        QString dollar;
        qsizetype lastSemicolon = -1;
        for (qsizetype i = 0; i < aText.size(); ++i) {
            const QChar c = aText.at(i);
            if (!dollar.isEmpty()) {
                if (aText.mid(i, dollar.size()) == dollar) {
                    i += dollar.size() - 1;
                    dollar.clear();
                }
                continue;
            }
            if (!quote.isNull()) {
                // A doubled quote closes and opens again at once, so it needs no case of its own.
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'$') {
                const qsizetype close = aText.indexOf(u'$', i + 1);
                static const QRegularExpression tag(QStringLiteral("^\\$[A-Za-z_]*\\$$"));
                // Opens a quote when the text up to the next dollar sign is empty or of letters
                // and underscores, as in $$ or $f$. The whole mark is kept, because the same mark
                // has to close it.
                if (close > i && tag.match(aText.mid(i, close - i + 1)).hasMatch()) {
                    dollar = aText.mid(i, close - i + 1);
                    i = close;
                }
            } else if (c == u';') {
                lastSemicolon = i;
            } else if (!c.isSpace()) {
                lastSemicolon = -1;
            }
        }
        return quote.isNull() && dollar.isEmpty() && lastSemicolon >= 0;
    }

    static QString Name(const QString& aIdentifier)
    {
        // The outer quotes go and doubled inner ones become single, so "a""b" gives a"b. Functions
        // and the triggers that call them both come through here, so their names compare alike.
        if (aIdentifier.startsWith(u'"'))
            return aIdentifier.mid(1, aIdentifier.size() - 2)
                .replace(QLatin1String("\"\""), QLatin1String("\""));
        return aIdentifier;
    }

    // Column lists, index keys and key constraints: names, types, literals, lower() and the
    // defaults the program gives (a new GUID, today, now) alone; no other call, no check, no
    // generated column.
    static void CheckDefinitionPart(const QString& aText)
    {
        static const QSet<QString> calls = {QStringLiteral("default"), QStringLiteral("upper"),
                                            QStringLiteral("gen_random_uuid"),
                                            QStringLiteral("localtimestamp")};
        // The word where is needed because the index pattern takes everything up to the last
        // parenthesis: for btree (a) WHERE (b) the part to check is a) WHERE (b, and this word
        // gives it away.
        static const QSet<QString> refused = {QStringLiteral("check"), QStringLiteral("generated"),
                                              QStringLiteral("exclude"), QStringLiteral("where")};
        CheckCalls(aText, calls, refused);
    }

    // A view's query: besides the words that take a parenthesis, the aggregates and a few plain
    // functions of a value.
    static void CheckQuery(const QString& aText)
    {
        static const QSet<QString> calls = {
            QStringLiteral("sum"),    QStringLiteral("count"),  QStringLiteral("min"),
            QStringLiteral("max"),    QStringLiteral("avg"),    QStringLiteral("coalesce"),
            QStringLiteral("upper"),  QStringLiteral("abs"),    QStringLiteral("round"),
            QStringLiteral("in"),     QStringLiteral("exists"), QStringLiteral("from"),
            QStringLiteral("join"),   QStringLiteral("on"),     QStringLiteral("and"),
            QStringLiteral("or"),     QStringLiteral("not"),    QStringLiteral("where"),
            QStringLiteral("then"),   QStringLiteral("else"),   QStringLiteral("when"),
            QStringLiteral("select"), QStringLiteral("case"),   QStringLiteral("by"),
            QStringLiteral("as"),     QStringLiteral("having"), QStringLiteral("all"),
            QStringLiteral("any"),    QStringLiteral("union")};
        CheckCalls(aText, calls, {});
    }

    // No word or quoted name before a parenthesis but types, lower() and aCalls: a call of any
    // other routine could run what it likes with the loading login's rights.
    static void CheckCalls(const QString& aText, const QSet<QString>& aCalls,
                           const QSet<QString>& aRefused)
    {
        // Quoted names and strings are one token each, quotes included, so a column named "check"
        // is not taken for the keyword and text in a string is not taken for a call.
        static const QRegularExpression token(QStringLiteral(
            R"("(?:[^"]|"")*"|'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_$]*|\d+(?:\.\d+)?|::|\s+|.)"));
        static const QSet<QString> types = {
            QStringLiteral("varying"),   QStringLiteral("numeric"), QStringLiteral("decimal"),
            QStringLiteral("character"), QStringLiteral("char"),    QStringLiteral("varchar"),
            QStringLiteral("timestamp"), QStringLiteral("time"),    QStringLiteral("bit"),
            QStringLiteral("lower"),     QStringLiteral("interval")};
        QString previous;
        auto it = token.globalMatch(aText);
        while (it.hasNext()) {
            const QString t = it.next().captured(0);
            if (t.trimmed().isEmpty())
                continue;
            if (aRefused.contains(t.toLower()))
                Refuse(aText);
            // White space is not kept in previous, so a space before the parenthesis changes
            // nothing. In numeric(12,2) the word before it is a type and passes; in a.b(1) the b
            // decides, whatever schema stands in front.
            if (t == QLatin1String("(") && !previous.isEmpty() &&
                (previous.startsWith(u'"') ||
                 ((previous.at(0).isLetter() || previous.at(0) == u'_') &&
                  !types.contains(previous.toLower()) && !aCalls.contains(previous.toLower()))))
                Refuse(aText);
            previous = t;
        }
    }

    void Statement(const QString& aText)
    {
        // A quoted or unquoted name. Its groups do not capture, so the capture numbers used below
        // hold wherever it is put in.
        static const QString id = QStringLiteral(R"((?:"(?:[^"]|"")+"|[a-z_][a-z0-9_$]*))");
        // Anchored at both ends, with the dot matching line breaks too, so a pattern has to
        // account for the whole statement.
        const auto re = [](const QString& aPattern) {
            return QRegularExpression(QStringLiteral("^") + aPattern + QStringLiteral("$"),
                                      QRegularExpression::DotMatchesEverythingOption);
        };
        // These are accepted on the pattern alone, since they have no part that is free to hold an
        // expression.
        static const QRegularExpression fixed[] = {
            re(QStringLiteral("SET (statement_timeout|lock_timeout|idle_in_transaction_session_"
                              "timeout|client_encoding|standard_conforming_strings|check_"
                              "function_bodies|xmloption|client_min_messages|row_security|"
                              "default_tablespace|default_table_access_method) = [A-Za-z0-9_']*;")),
            re(QStringLiteral(R"(SELECT pg_catalog\.set_config\('search_path', '', false\);)")),
            re(QStringLiteral("BEGIN;")),
            re(QStringLiteral("COMMIT;")),
            re(QStringLiteral(R"(CREATE SEQUENCE public\.%1(\s+(AS (integer|bigint|smallint)|)"
                              R"(START WITH -?\d+|INCREMENT BY -?\d+|NO MINVALUE|NO MAXVALUE|)"
                              R"(MINVALUE -?\d+|MAXVALUE -?\d+|CACHE \d+))*;)")
                   .arg(id)),
            re(QStringLiteral(R"(ALTER SEQUENCE public\.%1 OWNED BY public\.%1\.%1;)").arg(id)),
            re(QStringLiteral(R"(ALTER TABLE ONLY public\.%1 ALTER COLUMN %1 SET DEFAULT )"
                              R"(nextval\('public\.[^']*'::regclass\);)")
                   .arg(id)),
            re(QStringLiteral(
                R"(SELECT pg_catalog\.setval\('public\.[^']*', \d+, (true|false)\);)")),
        };
        for (const QRegularExpression& pattern : fixed)
            if (pattern.match(aText).hasMatch())
                return;
        static const QRegularExpression copy =
            re(QStringLiteral(R"(COPY public\.%1 \(([^;]*)\) FROM stdin;)").arg(id));
        if (const QRegularExpressionMatch m = copy.match(aText); m.hasMatch()) {
            CheckDefinitionPart(m.captured(1));
            // From the next line on, Line takes the text as data.
            FInCopy = true;
            return;
        }
        static const QRegularExpression table =
            re(QStringLiteral(R"(CREATE TABLE public\.%1 \((.*)\);)").arg(id));
        static const QRegularExpression index = re(
            QStringLiteral(
                R"(CREATE (UNIQUE )?INDEX %1 ON public\.%1 USING btree \((.*)\)( NULLS NOT DISTINCT)?;)")
                .arg(id));
        static const QRegularExpression key =
            re(QStringLiteral(
                   R"(ALTER TABLE ONLY public\.%1\s+ADD CONSTRAINT %1 (PRIMARY KEY|UNIQUE) )"
                   R"(\((.*)\);)")
                   .arg(id));
        // The number says which capture holds the column part. In the index and key patterns group
        // 1 is taken up by UNIQUE or the kind of key.
        for (const auto& [pattern, group] :
             {std::pair{&table, 1}, std::pair{&index, 2}, std::pair{&key, 2}})
            if (const QRegularExpressionMatch m = pattern->match(aText); m.hasMatch()) {
                CheckDefinitionPart(m.captured(group));
                return;
            }
        static const QRegularExpression view =
            re(QStringLiteral(R"(CREATE VIEW public\.%1 AS\s+(SELECT .*);)").arg(id));
        if (const QRegularExpressionMatch m = view.match(aText); m.hasMatch()) {
            CheckQuery(m.captured(1));
            return;
        }
        // Group 1 is the name, 2 the arguments, 3 the result type, 4 the language, 6 the dollar
        // mark and 7 the body. The \6 makes the body end with the mark that opened it.
        static const QRegularExpression function =
            re(QStringLiteral(R"(CREATE FUNCTION public\.(%1)\(([^)]*)\) RETURNS ([a-z ]+)\s+)"
                              R"(LANGUAGE (plpgsql|sql)( IMMUTABLE)?\s+AS (\$[A-Za-z_]*\$)(.*)\6;)")
                   .arg(id));
        if (const QRegularExpressionMatch m = function.match(aText); m.hasMatch()) {
            const QString name = Name(m.captured(1));
            const QString body = m.captured(7);
            const auto known = FKnown.constFind(name.toLower());
            const bool trigger = name.startsWith(QLatin1String("__qv_ri$")) &&
                                 m.captured(3) == QLatin1String("trigger") &&
                                 m.captured(4) == QLatin1String("plpgsql") &&
                                 m.captured(2).isEmpty();
            // A known name must come with exactly the known body. Another name passes just for a
            // plpgsql trigger function without arguments whose name begins with __qv_ri$ and whose
            // body IsIntegrityBody accepts.
            if (known != FKnown.constEnd() ? known.value() != body
                                           : !(trigger && IsIntegrityBody(body)))
                Refuse(aText);
            // Kept for the triggers, which may call just those functions that the same dump has
            // created before them.
            FFunctions.insert(name);
            return;
        }
        static const QRegularExpression triggerStatement = re(
            QStringLiteral(
                R"(CREATE TRIGGER %1 (BEFORE|AFTER) (INSERT|DELETE|UPDATE|UPDATE OF [^;]*?) )"
                R"(ON public\.%1 FOR EACH ROW EXECUTE FUNCTION public\.(%1)\(('[^']*'(, '[^']*')*)?\);)")
                .arg(id));
        if (const QRegularExpressionMatch m = triggerStatement.match(aText);
            m.hasMatch() && FFunctions.contains(Name(m.captured(3)))) {
            // UPDATE OF has nine characters, so UPDATE OF a, b leaves its column list, and INSERT,
            // DELETE or a plain UPDATE leaves nothing to check.
            CheckDefinitionPart(m.captured(2).mid(9));
            return;
        }
        Refuse(aText);
    }

    // The bodies the integrity triggers are made of: tests of rows against others, a delete, an
    // update or a raised error, in words of these alone; no call but lower().
    static bool IsIntegrityBody(const QString& aBody)
    {
        static const QRegularExpression token(QStringLiteral(
            R"("(?:[^"]|"")*"|'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*|\d+|\s+|[=.,;()])"));
        static const QSet<QString> words = {
            QStringLiteral("begin"),     QStringLiteral("end"),      QStringLiteral("if"),
            QStringLiteral("then"),      QStringLiteral("not"),      QStringLiteral("exists"),
            QStringLiteral("select"),    QStringLiteral("from"),     QStringLiteral("where"),
            QStringLiteral("and"),       QStringLiteral("or"),       QStringLiteral("is"),
            QStringLiteral("null"),      QStringLiteral("distinct"), QStringLiteral("raise"),
            QStringLiteral("exception"), QStringLiteral("using"),    QStringLiteral("errcode"),
            QStringLiteral("message"),   QStringLiteral("delete"),   QStringLiteral("update"),
            QStringLiteral("set"),       QStringLiteral("return"),   QStringLiteral("new"),
            QStringLiteral("old"),       QStringLiteral("collate"),  QStringLiteral("t"),
            QStringLiteral("lower")};
        qsizetype covered = 0;
        QString previous;
        auto it = token.globalMatch(aBody);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // The matching skips characters that fit no token, so a gap between two tokens is the
            // sign of one. In new || old the first space ends at 4 and the next token starts at 6,
            // which refuses the body.
            if (m.capturedStart() != covered)
                return false;
            covered = m.capturedEnd();
            const QString t = m.captured(0);
            if (t.trimmed().isEmpty())
                continue;
            const bool word = t.at(0).isLetter() || t.at(0) == u'_';
            // Words such as execute and perform are not in the list, so a body cannot run built
            // statements or call routines through them.
            if (word && !words.contains(t.toLower()))
                return false;
            // Every word here is a keyword or lower(); a quoted name is no routine to call.
            if (t == QLatin1String("(") && previous.startsWith(u'"'))
                return false;
            previous = t;
        }
        // A foreign character at the very end has no token after it to show the gap, but the
        // length does.
        return covered == aBody.size();
    }

    QMap<QString, QString> FKnown; // lower-case name -> body
    // Names as written in the dump, without quotes and with their case kept.
    QSet<QString> FFunctions;
    // What has come and is not yet returned by Take: an unfinished statement, an unfinished line
    // or both.
    QByteArray FPending;
    qsizetype FScanned = 0; // the bytes of FPending already read line by line
    // The lines of the statement being read; empty between statements and within table data.
    QString FStatement;
    QString FRestrictKey;
    bool FInCopy = false;
};

// The routines the program makes on a server, by lower-case name, with their bodies.
QMap<QString, QString> KnownRoutines(TDbDatabase& db)
{
    const auto body = [](const QString& aCreate) {
        // In AS $f$BODY$f$ the marks stand at 3 and 10, so 4 characters from 6 on are taken, which
        // is BODY. The last mark is searched from the end, so the text between the outer marks is
        // kept whole.
        const qsizetype start = aCreate.indexOf(QLatin1String("$f$"));
        const qsizetype end = aCreate.lastIndexOf(QLatin1String("$f$"));
        return aCreate.mid(start + 3, end - start - 3);
    };
    QMap<QString, QString> known = {
        {TDbDialect::SignedAmountFunction().toLower(), body(TDbDialect::SignedAmountFunctionPg())},
        {TDbDialect::TransNumTextFunction().toLower(), body(TDbDialect::TransNumTextFunctionPg())},
    };
    // The layer's own, as every open of the database makes it.
    QSqlQuery q = db.Execute(QStringLiteral(
        "SELECT proname, prosrc FROM pg_proc WHERE pronamespace = 'public'::regnamespace AND "
        "proname LIKE '\\_\\_qv\\_%' AND proname NOT LIKE '\\_\\_qv\\_ri$%'"));
    // A row replaces an entry of the same name, so the text stored in the database is the one
    // compared with. The integrity functions are left out of the query, since TScriptCheck judges
    // their bodies word by word.
    while (q.next())
        known.insert(q.value(0).toString().toLower(), q.value(1).toString());
    return known;
}

// Only kinds of entry that the program's dumps hold.
void CheckDumpList(const QByteArray& aList)
{
    // An entry reads like 215; 1259 16402 TABLE public and so on; the capture starts at the kind.
    static const QRegularExpression entry(QStringLiteral(R"(^\d+; \d+ \d+ (.*)$)"));
    // Compared with the start of the entry, so MATERIALIZED VIEW and EXTENSION fit none of them.
    // ACL passes although ScriptArguments leaves privileges out, because the list shows what the
    // archive holds and not what the script will.
    static const QStringList kinds = {
        QStringLiteral("TABLE DATA "),   QStringLiteral("TABLE "),
        QStringLiteral("SEQUENCE SET "), QStringLiteral("SEQUENCE OWNED BY "),
        QStringLiteral("SEQUENCE "),     QStringLiteral("DEFAULT "),
        QStringLiteral("INDEX "),        QStringLiteral("CONSTRAINT "),
        QStringLiteral("TRIGGER "),      QStringLiteral("FUNCTION "),
        QStringLiteral("VIEW "),         QStringLiteral("ACL ")};
    for (const QString& line : QString::fromUtf8(aList).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch m = entry.match(line);
        const QString rest = m.captured(1);
        if (!m.hasMatch() || std::none_of(kinds.cbegin(), kinds.cend(),
                                          [&](const QString& k) { return rest.startsWith(k); }))
            throw EDbError(
                QStringLiteral("The backup's database dump holds what this program never makes: %1")
                    .arg(line.left(200)),
                DbErrorCode::Damaged);
    }
}

} // namespace

void CheckServerTools(TDbDatabase& db)
{
    // Called for its exceptions: it raises when there is no open server database or a tool is
    // missing or too old.
    RequireServer(db);
    FindTools(db);
}

void DumpServerDatabase(TDbDatabase& db, const QString& file)
{
    RequireServer(db);
    const TServerTools tools = FindTools(db);
    // Declared before the tool, so the tool is ended before the password file is removed, also
    // when an exception unwinds.
    TPassFile pass(db.Session()->Server().Password);
    {
        // The owner's only from the start: the tool writes into the file as it finds it.
        QFile archive(file);
        // An earlier file of that name is emptied here. A dump that fails later leaves its
        // part-written file to the caller.
        if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !archive.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw EDbError(
                QStringLiteral("Cannot make the dump %1: %2").arg(file, archive.errorString()));
    }
    TToolProcess dump;
    // Made before the start because its lock wait goes into the arguments.
    TToolWait wait = WaitFor(db, {&dump});
    Start(dump, tools.Dump, QStringLiteral("pg_dump"),
          {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
           QStringLiteral("--lock-wait-timeout=%1").arg(wait.LockWait),
           QStringLiteral("--file=") + QFileInfo(file).absoluteFilePath(),
           QStringLiteral("--dbname=") + ConnectionString(db, pass)});
    // pg_dump writes into the file and prints nothing while it goes well, so the growth is its
    // sign of life.
    wait.GrowingFile = file;
    wait.Pass = &pass;
    WaitForTools(wait);
}

void CheckServerDump(TDbDatabase& db, const QString& file)
{
    RequireServer(db);
    if (!QFileInfo(file).isFile())
        throw EDbError(QStringLiteral("The dump %1 was not found").arg(file),
                       DbErrorCode::NotFound);
    // pg_restore turns an archive into text without a connection, so no password file is made
    // here.
    const TServerTools tools = FindTools(db);
    QByteArray list;
    {
        TToolProcess lister;
        TToolWait wait = WaitFor(db, {&lister});
        wait.Source = &lister;
        wait.Output = [&list](const QByteArray& aPart) { list += aPart; };
        Start(lister, tools.Restore, QStringLiteral("pg_restore"),
              {QStringLiteral("--list"), QFileInfo(file).absoluteFilePath()});
        WaitForTools(wait);
    }
    // The list is judged first, so an archive with foreign kinds of entry is refused before its
    // script is written out.
    CheckDumpList(list);
    // The bodies are read from the open database, which must therefore still have its routines.
    TScriptCheck check(KnownRoutines(db));
    TToolProcess script;
    TToolWait wait = WaitFor(db, {&script});
    wait.Source = &script;
    // The text Take returns is not used here; the statements are just judged. A refusal passes out
    // through WaitForTools, and the destructor of script ends pg_restore part-way.
    wait.Output = [&check](const QByteArray& aPart) { check.Take(aPart); };
    Start(script, tools.Restore, QStringLiteral("pg_restore"), ScriptArguments(file));
    WaitForTools(wait);
    check.Finish();
}

void LoadServerDatabase(TDbDatabase& db, const QString& file)
{
    RequireServer(db);
    // psql works on a connection of its own. Locks held by a transaction open on db could block
    // its drops until the lock time-out.
    if (db.InTransaction())
        throw EDbError(QStringLiteral("A dump cannot be loaded inside a transaction"),
                       DbErrorCode::BadState);
    if (!QFileInfo(file).isFile())
        throw EDbError(QStringLiteral("The dump %1 was not found").arg(file),
                       DbErrorCode::NotFound);
    const TServerTools tools = FindTools(db);
    TPassFile pass(db.Session()->Server().Password);
    // The load's transaction is opened with the drops and committed only by the last line of a
    // whole archive (pg_restore's own single transaction): an archive cut short, a tool that
    // fails or is killed ends the connection with the transaction open, so the server rolls it
    // back. psql's own single transaction would commit whatever had arrived when its input ended.
    // The script goes through this process, which sees it flow.
    TToolProcess load;
    TToolProcess restore;
    TToolWait wait = WaitFor(db, {&restore, &load});
    wait.Source = &restore;
    wait.Sink = &load;
    wait.Pass = &pass;
    // write queues the part in this process; WaitForTools sends it on and stops taking more from
    // pg_restore while over 4 MiB are waiting.
    wait.Output = [&load](const QByteArray& aPart) { load.write(aPart); };
    // psql runs the command before it reads the script, on the same connection, so the transaction
    // begun with the drops is still open for the script. ON_ERROR_STOP makes psql end with a
    // failing exit code at the first error; without it psql would go on to the next statement.
    Start(load, tools.Psql, QStringLiteral("psql"),
          {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
           QStringLiteral("--no-password"), QStringLiteral("--set=ON_ERROR_STOP=1"),
           QStringLiteral("--command=SET lock_timeout = %1; ").arg(wait.LockWait) +
               QString::fromLatin1(DropEverything),
           QStringLiteral("--file=-"), QStringLiteral("--dbname=") + ConnectionString(db, pass)});
    // This process gets no connection, it just writes the script. The script's own BEGIN finds a
    // transaction already open and draws a warning, and its COMMIT at the end makes the drops and
    // the new contents permanent together.
    Start(restore, tools.Restore, QStringLiteral("pg_restore"), ScriptArguments(file));
    WaitForTools(wait);
}
