/*
 * Binds the shared detail columns and LifeType on construction, which opens the table under the
 * name given below.
 */
#include "livestock/LStock.DataSource.Table.LifeEvents.h"

TLifeEventsTable::TLifeEventsTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : TEventsDetailTable(std::move(aDatabaseProvider))
{
    // Runs in this constructor because the base one could not yet reach this GetTableName.
    LookUpDetailColumns();
    fldLifeType = Column(QStringLiteral("LifeType"));
}

QString TLifeEventsTable::GetTableName() const
{
    return QStringLiteral("LifeEvents");
}

QString TLifeEventsTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key_LifeEvents_EventID");
}
