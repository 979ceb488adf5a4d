#pragma once

// One dataset on one connection: embedded, the data folder's "Dataset.sqlite"; remote, the
// alias's database on the server. Each object has a connection of its own and belongs to the
// thread that opened it.

#include "platform/db/DbSession.h"
#include "platform/db/DbTypes.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <optional>

class TDbDialect;
class TDbLockManager;
class TDbCachedQuery;
class TDbTransaction;
struct sqlite3_stmt;
struct sqlite3;

// The file of a dataset in its data folder.
inline const QString DatasetFileName = QStringLiteral("Dataset.sqlite");
// The dataset file and the engine's working files beside it (its write-ahead log, shared memory,
// journal and open locks), by path relative to the data folder: only the engine writes them, so
// copies of a folder take the database through the engine and leave these files out.
bool IsDatasetEngineFile(const QString& relativePath);

// A table of a data folder as a message names it to the user: the table and the file the user can
// find it in ("CategMap in /data/Farm/Dataset.sqlite"); a folder holds no file of its own per
// table. A database file of another name in the folder is named by its own.
QString DatasetTableText(const QString& folder, const QString& table,
                         const QString& file = DatasetFileName);

class TDbDatabase
{
public:
    TDbDatabase();
    explicit TDbDatabase(std::shared_ptr<TDbSession> session);
    ~TDbDatabase();
    TDbDatabase(const TDbDatabase&) = delete;
    TDbDatabase& operator=(const TDbDatabase&) = delete;

    const std::shared_ptr<TDbSession>& Session() const { return FSession; }
    void SetSession(std::shared_ptr<TDbSession> session);
    TDbServerMode ServerMode() const;

