/*
 * Evaluates, searches and draws cubic B-spline curves through or near a list of control points,
 * and keeps an owning list of such curves. Edits to the points only mark the curve as unbuilt; the
 * next evaluation calls Rebuild, which expands the points into FVertices, optionally solves for
 * interpolation and adds one extra vertex beyond each end. Value and Derive then blend the
 * vertices near a parameter that runs from 0 at the first point to 1 at the last, and Known and
 * Draw work by sampling Value. Points, vertices and search hits are counted from 1, while the list
 * of splines is counted from 0.
 */
#include "inventory/engine/BSplines.h"

#include "core/base/MvExcept.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t CapacityStep = 25;
// Interpolation solves a dense system, so it is left out for longer curves.
constexpr int32_t MaxInterpolatedVertices = 249;
// Known samples the curve at the ends of this many equal spans and refines only within a span
// whose ends enclose the wanted value.
constexpr int32_t SearchSteps = 150;
constexpr int32_t MaxRefinements = 81;

TVertex operator-(const TVertex& a, const TVertex& b)
{
    return {a.X - b.X, a.Y - b.Y};
}

TVertex Doubled(const TVertex& a)
{
    return {2 * a.X, 2 * a.Y};
}

void Widen(TVertex& aMin, TVertex& aMax, const TVertex& aPoint)
{
    aMin.X = std::min(aMin.X, aPoint.X);
    aMin.Y = std::min(aMin.Y, aPoint.Y);
    aMax.X = std::max(aMax.X, aPoint.X);
    aMax.Y = std::max(aMax.Y, aPoint.Y);
}

// The tolerance applies to each axis separately. FillMatrix uses this to recognise the repeated
// vertices of a knuckle.
bool SamePlace(const TVertex& a, const TVertex& b)
{
    return std::fabs(a.X - b.X) < 1E-5F && std::fabs(a.Y - b.Y) < 1E-5F;
}

float Coordinate(const TVertex& aVertex, bool aX)
{
    return aX ? aVertex.X : aVertex.Y;
}

void SetCoordinate(TVertex& aVertex, bool aX, float aValue)
{
    (aX ? aVertex.X : aVertex.Y) = aValue;
}

// The derivative weights of the basis at the signed distance d; where two rows of the table
// meet, the earlier one applies.
double FirstWeight(double d)
{
    if (d > -2 && d <= -1)
        return (d + 2) * (d + 2) / 2;
    if (d >= -1 && d <= 0)
        return -2 * d - 1.5 * d * d;
    if (d > 0 && d <= 1)
        return -2 * d + 1.5 * d * d;
    if (d > 1 && d < 2)
        return -(2 - d) * (2 - d) / 2;
    return 0;
}

// The second derivative of the cubic weight used in Value, at the signed distance d. It is even in
// d and continuous, so it makes no difference which row serves a shared boundary: at d = 1 both 3
// * d - 2 and 2 - d give 1.
double SecondWeight(double d)
{
    if (d >= -2 && d <= -1)
        return d + 2;
    if (d >= -1 && d < 0)
        return -2 - 3 * d;
    if (d >= 0 && d <= 1)
        return 3 * d - 2;
    if (d > 1 && d <= 2)
        return 2 - d;
    return 0;
}

} // namespace

// The members start as Clear leaves them.
TBSpline::TBSpline() = default;

TBSpline::~TBSpline() = default;

int32_t TBSpline::NumberOfVertices()
{
    if (!FBuild)
        Rebuild();
    return FNumberOfVertices;
}

// False discards everything derived from the points, so any change to points, knuckles or
// interpolation must end here. True only sets the flag; it builds nothing.
void TBSpline::SetBuild(bool aValue)
{
    if (!aValue) {
        FVertices.clear();
        FNumberOfVertices = 0;
        FMin = TVertex();
        FMax = TVertex{1, 1};
    }
    FBuild = aValue;
}

void TBSpline::SetInterpolated(bool aValue)
{
    if (aValue == FInterpolated)
        return;
    FInterpolated = aValue;
    SetBuild(false);
}

// Only the upper end is limited. Zero or a negative count is kept, and Draw then paints nothing.
void TBSpline::SetFragments(int32_t aValue)
{
    FFragments = std::min(aValue, MaxFragments);
}

