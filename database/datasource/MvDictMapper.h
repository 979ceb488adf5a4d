#pragma once

// One record as a dictionary from names to typed values: the fields of a dataset's current row,
// each under its own name or the name a map gives it. Data mappers hand these dictionaries to
// the factories that build value objects.

#include "core/base/MvExcept.h"
#include "platform/db/DbField.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

using TMvValueDict = QHash<QString, QVariant>;
using TMvNameMap = QHash<QString, QString>;

// A second value under one key.
QV_DECLARE_EXCEPTION(EMvDuplicateKey, EMvException);

class IMvDictMapper
{
public:
    virtual ~IMvDictMapper() = default;
    virtual TMvValueDict FieldsToDict(const QList<TDbField>& aFields) = 0;
    virtual TMvValueDict FieldsToDict(const QList<TDbField>& aFields, const QStringList& aIgnore,
                                      const TMvNameMap* aNameMap) = 0;
    virtual TMvValueDict PropertiesToDict(const QObject& aObject, const QStringList& aIgnore) = 0;
};

class TMvDictMapper : public IMvDictMapper
{
public:
    TMvValueDict FieldsToDict(const QList<TDbField>& aFields) override;
    TMvValueDict FieldsToDict(const QList<TDbField>& aFields, const QStringList& aIgnore,
                              const TMvNameMap* aNameMap) override;
    // The object's readable properties in declaration order: integers, enumerations, Booleans,
    // floating-point numbers, dates (as day counts) and texts; characters, flag sets, objects,
    // lists and other kinds are left out.
    TMvValueDict PropertiesToDict(const QObject& aObject, const QStringList& aIgnore) override;

protected:
    virtual QString MappedFieldName(const TDbField& aField, const TMvNameMap* aNameMap) const;
    // Names match exactly, letter case included.
    virtual bool IsIgnoredField(const TDbField& aField, const QStringList& aIgnore) const;
    virtual bool IsIgnoredProperty(const QMetaProperty& aProperty,
                                   const QStringList& aIgnore) const;
    // Integers, Booleans and floating-point numbers keep their type, dates and times arrive
    // as day counts, everything else as its text.
    virtual QVariant FieldValue(const TDbField& aField) const;
};

// The fields of a dataset's current row, in field order.
template <class TDataSet> QList<TDbField> FieldsOf(TDataSet& aDataSet)
{
    QList<TDbField> fields;
    for (int i = 0; i < aDataSet.FieldCount(); ++i)
        fields << aDataSet.Fields(i);
    return fields;
}
