/*
 * Copies the query's current row into a dictionary without moving the cursor.
 */
#include "accounting/ADataMappingBaseD.h"

#include "platform/db/DbQuery.h"

TRowValues RowToDict(TDbQuery& aRow, const QStringList& aIgnoreFields,
                     const QMap<QString, QString>& aNameMap)
{
    TRowValues values;
    const QStringList names = aRow.FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (aIgnoreFields.contains(names[i]))
            continue;
        // Ignored fields are matched by their original name, before mapping; an unmapped name is
        // kept, and of two equal names the later value wins.
        values.insert(aNameMap.value(names[i], names[i]), aRow.Fields(i).Value());
    }
    return values;
}
