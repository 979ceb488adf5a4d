/*
 * Turns field names into handles built from the dataset and the field's number.
 */
#include "platform/db/DbDataSet.h"

QStringList IDbDataSet::FieldNames() const
{
    QStringList names;
    for (const TDbFieldDef& field : Definition().Fields)
        names << field.Name;
    return names;
}

TDbField IDbDataSet::FieldByName(const QString& name)
{
    const int index = FieldNumberOf(name);
    if (index < 0)
        throw EDbError(QStringLiteral("Field '%1' not found").arg(name), DbErrorCode::BadName);
    return TDbField(this, index);
}

TDbField IDbDataSet::FindField(const QString& name)
{
    // FieldNumberOf is virtual: an override changes this lookup and FieldByName's, but not
    // FieldNames, which reads Definition() directly.
    const int index = FieldNumberOf(name);
    return index < 0 ? TDbField() : TDbField(this, index);
}
