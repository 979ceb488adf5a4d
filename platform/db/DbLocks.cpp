#include "platform/db/DbLocks.h"

#include "platform/db/DbDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

bool ConflictsWith(TDbLockKind wanted, TDbLockKind held)
{
    switch (wanted) {
    case TDbLockKind::lkRecord:
        return held == TDbLockKind::lkRecord;
    case TDbLockKind::lkTableRead:
        return held == TDbLockKind::lkTableWrite;
    case TDbLockKind::lkTableWrite:
        return held == TDbLockKind::lkTableRead || held == TDbLockKind::lkTableWrite;
    case TDbLockKind::lkOpenShared:
        return held == TDbLockKind::lkOpenExclusive;
    case TDbLockKind::lkOpenExclusive:
        return held == TDbLockKind::lkOpenShared || held == TDbLockKind::lkOpenExclusive;
    }
    return false;
}

QList<TDbLockKind> ConflictingKinds(TDbLockKind wanted)
{
    QList<TDbLockKind> kinds;
    for (auto kind : {TDbLockKind::lkRecord, TDbLockKind::lkTableRead, TDbLockKind::lkTableWrite,
                      TDbLockKind::lkOpenShared, TDbLockKind::lkOpenExclusive})
        if (ConflictsWith(wanted, kind))
            kinds << kind;
    return kinds;
}

QString HostName()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}

// What tells a process apart from a later one with the same number: the boot and the start
// time of the process (lock rows outlive reboots in the dataset file).
QString BootId()
{
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                              : QString();
    }();
    return id;
}

QString ProcessStamp(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray stat = file.readAll();
    // The command name may hold blanks; the fields after it are counted from its ")".
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? BootId() + QLatin1Char(':') + QString::fromLatin1(fields[19])
                              : QString();
}

QString OwnStamp()
{
    static const QString stamp = ProcessStamp(getpid());
    return stamp;
}

// Locks of one connection, counted, so that two cursors of a connection on one table each
// hold their open and the lock goes with the last of them.
class TLockCounts
{
public:
    struct TEntry
    {
        QString Table;
        TDbLockKind Kind = TDbLockKind::lkRecord;
        qint64 RowId = 0;
        int Count = 0;
    };

    int& operator()(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        TEntry& entry = FEntries[Key(table, kind, rowId)];
        entry.Table = table.toLower();
        entry.Kind = kind;
        entry.RowId = rowId;
        return entry.Count;
    }
    bool Held(const QString& table, TDbLockKind kind, qint64 rowId) const
    {
        return FEntries.value(Key(table, kind, rowId)).Count > 0;
    }
    void Remove(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        FEntries.remove(Key(table, kind, rowId));
    }
    // Drops one hold of a lock; true when that was the last one, so the lock itself goes.
    bool ReleaseOne(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        const auto entry = FEntries.find(Key(table, kind, rowId));
        if (entry == FEntries.end() || entry->Count <= 0 || --entry->Count > 0)
            return false;
        FEntries.erase(entry);
        return true;
    }
    QList<TEntry> Entries() const { return FEntries.values(); }
    void Clear() { FEntries.clear(); }

private:
    static QString Key(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        return QStringLiteral("%1|%2|%3").arg(int(kind)).arg(rowId).arg(table.toLower());
    }

    QHash<QString, TEntry> FEntries;
};

// Takes a lock for this connection: from the engine the first time, counted after that. A
// record or table lock held again is simply held; every open of a table counts.
template <class TAcquire>
bool CountedLock(TLockCounts& held, const QString& table, TDbLockKind kind, qint64 rowId,
                 TAcquire acquire)
{
    int& count = held(table, kind, rowId);
    if (count > 0 && kind != TDbLockKind::lkOpenShared && kind != TDbLockKind::lkOpenExclusive)
        return true;
    if (count == 0 && !acquire()) {
        held.Remove(table, kind, rowId);
        return false;
    }
    ++count;
    return true;
}

// Embedded: rows of the lock table, written by the owner and removed on release; rows whose
// owner is gone (its process ended, or its connection in this process closed) are cleared by
// whoever meets them.
class TSqliteLockManager : public TDbLockManager
{
public:
    explicit TSqliteLockManager(TDbDatabase& db)
        : TDbLockManager(db)
    {
        ClearStale();
    }

    bool Attempt(const QString& table, TDbLockKind kind, qint64 rowId, int waitMs) override
    {
        return CountedLock(FHeld, table, kind, rowId, [&] {
            // A lock that another connection holds is seen by reading: only a free one waits
            // for the write that records it, and that wait is bounded by the caller's.
            if (Conflicting(table, kind, rowId))
                return false;
            const int previous = FDb.Wait();
            FDb.ApplyWait(waitMs);
            const auto restore = qScopeGuard([&] { FDb.ApplyWait(previous); });
            try {
                TDbTransactionScope scope(FDb);
                ClearStale();
                if (Conflicting(table, kind, rowId))
                    return false;
                InsertRow(table.toLower(), kind, rowId);
                scope.Commit();
                return true;
            } catch (const EDbLockError&) {
                FRefusal.Busy = true;
                return false;
            }
        });
    }