    // The dataset: an alias of the session, or (embedded) a folder given directly.
    QString AliasName() const { return FAliasName; }
    void SetAliasName(const QString& name);
    QString AliasPath() const { return FAliasPath; }
    void SetAliasPath(const QString& path);
    // Embedded: the folder that holds the dataset file (alias path, else the alias's path).
    QString DataFolder() const;
    // Embedded: a database file to open in place of the data folder's dataset file (a
    // template dataset, for one); Open needs it to exist, Create makes it.
    QString DatabaseFile() const { return FDatabaseFile; }
    void SetDatabaseFile(const QString& path);
    // A read-only database changes nothing, not even the lock table: its tables refuse
    // changes and it takes no locks (the file may sit in a folder the user cannot write).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Embedded: how much of the file is read before the connection is handed out. Every page
    // (the default) before anything is written to it or copied from it; its header and schema
    // where a connection only looks at what the file holds. A file found whole or damaged
    // before, and unchanged since, is not read again. A connection opened on its header that
    // may write has every page read, on a connection of its own, before its first write or
    // copy: that waits for the verdict and is refused with the damaged error when the file is
    // damaged.
    enum class TFileCheck { fcPages, fcHeader };
    TFileCheck FileCheck() const { return FFileCheck; }
    void SetFileCheck(TFileCheck value) { FFileCheck = value; }

    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int ms);
    // The time-out in force: the database's own, else the session's.
    int EffectiveTimeOut() const;
    // How long the next statements wait for a busy engine or a lock, until changed again;
    // the time-out properties stay as they are.
    void ApplyWait(int ms);
    // The wait last applied.
    int Wait() const { return FWait; }
    // What a statement may still wait under the bound in force (TDbWaitBound), else fallback.
    int WaitLeft(int fallback) const;
    // Tables opened on an exclusive database are opened exclusively.
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool value) { FExclusive = value; }
    bool FailSafe() const { return FFailSafe; }
    void SetFailSafe(bool value) { FFailSafe = value; }

    // Whether the connection may write without waiting for the file's pages to be read.
    bool PagesCleared() const;
    // A wait for the verdict on the pages of the connection's file, which may run on any thread
    // and after the connection closed: true when they were found whole (at once when the
    // connection's writes wait for nothing), false when damaged; raises what kept them from
    // being read.
    std::function<bool()> PagesVerdict() const;
    // Waits for the verdict on the file's pages, as a write does; raises the damaged error for
    // damage.
    void AwaitPagesWhole();
    // What the engine's callbacks of a connection opened on its header hold of it.
    struct TWriteGate;

    bool Active() const { return FActive; }
    // Opens the dataset. Embedded, its file must exist and be a database: a missing file raises
    // the not-connected error, an empty or foreign one the damaged error, and neither is touched.
    void Open();
    // Makes a new dataset and opens it. Embedded, the dataset file must not exist yet; on the
    // server, the alias's database (which the server's administrator makes) is opened.
    void Create();
    void Close();
    void SetActive(bool value) { value ? Open() : Close(); }

    // Transactions. Embedded writes take the write lock at the start (BEGIN IMMEDIATE).
    bool InTransaction() const { return FTransactionDepth > 0; }
    void StartTransaction();
    void Commit();
    void Rollback();
    // Runs work in a transaction; on the server, retried as a whole after a serialization
    // failure or deadlock, at most maxAttempts times in all, each attempt after the first with
    // the turn of such transactions to itself. There the work reads one snapshot of the dataset,
    // so that a write from what it read never overwrites another writer's change made meanwhile:
    // such a write fails and the work runs again. The last attempt's failure is record-changed.
    void RunInTransaction(const std::function<void()>& work, int maxAttempts = 5);
    // Embedded: a number for the write transaction in progress, new with each one; 0 outside
    // one. While it lasts no other connection can write to the dataset, so what this connection
    // read of others' rows in it stays true until it ends.
    qint64 WriteTransaction() const;

    // A copy of the whole dataset in file, taken outside a transaction: embedded, every page of
    // the database as one read sees it (its write-ahead log included) in a file of the owner's
    // only; on the server, the database's dump (DbBackup.h).
    void BackupTo(const QString& file);
    // Puts a copy that BackupTo made back in place of the whole dataset, as one transaction:
    // a failure or a kill on the way leaves the dataset as it was.
    void RestoreFrom(const QString& file);

    // The catalogue. Table names compare without case, as the engine compares them.
    bool TableExists(const QString& name);
    QStringList GetTableNames();
    // Creates the table and its indices from the definition; raises EDbError when it exists
    // and overwrite is false.
    void CreateTable(const TDbTableDef& def, bool overwrite = false);
    void DeleteTable(const QString& name);
    void EmptyTable(const QString& name);
    // The table's definition as stored with it; a table made outside the layer gets one read
    // from the engine's catalogue (fields only). Raises EDbMissingTable.
    TDbTableDef TableDefinition(const QString& name);
    // Reads the stored definitions now and has them parsed on another thread meanwhile, for
    // an open that asks for every table's definition a little later. A failure to read them
    // is left to the first TableDefinition, which meets it again.
    void PrepareTableDefinitions();
    // The table's name as the database spells it; raises EDbMissingTable.
    QString ResolveTableName(const QString& name);
    // The last number an auto-increment field of the table gave (0 before the first); the next
    // row it numbers gets a number above both this value and the field's greatest.
    qint64 AutoIncValue(const QString& table, const QString& field);
    void SetAutoIncValue(const QString& table, const QString& field, qint64 value);

    // Statements. Every value is bound; names reach SQL text only through QuoteName once they
    // were resolved against the catalogue. Prepared for this call (TDbCachedQuery keeps one); on
    // the server its rows are read whole as it runs, and no statement run meanwhile drops them.
    QSqlQuery Execute(const QString& sql, const QVariantList& values = {}, bool forwardOnly = true);
    // A statement prepared once, to run many times with other values (rows of a batch insert):
    // the engine reads its text only once.
    QSqlQuery Prepare(const QString& sql);
    // Statements the engine was given to prepare on this connection, for checks that a path
    // prepares its statements once.
    qint64 Preparations() const { return FPreparations; }
    // Statements run on this connection, each run of a kept or prepared statement counted: what
    // a path costs in round trips to the server.
    qint64 StatementsRun() const { return FStatementsRun; }
    // Runs a statement that Prepare gave with these values, in order of its placeholders.
    void ExecutePrepared(QSqlQuery& prepared, const QVariantList& values);
    // A statement the server cannot prepare but that takes values (a cursor's declaration),
    // run once with each value bound by the protocol rather than written into its text;
    // embedded, as Execute. It gives no rows.
    void ExecuteUnprepared(const QString& sql, const QVariantList& values);
    // Several statements separated by ";", without values (DDL scripts), run in order as one
    // transaction (a savepoint inside an enclosing one): a failure undoes the whole batch.
    void ExecuteBatch(const QString& sql);
    QString QuoteName(const QString& name) const;
    const TDbDialect& Dialect() const;
    QSqlDatabase Connection() const;
    // Unique per connection within the process; the owner of this connection's locks.
    const QString& ConnectionId() const { return FConnectionId; }
    TDbLockManager& Locks();
    // Whether a connection of this process with that id is open.
    static bool IsLiveConnection(const QString& id);

    // Raises the layer's error for a failed statement (missing table, lock, engine error).
    [[noreturn]] void RaiseError(const QSqlError& error, const QString& context) const;

