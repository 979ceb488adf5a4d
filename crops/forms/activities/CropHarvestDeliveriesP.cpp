/*
 * Checks and tidies a harvest's delivery rows, and lists delivery ids either from a data set or
 * from the database. The functions that take a data set lift its filter through TUnfiltered, so
 * rows hidden from the user are handled too. CheckDeliveryRows also deletes rows, so it can change
 * the data set even when it reports a problem.
 */
#include "crops/forms/activities/CropHarvestDeliveriesP.h"

#include "core/base/MvString.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"

namespace {

// Shows every row while it lives; the filter is back on however the walk ends.
class TUnfiltered
{
public:
    explicit TUnfiltered(IDbDataSet& aRows)
        : fRows(aRows)
        , fWasFiltered(aRows.Filtered())
    {
        fRows.SetFiltered(false);
    }
    ~TUnfiltered() { fRows.SetFiltered(fWasFiltered); }
    // A copy would put the filter back when it died, while the first guard still needs it off.
    TUnfiltered(const TUnfiltered&) = delete;
    TUnfiltered& operator=(const TUnfiltered&) = delete;

private:
    IDbDataSet& fRows;
    bool fWasFiltered;
};

// One filled field is enough to keep a row: a delivery with only a freight cost is not empty, and
// is then checked for storage and quantity.
bool IsEmptyDelivery(IDbDataSet& aRow)
{
    if (!IsBlank(aRow.FieldByName(QStringLiteral("DeliveryNumber")).AsString()))
        return false;
    for (const char* field : {"Quantity", "IncomePerHarvestUnit", "Value", "StorageID",
                              "FreightCost", "HarvestGradeID"})
        if (aRow.FieldByName(QLatin1String(field)).AsFloat() != 0)
            return false;
    return true;
}

} // namespace

QString CheckDeliveryRows(IDbDataSet& aDeliveries)
{
    const TUnfiltered all(aDeliveries);
    aDeliveries.First();
    while (!aDeliveries.Eof()) {
        if (IsEmptyDelivery(aDeliveries)) {
            aDeliveries.Delete();
            // After the delete the cursor stands on the following row, so calling Next here would
            // skip that row unchecked.
            continue;
        }
        QStringList problems;
        if (aDeliveries.FieldByName(QStringLiteral("StorageID")).AsInteger() == 0)
            problems << QStringLiteral("Please specify a storage location for each delivery.");
        if (aDeliveries.FieldByName(QStringLiteral("Quantity")).AsFloat() <= 0)
            problems << QStringLiteral("Please specify a quantity for each delivery.");
        // A row lacking both gives both messages with a blank line between them. The walk ends
        // here, so later rows are neither checked nor, when empty, deleted.
        if (!problems.isEmpty())
            return problems.join(QStringLiteral("\n\n"));
        aDeliveries.Next();
    }
    return {};
}

std::vector<int32_t> DeliveryIDsOf(IDbDataSet& aDeliveries)
{
    const TUnfiltered all(aDeliveries);
    std::vector<int32_t> ids;
    // The rows are read through a reader of its own, not by moving the data set's cursor.
    const auto rows = aDeliveries.CreateReader();
    for (rows->First(); !rows->Eof(); rows->Next())
        ids.push_back(rows->FieldByName(QStringLiteral("DeliveryID")).AsInteger());
    return ids;
}

std::vector<int32_t> StoredDeliveryIDs(TDbDatabase& aDb, int32_t aActivityHistoryID)
{
    // This reads the database table, so rows that exist only in a form's data set are not listed.
    TDbQuery query(&aDb);
    query.SetSQL(QStringLiteral("SELECT \"DeliveryID\" FROM \"Delivery\" WHERE "
                                "\"ActivityHistoryID\" = :ActivityHistoryID ORDER BY "
                                "\"DeliveryID\""));
    query.SetParam(QStringLiteral("ActivityHistoryID"), aActivityHistoryID);
    std::vector<int32_t> ids;
    for (query.Open(); !query.Eof(); query.Next())
        ids.push_back(query.FieldByName(QStringLiteral("DeliveryID")).AsInteger());
    return ids;
}