    void Unlock(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        if (!FHeld.ReleaseOne(table, kind, rowId))
            return;
        FDb.Execute(
            QStringLiteral(
                "DELETE FROM __qv_locks WHERE tbl = ? AND kind = ? AND rid = ? AND owner = ?"),
            {table.toLower(), int(kind), rowId, FDb.ConnectionId()});
    }

    bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        return Conflicting(table, kind, rowId);
    }

    int ClearLocksOfHost(const QString& host) override
    {
        if (host.compare(HostName(), Qt::CaseInsensitive) == 0)
            throw EDbError(
                QStringLiteral("Locks of this computer are cleared when their owners end"),
                DbErrorCode::BadState);
        QSqlQuery q = FDb.Execute(QStringLiteral("DELETE FROM __qv_locks WHERE host = ?"), {host});
        return q.numRowsAffected();
    }

    void ReleaseAll() override
    {
        FHeld.Clear();
        FDb.Execute(QStringLiteral("DELETE FROM __qv_locks WHERE owner = ?"), {FDb.ConnectionId()});
    }

    // Lock rows written inside the transaction went with it; the locks themselves are still held.
    void AfterRollback() override
    {
        for (const auto& entry : FHeld.Entries()) {
            if (entry.Count <= 0)
                continue;
            QSqlQuery q = FDb.Execute(
                QStringLiteral("SELECT 1 FROM __qv_locks WHERE tbl = ? AND kind = ? AND rid = ? "
                               "AND owner = ?"),
                {entry.Table, int(entry.Kind), entry.RowId, FDb.ConnectionId()});
            if (q.next())
                continue;
            q.finish();
            InsertRow(entry.Table, entry.Kind, entry.RowId);
        }
    }

private:
    // A write of its own, or a savepoint inside the caller's transaction.
    class TDbTransactionScope
    {
    public:
        explicit TDbTransactionScope(TDbDatabase& db)
            : FDb(db)
        {
            FDb.StartTransaction();
        }
        ~TDbTransactionScope()
        {
            if (!FDone)
                try {
                    FDb.Rollback();
                } catch (...) {
                }
        }
        void Commit()
        {
            FDone = true;
            FDb.Commit();
        }

    private:
        TDbDatabase& FDb;
        bool FDone = false;
    };

    // Notes the holder's computer when it is another one.
    bool Conflicting(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        FRefusal = TDbLockRefusal();
        for (TDbLockKind held : ConflictingKinds(kind)) {
            QSqlQuery q = FDb.Execute(
                QStringLiteral(
                    "SELECT owner, pid, host, stamp FROM __qv_locks WHERE tbl = ? AND kind = ? "
                    "AND rid = ? AND owner <> ?"),
                {table.toLower(), int(held), held == TDbLockKind::lkRecord ? rowId : 0,
                 FDb.ConnectionId()});
            while (q.next()) {
                const QString host = q.value(2).toString();
                if (OwnerAlive(q.value(0).toString(), q.value(1).toLongLong(), host,
                               q.value(3).toString())) {
                    if (host != HostName())
                        FRefusal.Host = host;
                    return true;
                }
            }
        }
        return false;
    }

    void InsertRow(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        FDb.Execute(
            QStringLiteral(
                "INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) VALUES (?, ?, ?, "
                "?, ?, ?, ?)"),
            {table, int(kind), rowId, FDb.ConnectionId(), qint64(getpid()), HostName(),
             OwnStamp()});
    }

    static bool OwnerAlive(const QString& owner, qint64 pid, const QString& host,
                           const QString& stamp)
    {
        if (pid <= 0)
            return false; // no process ever had that number
        if (host != HostName())
            return true; // another machine's owner cannot be checked from here
        if (pid == qint64(getpid()) && stamp == OwnStamp())
            return TDbDatabase::IsLiveConnection(owner);
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            return false;
        return stamp == ProcessStamp(pid);
    }

    void ClearStale()
    {
        QSqlQuery q =
            FDb.Execute(QStringLiteral("SELECT DISTINCT owner, pid, host, stamp FROM __qv_locks"));
        QStringList gone;
        while (q.next())
            if (!OwnerAlive(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString(),
                            q.value(3).toString()))
                gone << q.value(0).toString();
        q.finish();
        for (const auto& owner : gone)
            FDb.Execute(QStringLiteral("DELETE FROM __qv_locks WHERE owner = ?"), {owner});
    }

    TLockCounts FHeld;
};

// Server: advisory locks of the connection, one 64-bit key per lock; shared for reading and
// for plain opens, exclusive otherwise.
class TPgLockManager : public TDbLockManager
{
public:
    using TDbLockManager::TDbLockManager;

