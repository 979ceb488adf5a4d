#pragma once

// The water an irrigation takes: from the meter readings of its meters, or from the start and
// finish levels of its storage through the storage's depth/volume curve.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class IDbDataSet;
class ILevelVolumeCurve;
class ILevelVolumeCurveFactory;

struct TMeterReadingSum
{
    // One row has a Start or an End.
    bool ReadingPresent = false;
    // End - Start over the rows whose End is greater than their Start.
    double Total = 0;
};

// Walks a reader of the rows: the cursor stays where it is.
TMeterReadingSum SumMeterReadings(IDbDataSet& aMeters);

// One row of a storage's level table: a water level relative to ground level and the volume
// the storage holds at it.
struct TStorageLevel
{
    double Depth = 0;
    double Volume = 0;
};

// The storage's level rows, the highest level first.
std::vector<TStorageLevel> ReadStorageLevels(IDbDataSet& aLevels);

// The curve of volume (x) over the height above the lowest level (y) through the rows that hold
// water and the empty storage at its lowest level; aLevels is not empty.
std::unique_ptr<ILevelVolumeCurve> CreateLevelCurve(const std::vector<TStorageLevel>& aLevels,
                                                    ILevelVolumeCurveFactory& aCurves);

// The volume taken between two levels; none when either level is outside the curve (or the
// storage has no levels).
std::optional<double> VolumeBetweenLevels(const std::vector<TStorageLevel>& aLevels,
                                          double aStartLevel, double aEndLevel,
                                          ILevelVolumeCurveFactory& aCurves);

// What the user is told when the levels are outside the storage's curve.
QString LevelsOutOfRangeMessage(const std::vector<TStorageLevel>& aLevels);
