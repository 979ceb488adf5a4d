#pragma once

// How services obtain a database: the open dataset's, one on a pooled session for another
// thread, or the integrity checks' own.

#include <memory>

class TMvDataBase;
class TMvQuery;

// Told when the connection layer's server session changes state.
class ISessionStateListener
{
public:
    virtual ~ISessionStateListener() = default;
    virtual void SessionStateChanged(bool aStarted) = 0;
};

class IDatabaseProvider
{
public:
    virtual ~IDatabaseProvider() = default;
    virtual bool CanAcquireSession() = 0;
    // Not owned by the caller; null when the provider has none.
    virtual TMvDataBase* Database() = 0;
};

class ISessionStateNotifier
{
public:
    virtual ~ISessionStateNotifier() = default;
    virtual bool IsSessionStarted() = 0;
    virtual void RegisterSessionStateListener(ISessionStateListener* aListener) = 0;
    virtual void UnregisterSessionStateListener(ISessionStateListener* aListener) = 0;
};

class IDataQueryProvider
{
public:
    virtual ~IDataQueryProvider() = default;
    virtual TMvQuery* Query() = 0;
};

class IThreadDatabaseProvider : public virtual IDatabaseProvider
{};

class IPerThreadDatabaseProvider : public virtual IDatabaseProvider
{
public:
    virtual void ReleaseConnection() = 0;
};

class IThreadPoolDatabaseProvider
{
public:
    virtual ~IThreadPoolDatabaseProvider() = default;
    // A closed database on a pooled session, owned by the provider until it is given back;
    // null when no session can be acquired.
    virtual TMvDataBase* NewPooledDatabaseConnection() = 0;
    virtual bool CanAcquireSession() = 0;
    virtual void ReleasePooledConnection(TMvQuery* aQuery) = 0;
    virtual void ReleasePooledConnection(TMvDataBase* aDatabase) = 0;
};

class IIntegrityCheckDatabaseProvider : public virtual IDatabaseProvider
{};