private:
    friend class TDbTransaction;
    friend class TDbWaitBound;
    friend class TDbCachedQuery;
    // A statement kept prepared; lent while one user runs it and reads its rows.
    struct TCachedStatement
    {
        QString Sql;
        std::shared_ptr<QSqlQuery> Query;
        bool Lent = false;
    };
    std::shared_ptr<QSqlQuery> PrepareStatement(const QString& sql, bool forwardOnly);
    // The cached statement of the text, lent to the caller; null when it is lent already.
    TCachedStatement* LendStatement(const QString& sql);
    void ReturnStatement(const QString& sql, const std::shared_ptr<QSqlQuery>& query);
    void DropStatement(const QString& sql);
    // Drops every kept statement, after this connection changed the schema: a statement of the
    // server keeps the result type it was planned with.
    void ForgetStatements();
    // The field's name as the table defines it; raises EDbError when it is no auto-increment.
    QString AutoIncFieldName(const QString& table, const QString& field);
    // With snapshot, an outermost transaction on the server runs at repeatable read.
    void BeginTransaction(bool snapshot);
    void OpenDataset(bool create);
    // Embedded, on a connection opened on its header: every write and copy waits for the file's
    // pages to be found whole first.
    void GuardWrites();
    void ConfigureConnection();
    void EnsureCatalogue();
    void RequireActive() const;
    void LoadTableNames();
    void LoadStoredDefinitions();
    qint64 SchemaVersion();
    static bool ChangesCatalogue(const QString& sql);
    // Whether a statement that changes the catalogue makes or drops only an index, trigger,
    // view or routine.
    static bool LeavesTablesAlone(const QString& sql);
    // Whether the names known are the engine's and stay so until this connection changes them.
    bool CatalogueCurrent();
    // After a change of this connection's own that leaves the tables as they were.
    void KeepCatalogueThroughOwnChange();
    // What is known of the catalogue, taken before a table of this connection's own is made or
    // dropped and brought up to date with it; nothing when it was not current.
    struct TKnownCatalogue
    {
        bool Current = false;
        QHash<QString, QString> Names;
        QHash<QString, TDbTableDef> Definitions;
        QHash<QString, QString> Stored;
        bool StoredLoaded = false;
    };
    TKnownCatalogue KnownCatalogue();
    // Commits the change, then knows the catalogue as it now stands.
    void TakeUpCatalogue(const TKnownCatalogue& known, TDbTransaction& transaction);
    // Drops what is known of the catalogue, after this connection changed it.
    void ForgetCatalogue();
    void ForgetParsedDefinitions();
    // Before the connection closes: the catalogue's statements kept prepared on it.
    void ReleaseCatalogueStatements();
    // The engine's own wait for other connections, sent only when it changes.
    void SetEngineWait(int ms);
    // Embedded, each statement under a bound waits only what is left of it.
    void ApplyBound();

    std::shared_ptr<TDbSession> FSession;
    QString FAliasName;
    QString FAliasPath;
    QString FDatabaseFile;
    bool FReadOnly = false;
    TFileCheck FFileCheck = TFileCheck::fcPages;
    int FTimeOut = -1; // negative: the session's
    int FWait = 0;
    int FEngineWait = -1; // as the engine was last told; -1: unknown
    std::optional<QDeadlineTimer> FDeadline;
    bool FExclusive = false;
    bool FFailSafe = false;
    bool FActive = false;
    int FTransactionDepth = 0;
    qint64 FWriteTransactions = 0;          // embedded write transactions begun on this connection
    sqlite3* FSqlite = nullptr;             // embedded: the engine's connection, while open
    std::unique_ptr<TWriteGate> FWriteGate; // embedded, opened on its header: until cleared
    QString FConnectionId;
    std::unique_ptr<TDbDialect> FDialect;
    std::unique_ptr<TDbLockManager> FLocks;
    QHash<QString, TDbTableDef> FDefinitions;   // lower-case name -> definition
    QHash<QString, QString> FStoredDefinitions; // lower-case name -> definition as stored
    bool FStoredDefinitionsLoaded = false;
    // Stored definitions parsed ahead (PrepareTableDefinitions): those that parse, by
    // lower-case name; a damaged one is left for TableDefinition to fail on.
    std::future<QHash<QString, TDbTableDef>> FParsing;
    QHash<QString, TDbTableDef> FParsedDefinitions;
    QHash<QString, QString> FTableNames; // lower-case name -> name as the engine spells it
    bool FTableNamesLoaded = false;
    qint64 FSchemaVersion = -1; // embedded: the schema the names were read from
    sqlite3_stmt* FSchemaVersionStatement = nullptr; // embedded, prepared once
    std::list<TCachedStatement> FStatements;         // most recently used first
    QHash<QString, std::list<TCachedStatement>::iterator> FStatementIndex;
    qint64 FPreparations = 0;
    qint64 FStatementsRun = 0;
};

