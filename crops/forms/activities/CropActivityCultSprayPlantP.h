#pragma once

// The rules of the planting, spraying, cultivating and fertilising form that need no widget:
// which products the product list offers, the sprayer settings an activity was last done with,
// and the inventory an activity's batch rows give back when it is deleted.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

class TDbDatabase;
class TMvMemTable;

// Product types with a meaning for the product list.
namespace CropProductType {
constexpr int32_t Herbicide = 2; // not offered for activities other than plantings
constexpr int32_t Harvested = 50;
constexpr int32_t Packaging = 70;
constexpr int32_t Seed = 90; // a seed of a crop type, carrying its crop type and variety
} // namespace CropProductType

// The product list's filter for an activity other than a planting.
QString NonPlantingProductFilter();
// For a planting on a season of the crop type: seeds only of that crop type.
QString PlantingProductFilter(int32_t aSeasonCropTypeID);
// The filter limited to active products, and to the products the activity had when it was
// opened (so that a product deactivated since stays selectable).
QString ActiveProductFilter(const QString& aFilter,
                            const std::vector<int32_t>& aOriginalProductIds);

// The sprayer settings of the latest activity-history row of the activity (by its id); empty
// when the activity was never done or that row has no spray row. Null values stay null.
struct TLastSpraySettings
{
    QVariant WaterRateFloat;
    QVariant BandFloat;
    QVariant TankVolumeFloat;
    QVariant GroundSpeed;
    QVariant Pressure;
    QVariant Nozzle;
};
std::optional<TLastSpraySettings> LastSpraySettings(TDbDatabase& aDb, int32_t aActivityID);

// Puts back on each batch (StrBa) what the activity's batch history rows (StrBaH) took, marks a
// batch empty when what is left is within 0.001 of zero, and deletes those rows. The writes run
// in the caller's transaction, so that they stand or fall with the activity's delete.
void ReturnBatchQuantities(TDbDatabase& aDb, int32_t aActivityHistoryID);

// Deletes the activity's weather rows that record none of temperature, wind speed, direction,
// humidity and dew point (a date or time alone is no weather).
void DeleteEmptyWeatherRows(TMvMemTable& aWeather, int32_t aActivityHistoryID);
