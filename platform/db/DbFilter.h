#pragma once

// A cursor's filter text turned into a WHERE condition: field names resolved against the
// table definition and quoted, constants bound as values of the field's type.

#include "platform/db/DbTypes.h"

class TDbDialect;

class TDbFilter
{
public:
    // Raises EDbError (code BadFilter) on a text it cannot read or an unknown field.
    TDbFilter(const QString& text, const TDbTableDef& def, const TDbDialect& dialect);

    const QString& Sql() const { return FSql; }
    const QVariantList& Values() const { return FValues; }

private:
    QString FSql;
    QVariantList FValues;
};
