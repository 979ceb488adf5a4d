/*
 * Lets the page tests read and change the storage history tables through plain strings and
 * booleans, so that a test needs none of the memory table's own types.
 */
#include "database/memtable/MvMemTable.h"
#include "inventory/forms/CropStorageHistoryTablesP.h"

#include <QStringList>

// Kept apart from the tests: the memory table's update statuses and the access rights' share a
// name.
QStringList EventCostRows(TStorageHistoryTables& aTables)
{
    QStringList rows;
    for (TMvMemTable* table : {&aTables.LabourCosts(), &aTables.MachineCosts()}) {
        const bool labour = table == &aTables.LabourCosts();
        // The walk moves the table's own cursor and leaves it at the end.
        for (table->First(); !table->Eof(); table->Next())
            rows << table->FieldValue(labour ? "LabourName" : "MachineName").toString()
                 << table->FieldValue(labour ? "TotalCost" : "CostPerHour").toString();
    }
    return rows;
}

bool HistoryBrowsing(TStorageHistoryTables& aTables)
{
    return aTables.StorageHistory().State() == TDbDataSetState::dsBrowse;
}

QString AppendLabourRow(TStorageHistoryTables& aTables)
{
    TMvMemTable& labour = aTables.LabourCosts();
    labour.Append();
    // Only the rate and the hours are set here, so the ids and the total read back after Post are
    // whatever the tables filled in themselves.
    labour.SetFieldValue("CostPerHour", 25.0);
    labour.SetFieldValue("NumberOfHours", 4.0);
    labour.Post();
    return QStringLiteral("%1|%2|%3")
        .arg(labour.FieldValue("StorageID").toInt())
        .arg(labour.FieldValue("StorageHistoryID").toInt())
        .arg(labour.FieldValue("TotalCost").toDouble());
}

void DeleteHistoryRow(TStorageHistoryTables& aTables)
{
    aTables.StorageHistory().Delete();
}
