#include "platform/db/DbDatabase.h"

#include "platform/db/DbBackup.h"
#include "platform/db/DbDataStamp.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbServerHandle.h"
#include "platform/db/DbServerWatch.h"
#include "platform/db/DbTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <future>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The connections of this process that are open; an embedded lock whose owner is not among
// them (and whose process is this one) was left behind and counts for nothing.
std::mutex LiveMutex;
std::set<QString> LiveConnections;

// A statement that may stop half-way (one with triggers or constraints inside a transaction)
// keeps the pages it changes in a statement journal. The engine's own threshold of 64 KiB is
// about what one row with its indices and triggers changes, so most single-row writes would
// write their journal to a temporary file; a few MiB keep them in memory while a statement over
// a whole table still spills. The engine takes this only before its first connection.
const int StatementJournalSpill = 4 * 1024 * 1024;

void ConfigureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, StatementJournalSpill);
        // Counting memory takes one lock for every allocation of every connection: connections
        // reading a large schema at once on several threads would queue on it.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

int CompareIgnoringCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QString left = QString::fromRawData(static_cast<const QChar*>(a), lengthA / 2);
    const QString right = QString::fromRawData(static_cast<const QChar*>(b), lengthB / 2);
    return left.compare(right, Qt::CaseInsensitive);
}

// A date ("2024-02-29") or date-time ("2024-02-29 13:45:30", "...T13:45:30.005") text in the
// stored date-time form, so that a date compares as its midnight, as the server compares a date
// with a timestamp. Anything else stays as it is.
int CanonicalDate(int length, const char* text, char* out)
{
    auto digits = [&](int from, int count) {
        for (int i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
        return true;
    };
    const bool date = length >= 10 && digits(0, 4) && text[4] == '-' && digits(5, 2) &&
                      text[7] == '-' && digits(8, 2);
    const bool time = length >= 19 && (text[10] == ' ' || text[10] == 'T') && digits(11, 2) &&
                      text[13] == ':' && digits(14, 2) && text[16] == ':' && digits(17, 2);
    const bool fraction = length == 23 && text[19] == '.' && digits(20, 3);
    if (!date || !(length == 10 || (time && (length == 19 || fraction)))) {
        std::memcpy(out, text, size_t(qMin(length, 23)));
        return -1;
    }
    // `out` is a field of 23 characters, not a C string.
    std::memcpy(out, "0000-00-00T00:00:00.000", 23); // NOLINT(bugprone-not-null-terminated-result)
    std::memcpy(out, text, size_t(length));
    out[10] = 'T';
    return 23;
}

int CompareDates(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    char left[23];
    char right[23];
    const int canonicalA = CanonicalDate(lengthA, static_cast<const char*>(a), left);
    const int canonicalB = CanonicalDate(lengthB, static_cast<const char*>(b), right);
    const char* textA = canonicalA < 0 ? static_cast<const char*>(a) : left;
    const char* textB = canonicalB < 0 ? static_cast<const char*>(b) : right;
    const int sizeA = canonicalA < 0 ? lengthA : canonicalA;
    const int sizeB = canonicalB < 0 ? lengthB : canonicalB;
    const int common = std::memcmp(textA, textB, size_t(qMin(sizeA, sizeB)));
    return common != 0 ? common : sizeA - sizeB;
}

// A 64-bit fingerprint of the values as stored: type and bytes of each, so that a null, an
// empty text, an empty blob and a zero all differ (FNV-1a).
void RowVersion(sqlite3_context* context, int count, sqlite3_value** values)
{
    quint64 hash = 14695981039346656037ULL;
    auto add = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
    };
    for (int i = 0; i < count; ++i) {
        const int type = sqlite3_value_type(values[i]);
        add(&type, sizeof type);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(values[i]);
            add(&v, sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(values[i]);
            add(&v, sizeof v);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = type == SQLITE_TEXT
                                   ? static_cast<const void*>(sqlite3_value_text(values[i]))
                                   : sqlite3_value_blob(values[i]);
            const int size = sqlite3_value_bytes(values[i]);
            add(&size, sizeof size);
            if (data)
                add(data, size_t(size));
            break;
        }
        default:
            break;
        }
    }
    sqlite3_result_int64(context, sqlite3_int64(hash));
}

// A ledger amount signed by its entry type: entry types 1 to 10 take from the account's
// balance, so their non-zero amounts count negative. The server has the same function (created
// with the schema objects) for the ledger's queries that run on either engine.
void SignedAmount(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const int type = sqlite3_value_int(values[0]);
    const double amount = sqlite3_value_double(values[1]);
    sqlite3_result_double(context, type >= 1 && type <= 10 && amount != 0 ? -amount : amount);
}

// A transaction's number as the ledger shows it (DatePartAndNumberText of the datasets): the
// month of its period, then the number padded to four digits. Numbers outside 0 to 9999 are
// written as they are, as the server's function writes them.
void TransNumText(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL ||
        sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* period = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    const QDateTime date = TDbDialect::ParseDateTime(QString::fromUtf8(period));
    if (!date.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 number = sqlite3_value_int64(values[0]);
    const QString digits = number >= 0 && number <= 9999
                               ? QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'))
                               : QString::number(number);
    const QByteArray text = (QString::number(date.date().month()) + digits).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

const char* const CatalogueSqlite[] = {
    "CREATE TABLE IF NOT EXISTS __qv_tabledefs (name TEXT PRIMARY KEY, definition TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS __qv_autoinc (tbl TEXT NOT NULL, fld TEXT NOT NULL, "
    "seq INTEGER NOT NULL, PRIMARY KEY (tbl, fld))",
    "CREATE TABLE IF NOT EXISTS __qv_locks (tbl TEXT NOT NULL, kind INTEGER NOT NULL, "
    "rid INTEGER NOT NULL, owner TEXT NOT NULL, pid INTEGER NOT NULL, host TEXT NOT NULL, "
    "stamp TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS __qv_locks_key ON __qv_locks (tbl, kind, rid)",
};
// What CatalogueSqlite makes, as the file's schema names it.
const char* const CatalogueNamesSqlite =
    "'__qv_tabledefs', '__qv_autoinc', '__qv_locks', '__qv_locks_key'";
constexpr int CatalogueNameCountSqlite = 4;

const char* const AutoIncBodyPg =
    " DECLARE v bigint; s regclass := TG_ARGV[1]::regclass; "
    "BEGIN v := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint; "
    "IF v IS NULL THEN "
    "NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], nextval(s))); "
    "ELSE PERFORM setval(s, GREATEST(v, COALESCE(pg_sequence_last_value(s), 0))); END IF; "
    "RETURN NEW; END ";

QStringList CataloguePg()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS __qv_tabledefs (name TEXT PRIMARY KEY, "
                           "definition TEXT NOT NULL)"),
            QStringLiteral("CREATE OR REPLACE FUNCTION __qv_autoinc() RETURNS trigger LANGUAGE "
                           "plpgsql AS $f$%1$f$")
                .arg(QString::fromLatin1(AutoIncBodyPg))};
}

} // namespace

bool IsDatasetEngineFile(const QString& relativePath)
{
    return relativePath == DatasetFileName ||
           (relativePath.startsWith(DatasetFileName + QLatin1Char('-')) &&
            !relativePath.contains(QLatin1Char('/')));
}

TDbDatabase::TDbDatabase()
    : TDbDatabase(std::make_shared<TDbSession>())
{}

TDbDatabase::TDbDatabase(std::shared_ptr<TDbSession> session)
    : FSession(std::move(session))
{
    if (!FSession)
        FSession = std::make_shared<TDbSession>();
}

TDbDatabase::~TDbDatabase()
{
    try {
        Close();
    } catch (...) {
    }
}

void TDbDatabase::SetSession(std::shared_ptr<TDbSession> session)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the session of an open database"),
                       DbErrorCode::BadState);
    FSession = session ? std::move(session) : std::make_shared<TDbSession>();
}

TDbServerMode TDbDatabase::ServerMode() const
{
    return FSession->ServerMode();
}

void TDbDatabase::SetAliasName(const QString& name)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the alias of an open database"),
                       DbErrorCode::BadState);
    FAliasName = name;
}

void TDbDatabase::SetAliasPath(const QString& path)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the alias path of an open database"),
                       DbErrorCode::BadState);
    FAliasPath = path;
}

void TDbDatabase::SetDatabaseFile(const QString& path)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the file of an open database"),
                       DbErrorCode::BadState);
    FDatabaseFile = path;
}

void TDbDatabase::SetReadOnly(bool value)
{
    if (FActive)
        throw EDbError(QStringLiteral("Cannot change the access mode of an open database"),
                       DbErrorCode::BadState);
    FReadOnly = value;
}

