#pragma once

// Sessions (one per user of the engine: embedded, or a server login) and the pool that hands
// sessions to work on other threads.

#include "platform/db/DbTypes.h"

#include <QMap>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Where the server is and who logs in; the password is the server password of that user.
struct TDbServerSettings
{
    QString Host = QStringLiteral("127.0.0.1");
    int Port = 5432;
    QString User;
    QString Password;
    QString ApplicationName = QStringLiteral("Quorvel");
    // Milliseconds a server may stop answering (a cut network, a frozen machine) before a
    // connection to it counts as lost; a statement that runs long on a live server is not cut.
    int LostConnectionTimeOut = 30000;

    // The driver's connect options for a connection to this server: the wait for the login,
    // the program's name, and the keepalives that give up a silent server.
    QString ConnectOptions(int connectTimeOutSeconds) const;
};

class TDbSessionPool;

class TDbSession
{
public:
    TDbSession();
    ~TDbSession();
    TDbSession(const TDbSession&) = delete;
    TDbSession& operator=(const TDbSession&) = delete;

    TDbServerMode ServerMode() const { return FServerMode; }
    void SetServerMode(TDbServerMode mode);
    const TDbServerSettings& Server() const { return FServer; }
    void SetServer(const TDbServerSettings& server);

    QString SessionName() const { return FSessionName; }
    void SetSessionName(const QString& name) { FSessionName = name; }

    // Milliseconds a database of this session waits for a busy engine or a lock.
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int ms) { FTimeOut = ms; }

    // Opening a remote session logs in to the server once, so bad settings fail here.
    bool Active() const { return FActive; }
    void Open();
    void Close();
    void SetActive(bool value) { value ? Open() : Close(); }

    // Aliases name datasets: embedded, a name for a data folder; remote, a database on the
    // server (its path is its name). Names compare without case. True when the server's
    // database was made by this call (always true embedded).
    bool AddAlias(const QString& name, const QString& path);
    bool IsAlias(const QString& name) const;
    QString GetAliasPath(const QString& name) const;
    QStringList GetAliasNames() const;
    void DeleteAlias(const QString& name);

    // The pool this session came from, or null for a plain session.
    TDbSessionPool* Pool() const { return FPool; }
    // Unique per session object within the process.
    const QString& Id() const { return FId; }

private:
    friend class TDbSessionPool;
    QString ServerDatabaseConnection(const QString& database) const;
    // A connection to the server's maintenance database for one request: the open's login when
    // it is fresh and on this thread, else a new one.
    QString MaintenanceConnection() const;
    void DropSpareConnection() const;

    TDbServerMode FServerMode = TDbServerMode::smEmbedded;
    TDbServerSettings FServer;
    QString FSessionName;
    int FTimeOut = 10000;
    bool FActive = false;
    QMap<QString, QPair<QString, QString>> FAliases; // lower-case name -> (name, path)
    TDbSessionPool* FPool = nullptr;
    QString FId;
    // The open's login, kept for the request that follows it at once (an open asks for the
    // dataset's database straight after): one login fewer.
    mutable std::mutex FSpareMutex;
    mutable QString FSpareConnection;
    mutable std::thread::id FSpareThread;
    mutable std::chrono::steady_clock::time_point FSpareSince;
};

// Sessions for other threads, made like a prototype's settings; at most MaxSessions in use.
class TDbSessionPool
{
public:
    TDbSessionPool(TDbServerMode mode, const TDbServerSettings& server, int maxSessions = 16);
    ~TDbSessionPool();

    // Waits up to timeOutMs (negative: the sessions' time-out) for a free session; raises
    // EDbError when none becomes free in time.
    std::shared_ptr<TDbSession> AcquireSession(int timeOutMs = -1);
    void ReleaseSession(const std::shared_ptr<TDbSession>& session);

    int MaxSessions() const { return FMaxSessions; }
    int SessionsInUse() const;
    // Aliases given to the pool are known to every session it hands out.
    void AddAlias(const QString& name, const QString& path);

private:
    TDbServerMode FMode;
    TDbServerSettings FServer;
    int FMaxSessions;
    mutable std::mutex FMutex;
    std::condition_variable FFree;
    QList<std::shared_ptr<TDbSession>> FIdle;
    int FInUse = 0;
    QMap<QString, QString> FAliases;
};
