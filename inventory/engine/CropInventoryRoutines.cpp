#include "inventory/engine/CropInventoryRoutines.h"

#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/engine/CropInventorySql.h"

#include <QSqlQuery>
#include <mutex>

namespace {

// Produce-storage event types of StrgH.
constexpr int ProduceStart = 1;
constexpr int ProduceInput = 2;
constexpr int ProduceOutput = 3;
constexpr int ProduceAdjustment = 5;
constexpr int ProduceClose = 6;

QVariant DateParam(TMvRoutineCall& aCall, const char* aName)
{
    return InventoryDateValue(aCall.Database(), StoredDate(aCall.Param(QLatin1String(aName))));
}

// The storage's quantity on a date: its events on or before it in date order; a start or a
// close begins again from nothing, an adjustment records the quantity on hand, inputs add and
// outputs take away. Treatments and valuations change nothing.
void ProduceQuantityAtDate(TMvRoutineCall& aCall)
{
    QSqlQuery q = aCall.Database().Execute(
        QStringLiteral(
            "SELECT \"EventTypeID\", \"Quantity\" FROM \"StrgH\" WHERE \"StorageID\" = ? "
            "AND \"Date\" <= ? ORDER BY \"Date\", \"StorageHistoryID\""),
        {aCall.Param(QStringLiteral("aStorageID")).toInt(), DateParam(aCall, "aAtDate")});
    double quantity = 0;
    while (q.next()) {
        const double value = q.value(1).toDouble();
        switch (q.value(0).toInt()) {
        case ProduceStart:
        case ProduceClose:
            quantity = 0;
            break;
        case ProduceAdjustment:
            quantity = value;
            break;
        case ProduceInput:
            quantity += value;
            break;
        case ProduceOutput:
            quantity -= value;
            break;
        default:
            break;
        }
    }
    aCall.SetParam(QStringLiteral("aQuantity"), quantity);
}

// The latest event of the type dated within the interval, both ends included; a null date when
// there is none.
void LatestEventForInterval(TMvRoutineCall& aCall)
{
    QSqlQuery q = aCall.Database().Execute(
        QStringLiteral("SELECT \"Date\", \"Quantity\" FROM \"StrgH\" WHERE \"StorageID\" = ? AND "
                       "\"EventTypeID\" = ? AND \"Date\" >= ? AND \"Date\" <= ? ORDER BY "
                       "\"Date\" DESC, \"StorageHistoryID\" DESC LIMIT 1"),
        {aCall.Param(QStringLiteral("aStorageID")).toInt(),
         aCall.Param(QStringLiteral("aEventTypeID")).toInt(), DateParam(aCall, "aFromDate"),
         DateParam(aCall, "aToDate")});
    if (q.next()) {
        aCall.SetParam(QStringLiteral("aEventDate"), StoredDate(q.value(0)).ToDateTime());
        aCall.SetParam(QStringLiteral("aQuantity"), q.value(1).toDouble());
    } else {
        aCall.SetParam(QStringLiteral("aEventDate"), QVariant());
        aCall.SetParam(QStringLiteral("aQuantity"), 0.0);
    }
}

} // namespace

void RegisterInventoryRoutineBodies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAllStoredRoutines();
        TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
        registry.Register(QStringLiteral("Inv_Produce_QuantityAtDate"), ProduceQuantityAtDate);
        registry.Register(QStringLiteral("Inv_StrgH_GetLatestEventForInterval"),
                          LatestEventForInterval);
    });
}
