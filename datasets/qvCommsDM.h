#pragma once

// The process-wide connection layer: one session and session pool on the embedded engine or on
// a database server, and the main database of the open dataset. Everything that opens a
// dataset goes through it: switching between local and server working, aliases, the dataset
// lock, temporary tables, and the multi-user questions about the open dataset (exclusive use,
// hosted mode, guest access, whether its integrity triggers are in place).

#include "database/access/ADatabaseProvider.h"
#include "datasets/PLiveD.h"
#include "datasets/PRemoteMsgP.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "datasets/Qv.Session.Services.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IQvOptionsNexus;

class TqvCommsLayer;

using TOnFail = std::function<void(TqvCommsLayer* sender, const QString& message)>;
using TOnAction = TOnFail;

class TqvCommsLayer : public IDbConnectionLayer
{
public:
    // The session is connected on the embedded engine once this returns. Without a hosted-mode
    // service the one registered in the container is used, else nothing is hosted.
    TqvCommsLayer(std::shared_ptr<IQvOptionsNexus> aDbOptions, IQvSessionLogPtr aQvSessionLog,
                  TQvSysUsers aUsers = TQvSysUsers::Read(),
                  std::shared_ptr<IQuorvelLive> aQvLive = nullptr);
    ~TqvCommsLayer() override;
    TqvCommsLayer(const TqvCommsLayer&) = delete;
    TqvCommsLayer& operator=(const TqvCommsLayer&) = delete;

    void Startup();
    void Shutdown();
    void Restart();

    std::optional<TDbServerMode> DBServerMode() const { return fDBServerMode; }
    void SetDBServerMode(std::optional<TDbServerMode> value) { fDBServerMode = value; }
    TMvDataBase& Database() { return *fDatabase; }
    QString AliasName() const override;
    void SetAliasName(const QString& value);
    bool SessionConnected() const;
    void SetSessionConnected(bool value);
    bool DatabaseConnected() const override;
    void SetDatabaseConnected(bool value);
    bool RemoteServer() const;
    void SetRemoteServer(bool value);
    bool Exclusive() const { return fExclusive; }
    void SetExclusive(bool value) { fExclusive = value; }
    bool MultiuserExclusive() const;
    QString ServerName() const { return fServerName; }
    // Connects the session to the server of that name.
    void SetServerName(const QString& value);
    // Names the server without logging in to it: the next connection logs in.
    void ChooseServer(const QString& value);
    int ServerPort() const;
    void SetServerPort(int value);
    // The servers of the settings and one on this machine that answer a login, then every
    // registered server.
    QStringList RemoteServerNames();
    void RegisterRemoteServer(const QString& value) { fRemoteRegisteredServers << value; }
    // Whether the dataset's integrity triggers are all in place; any failure reads as no.
    // Whether every integrity trigger is in place; raises the damaged error for damaged books.
    bool TriggersActive();
    bool IsLiveMode() const;
    bool OwnsTheLiveData();
    bool HasGuestAccess();

    void SetOnFail(TOnFail value) { fOnFail = std::move(value); }
    void SetOnAction(TOnAction value) { fOnAction = std::move(value); }
    void SetOnConnectionLost(TOnFail value) { fOnConnectionLost = std::move(value); }

    // A session of the pool for work on another thread; the caller gives it back to the pool.
    std::shared_ptr<TDbSession> AcquireSession();
    bool ExclusiveAccessTasksArePermitted() const;
    bool ServerSessionStarted() const override { return SessionConnected(); }
    TDbSessionPool& SessionPool() override { return *fSessionPool; }
    void RegisterSessionStateListener(ISessionStateListener* aListener) override;
    void UnregisterSessionStateListener(ISessionStateListener* aListener) override;
    // The login of the session and the pool; with aReconnect both log in again at once.
    void SetUser(const QString& aUsername, const QString& aPassword, bool aReconnect,
                 bool aImmediateSet);

