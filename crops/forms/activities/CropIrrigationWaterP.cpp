/*
 * Works out irrigation water in two ways: by summing meter readings, and by turning a storage's
 * start and end levels into a volume. For the second, ReadStorageLevels supplies the table,
 * CreateLevelCurve makes a curve of it, and VolumeBetweenLevels reads the curve at both levels.
 * The order of the levels matters throughout: the last row is taken as the bottom of the storage.
 */
#include "crops/forms/activities/CropIrrigationWaterP.h"

#include "crops/inventory/CropInventoryI.h"
#include "platform/db/DbDataSet.h"

#include <cmath>

TMeterReadingSum SumMeterReadings(IDbDataSet& aMeters)
{
    TMeterReadingSum sum;
    const auto rows = aMeters.CreateReader();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const TDbField start = rows->FieldByName(QStringLiteral("Start"));
        const TDbField end = rows->FieldByName(QStringLiteral("End"));
        // One reading of the two is enough, so a caller can tell meters that add up to 0 from
        // meters with no readings.
        if (!start.IsNull() || !end.IsNull())
            sum.ReadingPresent = true;
        // From 100 to 150 adds 50; from 150 to 100 adds nothing, so a pair entered backwards never
        // lowers the total.
        if (end.AsFloat() > start.AsFloat())
            sum.Total += end.AsFloat() - start.AsFloat();
    }
    return sum;
}

std::vector<TStorageLevel> ReadStorageLevels(IDbDataSet& aLevels)
{
    std::vector<TStorageLevel> levels;
    const auto rows = aLevels.CreateReader();
    for (rows->First(); !rows->Eof(); rows->Next())
        levels.push_back({rows->FieldByName(QStringLiteral("Depth")).AsFloat(),
                          rows->FieldByName(QStringLiteral("Volume")).AsFloat()});
    return levels;
}

// The list must not be empty, as back() needs a row. X is the volume and Y the height above the
// bottom: depths 5, 3 and 1 with volumes 900, 400 and 0 give the points (900, 4), (400, 2) and (0,
// 0).
std::unique_ptr<ILevelVolumeCurve> CreateLevelCurve(const std::vector<TStorageLevel>& aLevels,
                                                    ILevelVolumeCurveFactory& aCurves)
{
    const double bottom = aLevels.back().Depth;
    auto curve = aCurves.CreateCurve();
    // Rows above the bottom that hold nothing give no point.
    for (size_t n = 0; n + 1 < aLevels.size(); ++n)
        if (aLevels[n].Volume > 0)
            curve->AddPoint({float(aLevels[n].Volume), float(aLevels[n].Depth - bottom)});
    // The bottom is entered as zero volume at zero height, whatever volume its row holds.
    curve->AddPoint({0, 0});
    curve->SetInterpolated(true);
    curve->SetFragments(int32_t(10 * aLevels.size()));
    return curve;
}

namespace {

// The x of the curve's first point at aY.
std::optional<float> VolumeAt(ILevelVolumeCurve& aCurve, float aY)
{
    std::vector<TCurvePoint> hits;
    if (!aCurve.KnownY(aY, hits) || hits.empty())
        return std::nullopt;
    return hits.front().X;
}

} // namespace

std::optional<double> VolumeBetweenLevels(const std::vector<TStorageLevel>& aLevels,
                                          double aStartLevel, double aEndLevel,
                                          ILevelVolumeCurveFactory& aCurves)
{
    if (aLevels.empty())
        return std::nullopt;
    const double bottom = aLevels.back().Depth;
    const auto curve = CreateLevelCurve(aLevels, aCurves);
    // Levels are turned into heights above the bottom, as the curve was built: with a bottom of 1,
    // level 5 is looked up at 4.
    const auto start = VolumeAt(*curve, float(aStartLevel - bottom));
    const auto finish = VolumeAt(*curve, float(aEndLevel - bottom));
    if (!start || !finish)
        return std::nullopt;
    // The sign is dropped, so a rise and a fall between the same two levels give the same volume.
    return std::fabs(double(*start) - double(*finish));
}

QString LevelsOutOfRangeMessage(const std::vector<TStorageLevel>& aLevels)
{
    const auto number = [](double aValue) { return QString::number(aValue, 'g', 15); };
    QString text = QStringLiteral("The volumes entered are not within the range of volumes for "
                                  "this storage.");
    // Without levels there is no range to name, and the first sentence stands alone. Otherwise the
    // range runs from the last row's depth to the first row's.
    if (!aLevels.empty())
        text += QStringLiteral("\nThe levels must be within %1 and %2.")
                    .arg(number(aLevels.back().Depth), number(aLevels.front().Depth));
    return text;
}
