#include "datasets/Qv.Database.Connection.h"

#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.Log.h"
#include "core/options/QvProductNames.h"
#include "platform/os/SystemInfo.h"
#include "platform/os/UserRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

const char* const UserKinds[] = {"ReadOnly", "ReadWrite", "Admin"};

void Debug(const QString& text)
{
    TQvSystemLog::WriteLog(text, plDebug);
}

// A dataset's folder name from outside must name a folder inside its location, never a path.
void CheckFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw EDbError(QStringLiteral("Invalid dataset name: %1").arg(name), DbErrorCode::BadName);
}

} // namespace

TQvSysUsers TQvSysUsers::Read(const QString& keysFile)
{
    TQvSysUsers users;
    const QString keysPath = keysFile.isEmpty() ? TMvCipherKeys::DefaultFileName() : keysFile;
    if (QFileInfo::exists(keysPath)) {
        const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(keysPath);
        for (int i = 0; i < 3; ++i) {
            const QString name =
                QStringLiteral("SysUser%1Password").arg(QLatin1String(UserKinds[i]));
            if (keys.Contains(name))
                users.FPasswords[i] = QString::fromLatin1(keys.Value(name));
        }
    }
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return users;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
    users.FHost = machine.ReadString(key, QStringLiteral("Host"), users.FHost);
    users.FPort = static_cast<int>(machine.ReadInteger(key, QStringLiteral("Port"), users.FPort));
    for (int i = 0; i < 3; ++i)
        users.FNames[i] = machine.ReadString(
            key, QLatin1String(UserKinds[i]) + QStringLiteral("User"), users.FNames[i]);
    return users;
}

TDbServerSettings TQvSysUsers::Login(TQuorvelSysUser user, const QString& host, int port) const
{
    const int i = static_cast<int>(user);
    TDbServerSettings server;
    server.Host = host.isEmpty() ? FHost : host;
    server.Port = port > 0 ? port : FPort;
    server.User = FNames[i];
    server.Password = FPasswords[i];
    return server;
}

void TQvSysUsers::SetLogin(TQuorvelSysUser user, const QString& name, const QString& password)
{
    FNames[static_cast<int>(user)] = name;
    FPasswords[static_cast<int>(user)] = password;
}

void TQvSysUsers::SetServer(const QString& host, int port)
{
    FHost = host;
    FPort = port;
}

TQvServerEngineConnection::~TQvServerEngineConnection()
{
    Close();
    if (fRemoteServerEngine)
        Debug(QStringLiteral("Freed remote server engine."));
    if (fEmbeddedServerEngine)
        Debug(QStringLiteral("Freed embedded server engine."));
}

const TQvServerEngine& TQvServerEngineConnection::ServerEngine(TDbServerMode aServerMode,
                                                               const QString& aLocation, int aPort)
{
    if (aServerMode == TDbServerMode::smEmbedded) {
        if (!fEmbeddedServerEngine)
            fEmbeddedServerEngine = std::make_unique<TQvServerEngine>();
        Debug(QStringLiteral("Created embedded server engine."));
        return *fEmbeddedServerEngine;
    }
    if (!fRemoteServerEngine) {
        fRemoteServerEngine = std::make_unique<TQvServerEngine>();
        fRemoteServerEngine->Mode = TDbServerMode::smRemote;
        fRemoteServerEngine->Host = aLocation;
        fRemoteServerEngine->Port = aPort;
    } else if (!aLocation.isEmpty() && aLocation != fRemoteServerEngine->Host) {
        fRemoteServerEngine->Host = aLocation;
        fRemoteServerEngine->Port = aPort;
    }
    Debug(QStringLiteral("Created remote server engine."));
    return *fRemoteServerEngine;
}

void TQvServerEngineConnection::Close()
{
    if (fRemoteServerEngine)
        Debug(QStringLiteral("Closed remote server engine."));
    if (fEmbeddedServerEngine)
        Debug(QStringLiteral("Closed embedded server engine."));
}

TQvDatabaseSessionConnection::TQvDatabaseSessionConnection(
    std::shared_ptr<IQvServerEngineConnection> aEngineFactory, TQvSysUsers aUsers)
    : fEngineFactory(std::move(aEngineFactory))
    , fUsers(std::move(aUsers))
{}

TQvDatabaseSessionConnection::~TQvDatabaseSessionConnection()
{
    if (fSession)
        fSession->Close();
}

void TQvDatabaseSessionConnection::Connect(const QString& aLocation, TDbServerMode aServerMode,
                                           int aPort, TQuorvelSysUser aUser)
{
    if (fSession)
        fSession->Close();
    const TQvServerEngine& engine = fEngineFactory->ServerEngine(aServerMode, aLocation, aPort);
    fSession = std::make_shared<TDbSession>();
    fSession->SetServerMode(engine.Mode);
    fSession->SetServer(fUsers.Login(aUser, engine.Host, engine.Port));
    Debug(QStringLiteral("Created database session."));
}

