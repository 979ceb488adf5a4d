#include "database/datasource/MvDictMapper.h"

#include "core/base/MvDateTime.h"

namespace {

void Insert(TMvValueDict& aDict, const QString& aKey, const QVariant& aValue)
{
    if (aDict.contains(aKey))
        throw EMvDuplicateKey(QStringLiteral("Duplicates not allowed: %1").arg(aKey));
    aDict.insert(aKey, aValue);
}

} // namespace

TMvValueDict TMvDictMapper::FieldsToDict(const QList<TDbField>& aFields)
{
    TMvValueDict dict;
    for (const TDbField& field : aFields)
        Insert(dict, field.FieldName(), FieldValue(field));
    return dict;
}

TMvValueDict TMvDictMapper::FieldsToDict(const QList<TDbField>& aFields, const QStringList& aIgnore,
                                         const TMvNameMap* aNameMap)
{
    TMvValueDict dict;
    for (const TDbField& field : aFields)
        if (!IsIgnoredField(field, aIgnore))
            Insert(dict, MappedFieldName(field, aNameMap), FieldValue(field));
    return dict;
}

QString TMvDictMapper::MappedFieldName(const TDbField& aField, const TMvNameMap* aNameMap) const
{
    if (aNameMap && aNameMap->contains(aField.FieldName()))
        return aNameMap->value(aField.FieldName());
    return aField.FieldName();
}

bool TMvDictMapper::IsIgnoredField(const TDbField& aField, const QStringList& aIgnore) const
{
    return aIgnore.contains(aField.FieldName(), Qt::CaseSensitive);
}

QVariant TMvDictMapper::FieldValue(const TDbField& aField) const
{
    if (aField.IsNull())
        return {};
    switch (aField.DataType()) {
    case TDbFieldType::ftByte:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftInt64:
    case TDbFieldType::ftAutoInc:
        return QVariant::fromValue<qint64>(aField.AsLargeInt());
    case TDbFieldType::ftBoolean:
        return aField.AsBoolean();
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
        return aField.AsFloat();
    case TDbFieldType::ftDate:
    case TDbFieldType::ftTime:
    case TDbFieldType::ftDateTime:
        return TDateTime::FromDateTime(aField.AsDateTime()).Value();
    default:
        return aField.AsString();
    }
}