QString DatasetTableText(const QString& folder, const QString& table, const QString& file)
{
    const QString path = folder.isEmpty() ? file : QDir(folder).filePath(file);
    return QStringLiteral("%1 in %2").arg(table, QDir::toNativeSeparators(path));
}

QString TDbDatabase::DataFolder() const
{
    if (!FDatabaseFile.isEmpty())
        return QFileInfo(FDatabaseFile).absolutePath();
    return FAliasPath.isEmpty() ? FSession->GetAliasPath(FAliasName) : FAliasPath;
}

void TDbDatabase::SetTimeOut(int ms)
{
    FTimeOut = ms;
    if (FActive)
        ApplyWait(EffectiveTimeOut());
}

const TDbDialect& TDbDatabase::Dialect() const
{
    if (!FDialect)
        const_cast<TDbDatabase*>(this)->FDialect = std::make_unique<TDbDialect>(ServerMode());
    return *FDialect;
}

QString TDbDatabase::QuoteName(const QString& name) const
{
    return Dialect().QuoteName(name);
}

QSqlDatabase TDbDatabase::Connection() const
{
    RequireActive();
    return QSqlDatabase::database(FConnectionId, false);
}

TDbLockManager& TDbDatabase::Locks()
{
    RequireActive();
    return *FLocks;
}

void TDbDatabase::RequireActive() const
{
    if (!FActive)
        throw EDbError(QStringLiteral("Database is not open"), DbErrorCode::NotConnected);
}

namespace {

// Embedded: the file the engine opens.
QString DatabaseFilePath(const TDbDatabase& db)
{
    return db.DatabaseFile().isEmpty() ? QDir(db.DataFolder()).filePath(DatasetFileName)
                                       : db.DatabaseFile();
}

QString DamagedFileText(const QString& path)
{
    return QStringLiteral("The dataset file %1 is damaged").arg(path);
}

// A file itself, whatever path reaches it (a link, a relative path, another spelling).
struct TFileId
{
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator<(const TFileId& o) const
    {
        return Device != o.Device ? Device < o.Device : Inode < o.Inode;
    }
};

// The state of a database file as stat gives it (no descriptor of the file is opened).
struct TFileState
{
    TFileId Id;
    off_t Size = 0;
    timespec Modified = {};
    bool operator==(const TFileState& o) const
    {
        return Id.Device == o.Id.Device && Id.Inode == o.Id.Inode && Size == o.Size &&
               Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec;
    }
};

std::optional<TFileState> FileState(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return TFileState{TFileId{info.st_dev, info.st_ino}, info.st_size, info.st_mtim};
}

// What this process found of each file's pages, for the file as it was then. Opening a dataset
// takes several connections, on several threads at once, and reading a large file's every page
// takes a noticeable while: a file is read once for each state of it, by whatever path it is
// reached, and whoever needs it read while another connection reads it waits for that reading.
enum class TPageVerdict { pvReading, pvWhole, pvDamaged };
struct TPageCheck
{
    TFileState State;
    TPageVerdict Verdict = TPageVerdict::pvReading;
};
std::mutex CheckedMutex;
std::condition_variable CheckedChanged;
std::map<TFileId, TPageCheck> CheckedFiles;

[[noreturn]] void RaiseDamaged(const TDbDatabase& db)
{
    throw EDbError(DamagedFileText(DatabaseFilePath(db)), DbErrorCode::Damaged);
}

// The engine reads every page, so that a damaged dataset is refused before anything is written to
// it or copied from it (the connection's own settings included). False for damage.
bool PagesWhole(TDbDatabase& db)
{
    try {
        QSqlQuery q = db.Execute(QStringLiteral("PRAGMA quick_check(1)"));
        return q.next() && q.value(0).toString() == QStringLiteral("ok");
    } catch (const EDbError& e) {
        if (e.Code() != DbErrorCode::Damaged)
            throw;
        return false;
    }
}

// What is known of the pages of the file in the state it is in now: a reading, or its verdict.
// Called under CheckedMutex.
std::optional<TPageVerdict> KnownVerdict(const std::optional<TFileState>& now)
{
    if (!now)
        return std::nullopt;
    const auto known = CheckedFiles.find(now->Id);
    if (known == CheckedFiles.end() || !(known->second.State == *now))
        return std::nullopt;
    return known->second.Verdict;
}

// True when the pages of the file, as it is now, were found whole; raises the damaged error when
// they were found damaged. Called under CheckedMutex.
bool FoundWhole(const TDbDatabase& db, const std::optional<TFileState>& now)
{
    const std::optional<TPageVerdict> verdict = KnownVerdict(now);
    if (verdict == TPageVerdict::pvDamaged)
        RaiseDamaged(db);
    return verdict == TPageVerdict::pvWhole;
}

void CheckPages(TDbDatabase& db, const QString& path)
{
    for (;;) {
        const std::optional<TFileState> before = FileState(path);
        std::unique_lock lock(CheckedMutex);
        if (FoundWhole(db, before))
            return;
        if (!before) {
            lock.unlock();
            if (!PagesWhole(db))
                RaiseDamaged(db);
            return;
        }
        const TFileId file = before->Id;
        const auto known = CheckedFiles.find(file);
        if (known != CheckedFiles.end() && known->second.Verdict == TPageVerdict::pvReading) {
            // Another connection reads the file: its verdict, or the file's change, is awaited
            // and looked at afresh.
            const TFileState reading = known->second.State;
            CheckedChanged.wait(lock, [&] {
                const auto now = CheckedFiles.find(file);
                return now == CheckedFiles.end() ||
                       now->second.Verdict != TPageVerdict::pvReading ||
                       !(now->second.State == reading);
            });
            continue;
        }
        CheckedFiles[file] = TPageCheck{*before, TPageVerdict::pvReading};
        lock.unlock();
        bool whole = false;
        try {
            whole = PagesWhole(db);
        } catch (...) {
            lock.lock();
            CheckedFiles.erase(file);
            CheckedChanged.notify_all();
            throw;
        }
        lock.lock();
        // A file that changed on the way gives no verdict on either of its states.
        if (FileState(path) == before)
            CheckedFiles[file].Verdict = whole ? TPageVerdict::pvWhole : TPageVerdict::pvDamaged;
        else
            CheckedFiles.erase(file);
        CheckedChanged.notify_all();
        lock.unlock();
        if (!whole)
            RaiseDamaged(db);
        return;
    }
}

// A connection that only looks: the file must be a database of the size its header gives, with
// a schema the engine can read. A verdict on its pages, while it stands, holds instead. A
// connection that may write and would change the file as it opens (to write-ahead logging, or
// with the catalogue) has every page read first. True when the pages were found whole.
bool CheckHeaderAndSchema(TDbDatabase& db, const QString& path)
{
    {
        const std::optional<TFileState> now = FileState(path);
        std::lock_guard lock(CheckedMutex);
        if (FoundWhole(db, now))
            return true;
    }
    QSqlQuery q = db.Execute(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                                 .arg(QString::fromLatin1(CatalogueNamesSqlite)));
    if (!q.next())
        RaiseDamaged(db);
    if (db.ReadOnly())
        return false;
    const bool catalogue = q.value(0).toInt() == CatalogueNameCountSqlite;
    QSqlQuery mode = db.Execute(QStringLiteral("PRAGMA journal_mode"));
    const bool logged = mode.next() && mode.value(0).toString().compare(QStringLiteral("wal"),
                                                                        Qt::CaseInsensitive) == 0;
    if (catalogue && logged)
        return false;
    CheckPages(db, path);
    return true;
}

// The file the connection opens, as the verdicts on files name it.
QString CheckedFilePath(const TDbDatabase& db)
{
    return QFileInfo(DatabaseFilePath(db)).absoluteFilePath();
}

// True when the pages were found whole before the connection is handed out.
bool CheckDatasetFile(TDbDatabase& db)
{
    const QString path = CheckedFilePath(db);
    if (db.FileCheck() == TDbDatabase::TFileCheck::fcHeader)
        return CheckHeaderAndSchema(db, path);
    CheckPages(db, path);
    return true;
}

// Readings of every page of a file on a connection of their own, for the connections opened on
// the file's header that may write; one at a time for each file, by whatever path. Made at the
// first reading, after the engine's connection registry, and so destroyed before it and before
// the verdicts they record: the process ends only once the readings are over.
std::map<TFileId, std::shared_future<void>>& PageReaders() // under CheckedMutex
{
    static std::map<TFileId, std::shared_future<void>> readers;
    return readers;
}

// The reading of the file under way, or a new one. Called under CheckedMutex.
std::shared_future<void> PageReading(const QString& path)
{
    const std::optional<TFileState> state = FileState(path);
    const TFileId file = state ? state->Id : TFileId{};
    const auto running = PageReaders().find(file);
    if (running != PageReaders().end() &&
        running->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return running->second;
    std::shared_future<void> reading = std::async(std::launch::async, [path] {
                                           // Looking only, so that the reading changes nothing;
                                           // the open reads every page and records the verdict.
                                           TDbDatabase reader;
                                           reader.SetDatabaseFile(path);
                                           reader.SetReadOnly(true);
                                           reader.Open();
                                       }).share();
    PageReaders()[file] = reading;
    return reading;
}

// Waits for the verdict on the pages of the file as it is now, reached on another connection;
// true when they were found whole. A reading of another state of the file (it changed
// meanwhile) stands for nothing, and the file is read again. Raises what kept the pages from
// being read other than damage.
bool AwaitPages(const QString& path)
{
    for (;;) {
        std::shared_future<void> reading;
        {
            const std::optional<TFileState> now = FileState(path);
            std::lock_guard lock(CheckedMutex);
            const std::optional<TPageVerdict> verdict = KnownVerdict(now);
            if (verdict && *verdict != TPageVerdict::pvReading)
                return *verdict == TPageVerdict::pvWhole;
            reading = PageReading(path);
        }
        try {
            reading.get();
        } catch (const EDbError& e) {
            if (e.Code() != DbErrorCode::Damaged)
                throw;
        }
    }
}

// The engine's actions that change the file, as its authorizer names them; those of temporary
// tables change only the connection's own store.
bool ChangesFile(int action, const char* database)
{
    if (database && std::strcmp(database, "temp") == 0)
        return false;
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DELETE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return true;
    default:
        return false;
    }
}

// Why a file cannot be opened as an existing dataset; empty when it can. Only the engine opens
// the file: closing any other descriptor of it drops every lock this process holds on it, the
// engine's own included, and another program would then take the write-ahead log for unused and
// delete it under the open connections.
QString DatasetFileFault(const QString& path, QString& code)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        code = DbErrorCode::NotConnected;
        return QStringLiteral("Database file not found: %1").arg(path);
    }
    // A truncated copy or a full disk can leave an empty file, which the engine would open as an
    // empty dataset; any other file that is no database the engine names when it reads it.
    if (file.size() == 0) {
        code = DbErrorCode::Damaged;
        return DamagedFileText(path);
    }
    return QString();
}

} // namespace

