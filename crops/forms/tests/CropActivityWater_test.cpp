// The water an irrigation takes: meter readings summed, and the volume between two levels on a
// storage's depth/volume curve (the curve drawn straight between its points), with the range
// message for levels off the curve.

#include "crops/forms/activities/CropIrrigationWaterP.h"
#include "crops/inventory/CropInventoryI.h"
#include "database/memtable/MvMemTable.h"

#include <gtest/gtest.h>

namespace {

// Straight lines between the points, in the order they were given; keeps what it was told.
class TStraightCurve : public ILevelVolumeCurve
{
public:
    // The references point into the factory that made the curve, so a test can still read the
    // points and fragments once VolumeBetweenLevels has dropped the curve. The factory has to
    // outlive its curves.
    explicit TStraightCurve(std::vector<TCurvePoint>& aPoints, int32_t& aFragments)
        : fPoints(aPoints)
        , fFragments(aFragments)
    {
        // A second curve from the same factory starts with no points, so Points holds what the
        // latest curve was given.
        fPoints.clear();
    }
    void AddPoint(const TCurvePoint& aPoint) override { fPoints.push_back(aPoint); }
    void SetInterpolated(bool) override {}
    void SetFragments(int32_t aFragments) override { fFragments = aFragments; }
    bool KnownY(float aY, std::vector<TCurvePoint>& aHits) override
    {
        // Hits come out in segment order. A level on an inner point lies on both neighbouring
        // segments and is reported twice with the same X.
        aHits.clear();
        // Written as n + 1 < size so that an empty list does not wrap the unsigned size; with no
        // points or one point there is no segment and no hit.
        for (size_t n = 0; n + 1 < fPoints.size(); ++n) {
            const TCurvePoint a = fPoints[n];
            const TCurvePoint b = fPoints[n + 1];
            // A level segment (a.Y equal to b.Y) is left out because the interpolation divides by
            // b.Y - a.Y. For level 1.5 between (100, 2) and (40, 1) the next line gives 100 +
            // (-0.5) * (-60) / (-1) = 70.
            if (aY >= std::min(a.Y, b.Y) && aY <= std::max(a.Y, b.Y) && a.Y != b.Y)
                aHits.push_back({a.X + (aY - a.Y) * (b.X - a.X) / (b.Y - a.Y), aY});
        }
        return !aHits.empty();
    }

private:
    std::vector<TCurvePoint>& fPoints;
    int32_t& fFragments;
};

class TStraightCurves : public ILevelVolumeCurveFactory
{
public:
    std::unique_ptr<ILevelVolumeCurve> CreateCurve() override
    {
        return std::make_unique<TStraightCurve>(Points, Fragments);
    }
    std::vector<TCurvePoint> Points;
    int32_t Fragments = 0;
};

// One meter row; an invalid QVariant is a reading that was not entered.
struct TReading
{
    QVariant Start;
    QVariant End;
};

TMeterReadingSum SumOf(const std::vector<TReading>& aRows)
{
    TMvMemTable meters;
    meters.AddField(QStringLiteral("Start"), TFieldType::ftFloat);
    meters.AddField(QStringLiteral("End"), TFieldType::ftFloat);
    meters.Open();
    for (const TReading& row : aRows)
        meters.Insert({row.Start, row.End});
    return SumMeterReadings(meters);
}

} // namespace

