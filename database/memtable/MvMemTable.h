#pragma once

// An in-memory table that keeps, for each record, its values as loaded and its update status,
// so that a delta handler can write the changes back to the database at once. Over its records
// it is a cursor like a table's: an order (an index or field names), moves, key search, ranges,
// a filter, bookmarks, Edit/Insert/Append/Post/Cancel/Delete with their handlers, a master link,
// nested transactions and an auto-increment floor.

#include "core/base/MvExcept.h"
#include "database/access/MvDBTypes.h"
#include "platform/db/DbDataSet.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

struct TDbFilterNode;

enum class TUpdateStatus { usUnmodified = 0, usModified = 1, usInserted = 2, usDeleted = 3 };

// Only data fields are stored; calculated and lookup fields are computed for display.
enum class TFieldKind { fkData, fkCalculated, fkLookup };

class TMvMemTable;

// Called with the table and the field's name: a validation handler before a value is written
// (raising refuses it), a change handler after.
using TMemFieldEvent = std::function<void(TMvMemTable& aTable, const QString& aField)>;

struct TMemFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    TFieldKind Kind = TFieldKind::fkData;
    TMemFieldEvent OnValidate;
    TMemFieldEvent OnChange;
};

QV_DECLARE_EXCEPTION(EMemTableError, EMvException);
// What a handler raises to stop a change without an error to show.
QV_DECLARE_EXCEPTION(EMemTableAbort, EMemTableError);

class TkbmCustomDeltaHandler;

class TMvMemTable : public IDbDataSet
{
public:
    TMvMemTable();
    ~TMvMemTable() override;
    TMvMemTable(const TMvMemTable&) = delete;
    TMvMemTable& operator=(const TMvMemTable&) = delete;

    // --- structure ---------------------------------------------------------------------------
    void AddField(const QString& aName, TFieldType aDataType,
                  TFieldKind aKind = TFieldKind::fkData);
    const QList<TMemFieldDef>& Fields() const { return fFields; }
    int FieldIndex(const QString& aName) const; // -1 when absent
    // An index over fields named "A;B"; aDescending and aCaseInsensitive name the fields so
    // ordered and compared.
    void AddIndex(const QString& aName, const QString& aFields, const QStringList& aDescending = {},
                  const QStringList& aCaseInsensitive = {});
    TMemFieldEvent FieldOnChange(int aField) const { return fFields.value(aField).OnChange; }
    void SetFieldOnChange(const QString& aField, TMemFieldEvent aHandler);
    TMemFieldEvent FieldOnValidate(int aField) const { return fFields.value(aField).OnValidate; }
    void SetFieldOnValidate(const QString& aField, TMemFieldEvent aHandler);

    // --- records by number (storage order, deleted ones included until a checkpoint) ----------
    // A record as it stands in the database: unmodified, its loaded values kept.
    int LoadRecord(const QVariantList& aValues);
    // A new record; missing trailing values are null; a null auto-increment field is numbered.
    int Insert(const QVariantList& aValues);
    void SetValue(int aRecord, const QString& aField, const QVariant& aValue);
    // The database now holds aValue in the field of a stored record, written there by other
    // means: it becomes the value as loaded, and the current one (in an edit of the record too)
    // where memory had not changed it; a rollback keeps it.
    void SetStoredValue(int aRecord, const QString& aField, const QVariant& aValue);
    void Delete(int aRecord);
    int StoredCount() const { return int(fRecords.size()); }
    QVariant Value(int aRecord, int aField) const;
    QVariant OldValue(int aRecord, int aField) const;
    TUpdateStatus Status(int aRecord) const;
    TUpdateStatus FirstStatus(int aRecord) const;
    // The record a bookmark or row id names; -1 when it is gone.
    int RecordOfRowId(qint64 aRowId) const;

    // --- changes since the last checkpoint ---------------------------------------------------
    // Versioning on (the default): changes are kept with the values as loaded, for a delta
    // handler to resolve. Off: every change counts as loaded, a deleted record goes at once.
    bool VersioningEnabled() const { return fVersioning; }
    void SetVersioningEnabled(bool aValue) { fVersioning = aValue; }
    // The checkpoint: takes the current values as loaded and drops deleted records (after a
    // resolve).
    void MergeChanges();
    // Drops every record, leaving nothing to resolve; open transactions end with them.
    void EmptyTable();
    // Whether any record differs from the last checkpoint.
    bool Modified() const { return !fChanged.empty(); }
    // The records that differ from the last checkpoint (inserted, modified or deleted since),
    // in storage order: what a save has to write, without going over the others.
    std::vector<int> ChangedRecords() const;