// Held by the engine's callbacks of the connection, which run inside its statements: they wait
// for a reading on another connection and never run a statement of their own.
struct TDbDatabase::TWriteGate
{
    QString Path;
    std::atomic<bool> Cleared = false;
    // Why the engine was told to refuse a change: the pages found damaged, or their reading
    // failed (its error's text and code).
    bool Damaged = false;
    QString Failure;
    QString FailureCode;

    // True when the change may go ahead.
    bool Await()
    {
        if (Cleared)
            return true;
        try {
            if (AwaitPages(Path))
                Cleared = true;
            else
                Damaged = true;
        } catch (const EDbError& e) {
            Failure = e.Message();
            FailureCode = e.Code();
        } catch (const std::exception& e) {
            Failure = QString::fromLocal8Bit(e.what());
        }
        return Cleared;
    }
};

namespace {

// Each statement that would change the file is held while it is prepared, before it takes the
// file's write lock, until the pages are found whole; refused when they are not.
int AuthorizeChange(void* gate, int action, const char*, const char*, const char* database,
                    const char*)
{
    auto* writeGate = static_cast<TDbDatabase::TWriteGate*>(gate);
    if (writeGate->Cleared || !ChangesFile(action, database))
        return SQLITE_OK;
    return writeGate->Await() ? SQLITE_OK : SQLITE_DENY;
}

// The last guard: no transaction that changed the file is committed before the verdict, whatever
// statement made the change. Non-zero turns the commit into a rollback.
int CommitChange(void* gate)
{
    auto* writeGate = static_cast<TDbDatabase::TWriteGate*>(gate);
    return writeGate->Await() ? 0 : 1;
}

} // namespace

void TDbDatabase::GuardWrites()
{
    {
        // Found whole meanwhile by another connection: nothing to wait for.
        const std::optional<TFileState> now = FileState(FWriteGate->Path);
        std::lock_guard lock(CheckedMutex);
        const std::optional<TPageVerdict> verdict = KnownVerdict(now);
        if (verdict == TPageVerdict::pvWhole) {
            FWriteGate.reset();
            return;
        }
        // The pages are read from now on, so that the first write finds the reading done or
        // under way.
        if (!verdict)
            PageReading(FWriteGate->Path);
    }
    sqlite3_set_authorizer(FSqlite, AuthorizeChange, FWriteGate.get());
    sqlite3_commit_hook(FSqlite, CommitChange, FWriteGate.get());
}

bool TDbDatabase::PagesCleared() const
{
    if (!FWriteGate || FWriteGate->Cleared)
        return true;
    // Found whole meanwhile on another connection.
    const std::optional<TFileState> now = FileState(FWriteGate->Path);
    std::lock_guard lock(CheckedMutex);
    if (KnownVerdict(now) == TPageVerdict::pvWhole)
        FWriteGate->Cleared = true;
    return FWriteGate->Cleared;
}

std::function<bool()> TDbDatabase::PagesVerdict() const
{
    if (PagesCleared())
        return [] { return true; };
    return [path = FWriteGate->Path] { return AwaitPages(path); };
}

void TDbDatabase::AwaitPagesWhole()
{
    if (PagesCleared())
        return;
    if (FWriteGate->Await())
        return;
    if (FWriteGate->Damaged)
        RaiseDamaged(*this);
    throw EDbError(FWriteGate->Failure, FWriteGate->FailureCode);
}

void TDbDatabase::Open()
{
    OpenDataset(false);
}

void TDbDatabase::Create()
{
    OpenDataset(true);
}

void TDbDatabase::OpenDataset(bool create)
{
    if (FActive)
        return;
    FSession->Open();
    FDialect = std::make_unique<TDbDialect>(ServerMode());
    FConnectionId = QStringLiteral("qvdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool embedded = ServerMode() == TDbServerMode::smEmbedded;
    if (embedded)
        ConfigureEngine();
    QString failure;
    QString failureCode = DbErrorCode::NotConnected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            embedded ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), FConnectionId);
        if (embedded) {
            const QString folder = DataFolder();
            const QString path = DatabaseFilePath(*this);
            QStringList options;
            if (FDatabaseFile.isEmpty() && (folder.isEmpty() || !QFileInfo(folder).isDir())) {
                failure = QStringLiteral("Data folder not found: %1").arg(folder);
            } else if (create) {
                if (QFileInfo::exists(path))
                    failure = QStringLiteral("The dataset already exists: %1").arg(path);
                db.setDatabaseName(path);
            } else {
                failure = DatasetFileFault(path, failureCode);
                // Opened so that the engine never makes the file, should it go meanwhile.
                db.setDatabaseName(
                    QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                    (FReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
                options << QStringLiteral("QSQLITE_OPEN_URI");
            }
            if (FReadOnly)
                options << QStringLiteral("QSQLITE_OPEN_READONLY");
            db.setConnectOptions(options.join(QLatin1Char(';')));
        } else {
            const TDbServerSettings& server = FSession->Server();
            db.setHostName(server.Host);
            db.setPort(server.Port);
            db.setUserName(server.User);
            db.setPassword(server.Password);
            db.setDatabaseName(FAliasPath.isEmpty() ? FSession->GetAliasPath(FAliasName)
                                                    : FAliasPath);
            if (db.databaseName().isEmpty())
                failure = QStringLiteral("Unknown alias: %1").arg(FAliasName);
            db.setConnectOptions(server.ConnectOptions(10));
        }
        if (failure.isEmpty() && !db.open())
            failure = db.lastError().text();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(FConnectionId);
        throw EDbError(failureCode == DbErrorCode::Damaged
                           ? failure
                           : QStringLiteral("Cannot open database: %1").arg(failure),
                       failureCode);
    }
    FActive = true;
    {
        std::lock_guard lock(LiveMutex);
        LiveConnections.insert(FConnectionId);
    }
    try {
        ConfigureConnection();
        EnsureCatalogue();
        if (FWriteGate)
            GuardWrites();
        FLocks = TDbLockManager::Create(*this);
    } catch (...) {
        Close();
        throw;
    }
}

int TDbDatabase::EffectiveTimeOut() const
{
    return FTimeOut < 0 ? FSession->TimeOut() : FTimeOut;
}

namespace {

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDbError(QStringLiteral("The SQLite driver gives no connection handle"));
    return *static_cast<sqlite3* const*>(handle.data());
}

