/*
 * Builds the filter text for a product list and carries out the database steps that deal with an
 * activity's sprayer settings, batch quantities and weather rows. The rule by product type comes
 * from NonPlantingProductFilter or PlantingProductFilter, and ActiveProductFilter wraps that text
 * with the rule on active products. The remaining functions work on the database or table handed
 * to them and keep nothing between calls.
 */
#include "crops/forms/activities/CropActivityCultSprayPlantP.h"

#include "database/memtable/MvMemTable.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

QString NonPlantingProductFilter()
{
    return QStringLiteral("(ProductTypeID<>%1) AND (ProductTypeID<>%2) AND (ProductTypeID<>%3)")
        .arg(CropProductType::Harvested)
        .arg(CropProductType::Packaging)
        .arg(CropProductType::Herbicide);
}

// For crop type 4 the first half reads ((ProductTypeID<>90) or (ProductTypeID=90 and
// CropTypeID=4)), because arg replaces both places of %1. Herbicides are not excluded here.
QString PlantingProductFilter(int32_t aSeasonCropTypeID)
{
    return QStringLiteral("((ProductTypeID<>%1) or (ProductTypeID=%1 and CropTypeID=%2))"
                          " AND ((ProductTypeID<>%3) AND (ProductTypeID<>%4))")
        .arg(CropProductType::Seed)
        .arg(aSeasonCropTypeID)
        .arg(CropProductType::Harvested)
        .arg(CropProductType::Packaging);
}

QString ActiveProductFilter(const QString& aFilter, const std::vector<int32_t>& aOriginalProductIds)
{
    // An empty list needs its own form, as "IN ()" is not valid filter text.
    if (aOriginalProductIds.empty())
        return QStringLiteral("(%1) AND Active").arg(aFilter);
    QStringList ids;
    for (int32_t id : aOriginalProductIds)
        ids << QString::number(id);
    // With the original products 5 and 9 this gives (filter) AND (Active or ProductID IN (5,9)).
    // The brackets keep the OR from lifting the rule by product type.
    return QStringLiteral("(%1) AND (Active or ProductID IN (%2))").arg(aFilter, ids.join(u','));
}

std::optional<TLastSpraySettings> LastSpraySettings(TDbDatabase& aDb, int32_t aActivityID)
{
    // The latest history row of the activity by its id, then that row's sprayer settings.
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT \"WaterRateFloat\", \"BandFloat\", \"TankVolumeFloat\", "
                       "\"GroundSpeed\", \"Pressure\", \"Nozzle\" FROM \"ActSpray\" "
                       "WHERE \"ActivityHistoryID\" = (SELECT MAX(\"ActivityHistoryID\") "
                       "FROM \"AH\" WHERE \"ActivityID\" = ?)"),
        {aActivityID});
    // MAX is NULL for an activity without history and then matches no row. Older rows are not
    // searched when the latest one has no sprayer settings.
    if (!q.next())
        return std::nullopt;
    TLastSpraySettings s;
    s.WaterRateFloat = q.value(0);
    s.BandFloat = q.value(1);
    s.TankVolumeFloat = q.value(2);
    s.GroundSpeed = q.value(3);
    s.Pressure = q.value(4);
    s.Nozzle = q.value(5);
    return s;
}

void ReturnBatchQuantities(TDbDatabase& aDb, int32_t aActivityHistoryID)
{
    // Cursors of its own: a failed write inside the caller's transaction leaves the form's
    // tables as they were, and nothing has to be put back on them.
    TDbTable history(&aDb);
    history.SetTableName(QStringLiteral("StrBaH"));
    history.Open();
    history.SetFilter(QStringLiteral("ActivityHistoryID=%1").arg(aActivityHistoryID));
    history.SetFiltered(true);
    TDbTable batches(&aDb);
    batches.SetTableName(QStringLiteral("StrBa"));
    batches.Open();
    // The key values below must stand in the same order as these index fields.
    batches.SetIndexFieldNames(QStringLiteral("StorageID;ProductID;BatchNumber;ExpiryDate"));
    history.First();
    while (!history.Eof()) {
        const QVariantList key{history.FieldValue(QStringLiteral("StorageID")),
                               history.FieldValue(QStringLiteral("ProductID")),
                               history.FieldValue(QStringLiteral("BatchNumber")),
                               history.FieldValue(QStringLiteral("ExpiryDate"))};
        // A batch that is no longer there gets nothing back, but its history row still goes.
        if (batches.FindKey(key)) {
            const double taken = history.FieldByName(QStringLiteral("QuantityTaken")).AsFloat();
            batches.Edit();
            batches.PostChange([&] {
                const double quantity =
                    batches.FieldByName(QStringLiteral("Quantity")).AsFloat() + taken;
                batches.SetFieldValue(QStringLiteral("Quantity"), quantity);
                batches.SetFieldValue(QStringLiteral("Empty"), std::fabs(quantity) <= 0.001);
            });
        }
        // There is no Next: the loop advances and ends because the deleted row leaves the filtered
        // set.
        history.Delete();
    }
}

void DeleteEmptyWeatherRows(TMvMemTable& aWeather, int32_t aActivityHistoryID)
{
    // Humidity is tested for NULL only, so a humidity of 0 counts as a reading and keeps the row.
    const QString empty =
        QStringLiteral("ActivityHistoryID=%1 AND (Temperature IS NULL OR Temperature='') AND "
                       "(WindSpeed IS NULL OR WindSpeed='') AND (Direction IS NULL OR "
                       "Direction='') AND Humidity IS NULL AND (DewPoint IS NULL OR DewPoint='')")
            .arg(aActivityHistoryID);
    aWeather.DeleteWhere(empty);
}