    // Nested transactions: each keeps the records it changes as they stood when it started, a
    // rollback puts the innermost one's back with their statuses and loaded values, a commit
    // hands them to the transaction around it. Neither goes over records left alone.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return !fTransactions.empty(); }
    int TransactionLevel() const { return int(fTransactions.size()); }

    // Auto-increment fields number new records from the floor, never below a number the table
    // holds or gave.
    // The name of the table's auto-increment field; empty when it has none.
    QString AutoIncFieldName() const;
    qint64 AutoIncMinValue() const { return fAutoIncFloor; }
    void SetAutoIncMinValue(qint64 aFloor) { fAutoIncFloor = aFloor; }
    qint64 NextAutoIncValue() const;

    // Copies the source's records into this table by the key fields (matched by name): a record
    // whose keys equal one of this table's updates it, the others are appended. No handler is
    // called.
    void MergeFrom(const TMvMemTable& aSource, const QStringList& aKeyFields);
    // Deletes every record that meets the condition (filter text, or a test of a record
    // number), whatever the cursor's range, filter and link; no handler is called. Answers how
    // many went.
    int DeleteWhere(const QString& aCondition);
    int DeleteWhere(const std::function<bool(int aRecord)>& aPredicate);
    // Whether a record meets a condition of the filter text.
    bool RecordMatches(int aRecord, const QString& aCondition) const;
    // The same test for any number of records: the condition is read once, not for each.
    std::function<bool(int aRecord)> RecordMatcher(const QString& aCondition) const;

    TkbmCustomDeltaHandler* DeltaHandler() const { return fDeltaHandler; }
    void SetDeltaHandler(TkbmCustomDeltaHandler* aHandler);

    // --- the cursor --------------------------------------------------------------------------
    void Open();
    void Close();
    TDbDataSetState State() const override { return fState; }
    bool ReadOnly() const override { return fReadOnly; }
    void SetReadOnly(bool aValue) { fReadOnly = aValue; }
    const TDbTableDef& Definition() const override { return fDef; }

    QString IndexName() const override { return fIndexName; }
    void SetIndexName(const QString& aName) override;
    QStringList IndexFieldNames() const override;
    // The order as field names ("Name;Rank"), in place of an index name.
    void SetIndexFieldNames(const QString& aNames);
    // Off: records stand in storage order and keys are searched record by record, as while
    // loading many; on again orders them once.
    bool IndexesEnabled() const { return fIndexesEnabled; }
    void SetIndexesEnabled(bool aValue);

    void First() override;
    void Last() override;
    void Next() override;
    void Prior() override;
    void MoveBy(int aDistance) override;
    bool Bof() const override;
    bool Eof() const override;
    bool IsEmpty() override;
    qint64 RecordCount() override;
    void Refresh() override;
    // The record number of the current record; -1 when there is none.
    int CurrentRecord() const;

