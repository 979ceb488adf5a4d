// Level-to-volume curves: the B-spline through a storage's points, its searches, its point list
// and its drawing, and the list of splines.

#include "core/base/MvExcept.h"
#include "inventory/engine/BSplines.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Builds a spline from points in the order given. The interpolation flag goes on last, after the
// final point, and the caller owns the result.
std::unique_ptr<TBSpline> Curve(std::initializer_list<TVertex> aPoints, bool aInterpolated)
{
    auto spline = std::make_unique<TBSpline>();
    for (const TVertex& p : aPoints)
        spline->AddPoint(p);
    spline->SetInterpolated(aInterpolated);
    return spline;
}

// Gives the text of the EMvException the call throws, or an empty string when it throws nothing.
// Other exception types pass through and fail the test.
QString Message(const std::function<void()>& aCall)
{
    try {
        aCall();
    } catch (const EMvException& e) {
        return e.Message();
    }
    return {};
}

TEST(BSplineTest, TwoPointsMakeTheStraightSegmentWhicheverWayTheyRun)
{
    struct TCase
    {
        TVertex P1, P2;
    };
    // The pairs rise, run backwards and fall, since the parameter has to follow the order of the
    // points and not the size of X. For (2, 8) to (6, 4), t = 0.25 gives (3, 7).
    for (const TCase& c :
         {TCase{{0, 0}, {10, 20}}, TCase{{10, 20}, {0, 0}}, TCase{{2, 8}, {6, 4}}}) {
        auto s = Curve({c.P1, c.P2}, true);
        for (float t : {0.0F, 0.25F, 0.5F, 1.0F}) {
            const TVertex v = s->Value(t);
            EXPECT_NEAR(v.X, c.P1.X + t * (c.P2.X - c.P1.X), 1E-4) << t;
            EXPECT_NEAR(v.Y, c.P1.Y + t * (c.P2.Y - c.P1.Y), 1E-4) << t;
        }
        // The hit's parameter runs from the first point, so it lies on the segment.
        T2DResults r;
        // For the backward pair (10, 20) to (0, 0) this is x = 7, and the hit is still at
        // parameter 0.3, with Y = 14.
        const float x = c.P1.X + 0.3F * (c.P2.X - c.P1.X);
        ASSERT_TRUE(s->KnownX(x, r));
        ASSERT_EQ(r.NumberOfHits, 1);
        EXPECT_NEAR(r.Parameter[1], 0.3, 1E-5);
        EXPECT_EQ(r.Point[1].X, x);
        EXPECT_NEAR(r.Point[1].Y, c.P1.Y + 0.3F * (c.P2.Y - c.P1.Y), 1E-4);
        // One past the larger X lies off the segment in both directions. The result still holds
        // the hit from the search before, so a failed search has to set the count back to 0.
        EXPECT_FALSE(s->KnownX(std::max(c.P1.X, c.P2.X) + 1, r));
        EXPECT_EQ(r.NumberOfHits, 0);
    }
    // Points level in X: one hit half way.
    auto level = Curve({{5, 0}, {5, 10}}, false);
    T2DResults r;
    ASSERT_TRUE(level->KnownX(5, r));
    EXPECT_EQ(r.Parameter[1], 0.5F);
    EXPECT_NEAR(r.Point[1].Y, 5, 1E-5);
}

TEST(BSplineTest, AnInterpolatedCurvePassesThroughItsPoints)
{
    const std::initializer_list<TVertex> points = {{0, 0}, {1, 3}, {2, 2}, {4, 7}, {5, 6}};
    auto s = Curve(points, true);
    const int n = int(points.size());
    for (int i = 1; i <= n; ++i) {
        // Point i of n sits at parameter (i - 1) / (n - 1): of five points, the second is at 0.25
        // and the fourth at 0.75.
        const TVertex v = s->Value(float(i - 1) / float(n - 1));
        EXPECT_NEAR(v.X, s->Point(i).X, 1E-4) << i;
        EXPECT_NEAR(v.Y, s->Point(i).Y, 1E-4) << i;
    }
    // Min and Max do not build the curve themselves, so they are read after Value has been called.
    EXPECT_EQ(s->Min().X, 0);
    EXPECT_EQ(s->Max().Y, 7);
    // Without interpolation it passes only through its ends.
    auto plain = Curve(points, false);
    EXPECT_NEAR(plain->Value(0).Y, 0, 1E-5);
    EXPECT_NEAR(plain->Value(1).Y, 6, 1E-5);
    // At 0.25 the interpolated curve has the second point's Y of 3. The plain one must miss it
    // clearly, or the flag would make no difference.
    EXPECT_GT(std::fabs(plain->Value(0.25F).Y - 3), 0.1);
}

