#pragma once

// Connections of their own to a dataset for services that need one: a server-engine holder
// (the embedded engine, or a server's address), a session on it that logs in as one of the
// database server's system users, and a database on that session. The system users' names and
// passwords are the installation's settings, never shown or logged.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"

#include <QString>
#include <memory>

enum class TQuorvelSysUser { qsuReadOnly, qsuReadWrite, qsuAdmin };

// Where the database server is and how each system user logs in. Address and user names are
// machine settings under the product key's "Database Server" key ("Host", "Port", and
// "<Kind>User" for ReadOnly, ReadWrite and Admin); the passwords are secrets of the
// installation's keys file ("SysUser<Kind>Password"), and without one the server's own client
// password file serves. Ordinary work logs in as the read-write user; building and upgrading a
// dataset's schema as the administrator.
class TQvSysUsers
{
public:
    static TQvSysUsers Read(const QString& keysFile = QString());

    QString Host() const { return FHost; }
    int Port() const { return FPort; }
    // The server's login of the user, at the given address (empty host or port 0: the
    // settings' own).
    TDbServerSettings Login(TQuorvelSysUser user, const QString& host = QString(),
                            int port = 0) const;
    void SetLogin(TQuorvelSysUser user, const QString& name, const QString& password);
    void SetServer(const QString& host, int port);

private:
    QString FHost = QStringLiteral("127.0.0.1");
    int FPort = 5432;
    QString FNames[3] = {QStringLiteral("sys.qvro"), QStringLiteral("sys.qvrw"),
                         QStringLiteral("sys.qva")};
    QString FPasswords[3];
};

// The engine a connection runs on: its mode and, for a server, where the server is.
struct TQvServerEngine
{
    TDbServerMode Mode = TDbServerMode::smEmbedded;
    QString Host;
    int Port = 0;
};

class IQvServerEngineConnection
{
public:
    virtual ~IQvServerEngineConnection() = default;
    // A location given for a server replaces the one in use.
    virtual const TQvServerEngine& ServerEngine(TDbServerMode aServerMode, const QString& aLocation,
                                                int aPort) = 0;
    virtual void Close() = 0;
};

class TQvServerEngineConnection final : public IQvServerEngineConnection
{
public:
    ~TQvServerEngineConnection() override;
    const TQvServerEngine& ServerEngine(TDbServerMode aServerMode, const QString& aLocation,
                                        int aPort) override;
    void Close() override;

private:
    std::unique_ptr<TQvServerEngine> fEmbeddedServerEngine;
    std::unique_ptr<TQvServerEngine> fRemoteServerEngine;
};

class IQvDatabaseSessionConnection
{
public:
    virtual ~IQvDatabaseSessionConnection() = default;
    virtual void Connect(const QString& aLocation, TDbServerMode aServerMode, int aPort,
                         TQuorvelSysUser aUser) = 0;
    virtual void Close() = 0;
    virtual std::shared_ptr<TDbSession> Session() const = 0;
};

class TQvDatabaseSessionConnection : public IQvDatabaseSessionConnection
{
public:
    TQvDatabaseSessionConnection(std::shared_ptr<IQvServerEngineConnection> aEngineFactory =
                                     std::make_shared<TQvServerEngineConnection>(),
                                 TQvSysUsers aUsers = TQvSysUsers::Read());
    ~TQvDatabaseSessionConnection() override;
    void Connect(const QString& aLocation, TDbServerMode aServerMode, int aPort,
                 TQuorvelSysUser aUser) override;
    void Close() override;
    std::shared_ptr<TDbSession> Session() const override { return fSession; }

private:
    std::shared_ptr<TDbSession> fSession;
    std::shared_ptr<IQvServerEngineConnection> fEngineFactory;
    TQvSysUsers fUsers;
};

class IQvDatabaseConnection
{
public:
    virtual ~IQvDatabaseConnection() = default;
    // Embedded: the dataset in the folder aLocation/aAlias (an alias that is not a plain folder
    // name raises EDbError); remote: the alias on the server at aLocation:aPort.
    virtual void Connect(const QString& aLocation, const QString& aAlias, int aPort,
                         TQuorvelSysUser aUser, TDbServerMode aServerMode) = 0;
    virtual void Close() = 0;
    virtual TMvDataBase* Database() const = 0;
};

class TQvDatabaseConnection : public IQvDatabaseConnection
{
public:
    explicit TQvDatabaseConnection(
        std::shared_ptr<IQvDatabaseSessionConnection> aSessionConnection =
            std::make_shared<TQvDatabaseSessionConnection>());
    ~TQvDatabaseConnection() override;
    void Connect(const QString& aLocation, const QString& aAlias, int aPort, TQuorvelSysUser aUser,
                 TDbServerMode aServerMode) override;
    void Close() override;
    TMvDataBase* Database() const override { return fDatabase.get(); }

private:
    std::shared_ptr<IQvDatabaseSessionConnection> fSessionConnection;
    std::unique_ptr<TMvDataBase> fDatabase;
};

// The database server's name and version.
class IDBServerEngineMetaData
{
public:
    virtual ~IDBServerEngineMetaData() = default;
    virtual QString GetServerName() = 0;
    virtual uint32_t GetVersionAsInteger() = 0;
    virtual QString GetVersionDescription() = 0;
};

class TDBServerEngineMetaData : public IDBServerEngineMetaData
{
public:
    explicit TDBServerEngineMetaData(std::shared_ptr<IDatabaseProvider> aDbProvider);
    // The server's host name, or the machine's for the embedded engine.
    QString GetServerName() override;
    uint32_t GetVersionAsInteger() override;
    QString GetVersionDescription() override;

    // The digits of the description up to the white space after the first of them; 0 when
    // there are none or too many.
    static uint32_t VersionNumber(const QString& description);

private:
    std::shared_ptr<IDatabaseProvider> fDbProvider;
};

// Lets the read-write and read-only logins work in a dataset the owner's login has just made on
// the server: rows and sequences for the first, reading for the second, also of tables the owner
// makes later. A login the server does not know is logged and left out. The owner's connection
// is the one given.
void GrantDatasetAccess(TDbDatabase& aOwner, const TQvSysUsers& aUsers);