    bool FindKey(const QVariantList& aKeyValues) override;
    void FindNearest(const QVariantList& aKeyValues) override;
    void SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues) override;
    void CancelRange() override;
    bool RangeSet() const override { return fRangeSet; }

    // Filter text as a table cursor reads it, with IN lists, a Boolean field on its own and
    // dates as ISO texts ('2024-03-01'). The predicate, when set, applies with the text.
    QString Filter() const override { return fFilterText; }
    void SetFilter(const QString& aText) override;
    bool Filtered() const override { return fFiltered; }
    void SetFiltered(bool aValue) override;
    using TFilterPredicate = std::function<bool(const TMvMemTable& aTable, int aRecord)>;
    void SetFilterPredicate(TFilterPredicate aPredicate);

    // Shows only the records whose detail fields equal the master's fields in its current
    // record; a record inserted takes the master's values. An empty master removes the link.
    void SetMasterSource(IDbDataSet* aMaster, const QStringList& aMasterFields,
                         const QStringList& aDetailFields);
    IDbDataSet* MasterSource() const { return fMaster; }

    TDbBookmark GetBookmark() const override;
    void GotoBookmark(const TDbBookmark& aBookmark) override;
    bool BookmarkValid(const TDbBookmark& aBookmark) override;
    std::optional<qint64> RowId() const override;

    void Edit() override;
    void Insert() override;
    void Append() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;

    // Every field of a stored record, its calculated and lookup fields filled by OnCalcFields for
    // that record as they are for the cursor's; the cursor, its state and its record are left
    // as they are.
    QVariantList RecordValues(int aRecord) const;

    // Calculated fields are filled by OnCalcFields when a record's value is read; switched
    // off, they read as null.
    bool CalcFieldsEnabled() const { return fCalcFieldsEnabled; }
    void SetCalcFieldsEnabled(bool aValue);
    // Display controls: while disabled (counted), changes are not announced; enabling them
    // again announces one change when any was made.
    void DisableControls() { ++fControlsDisabled; }
    void EnableControls();
    bool ControlsDisabled() const { return fControlsDisabled > 0; }

    std::unique_ptr<IDbDataSet> CreateReader() override;

    // Handlers, called as a table cursor calls its own; an exception from a Before handler
    // stops the change (EMemTableAbort quietly, for callers that swallow it).
    using TMemTableEvent = std::function<void(TMvMemTable& aTable)>;
    using TMemPostError = std::function<void(TMvMemTable& aTable, const std::exception& aError)>;
    struct THandlers
    {
        TMemTableEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost,
            BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, OnCalcFields, OnDataChange;
        // Told of a Post that failed; the failure is raised again afterwards.
        TMemPostError OnPostError;
    };
    THandlers& Handlers() { return fHandlers; }
    const THandlers& Handlers() const { return fHandlers; }

    // IDbFieldOwner
    const TDbFieldDef& FieldDefAt(int aIndex) const override;
    QVariant FieldValueAt(int aIndex) const override;
    void SetFieldValueAt(int aIndex, const QVariant& aValue) override;

