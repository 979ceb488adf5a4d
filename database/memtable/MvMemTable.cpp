/*
 * Keeps records in memory and serves them through a dataset cursor with indexes, filters, ranges,
 * a master link, transactions and change tracking. The records lie in rising row-id order, and a
 * separate view lists the numbers of those shown, in key order. A change either marks the view
 * stale, to be rebuilt by Sync at the next read, or moves the one record within it. Edits collect
 * in a buffer that Post writes into a record. With versioning on, each record also keeps its
 * loaded values and a status, which the delta handler walks to report deletions, insertions and
 * modifications. Transactions save a record's state before its first change, and Rollback puts
 * these copies back.
 */
#include "database/memtable/MvMemTable.h"

#include "platform/db/DbDialect.h"
#include "platform/db/DbFilterExpr.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace {

// ftUnknown and ftBlob leave the switch without a result of their own and end as ftBlob, as would
// a type that has no case here.
TDbFieldType DbType(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftString:
        return TDbFieldType::ftShortString;
    case TFieldType::ftSmallint:
        return TDbFieldType::ftInt16;
    case TFieldType::ftInteger:
        return TDbFieldType::ftInt32;
    case TFieldType::ftWord:
        return TDbFieldType::ftWord16;
    case TFieldType::ftBoolean:
        return TDbFieldType::ftBoolean;
    case TFieldType::ftFloat:
        return TDbFieldType::ftDouble;
    case TFieldType::ftCurrency:
        return TDbFieldType::ftCurrency;
    case TFieldType::ftDate:
        return TDbFieldType::ftDate;
    case TFieldType::ftTime:
        return TDbFieldType::ftTime;
    case TFieldType::ftDateTime:
        return TDbFieldType::ftDateTime;
    case TFieldType::ftAutoInc:
        return TDbFieldType::ftAutoInc;
    case TFieldType::ftMemo:
        return TDbFieldType::ftBlobMemo;
    case TFieldType::ftLargeint:
        return TDbFieldType::ftInt64;
    case TFieldType::ftGuid:
        return TDbFieldType::ftGuid;
    case TFieldType::ftWideString:
        return TDbFieldType::ftWideString;
    case TFieldType::ftWideMemo:
        return TDbFieldType::ftBlobWideMemo;
    case TFieldType::ftUnknown:
    case TFieldType::ftBlob:
        break;
    }
    return TDbFieldType::ftBlob;
}

// Field types fall into these classes by how their values compare, so that sorting, filtering and
// key lookup share one set of rules.
enum class TValueClass { vcNumber, vcDate, vcDateTime, vcTime, vcBoolean, vcText };

// Types without a case, such as GUIDs, memos and blobs, are compared as text.
TValueClass ClassOf(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return TValueClass::vcNumber;
    case TFieldType::ftDate:
        return TValueClass::vcDate;
    case TFieldType::ftDateTime:
        return TValueClass::vcDateTime;
    case TFieldType::ftTime:
        return TValueClass::vcTime;
    case TFieldType::ftBoolean:
        return TValueClass::vcBoolean;
    default:
        return TValueClass::vcText;
    }
}

bool IsNull(const QVariant& aValue)
{
    return !aValue.isValid() || aValue.isNull();
}

// A date or time value, whether held as such or written as ISO text.
QDateTime AsDateTime(const QVariant& aValue)
{
    if (aValue.metaType().id() == QMetaType::QDate)
        return aValue.toDate().startOfDay();
    // A bare time needs a day to become a QDateTime. Since each gets the same one, such times
    // order by the clock: 08:30 comes before 17:00.
    if (aValue.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), aValue.toTime());
    return TDbDialect::ParseDateTime(aValue);
}

