#include "platform/db/DbBackup.h"

#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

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

struct TServerTools
{
    QString Dump;
    QString Restore;
    QString Psql;
};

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
    if (!version.waitForFinished(30000) || version.exitStatus() != QProcess::NormalExit ||
        version.exitCode() != 0) {
        fault = QStringLiteral("%1 could not be run").arg(path);
        return QString();
    }
    static const QRegularExpression number(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const QRegularExpressionMatch match =
        number.match(QString::fromLocal8Bit(version.readAllStandardOutput()));
    const int major = match.hasMatch() ? match.captured(1).toInt() : 0;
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
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The password of the tools' login, in a file of the owner's only that goes with this object.
class TPassFile
{
public:
    explicit TPassFile(QString password)
        : FFile(QDir::tempPath() + QStringLiteral("/qv-pass-XXXXXX"))
    {
        if (!FFile.open() || !FFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw EDbError(
                QStringLiteral("The password file of the server's tools cannot be made"));
        password.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        password.replace(QLatin1Char(':'), QLatin1String("\\:"));
        const QByteArray line = "*:*:*:*:" + password.toUtf8() + '\n';
        if (FFile.write(line) != line.size() || !FFile.flush())
            throw EDbError(
                QStringLiteral("The password file of the server's tools cannot be made"));
    }
    QString Path() const { return FFile.fileName(); }

private:
    QTemporaryFile FFile;
};

// What the tools connect with: db's server, login and database, the connections' keepalives.
QString ConnectionString(TDbDatabase& db, const TPassFile& pass)
{
    const TDbServerSettings& server = db.Session()->Server();
    QStringList parts = {QStringLiteral("host=") + ConnValue(server.Host),
                         QStringLiteral("port=") + QString::number(server.Port),
                         QStringLiteral("dbname=") + ConnValue(db.Connection().databaseName()),
                         QStringLiteral("user=") + ConnValue(server.User),
                         QStringLiteral("passfile=") + ConnValue(pass.Path())};
    const QStringList options =
        server.ConnectOptions(10).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& option : options) {
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        parts << option.left(equals) + QLatin1Char('=') + ConnValue(option.mid(equals + 1));
    }
    return parts.join(QLatin1Char(' '));
}

void RequireSuccess(QProcess& process, const QString& what)
{
    process.waitForFinished(-1);
    if (process.error() == QProcess::FailedToStart)
        throw EDbError(QStringLiteral("%1 could not be started").arg(what), DbErrorCode::NoTools);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw EDbError(
            QStringLiteral("%1 failed: %2")
                .arg(what, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

void RequireServer(TDbDatabase& db)
{
    if (db.ServerMode() != TDbServerMode::smRemote || !db.Active())
        throw EDbError(QStringLiteral("The server's tools need an open server database"),
                       DbErrorCode::BadState);
}

} // namespace

void CheckServerTools(TDbDatabase& db)
{
    RequireServer(db);
    FindTools(db);
}

void DumpServerDatabase(TDbDatabase& db, const QString& file)
{
    RequireServer(db);
    const TServerTools tools = FindTools(db);
    const TPassFile pass(db.Session()->Server().Password);
    {
        // The owner's only from the start: the tool writes into the file as it finds it.
        QFile archive(file);
        if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !archive.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw EDbError(
                QStringLiteral("Cannot make the dump %1: %2").arg(file, archive.errorString()));
    }
    QProcess dump;
    dump.start(tools.Dump, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                            QStringLiteral("--file=") + QFileInfo(file).absoluteFilePath(),
                            QStringLiteral("--dbname=") + ConnectionString(db, pass)});
    RequireSuccess(dump, QStringLiteral("pg_dump"));
}

void LoadServerDatabase(TDbDatabase& db, const QString& file)
{
    RequireServer(db);
    if (db.InTransaction())
        throw EDbError(QStringLiteral("A dump cannot be loaded inside a transaction"),
                       DbErrorCode::BadState);
    if (!QFileInfo(file).isFile())
        throw EDbError(QStringLiteral("The dump %1 was not found").arg(file),
                       DbErrorCode::NotFound);
    const TServerTools tools = FindTools(db);
    const TPassFile pass(db.Session()->Server().Password);
    // The load's transaction is opened with the drops and committed only by the last line of a
    // whole archive (pg_restore's own single transaction): an archive cut short, a tool that
    // fails or is killed ends the connection with the transaction open, so the server rolls it
    // back. psql's own single transaction would commit whatever had arrived when its input ended.
    QProcess load;
    QProcess restore;
    restore.setStandardOutputProcess(&load);
    load.start(tools.Psql,
               {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
                QStringLiteral("--no-password"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                QStringLiteral("--command=") + QString::fromLatin1(DropEverything),
                QStringLiteral("--file=-"),
                QStringLiteral("--dbname=") + ConnectionString(db, pass)});
    restore.start(tools.Restore,
                  {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                   QStringLiteral("--file=-"), QFileInfo(file).absoluteFilePath()});
    try {
        RequireSuccess(restore, QStringLiteral("pg_restore"));
    } catch (...) {
        load.kill();
        load.waitForFinished(-1);
        throw;
    }
    RequireSuccess(load, QStringLiteral("psql"));
}