private:
    struct TRecord
    {
        qint64 Id = 0;
        QVariantList Values;
        QVariantList OldValues;
        TUpdateStatus Status = TUpdateStatus::usUnmodified;
        TUpdateStatus FirstStatus = TUpdateStatus::usUnmodified;
    };
    struct TKeyField
    {
        int Field = -1;
        bool Descending = false;
        bool IgnoreCase = false;
    };
    friend class TMvMemTableReader;

    TRecord& Record(int aRecord);
    const TRecord& Record(int aRecord) const;
    QVariantList Padded(const QVariantList& aValues) const;
    void NumberAutoInc(QVariantList& aValues);
    void NoteNumbers(const QVariantList& aValues);
    void RequireActive() const;
    void RequireBrowse() const;
    void RequireWritable() const;
    void Changed();
    void Announce();
    // The view of the records the cursor shows, made again when anything it depends on changed.
    void Sync() const;
    void Rebuild() const;
    // Finds the current record's place in the view.
    void Locate() const;
    // One record written, inserted or deleted: its place in the view follows it without
    // ordering every record again.
    void Placed(int aRecord);
    bool InView(const TRecord& aRecord) const;
    bool Matches(const TDbFilterNode& aNode, const QVariantList& aValues) const;
    int CompareKey(const QVariantList& aValues, const QVariantList& aKey) const;
    int CompareRecords(const TRecord& aLeft, const TRecord& aRight) const;
    bool Sorted() const { return fIndexesEnabled && !fKey.isEmpty(); }
    // The first place in the view whose key is at or after aKey.
    int LowerBound(const QVariantList& aKey) const;
    void SetOrder(const QList<TKeyField>& aKey);
    QList<TKeyField> KeyOfFields(const QString& aFields) const;
    QVariantList MasterValues() const;
    void PositionOn(qint64 aId);
    // Writes the data fields that differ; answers whether any did.
    bool PutValues(TRecord& aTarget, const QVariantList& aValues);
    void RefuseDeleted(const TRecord& aRecord, int aNumber) const;
    void EraseRecord(int aRecord);
    // The record number of a row id, deleted records included; -1 when there is none.
    int StoredRecordOfId(qint64 aId) const;
    // Where a record stands in the view, found by its key (or number) rather than by a walk;
    // -1 when it is not there.
    int PlaceInView(int aRecord) const;

    QList<TMemFieldDef> fFields;
    TDbTableDef fDef;
    std::vector<TRecord> fRecords; // in row-id order
    // The row ids of the records changed since the last checkpoint.
    std::set<qint64> fChanged;
    struct TTransaction
    {
        // By row id, each record the transaction changed as it stood at the start; none for
        // a record added since.
        std::map<qint64, std::optional<TRecord>> Saved;
        std::set<qint64> Changed;
    };
    // Keeps the record (none: one about to be added) for the innermost transaction's rollback,
    // before its first change there.
    void Keep(qint64 aId, const TRecord* aRecord);
    std::vector<TTransaction> fTransactions;
    TkbmCustomDeltaHandler* fDeltaHandler = nullptr;
    qint64 fNextId = 1;
    bool fVersioning = true;
    qint64 fAutoIncFloor = 1;
    qint64 fAutoIncNext = 1; // one above the highest number held or given

    TDbDataSetState fState = TDbDataSetState::dsInactive;
    bool fReadOnly = false;
    QString fIndexName;
    QString fIndexFieldNames;
    QList<TKeyField> fKey;
    bool fIndexesEnabled = true;
    bool fRangeSet = false;
    QVariantList fRangeStart;
    QVariantList fRangeEnd;
    QString fFilterText;
    std::shared_ptr<const TDbFilterNode> fFilter;
    TFilterPredicate fPredicate;
    bool fFiltered = false;
    IDbDataSet* fMaster = nullptr;
    QList<int> fMasterFields;
    QStringList fMasterFieldNames;
    THandlers fHandlers;
    bool fCalcFieldsEnabled = true;
    int fControlsDisabled = 0;
    bool fChangedWhileDisabled = false;

    // The view: record numbers in the order, and the position in it.
    mutable std::vector<int> fView;
    mutable bool fViewDirty = true;
    mutable QVariantList fViewMaster;
    mutable int fPos = -1;
    mutable qint64 fCurrentId = 0;
    mutable bool fBof = true;
    mutable bool fEof = true;
    QVariantList fBuffer;
    qint64 fEditId = 0;
    std::optional<qint64> fSavedId; // to return to on Cancel of an insert
    mutable QVariantList fCalcValues;
    mutable qint64 fCalcId = -1;
    mutable bool fCalculating = false;
    // The stored record OnCalcFields reads while RecordValues fills another record's fields.
    mutable std::optional<int> fCalcRecord;
};

// Walks the changed records of its memory table and hands each to the handler of its
// effective status.
class TkbmCustomDeltaHandler
{
public:
    virtual ~TkbmCustomDeltaHandler();

    TMvMemTable* DataSet() const { return fDataSet; }

    virtual void Resolve();
    // Resolves the records whose current status is aStatusToResolve.
    virtual void ResolveStatus(TUpdateStatus aStatusToResolve);

protected:
    // The walk itself, shared by Resolve and ResolveStatus so that a handler can frame either
    // once.
    void ResolveRecords(TUpdateStatus aStatusToResolve);

    // The record being resolved, and its values as loaded.
    int CurrentRecord() const { return fCurrent; }
    QVariant Value(int aField) const { return fDataSet->Value(fCurrent, aField); }
    QVariant OldValue(int aField) const { return fDataSet->OldValue(fCurrent, aField); }

    virtual void BeforeRecord(bool& aRetry) { aRetry = false; }
    virtual void InsertRecord(bool& aRetry) { aRetry = false; }
    virtual void DeleteRecord(bool& aRetry) { aRetry = false; }
    virtual void ModifyRecord(bool& aRetry) { aRetry = false; }
    virtual void UnmodifiedRecord(bool& aRetry) { aRetry = false; }
    virtual void AfterRecord(bool& aRetry) { aRetry = false; }

private:
    friend class TMvMemTable;
    void RequireDataSet() const;

    TMvMemTable* fDataSet = nullptr;
    int fCurrent = -1;
};
