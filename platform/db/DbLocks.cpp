#include "platform/db/DbLocks.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbServerWatch.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <sqlite3.h>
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

    static QString Key(const QString& table, TDbLockKind kind, qint64 rowId)
    {
        return QStringLiteral("%1|%2|%3").arg(int(kind)).arg(rowId).arg(table.toLower());
    }

private:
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

// Embedded opens of tables: a byte per table in a file beside the dataset, locked by the
// connection's own open file description (read for a shared open, write for an exclusive one).
// Taking such a lock never waits for another connection's write to the dataset, and the system
// drops the locks of a connection that closes or a process that ends.
class TOpenLocks
{
public:
    explicit TOpenLocks(QString path)
        : FPath(std::move(path))
    {}
    ~TOpenLocks() { ReleaseAll(); }
    TOpenLocks(const TOpenLocks&) = delete;
    TOpenLocks& operator=(const TOpenLocks&) = delete;

    // Sets this connection's lock of the table: none, shared or exclusive. False when another
    // connection's lock is in the way (the lock stays as it was).
    bool Set(const QString& table, short type)
    {
        if (FFd < 0 && type == F_UNLCK)
            return true;
        struct flock lock = Range(table, type);
        if (::fcntl(Fd(), F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES)
            Fail();
        return false;
    }

    // Whether another connection holds a lock of the table that conflicts with one of this type.
    bool HeldByOther(const QString& table, short type)
    {
        struct flock lock = Range(table, type);
        if (::fcntl(Fd(), F_OFD_GETLK, &lock) != 0)
            Fail();
        return lock.l_type != F_UNLCK;
    }

    void ReleaseAll()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int Fd()
    {
        if (FFd < 0) {
            // not a database file: the shared opens of tables, beside it
            FFd = ::open(QFile::encodeName(FPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        }
        if (FFd < 0)
            Fail();
        return FFd;
    }

    [[noreturn]] void Fail() const
    {
        throw EDbError(QStringLiteral("Cannot lock %1: %2")
                           .arg(FPath, QString::fromLocal8Bit(std::strerror(errno))),
                       DbErrorCode::Locked);
    }

    static struct flock Range(const QString& table, short type)
    {
        const QByteArray hash =
            QCryptographicHash::hash(table.toLower().toUtf8(), QCryptographicHash::Sha256);
        qint64 offset = 0;
        for (int i = 0; i < 8; ++i)
            offset = (offset << 8) | quint8(hash[i]);
        struct flock lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = off_t(offset & ((qint64(1) << 62) - 1));
        lock.l_len = 1;
        return lock;
    }

    QString FPath;
    int FFd = -1;
};

// A lock's row: its table, kind and row id, the owner's connection, process, computer and stamp.
constexpr const char* InsertLockRowSql =
    "INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) VALUES (?, ?, ?, ?, ?, ?, ?)";

QString DatasetFile(const TDbDatabase& db)
{
    return db.DatabaseFile().isEmpty() ? QDir(db.DataFolder()).filePath(DatasetFileName)
                                       : db.DatabaseFile();
}

// The row of a lock taken on a connection whose writes wait for the reading of the file's pages
// (TDbDatabase::PagesCleared): written on a connection of its own, in the owner's name, as soon
// as the pages are found whole, so that the owner goes on meanwhile. Until then the lock is held
// by its byte lock alone, which every connection on this computer meets; no row is written for a
// damaged file, nor once the lock was given up.
class TDeferredLockRow
{
public:
    TDeferredLockRow(const TDbDatabase& owner, QString file, QString table, TDbLockKind kind,
                     qint64 rowId)
        : FState(std::make_shared<TState>())
    {
        FWriting =
            std::async(std::launch::async,
                       [state = FState, verdict = owner.PagesVerdict(), file = std::move(file),
                        row = TRow{std::move(table), int(kind), rowId, owner.ConnectionId()}] {
                           try {
                               if (verdict())
                                   Write(*state, file, row);
                           } catch (...) {
                               // Pages that could not be read leave the lock to its byte lock, as a
                               // damaged file does: the owner's writes are refused all the same.
                           }
                       });
    }
    // Waits for the writing to end.
    ~TDeferredLockRow() { GiveUp(); }
    TDeferredLockRow(const TDeferredLockRow&) = delete;
    TDeferredLockRow& operator=(const TDeferredLockRow&) = delete;

    // No row is written from now on; true when one was written before.
    bool GiveUp()
    {
        {
            std::lock_guard lock(FState->Mutex);
            FState->GivenUp = true;
        }
        if (FWriting.valid())
            FWriting.wait();
        return FState->Written;
    }

private:
    struct TState
    {
        std::mutex Mutex;
        bool GivenUp = false;
        bool Written = false;
    };
    struct TRow
    {
        QString Table;
        int Kind;
        qint64 RowId;
        QString Owner;
    };

    static void Write(TState& state, const QString& file, const TRow& row);

    std::shared_ptr<TState> FState;
    std::future<void> FWriting;
};

void TDeferredLockRow::Write(TState& state, const QString& file, const TRow& row)
{
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &opened,
                                   SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
    if (rc != SQLITE_OK)
        return;
    // The owner's own writes go first: the row waits for each of them only briefly, so that
    // giving the lock up never waits long for it.
    sqlite3_busy_timeout(db.get(), 100);
    const QByteArray table = row.Table.toUtf8();
    const QByteArray owner = row.Owner.toUtf8();
    const QByteArray host = HostName().toUtf8();
    const QByteArray stamp = OwnStamp().toUtf8();
    for (;;) {
        {
            std::lock_guard lock(state.Mutex);
            if (state.GivenUp)
                return;
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v2(db.get(), InsertLockRowSql, -1, &prepared, nullptr) !=
                SQLITE_OK) {
                sqlite3_finalize(prepared);
                return;
            }
            const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(prepared,
                                                                               sqlite3_finalize);
            sqlite3_bind_text(prepared, 1, table.constData(), int(table.size()), SQLITE_STATIC);
            sqlite3_bind_int(prepared, 2, row.Kind);
            sqlite3_bind_int64(prepared, 3, row.RowId);
            sqlite3_bind_text(prepared, 4, owner.constData(), int(owner.size()), SQLITE_STATIC);
            sqlite3_bind_int64(prepared, 5, qint64(getpid()));
            sqlite3_bind_text(prepared, 6, host.constData(), int(host.size()), SQLITE_STATIC);
            sqlite3_bind_text(prepared, 7, stamp.constData(), int(stamp.size()), SQLITE_STATIC);
            const int step = sqlite3_step(prepared);
            if (step == SQLITE_DONE) {
                state.Written = true;
                return;
            }
            if (step != SQLITE_BUSY && step != SQLITE_LOCKED)
                return;
        }
        QThread::msleep(25);
    }
}

// Embedded: rows of the lock table, written by the owner and removed on release; rows whose
// owner is gone (its process ended, or its connection in this process closed) are cleared by
// whoever meets them. Shared opens of tables write no row: they are byte locks (TOpenLocks),
// which exclusive opens take too.
class TSqliteLockManager : public TDbLockManager
{
public:
    explicit TSqliteLockManager(TDbDatabase& db)
        : TDbLockManager(db)
        , FOpens(DatasetFile(db) + QStringLiteral("-opens"))
        , FFile(DatasetFile(db))
    {
        // Rows of owners that are gone count for nothing and are cleared by the next lock
        // written; an open does not wait for another connection's write to clear them now, nor
        // for the reading of the file's pages that a connection opened on its header awaits
        // before it writes.
        if (!FDb.PagesCleared())
            return;
        const TDbWaitBound noWait(FDb, 0);
        try {
            ClearStale();
        } catch (const EDbLockError&) {
        }
    }

    bool Attempt(const QString& table, TDbLockKind kind, qint64 rowId, int waitMs) override
    {
        return CountedLock(FHeld, table, kind, rowId, [&] {
            // A lock that another connection holds is seen by reading: only a free one waits
            // for the write that records it, and that wait is bounded by the caller's.
            if (Conflicting(table, kind, rowId))
                return false;
            if (kind == TDbLockKind::lkOpenShared)
                return FOpens.Set(table, OpenLockType(table, true, false));
            if (kind == TDbLockKind::lkOpenExclusive &&
                !FOpens.Set(table, OpenLockType(table, true, true)))
                return false;
            if (kind == TDbLockKind::lkOpenExclusive && !FDb.PagesCleared()) {
                FDeferred[TLockCounts::Key(table, kind, rowId)] =
                    std::make_unique<TDeferredLockRow>(FDb, FFile, table.toLower(), kind, rowId);
                return true;
            }
            const bool written = WriteLock(table, kind, rowId, waitMs);
            if (!written && kind == TDbLockKind::lkOpenExclusive)
                FOpens.Set(table, OpenLockType(table, false, false));
            return written;
        });
    }

    void Unlock(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        if (!FHeld.ReleaseOne(table, kind, rowId))
            return;
        if (kind == TDbLockKind::lkOpenShared || kind == TDbLockKind::lkOpenExclusive)
            FOpens.Set(table, OpenLockType(table, false, false));
        if (kind == TDbLockKind::lkOpenShared ||
            !GiveUpDeferred(TLockCounts::Key(table, kind, rowId)))
            return;
        FReleased << TReleased{table.toLower(), kind, rowId};
        TryDeleteReleased();
    }

    bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        if (!FReleased.isEmpty()) {
            const TDbWaitBound noWait(FDb, 0);
            TryDeleteReleased();
        }
        // This computer's opens are seen from their byte locks, whose rows may be still to come.
        if ((kind == TDbLockKind::lkOpenExclusive && FOpens.HeldByOther(table, F_WRLCK)) ||
            (kind == TDbLockKind::lkOpenShared && FOpens.HeldByOther(table, F_RDLCK)))
            return true;
        // Every write asks this of its table. Inside a write transaction no other connection can
        // write a lock row, so a table found free stays free until the transaction ends.
        const qint64 transaction = FDb.WriteTransaction();
        const bool tableLevel =
            kind == TDbLockKind::lkTableRead || kind == TDbLockKind::lkTableWrite;
        if (tableLevel && transaction != 0) {
            if (transaction != FFreeTablesTransaction) {
                FFreeTables.clear();
                FFreeTablesTransaction = transaction;
            }
            const auto key = qMakePair(table.toLower(), int(kind));
            if (FFreeTables.contains(key)) {
                FRefusal = TDbLockRefusal();
                return false;
            }
            if (Conflicting(table, kind, rowId))
                return true;
            FFreeTables.insert(key);
            return false;
        }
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

    // A connection has rows in the lock table only while it holds a lock other than a shared
    // open, or gave one up while the dataset was busy: one without such rows closes without
    // waiting for another connection's write.
    void ReleaseAll() override
    {
        bool rowsLeft = !FReleased.isEmpty();
        for (const auto& entry : FHeld.Entries())
            if (entry.Count > 0 && entry.Kind != TDbLockKind::lkOpenShared &&
                GiveUpDeferred(TLockCounts::Key(entry.Table, entry.Kind, entry.RowId)))
                rowsLeft = true;
        FHeld.Clear();
        FReleased.clear();
        FOpens.ReleaseAll();
        if (rowsLeft)
            FDb.Execute(QStringLiteral("DELETE FROM __qv_locks WHERE owner = ?"),
                        {FDb.ConnectionId()});
    }

    // Lock rows written inside the transaction went with it; the locks themselves are still held.
    void AfterRollback() override
    {
        for (const auto& entry : FHeld.Entries()) {
            // A row still to come is written on a connection of its own, outside the
            // transaction.
            if (entry.Count <= 0 || entry.Kind == TDbLockKind::lkOpenShared ||
                FDeferred.count(TLockCounts::Key(entry.Table, entry.Kind, entry.RowId)) > 0)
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
    // True when the lock has a row to remove: not one still to come, which is given up.
    bool GiveUpDeferred(const QString& key)
    {
        const auto deferred = FDeferred.find(key);
        if (deferred == FDeferred.end())
            return true;
        const bool written = deferred->second->GiveUp();
        FDeferred.erase(deferred);
        return written;
    }

    // The byte lock that the table's opens on this connection need, with one being taken
    // (exclusive or not) or, with taking false, after one was given up.
    short OpenLockType(const QString& table, bool taking, bool exclusive) const
    {
        if ((taking && exclusive) || FHeld.Held(table, TDbLockKind::lkOpenExclusive, 0))
            return F_WRLCK;
        if (taking || FHeld.Held(table, TDbLockKind::lkOpenShared, 0))
            return F_RDLCK;
        return F_UNLCK;
    }

    // Records a lock as a row, within the one write that checks no other holds it.
    bool WriteLock(const QString& table, TDbLockKind kind, qint64 rowId, int waitMs)
    {
        const TDbWaitBound bound(FDb, waitMs);
        try {
            TDbTransactionScope scope(FDb);
            ClearStale();
            if (Conflicting(table, kind, rowId))
                return false;
            // Rows of locks given up while the dataset was busy go first: one of them may be
            // this very lock, taken again.
            DeleteReleased();
            InsertRow(table.toLower(), kind, rowId);
            scope.Commit();
            return true;
        } catch (const EDbLockError&) {
            FRefusal.Busy = true;
            return false;
        }
    }

    // Another connection's write may outlast the wait for removing a lock's row: the lock is
    // given up all the same, and its row goes with this connection's next look at or write of
    // a lock, or its close.
    void TryDeleteReleased()
    {
        try {
            DeleteReleased();
        } catch (const EDbLockError&) {
        }
    }

    // Removes the rows of the locks given up; those it cannot remove now stay listed.
    void DeleteReleased()
    {
        while (!FReleased.isEmpty()) {
            const TReleased& lock = FReleased.constFirst();
            TDbCachedQuery(FDb, QStringLiteral("DELETE FROM __qv_locks WHERE tbl = ? AND kind = ? "
                                               "AND rid = ? AND owner = ?"))
                .Run({lock.Table, int(lock.Kind), lock.RowId, FDb.ConnectionId()});
            FReleased.removeFirst();
        }
    }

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
            TDbCachedQuery lookup(
                FDb,
                QStringLiteral(
                    "SELECT owner, pid, host, stamp FROM __qv_locks WHERE tbl = ? AND kind = ? "
                    "AND rid = ? AND owner <> ?"));
            QSqlQuery& q =
                lookup.Run({table.toLower(), int(held), held == TDbLockKind::lkRecord ? rowId : 0,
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
        TDbCachedQuery(FDb, QString::fromLatin1(InsertLockRowSql))
            .Run({table, int(kind), rowId, FDb.ConnectionId(), qint64(getpid()), HostName(),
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
        QStringList gone;
        {
            TDbCachedQuery owners(
                FDb, QStringLiteral("SELECT DISTINCT owner, pid, host, stamp FROM __qv_locks"));
            QSqlQuery& q = owners.Run({});
            while (q.next())
                if (!OwnerAlive(q.value(0).toString(), q.value(1).toLongLong(),
                                q.value(2).toString(), q.value(3).toString()))
                    gone << q.value(0).toString();
        }
        for (const auto& owner : gone)
            FDb.Execute(QStringLiteral("DELETE FROM __qv_locks WHERE owner = ?"), {owner});
    }

    // Locks given up whose rows are still to be removed.
    struct TReleased
    {
        QString Table;
        TDbLockKind Kind;
        qint64 RowId;
    };

    TLockCounts FHeld;
    QList<TReleased> FReleased;
    TOpenLocks FOpens;
    // The dataset file, for the rows written on a connection of their own.
    QString FFile;
    // Rows of locks held, still to be written (by TLockCounts' key); each waits for its
    // writing to end when it goes.
    std::map<QString, std::unique_ptr<TDeferredLockRow>> FDeferred;
    // Table locks (lower-case table, kind) found free of other holders in the write transaction.
    QSet<QPair<QString, int>> FFreeTables;
    qint64 FFreeTablesTransaction = 0;
};

// Server: advisory locks of the connection, one 64-bit key per lock; shared for reading and
// for plain opens, exclusive otherwise.
class TPgLockManager : public TDbLockManager
{
public:
    using TDbLockManager::TDbLockManager;

    bool Attempt(const QString& table, TDbLockKind kind, qint64 rowId, int) override
    {
        UnlockPostponed();
        return CountedLock(FHeld, table, kind, rowId, [&] {
            TDbCachedQuery attempt(
                FDb, Shared(kind) ? QStringLiteral("SELECT pg_try_advisory_lock_shared(?)")
                                  : QStringLiteral("SELECT pg_try_advisory_lock(?)"));
            QSqlQuery& q = attempt.Run({Key(table, kind, rowId)});
            return q.next() && q.value(0).toBool();
        });
    }

    void Unlock(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        if (!FHeld.ReleaseOne(table, kind, rowId))
            return;
        // A failed transaction takes no statement, not even the release of a lock, and would
        // hide the failure behind its own refusal: the lock goes once it is rolled back.
        if (TDbServerWatch::TransactionFailed(FDb.Connection())) {
            FPostponed.append({Key(table, kind, rowId), Shared(kind)});
            return;
        }
        UnlockPostponed();
        ReleaseKey(Key(table, kind, rowId), Shared(kind));
    }

    void AfterRollback() override { UnlockPostponed(); }

    // The lock of this kind is tried and let go at once: the server grants it unless another
    // session holds one that conflicts (the modes conflict as the kinds do, and a session's own
    // locks never conflict with it), which asks no more than the one lock's entry.
    bool HeldByOther(const QString& table, TDbLockKind kind, qint64 rowId) override
    {
        TDbCachedQuery probe(
            FDb, Shared(kind)
                     ? QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock_shared(?) THEN NOT "
                                      "pg_advisory_unlock_shared(?) ELSE true END")
                     : QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(?) THEN NOT "
                                      "pg_advisory_unlock(?) ELSE true END"));
        const qint64 key = Key(table, kind, kind == TDbLockKind::lkRecord ? rowId : 0);
        QSqlQuery& q = probe.Run({key, key});
        return q.next() && q.value(0).toBool();
    }

    void ReleaseAll() override
    {
        FHeld.Clear();
        FPostponed.clear();
        FDb.Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }

private:
    void ReleaseKey(qint64 key, bool shared)
    {
        // A connection the server ended took its session's locks with it.
        if (!FDb.Connection().isOpen())
            return;
        TDbCachedQuery(FDb, shared ? QStringLiteral("SELECT pg_advisory_unlock_shared(?)")
                                   : QStringLiteral("SELECT pg_advisory_unlock(?)"))
            .Run({key});
    }

    // Locks let go while the transaction had failed, released once it takes statements again
    // (rolled back, or back at a savepoint).
    void UnlockPostponed()
    {
        if (FPostponed.isEmpty() || TDbServerWatch::TransactionFailed(FDb.Connection()))
            return;
        while (!FPostponed.isEmpty()) {
            const auto [key, shared] = FPostponed.constFirst();
            FPostponed.removeFirst();
            ReleaseKey(key, shared);
        }
    }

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
    QList<QPair<qint64, bool>> FPostponed;
};

} // namespace

bool TDbLockManager::TryLock(const QString& table, TDbLockKind kind, qint64 rowId)
{
    FRefusal = TDbLockRefusal();
    return Attempt(table, kind, rowId, 0);
}

bool TDbLockManager::Lock(const QString& table, TDbLockKind kind, qint64 rowId, int timeOutMs)
{
    timeOutMs = std::min(timeOutMs, FDb.WaitLeft(timeOutMs));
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