// A database file outside the data folders (a copy of a dataset), opened by the engine alone.
class TSqliteFile
{
public:
    TSqliteFile(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &FHandle, flags, nullptr) !=
            SQLITE_OK)
            throw EDbError(QStringLiteral("Cannot open the copy %1: %2")
                               .arg(path, QString::fromUtf8(sqlite3_errmsg(FHandle))),
                           DbErrorCode::NotConnected);
    }
    ~TSqliteFile() { sqlite3_close_v2(FHandle); }
    TSqliteFile(const TSqliteFile&) = delete;
    TSqliteFile& operator=(const TSqliteFile&) = delete;
    sqlite3* Handle() const { return FHandle; }

private:
    sqlite3* FHandle = nullptr;
};

// Every page of the source into the destination in one step: one read of the source, one write
// transaction of the destination, which the engine commits only once every page is in.
void CopyPages(sqlite3* destination, sqlite3* source, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw EDbError(
            QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(destination))));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        throw EDbError(QStringLiteral("%1: %2").arg(
            what, QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish))));
}

} // namespace

void TDbDatabase::BackupTo(const QString& file)
{
    RequireActive();
    if (InTransaction())
        throw EDbError(QStringLiteral("A copy of the dataset cannot be taken inside a transaction"),
                       DbErrorCode::BadState);
    if (ServerMode() == TDbServerMode::smRemote) {
        DumpServerDatabase(*this, file);
        return;
    }
    AwaitPagesWhole(); // a damaged file is not copied
    {
        // Made empty with the owner's permissions, and closed, before the engine writes into
        // it: not a database file the engine holds.
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                        QFile::ReadOwner | QFile::WriteOwner))
            throw EDbError(
                QStringLiteral("Cannot make the copy %1: %2").arg(file, empty.errorString()));
    }
    try {
        const TSqliteFile copy(file, SQLITE_OPEN_READWRITE);
        CopyPages(copy.Handle(), SqliteHandle(Connection()),
                  QStringLiteral("Cannot copy the dataset to %1").arg(file));
        // The copy stands alone, without a write-ahead log beside it.
        char* error = nullptr;
        if (sqlite3_exec(copy.Handle(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, &error) !=
            SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            throw EDbError(QStringLiteral("Cannot finish the copy %1: %2").arg(file, text));
        }
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

void TDbDatabase::RestoreFrom(const QString& file)
{
    RequireActive();
    if (InTransaction())
        throw EDbError(
            QStringLiteral("A copy of the dataset cannot be put back inside a transaction"),
            DbErrorCode::BadState);
    // Nothing kept from before may outlive the change of every table.
    ForgetStatements();
    ForgetCatalogue();
    if (ServerMode() == TDbServerMode::smRemote) {
        LoadServerDatabase(*this, file);
        ForgetCatalogue();
        return;
    }
    if (!QFileInfo(file).isFile())
        throw EDbError(QStringLiteral("The copy %1 was not found").arg(file),
                       DbErrorCode::NotFound);
    AwaitPagesWhole();
    const TSqliteFile copy(file, SQLITE_OPEN_READONLY);
    CopyPages(SqliteHandle(Connection()), copy.Handle(),
              QStringLiteral("Cannot put the copy %1 back").arg(file));
    ForgetCatalogue();
}

void TDbDatabase::ApplyWait(int ms)
{
    FWait = ms;
    FEngineWait = -1;
    SetEngineWait(ms);
}

void TDbDatabase::SetEngineWait(int ms)
{
    ms = qMax(0, ms);
    if (ms == FEngineWait)
        return;
    FEngineWait = -1;
    if (ServerMode() == TDbServerMode::smEmbedded)
        sqlite3_busy_timeout(SqliteHandle(Connection()), ms);
    else // the server takes 0 for no limit at all
        Execute(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, ms)));
    FEngineWait = ms;
}

int TDbDatabase::WaitLeft(int fallback) const
{
    if (!FDeadline)
        return fallback;
    return int(std::clamp<qint64>(FDeadline->remainingTime(), 0, INT_MAX));
}

void TDbDatabase::ApplyBound()
{
    if (FDeadline && ServerMode() == TDbServerMode::smEmbedded)
        SetEngineWait(WaitLeft(FWait));
}

TDbWaitBound::TDbWaitBound(TDbDatabase& db, int ms)
    : FDb(db)
    , FOuter(db.FDeadline)
{
    const QDeadlineTimer mine(qMax(0, ms));
    if (!FOuter || mine < *FOuter)
        FDb.FDeadline = mine;
    if (!FOuter && FDb.FActive && FDb.ServerMode() == TDbServerMode::smRemote)
        FDb.SetEngineWait(ms);
}

TDbWaitBound::~TDbWaitBound()
{
    FDb.FDeadline = FOuter;
    if (FOuter || !FDb.FActive)
        return;
    try {
        FDb.SetEngineWait(FDb.FWait);
    } catch (const std::exception&) {
        FDb.FEngineWait = -1; // the connection is failing; its next wait is sent afresh
    }
}

