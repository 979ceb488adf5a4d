#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"

#include "accounting/shared/PPaddocksD.h"
#include "core/base/MvExcept.h"
#include "database/access/MvNexusDB.h"
#include "platform/ioc/ServiceLocator.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"

#include <QSqlQuery>
#include <QString>
#include <QVector>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

QString Q(const TQvLegacyUpgradeContext& aContext, const QString& aTable)
{
    return aContext.Table(aTable);
}

// The registered service; without one, a step with work for it cannot go on.
template <class TService> std::shared_ptr<TService> RequiredService(const char* aName)
{
    if (!ServiceLocator().HasService<TService>())
        throw EQvException(
            QStringLiteral("%1 is not available in this build").arg(QLatin1String(aName)));
    return ServiceLocator().GetService<TService>();
}

bool AnyRow(TQvLegacyUpgradeContext& aContext, const QString& aSql, const QString& aName)
{
    return aContext.RunQuery(aSql, {}, false, aName).next();
}

} // namespace

void UpdateProductRateUnits(TQvLegacyUpgradeContext& aContext)
{
    const QString product = Q(aContext, QStringLiteral("Product"));
    for (const char* table : {"ProdH", "RecPro"})
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"RateUnitID\" = (SELECT \"DefRateUnitID\" "
                                         "FROM %2 WHERE %2.\"ProductID\" = %1.\"ProductID\")")
                              .arg(Q(aContext, QLatin1String(table)), product),
                          {}, true, QStringLiteral("UpdateProductRateUnits"));
}

void UpdatePaddockPropertyIds(TQvLegacyUpgradeContext& aContext)
{
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT \"PaddockID\" FROM %1").arg(Q(aContext, QStringLiteral("Paddock"))),
        {}, false, QStringLiteral("UpdatePaddockPropertyIds"));
    QVector<int32_t> paddocks;
    while (q.next())
        paddocks << q.value(0).toInt();
    TPaddocksService service(aContext.Database());
    for (const int32_t id : paddocks)
        service.UpdatePropertyId(id);
}

void UpdateCropAreas(TQvLegacyUpgradeContext& aContext)
{
    if (!(aContext.Force() || aContext.RecordedMajor() < 6))
        return;
    if (!ServiceLocator().HasService<ICropAreaUpdater>() &&
        !AnyRow(aContext,
                QStringLiteral("SELECT 1 FROM %1 WHERE \"Season1ID\" > 0")
                    .arg(Q(aContext, QStringLiteral("Paddock"))),
                QStringLiteral("UpdateCropAreas")))
        return;
    RequiredService<ICropAreaUpdater>("ICropAreaUpdater")
        ->UpdateAllPaddocksCropArea(aContext.Database());
}

void AddExpiredAdjustmentType(TQvLegacyUpgradeContext&)
{
    NotBuilt("AddExpiredAdjustmentType");
}

void UpdateProductTypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateProductTypes");
}

void ClearMeasTypeRelatedTypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearMeasTypeRelatedTypes");
}

void UpdatePredefinedMeasUnits(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdatePredefinedMeasUnits");
}

void SetMeasUnitCommonFlags(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetMeasUnitCommonFlags");
}

void MigrateStorageBatches(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateStorageBatches");
}

void DeleteOrphanBatchHistory(TQvLegacyUpgradeContext& aContext)
{
    const QString history = Q(aContext, QStringLiteral("StrBaH"));
    aContext.RunQuery(
        QStringLiteral("DELETE FROM %1 WHERE NOT %1.\"ActivityHistoryID\" IS NULL AND "
                       "NOT EXISTS (   SELECT *   FROM %2   WHERE "
                       "%2.\"ActivityHistoryID\" = %1.\"ActivityHistoryID\" )")
            .arg(history, Q(aContext, QStringLiteral("ProdH"))),
        {}, true, QStringLiteral("DeleteOrphanBatchHistory"));
    aContext.RunQuery(QStringLiteral("DELETE FROM %1 WHERE NOT %1.\"EventID\" IS NULL AND NOT "
                                     "EXISTS (   SELECT *   FROM %2 AP   WHERE AP.\"EventID\" = "
                                     "%1.\"EventID\" )")
                          .arg(history, Q(aContext, QStringLiteral("ApplyProduct"))),
                      {}, true, QStringLiteral("DeleteOrphanBatchHistory"));
}

void UpdateInventoryUsageCosts(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Flags().InventoryUsageCostUpdate)
        return;
    if (ServiceLocator().HasService<IInventoryUsageCostUpdater>() ||
        AnyRow(aContext,
               QStringLiteral("SELECT 1 FROM %1").arg(Q(aContext, QStringLiteral("StrgH"))),
               QStringLiteral("UpdateInventoryUsageCosts")))
        RequiredService<IInventoryUsageCostUpdater>("IInventoryUsageCostUpdater")
            ->UpdateDatabaseUsageCosts(aContext.Database(), [&aContext](int aDone, int aTotal) {
                aContext.ShowOverallProgress(aDone, aTotal);
            });
    aContext.RunQuery(
        QStringLiteral("UPDATE %1 SET \"Cost\" = NULL WHERE EXISTS (   SELECT *   FROM %1 SHI   "
                       "INNER JOIN %2 S ON (SHI.\"StorageID\" = S.\"StorageID\")   WHERE "
                       "SHI.\"StorageHistoryID\" = %1.\"StorageHistoryID\"   AND "
                       "\"StorageTypeID\" = 1 )")
            .arg(Q(aContext, QStringLiteral("StrgH")), Q(aContext, QStringLiteral("Strg"))),
        {}, true, QStringLiteral("UpdateInventoryUsageCosts"));
    aContext.RunQuery(
        QStringLiteral("UPDATE %1 SET \"CostPerUnit\" = NULL WHERE EXISTS (   SELECT *   FROM %2 P "
                       "  WHERE P.\"ProductID\" = %1.\"ProductID\"   AND P.\"BatchNumber\" = "
                       "%1.\"BatchNumber\" )")
            .arg(Q(aContext, QStringLiteral("StrBaH")), Q(aContext, QStringLiteral("Purchases"))),
        {}, true, QStringLiteral("UpdateInventoryUsageCosts"));
}

void UpdateActivitySubtypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateActivitySubtypes");
}

void DeleteEmptyLabourCosts(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(QStringLiteral("DELETE FROM %1 WHERE COALESCE(\"CostPerHectare\", 0) = 0 AND "
                                     "COALESCE(\"CostPerHour\", 0) = 0 AND "
                                     "COALESCE(\"HectarePerHour\", 0) = 0 AND "
                                     "COALESCE(\"NumberOfHours\", 0) = 0")
                          .arg(Q(aContext, QStringLiteral("LabCostH"))),
                      {}, true, QStringLiteral("DeleteEmptyLabourCosts"));
}

void FixDuplicateMonitoringActivityIDs(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixDuplicateMonitoringActivityIDs");
}

void ValidateHarvestYieldData(TQvLegacyUpgradeContext&)
{
    NotBuilt("ValidateHarvestYieldData");
}

void MigrateContractors(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateContractors");
}