// Orders two non-null values of a field's class: negative, 0 or positive.
int CompareValues(const QVariant& aLeft, const QVariant& aRight, TValueClass aClass,
                  bool aIgnoreCase)
{
    switch (aClass) {
    case TValueClass::vcNumber: {
        const double left = aLeft.toDouble();
        const double right = aRight.toDouble();
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case TValueClass::vcDate: {
        // The time of day is dropped before comparing, so two moments of the same day are equal in
        // a date field.
        const QDate left = AsDateTime(aLeft).date();
        const QDate right = AsDateTime(aRight).date();
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case TValueClass::vcDateTime:
    case TValueClass::vcTime: {
        const QDateTime left = AsDateTime(aLeft);
        const QDateTime right = AsDateTime(aRight);
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case TValueClass::vcBoolean:
        return int(aLeft.toBool()) - int(aRight.toBool());
    case TValueClass::vcText:
        break;
    }
    return aLeft.toString().compare(aRight.toString(),
                                    aIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Nulls stand before every value, as in a table's index.
int CompareNullable(const QVariant& aLeft, const QVariant& aRight, TValueClass aClass,
                    bool aIgnoreCase)
{
    const bool leftNull = IsNull(aLeft);
    const bool rightNull = IsNull(aRight);
    // Two nulls give 1 - 1 = 0 and are equal. A null on the left alone gives -1, one on the right
    // alone gives 1, so CompareValues is reached with two real values.
    if (leftNull || rightNull)
        return int(rightNull) - int(leftNull) == 0 ? 0 : (leftNull ? -1 : 1);
    return CompareValues(aLeft, aRight, aClass, aIgnoreCase);
}

// A key value in the form its class compares in, taken once for the many comparisons of a sort.
struct TSortValue
{
    // Besides this flag, a value fills the one member its class compares by: Number for numbers,
    // dates and booleans, Moment for date-times and times, Text for the rest.
    bool Null = true;
    double Number = 0;
    QDateTime Moment;
    QString Text;
};

TSortValue SortValue(const QVariant& aValue, TValueClass aClass)
{
    TSortValue value;
    value.Null = IsNull(aValue);
    if (value.Null)
        return value;
    switch (aClass) {
    case TValueClass::vcNumber:
        value.Number = aValue.toDouble();
        break;
    case TValueClass::vcDate:
        // The Julian day counts whole days, so dates can be compared as plain numbers with the
        // same result as comparing the dates themselves.
        value.Number = double(AsDateTime(aValue).date().toJulianDay());
        break;
    case TValueClass::vcDateTime:
    case TValueClass::vcTime:
        value.Moment = AsDateTime(aValue);
        break;
    case TValueClass::vcBoolean:
        value.Number = aValue.toBool() ? 1 : 0;
        break;
    case TValueClass::vcText:
        value.Text = aValue.toString();
        break;
    }
    return value;
}

// As CompareNullable orders the values the two were taken from.
int CompareSortValues(const TSortValue& aLeft, const TSortValue& aRight, TValueClass aClass,
                      bool aIgnoreCase)
{
    // Rebuild sorts the view with this order, while Placed, PlaceInView and LowerBound search it
    // through CompareNullable. The two must agree for each class, or the binary searches would
    // look in the wrong place.
    if (aLeft.Null || aRight.Null)
        return aLeft.Null == aRight.Null ? 0 : (aLeft.Null ? -1 : 1);
    switch (aClass) {
    case TValueClass::vcNumber:
    case TValueClass::vcDate:
    case TValueClass::vcBoolean:
        return aLeft.Number < aRight.Number ? -1 : (aLeft.Number > aRight.Number ? 1 : 0);
    case TValueClass::vcDateTime:
    case TValueClass::vcTime:
        return aLeft.Moment < aRight.Moment ? -1 : (aLeft.Moment > aRight.Moment ? 1 : 0);
    case TValueClass::vcText:
        break;
    }
    return aLeft.Text.compare(aRight.Text, aIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The text by which equal key values meet in a hash, whatever form they are held in.
QString KeyText(const QVariant& aValue, TValueClass aClass)
{
    // Null keys share a control character as their text, so they meet each other in the hash but
    // do not mix with a key that holds an empty text.
    if (IsNull(aValue))
        return QStringLiteral("\x01");
    switch (aClass) {
    case TValueClass::vcNumber:
        // Seventeen significant digits tell any two different doubles apart, and an integer 5 and
        // a double 5.0 both become "5", so the form a number is held in does not matter.
        return QString::number(aValue.toDouble(), 'g', 17);
    case TValueClass::vcDate:
        return AsDateTime(aValue).date().toString(Qt::ISODate);
    case TValueClass::vcDateTime:
    case TValueClass::vcTime:
        return AsDateTime(aValue).toString(Qt::ISODateWithMs);
    case TValueClass::vcBoolean:
        return aValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TValueClass::vcText:
        break;
    }
    // Text keys are taken as they stand, so "Apple" and "apple" are different keys.
    return aValue.toString();
}

} // namespace

// A second cursor over the records of a memory table as its view stands: for reading only.
class TMvMemTableReader : public IDbDataSet
{
public:
    explicit TMvMemTableReader(TMvMemTable& aTable)
        : fTable(aTable)
    {
        // The table's view is brought up to date before it is copied. From then on this cursor
        // keeps its own order and position, but the copied numbers still point into the table's
        // records, so the table must outlive the reader and no record may be removed while it
        // reads.
        aTable.Sync();
        fView = aTable.fView;
        Move(0, true);
    }

    TDbDataSetState State() const override { return TDbDataSetState::dsBrowse; }
    bool ReadOnly() const override { return true; }
    const TDbTableDef& Definition() const override { return fTable.Definition(); }
    QString IndexName() const override { return fTable.IndexName(); }
    void SetIndexName(const QString&) override { Refuse(); }
    QStringList IndexFieldNames() const override { return fTable.IndexFieldNames(); }
    void First() override { Move(0, true); }
    void Last() override { Move(int(fView.size()) - 1, false); }
    void Next() override { MoveBy(1); }
    void Prior() override { MoveBy(-1); }
    void MoveBy(int aDistance) override
    {
        // The flags rise when a move tries to pass an end, and the position stays on the nearest
        // record. With 3 records and position 2, a step of 1 aims at 3, sets fEof and leaves the
        // position at 2. An empty view sets both flags.
        const int to = fPos + aDistance;
        fBof = to < 0 || fView.empty();
        fEof = to >= int(fView.size()) || fView.empty();
        fPos = std::clamp(to, 0, std::max(0, int(fView.size()) - 1));
    }
    bool Bof() const override { return fBof; }
    bool Eof() const override { return fEof; }
    bool IsEmpty() override { return fView.empty(); }
    qint64 RecordCount() override { return qint64(fView.size()); }
    void Refresh() override {}
    bool FindKey(const QVariantList&) override { Refuse(); }
    void FindNearest(const QVariantList&) override { Refuse(); }
    void SetRange(const QVariantList&, const QVariantList&) override { Refuse(); }
    void CancelRange() override {}
    bool RangeSet() const override { return fTable.RangeSet(); }
    QString Filter() const override { return fTable.Filter(); }
    void SetFilter(const QString&) override { Refuse(); }
    bool Filtered() const override { return fTable.Filtered(); }
    void SetFiltered(bool) override { Refuse(); }
    TDbBookmark GetBookmark() const override { return {RowId()}; }
    void GotoBookmark(const TDbBookmark&) override { Refuse(); }
    bool BookmarkValid(const TDbBookmark& aBookmark) override
    {
        // The table is asked, not the copied view, so a bookmark on a record that this reader does
        // not show still counts as valid.
        return aBookmark.RowId && fTable.RecordOfRowId(*aBookmark.RowId) >= 0;
    }
    std::optional<qint64> RowId() const override
    {
        if (fView.empty())
            return std::nullopt;
        return fTable.fRecords[size_t(fView[size_t(fPos)])].Id;
    }
    void Edit() override { Refuse(); }
    void Insert() override { Refuse(); }
    void Append() override { Refuse(); }
    void Post() override { Refuse(); }
    void Cancel() override {}
    void Delete() override { Refuse(); }
    std::unique_ptr<IDbDataSet> CreateReader() override
    {
        return std::make_unique<TMvMemTableReader>(fTable);
    }
    const TDbFieldDef& FieldDefAt(int aIndex) const override { return fTable.FieldDefAt(aIndex); }
    QVariant FieldValueAt(int aIndex) const override
    {
        if (fView.empty())
            return {};
        // A row's calculated fields are computed once, when its first field is read.
        const int record = fView[size_t(fPos)];
        // The initial -1 matches no record number, so the first read fills the row. It is then
        // held until a field of another record is read, so a change made to the same record in
        // between does not show.
        if (record != fValuesRecord) {
            fValues = fTable.RecordValues(record);
            fValuesRecord = record;
        }
        return fValues.value(aIndex);
    }
    void SetFieldValueAt(int, const QVariant&) override { Refuse(); }

private:
    // FindKey returns bool but has no return statement after calling this; noreturn tells the
    // compiler that control does not come back.
    [[noreturn]] static void Refuse()
    {
        throw EDbError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorCode::ReadOnly);
    }
    void Move(int aTo, bool aFirst)
    {
        // Last passes -1 for an empty view, which becomes 0 here. RowId and FieldValueAt test for
        // an empty view before they use the position.
        fPos = std::max(0, aTo);
        fBof = aFirst || fView.empty();
        fEof = !aFirst || fView.empty();
    }

    TMvMemTable& fTable;
    std::vector<int> fView;
    int fPos = 0;
    bool fBof = true;
    bool fEof = true;
    mutable int fValuesRecord = -1;
    mutable QVariantList fValues;
};

TMvMemTable::TMvMemTable() = default;

TMvMemTable::~TMvMemTable()
{
    // Clears the handler's pointer back to this table, so that a handler that lives longer does
    // not reach a destroyed table in its own destructor.
    SetDeltaHandler(nullptr);
}

// --- structure ---------------------------------------------------------------------------------

void TMvMemTable::AddField(const QString& aName, TFieldType aDataType, TFieldKind aKind)
{
    // The field list, the definition and the value lists of each record share one index, so a new
    // field is appended to all of them. Records already present get a null for it.
    fFields.append({aName, aDataType, aKind, {}, {}});
    TDbFieldDef def;
    def.Name = aName;
    def.Type = DbType(aDataType);
    fDef.Fields.append(def);
    for (auto& record : fRecords) {
        record.Values.append(QVariant());
        record.OldValues.append(QVariant());
    }
    // Rollback puts saved records back whole, so they need the new field too, or their lists would
    // be shorter than the field list. An empty entry stands for a record that did not exist yet
    // and has no lists to extend.
    for (TTransaction& transaction : fTransactions)
        for (auto& [id, saved] : transaction.Saved)
            if (saved) {
                saved->Values.append(QVariant());
                saved->OldValues.append(QVariant());
            }
    Changed();
}

// Names match without regard to case and the first match counts. Callers have to check for -1
// before they index with the result.
int TMvMemTable::FieldIndex(const QString& aName) const
{
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TMvMemTable::AddIndex(const QString& aName, const QString& aFields,
                           const QStringList& aDescending, const QStringList& aCaseInsensitive)
{
    TDbIndexDef index;
    index.Name = aName;
    // Names are separated by semicolons and trimmed, so "Grp; Name" yields Grp and Name. An
    // unknown name throws before the index is appended to the definition, which leaves no
    // half-built index behind.
    for (const QString& name : aFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString field = name.trimmed();
        if (FieldIndex(field) < 0)
            throw EMemTableError(QStringLiteral("Field '%1' not found").arg(field));
        index.Fields.append({field, aDescending.contains(field, Qt::CaseInsensitive),
                             aCaseInsensitive.contains(field, Qt::CaseInsensitive)});
    }
    fDef.Indices.append(index);
}

void TMvMemTable::SetFieldOnChange(const QString& aField, TMemFieldEvent aHandler)
{
    const int field = FieldIndex(aField);
    if (field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(aField));
    fFields[field].OnChange = std::move(aHandler);
}

void TMvMemTable::SetFieldOnValidate(const QString& aField, TMemFieldEvent aHandler)
{
    const int field = FieldIndex(aField);
    if (field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(aField));
    fFields[field].OnValidate = std::move(aHandler);
}

// --- records by number ---------------------------------------------------------------------------

QVariantList TMvMemTable::Padded(const QVariantList& aValues) const
{
    // Record lists must have exactly one entry per field, since other methods index them without a
    // check. With 3 fields, {7} becomes {7, null, null} and {1, 2, 3, 4} becomes {1, 2, 3}.
    QVariantList values = aValues.mid(0, fFields.size());
    while (values.size() < fFields.size())
        values.append(QVariant());
    return values;
}

// Raises the counter past any number given from outside, and does not lower it. With the counter
// at 10, a record holding 41 sets it to 42, while one holding 5 leaves it at 10.
void TMvMemTable::NoteNumbers(const QVariantList& aValues)
{
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].DataType == TFieldType::ftAutoInc && !IsNull(aValues[i]))
            fAutoIncNext = std::max(fAutoIncNext, aValues[i].toLongLong() + 1);
}

qint64 TMvMemTable::NextAutoIncValue() const
{
    // The floor matters until the counter has passed it: a floor of 100 and a counter of 42 give
    // 100, after which NumberAutoInc sets the counter to 101.
    return std::max(fAutoIncFloor, fAutoIncNext);
}

void TMvMemTable::NumberAutoInc(QVariantList& aValues)
{
    // A null field gets the next number, while a value that is already there is kept. NoteNumbers
    // then accounts for the kept values, so that the next number given lies above them.
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].DataType == TFieldType::ftAutoInc && IsNull(aValues[i])) {
            const qint64 number = NextAutoIncValue();
            aValues[i] = QVariant::fromValue<qint64>(number);
            fAutoIncNext = number + 1;
        }
    NoteNumbers(aValues);
}

int TMvMemTable::LoadRecord(const QVariantList& aValues)
{
    TRecord record;
    // Ids rise and a new record goes to the end, so fRecords stays sorted by id. StoredRecordOfId
    // needs that order for its binary search.
    record.Id = fNextId++;
    record.Values = Padded(aValues);
    // The loaded values and the current ones start out equal and the id does not enter fChanged,
    // so a loaded record is not reported as a change.
    record.OldValues = record.Values;
    NoteNumbers(record.Values);
    Keep(record.Id, nullptr);
    fRecords.push_back(std::move(record));
    // Loading marks the view stale instead of placing the record, so a long run of loads costs one
    // rebuild at the next read.
    Changed();
    return StoredCount() - 1;
}

int TMvMemTable::Insert(const QVariantList& aValues)
{
    QVariantList values = Padded(aValues);
    NumberAutoInc(values);
    // Without versioning there is nothing to tell a new record from a loaded one, so it is stored
    // the same way.
    if (!fVersioning)
        return LoadRecord(values);
    TRecord record;
    record.Id = fNextId++;
    record.Values = values;
    // A new record has no loaded values, so the old ones are all null. FirstStatus stays
    // usInserted through later edits and a deletion, which lets the delta handler see that the
    // record was new.
    record.OldValues = Padded({});
    record.Status = TUpdateStatus::usInserted;
    record.FirstStatus = TUpdateStatus::usInserted;
    fChanged.insert(record.Id);
    Keep(record.Id, nullptr);
    fRecords.push_back(std::move(record));
    Placed(StoredCount() - 1);
    return StoredCount() - 1;
}

TMvMemTable::TRecord& TMvMemTable::Record(int aRecord)
{
    // The range check guards access by number from outside; the const overload shares it through a
    // cast and changes nothing.
    if (aRecord < 0 || aRecord >= StoredCount())
        throw EMemTableError(QStringLiteral("Record %1 out of range").arg(aRecord));
    return fRecords[size_t(aRecord)];
}

const TMvMemTable::TRecord& TMvMemTable::Record(int aRecord) const
{
    return const_cast<TMvMemTable*>(this)->Record(aRecord);
}

void TMvMemTable::RefuseDeleted(const TRecord& aRecord, int aNumber) const
{
    if (aRecord.Status == TUpdateStatus::usDeleted)
        throw EMemTableError(QStringLiteral("Record %1 is deleted").arg(aNumber));
}

void TMvMemTable::SetValue(int aRecord, const QString& aField, const QVariant& aValue)
{
    TRecord& record = Record(aRecord);
    RefuseDeleted(record, aRecord);
    const int field = FieldIndex(aField);
    if (field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(aField));
    // Keep has to run before the value is written, or the transaction would save the changed
    // record as its starting state.
    Keep(record.Id, &record);
    record.Values[field] = aValue;
    // Without versioning the old value follows the new one. With it, an unmodified record becomes
    // modified, while an inserted one stays inserted, since its new values belong to the same
    // insertion.
    if (!fVersioning)
        record.OldValues[field] = aValue;
    else if (record.Status == TUpdateStatus::usUnmodified) {
        record.Status = TUpdateStatus::usModified;
        fChanged.insert(record.Id);
    }
    NoteNumbers(record.Values);
    Placed(aRecord);
}

void TMvMemTable::SetStoredValue(int aRecord, const QString& aField, const QVariant& aValue)
{
    const int field = FieldIndex(aField);
    if (field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(aField));
    // Replaces the loaded value and leaves a user's change on top of it. With 5 loaded and 5
    // current, storing 8 makes both 8; with 5 loaded and 7 current, the old value becomes 8 and
    // the current one stays 7. Inserted records are left alone, as they have no loaded value.
    const auto rebase = [field, &aValue](TRecord& aStored) {
        if (aStored.FirstStatus == TUpdateStatus::usInserted)
            return;
        const QVariant loaded = aStored.OldValues.value(field);
        // The null state is compared separately, because equality of QVariants looks at the
        // contents and can take a typed null for that type's default value.
        if (aStored.Values[field] == loaded && aStored.Values[field].isNull() == loaded.isNull())
            aStored.Values[field] = aValue;
        aStored.OldValues[field] = aValue;
    };
    TRecord& record = Record(aRecord);
    // This must run before the record itself changes, since the buffer is compared with the
    // record's present value. A field the user has not touched takes the new value; otherwise Post
    // would write the former one back as if the user had entered it.
    if (fState == TDbDataSetState::dsEdit && fEditId == record.Id) {
        const QVariant loaded = record.Values[field];
        if (fBuffer[field] == loaded && fBuffer[field].isNull() == loaded.isNull())
            fBuffer[field] = aValue;
    }
    rebase(record);
    // The saved copies are adjusted as well, so a rollback does not bring the former stored value
    // back. For the same reason Keep is not called here.
    for (TTransaction& transaction : fTransactions) {
        const auto saved = transaction.Saved.find(record.Id);
        if (saved == transaction.Saved.end())
            continue;
        if (std::optional<TRecord>& kept = saved->second; kept)
            rebase(*kept);
    }
    Placed(aRecord);
}

void TMvMemTable::EraseRecord(int aRecord)
{
    // The numbers of all later records move down by one and the view is not adjusted here, so the
    // caller has to mark it stale afterwards.
    Keep(fRecords[size_t(aRecord)].Id, &fRecords[size_t(aRecord)]);
    fChanged.erase(fRecords[size_t(aRecord)].Id);
    fRecords.erase(fRecords.begin() + aRecord);
}

void TMvMemTable::Delete(int aRecord)
{
    TRecord& record = Record(aRecord);
    // Without versioning the record is really removed. With it, the record stays in storage marked
    // as deleted, so that the delta handler can report it and MergeChanges can drop it later.
    if (!fVersioning) {
        EraseRecord(aRecord);
        Changed();
        return;
    }
    Keep(record.Id, &record);
    record.Status = TUpdateStatus::usDeleted;
    fChanged.insert(record.Id);
    Placed(aRecord);
}

QString TMvMemTable::AutoIncFieldName() const
{
    for (const TMemFieldDef& field : fFields)
        if (field.DataType == TFieldType::ftAutoInc)
            return field.Name;
    return {};
}

QVariant TMvMemTable::Value(int aRecord, int aField) const
{
    return Record(aRecord).Values.value(aField);
}

QVariant TMvMemTable::OldValue(int aRecord, int aField) const
{
    return Record(aRecord).OldValues.value(aField);
}

TUpdateStatus TMvMemTable::Status(int aRecord) const
{
    return Record(aRecord).Status;
}

TUpdateStatus TMvMemTable::FirstStatus(int aRecord) const
{
    return Record(aRecord).FirstStatus;
}

int TMvMemTable::StoredRecordOfId(qint64 aId) const
{
    // Finds a record by binary search over the rising ids. Records marked as deleted are found
    // too; RecordOfRowId is the variant that leaves them out.
    const auto found = std::lower_bound(fRecords.begin(), fRecords.end(), aId,
                                        [](const TRecord& r, qint64 id) { return r.Id < id; });
    if (found == fRecords.end() || found->Id != aId)
        return -1;
    return int(found - fRecords.begin());
}

int TMvMemTable::RecordOfRowId(qint64 aRowId) const
{
    const int record = StoredRecordOfId(aRowId);
    if (record < 0 || fRecords[size_t(record)].Status == TUpdateStatus::usDeleted)
        return -1;
    return record;
}

std::vector<int> TMvMemTable::ChangedRecords() const
{
    // The numbers are collected into a list of their own, so a caller can change statuses and
    // fChanged while walking it. MergeChanges also needs them in rising order to compact the
    // records in one pass.
    std::vector<int> records;
    records.reserve(fChanged.size());
    // Row ids and record numbers rise together.
    for (qint64 id : fChanged)
        if (const int record = StoredRecordOfId(id); record >= 0)
            records.push_back(record);
    return records;
}

// --- changes -------------------------------------------------------------------------------------

void TMvMemTable::MergeChanges()
{
    // Only the changed records take their values as loaded; the others are not visited.
    std::vector<int> dropped;
    for (const int number : ChangedRecords()) {
        TRecord& record = fRecords[size_t(number)];
        // The state before the merge is kept for an enclosing transaction, whose rollback brings
        // back the old values and statuses along with the set of changed ids.
        Keep(record.Id, &record);
        if (record.Status == TUpdateStatus::usDeleted) {
            dropped.push_back(number);
            continue;
        }
        record.OldValues = record.Values;
        record.Status = record.FirstStatus = TUpdateStatus::usUnmodified;
    }
    fChanged.clear();
    fCalcId = -1;
    if (!dropped.empty()) {
        // Deleted records go; the view holds none of them, so it keeps its order and only the
        // numbers after each dropped record move down.
        size_t to = 0;
        size_t next = 0;
        // Moves the remaining records forward over the gaps. With 1 and 3 dropped out of five,
        // records 0, 2 and 4 end up as 0, 1 and 2.
        for (size_t from = 0; from < fRecords.size(); ++from) {
            if (next < dropped.size() && int(from) == dropped[next]) {
                ++next;
                continue;
            }
            if (to != from)
                fRecords[to] = std::move(fRecords[from]);
            ++to;
        }
        fRecords.resize(to);
        // Each number goes down by the count of dropped records before it: with 1 and 3 dropped, 4
        // becomes 4 - 2 = 2 and 2 becomes 2 - 1 = 1. A stale view is skipped, as it will be built
        // anew.
        if (!fViewDirty)
            for (int& number : fView)
                number -=
                    int(std::lower_bound(dropped.begin(), dropped.end(), number) - dropped.begin());
    }
    // A plain notice is enough here; Changed would throw away the view that was just corrected.
    Announce();
}

void TMvMemTable::EmptyTable()
{
    // An open edit ends without its events, since its record is about to go. The id and number
    // counters are not reset, so later records do not reuse the values of the removed ones.
    if (fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert)
        fState = TDbDataSetState::dsBrowse;
    fRecords.clear();
    fChanged.clear();
    fTransactions.clear();
    Changed();
}

void TMvMemTable::StartTransaction()
{
    // Transactions nest as a stack. Each starts with no saved records and a copy of the changed
    // ids, which Rollback puts back whole.
    fTransactions.push_back({{}, fChanged});
}

void TMvMemTable::Keep(qint64 aId, const TRecord* aRecord)
{
    if (fTransactions.empty())
        return;
    // Just the first call for a record within the innermost transaction counts, because that is
    // the state it started with. A null record is stored as an empty entry and means that the
    // record did not exist, so undoing it is a removal.
    auto& saved = fTransactions.back().Saved;
    if (saved.find(aId) == saved.end())
        saved.emplace(aId, aRecord ? std::optional<TRecord>(*aRecord) : std::nullopt);
}

void TMvMemTable::Commit()
{
    if (fTransactions.empty())
        return;
    // The records already hold their new values, so committing the outermost transaction simply
    // drops the saved copies.
    TTransaction inner = std::move(fTransactions.back());
    fTransactions.pop_back();
    // The transaction around it rolls back to what it started with: a record it kept already
    // stays as it kept it.
    if (!fTransactions.empty())
        for (auto& [id, saved] : inner.Saved)
            fTransactions.back().Saved.try_emplace(id, std::move(saved));
}

void TMvMemTable::Rollback()
{
    if (fTransactions.empty())
        return;
    if (fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert)
        fState = TDbDataSetState::dsBrowse;
    // Numbers given inside stay given: a later record never takes one a rolled-back record had.
    TTransaction transaction = std::move(fTransactions.back());
    fTransactions.pop_back();
    // Records are looked up by id in each round, because removing or inserting one shifts the
    // numbers of those after it. A record created inside the transaction goes, one that still
    // exists gets its old state, and one that was removed returns.
    for (auto& [id, saved] : transaction.Saved) {
        const int number = StoredRecordOfId(id);
        if (!saved) {
            if (number >= 0)
                fRecords.erase(fRecords.begin() + number);
        } else if (number >= 0) {
            fRecords[size_t(number)] = std::move(*saved);
        } else {
            // The record goes back to its place by id instead of to the end, since
            // StoredRecordOfId relies on rising ids.
            const auto place =
                std::lower_bound(fRecords.begin(), fRecords.end(), id,
                                 [](const TRecord& r, qint64 aId) { return r.Id < aId; });
            fRecords.insert(place, std::move(*saved));
        }
    }
    fChanged = std::move(transaction.Changed);
    Changed();
}

void TMvMemTable::MergeFrom(const TMvMemTable& aSource, const QStringList& aKeyFields)
{
    QList<int> keys;
    QList<int> sourceKeys;
    for (const QString& name : aKeyFields) {
        keys << FieldIndex(name);
        sourceKeys << aSource.FieldIndex(name);
        if (keys.last() < 0 || sourceKeys.last() < 0)
            throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
    }
    QList<int> map; // this table's field of each source field, -1 for none
    // Calculated fields of the source are not copied, and a source field without a namesake here
    // is skipped.
    for (const TMemFieldDef& field : aSource.Fields())
        map << (field.Kind == TFieldKind::fkData ? FieldIndex(field.Name) : -1);
    // Both sides use the classes of this table's key fields, so a key held as a number on one side
    // and as numeric text on the other gives the same text. The null character between the parts
    // keeps ("ab", "c") apart from ("a", "bc").
    const auto keyText = [&](const QVariantList& values, const QList<int>& fields) {
        QStringList parts;
        for (int k = 0; k < keys.size(); ++k)
            parts << KeyText(values.value(fields[k]), ClassOf(fFields[keys[k]].DataType));
        return parts.join(QChar(0));
    };
    // Many records change: the view is made once, when next read.
    fViewDirty = true;
    // Where several records share a key, the last one stands in the hash and receives the source's
    // values. The stored numbers stay valid during the merge, because new records are appended at
    // the end.
    QHash<QString, int> byKey;
    for (int i = 0; i < StoredCount(); ++i)
        if (fRecords[size_t(i)].Status != TUpdateStatus::usDeleted)
            byKey.insert(keyText(fRecords[size_t(i)].Values, keys), i);
    for (const TRecord& source : aSource.fRecords) {
        if (source.Status == TUpdateStatus::usDeleted)
            continue;
        const auto found = byKey.constFind(keyText(source.Values, sourceKeys));
        if (found == byKey.constEnd()) {
            QVariantList values = Padded({});
            for (int f = 0; f < map.size(); ++f)
                if (map[f] >= 0)
                    values[map[f]] = source.Values[f];
            // The new record joins the hash, so a second source record with the same key updates
            // it instead of adding another.
            byKey.insert(keyText(values, keys), Insert(values));
            continue;
        }
        TRecord& target = fRecords[size_t(*found)];
        // Starting from the target's own values keeps the fields that the source does not supply.
        // PutValues then marks the record as modified only if something differs.
        QVariantList values = target.Values;
        for (int f = 0; f < map.size(); ++f)
            if (map[f] >= 0)
                values[map[f]] = source.Values[f];
        PutValues(target, values);
    }
    Changed();
}

bool TMvMemTable::RecordMatches(int aRecord, const QString& aCondition) const
{
    return RecordMatcher(aCondition)(aRecord);
}

std::function<bool(int aRecord)> TMvMemTable::RecordMatcher(const QString& aCondition) const
{
    // The condition is parsed once for any number of records. The tree is shared because
    // std::function copies its target, and the result holds a pointer to this table, so it must
    // not be used after the table is gone. A condition that yields no tree matches each record.
    const auto tree =
        std::make_shared<const std::optional<TDbFilterNode>>(ParseDbFilter(aCondition, fDef));
    return [this, tree](int aRecord) { return !*tree || Matches(**tree, Record(aRecord).Values); };
}

int TMvMemTable::DeleteWhere(const QString& aCondition)
{
    const auto tree = ParseDbFilter(aCondition, fDef);
    return DeleteWhere(
        [&](int record) { return !tree || Matches(*tree, fRecords[size_t(record)].Values); });
}

int TMvMemTable::DeleteWhere(const std::function<bool(int aRecord)>& aPredicate)
{
    // The edited record may be among those to delete, so an open edit or insertion is cancelled
    // first.
    if (fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert)
        Cancel();
    // With the view marked stale, Delete does not search and patch it for each record.
    fViewDirty = true;
    int deleted = 0;
    // Runs from the end because deleting may erase the record: removing number 3 shifts those
    // above it, which are done already, and leaves 0 to 2 in place for the coming rounds.
    for (int i = StoredCount() - 1; i >= 0; --i) {
        if (fRecords[size_t(i)].Status == TUpdateStatus::usDeleted || !aPredicate(i))
            continue;
        Delete(i);
        ++deleted;
    }
    return deleted;
}

void TMvMemTable::SetDeltaHandler(TkbmCustomDeltaHandler* aHandler)
{
    if (fDeltaHandler == aHandler)
        return;
    // Table and handler point at each other, one to one. The old handler loses its table, and a
    // handler taken over from another table is first removed there, so no pointer is left without
    // its counterpart.
    if (fDeltaHandler)
        fDeltaHandler->fDataSet = nullptr;
    fDeltaHandler = aHandler;
    if (aHandler) {
        if (aHandler->fDataSet)
            aHandler->fDataSet->fDeltaHandler = nullptr;
        aHandler->fDataSet = this;
    }
}

// --- the cursor: state and order
// ------------------------------------------------------------------

void TMvMemTable::Open()
{
    if (fState != TDbDataSetState::dsInactive)
        return;
    // The state has to change first: First refuses a closed table, and Sync does nothing for one.
    fState = TDbDataSetState::dsBrowse;
    Changed();
    First();
}

void TMvMemTable::Close()
{
    // The records stay in memory, so the table can be opened again; just the cursor and an
    // unfinished edit are dropped.
    fState = TDbDataSetState::dsInactive;
    fBuffer.clear();
    fPos = -1;
    fBof = fEof = true;
}

void TMvMemTable::RequireActive() const
{
    if (fState == TDbDataSetState::dsInactive)
        throw EDbError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                       DbErrorCode::BadState);
}

void TMvMemTable::RequireBrowse() const
{
    RequireActive();
    if (fState != TDbDataSetState::dsBrowse)
        throw EDbError(QStringLiteral("Dataset is in edit or insert mode"), DbErrorCode::BadState);
}

void TMvMemTable::RequireWritable() const
{
    RequireActive();
    if (fReadOnly)
        throw EDbError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorCode::ReadOnly);
}