TEST(BSplineTest, AKnuckleIsPassedWithACorner)
{
    auto s = Curve({{0, 0}, {2, 4}, {4, 0}, {6, 4}}, true);
    s->SetKnuckle(2, true);
    s->SetKnuckle(1, true); // the ends are never knuckles
    EXPECT_FALSE(s->Knuckle(1));
    // The knuckle puts its point in three times, so four points give 4 + 2 = 6 control points. The
    // refused knuckle on point 1 adds none.
    ASSERT_EQ(s->NumberOfVertices(), 6);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(s->Vertex(i).X, 2);
        EXPECT_EQ(s->Vertex(i).Y, 4);
    }
    // The curve reaches the corner, and its direction turns there.
    const float atCorner = 0.4F; // control point 3 of 6
    // Control point 3 of 6 is at (3 - 1) / (6 - 1) = 0.4. It is the middle one of the three equal
    // control points, which pull the curve right into the corner.
    const TVertex corner = s->Value(atCorner);
    EXPECT_NEAR(corner.X, 2, 1E-4);
    EXPECT_NEAR(corner.Y, 4, 1E-4);
    // Only the signs are compared, at 0.3 and 0.55. A product below 0 means that Y turns between
    // them, whichever way the derivative's own sign runs.
    EXPECT_LT(s->FirstDerive(atCorner - 0.1F).Y * s->FirstDerive(atCorner + 0.15F).Y, 0);
}

TEST(BSplineTest, DerivativesOfTheStraightSegment)
{
    // Value(t) = P1 + t (P2 − P1) with u = t + 1. The basis is differentiated by the distance
    // i − u, which runs against u: the rising segment's slope comes out as −(P2 − P1).
    auto s = Curve({{1, 1}, {5, 9}}, false);
    // The slope is the same all along the segment: -(5 - 1) = -4 in X and -(9 - 1) = -8 in Y, with
    // no second derivative.
    for (float t : {0.1F, 0.5F, 0.9F}) {
        EXPECT_NEAR(s->FirstDerive(t).X, -4, 1E-4) << t;
        EXPECT_NEAR(s->FirstDerive(t).Y, -8, 1E-4) << t;
        EXPECT_NEAR(s->SecondDerive(t).Y, 0, 1E-4) << t;
    }
}

TEST(BSplineTest, KnownYFindsEveryCrossing)
{
    // Rising: one hit, on the curve.
    auto rising = Curve({{0, 0}, {1, 2}, {2, 5}, {3, 9}}, true);
    T2DResults r;
    ASSERT_TRUE(rising->KnownY(4, r));
    ASSERT_EQ(r.NumberOfHits, 1);
    EXPECT_EQ(r.Point[1].Y, 4);
    EXPECT_NEAR(rising->Value(r.Parameter[1]).Y, 4, 4E-5);
    // The curve runs from Y = 0 to Y = 9, so 10 and -1 lie beyond its two ends.
    EXPECT_FALSE(rising->KnownY(10, r));
    EXPECT_EQ(r.NumberOfHits, 0);
    EXPECT_FALSE(rising->KnownY(-1, r));

    // Rising and falling: one hit per crossing.
    auto hill = Curve({{0, 0}, {1, 4}, {2, 6}, {3, 4}, {4, 0}}, true);
    ASSERT_TRUE(hill->KnownY(3, r));
    // The level 3 is crossed once on the way up to the top at (2, 6) and once on the way down.
    // Hits are numbered from 1 and come in the order of the parameter.
    ASSERT_EQ(r.NumberOfHits, 2);
    EXPECT_LT(r.Point[1].X, 2);
    EXPECT_GT(r.Point[2].X, 2);
    for (int n = 1; n <= 2; ++n)
        EXPECT_NEAR(hill->Value(r.Parameter[n]).Y, 3, 1E-4);

    // The Y of a sample at i/150 is found by both intervals beside it.
    const float sample = rising->Value(60.0F / 150.0F).Y;
    // 60 / 150 is 0.4, the border of two search intervals. One crossing is then reported twice, so
    // the number of hits is not always the number of different places.
    ASSERT_TRUE(rising->KnownY(sample, r));
    EXPECT_EQ(r.NumberOfHits, 2);
    EXPECT_NEAR(r.Parameter[1], 0.4, 1E-5);
    EXPECT_NEAR(r.Parameter[2], 0.4, 1E-5);
}

