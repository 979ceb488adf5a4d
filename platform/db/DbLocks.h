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

// Why the last lock was refused: a holder (on another computer, when Host is set), or,
// embedded, the dataset busy with another connection's write so that the lock could not be
// written in time.
struct TDbLockRefusal
{
    bool Busy = false;
    QString Host;
};

class TDbLockManager
{
public:
    explicit TDbLockManager(TDbDatabase& db)
        : FDb(db)
    {}
    virtual ~TDbLockManager() = default;

    // True when granted; a lock this connection holds already is granted again.
    bool TryLock(const QString& table, TDbLockKind kind, qint64 rowId = 0);
    virtual void Unlock(const QString& table, TDbLockKind kind, qint64 rowId = 0) = 0;
    // Whether another connection holds a lock that conflicts with one of this kind.
    virtual bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId = 0) = 0;
    // Releases every lock of this connection (on close).
    virtual void ReleaseAll() = 0;
    // Called after the connection's outermost transaction was rolled back.
    virtual void AfterRollback() {}
    // For an administrator: removes the locks that connections on another computer hold, which
    // cannot be told from here to have ended. Returns how many were removed; raises EDbError
    // for this computer's own name, whose locks are cleared when their owners end.
    virtual int ClearLocksOfHost(const QString& host);

    // Retries until the lock is granted or timeOutMs have passed, all waiting included.
    bool Lock(const QString& table, TDbLockKind kind, qint64 rowId, int timeOutMs);
    // Why the last TryLock, Lock or HeldByOther found the lock taken.
    const TDbLockRefusal& Refusal() const { return FRefusal; }

    static std::unique_ptr<TDbLockManager> Create(TDbDatabase& db);

protected:
    // One attempt, waiting at most waitMs for the engine.
    virtual bool Attempt(const QString& table, TDbLockKind kind, qint64 rowId, int waitMs) = 0;

    TDbDatabase& FDb;
    TDbLockRefusal FRefusal;
};
