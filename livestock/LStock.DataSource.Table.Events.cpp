/*
 * Opens the table and binds its columns during construction, and names the table and index for the
 * base class.
 */
#include "livestock/LStock.DataSource.Table.Events.h"

// The base is built first, so by the time Column opens the table, the virtual GetTableName already
// resolves to this class.
TEventsTable::TEventsTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : TLStockTableInterfaced(std::move(aDatabaseProvider))
    , fldEventID(Column(QStringLiteral("EventID")))
    , fldDate(Column(QStringLiteral("Date")))
    , fldEventDetails(Column(QStringLiteral("EventDetails")))
    , fldDescription(Column(QStringLiteral("Description")))
    , fldActivityNotes(Column(QStringLiteral("ActivityNotes")))
{}

QString TEventsTable::GetTableName() const
{
    return QStringLiteral("Events");
}

QString TEventsTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key_Events_DateASC");
}
