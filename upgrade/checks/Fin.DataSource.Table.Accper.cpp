/*
 * Reads Accper through Key1 and takes the books' start from one fixed record.
 */
#include "upgrade/checks/Fin.DataSource.Table.Accper.h"

QString TAccperTable::GetTableName() const
{
    return QStringLiteral("Accper");
}

QString TAccperTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key1");
}

// Moves the view to key 32767, 0; without that record the result is a default TDateTime.
TDateTime TAccperTable::GetSystemStart()
{
    return FindKey({32767, 0}) ? DateField(QStringLiteral("Period")) : TDateTime();
}