// Resizes the storage of points and knuckle flags together, so that one index serves both.
// Shrinking below the number of points drops the last ones and makes the built vertices stale;
// growing leaves the built curve valid.
void TBSpline::SetCapacity(int32_t aValue)
{
    const int32_t capacity = std::max(aValue, 0);
    if (capacity == FCapacity)
        return;
    FPoints.resize(size_t(capacity));
    FKnuckles.resize(size_t(capacity), false);
    if (capacity == 0) {
        FPoints.shrink_to_fit();
        FKnuckles.shrink_to_fit();
    }
    FCapacity = capacity;
    if (FNumberOfPoints > capacity) {
        FNumberOfPoints = capacity;
        SetBuild(false);
    }
}

void TBSpline::AddPoint(const TVertex& aVertex)
{
    if (FNumberOfPoints == FCapacity)
        SetCapacity(FCapacity + CapacityStep);
    FPoints[size_t(FNumberOfPoints)] = aVertex;
    FKnuckles[size_t(FNumberOfPoints)] = false;
    ++FNumberOfPoints;
    SetBuild(false);
}

// aIndex counts from 1 and must name an existing point, which the new one then precedes. Appending
// after the last point is the work of AddPoint.
void TBSpline::InsertPoint(int32_t aIndex, const TVertex& aVertex)
{
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        throw EMvException(QStringLiteral("Index out of range"));
    if (FNumberOfPoints == FCapacity)
        SetCapacity(FCapacity + CapacityStep);
    const auto at = size_t(aIndex - 1);
    const auto end = size_t(FNumberOfPoints);
    // The ranges overlap and move right, so the copy runs from the back. Inserting at 2 among 4
    // points gives at = 1 and end = 4: slots 1 to 3 move to 2 to 4. The capacity check above
    // ensures that slot 4 exists.
    std::move_backward(FPoints.begin() + long(at), FPoints.begin() + long(end),
                       FPoints.begin() + long(end) + 1);
    for (size_t i = end; i > at; --i)
        FKnuckles[i] = FKnuckles[i - 1];
    FPoints[at] = aVertex;
    FKnuckles[at] = false;
    ++FNumberOfPoints;
    SetBuild(false);
}

void TBSpline::DeletePoint(int32_t aIndex)
{
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        throw EMvException(QStringLiteral("Index out of range"));
    const auto at = size_t(aIndex - 1);
    const auto end = size_t(FNumberOfPoints);
    std::move(FPoints.begin() + long(at) + 1, FPoints.begin() + long(end),
              FPoints.begin() + long(at));
    for (size_t i = at; i + 1 < end; ++i)
        FKnuckles[i] = FKnuckles[i + 1];
    FKnuckles[end - 1] = false;
    --FNumberOfPoints;
    SetBuild(false);
    // Removing the last remaining point also resets colour, fragments, vertex display and
    // interpolation, not just the points.
    if (FNumberOfPoints == 0)
        Clear();
}

void TBSpline::Invert()
{
    std::reverse(FPoints.begin(), FPoints.begin() + FNumberOfPoints);
    std::reverse(FKnuckles.begin(), FKnuckles.begin() + FNumberOfPoints);
    // Built vertices can be reversed in place, without a rebuild, because the extra vertices at
    // both ends follow the same rule and simply change places.
    if (FBuild)
        std::reverse(FVertices.begin(), FVertices.end());
}

// Widens the limits passed in and does not reset them, so one pair can gather several splines; the
// caller must set starting values. It measures the control points, and an interpolated curve can
// swing outside them.
void TBSpline::Extents(TVertex& aMin, TVertex& aMax) const
{
    for (int32_t i = 0; i < FNumberOfPoints; ++i)
        Widen(aMin, aMax, FPoints[size_t(i)]);
}

void TBSpline::Clear()
{
    FColor = Qt::black;
    FShowVertices = false;
    FNumberOfPoints = 0;
    SetBuild(false);
    SetCapacity(0);
    FInterpolated = false;
    FFragments = 100;
}

TVertex TBSpline::FGetPoint(int32_t aIndex) const
{
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        OutOfBounds(".FGetPoint. (", aIndex);
    return FPoints[size_t(aIndex - 1)];
}

void TBSpline::FSetPoint(int32_t aIndex, const TVertex& aValue)
{
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        OutOfBounds(".FSetPoint. (", aIndex);
    FPoints[size_t(aIndex - 1)] = aValue;
    SetBuild(false);
}

