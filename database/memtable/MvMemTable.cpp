#include "database/memtable/MvMemTable.h"

TMvMemTable::~TMvMemTable()
{
    SetDeltaHandler(nullptr);
}

void TMvMemTable::AddField(const QString& aName, TFieldType aDataType, TFieldKind aKind)
{
    fFields.append({aName, aDataType, aKind});
    for (auto& record : fRecords) {
        record.Values.append(QVariant());
        record.OldValues.append(QVariant());
    }
}

int TMvMemTable::FieldIndex(const QString& aName) const
{
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariantList TMvMemTable::Padded(const QVariantList& aValues) const
{
    QVariantList values = aValues.mid(0, fFields.size());
    while (values.size() < fFields.size())
        values.append(QVariant());
    return values;
}

int TMvMemTable::LoadRecord(const QVariantList& aValues)
{
    TRecord record;
    record.Values = Padded(aValues);
    record.OldValues = record.Values;
    fRecords.push_back(std::move(record));
    return RecordCount() - 1;
}

int TMvMemTable::Insert(const QVariantList& aValues)
{
    TRecord record;
    record.Values = Padded(aValues);
    record.OldValues = Padded({});
    record.Status = TUpdateStatus::usInserted;
    record.FirstStatus = TUpdateStatus::usInserted;
    fRecords.push_back(std::move(record));
    return RecordCount() - 1;
}

TMvMemTable::TRecord& TMvMemTable::Record(int aRecord)
{
    if (aRecord < 0 || aRecord >= RecordCount())
        throw EMemTableError(QStringLiteral("Record %1 out of range").arg(aRecord));
    return fRecords[size_t(aRecord)];
}

const TMvMemTable::TRecord& TMvMemTable::Record(int aRecord) const
{
    return const_cast<TMvMemTable*>(this)->Record(aRecord);
}

void TMvMemTable::SetValue(int aRecord, const QString& aField, const QVariant& aValue)
{
    TRecord& record = Record(aRecord);
    if (record.Status == TUpdateStatus::usDeleted)
        throw EMemTableError(QStringLiteral("Record %1 is deleted").arg(aRecord));
    const int field = FieldIndex(aField);
    if (field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(aField));
    record.Values[field] = aValue;
    if (record.Status == TUpdateStatus::usUnmodified)
        record.Status = TUpdateStatus::usModified;
}

void TMvMemTable::Delete(int aRecord)
{
    Record(aRecord).Status = TUpdateStatus::usDeleted;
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

void TMvMemTable::MergeChanges()
{
    std::vector<TRecord> kept;
    for (auto& record : fRecords) {
        if (record.Status == TUpdateStatus::usDeleted)
            continue;
        record.OldValues = record.Values;
        record.Status = record.FirstStatus = TUpdateStatus::usUnmodified;
        kept.push_back(std::move(record));
    }
    fRecords = std::move(kept);
}

void TMvMemTable::EmptyTable()
{
    fRecords.clear();
}

void TMvMemTable::StartTransaction()
{
    fTransaction = fRecords;
}

void TMvMemTable::Commit()
{
    fTransaction.reset();
}

void TMvMemTable::Rollback()
{
    if (!fTransaction)
        return;
    fRecords = std::move(*fTransaction);
    fTransaction.reset();
}

void TMvMemTable::SetDeltaHandler(TkbmCustomDeltaHandler* aHandler)
{
    if (fDeltaHandler == aHandler)
        return;
    if (fDeltaHandler)
        fDeltaHandler->fDataSet = nullptr;
    fDeltaHandler = aHandler;
    if (aHandler) {
        if (aHandler->fDataSet)
            aHandler->fDataSet->fDeltaHandler = nullptr;
        aHandler->fDataSet = this;
    }
}

TkbmCustomDeltaHandler::~TkbmCustomDeltaHandler()
{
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
    struct TReset
    {
        int& Current;
        ~TReset() { Current = -1; }
    } reset{fCurrent};
    for (int i = 0; i < fDataSet->RecordCount(); ++i) {
        const TUpdateStatus status = fDataSet->Status(i);
        if (status != aStatusToResolve)
            continue;
        const bool firstInserted = fDataSet->FirstStatus(i) == TUpdateStatus::usInserted;
        TUpdateStatus effective = status;
        if (status == TUpdateStatus::usDeleted)
            effective = firstInserted ? TUpdateStatus::usUnmodified : TUpdateStatus::usDeleted;
        else if (firstInserted)
            effective = TUpdateStatus::usInserted;
        fCurrent = i;
        bool retry = false;
        BeforeRecord(retry);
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