// A statement of the connection's cache for one run and the reading of its rows. While it is
// lent, the same text asked for again (a nested use, a second reader) gets a statement of its
// own, so a reader is never run over. The rows are let go when this ends: an embedded read that
// stays open would hold its snapshot of the file.
class TDbCachedQuery
{
public:
    TDbCachedQuery(TDbDatabase& db, const QString& sql);
    ~TDbCachedQuery();
    TDbCachedQuery(const TDbCachedQuery&) = delete;
    TDbCachedQuery& operator=(const TDbCachedQuery&) = delete;

    // Runs with these values, in order of the placeholders; raises the layer's error.
    QSqlQuery& Run(const QVariantList& values);
    QSqlQuery& Query() { return *FQuery; }
    // Embedded only: runs with these values on the engine's own statement, each bound in the
    // form the driver binds it, and leaves the statement on its first row; true when there is
    // one. The driver rebuilds its record of the result on every run, which costs a write more
    // than the engine's own work. Raises the layer's error as Run does.
    bool RunOnEngine(const QVariantList& values);
    // The engine's statement of a RunOnEngine, on its current row.
    sqlite3_stmt* EngineStatement() const { return FEngineStatement; }
    // After RunOnEngine: moves to the next row; false past the last.
    bool NextOnEngine();

private:
    TDbDatabase& FDb;
    QString FSql;
    std::shared_ptr<QSqlQuery> FQuery;
    bool FLent = false;
    sqlite3_stmt* FEngineStatement = nullptr;
};

// A column of an engine statement's current row in the form the driver gives it (a null as a
// null text); reading the engine directly spares the driver's UTF-16 texts of every value.
QVariant EngineValue(sqlite3_stmt* statement, int column);
// The same column as EngineValue's isNull, toInt, toLongLong and toDouble answer for it; a
// number the engine holds is read without the QVariant.
bool EngineIsNull(sqlite3_stmt* statement, int column);
int EngineInt(sqlite3_stmt* statement, int column);
qint64 EngineInt64(sqlite3_stmt* statement, int column);
double EngineDouble(sqlite3_stmt* statement, int column);

// One time-out for everything a connection waits for other connections while this lives: each
// statement, lock and retry waits only what is left of it (of an outer bound that ends sooner,
// when there is one), so that a change made of several steps waits that time-out in all. The
// server is told the outermost bound once: of the layer's steps there, only one statement waits.
class TDbWaitBound
{
public:
    TDbWaitBound(TDbDatabase& db, int ms);
    ~TDbWaitBound();
    TDbWaitBound(const TDbWaitBound&) = delete;
    TDbWaitBound& operator=(const TDbWaitBound&) = delete;

private:
    TDbDatabase& FDb;
    std::optional<QDeadlineTimer> FOuter;
};