// Builds on demand. Indices 0 and FNumberOfVertices + 1 are valid too and give the extra end
// vertices.
TVertex TBSpline::FGetVertex(int32_t aIndex)
{
    if (!FBuild) {
        if (FNumberOfPoints < 2)
            return {};
        Rebuild();
    }
    if (aIndex < 0 || aIndex > FNumberOfVertices + 1 || size_t(aIndex) >= FVertices.size())
        OutOfBounds(".FGetVertex. (", aIndex);
    return FVertices[size_t(aIndex)];
}

// Changes a built vertex only: it does not build, so on an unbuilt curve the empty FVertices makes
// every index throw. The change is lost at the next rebuild, and the extra end vertices are not
// recomputed from it.
void TBSpline::FSetVertex(int32_t aIndex, const TVertex& aValue)
{
    if (aIndex < 0 || aIndex > FNumberOfVertices + 1 || size_t(aIndex) >= FVertices.size())
        OutOfBounds(".FSetVertex. (", aIndex);
    FVertices[size_t(aIndex)] = aValue;
}

bool TBSpline::FGetKnuckle(int32_t aIndex) const
{
    // The end points never count as knuckles, whatever flag is stored. A flag set on the last
    // point takes effect once another point is added after it.
    if (aIndex == 1 || aIndex == FNumberOfPoints)
        return false;
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        OutOfBounds("FGetKnuckle. (", aIndex);
    return FKnuckles[size_t(aIndex - 1)];
}

void TBSpline::FSetKnuckle(int32_t aIndex, bool aValue)
{
    if (aIndex < 1 || aIndex > FNumberOfPoints)
        OutOfBounds(".FSetKnuckle. (", aIndex);
    FKnuckles[size_t(aIndex - 1)] = aValue;
    SetBuild(false);
}

// The accessor text brings its own opening bracket, so ".FGetPoint. (" with index 7 ends the
// message with "TBSpline.FGetPoint. (7).".
void TBSpline::OutOfBounds(const char* aAccessor, int32_t aIndex) const
{
    throw EMvException(QStringLiteral("List index out of bounds in TBSpline%1%2).")
                           .arg(QLatin1String(aAccessor))
                           .arg(aIndex));
}

// Derives vertices and limits from the points. With fewer than two points it only sets the flag,
// leaving the vertex count as SetBuild cleared it.
void TBSpline::Rebuild()
{
    if (FNumberOfPoints > 1) {
        FVertices.clear();
        int32_t count = 0;
        // A knuckle is entered three times, so that at its middle copy all the weight, 1/6 + 2/3 +
        // 1/6, falls on one place and the curve passes through it with a corner. Three points with
        // a knuckle in the middle give 1 + 3 + 1 = 5 vertices.
        for (int32_t i = 1; i <= FNumberOfPoints; ++i)
            count += FGetKnuckle(i) ? 3 : 1;
        FNumberOfVertices = count;
        // Two slots more than the count: 0 and count + 1 are for the extra end vertices, the
        // copies fill 1 to count.
        FVertices.assign(size_t(count) + 2, TVertex());
        size_t at = 1;
        for (int32_t i = 1; i <= FNumberOfPoints; ++i) {
            const TVertex point = FPoints[size_t(i - 1)];
            for (int copy = FGetKnuckle(i) ? 3 : 1; copy > 0; --copy)
                FVertices[at++] = point;
            if (i == 1) {
                FMin = point;
                FMax = point;
            } else {
                Widen(FMin, FMax, point);
            }
        }
        if (FInterpolated && FNumberOfVertices >= 3 &&
            FNumberOfVertices <= MaxInterpolatedVertices) {
            TMatrix matrix(size_t(FNumberOfVertices) + 1,
                           std::vector<float>(size_t(FNumberOfVertices) + 1, 0.0F));
            FillMatrix(matrix);
            SolveVertices(matrix);
        }
    }
    FBuild = true;
    const int32_t n = FNumberOfVertices;
    // Each extra vertex mirrors its neighbour through the end vertex, which makes the curve start
    // and finish exactly there: (2 * V1 - V2) / 6 + 2/3 * V1 + V2 / 6 = V1. This must follow
    // SolveVertices, which moves the inner vertices.
    if (n >= 2) {
        FVertices[0] = Doubled(FVertices[1]) - FVertices[2];
        FVertices[size_t(n) + 1] = Doubled(FVertices[size_t(n)]) - FVertices[size_t(n) - 1];
    }
}