TEST(BSplineTest, LongCurvesAreNotInterpolated)
{
    // These counts lie on either side of the limit. From 250 points on the control points are the
    // points themselves, even with interpolation switched on.
    for (int count : {249, 250}) {
        TBSpline s;
        s.SetInterpolated(true);
        for (int i = 0; i < count; ++i)
            s.AddPoint({float(i), float(i % 2)});
        ASSERT_EQ(s.NumberOfVertices(), count);
        // Interpolated control points overshoot the zig-zag; the points themselves do not.
        const bool solved = s.Vertex(2).Y > 1.0F;
        EXPECT_EQ(solved, count < 250) << count;
    }
}

TEST(BSplineTest, PointListAndItsLimits)
{
    TBSpline s;
    EXPECT_EQ(s.Capacity(), 0);
    for (int i = 0; i < 26; ++i)
        s.AddPoint({float(i), 0});
    // Room is taken ahead of need, so the capacity can be larger than the number of points.
    EXPECT_EQ(s.Capacity(), 50);
    EXPECT_EQ(s.NumberOfPoints(), 26);
    // No 16-bit limit on the list.
    s.SetCapacity(9000);
    for (int i = 26; i < 9000; ++i)
        s.AddPoint({float(i), 0});
    EXPECT_EQ(s.NumberOfPoints(), 9000);
    EXPECT_EQ(s.Point(9000).X, 8999);
    // A smaller capacity drops the points beyond it.
    s.SetCapacity(3);
    EXPECT_EQ(s.NumberOfPoints(), 3);

    // Positions count from 1. The new point takes place 2 and moves (1, 0) on to place 3.
    s.InsertPoint(2, {7, 7});
    EXPECT_EQ(s.Point(2).X, 7);
    EXPECT_EQ(s.Point(3).X, 1);
    s.SetKnuckle(3, true);
    // The knuckle belongs to its point: set at place 3, it moves to place 2 with (1, 0). Turning
    // three points round leaves the middle one, and its knuckle, where it was.
    s.DeletePoint(2);
    EXPECT_EQ(s.Point(2).X, 1);
    EXPECT_TRUE(s.Knuckle(2));
    s.Invert();
    EXPECT_EQ(s.Point(1).X, 2);
    EXPECT_TRUE(s.Knuckle(2));

    struct TCase
    {
        std::function<void()> Call;
        QString Text;
    };
    // With three points the valid places are 1 to 3. InsertPoint refuses 4 as well, so it cannot
    // append; AddPoint does that.
    const std::vector<TCase> cases = {
        {[&] { s.InsertPoint(0, {}); }, "Index out of range"},
        {[&] { s.InsertPoint(4, {}); }, "Index out of range"},
        {[&] { s.DeletePoint(0); }, "Index out of range"},
        {[&] { s.DeletePoint(4); }, "Index out of range"},
        {[&] { s.Point(4); }, "List index out of bounds in TBSpline.FGetPoint. (4)."},
        {[&] { s.SetPoint(0, {}); }, "List index out of bounds in TBSpline.FSetPoint. (0)."},
        {[&] { s.Knuckle(7); }, "List index out of bounds in TBSplineFGetKnuckle. (7)."},
        {[&] { s.SetKnuckle(4, true); }, "List index out of bounds in TBSpline.FSetKnuckle. (4)."},
        {[&] { s.Vertex(-1); }, "List index out of bounds in TBSpline.FGetVertex. (-1)."},
        {[&] { s.SetVertex(9, {}); }, "List index out of bounds in TBSpline.FSetVertex. (9)."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Message(c.Call), c.Text);
    // The refused insertions and deletions have left the list as it was.
    EXPECT_EQ(s.NumberOfPoints(), 3);

    s.SetFragments(1000);
    EXPECT_EQ(s.Fragments(), 600);
    s.SetInterpolated(true);
    // The points behind move down, so deleting the first one repeatedly empties the list. An
    // emptied spline is back at 100 fragments, without interpolation or capacity.
    while (s.NumberOfPoints() > 0)
        s.DeletePoint(1);
    EXPECT_EQ(s.Fragments(), 100);
    EXPECT_FALSE(s.Interpolated());
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_EQ(s.Vertex(0).X, 0); // fewer than two points: (0, 0)
}

TEST(BSplineTest, BuildStateFollowsChanges)
{
    auto s = Curve({{0, 0}, {4, 8}, {8, 4}}, false);
    // Adding points only marks the curve as not built, and until then Max gives 1. Asking for the
    // number of vertices builds it.
    EXPECT_FALSE(s->Build());
    EXPECT_EQ(s->Max().X, 1);
    EXPECT_EQ(s->NumberOfVertices(), 3);
    EXPECT_TRUE(s->Build());
    EXPECT_EQ(s->Max().X, 8);
    s->SetVertex(1, {1, 1});
    // A vertex set by hand leaves the build standing, while a change of interpolation drops it and
    // puts Max back to 1.
    EXPECT_TRUE(s->Build());
    s->SetInterpolated(true);
    EXPECT_FALSE(s->Build());
    EXPECT_EQ(s->Max().X, 1);
    TVertex lo{2, 2};
    TVertex hi{3, 3};
    // Extents gives the real box although Max has just given 1. The starting values lie inside
    // that box, so both corners have to change.
    s->Extents(lo, hi);
    EXPECT_EQ(lo.X, 0);
    EXPECT_EQ(hi.Y, 8);
}

TEST(BSplineTest, DrawsItsPiecesAndMarksItsPoints)
{
    QImage image(40, 40, QImage::Format_RGB32);
    // The image is wiped first so that no earlier drawing shows through. The painter ends with the
    // lambda, before the pixels are read.
    auto paint = [&](TBSpline& s) {
        image.fill(Qt::white);
        QPainter painter(&image);
        s.Draw(painter);
    };
    auto s = Curve({{5, 5}, {35, 35}}, false);
    s->SetColor(Qt::blue);
    s->SetFragments(10);
    paint(*s);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white));

    s->SetShowVertices(true);
    paint(*s);
    // (3, 5) lies beside the first point and off the line, so red there can only come from the
    // point's mark.
    EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::red));

    // With no fragments there are no pieces to draw, and the middle of the line stays white.
    s->SetFragments(0);
    s->SetShowVertices(false);
    paint(*s);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST(SplinesTest, ClearFreesTheSplinesDeleteHandsThemBack)
{
    TSplines list;
    auto first = std::make_unique<TBSpline>();
    TBSpline* kept = first.get();
    list.AddSpline(std::move(first));
    // The list counts from 0, unlike the points of a spline. Inserting at 0 moves the first spline
    // to 1.
    list.InsertSpline(0, std::make_unique<TBSpline>());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), kept);

    std::unique_ptr<TBSpline> back = list.DeleteSpline(kept);
    EXPECT_EQ(back.get(), kept);
    EXPECT_EQ(list.Count(), 1);
    // The spline is looked up by its address. One that is no longer in the list gives null and no
    // exception.
    EXPECT_EQ(list.DeleteSpline(kept), nullptr);
    back->AddPoint({1, 1}); // still ours and alive
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(Message([&] { list.Items(0); }).isEmpty());
}

} // namespace