    bool AliasExists(const QString& aAlias);
    bool IsAlias(const QString& aAlias) const;
    void GetAliasNames(QStringList& aList);
    QString GetTheAliasPath(const QString& aAlias);
    void AddAlias(const QString& aAlias, const QString& aFolder);
    // Aliases named now and made when first used. On a server each is a database of its own,
    // which takes the server a while to make: it is made when it is first opened or its tables
    // are listed, and a failure is logged then as AddAlias logs it. Until then IsAlias knows the
    // name, deleting its tables has nothing to do and a rename only renames the reservation.
    // Embedded aliases are added at once.
    void ReserveAliases(const QStringList& aAliases);
    bool IsReservedAlias(const QString& aAlias) const;
    void DeleteAlias(const QString& aAlias);
    // Several aliases at once; gives what could not be deleted and why, one line each.
    QStringList DeleteAliases(const QStringList& aAliases);
    void UpdateAlias(const QString& aAlias, const QString& aFolder);
    bool ChangeAliasName(const QString& aAlias, const QString& aNewAlias);
    bool TableExists(const QString& aAlias, const QString& aTableName);
    // Only the temporary alias of budget work ("QVTEMP" and the major version) is touched.
    void DeleteAllTables(const QString& aAlias);
    void DeleteTable(const QString& aAlias, const QString& aTableName);
    bool IsEmptyDatabase(const QString& aAlias);
    // Connects the main database to a server's alias without the dataset lock, so that what an
    // open reads before it takes the lock (the tables, the identity) comes over the connection
    // it then keeps; SetDatabaseConnected(true) takes the lock.
    void ConnectUnlocked(const QString& aAlias);
    // Whether the main database is so connected to the alias on that server.
    bool ConnectedUnlocked(const QString& aAlias, const QString& aServerName,
                           int aServerPort) const;
    void LogTransport();

    // Joins the relay between the programs on the open server dataset for the logged-in user;
    // see TRemoteMessaging.
    void RegisterForRemoteMessaging(const QString& aUserName);
    void UnRegisterRemoteMessaging();
    // The relay's login made while the open goes on (see TRemoteMessaging).
    void PrepareRemoteMessaging();
    TRemoteMessaging& RemoteMessaging() { return *fRemoteMessaging; }

    // Whether the main database's connection to its server broke (the server stopped, restarted or
    // ended it), as far as a statement on it found: the books on it must be opened anew.
    bool ConnectionLost() const;
    // Tells the owner that the server connection is gone when the failure says so; true then.
    bool CheckConnectionLost(const std::exception& aError);
    void TransportConnectionLost();

    // The embedded engine's name: "QuorvelDB" and the program's major version.
    const QString& EmbeddedServerName() const { return fEmbeddedServerName; }

private:
    bool TakeReservation(const QString& aAlias);
    void MakeReservedAlias(const QString& aAlias);
    TDbServerSettings CurrentLogin() const;
    // A session on the layer's server and login for work on another thread.
    std::shared_ptr<TDbSession> ServerSessionApart() const;
    // Puts the closed session on an engine.
    void ConfigureSession(TDbServerMode mode);
    void NotifyListeners(bool started);
    void ReleaseDatasetLock();
    bool ConnectionIsGone();
    void Action(const QString& text);
    void Fail(const QString& text);
    void Log(const QString& text);
    QStringList ListTableNames(const QString& aAlias);
    // The main database when it is open on the alias, else one of its own kept in aOwn.
    TDbDatabase& AliasDatabase(const QString& aAlias, std::unique_ptr<TMvDataBase>& aOwn);
    bool IsTemporaryAlias(const QString& aAlias) const;
    // The database of a temporary alias; null for a reserved one not made yet (it holds no
    // tables), or after logging why there is none.
    TDbDatabase* TemporaryAliasDatabase(const QString& aAlias, std::unique_ptr<TMvDataBase>& aOwn,
                                        const QString& aFailure);
    void RenameServerDatabase(const QString& aAlias, const QString& aNewAlias);

    std::shared_ptr<IQvOptionsNexus> fNexusOptions;
    std::optional<TDbServerMode> fDBServerMode;
    bool fRemoteStatus = false;
    QStringList fRemoteServerNames;
    QStringList fReservedAliases; // named, not yet made
    QStringList fRemoteRegisteredServers;
    IQvSessionLogPtr fQvSessionLog;
    TOnFail fOnFail;
    TOnAction fOnAction;
    TOnFail fOnConnectionLost;
    TQvSysUsers fUsers;
    QString fUsername;
    QString fPassword;
    std::shared_ptr<IQuorvelLive> FQvLive;
    QString fEmbeddedServerName;
    std::unique_ptr<IQvDatasetLock> fDatasetLock;
    bool fExclusive = false;
    std::vector<ISessionStateListener*> fSessionStateListeners;
    QString fServerName;
    int fServerPort = 0;
    std::shared_ptr<TDbSession> fSession;
    std::unique_ptr<TDbSessionPool> fSessionPool;
    std::unique_ptr<TMvDataBase> fDatabase;
    std::unique_ptr<TRemoteMessaging> fRemoteMessaging;
};