void TMvMemTable::Changed()
{
    // The view is only marked here and rebuilt by the next Sync, so many changes in a row can
    // share one rebuild. Resetting fCalcId makes calculated fields run again even if the cursor
    // stays on the same record.
    fViewDirty = true;
    fCalcId = -1;
    Announce();
}

void TMvMemTable::Announce()
{
    // While controls are disabled, any number of changes is remembered as one pending notice.
    if (fControlsDisabled > 0) {
        fChangedWhileDisabled = true;
        return;
    }
    if (fHandlers.OnDataChange && fState != TDbDataSetState::dsInactive)
        fHandlers.OnDataChange(*this);
}

void TMvMemTable::EnableControls()
{
    // Calls nest: after two disables, the first enable lowers the count to 1 and returns, and the
    // second reaches 0 and sends the pending notice. A call without a matching disable is ignored.
    if (fControlsDisabled == 0 || --fControlsDisabled > 0)
        return;
    if (std::exchange(fChangedWhileDisabled, false))
        Announce();
}

void TMvMemTable::SetCalcFieldsEnabled(bool aValue)
{
    fCalcFieldsEnabled = aValue;
    fCalcId = -1;
}

QList<TMvMemTable::TKeyField> TMvMemTable::KeyOfFields(const QString& aFields) const
{
    // A list of field names gives an ascending, case-sensitive key, and a blank list gives an
    // empty key, which stands for storage order.
    QList<TKeyField> key;
    for (const QString& name : aFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int field = FieldIndex(name.trimmed());
        if (field < 0)
            throw EDbError(QStringLiteral("Field '%1' not found").arg(name.trimmed()),
                           DbErrorCode::BadName);
        key.append({field, false, false});
    }
    return key;
}