// Sets up the equations that make the curve pass through each point: at a vertex the curve is 1/6
// of both neighbours plus 2/3 of the vertex itself. Rows and columns count from 1. The first and
// last rows are identity, since the extra end vertices already hold the curve to the end points.
void TBSpline::FillMatrix(TMatrix& aMatrix)
{
    const int32_t n = FNumberOfVertices;
    const float sixth = 1.0F / 6.0F;
    const float twoThirds = 2.0F / 3.0F;
    for (int32_t r = 2; r <= n - 1; ++r) {
        aMatrix[size_t(r)][size_t(r) - 1] = sixth;
        aMatrix[size_t(r)][size_t(r)] = twoThirds;
        aMatrix[size_t(r)][size_t(r) + 1] = sixth;
    }
    aMatrix[1][1] = 1;
    aMatrix[size_t(n)][size_t(n)] = 1;
    // Three equal control points in a row are a knuckle: they stay where they are.
    int32_t k = 3;
    // k is the middle of a possible triple. The first inner point can start at vertex 2 and the
    // last can finish at n - 1, so k runs from 3 to n - 2.
    while (k < n - 1) {
        const auto at = size_t(k);
        if (SamePlace(FVertices[at - 1], FVertices[at]) &&
            SamePlace(FVertices[at + 1], FVertices[at])) {
            for (size_t row = at - 1; row <= at + 1; ++row) {
                aMatrix[row][row - 1] = 0;
                aMatrix[row][row] = 1;
                aMatrix[row][row + 1] = 0;
            }
            k += 2;
        } else {
            k += 1;
        }
    }
}

// Solves in place: FVertices holds the wanted points on entry and the control vertices on return.
// For X values 0, 6, 0 the middle row gives 6 / (2/3) = 9, and the curve then reaches 2/3 * 9 = 6
// there.
void TBSpline::SolveVertices(TMatrix& aMatrix)
{
    // The matrix is tridiagonal: each row is reduced by the one above it only.
    const auto n = size_t(FNumberOfVertices);
    std::vector<TVertex>& v = FVertices;
    for (size_t i = 1; i < n; ++i) {
        const size_t j = i + 1;
        const float factor = aMatrix[j][i] / aMatrix[i][i];
        if (factor == 0)
            continue;
        aMatrix[j][i] -= factor * aMatrix[i][i];
        aMatrix[j][j] -= factor * aMatrix[i][j];
        v[j].X -= factor * v[i].X;
        v[j].Y -= factor * v[i].Y;
    }
    v[n].X /= aMatrix[n][n];
    v[n].Y /= aMatrix[n][n];
    // Back substitution needs the vertex after i already solved, hence the descending order. The
    // unsigned index stops safely at 0 because the test is i >= 1.
    for (size_t i = n - 1; i >= 1; --i) {
        v[i].X = (v[i].X - aMatrix[i][i + 1] * v[i + 1].X) / aMatrix[i][i];
        v[i].Y = (v[i].Y - aMatrix[i][i + 1] * v[i + 1].Y) / aMatrix[i][i];
    }
}

// Returns a default vertex when there are fewer than two points. The parameter maps to a position
// u among the vertices: with 5 vertices, 0.5 gives u = 3, the middle one.
TVertex TBSpline::Value(float aParameter)
{
    if (FNumberOfPoints < 2)
        return {};
    if (!FBuild)
        Rebuild();
    const auto u = float(aParameter * float(FNumberOfVertices - 1) + 1);
    const int32_t f = std::max(0, int32_t(std::trunc(u - 1)));
    TVertex result;
    // Only vertices less than 2 away from u carry weight, so four candidates from f on are enough.
    // At u = 2.5, f is 1 and vertices 1 to 4 weigh about 0.021, 0.479, 0.479 and 0.021, which add
    // up to 1.
    for (int32_t i = std::min(f, FNumberOfVertices + 1); i <= f + 3; ++i) {
        if (i > FNumberOfVertices + 1)
            break;
        const float d = std::fabs(float(i) - u);
        float weight = 0;
        if (d < 1)
            weight = 2.0F / 3.0F - d * d + d * d * d / 2;
        else if (d < 2)
            weight = (2 - d) * (2 - d) * (2 - d) / 6;
        else
            continue;
        result.X += weight * FVertices[size_t(i)].X;
        result.Y += weight * FVertices[size_t(i)].Y;
    }
    return result;
}