void TDbDatabase::ConfigureConnection()
{
    QSqlDatabase db = Connection();
    if (ServerMode() == TDbServerMode::smEmbedded) {
        FSqlite = SqliteHandle(db);
        sqlite3_create_collation_v2(SqliteHandle(db),
                                    TDbDialect::CaseInsensitiveCollation().toLatin1().constData(),
                                    SQLITE_UTF16, nullptr, CompareIgnoringCase, nullptr);
        sqlite3_create_collation_v2(SqliteHandle(db),
                                    TDbDialect::DateCollation().toLatin1().constData(), SQLITE_UTF8,
                                    nullptr, CompareDates, nullptr);
        sqlite3_create_function_v2(
            SqliteHandle(db), TDbDialect::RowVersionFunction().toLatin1().constData(), -1,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RowVersion, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(
            SqliteHandle(db), TDbDialect::SignedAmountFunction().toLatin1().constData(), 2,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SignedAmount, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(
            SqliteHandle(db), TDbDialect::TransNumTextFunction().toLatin1().constData(), 2,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TransNumText, nullptr, nullptr, nullptr);
        ApplyWait(EffectiveTimeOut());
        const bool pagesWhole = CheckDatasetFile(*this);
        if (FReadOnly)
            return; // the file keeps the journal mode it was written with
        // Else the file is in write-ahead logging with its catalogue made (or its pages would
        // have been read): what follows here and in EnsureCatalogue changes nothing in it, and
        // every change after that waits for the pages' verdict (GuardWrites).
        if (!pagesWhole) {
            FWriteGate = std::make_unique<TWriteGate>();
            FWriteGate->Path = CheckedFilePath(*this);
        }
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        QSqlQuery mode = Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (!mode.next() ||
            mode.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
            throw EDbError(QStringLiteral("Write-ahead logging could not be switched on"));
        Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
        QSqlQuery keys = Execute(QStringLiteral("PRAGMA foreign_keys"));
        if (!keys.next() || keys.value(0).toInt() != 1)
            throw EDbError(QStringLiteral("Foreign keys could not be switched on"));
    } else {
        Execute(QStringLiteral("SET client_min_messages = warning"));
        // Date-times are kept without zone, in the client's local time, as the embedded engine
        // keeps them; the session takes the client's zone so that the server's own "now" agrees.
        try {
            Execute(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
                    {QString::fromUtf8(QTimeZone::systemTimeZoneId())});
        } catch (const EDbError&) {
            Execute(QStringLiteral("SET TIME ZONE 'UTC'"));
        }
        ApplyWait(EffectiveTimeOut());
        if (FReadOnly)
            Execute(QStringLiteral("SET default_transaction_read_only = on"));
    }
}

void TDbDatabase::EnsureCatalogue()
{
    if (FReadOnly)
        return;
    if (ServerMode() == TDbServerMode::smEmbedded) {
        for (const char* sql : CatalogueSqlite)
            Execute(QString::fromLatin1(sql));
        return;
    }
    // Once the catalogue is there ordinary work only reads it, so a login without rights on
    // the schema can open the dataset.
    {
        QSqlQuery q = Execute(
            QStringLiteral("SELECT to_regclass('__qv_tabledefs') IS NOT NULL, (SELECT prosrc FROM "
                           "pg_proc WHERE oid = to_regprocedure('__qv_autoinc()'))"));
        if (q.next() && q.value(0).toBool() &&
            q.value(1).toString() == QString::fromLatin1(AutoIncBodyPg))
            return;
    }
    // Several connections may open a new database at once; the catalogue is made once.
    TDbTransaction t(*this);
    Execute(QStringLiteral("SELECT pg_advisory_xact_lock(7170531)"));
    for (const QString& sql : CataloguePg())
        Execute(sql);
    t.Commit();
}

void TDbDatabase::Close()
{
    if (!FActive)
        return;
    // A connection the server ended has nothing left to roll back or let go.
    if (!Connection().isOpen()) {
        FTransactionDepth = 0;
    } else {
        try {
            while (FTransactionDepth > 0)
                Rollback();
            if (FLocks)
                FLocks->ReleaseAll();
        } catch (...) {
            FTransactionDepth = 0;
        }
    }
    FLocks.reset();
    ForgetCatalogue();
    ForgetStatements();
    ReleaseCatalogueStatements();
    {
        std::lock_guard lock(LiveMutex);
        LiveConnections.erase(FConnectionId);
    }
    FActive = false;
    FSqlite = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionId, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionId);
    FWriteGate.reset(); // after the engine's connection, whose callbacks hold it
}

bool TDbDatabase::IsLiveConnection(const QString& id)
{
    std::lock_guard lock(LiveMutex);
    return LiveConnections.count(id) > 0;
}

void TDbDatabase::StartTransaction()
{
    BeginTransaction(false);
}

void TDbDatabase::BeginTransaction(bool snapshot)
{
    RequireActive();
    if (FTransactionDepth == 0) {
        const bool embedded = ServerMode() == TDbServerMode::smEmbedded;
        const bool write = embedded && !FReadOnly;
        // The write lock is taken only once the file may be written to.
        if (write)
            AwaitPagesWhole();
        Execute(write                   ? QStringLiteral("BEGIN IMMEDIATE")
                : snapshot && !embedded ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")
                                        : QStringLiteral("BEGIN"));
        if (write)
            ++FWriteTransactions;
    } else
        Execute(QStringLiteral("SAVEPOINT qv_sp%1").arg(FTransactionDepth));
    ++FTransactionDepth;
}

void TDbDatabase::Commit()
{
    RequireActive();
    if (FTransactionDepth == 0)
        throw EDbError(QStringLiteral("No transaction is active"), DbErrorCode::BadState);
    if (FTransactionDepth == 1)
        Execute(QStringLiteral("COMMIT"));
    else
        Execute(QStringLiteral("RELEASE SAVEPOINT qv_sp%1").arg(FTransactionDepth - 1));
    --FTransactionDepth;
}

void TDbDatabase::Rollback()
{
    RequireActive();
    if (FTransactionDepth == 0)
        throw EDbError(QStringLiteral("No transaction is active"), DbErrorCode::BadState);
    // The depth drops first: a failed rollback must not leave the transaction counted.
    --FTransactionDepth;
    if (FTransactionDepth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
        if (FLocks)
            FLocks->AfterRollback();
    } else {
        Execute(QStringLiteral("ROLLBACK TO SAVEPOINT qv_sp%1").arg(FTransactionDepth));
        Execute(QStringLiteral("RELEASE SAVEPOINT qv_sp%1").arg(FTransactionDepth));
    }
    // Tables made or dropped inside the transaction are undone with it.
    ForgetCatalogue();
}

qint64 TDbDatabase::WriteTransaction() const
{
    // An engine that rolled the transaction back by itself (a full disk) has let go of the lock.
    if (FTransactionDepth == 0 || !FSqlite || FReadOnly || sqlite3_get_autocommit(FSqlite))
        return 0;
    return FWriteTransactions;
}

std::optional<TDbDataStamp> DataStamp(TDbDatabase& aDatabase)
{
    if (!aDatabase.Active() || !aDatabase.Dialect().Embedded() || aDatabase.InTransaction())
        return std::nullopt;
    sqlite3* handle = SqliteHandle(aDatabase.Connection());
    if (!sqlite3_get_autocommit(handle))
        return std::nullopt;
    TDbDataStamp stamp;
    stamp.Connection = aDatabase.ConnectionId();
    // A read of the file takes other connections' commits into the engine's count of its
    // changes, so the schema is read before the count.
    const auto schema = [&](const QString& sql) {
        QSqlQuery version = aDatabase.Execute(sql);
        return version.next() ? version.value(0).toLongLong() : -1;
    };
    stamp.MainSchema = schema(QStringLiteral("PRAGMA main.schema_version"));
    stamp.TempSchema = schema(QStringLiteral("PRAGMA temp.schema_version"));
    // The engine's count sees this connection's commits (a restore into it too) as well as
    // others'.
    unsigned int version = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    stamp.FileVersion = version;
    stamp.OwnChanges = sqlite3_total_changes64(handle);
    return stamp;
}

namespace {

// The turn of the server's transactions that run again after a conflict: a lock of the server's
// keys of two numbers, which never meet the one-number keys of the record and table locks. A
// first attempt holds it shared while it runs; a transaction that runs again waits for it alone,
// and the server lets no first attempt in before it meanwhile. So the second attempt meets no
// other writer's change but one made outside these transactions, and writers that keep coming
// first never spend its attempts. It is held from before the transaction's snapshot to after its
// end, so that the snapshot sees every change of those that held it before.
class TRetryTurn
{
public:
    TRetryTurn(TDbDatabase& db, bool alone)
        : FDb(db)
        , FAlone(alone)
    {
        FDb.Execute(FAlone ? QStringLiteral("SELECT pg_advisory_lock(7170531, 1)")
                           : QStringLiteral("SELECT pg_advisory_lock_shared(7170531, 1)"));
    }
    ~TRetryTurn()
    {
        // A connection that failed holds no lock any more, and its own error is the one to tell.
        try {
            FDb.Execute(FAlone ? QStringLiteral("SELECT pg_advisory_unlock(7170531, 1)")
                               : QStringLiteral("SELECT pg_advisory_unlock_shared(7170531, 1)"));
        } catch (const EDbError&) {
        }
    }
    TRetryTurn(const TRetryTurn&) = delete;
    TRetryTurn& operator=(const TRetryTurn&) = delete;

private:
    TDbDatabase& FDb;
    bool FAlone;
};

} // namespace

void TDbDatabase::RunInTransaction(const std::function<void()>& work, int maxAttempts)
{
    const bool retry = ServerMode() == TDbServerMode::smRemote && FTransactionDepth == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            std::optional<TRetryTurn> turn;
            if (retry)
                turn.emplace(*this, attempt > 1);
            TDbTransaction t(*this, retry);
            work();
            t.Commit();
            return;
        } catch (const EDbError& e) {
            const bool transient =
                e.Code() == QStringLiteral("40001") || e.Code() == QStringLiteral("40P01");
            if (!retry || !transient || attempt >= maxAttempts)
                throw;
            QThread::msleep(10UL * attempt);
        }
    }
}

namespace {

// Statements a connection keeps prepared at most; the least recently used go first.
constexpr int MaxCachedStatements = 256;

// Whether the driver reads a result forward only, as asked. The server's driver would read such a
// result a row at a time and drop what is left of it as soon as the connection runs another
// statement (a look-up inside the loop over it, a lock, a savepoint): there every result is taken
// whole when its statement runs, so that whatever runs meanwhile leaves it to its reader. Long
// reads on the server stream from cursors of their own (TDbSnapshotRows, a held cursor's
// fetches). Embedded, rows are read from the file as walked.
bool DriverForwardOnly(const TDbDatabase& db, bool asked)
{
    return asked && db.ServerMode() == TDbServerMode::smEmbedded;
}

} // namespace

QSqlQuery TDbDatabase::Execute(const QString& sql, const QVariantList& values, bool forwardOnly)
{
    RequireActive();
    ApplyBound();
    const QString statement = Dialect().EngineSql(sql);
    QSqlQuery q(QSqlDatabase::database(FConnectionId, false));
    q.setForwardOnly(DriverForwardOnly(*this, forwardOnly));
    const TDbServerWatch watch(*this);
    ++FPreparations;
    ++FStatementsRun;
    const bool changesCatalogue = ChangesCatalogue(statement);
    // An index, trigger, view or routine of this connection's own leaves the tables and their
    // definitions as they are.
    const bool keepsCatalogue =
        changesCatalogue && LeavesTablesAlone(statement) && CatalogueCurrent();
    // Statements without values run as they are: the server prepares no utility statements.
    if (values.isEmpty()) {
        if (!q.exec(statement))
            RaiseError(q.lastError(), sql);
    } else {
        if (!q.prepare(statement))
            RaiseError(q.lastError(), sql);
        for (const auto& value : values)
            q.addBindValue(value);
        if (!q.exec())
            RaiseError(q.lastError(), sql);
    }
    if (changesCatalogue) {
        if (keepsCatalogue)
            KeepCatalogueThroughOwnChange();
        else
            ForgetCatalogue();
        ForgetStatements();
    }
    return q;
}

namespace {

// The server's numbered placeholders for the "?" of a statement; quoted texts, quoted names
// and comments are left as they are.
QByteArray NumberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = TDbDialect::SkipNonCode(sql, i, true);
        if (skipped > i) {
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
        } else if (sql[i] == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
            ++i;
        } else {
            out += sql[i++];
        }
    }
    return out.toUtf8();
}

// A value as the server reads a parameter's text.
std::optional<QByteArray> ServerParameterText(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "true" : "false");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return TDbDialect::StoredDateTimeText(value.toDateTime()).toLatin1();
    case QMetaType::QByteArray:
        throw EDbError(QStringLiteral("A binary value cannot be bound to this statement"));
    default:
        return value.toString().toUtf8();
    }
}

} // namespace