void TMvMemTable::SetOrder(const QList<TKeyField>& aKey)
{
    if (fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert)
        Post();
    // The current record is read while the old order still holds, so that the cursor can return to
    // it in the new one. The range goes because its values belong to the old key fields.
    const auto current = RowId();
    fKey = aKey;
    fRangeSet = false;
    Changed();
    if (current)
        PositionOn(*current);
}

void TMvMemTable::SetIndexName(const QString& aName)
{
    // The key is worked out before any member changes, so an unknown index name throws and leaves
    // the present order intact. A blank name or the sequential one leaves the key empty.
    QList<TKeyField> key;
    if (!aName.isEmpty() && aName != SequentialAccessIndexName) {
        const TDbIndexDef* index = fDef.FindIndex(aName);
        if (!index)
            throw EDbError(QStringLiteral("Index '%1' not found").arg(aName), DbErrorCode::BadName);
        for (const TDbIndexFieldDef& field : index->Fields)
            key.append({FieldIndex(field.FieldName), field.Descending, field.IgnoreCase});
    }
    fIndexName = aName;
    fIndexFieldNames.clear();
    SetOrder(key);
}

void TMvMemTable::SetIndexFieldNames(const QString& aNames)
{
    const QList<TKeyField> key = KeyOfFields(aNames);
    // Field names and an index name exclude each other, so setting one clears the other.
    // KeyOfFields has already run by then, so an unknown field leaves both as they were.
    fIndexFieldNames = aNames;
    fIndexName.clear();
    SetOrder(key);
}