TVertex TBSpline::FirstDerive(float aParameter)
{
    return Derive(aParameter, FirstWeight);
}

TVertex TBSpline::SecondDerive(float aParameter)
{
    return Derive(aParameter, SecondWeight);
}

// Walks the same vertices as Value but passes the signed distance i - u to the weight function. No
// factor for the number of vertices is applied, so magnitudes are per vertex step, not per unit of
// aParameter.
TVertex TBSpline::Derive(float aParameter, double (*aWeight)(double))
{
    if (FNumberOfPoints < 2)
        return {};
    if (!FBuild)
        Rebuild();
    const double u = double(aParameter) * (FNumberOfVertices - 1) + 1;
    const int32_t f = std::max(0, int32_t(std::trunc(u - 1)));
    TVertex result;
    for (int32_t i = std::min(f, FNumberOfVertices + 1); i <= f + 3; ++i) {
        if (i > FNumberOfVertices + 1)
            break;
        const auto weight = float(aWeight(i - u));
        result.X += weight * FVertices[size_t(i)].X;
        result.Y += weight * FVertices[size_t(i)].Y;
    }
    return result;
}

bool TBSpline::KnownX(float aXValue, T2DResults& aResults)
{
    return Known(TAxis::X, aXValue, aResults);
}

bool TBSpline::KnownY(float aYValue, T2DResults& aResults)
{
    return Known(TAxis::Y, aYValue, aResults);
}

// Collects the parameters at which the curve takes aValue on one axis, in rising order of
// parameter, and returns false if there are none. Earlier hits in aResults are discarded; more
// than MaxHits throws.
bool TBSpline::Known(TAxis aAxis, float aValue, T2DResults& aResults)
{
    const bool onX = aAxis == TAxis::X;
    aResults.NumberOfHits = 0;
    if (FNumberOfPoints < 2)
        return false;
    if (!FBuild)
        Rebuild();
    auto record = [&](float aParameter) {
        if (aResults.NumberOfHits == T2DResults::MaxHits)
            throw EMvException(QStringLiteral("Max. number of results exceeded in TBSpline.%1")
                                   .arg(onX ? QStringLiteral("KnownX") : QStringLiteral("KnownY")));
        const int32_t n = ++aResults.NumberOfHits;
        aResults.Parameter[size_t(n)] = aParameter;
        aResults.Point[size_t(n)] = Value(aParameter);
        // The search stops within a tolerance, so the known coordinate is set to exactly the value
        // asked for.
        SetCoordinate(aResults.Point[size_t(n)], onX, aValue);
    };

    // Two points give a straight line with evenly spread parameter, so the hit is computed
    // directly. From 10 to 4, the value 8.5 gives -1.5 / -6 = 0.25. If both ends share the
    // coordinate, the middle stands for the whole segment.
    if (FNumberOfPoints == 2) {
        // Measured from the first point, so that the hit lies on the segment whichever way the
        // points run.
        const float first = Coordinate(FPoints[0], onX);
        const float second = Coordinate(FPoints[1], onX);
        if (aValue < std::min(first, second) || aValue > std::max(first, second))
            return false;
        if (std::fabs(second - first) < 1E-6F)
            record(0.5F);
        else
            record((aValue - first) / (second - first));
        return true;
    }

    // The curve starts on its first point, so this equals Value(0).
    TVertex prev = FPoints[0];
    for (int32_t i = 1; i <= SearchSteps; ++i) {
        TVertex cur = Value(float(i) / float(SearchSteps));
        auto rising = [&] {
            return Coordinate(prev, onX) <= aValue && aValue <= Coordinate(cur, onX);
        };
        auto falling = [&] {
            return Coordinate(cur, onX) <= aValue && aValue <= Coordinate(prev, onX);
        };
        if (!rising() && !falling()) {
            prev = cur;
            continue;
        }
        float a = float(i - 1) / float(SearchSteps);
        float b = float(i) / float(SearchSteps);
        float t = a;
        // Refines by linear interpolation between the ends of the bracket: with 10 at a and 20 at
        // b, the value 12 tries a point one fifth of the way along. A nearly flat bracket is
        // halved instead, which avoids dividing by almost zero.
        for (int32_t step = 1; step <= MaxRefinements; ++step) {
            const float p0 = Coordinate(prev, onX);
            const float p1 = Coordinate(cur, onX);
            if (std::fabs(p0 - p1) < 1E-6F)
                t = (a + b) / 2;
            else
                t = a + (b - a) * (aValue - p0) / (p1 - p0);
            t = std::clamp(t, a, b);
            const TVertex p = Value(t);
            const float at = Coordinate(p, onX);
            // The error is relative to the value, except for 0, where dividing would fail.
            const float error =
                aValue == 0 ? std::fabs(at - aValue) : std::fabs((aValue - at) / aValue);
            // Taken before prev or cur moves, because the lambda reads both. On a rising span a
            // point above the value becomes the new end, on a falling span the new start, so the
            // value stays enclosed.
            const bool rises = rising();
            if ((at > aValue) == rises) {
                b = t;
                cur = p;
            } else {
                a = t;
                prev = p;
            }
            if (error < 1E-5F)
                break;
        }
        record(t);
        // Refinement has moved prev and cur, so the sample at the end of this span is computed
        // again as the start of the next.
        prev = Value(float(i) / float(SearchSteps));
    }
    return aResults.NumberOfHits > 0;
}