TEST(CropActivityWaterTest, MeterReadingsAddOnlyWhereTheEndPassesTheStart)
{
    const QVariant none;
    struct TCase
    {
        const char* Name;
        std::vector<TReading> Rows;
        bool Present;
        double Total;
    };
    // Present and Total are checked apart, since a total of 0 can come from rows with readings: 7
    // to 7 is present but adds nothing. A meter that runs backwards is dropped, not subtracted: 30
    // to 20 and 1 to 4 give 3, not -7.
    const TCase cases[] = {
        {"no rows", {}, false, 0},
        {"no readings", {{none, none}}, false, 0},
        {"two meters", {{10.0, 25.0}, {100.0, 101.5}}, true, 16.5},
        {"end below start adds nothing", {{30.0, 20.0}, {1.0, 4.0}}, true, 3},
        {"end equal to start adds nothing", {{7.0, 7.0}}, true, 0},
        {"a start alone is a reading", {{5.0, none}}, true, 0},
        {"an end alone counts from 0", {{none, 12.0}}, true, 12},
    };
    for (const TCase& c : cases) {
        const TMeterReadingSum sum = SumOf(c.Rows);
        EXPECT_EQ(c.Present, sum.ReadingPresent) << c.Name;
        EXPECT_DOUBLE_EQ(c.Total, sum.Total) << c.Name;
    }
}

TEST(CropActivityWaterTest, TheCurveRunsFromTheBottomThroughTheRowsThatHoldWater)
{
    // Highest level first; the 1.5 row holds nothing and gives no point.
    const std::vector<TStorageLevel> levels{{2.0, 100.0}, {1.5, 0.0}, {1.0, 40.0}, {-0.5, 0.0}};
    TStraightCurves curves;
    ASSERT_TRUE(VolumeBetweenLevels(levels, 1.5, 0.5, curves));
    ASSERT_EQ(3u, curves.Points.size());
    // Y is the height above the lowest level, here -0.5, so 2.0 becomes 2.5 and 1.0 becomes 1.5.
    // The bottom row also holds nothing, yet it gives the closing point 0, 0.
    EXPECT_FLOAT_EQ(100, curves.Points[0].X);
    EXPECT_FLOAT_EQ(2.5, curves.Points[0].Y);
    EXPECT_FLOAT_EQ(40, curves.Points[1].X);
    EXPECT_FLOAT_EQ(1.5, curves.Points[1].Y);
    EXPECT_FLOAT_EQ(0, curves.Points[2].X);
    EXPECT_FLOAT_EQ(0, curves.Points[2].Y);
    EXPECT_EQ(40, curves.Fragments);
}

TEST(CropActivityWaterTest, TheVolumeBetweenTwoLevelsOrNoneOffTheCurve)
{
    const std::vector<TStorageLevel> levels{{2.0, 100.0}, {1.0, 40.0}, {0.0, 0.0}};
    struct TCase
    {
        double Start;
        double End;
        std::optional<double> Volume;
    };
    // The order of the two levels does not matter: 2 to 1 and 1 to 2 both give 60. Between points,
    // 0.5 holds 20 and 1.5 holds 70, hence 50. One level off the curve, above or below, is enough
    // for no volume.
    const TCase cases[] = {
        {2.0, 1.0, 60.0}, {1.0, 2.0, 60.0}, {0.5, 1.5, 50.0}, {0.0, 2.0, 100.0},
        {1.0, 1.0, 0.0},  {0.0, 0.0, 0.0},  {2.5, 1.0, {}},   {1.0, -0.1, {}},
    };
    for (const TCase& c : cases) {
        TStraightCurves curves;
        const auto volume = VolumeBetweenLevels(levels, c.Start, c.End, curves);
        // Asserted, not expected, because the comparison below dereferences both optionals.
        ASSERT_EQ(c.Volume.has_value(), volume.has_value()) << c.Start << " " << c.End;
        if (c.Volume) {
            EXPECT_NEAR(*c.Volume, *volume, 1e-4) << c.Start << " " << c.End;
        }
    }
    TStraightCurves curves;
    // Without levels there is no curve, so even 0 to 0, which gives a volume of 0 above, has no
    // answer.
    EXPECT_FALSE(VolumeBetweenLevels({}, 0, 0, curves));
}

TEST(CropActivityWaterTest, TheRangeMessageNamesTheLowestAndHighestLevels)
{
    EXPECT_EQ(QStringLiteral("The volumes entered are not within the range of volumes for this "
                             "storage.\nThe levels must be within -1.25 and 3."),
              LevelsOutOfRangeMessage({{3.0, 90.0}, {1.0, 10.0}, {-1.25, 0.0}}));
}