QStringList TMvMemTable::IndexFieldNames() const
{
    QStringList names;
    for (const TKeyField& field : fKey)
        names << fFields[field.Field].Name;
    return names;
}

void TMvMemTable::SetIndexesEnabled(bool aValue)
{
    if (fIndexesEnabled == aValue)
        return;
    const auto current = fState == TDbDataSetState::dsBrowse ? RowId() : std::nullopt;
    fIndexesEnabled = aValue;
    Changed();
    if (current)
        PositionOn(*current);
}

void TMvMemTable::SetFilter(const QString& aText)
{
    // The text is parsed before anything is stored, so an exception from the parser keeps the
    // former filter. If filtering is off, the view does not depend on the text and stays valid.
    auto tree = ParseDbFilter(aText, fDef);
    fFilter = tree ? std::make_shared<const TDbFilterNode>(std::move(*tree)) : nullptr;
    fFilterText = aText;
    if (fFiltered) {
        Changed();
        if (fState == TDbDataSetState::dsBrowse)
            First();
    }
}

void TMvMemTable::SetFiltered(bool aValue)
{
    if (fFiltered == aValue)
        return;
    fFiltered = aValue;
    Changed();
    if (fState == TDbDataSetState::dsBrowse)
        First();
}

void TMvMemTable::SetFilterPredicate(TFilterPredicate aPredicate)
{
    fPredicate = std::move(aPredicate);
    if (fFiltered) {
        Changed();
        if (fState == TDbDataSetState::dsBrowse)
            First();
    }
}

void TMvMemTable::SetMasterSource(IDbDataSet* aMaster, const QStringList& aMasterFields,
                                  const QStringList& aDetailFields)
{
    if (aMaster && aMasterFields.size() != aDetailFields.size())
        throw EMemTableError(QStringLiteral("Master and detail fields do not pair"));
    // The detail fields are gathered in a local list and stored after all names are found, so a
    // wrong name does not leave a half-set link. A null master removes the link. Master and detail
    // fields pair by position.
    QList<int> fields;
    if (aMaster)
        for (const QString& name : aDetailFields) {
            fields << FieldIndex(name);
            if (fields.last() < 0)
                throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
        }
    fMaster = aMaster;
    fMasterFields = fields;
    fMasterFieldNames = aMaster ? aMasterFields : QStringList();
    Changed();
    if (fState == TDbDataSetState::dsBrowse)
        First();
}

QVariantList TMvMemTable::MasterValues() const
{
    QVariantList values;
    // An empty list means that there is no master record, and InView then shows no detail records.
    // The row id is asked for in browse state only, because a master that is inserting has no row
    // id yet but does have field values.
    if (!fMaster || !fMaster->Active() ||
        (fMaster->State() == TDbDataSetState::dsBrowse && !fMaster->RowId()))
        return values;
    for (const QString& name : fMasterFieldNames)
        values << fMaster->FieldValue(name);
    return values;
}

// --- the view ------------------------------------------------------------------------------------

bool TMvMemTable::Matches(const TDbFilterNode& aNode, const QVariantList& aValues) const
{
    const auto classOf = [&](int field) { return ClassOf(fFields[field].DataType); };
    switch (aNode.Kind) {
    case TDbFilterNode::nkAnd:
        return Matches(aNode.Children[0], aValues) && Matches(aNode.Children[1], aValues);
    case TDbFilterNode::nkOr:
        return Matches(aNode.Children[0], aValues) || Matches(aNode.Children[1], aValues);
    case TDbFilterNode::nkNot:
        return !Matches(aNode.Children[0], aValues);
    case TDbFilterNode::nkIsNull:
        // Negate turns the test round: a null value with Negate set gives true != true, which is
        // false.
        return IsNull(aValues[aNode.Field]) != aNode.Negate;
    case TDbFilterNode::nkIsTrue:
        return !IsNull(aValues[aNode.Field]) && aValues[aNode.Field].toBool();
    case TDbFilterNode::nkIn: {
        const QVariant& value = aValues[aNode.Field];
        if (IsNull(value))
            return false;
        return std::any_of(aNode.List.begin(), aNode.List.end(), [&](const QVariant& item) {
            return CompareValues(value, item, classOf(aNode.Field), false) == 0;
        });
    }
    case TDbFilterNode::nkCompare: {
        const QVariant& value = aValues[aNode.Field];
        // The other side is a second field of the same record if OtherField is not negative, else
        // a constant. In both cases the class of the left field decides how the two are compared.
        const QVariant& other = aNode.OtherField >= 0 ? aValues[aNode.OtherField] : aNode.Constant;
        // As in SQL, a null compares with nothing.
        if (IsNull(value) || IsNull(other))
            return false;
        const int c = CompareValues(value, other, classOf(aNode.Field), false);
        if (aNode.Op == QStringLiteral("="))
            return c == 0;
        if (aNode.Op == QStringLiteral("<>"))
            return c != 0;
        if (aNode.Op == QStringLiteral("<"))
            return c < 0;
        if (aNode.Op == QStringLiteral(">"))
            return c > 0;
        if (aNode.Op == QStringLiteral("<="))
            return c <= 0;
        return c >= 0;
    }
    }
    return false;
}

