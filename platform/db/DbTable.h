#pragma once

// A cursor over one table, in the order of one of its indices (or the row id), within a key
// range and a filter. It reads a window of rows at a time and positions by key with
// WHERE / ORDER BY / LIMIT, so moving never loads the whole table. A bookmark is the row id.

#include "platform/db/DbDataSet.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbTypes.h"

#include <QHash>
#include <QVector>
#include <functional>
#include <memory>

class QSqlQuery;
class TDbDatabase;
class TDbFilter;
struct sqlite3_stmt;

enum class TDbLockType {
    ltReadLock, // others may read and read-lock, not write-lock
    ltWriteLock // others may read, not write or lock
};

class TDbTable : public IDbDataSet
{
public:
    explicit TDbTable(TDbDatabase* db = nullptr);
    ~TDbTable() override;
    TDbTable(const TDbTable&) = delete;
    TDbTable& operator=(const TDbTable&) = delete;

    TDbDatabase* Database() const { return FDb; }
    void SetDatabase(TDbDatabase* db);
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& name);

    // Empty: the table's default index, else row-id order; "Sequential Access Index": row-id
    // order. Switching while open keeps the current record and drops the range.
    QString IndexName() const override { return FIndexName; }
    void SetIndexName(const QString& name) override;
    QStringList IndexFieldNames() const override;
    // The order as field names ("Name;Rank"), in place of an index name: set, the index name
    // is empty; an index name set empties them. Empty when the order is an index's.
    QString GetIndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);

    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool value);
    // An exclusive open is refused while another connection has the table open, and keeps
    // every other connection from opening it. A database opened exclusively opens every
    // table so.
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool value);
    // Milliseconds to wait for a lock held by another connection; negative: the database's.
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int ms) { FTimeOut = ms; }

    // Raises EDbMissingTable when the table does not exist, EDbLockError when an exclusive
    // open of another connection (or ours, against others) stands in the way.
    void Open();
    void Close();
    void SetActive(bool value) { value ? Open() : Close(); }
    TDbDataSetState State() const override { return FState; }
    const TDbTableDef& Definition() const override { return FDef; }

    // Moving.
    void First() override;
    void Last() override;
    void Next() override;
    void Prior() override;
    void MoveBy(int distance) override;
    bool Bof() const override
    {
        ReadUnreadRange();
        return FBof;
    }
    bool Eof() const override
    {
        ReadUnreadRange();
        return FEof;
    }
    bool IsEmpty() override;
    // Records within the current range and filter.
    qint64 RecordCount() override;
    void Refresh() override;

    // Keys of the current index, leading fields only when fewer values are given.
    bool FindKey(const QVariantList& keyValues) override;
    // The first record whose key is at or after the values (the last record when none is).
    void FindNearest(const QVariantList& keyValues) override;
    // The cursor stands on the range's first row; it is read when the position is first used,
    // so that a First() that follows reads it only once.
    void SetRange(const QVariantList& startValues, const QVariantList& endValues) override;
    void CancelRange() override;
    bool RangeSet() const override { return FRangeSet; }

    // What a range on a key of the current index and a move to its last row would read, each in
    // one statement, without moving the cursor: the filter, when on, applies, a range set does
    // not. A null key value matches a null field; leading fields only when fewer are given.
    // The greatest value of aField under aKey, passing over values above aAtMost when given;
    // invalid when no row there has a value.
    QVariant KeyMaximum(const QVariantList& aKey, const QString& aField,
                        std::optional<qint64> aAtMost = std::nullopt);
    // The values of aFields in the last row under aKey in the index's order; empty when no row
    // is there.
    QVariantList LastUnderKey(const QVariantList& aKey, const QStringList& aFields);

    // Filter text: comparisons of fields ([Field Name] or Name) with constants (numbers,
    // 'texts', TRUE, FALSE, NULL) by = <> < > <= >=, joined by AND, OR, NOT and parentheses.
    QString Filter() const override { return FFilterText; }
    void SetFilter(const QString& text) override;
    bool Filtered() const override { return FFiltered; }
    void SetFiltered(bool value) override;

    // A bookmark is the row id.
    TDbBookmark GetBookmark() const override;
    // Raises EDbError when the record no longer exists.
    void GotoBookmark(const TDbBookmark& bookmark) override;
    bool BookmarkValid(const TDbBookmark& bookmark) override;
    std::optional<qint64> RowId() const override;

    // Changing. Edit takes the record lock (EDbLockError when another connection holds it);
    // Post and Cancel release it. Post and Delete raise EDbRecordChanged, and change nothing,
    // when any writer changed the row since the cursor read it (Edit reads it afresh).
    void Edit() override;
    void Insert() override;
    void Append() override;
    void Post() override;
    void Cancel() override;
    // Fills the row being edited or inserted and posts it; when either fails the change is
    // cancelled and the failure raised again.
    void PostChange(const std::function<void()>& aFill);
    void Delete() override;

    // A read-only cursor of its own over the same table, order, range and filter.
    std::unique_ptr<IDbDataSet> CreateReader() override;

    // Called around the changes of the cursor; an exception from a Before handler stops the
    // change.
    using TDbTableEvent = std::function<void(TDbTable& aTable)>;
    const TDbTableEvent& BeforeInsert() const { return FBeforeInsert; }
    void SetBeforeInsert(TDbTableEvent value) { FBeforeInsert = std::move(value); }
    const TDbTableEvent& AfterInsert() const { return FAfterInsert; }
    void SetAfterInsert(TDbTableEvent value) { FAfterInsert = std::move(value); }
    const TDbTableEvent& BeforePost() const { return FBeforePost; }
    void SetBeforePost(TDbTableEvent value) { FBeforePost = std::move(value); }
    const TDbTableEvent& AfterPost() const { return FAfterPost; }
    void SetAfterPost(TDbTableEvent value) { FAfterPost = std::move(value); }
    const TDbTableEvent& BeforeEdit() const { return FBeforeEdit; }
    void SetBeforeEdit(TDbTableEvent value) { FBeforeEdit = std::move(value); }
    // Called on the record about to be deleted (not on an insert that Delete cancels).
    const TDbTableEvent& BeforeDelete() const { return FBeforeDelete; }
    void SetBeforeDelete(TDbTableEvent value) { FBeforeDelete = std::move(value); }

    // Table locks of this connection.
    bool LockTable(TDbLockType type);
    void UnlockTable(TDbLockType type);
    bool IsTableLockedBy(TDbLockType type) const;
    // Whether another connection holds the lock of the current record.
    bool IsRecordLocked();

    // The last statement the cursor ran, for diagnostics and query-plan checks.
    const QString& LastStatement() const { return FLastSql; }
    const QVariantList& LastValues() const { return FLastValues; }

    // IDbFieldOwner
    const TDbFieldDef& FieldDefAt(int index) const override;
    QVariant FieldValueAt(int index) const override;
    void SetFieldValueAt(int index, const QVariant& value) override;

