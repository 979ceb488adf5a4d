/*
 * Turns the fields of a row or the properties of a QObject into a dictionary of names and typed
 * values. Entries are added through Insert, which refuses a name that is already present. Fields
 * and properties follow separate conversion rules: a null field still gets an entry, while a
 * property of an unsupported kind gets none. For fields, the name, the ignore test and the value
 * come from virtual methods, so a subclass can change one of them without rewriting the loops.
 */
#include "database/datasource/MvDictMapper.h"

#include "core/base/MvDateTime.h"

#include <QMetaProperty>

namespace {

// QHash::insert would silently replace the earlier value, so a repeated key raises an exception
// instead. Keys are case-sensitive: ID and id can stand side by side.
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

// The ignore list is matched against the field's own name, before the map renames it. With Name
// mapped to Title, ignoring Name drops the field and ignoring Title does not. Two fields mapped to
// one name raise EMvDuplicateKey.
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
    // A null map, or one without this exact name, leaves the field's name as it is.
    if (aNameMap && aNameMap->contains(aField.FieldName()))
        return aNameMap->value(aField.FieldName());
    return aField.FieldName();
}

bool TMvDictMapper::IsIgnoredProperty(const QMetaProperty& aProperty,
                                      const QStringList& aIgnore) const
{
    return aIgnore.contains(QString::fromLatin1(aProperty.name()), Qt::CaseSensitive);
}

namespace {

// The value a property contributes; an invalid value for a kind that contributes none.
QVariant PropertyValue(const QMetaProperty& aProperty, const QVariant& aValue)
{
    // Qt reports a flag type as an enumeration type too, so this test has to come first; otherwise
    // flag sets would be stored as integers.
    if (aProperty.isFlagType())
        return {};
    if (aProperty.isEnumType())
        return aValue.toInt();
    switch (aValue.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return aValue;
    case QMetaType::QDate:
        return TDateTime::FromDate(aValue.toDate()).Value();
    case QMetaType::QDateTime:
        return TDateTime::FromDateTime(aValue.toDateTime()).Value();
    default:
        return {};
    }
}

} // namespace

TMvValueDict TMvDictMapper::PropertiesToDict(const QObject& aObject, const QStringList& aIgnore)
{
    TMvValueDict dict;
    const QMetaObject* meta = aObject.metaObject();
    // Counting from 0 takes in inherited properties, so QObject's objectName is included unless it
    // is ignored.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable() || IsIgnoredProperty(property, aIgnore))
            continue;
        const QVariant value = PropertyValue(property, property.read(&aObject));
        if (value.isValid())
            Insert(dict, QString::fromLatin1(property.name()), value);
    }
    return dict;
}

bool TMvDictMapper::IsIgnoredField(const TDbField& aField, const QStringList& aIgnore) const
{
    return aIgnore.contains(aField.FieldName(), Qt::CaseSensitive);
}

QVariant TMvDictMapper::FieldValue(const TDbField& aField) const
{
    // The key stays in the dictionary with an invalid value, which keeps null apart from 0, false
    // and an empty text.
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
        // Integer columns of any listed width arrive as qint64, so readers of the dictionary meet
        // a single integer type.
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
