#pragma once

// Record locks, table locks and table opens of the connections to one dataset. On the server
// they are advisory locks of the connection; embedded, rows of a lock table in the dataset
// file naming the owner's connection and process, cleared when the owner is gone.

#include <QString>
#include <memory>

class TDbDatabase;

enum class TDbLockKind {
    lkRecord,       // one record, by row id
    lkTableRead,    // shared table lock
    lkTableWrite,   // exclusive table lock
    lkOpenShared,   // the table is open on this connection
    lkOpenExclusive // the table is open exclusively on this connection
};

class TDbLockManager
{
public:
    explicit TDbLockManager(TDbDatabase& db)
        : FDb(db)
    {}
    virtual ~TDbLockManager() = default;

    // True when granted; a lock this connection holds already is granted again.
    virtual bool TryLock(const QString& table, TDbLockKind kind, qint64 rowId = 0) = 0;
    virtual void Unlock(const QString& table, TDbLockKind kind, qint64 rowId = 0) = 0;
    // Whether another connection holds a lock that conflicts with one of this kind.
    virtual bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId = 0) = 0;
    // Releases every lock of this connection (on close).
    virtual void ReleaseAll() = 0;
    // Called after the connection's outermost transaction was rolled back.
    virtual void AfterRollback() {}

    // Retries TryLock until it is granted or timeOutMs have passed.
    bool Lock(const QString& table, TDbLockKind kind, qint64 rowId, int timeOutMs);

    static std::unique_ptr<TDbLockManager> Create(TDbDatabase& db);

protected:
    TDbDatabase& FDb;
};