// Joins FFragments + 1 samples with straight lines. The red circles mark the control points as
// entered, not the built vertices.
void TBSpline::Draw(QPainter& aCanvas)
{
    if (FFragments <= 0)
        return;
    aCanvas.setPen(FColor);
    QPoint last;
    for (int32_t i = 0; i <= FFragments; ++i) {
        const TVertex p = Value(float(i) / float(FFragments));
        const QPoint at(int(std::lround(p.X)), int(std::lround(p.Y)));
        if (i > 0)
            aCanvas.drawLine(last, at);
        last = at;
    }
    if (!FShowVertices)
        return;
    aCanvas.setPen(QColor(Qt::red));
    for (int32_t i = 0; i < FNumberOfPoints; ++i) {
        const TVertex p = FPoints[size_t(i)];
        const int x = int(std::lround(p.X));
        const int y = int(std::lround(p.Y));
        aCanvas.drawEllipse(QRect(QPoint(x - 2, y - 2), QPoint(x + 2, y + 2)));
    }
}

TSplines::TSplines(QObject* aOwner)
    : QObject(aOwner)
{}

TSplines::~TSplines() = default;

// Inserting also allows the index equal to Count(), which appends.
void TSplines::CheckIndex(int32_t aIndex, bool aInserting) const
{
    if (aIndex < 0 || aIndex > Count() || (!aInserting && aIndex == Count()))
        throw EMvException(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

TBSpline* TSplines::Items(int32_t aIndex) const
{
    CheckIndex(aIndex, false);
    return FList[size_t(aIndex)].get();
}

// The spline previously at this index is destroyed, so pointers obtained from Items for it become
// invalid.
void TSplines::SetItems(int32_t aIndex, std::unique_ptr<TBSpline> aBSpline)
{
    CheckIndex(aIndex, false);
    FList[size_t(aIndex)] = std::move(aBSpline);
}

void TSplines::AddSpline(std::unique_ptr<TBSpline> aBSpline)
{
    FList.push_back(std::move(aBSpline));
}

void TSplines::InsertSpline(int32_t aPos, std::unique_ptr<TBSpline> aBSpline)
{
    CheckIndex(aPos, true);
    FList.insert(FList.begin() + aPos, std::move(aBSpline));
}

// Hands ownership back to the caller; ignoring the result destroys the spline. A spline that is
// not in the list gives null and leaves the list unchanged.
std::unique_ptr<TBSpline> TSplines::DeleteSpline(TBSpline* aBSpline)
{
    auto it = std::find_if(FList.begin(), FList.end(),
                           [&](const std::unique_ptr<TBSpline>& s) { return s.get() == aBSpline; });
    if (it == FList.end())
        return nullptr;
    // Moved out first, so that erasing removes only an empty slot and not the spline.
    std::unique_ptr<TBSpline> taken = std::move(*it);
    FList.erase(it);
    return taken;
}

void TSplines::Clear()
{
    FList.clear();
}
