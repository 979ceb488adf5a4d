#pragma once

// Level-to-volume curves: a uniform cubic B-spline over a list of 2-D points, which can be made
// to pass through its points (interpolated) and to turn sharply at chosen points (knuckles),
// evaluated at a parameter from 0 to 1 or searched for the points where X or Y takes a value.
// Everything is in single precision, as the water storage forms have always computed it.

#include <QColor>
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

struct TVertex
{
    float X = 0;
    float Y = 0;
};

// The hits of a search; entries 1 to NumberOfHits are used.
struct T2DResults
{
    static constexpr int MaxHits = 610;
    int32_t NumberOfHits = 0;
    std::array<float, MaxHits + 1> Parameter{};
    std::array<TVertex, MaxHits + 1> Point{};
};

class TBSpline
{
public:
    static constexpr int MaxFragments = 600;

    TBSpline();
    virtual ~TBSpline();
    TBSpline(const TBSpline&) = delete;
    TBSpline& operator=(const TBSpline&) = delete;

    // Points and knuckles are numbered from 1; control points from 0 to NumberOfVertices + 1.
    TVertex Point(int32_t aIndex) const { return FGetPoint(aIndex); }
    void SetPoint(int32_t aIndex, const TVertex& aValue) { FSetPoint(aIndex, aValue); }
    bool Knuckle(int32_t aIndex) const { return FGetKnuckle(aIndex); }
    void SetKnuckle(int32_t aIndex, bool aValue) { FSetKnuckle(aIndex, aValue); }
    TVertex Vertex(int32_t aIndex) { return FGetVertex(aIndex); }
    void SetVertex(int32_t aIndex, const TVertex& aValue) { FSetVertex(aIndex, aValue); }
    int32_t NumberOfPoints() const { return FNumberOfPoints; }
    // Builds the control points when they are not up to date.
    int32_t NumberOfVertices();
    int32_t Capacity() const { return FCapacity; }
    bool Build() const { return FBuild; }
    void SetBuild(bool aValue);
    bool Interpolated() const { return FInterpolated; }
    void SetInterpolated(bool aValue);
    // The points' bounding box as the last build found it; (0, 0) and (1, 1) while not built.
    TVertex Min() const { return FMin; }
    TVertex Max() const { return FMax; }
    int32_t Fragments() const { return FFragments; }
    void SetFragments(int32_t aValue);
    bool ShowVertices() const { return FShowVertices; }
    void SetShowVertices(bool aValue) { FShowVertices = aValue; }
    QColor Color() const { return FColor; }
    void SetColor(const QColor& aValue) { FColor = aValue; }

    // A Capacity below NumberOfPoints drops the points beyond it.
    virtual void SetCapacity(int32_t aValue);
    virtual void AddPoint(const TVertex& aVertex);
    // Raises "Index out of range" outside 1 to NumberOfPoints.
    void InsertPoint(int32_t aIndex, const TVertex& aVertex);
    // Raises "Index out of range" outside 1 to NumberOfPoints; the last point gone clears.
    void DeletePoint(int32_t aIndex);
    void Invert();
    virtual void Extents(TVertex& aMin, TVertex& aMax) const;
    virtual void Clear();
    virtual TVertex FirstDerive(float aParameter);
    virtual TVertex SecondDerive(float aParameter);
    // Whether the curve's X (Y) reaches the value; every hit in aResults.
    virtual bool KnownX(float aXValue, T2DResults& aResults);
    virtual bool KnownY(float aYValue, T2DResults& aResults);
    virtual TVertex Value(float aParameter);
    virtual void Rebuild();
    // The curve in Fragments line pieces in Color; nothing for Fragments of 0 or less.
    void Draw(QPainter& aCanvas);

protected:
    // Rows and columns 1 to NumberOfVertices; row and column 0 are unused.
    using TMatrix = std::vector<std::vector<float>>;

    virtual TVertex FGetPoint(int32_t aIndex) const;
    virtual void FSetPoint(int32_t aIndex, const TVertex& aValue);
    virtual TVertex FGetVertex(int32_t aIndex);
    virtual void FSetVertex(int32_t aIndex, const TVertex& aValue);
    virtual bool FGetKnuckle(int32_t aIndex) const;
    virtual void FSetKnuckle(int32_t aIndex, bool aValue);
    virtual void SolveVertices(TMatrix& aMatrix);
    virtual void FillMatrix(TMatrix& aMatrix);

private:
    enum class TAxis { X, Y };
    bool Known(TAxis aAxis, float aValue, T2DResults& aResults);
    // The derivative with the basis weights of aWeight, taken by the distance i − u.
    TVertex Derive(float aParameter, double (*aWeight)(double));
    [[noreturn]] void OutOfBounds(const char* aAccessor, int32_t aIndex) const;

    std::vector<TVertex> FPoints; // Capacity entries, the first NumberOfPoints in use
    std::vector<bool> FKnuckles;
    std::vector<TVertex> FVertices; // NumberOfVertices + 2 entries while built
    int32_t FNumberOfPoints = 0;
    int32_t FNumberOfVertices = 0;
    int32_t FCapacity = 0;
    bool FBuild = false;
    bool FInterpolated = false;
    TVertex FMin;
    TVertex FMax{1, 1};
    int32_t FFragments = 100;
    bool FShowVertices = false;
    QColor FColor = Qt::black;
};

// A list of splines. The list owns what it holds: Clear frees the splines, DeleteSpline hands
// one back to the caller.
class TSplines : public QObject
{
    Q_OBJECT
public:
    explicit TSplines(QObject* aOwner = nullptr);
    ~TSplines() override;

    TBSpline* Items(int32_t aIndex) const;
    // The spline that stood there is freed.
    void SetItems(int32_t aIndex, std::unique_ptr<TBSpline> aBSpline);
    int32_t Count() const { return int32_t(FList.size()); }
    void AddSpline(std::unique_ptr<TBSpline> aBSpline);
    void InsertSpline(int32_t aPos, std::unique_ptr<TBSpline> aBSpline);
    // Takes the spline out of the list without freeing it; empty when it is not in the list.
    std::unique_ptr<TBSpline> DeleteSpline(TBSpline* aBSpline);
    void Clear();

private:
    void CheckIndex(int32_t aIndex, bool aInserting) const;

    std::vector<std::unique_ptr<TBSpline>> FList;
};