TDbServerStatement::TDbServerStatement(const QString& sql, const QVariantList& values)
    : FText(NumberedPlaceholders(sql))
{
    FTexts.reserve(values.size());
    for (const QVariant& value : values) {
        const std::optional<QByteArray>& text = FTexts.emplace_back(ServerParameterText(value));
        FParameters.push_back(text ? text->constData() : nullptr);
    }
}

PGconn* ServerHandle(const TDbDatabase& db)
{
    const QSqlDatabase connection = db.Connection();
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw EDbError(QStringLiteral("The server's connection is not at hand"),
                       DbErrorCode::NotConnected);
    return *static_cast<PGconn* const*>(handle.data());
}

void TDbDatabase::ExecuteUnprepared(const QString& sql, const QVariantList& values)
{
    if (ServerMode() != TDbServerMode::smRemote || values.isEmpty()) {
        Execute(sql, values);
        return;
    }
    RequireActive();
    PGconn* server = ServerHandle(*this);
    const TDbServerStatement statement(sql, values);
    const TDbServerWatch watch(*this);
    ++FPreparations;
    PGresult* result = PQexecParams(server, statement.Text(), statement.Count(), nullptr,
                                    statement.Values(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QSqlError error(QString(),
                          QString::fromUtf8(message ? message : PQerrorMessage(server)).trimmed(),
                          QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
    PQclear(result);
    RaiseError(error, sql);
}

QSqlQuery TDbDatabase::Prepare(const QString& sql)
{
    RequireActive();
    return std::move(*PrepareStatement(sql, true));
}

std::shared_ptr<QSqlQuery> TDbDatabase::PrepareStatement(const QString& sql, bool forwardOnly)
{
    auto q = std::make_shared<QSqlQuery>(QSqlDatabase::database(FConnectionId, false));
    q->setForwardOnly(DriverForwardOnly(*this, forwardOnly));
    ++FPreparations;
    if (!q->prepare(Dialect().EngineSql(sql)))
        RaiseError(q->lastError(), sql);
    return q;
}

TDbDatabase::TCachedStatement* TDbDatabase::LendStatement(const QString& sql)
{
    const auto found = FStatementIndex.constFind(sql);
    if (found != FStatementIndex.constEnd()) {
        if ((*found)->Lent)
            return nullptr;
        FStatements.splice(FStatements.begin(), FStatements, *found);
    } else {
        const std::shared_ptr<QSqlQuery> query = PrepareStatement(sql, true);
        for (auto it = FStatements.end();
             FStatements.size() >= MaxCachedStatements && it != FStatements.begin();) {
            --it;
            if (it->Lent)
                continue;
            FStatementIndex.remove(it->Sql);
            it = FStatements.erase(it);
        }
        FStatements.push_front(TCachedStatement{sql, query});
        FStatementIndex.insert(sql, FStatements.begin());
    }
    FStatements.front().Lent = true;
    return &FStatements.front();
}

void TDbDatabase::ReturnStatement(const QString& sql, const std::shared_ptr<QSqlQuery>& query)
{
    const auto found = FStatementIndex.constFind(sql);
    // A statement dropped meanwhile (the schema changed) goes with its last user.
    if (found != FStatementIndex.constEnd() && (*found)->Query == query)
        (*found)->Lent = false;
}

void TDbDatabase::DropStatement(const QString& sql)
{
    const auto found = FStatementIndex.constFind(sql);
    if (found == FStatementIndex.constEnd())
        return;
    FStatements.erase(*found);
    FStatementIndex.remove(sql);
}

void TDbDatabase::ForgetStatements()
{
    FStatementIndex.clear();
    FStatements.clear();
}

TDbCachedQuery::TDbCachedQuery(TDbDatabase& db, const QString& sql)
    : FDb(db)
    , FSql(sql)
{
    FDb.RequireActive();
    if (TDbDatabase::TCachedStatement* cached = FDb.LendStatement(sql)) {
        FQuery = cached->Query;
        FLent = true;
    } else {
        FQuery = FDb.PrepareStatement(sql, true);
    }
}

TDbCachedQuery::~TDbCachedQuery()
{
    // A change's counts stay readable; a read's rows are let go.
    if (FEngineStatement)
        sqlite3_reset(FEngineStatement);
    else if (FQuery->isSelect())
        FQuery->finish();
    if (FLent && FDb.Active())
        FDb.ReturnStatement(FSql, FQuery);
}

QSqlQuery& TDbCachedQuery::Run(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        FQuery->bindValue(i, values[i]);
    FDb.ApplyBound();
    ++FDb.FStatementsRun;
    bool done = false;
    {
        const TDbServerWatch watch(FDb);
        done = FQuery->exec();
    }
    if (done)
        return *FQuery;
    const QSqlError error = FQuery->lastError();
    // Another connection changed a table under a statement the server keeps ("cached plan must
    // not change result type"): the statement is prepared afresh, and run again where no
    // transaction was spoilt by the failure.
    const bool stalePlan = FDb.ServerMode() == TDbServerMode::smRemote &&
                           error.nativeErrorCode() == QStringLiteral("0A000");
    if (stalePlan) {
        if (FLent)
            FDb.DropStatement(FSql);
        FLent = false;
        FQuery = FDb.PrepareStatement(FSql, true);
        if (!FDb.InTransaction()) {
            for (int i = 0; i < values.size(); ++i)
                FQuery->bindValue(i, values[i]);
            const TDbServerWatch watch(FDb);
            if (FQuery->exec())
                return *FQuery;
        }
    }
    FDb.RaiseError(FQuery->lastError().isValid() ? FQuery->lastError() : error, FSql);
}

namespace {

// Whether the driver binds the value as NULL: a null of a type that has one counts.
bool DriverNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(value.constData())->isNull();
    default:
        return false;
    }
}

// Binds the value as the driver binds it, so that a row written either way is stored alike.
int BindAsDriver(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (DriverNull(value))
        return sqlite3_bind_null(statement, index);
    const auto text = [&](const QString& s) {
        return sqlite3_bind_text16(statement, index, s.constData(), int(s.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
        return text(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return text(*static_cast<const QString*>(value.constData()));
    default:
        return text(value.toString());
    }
}

} // namespace

bool TDbCachedQuery::RunOnEngine(const QVariantList& values)
{
    if (!FEngineStatement) {
        const QVariant handle = FQuery->result() ? FQuery->result()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
            throw EDbError(QStringLiteral("No engine statement for %1").arg(FSql),
                           DbErrorCode::BadState);
        FEngineStatement = *static_cast<sqlite3_stmt* const*>(handle.data());
    }
    sqlite3_stmt* statement = FEngineStatement;
    ++FDb.FStatementsRun;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (sqlite3_bind_parameter_count(statement) != values.size())
        throw EDbError(QStringLiteral("Parameter count mismatch [%1]").arg(FSql),
                       DbErrorCode::BadState);
    for (int i = 0; i < values.size(); ++i)
        if (const int rc = BindAsDriver(statement, i + 1, values[i]); rc != SQLITE_OK)
            FDb.RaiseError(QSqlError(QStringLiteral("Unable to bind parameters"),
                                     QString::fromUtf8(sqlite3_errstr(rc)),
                                     QSqlError::StatementError, QString::number(rc)),
                           FSql);
    FDb.ApplyBound();
    return NextOnEngine();
}

QVariant EngineValue(sqlite3_stmt* statement, int column)
{
    sqlite3_value* value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)),
                                   sqlite3_value_bytes(value)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    }
}

bool EngineIsNull(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

int EngineInt(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        return int(sqlite3_column_int64(statement, column));
    return EngineValue(statement, column).toInt();
}

qint64 EngineInt64(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, column);
    return EngineValue(statement, column).toLongLong();
}

double EngineDouble(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    default:
        return EngineValue(statement, column).toDouble();
    }
}

bool TDbCachedQuery::NextOnEngine()
{
    const int rc = sqlite3_step(FEngineStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* engine = sqlite3_db_handle(FEngineStatement);
    const QString text = QString::fromUtf8(sqlite3_errmsg(engine));
    sqlite3_reset(FEngineStatement);
    FDb.RaiseError(QSqlError(QStringLiteral("Unable to fetch row"), text, QSqlError::StatementError,
                             QString::number(rc)),
                   FSql);
}

void TDbDatabase::ExecutePrepared(QSqlQuery& prepared, const QVariantList& values)
{
    RequireActive();
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, values[i]);
    ApplyBound();
    ++FStatementsRun;
    const TDbServerWatch watch(*this);
    if (!prepared.exec())
        RaiseError(prepared.lastError(), prepared.lastQuery());
}