protected:
    int FieldNumberOf(const QString& name) const override;

private:
    struct TRow
    {
        qint64 RowId = 0;
        QVector<QVariant> Values; // stored form, one per field
        QVariant Version;         // the row version, where read (DbDialect::RowVersionExpression)
    };
    enum class TDirection { Forward, Backward };
    // Triggers of the table that may change a row after the cursor's write, as the engine
    // lists them; read at the first write of each open.
    struct TWriteTriggers
    {
        bool OnInsert = false;
        bool OnUpdate = false;
        bool AutoIncAfterInsert = false; // embedded: numbers given after the insert
        // Embedded: auto-increment fields that the cursor may number itself inside a write
        // transaction, giving what the engine's trigger would: the layer's own trigger numbers
        // them, and no other trigger reads the field or runs on the update that trigger makes.
        QVector<int> NumberedByCursor;
    };

    void RequireActive() const;
    void RequireBrowse() const;
    void RequireWritable() const;
    void ResolveIndex();
    // Changes the order and keeps the current record, dropping the range.
    void ChangeOrder(const std::function<void()>& aChange);
    int LockWait() const;
    QList<TRow> Fetch(const TRow* from, TDirection direction, int limit);
    QList<TRow> FetchWhere(const QString& where, const QVariantList& values, TDirection direction,
                           int limit);
    std::optional<TRow> FetchRow(qint64 rowId);
    // A row of a statement over SelectList; the version only where the statement read it.
    TRow RowFrom(const QSqlQuery& q, bool withVersion) const;
    // The row as it was read, unchanged since: a condition on its row id and version.
    QString Unchanged(const TRow& row, QVariantList& values) const;
    // After a change guarded by Unchanged found no row: the row changed, or is gone.
    [[noreturn]] void RaiseChangedOrGone(qint64 rowId);
    // The rows of a server statement over SelectList (a window of them).
    QList<TRow> ReadRows(QSqlQuery& q) const;
    // The rows of an engine statement over SelectList, from the row it stands on.
    QList<TRow> ReadEngineRows(sqlite3_stmt* statement, const QString& sql) const;
    // Runs a statement over SelectList and reads its rows (a window of them).
    QList<TRow> RunRows(const QString& sql, const QVariantList& values);
    int NextWindowSize() const;
    void SetWindow(QList<TRow> rows, int pos);
    // Reads the first row of a range set since the last move (the position of a const reader
    // included).
    void ReadUnreadRange() const;
    // Embedded: the rows this connection changed since it opened, which a window that reached
    // the end of the order was read against; empty on the server.
    std::optional<qint64> ChangeStamp() const;
    // Notes whether a forward read of limit rows reached the end of the order.
    void NoteForwardRead(const QList<TRow>& rows, int limit);
    void PositionOn(qint64 rowId);
    void ClearPosition();
    void BuildRangeAndFilter(QString& where, QVariantList& values) const;
    void AddFilter(QStringList& terms, QVariantList& values) const;
    // " FROM table WHERE ..." of the rows under the key within the filter.
    QString FromUnderKey(const QVariantList& key, QVariantList& values) const;
    int FieldNumber(const QString& name) const; // raises EDbError for an unknown field
    // With from, the fields before it are left out of the comparison (they are equal).
    QString KeyCompare(const QVector<QVariant>& key, std::optional<qint64> rowId, bool after,
                       bool inclusive, QVariantList& values, int from = 0) const;
    // The leading key fields that the range holds to one value.
    int HeldRangeFields() const;
    QString KeyEquals(const QVector<QVariant>& key, QVariantList& values) const;
    QVector<QVariant> KeyOf(const TRow& row) const;
    QVector<QVariant> ToKeyValues(const QVariantList& values) const;
    // The row id and the fields; with withVersion, also the row version (read where a change
    // will follow: walks do without it).
    QString SelectList(bool withVersion) const;
    // The select lists and quoted names of the table's definition, made once per open: [0]
    // without, [1] with the row version.
    void BuildSelectLists();
    QString OrderBy(TDirection direction) const;
    QString KeyExpr(int keyPos) const;
    void ApplyDefaults(bool inserting);
    const TWriteTriggers& WriteTriggers();
    // Embedded: the numbers that the auto-increment fields of a row just inserted were given.
    void ReadNumbers(TRow& row, const QVector<int>& fields);
    // Embedded, inside a write transaction: the expression of the number the trigger would give
    // the field of the row being inserted (its values added), and its record once the row holds
    // it.
    QString NextNumber(int field, QVariantList& values) const;
    void RecordNumber(int field, qint64 number);
    void CheckRecord() const;
    void ReleaseRecordLock();
    // The lock error for a lock that was refused, with what the refusal tells of the holder.
    [[noreturn]] void RaiseLockRefused(const QString& held) const;

    TDbDatabase* FDb = nullptr;
    QString FTableName;
    QString FSqlName; // quoted, resolved name
    QString FSelectLists[2];
    QStringList FColumns; // the fields' quoted names, made once per open
    QString FIndexName;
    QString FIndexFieldNames;
    bool FReadOnly = false;
    bool FExclusive = false;
    int FTimeOut = -1;
    TDbDataSetState FState = TDbDataSetState::dsInactive;
    TDbTableDef FDef;
    mutable QHash<QString, int> FFieldNumbers; // a field's number by the name a caller gave
    QList<TDbIndexFieldDef> FKey; // the current index's key fields (empty: row id only)
    QVector<int> FKeyField;       // field number of each key field

    QList<TRow> FWindow;
    mutable QList<TRow> FSpareRows; // the window last replaced, for the next read to fill again
    int FPos = -1;
    bool FRangeUnread = false;
    // The window holds every row up to the end of the order, as of FEndStamp: a Next past its
    // last row reads nothing while this connection changed no row since.
    bool FWindowReachesEnd = false;
    std::optional<qint64> FEndStamp;
    mutable bool FLastReadCut = false; // the last read stopped at WindowBytes
    bool FBof = true;
    bool FEof = true;
    TRow FBuffer; // the record being edited or inserted
    std::optional<qint64> FLockedRowId;
    std::optional<qint64> FSavedRowId; // to return to on Cancel of an insert

    bool FRangeSet = false;
    QVector<QVariant> FRangeStart;
    QVector<QVariant> FRangeEnd;
    QString FFilterText;
    bool FFiltered = false;
    std::unique_ptr<TDbFilter> FFilter;
    bool FOpenRegistered = false;
    TDbLockKind FOpenKind = TDbLockKind::lkOpenShared;
    bool FTableLocks[2] = {false, false};
    std::optional<TWriteTriggers> FWriteTriggers;
    QString FLastSql;
    QVariantList FLastValues;
    TDbTableEvent FBeforeInsert;
    TDbTableEvent FAfterInsert;
    TDbTableEvent FBeforePost;
    TDbTableEvent FAfterPost;
    TDbTableEvent FBeforeEdit;
    TDbTableEvent FBeforeDelete;
};