void TQvDatabaseSessionConnection::Close()
{
    if (fSession && fSession->Active()) {
        fSession->Close();
        Debug(QStringLiteral("Closed database session."));
    }
    fEngineFactory->Close();
}

TQvDatabaseConnection::TQvDatabaseConnection(
    std::shared_ptr<IQvDatabaseSessionConnection> aSessionConnection)
    : fSessionConnection(std::move(aSessionConnection))
{}

TQvDatabaseConnection::~TQvDatabaseConnection()
{
    if (fDatabase)
        fDatabase->Close();
}

void TQvDatabaseConnection::Connect(const QString& aLocation, const QString& aAlias, int aPort,
                                    TQuorvelSysUser aUser, TDbServerMode aServerMode)
{
    fDatabase.reset();
    if (aServerMode == TDbServerMode::smEmbedded)
        CheckFolderName(aAlias);
    fSessionConnection->Connect(aLocation, aServerMode, aPort, aUser);
    fDatabase = std::make_unique<TMvDataBase>(fSessionConnection->Session());
    if (aServerMode == TDbServerMode::smRemote)
        fDatabase->SetAliasName(aAlias);
    else
        fDatabase->SetAliasPath(QDir(aLocation).filePath(aAlias));
}

void TQvDatabaseConnection::Close()
{
    if (fDatabase && fDatabase->Active())
        fDatabase->Close();
    fSessionConnection->Close();
}

TDBServerEngineMetaData::TDBServerEngineMetaData(std::shared_ptr<IDatabaseProvider> aDbProvider)
    : fDbProvider(std::move(aDbProvider))
{}

QString TDBServerEngineMetaData::GetServerName()
{
    TMvDataBase* db = fDbProvider ? fDbProvider->Database() : nullptr;
    if (!db || db->ServerMode() == TDbServerMode::smEmbedded)
        return QvOs::ComputerName();
    return db->Session()->Server().Host;
}

QString TDBServerEngineMetaData::GetVersionDescription()
{
    TMvDataBase* db = fDbProvider ? fDbProvider->Database() : nullptr;
    if (!db || !db->Active())
        return QString();
    QSqlQuery q = db->Execute(db->ServerMode() == TDbServerMode::smEmbedded
                                  ? QStringLiteral("SELECT sqlite_version()")
                                  : QStringLiteral("SHOW server_version"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

uint32_t TDBServerEngineMetaData::GetVersionAsInteger()
{
    return VersionNumber(GetVersionDescription());
}

uint32_t TDBServerEngineMetaData::VersionNumber(const QString& description)
{
    QString digits;
    for (const QChar c : description.trimmed()) {
        if (c.isSpace() && !digits.isEmpty())
            break;
        if (c.isDigit())
            digits += c;
    }
    bool ok = false;
    const uint32_t number = digits.toUInt(&ok);
    return ok ? number : 0;
}

namespace {

// A name as a quoted identifier: quotes inside are doubled, so no name changes the
// statement.
QString QuotedIdentifier(const QString& aName)
{
    QString quoted = aName;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool RoleExists(TDbDatabase& aDatabase, const QString& aName)
{
    QSqlQuery q =
        aDatabase.Execute(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {aName});
    return q.next();
}

} // namespace

void GrantDatasetAccess(TDbDatabase& aOwner, const TQvSysUsers& aUsers)
{
    QSqlQuery name = aOwner.Execute(QStringLiteral("SELECT current_database()"));
    if (!name.next())
        return;
    const QString database = QuotedIdentifier(name.value(0).toString());
    const struct
    {
        TQuorvelSysUser User;
        const char* Tables;
        const char* Sequences;
    } grants[] = {
        {TQuorvelSysUser::qsuReadWrite, "SELECT, INSERT, UPDATE, DELETE", "USAGE, SELECT, UPDATE"},
        {TQuorvelSysUser::qsuReadOnly, "SELECT", "SELECT"},
    };
    for (const auto& g : grants) {
        const QString user = aUsers.Login(g.User).User;
        if (user.isEmpty())
            continue;
        if (!RoleExists(aOwner, user)) {
            TQvSystemLog::WriteLog(
                QStringLiteral("The server has no login %1; it is given no access to the dataset.")
                    .arg(user),
                plWarn);
            continue;
        }
        const QString role = QuotedIdentifier(user);
        const QString tables = QString::fromLatin1(g.Tables);
        const QString sequences = QString::fromLatin1(g.Sequences);
        for (const QString& statement : {
                 QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                     .arg(database, role),
                 QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role),
                 QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(tables, role),
                 QStringLiteral("GRANT %1 ON ALL SEQUENCES IN SCHEMA public TO %2")
                     .arg(sequences, role),
                 QStringLiteral(
                     "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT %1 ON TABLES TO %2")
                     .arg(tables, role),
                 QStringLiteral(
                     "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT %1 ON SEQUENCES TO %2")
                     .arg(sequences, role),
             })
            aOwner.Execute(statement);
    }
}