void TDbDatabase::ExecuteBatch(const QString& sql)
{
    RequireActive();
    const QString statements = Dialect().EngineSql(sql);
    TDbTransaction t(*this);
    if (ServerMode() == TDbServerMode::smRemote) {
        // The server's driver reports the outcome of the first statement of a text only.
        for (const QString& statement : Dialect().SplitStatements(statements))
            Execute(statement);
    } else {
        char* error = nullptr;
        ApplyBound();
        sqlite3* handle = SqliteHandle(Connection());
        const int rc =
            sqlite3_exec(handle, statements.toUtf8().constData(), nullptr, nullptr, &error);
        const QString text = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        if (rc != SQLITE_OK)
            RaiseError(QSqlError(text, text, QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(handle))),
                       sql);
    }
    t.Commit();
    ForgetCatalogue();
    ForgetStatements();
}

bool TDbDatabase::ChangesCatalogue(const QString& sql)
{
    const QStringView head = QStringView(sql).trimmed().left(6);
    return head.compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0 ||
           head.left(4).compare(QLatin1String("DROP"), Qt::CaseInsensitive) == 0 ||
           head.left(5).compare(QLatin1String("ALTER"), Qt::CaseInsensitive) == 0;
}

bool TDbDatabase::LeavesTablesAlone(const QString& sql)
{
    static const QRegularExpression objects(
        QStringLiteral("^\\s*(CREATE|DROP)\\s+(OR\\s+REPLACE\\s+|UNIQUE\\s+)?"
                       "(INDEX|TRIGGER|VIEW|FUNCTION|PROCEDURE|ROUTINE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return objects.match(sql).hasMatch();
}

bool TDbDatabase::CatalogueCurrent()
{
    if (!FTableNamesLoaded)
        return false;
    // The server's known names are trusted as they are (a name not known sends for them again).
    // Embedded, only a write transaction of this connection keeps every other connection from
    // changing the schema until it ends.
    if (ServerMode() == TDbServerMode::smRemote)
        return true;
    return WriteTransaction() != 0 && SchemaVersion() == FSchemaVersion;
}

void TDbDatabase::KeepCatalogueThroughOwnChange()
{
    if (ServerMode() == TDbServerMode::smEmbedded)
        FSchemaVersion = SchemaVersion();
}

void TDbDatabase::RaiseError(const QSqlError& error, const QString& context) const
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    auto withContext = [&](const QString& what) {
        return context.isEmpty() ? what : QStringLiteral("%1 [%2]").arg(what, context);
    };
    // The engine's own word that the file is damaged (SQLITE_CORRUPT) or no database at all
    // (SQLITE_NOTADB), whatever statement met it.
    const bool embedded = ServerMode() == TDbServerMode::smEmbedded;
    const int primaryCode = code.toInt() & 0xff;
    if (embedded && (primaryCode == 11 || primaryCode == 26))
        throw EDbError(DamagedFileText(DatabaseFilePath(*this)), DbErrorCode::Damaged);
    // A change that the write gate refused (SQLITE_AUTH, or its commit turned into a rollback).
    if (FWriteGate && !FWriteGate->Cleared && (primaryCode == 23 || primaryCode == 19)) {
        if (FWriteGate->Damaged)
            throw EDbError(DamagedFileText(DatabaseFilePath(*this)), DbErrorCode::Damaged);
        if (!FWriteGate->Failure.isEmpty())
            throw EDbError(withContext(FWriteGate->Failure), FWriteGate->FailureCode);
    }
    // The driver gives no code for a broken connection, and after the first failure no text
    // either; the reason is the connection's state, or the server's word that it ended the
    // session (connection failures, shutdown, termination, idle time-out).
    const bool ended = code.startsWith(QStringLiteral("08")) || code == QStringLiteral("57P01") ||
                       code == QStringLiteral("57P02") || code == QStringLiteral("57P05");
    if (FActive && ServerMode() == TDbServerMode::smRemote) {
        const QSqlDatabase connection = Connection();
        if (ended || TDbServerWatch::ConnectionLost(connection))
            throw EDbConnectionLost(
                QStringLiteral("%1:%2").arg(connection.hostName()).arg(connection.port()),
                connection.databaseName(), context);
    }
    const QString message = withContext(text);
    if (code == QStringLiteral("42P01") || text.contains(QStringLiteral("no such table")))
        throw EDbMissingTable(message, code);
    // Another connection's write outlasted the wait: on the server a lock wait ran out of time
    // (or a lock that is not waited for was taken), embedded any busy answer.
    const bool busy = code == QStringLiteral("55P03") || (embedded && primaryCode == 5) ||
                      text.contains(QStringLiteral("database is locked"));
    if (busy)
        throw DbBusyError(context.isEmpty() ? QString() : QStringLiteral("[%1]").arg(context));
    // A snapshot's write over a row that another writer changed since: the server's code stays,
    // for the retry of RunInTransaction.
    if (code == QStringLiteral("40001"))
        throw EDbRecordChanged(withContext(QStringLiteral("Record changed by another user")), code);
    if (code == QStringLiteral("6"))
        throw EDbLockError(message, code);
    throw EDbError(message, code);
}

QString TDbDatabase::ResolveTableName(const QString& name)
{
    RequireActive();
    // A schema build resolves names thousands of times: the names come from memory, and the
    // catalogue is read again only when a name is not there (another connection may have made
    // the table since).
    // Embedded, the schema's version number tells for next to nothing whether any connection
    // changed the catalogue since the names were read; the server has no such number, so there a
    // name that is not known sends for the names again.
    bool current = false;
    if (FTableNamesLoaded && ServerMode() == TDbServerMode::smEmbedded) {
        current = SchemaVersion() == FSchemaVersion;
        FTableNamesLoaded = current;
    }
    if (!FTableNamesLoaded) {
        LoadTableNames();
        current = true;
    }
    auto found = FTableNames.constFind(name.toLower());
    if (found == FTableNames.constEnd() && !current) {
        LoadTableNames();
        found = FTableNames.constFind(name.toLower());
    }
    if (found == FTableNames.constEnd())
        throw EDbMissingTable(QStringLiteral("Table not found: %1").arg(name),
                              DbErrorCode::MissingTable);
    return *found;
}

void TDbDatabase::LoadTableNames()
{
    // The version first: a change committed while the names are read is then seen at the next
    // look.
    const bool embedded = ServerMode() == TDbServerMode::smEmbedded;
    const qint64 version = embedded ? SchemaVersion() : -1;
    QSqlQuery q =
        embedded ? Execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))
                 : Execute(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = "
                                          "current_schema()"));
    FTableNames.clear();
    while (q.next()) {
        const QString actual = q.value(0).toString();
        FTableNames.insert(actual.toLower(), actual);
    }
    q.finish();
    // The catalogue was read again because it changed, or may have: definitions read before may
    // describe tables that are gone or were made again since.
    FDefinitions.clear();
    FStoredDefinitions.clear();
    FStoredDefinitionsLoaded = false;
    ForgetParsedDefinitions();
    FSchemaVersion = version;
    FTableNamesLoaded = true;
}

void TDbDatabase::LoadStoredDefinitions()
{
    QSqlQuery q = Execute(QStringLiteral("SELECT name, definition FROM __qv_tabledefs"));
    FStoredDefinitions.clear();
    while (q.next())
        FStoredDefinitions.insert(q.value(0).toString(), q.value(1).toString());
    FStoredDefinitionsLoaded = true;
}

qint64 TDbDatabase::SchemaVersion()
{
    // Asked before nearly every use of the catalogue: prepared once for the connection's life
    // (the engine prepares it again itself after a schema change).
    ApplyBound();
    sqlite3* handle = SqliteHandle(Connection());
    if (!FSchemaVersionStatement &&
        sqlite3_prepare_v3(handle, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT,
                           &FSchemaVersionStatement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(FSchemaVersionStatement);
        FSchemaVersionStatement = nullptr;
    }
    const int rc = FSchemaVersionStatement ? sqlite3_step(FSchemaVersionStatement) : SQLITE_ERROR;
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(FSchemaVersionStatement, 0) : -1;
    // Reset at once: a statement left open would hold the connection's read snapshot.
    if (FSchemaVersionStatement)
        sqlite3_reset(FSchemaVersionStatement);
    if (rc != SQLITE_ROW) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
        RaiseError(QSqlError(text, text, QSqlError::StatementError,
                             QString::number(sqlite3_extended_errcode(handle))),
                   QStringLiteral("PRAGMA schema_version"));
    }
    return version;
}

void TDbDatabase::ForgetCatalogue()
{
    FTableNames.clear();
    FTableNamesLoaded = false;
    FDefinitions.clear();
    FStoredDefinitions.clear();
    FStoredDefinitionsLoaded = false;
    ForgetParsedDefinitions();
}