    bool Attempt(const QString& table, TDbLockKind kind, qint64 rowId, int) override
    {
        return CountedLock(FHeld, table, kind, rowId, [&] {
            QSqlQuery q =
                FDb.Execute(QStringLiteral("SELECT %1(?)")
                                .arg(Shared(kind) ? QStringLiteral("pg_try_advisory_lock_shared")
                                                  : QStringLiteral("pg_try_advisory_lock")),
                            {Key(table, kind, rowId)});
            return q.next() && q.value(0).toBool();
        });
    }

    void Unlock(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        if (!FHeld.ReleaseOne(table, kind, rowId))
            return;
        FDb.Execute(QStringLiteral("SELECT %1(?)")
                        .arg(Shared(kind) ? QStringLiteral("pg_advisory_unlock_shared")
                                          : QStringLiteral("pg_advisory_unlock")),
                    {Key(table, kind, rowId)});
    }

    bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        for (TDbLockKind held : ConflictingKinds(kind)) {
            const qint64 key = Key(table, held, held == TDbLockKind::lkRecord ? rowId : 0);
            QSqlQuery q = FDb.Execute(
                QStringLiteral(
                    "SELECT count(*) FROM pg_locks WHERE locktype = "
                    "'advisory' AND granted AND pid <> "
                    "pg_backend_pid() AND objsubid = 1 AND database = (SELECT oid FROM pg_database "
                    "WHERE datname = current_database()) AND "
                    "((classid::bigint << 32) | objid::bigint) = ? "
                    "AND mode = ?"),
                {key,
                 Shared(held) ? QStringLiteral("ShareLock") : QStringLiteral("ExclusiveLock")});
            if (q.next() && q.value(0).toLongLong() > 0)
                return true;
        }
        return false;
    }

    void ReleaseAll() override
    {
        FHeld.Clear();
        FDb.Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }

private:
    static bool Shared(TDbLockKind kind)
    {
        return kind == TDbLockKind::lkTableRead || kind == TDbLockKind::lkOpenShared;
    }

    // Read and write table locks share one key, as do shared and exclusive opens: the lock
    // modes make them conflict.
    static qint64 Key(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        QString group;
        switch (kind) {
        case TDbLockKind::lkRecord:
            group = QStringLiteral("R");
            break;
        case TDbLockKind::lkTableRead:
        case TDbLockKind::lkTableWrite:
            group = QStringLiteral("T");
            break;
        case TDbLockKind::lkOpenShared:
        case TDbLockKind::lkOpenExclusive:
            group = QStringLiteral("O");
            break;
        }
        const QByteArray text =
            QStringLiteral("%1|%2|%3").arg(group, table.toLower()).arg(rowId).toUtf8();
        const QByteArray hash = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
        qint64 key = 0;
        for (int i = 0; i < 8; ++i)
            key = (key << 8) | quint8(hash[i]);
        return key;
    }

    TLockCounts FHeld;
};

} // namespace

bool TDbLockManager::TryLock(const QString& table, TDbLockKind kind, qint64 rowId)
{
    FRefusal = TDbLockRefusal();
    return Attempt(table, kind, rowId, 0);
}

bool TDbLockManager::Lock(const QString& table, TDbLockKind kind, qint64 rowId, int timeOutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        FRefusal = TDbLockRefusal();
        const qint64 left = std::max<qint64>(0, qint64(timeOutMs) - timer.elapsed());
        if (Attempt(table, kind, rowId, int(left)))
            return true;
        if (timer.elapsed() >= timeOutMs)
            return false;
        QThread::msleep(ulong(std::clamp<qint64>(qint64(timeOutMs) - timer.elapsed(), 1, 25)));
    }
}

int TDbLockManager::ClearLocksOfHost(const QString&)
{
    return 0; // server locks go with the sessions that hold them
}

namespace {

// A read-only connection can write no lock rows and changes nothing a lock would guard: it
// reads what was committed, as any reader does.
class TReadOnlyLockManager : public TDbLockManager
{
public:
    using TDbLockManager::TDbLockManager;
    bool Attempt(const QString&, TDbLockKind kind, qint64, int) override
    {
        return kind != TDbLockKind::lkRecord && kind != TDbLockKind::lkTableWrite;
    }
    void Unlock(const QString&, TDbLockKind, qint64) override {}
    bool HeldByOther(const QString&, TDbLockKind, qint64) override { return false; }
    void ReleaseAll() override {}
};

} // namespace

std::unique_ptr<TDbLockManager> TDbLockManager::Create(TDbDatabase& db)
{
    if (db.ReadOnly() && db.ServerMode() == TDbServerMode::smEmbedded)
        return std::make_unique<TReadOnlyLockManager>(db);
    if (db.ServerMode() == TDbServerMode::smEmbedded)
        return std::make_unique<TSqliteLockManager>(db);
    return std::make_unique<TPgLockManager>(db);
}
