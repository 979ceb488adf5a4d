#pragma once

// An in-memory table that keeps, for each record, its values as loaded and its update status,
// so that a delta handler can write the changes back to the database at once.

#include "core/base/MvExcept.h"
#include "database/access/MvDBTypes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

enum class TUpdateStatus { usUnmodified = 0, usModified = 1, usInserted = 2, usDeleted = 3 };

// Only data fields are stored; calculated and lookup fields are computed for display.
enum class TFieldKind { fkData, fkCalculated, fkLookup };

struct TMemFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    TFieldKind Kind = TFieldKind::fkData;
};

QV_DECLARE_EXCEPTION(EMemTableError, EMvException);

class TkbmCustomDeltaHandler;

class TMvMemTable
{
public:
    TMvMemTable() = default;
    ~TMvMemTable();
    TMvMemTable(const TMvMemTable&) = delete;
    TMvMemTable& operator=(const TMvMemTable&) = delete;

    void AddField(const QString& aName, TFieldType aDataType,
                  TFieldKind aKind = TFieldKind::fkData);
    const QList<TMemFieldDef>& Fields() const { return fFields; }
    int FieldIndex(const QString& aName) const; // -1 when absent

    // A record as it stands in the database: unmodified, its loaded values kept.
    int LoadRecord(const QVariantList& aValues);
    // A new record; missing trailing values are null.
    int Insert(const QVariantList& aValues);
    void SetValue(int aRecord, const QString& aField, const QVariant& aValue);
    void Delete(int aRecord);

    // Records in storage order, deleted ones included until the changes are merged.
    int RecordCount() const { return int(fRecords.size()); }
    QVariant Value(int aRecord, int aField) const;
    QVariant OldValue(int aRecord, int aField) const;
    TUpdateStatus Status(int aRecord) const;
    TUpdateStatus FirstStatus(int aRecord) const;

    // Takes the current values as loaded and drops deleted records (after a resolve).
    void MergeChanges();
    // Drops every record, leaving nothing to resolve.
    void EmptyTable();

    // The table's own transaction: a copy of its records taken at the start, which a rollback
    // puts back with their statuses and loaded values. Starting again replaces the copy.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return fTransaction.has_value(); }

    TkbmCustomDeltaHandler* DeltaHandler() const { return fDeltaHandler; }
    void SetDeltaHandler(TkbmCustomDeltaHandler* aHandler);

private:
    struct TRecord
    {
        QVariantList Values;
        QVariantList OldValues;
        TUpdateStatus Status = TUpdateStatus::usUnmodified;
        TUpdateStatus FirstStatus = TUpdateStatus::usUnmodified;
    };
    TRecord& Record(int aRecord);
    const TRecord& Record(int aRecord) const;
    QVariantList Padded(const QVariantList& aValues) const;

    QList<TMemFieldDef> fFields;
    std::vector<TRecord> fRecords;
    std::optional<std::vector<TRecord>> fTransaction;
    TkbmCustomDeltaHandler* fDeltaHandler = nullptr;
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