void TDbDatabase::ForgetParsedDefinitions()
{
    if (FParsing.valid())
        FParsing.wait();
    FParsing = {};
    FParsedDefinitions.clear();
}

void TDbDatabase::PrepareTableDefinitions()
{
    if (FParsing.valid() || !FParsedDefinitions.isEmpty())
        return;
    try {
        // Names read later would send the definitions read before them away again.
        if (!FTableNamesLoaded)
            LoadTableNames();
        if (!FStoredDefinitionsLoaded)
            LoadStoredDefinitions();
    } catch (const EDbError&) {
        return;
    }
    FParsing = std::async(std::launch::async, [stored = FStoredDefinitions] {
        QHash<QString, TDbTableDef> parsed;
        for (auto i = stored.constBegin(); i != stored.constEnd(); ++i) {
            try {
                parsed.insert(i.key(), TDbTableDef::FromJson(i.value()));
            } catch (const EDbError&) {
                // A damaged one fails its own table, when TableDefinition parses it again.
            }
        }
        return parsed;
    });
}

void TDbDatabase::ReleaseCatalogueStatements()
{
    sqlite3_finalize(FSchemaVersionStatement);
    FSchemaVersionStatement = nullptr;
}

bool TDbDatabase::TableExists(const QString& name)
{
    try {
        ResolveTableName(name);
        return true;
    } catch (const EDbMissingTable&) {
        return false;
    }
}

QStringList TDbDatabase::GetTableNames()
{
    QSqlQuery q = ServerMode() == TDbServerMode::smEmbedded
                      ? Execute(QStringLiteral(
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            "LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_\\_qv\\_%' "
                            "ESCAPE '\\' ORDER BY name"))
                      : Execute(QStringLiteral(
                            "SELECT tablename FROM pg_tables WHERE schemaname = "
                            "current_schema() AND tablename NOT LIKE '\\_\\_qv\\_%' ORDER BY "
                            "tablename"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void TDbDatabase::CreateTable(const TDbTableDef& def, bool overwrite)
{
    RequireActive();
    def.Validate();
    TDbTransaction t(*this);
    if (TableExists(def.TableName)) {
        if (!overwrite)
            throw EDbError(QStringLiteral("Table already exists: %1").arg(def.TableName),
                           DbErrorCode::BadState);
        DeleteTable(def.TableName);
    }
    // A schema build makes hundreds of tables: what is known of the catalogue is kept through
    // this connection's own change, not read again whole after every table.
    TKnownCatalogue known = KnownCatalogue();
    const QString key = def.TableName.toLower();
    const QString json = def.ToJson();
    for (const auto& sql : Dialect().CreateTableSql(def))
        Execute(sql);
    // A definition left by a table dropped outside the layer describes nothing any more.
    Execute(QStringLiteral("DELETE FROM __qv_tabledefs WHERE name = ?"), {key});
    Execute(QStringLiteral("INSERT INTO __qv_tabledefs (name, definition) VALUES (?, ?)"),
            {key, json});
    if (known.Current) {
        known.Names.insert(key, def.TableName);
        // The engine's own table of auto-increment numbers comes with the first such table.
        if (Dialect().Embedded())
            known.Names.insert(QStringLiteral("sqlite_sequence"),
                               QStringLiteral("sqlite_sequence"));
        known.Definitions.remove(key);
        if (known.StoredLoaded)
            known.Stored.insert(key, json);
    }
    TakeUpCatalogue(known, t);
}

void TDbDatabase::DeleteTable(const QString& name)
{
    const QString actual = ResolveTableName(name);
    TDbTransaction t(*this);
    TKnownCatalogue known = KnownCatalogue();
    const QString key = actual.toLower();
    for (const auto& sql : Dialect().DropTableSql(actual))
        Execute(sql);
    Execute(QStringLiteral("DELETE FROM __qv_tabledefs WHERE name = ?"), {key});
    known.Names.remove(key);
    known.Definitions.remove(key);
    known.Stored.remove(key);
    TakeUpCatalogue(known, t);
}

TDbDatabase::TKnownCatalogue TDbDatabase::KnownCatalogue()
{
    TKnownCatalogue known;
    known.Current = CatalogueCurrent();
    if (known.Current) {
        known.Names = FTableNames;
        known.Definitions = FDefinitions;
        known.Stored = FStoredDefinitions;
        known.StoredLoaded = FStoredDefinitionsLoaded;
    }
    return known;
}

void TDbDatabase::TakeUpCatalogue(const TKnownCatalogue& known, TDbTransaction& transaction)
{
    // The version is read while the transaction still keeps other connections out.
    const qint64 version =
        known.Current && ServerMode() == TDbServerMode::smEmbedded ? SchemaVersion() : -1;
    transaction.Commit();
    ForgetCatalogue();
    if (!known.Current)
        return;
    FTableNames = known.Names;
    FTableNamesLoaded = true;
    FSchemaVersion = version;
    FDefinitions = known.Definitions;
    FStoredDefinitions = known.Stored;
    FStoredDefinitionsLoaded = known.StoredLoaded;
}

QString TDbDatabase::AutoIncFieldName(const QString& table, const QString& field)
{
    for (const auto& def : TableDefinition(table).Fields)
        if (def.Type == TDbFieldType::ftAutoInc &&
            def.Name.compare(field, Qt::CaseInsensitive) == 0)
            return def.Name;
    throw EDbError(QStringLiteral("%1 is no auto-increment field of %2").arg(field, table),
                   DbErrorCode::BadName);
}

qint64 TDbDatabase::AutoIncValue(const QString& table, const QString& aField)
{
    const QString actual = ResolveTableName(table);
    const QString field = AutoIncFieldName(actual, aField);
    QSqlQuery q =
        Dialect().Embedded()
            ? Execute(QStringLiteral("SELECT seq FROM __qv_autoinc WHERE tbl = ? AND fld = ?"),
                      {actual.toLower(), field.toLower()})
            : Execute(QStringLiteral("SELECT COALESCE(pg_sequence_last_value(?::regclass), 0)"),
                      {QuoteName(TDbDialect::AutoIncSequence(actual, field))});
    return q.next() ? q.value(0).toLongLong() : 0;
}

void TDbDatabase::SetAutoIncValue(const QString& table, const QString& aField, qint64 value)
{
    const QString actual = ResolveTableName(table);
    const QString field = AutoIncFieldName(actual, aField);
    if (Dialect().Embedded()) {
        Execute(
            QStringLiteral("INSERT OR REPLACE INTO __qv_autoinc (tbl, fld, seq) VALUES (?, ?, ?)"),
            {actual.toLower(), field.toLower(), value});
        return;
    }
    // A server sequence starts at 1: below that it is set as never used.
    const QString sequence = QuoteName(TDbDialect::AutoIncSequence(actual, field));
    if (value > 0)
        Execute(QStringLiteral("SELECT setval(?::regclass, ?)"), {sequence, value});
    else
        Execute(QStringLiteral("SELECT setval(?::regclass, 1, false)"), {sequence});
}

void TDbDatabase::EmptyTable(const QString& name)
{
    Execute(QStringLiteral("DELETE FROM %1").arg(QuoteName(ResolveTableName(name))));
}

TDbTableDef TDbDatabase::TableDefinition(const QString& name)
{
    const QString actual = ResolveTableName(name);
    const auto cached = FDefinitions.constFind(actual.toLower());
    if (cached != FDefinitions.constEnd())
        return *cached;
    // An open asks for many tables' definitions: they are read in one statement, and each is
    // taken from the text when it is first asked for, so that a damaged one fails only its own
    // table.
    if (!FStoredDefinitionsLoaded)
        LoadStoredDefinitions();
    if (FParsing.valid())
        FParsedDefinitions = FParsing.get();
    TDbTableDef def;
    const auto stored = FStoredDefinitions.constFind(actual.toLower());
    const auto parsed = FParsedDefinitions.constFind(actual.toLower());
    if (parsed != FParsedDefinitions.constEnd()) {
        def = *parsed;
        def.TableName = actual;
    } else if (stored != FStoredDefinitions.constEnd()) {
        try {
            def = TDbTableDef::FromJson(*stored);
        } catch (const EDbError&) {
            throw EDbError(QStringLiteral("The definition of table %1 is damaged").arg(actual),
                           DbErrorCode::Damaged);
        }
        def.TableName = actual;
    } else {
        // A table made outside this layer: its columns as the engine reports them.
        def.TableName = actual;
        const QSqlRecord record = Connection().record(QuoteName(actual));
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            if (field.name() == QStringLiteral("__rowid"))
                continue;
            TDbFieldDef f;
            f.Name = field.name();
            f.Type = TDbDialect::FieldTypeOf(field.metaType());
            def.Fields.append(f);
        }
    }
    FDefinitions.insert(actual.toLower(), def);
    return def;
}