int TMvMemTable::CompareKey(const QVariantList& aValues, const QVariantList& aKey) const
{
    // A key may give fewer values than the index has fields, and the rest are then not compared.
    // With the index Grp;Name and the key {1}, each record whose Grp is 1 gives 0.
    for (int k = 0; k < aKey.size() && k < fKey.size(); ++k) {
        const TKeyField& key = fKey[k];
        int c = CompareNullable(aValues[key.Field], aKey[k], ClassOf(fFields[key.Field].DataType),
                                key.IgnoreCase);
        // The sign turns for a descending field, so that negative still means earlier in the view:
        // 5 against 3 gives 1, then -1, as 5 stands first.
        if (key.Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

int TMvMemTable::CompareRecords(const TRecord& aLeft, const TRecord& aRight) const
{
    for (const TKeyField& key : fKey) {
        int c = CompareNullable(aLeft.Values[key.Field], aRight.Values[key.Field],
                                ClassOf(fFields[key.Field].DataType), key.IgnoreCase);
        if (key.Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    // The row id settles equal keys and is not affected by Descending. No two records compare as
    // equal, so a binary search can arrive at one exact record.
    return aLeft.Id < aRight.Id ? -1 : (aLeft.Id > aRight.Id ? 1 : 0);
}

bool TMvMemTable::InView(const TRecord& aRecord) const
{
    if (aRecord.Status == TUpdateStatus::usDeleted)
        return false;
    if (fMaster) {
        // The values compared are those taken by Rebuild, not the master's present ones, so a
        // single view does not mix two master records.
        if (fViewMaster.isEmpty())
            return false;
        for (int k = 0; k < fMasterFields.size(); ++k) {
            const int field = fMasterFields[k];
            // A null link field matches nothing, not even a null in the master, hence the separate
            // test.
            if (CompareNullable(aRecord.Values[field], fViewMaster[k],
                                ClassOf(fFields[field].DataType), false) != 0 ||
                IsNull(aRecord.Values[field]))
                return false;
        }
    }
    // Both ends belong to the range, and they may be partial keys: with the index Grp;Name, a
    // start of {1} and an end of {2} include all records of groups 1 and 2.
    if (fRangeSet &&
        (CompareKey(aRecord.Values, fRangeStart) < 0 || CompareKey(aRecord.Values, fRangeEnd) > 0))
        return false;
    if (fFiltered) {
        if (fFilter && !Matches(*fFilter, aRecord.Values))
            return false;
        // The record number is worked out from the record's address, so callers must pass an
        // element of fRecords and not a copy.
        if (fPredicate && !fPredicate(*this, int(&aRecord - fRecords.data())))
            return false;
    }
    return true;
}

void TMvMemTable::Rebuild() const
{
    // InView reads these values, so they must be set before the first record is tested.
    fViewMaster = MasterValues();
    fView.clear();
    fView.reserve(fRecords.size());
    for (int i = 0; i < int(fRecords.size()); ++i)
        if (InView(fRecords[size_t(i)]))
            fView.push_back(i);
    if (Sorted()) {
        // Each key value is taken in its compared form once, not at every comparison. The view
        // stands in row-id order, so a stable sort by the key leaves equal keys in that order,
        // as CompareRecords has them.
        const size_t keys = size_t(fKey.size());
        QList<TValueClass> classes;
        for (const TKeyField& key : fKey)
            classes << ClassOf(fFields[key.Field].DataType);
        // The key values lie in one array, row after row. With 2 key fields, key 1 of the record
        // at view position 2 is at 2 * 2 + 1 = 5.
        std::vector<TSortValue> values(fView.size() * keys);
        for (size_t i = 0; i < fView.size(); ++i)
            for (size_t k = 0; k < keys; ++k)
                values[i * keys + k] = SortValue(
                    fRecords[size_t(fView[i])].Values[fKey[int(k)].Field], classes[int(k)]);
        // Positions are sorted instead of the view itself, because the prepared values are found
        // by a record's position before the sort.
        std::vector<int> order(fView.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t k = 0; k < keys; ++k) {
                const TKeyField& key = fKey[int(k)];
                int c =
                    CompareSortValues(values[size_t(a) * keys + k], values[size_t(b) * keys + k],
                                      classes[int(k)], key.IgnoreCase);
                if (key.Descending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        std::vector<int> sorted(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            sorted[i] = fView[size_t(order[i])];
        fView = std::move(sorted);
    }
    fViewDirty = false;
    Locate();
}

void TMvMemTable::Locate() const
{
    // The current record keeps its place where it is still shown; else the place it stood at.
    int pos = -1;
    // An id of 0 stands for no current record. The old position is tried first, since it usually
    // still holds the record, which saves a search.
    if (fCurrentId) {
        if (fPos >= 0 && fPos < int(fView.size()) &&
            fRecords[size_t(fView[size_t(fPos)])].Id == fCurrentId)
            pos = fPos;
        else if (const int record = StoredRecordOfId(fCurrentId); record >= 0)
            pos = PlaceInView(record);
    }
    if (pos < 0)
        pos = std::min(fPos, int(fView.size()) - 1);
    if (pos < 0 && !fView.empty())
        pos = 0;
    fPos = pos;
    fCurrentId = pos >= 0 ? fRecords[size_t(fView[size_t(pos)])].Id : 0;
}

void TMvMemTable::Sync() const
{
    if (fState == TDbDataSetState::dsInactive)
        return;
    // The master moved: the detail shows the new master record's records from the first.
    if (!fViewDirty && fMaster && MasterValues() != fViewMaster) {
        // Without a current id, Locate does not look for the former record, so the cursor starts
        // at the first one of the new view.
        fCurrentId = 0;
        fPos = 0;
        Rebuild();
        fBof = true;
        fEof = fView.empty();
        return;
    }
    if (fViewDirty)
        Rebuild();
}

int TMvMemTable::PlaceInView(int aRecord) const
{
    // The view stands in the order of its records (by key, then row id; else by number), so a
    // record is found by a binary search; a walk is the fallback should the order not hold.
    const auto found = Sorted()
                           ? std::lower_bound(fView.begin(), fView.end(), aRecord,
                                              [this](int a, int b) {
                                                  return CompareRecords(fRecords[size_t(a)],
                                                                        fRecords[size_t(b)]) < 0;
                                              })
                           : std::lower_bound(fView.begin(), fView.end(), aRecord);
    // The search gives the first place not before the record, which holds a different one if the
    // record is not shown, so the number has to be compared.
    if (found != fView.end() && *found == aRecord)
        return int(found - fView.begin());
    const auto walked = std::find(fView.begin(), fView.end(), aRecord);
    return walked == fView.end() ? -1 : int(walked - fView.begin());
}

int TMvMemTable::LowerBound(const QVariantList& aKey) const
{
    // Returns the position of the first record not before the key, or the size of the view if
    // there is none, so callers must check the result before using it.
    if (Sorted()) {
        const auto found =
            std::lower_bound(fView.begin(), fView.end(), aKey, [this](int record, const auto& key) {
                return CompareKey(fRecords[size_t(record)].Values, key) < 0;
            });
        return int(found - fView.begin());
    }
    // Indexes off: the first record at or after the key in storage order.
    int best = int(fView.size());
    // The view is not in key order here, so all of it is walked and the least record not before
    // the key is kept. For stored keys 5, 2, 3 and a wanted key of 3, position 0 is taken first
    // and then replaced by 2.
    for (int i = 0; i < int(fView.size()); ++i)
        if (CompareKey(fRecords[size_t(fView[size_t(i)])].Values, aKey) >= 0 &&
            (best == int(fView.size()) ||
             CompareRecords(fRecords[size_t(fView[size_t(i)])],
                            fRecords[size_t(fView[size_t(best)])]) < 0))
            best = i;
    return best;
}

void TMvMemTable::PositionOn(qint64 aId)
{
    fCurrentId = aId;
    // Sync may find a valid view and do nothing, in which case the Locate after it is what moves
    // the cursor to the new id.
    Sync();
    Locate();
    fBof = fEof = fView.empty();
}

void TMvMemTable::Placed(int aRecord)
{
    // A stale view will be rebuilt anyway, and a closed table has none to keep up, so patching it
    // would be wasted.
    if (fViewDirty || fState == TDbDataSetState::dsInactive) {
        Changed();
        return;
    }
    fCalcId = -1;
    // Its values may have changed, so its old place is looked for where the cursor stands
    // (the usual case: the current record was posted), else by a walk.
    if (fPos >= 0 && fPos < int(fView.size()) && fView[size_t(fPos)] == aRecord)
        fView.erase(fView.begin() + fPos);
    else if (const auto old = std::find(fView.begin(), fView.end(), aRecord); old != fView.end())
        fView.erase(old);
    const TRecord& record = fRecords[size_t(aRecord)];
    if (InView(record)) {
        const auto place =
            Sorted() ? std::upper_bound(fView.begin(), fView.end(), aRecord,
                                        [this](int a, int b) {
                                            return CompareRecords(fRecords[size_t(a)],
                                                                  fRecords[size_t(b)]) < 0;
                                        })
                     : std::upper_bound(fView.begin(), fView.end(), aRecord);
        fView.insert(place, aRecord);
    }
    // The cursor is set right before the notice goes out, so that a handler reads the correct
    // record.
    Locate();
    Announce();
}

// --- moving --------------------------------------------------------------------------------------

void TMvMemTable::First()
{
    RequireBrowse();
    Sync();
    fPos = fView.empty() ? -1 : 0;
    fCurrentId = fPos >= 0 ? fRecords[size_t(fView[0])].Id : 0;
    fBof = true;
    fEof = fView.empty();
}

void TMvMemTable::Last()
{
    RequireBrowse();
    Sync();
    fPos = int(fView.size()) - 1;
    fCurrentId = fPos >= 0 ? fRecords[size_t(fView[size_t(fPos)])].Id : 0;
    fEof = true;
    fBof = fView.empty();
}

void TMvMemTable::Next()
{
    MoveBy(1);
}

void TMvMemTable::Prior()
{
    MoveBy(-1);
}

void TMvMemTable::MoveBy(int aDistance)
{
    RequireBrowse();
    Sync();
    if (fView.empty()) {
        fBof = fEof = true;
        return;
    }
    // Reaching the last record does not set fEof; trying to go beyond it does. With 3 records and
    // position 1, Next goes to 2 with fEof false, and another Next aims at 3, sets fEof and stays
    // at 2.
    const int to = fPos + aDistance;
    fBof = to < 0;
    fEof = to >= int(fView.size());
    fPos = std::clamp(to, 0, int(fView.size()) - 1);
    fCurrentId = fRecords[size_t(fView[size_t(fPos)])].Id;
}

bool TMvMemTable::Bof() const
{
    // Sync comes first because a move of the master resets both flags along with the view.
    Sync();
    return fBof || fView.empty();
}

bool TMvMemTable::Eof() const
{
    Sync();
    return fEof || fView.empty();
}

bool TMvMemTable::IsEmpty()
{
    RequireActive();
    Sync();
    return fView.empty();
}

qint64 TMvMemTable::RecordCount()
{
    RequireActive();
    Sync();
    return qint64(fView.size());
}

void TMvMemTable::Refresh()
{
    RequireBrowse();
    Changed();
    Sync();
}

int TMvMemTable::CurrentRecord() const
{
    if (fState == TDbDataSetState::dsInactive)
        return -1;
    Sync();
    return fPos >= 0 && fPos < int(fView.size()) ? fView[size_t(fPos)] : -1;
}

// --- keys and ranges -----------------------------------------------------------------------------

bool TMvMemTable::FindKey(const QVariantList& aKeyValues)
{
    RequireBrowse();
    if (fKey.isEmpty())
        throw EDbError(QStringLiteral("No index fields to search"), DbErrorCode::BadState);
    Sync();
    // LowerBound also returns a place when no record matches, so the record found there is
    // compared with the key. A failed search leaves the cursor and its flags as they were.
    const int pos = LowerBound(aKeyValues);
    if (pos >= int(fView.size()) ||
        CompareKey(fRecords[size_t(fView[size_t(pos)])].Values, aKeyValues) != 0)
        return false;
    fPos = pos;
    fCurrentId = fRecords[size_t(fView[size_t(pos)])].Id;
    fBof = fEof = false;
    return true;
}

void TMvMemTable::FindNearest(const QVariantList& aKeyValues)
{
    RequireBrowse();
    if (fKey.isEmpty())
        throw EDbError(QStringLiteral("No index fields to search"), DbErrorCode::BadState);
    Sync();
    if (fView.empty()) {
        fBof = fEof = true;
        return;
    }
    // A key beyond all records gives the size of the view, and the cursor then stands on the last
    // one: with 3 records, 3 becomes 2.
    fPos = std::min(LowerBound(aKeyValues), int(fView.size()) - 1);
    fCurrentId = fRecords[size_t(fView[size_t(fPos)])].Id;
    fBof = fEof = false;
}

void TMvMemTable::SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues)
{
    RequireBrowse();
    if (fKey.isEmpty())
        throw EDbError(QStringLiteral("No index fields for a range"), DbErrorCode::BadState);
    fRangeStart = aStartValues;
    fRangeEnd = aEndValues;
    fRangeSet = true;
    Changed();
    First();
}

void TMvMemTable::CancelRange()
{
    if (!fRangeSet)
        return;
    fRangeSet = false;
    Changed();
    // Sync rebuilds the wider view and finds the current record in it by id, so the cursor stays
    // on its record.
    if (fState == TDbDataSetState::dsBrowse)
        Sync();
}

std::unique_ptr<IDbDataSet> TMvMemTable::CreateReader()
{
    RequireActive();
    return std::make_unique<TMvMemTableReader>(*this);
}

// --- bookmarks -----------------------------------------------------------------------------------

TDbBookmark TMvMemTable::GetBookmark() const
{
    return {RowId()};
}

void TMvMemTable::GotoBookmark(const TDbBookmark& aBookmark)
{
    RequireBrowse();
    Sync();
    if (aBookmark.RowId)
        if (const int record = RecordOfRowId(*aBookmark.RowId); record >= 0)
            if (const int place = PlaceInView(record); place >= 0) {
                fPos = place;
                fCurrentId = *aBookmark.RowId;
                fBof = fEof = false;
                return;
            }
    throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
}

bool TMvMemTable::BookmarkValid(const TDbBookmark& aBookmark)
{
    RequireActive();
    return aBookmark.RowId && RecordOfRowId(*aBookmark.RowId) >= 0;
}

std::optional<qint64> TMvMemTable::RowId() const
{
    if (fState == TDbDataSetState::dsInactive)
        return std::nullopt;
    // During an edit the id comes from the edit itself, without looking at the view. A record
    // being inserted gets its id on Post and has none until then.
    if (fState == TDbDataSetState::dsEdit)
        return fEditId;
    if (fState == TDbDataSetState::dsInsert)
        return std::nullopt;
    Sync();
    if (fPos < 0 || fPos >= int(fView.size()))
        return std::nullopt;
    return fRecords[size_t(fView[size_t(fPos)])].Id;
}

// --- changing ------------------------------------------------------------------------------------

void TMvMemTable::Edit()
{
    RequireWritable();
    if (fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert)
        return;
    // Editing with no current record turns into an insertion.
    const int record = CurrentRecord();
    if (record < 0) {
        Insert();
        return;
    }
    if (fHandlers.BeforeEdit)
        fHandlers.BeforeEdit(*this);
    // The record is remembered by id, because its number can change before Post if other records
    // are removed. BeforeEdit has run by now, so an exception from it leaves the table in browse
    // state.
    fEditId = fRecords[size_t(record)].Id;
    fBuffer = fRecords[size_t(record)].Values;
    fState = TDbDataSetState::dsEdit;
    if (fHandlers.AfterEdit)
        fHandlers.AfterEdit(*this);
}

void TMvMemTable::Insert()
{
    RequireWritable();
    // An edit that is still open is posted first, since there is one buffer for both.
    if (fState != TDbDataSetState::dsBrowse)
        Post();
    if (fHandlers.BeforeInsert)
        fHandlers.BeforeInsert(*this);
    // Cancel uses this id to return to the record that was current before the insertion.
    fSavedId = RowId();
    fBuffer = Padded({});
    // A detail record belongs to the master's current record.
    const QVariantList master = MasterValues();
    for (int k = 0; k < fMasterFields.size() && k < master.size(); ++k)
        fBuffer[fMasterFields[k]] = master[k];
    fState = TDbDataSetState::dsInsert;
    fCalcId = -1;
    if (fHandlers.AfterInsert)
        fHandlers.AfterInsert(*this);
}

void TMvMemTable::Append()
{
    // A record's place follows from the key or its row id, not from the cursor, so appending and
    // inserting are the same.
    Insert();
}

void TMvMemTable::Post()
{
    RequireWritable();
    if (fState != TDbDataSetState::dsEdit && fState != TDbDataSetState::dsInsert)
        return;
    // If anything in here throws, the state and the buffer remain, so the values can be corrected
    // and posted again.
    try {
        if (fHandlers.BeforePost)
            fHandlers.BeforePost(*this);
        if (fState == TDbDataSetState::dsInsert) {
            const int record = Insert(fBuffer);
            fCurrentId = fRecords[size_t(record)].Id;
        } else {
            const int record = RecordOfRowId(fEditId);
            if (record < 0)
                throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
            // An edit that changed no value neither marks the record as modified nor moves it.
            if (PutValues(fRecords[size_t(record)], fBuffer))
                Placed(record);
            fCurrentId = fEditId;
        }
    } catch (const EMemTableAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (fHandlers.OnPostError)
            fHandlers.OnPostError(*this, e);
        throw;
    }
    fState = TDbDataSetState::dsBrowse;
    fBuffer.clear();
    fSavedId.reset();
    // If a filter or range now hides the posted record, the cursor takes a neighbouring place.
    PositionOn(fCurrentId);
    fBof = fEof = false;
    if (fHandlers.AfterPost)
        fHandlers.AfterPost(*this);
}

bool TMvMemTable::PutValues(TRecord& aTarget, const QVariantList& aValues)
{
    bool changed = false;
    // Calculated fields are passed over, as records do not store them. The first difference saves
    // the record for the transaction before anything is written. The result tells the caller
    // whether it still has to update the view.
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Kind == TFieldKind::fkData &&
            (aTarget.Values[i] != aValues[i] || IsNull(aTarget.Values[i]) != IsNull(aValues[i]))) {
            if (!changed)
                Keep(aTarget.Id, &aTarget);
            aTarget.Values[i] = aValues[i];
            changed = true;
        }
    if (!changed)
        return false;
    if (!fVersioning)
        aTarget.OldValues = aTarget.Values;
    else if (aTarget.Status == TUpdateStatus::usUnmodified) {
        aTarget.Status = TUpdateStatus::usModified;
        fChanged.insert(aTarget.Id);
    }
    NoteNumbers(aTarget.Values);
    return true;
}

void TMvMemTable::Cancel()
{
    if (fState != TDbDataSetState::dsEdit && fState != TDbDataSetState::dsInsert)
        return;
    if (fHandlers.BeforeCancel)
        fHandlers.BeforeCancel(*this);
    const bool inserting = fState == TDbDataSetState::dsInsert;
    fState = TDbDataSetState::dsBrowse;
    fBuffer.clear();
    fCalcId = -1;
    // An edit did not move the cursor, so just a cancelled insertion has to go back to the earlier
    // record.
    if (inserting && fSavedId)
        PositionOn(*fSavedId);
    fSavedId.reset();
    if (fHandlers.AfterCancel)
        fHandlers.AfterCancel(*this);
    Announce();
}

void TMvMemTable::Delete()
{
    RequireWritable();
    // The new record exists in the buffer alone, so deleting it means no more than cancelling the
    // insertion.
    if (fState == TDbDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (fState == TDbDataSetState::dsEdit)
        Cancel();
    const int record = CurrentRecord();
    if (record < 0)
        throw EDbError(QStringLiteral("Cannot perform this operation on an empty dataset"),
                       DbErrorCode::BadState);
    if (fHandlers.BeforeDelete)
        fHandlers.BeforeDelete(*this);
    // The record after the deleted one becomes current, else the one before.
    const int pos = fPos;
    // The neighbour is noted by id before the deletion, which may shift the record numbers. With 3
    // records and position 1 it is the one at 2, at position 2 it is the one at 1, and a single
    // record gives 0.
    const qint64 next = pos + 1 < int(fView.size()) ? fRecords[size_t(fView[size_t(pos) + 1])].Id
                        : pos > 0                   ? fRecords[size_t(fView[size_t(pos) - 1])].Id
                                                    : 0;
    Delete(record);
    PositionOn(next);
    // Deleting the last record counts as running past the end: from position 2 of 3 records, 3 > 2
    // sets fEof, while from position 1 the test 2 > 2 does not.
    fEof = fView.empty() || pos + 1 > int(fView.size());
    if (fHandlers.AfterDelete)
        fHandlers.AfterDelete(*this);
}

// --- fields --------------------------------------------------------------------------------------

const TDbFieldDef& TMvMemTable::FieldDefAt(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fDef.Fields.size())
        throw EDbError(QStringLiteral("Field index out of range: %1").arg(aIndex),
                       DbErrorCode::BadName);
    return fDef.Fields[aIndex];
}

QVariant TMvMemTable::FieldValueAt(int aIndex) const
{
    FieldDefAt(aIndex);
    const bool editing = fState == TDbDataSetState::dsEdit || fState == TDbDataSetState::dsInsert;
    if (fFields[aIndex].Kind != TFieldKind::fkData) {
        if (!fCalcFieldsEnabled)
            return {};
        // The handler itself reads calculated fields here. It gets what it has set so far, and is
        // not called again from within.
        if (fCalculating)
            return fCalcValues.value(aIndex);
        // The id says whose values are held: -2 stands for the buffer being edited, 0 for no
        // record and -1 for nothing calculated yet. The handler runs when it changes, so reading
        // several fields of one record calculates once.
        const qint64 id = editing ? -2 : RowId().value_or(0);
        if (id != fCalcId) {
            fCalcValues = Padded({});
            fCalcId = id;
            if (fHandlers.OnCalcFields && id != 0) {
                fCalculating = true;
                // A destructor resets the flag, so it is cleared even if the handler throws.
                struct TDone
                {
                    bool& Flag;
                    ~TDone() { Flag = false; }
                } done{fCalculating};
                fHandlers.OnCalcFields(const_cast<TMvMemTable&>(*this));
            }
        }
        return fCalcValues.value(aIndex);
    }
    // While RecordValues calculates another record, the handler must see that record's data and
    // not the cursor's.
    if (fCalcRecord)
        return fRecords[size_t(*fCalcRecord)].Values.value(aIndex);
    if (editing)
        return fBuffer.value(aIndex);
    const int record = CurrentRecord();
    return record < 0 ? QVariant() : fRecords[size_t(record)].Values.value(aIndex);
}

QVariantList TMvMemTable::RecordValues(int aRecord) const
{
    QVariantList values = Record(aRecord).Values;
    const bool calculated = std::any_of(fFields.begin(), fFields.end(),
                                        [](const auto& f) { return f.Kind != TFieldKind::fkData; });
    // A call made from within the handler gets the stored values only, which keeps the calculation
    // from nesting.
    if (!calculated || !fCalcFieldsEnabled || !fHandlers.OnCalcFields || fCalculating)
        return values;
    // The cursor's own calculated values stay as they were.
    const QVariantList savedValues = fCalcValues;
    const qint64 savedId = fCalcId;
    // Puts back the cursor's calculated values and clears the calculating state on any way out, an
    // exception included.
    struct TRestore
    {
        const TMvMemTable& Table;
        QVariantList Values;
        qint64 Id;
        ~TRestore()
        {
            Table.fCalcRecord.reset();
            Table.fCalculating = false;
            Table.fCalcValues = Values;
            Table.fCalcId = Id;
        }
    } restore{*this, savedValues, savedId};
    fCalcValues = Padded({});
    fCalcRecord = aRecord;
    fCalculating = true;
    fHandlers.OnCalcFields(const_cast<TMvMemTable&>(*this));
    for (int field = 0; field < fFields.size(); ++field)
        if (fFields[field].Kind != TFieldKind::fkData)
            values[field] = fCalcValues.value(field);
    return values;
}

void TMvMemTable::SetFieldValueAt(int aIndex, const QVariant& aValue)
{
    FieldDefAt(aIndex);
    TMemFieldDef& field = fFields[aIndex];
    // A calculated field can be set just while the handler runs, and its value goes to the
    // calculated values instead of the record.
    if (field.Kind != TFieldKind::fkData) {
        if (!fCalculating)
            throw EDbError(QStringLiteral("Field '%1' cannot be modified").arg(field.Name),
                           DbErrorCode::ReadOnly);
        fCalcValues[aIndex] = aValue;
        return;
    }
    if (fState != TDbDataSetState::dsEdit && fState != TDbDataSetState::dsInsert)
        throw EDbError(QStringLiteral("Dataset not in edit or insert mode"), DbErrorCode::BadState);
    // The buffer still holds the old value at this point, so an exception from OnValidate keeps
    // it. OnChange runs after the new value is in, and calculated fields are worked out again at
    // the next read.
    if (field.OnValidate)
        field.OnValidate(*this, field.Name);
    fBuffer[aIndex] = aValue;
    fCalcId = -1;
    if (field.OnChange)
        field.OnChange(*this, field.Name);
}

// --- delta handler -------------------------------------------------------------------------------

TkbmCustomDeltaHandler::~TkbmCustomDeltaHandler()
{
    // The table clears both pointers, its own and this one, so it does not keep a handler that no
    // longer exists.
    if (fDataSet)
        fDataSet->SetDeltaHandler(nullptr);
}

void TkbmCustomDeltaHandler::RequireDataSet() const
{
    if (!fDataSet)
        throw EMemTableError(QStringLiteral("Delta handler is not assigned to any memorytables."));
}

void TkbmCustomDeltaHandler::Resolve()
{
    // Deletions go first, so a key that a deleted record held is free again when an inserted or
    // modified record takes it over.
    ResolveRecords(TUpdateStatus::usDeleted);
    ResolveRecords(TUpdateStatus::usInserted);
    ResolveRecords(TUpdateStatus::usModified);
}

void TkbmCustomDeltaHandler::ResolveStatus(TUpdateStatus aStatusToResolve)
{
    ResolveRecords(aStatusToResolve);
}

void TkbmCustomDeltaHandler::ResolveRecords(TUpdateStatus aStatusToResolve)
{
    RequireDataSet();
    // fCurrent goes back to -1 however the loop ends, so it does not point at a record outside a
    // resolve.
    struct TReset
    {
        int& Current;
        ~TReset() { Current = -1; }
    } reset{fCurrent};
    for (const int i : fDataSet->ChangedRecords()) {
        const TUpdateStatus status = fDataSet->Status(i);
        if (status != aStatusToResolve)
            continue;
        // The event follows from what the record was at first. One that was inserted and then
        // deleted ends as unmodified, as there is nothing to delete outside; one that was inserted
        // and changed later is still reported as an insertion.
        const bool firstInserted = fDataSet->FirstStatus(i) == TUpdateStatus::usInserted;
        TUpdateStatus effective = status;
        if (status == TUpdateStatus::usDeleted)
            effective = firstInserted ? TUpdateStatus::usUnmodified : TUpdateStatus::usDeleted;
        else if (firstInserted)
            effective = TUpdateStatus::usInserted;
        fCurrent = i;
        bool retry = false;
        BeforeRecord(retry);
        // A method that sets retry is called again for the same record, with no limit set here.
        // The value left by BeforeRecord is discarded, as each round starts with false.
        do {
            retry = false;
            switch (effective) {
            case TUpdateStatus::usUnmodified:
                UnmodifiedRecord(retry);
                break;
            case TUpdateStatus::usModified:
                ModifyRecord(retry);
                break;
            case TUpdateStatus::usInserted:
                InsertRecord(retry);
                break;
            case TUpdateStatus::usDeleted:
                DeleteRecord(retry);
                break;
            }
        } while (retry);
        AfterRecord(retry);
    }
}
