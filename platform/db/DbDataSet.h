#pragma once

// What the data-aware controls and the calculations ask of a cursor, whether it reads a table
// of the database or rows held in memory: its state and fields, the moves, keys, ranges and
// filter of its order, bookmarks, and the changes of its current record.

#include "platform/db/DbField.h"
#include "platform/db/DbTypes.h"

#include <memory>
#include <optional>

enum class TDbDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A saved position: the identity of the record (empty when there was none).
struct TDbBookmark
{
    std::optional<qint64> RowId;
    bool IsValid() const { return RowId.has_value(); }
};

class IDbDataSet : public IDbFieldOwner
{
public:
    ~IDbDataSet() override = default;

    virtual TDbDataSetState State() const = 0;
    bool Active() const { return State() != TDbDataSetState::dsInactive; }
    virtual bool ReadOnly() const = 0;
    virtual const TDbTableDef& Definition() const = 0;

    // The order: an index by name, or its field names ("Name;Rank").
    virtual QString IndexName() const = 0;
    virtual void SetIndexName(const QString& name) = 0;
    virtual QStringList IndexFieldNames() const = 0;

    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual void MoveBy(int distance) = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual bool IsEmpty() = 0;
    // Records within the current range and filter.
    virtual qint64 RecordCount() = 0;
    virtual void Refresh() = 0;

    // Keys of the current order, leading fields only when fewer values are given.
    virtual bool FindKey(const QVariantList& keyValues) = 0;
    virtual void FindNearest(const QVariantList& keyValues) = 0;
    virtual void SetRange(const QVariantList& startValues, const QVariantList& endValues) = 0;
    virtual void CancelRange() = 0;
    virtual bool RangeSet() const = 0;

    virtual QString Filter() const = 0;
    virtual void SetFilter(const QString& text) = 0;
    virtual bool Filtered() const = 0;
    virtual void SetFiltered(bool value) = 0;

    virtual TDbBookmark GetBookmark() const = 0;
    // Raises EDbError when the record no longer exists.
    virtual void GotoBookmark(const TDbBookmark& bookmark) = 0;
    virtual bool BookmarkValid(const TDbBookmark& bookmark) = 0;
    // The current record's identity, which a bookmark holds.
    virtual std::optional<qint64> RowId() const = 0;

    virtual void Edit() = 0;
    virtual void Insert() = 0;
    virtual void Append() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Delete() = 0;

    // Fields of the current record (the edit buffer while editing or inserting).
    int FieldCount() const { return int(Definition().Fields.size()); }
    QStringList FieldNames() const;
    TDbField FieldByName(const QString& name); // raises EDbError for an unknown field
    TDbField FindField(const QString& name);   // invalid handle for an unknown field
    TDbField Fields(int index) { return TDbField(this, index); }
    QVariant FieldValue(const QString& name) { return FieldByName(name).Value(); }
    void SetFieldValue(const QString& name, const QVariant& value)
    {
        FieldByName(name).SetValue(value);
    }

    // A second cursor over the same records in the same order, range and filter, for reading
    // only: the lists of the records walk it without moving this one.
    virtual std::unique_ptr<IDbDataSet> CreateReader() = 0;

protected:
    // The number of the named field, -1 when there is none.
    virtual int FieldNumberOf(const QString& name) const { return Definition().FieldIndex(name); }
};
