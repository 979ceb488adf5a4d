/*
 * Answers height queries over one grid layer, turning map coordinates into cells and back, and
 * blends four cell heights for a point between cell centres. SetDem has to come first, since it
 * derives the cell sizes the coordinate methods work with. InterpolateHeightAtPoint runs a stored
 * function picked by MethodOf, which leads to BilinearHeight.
 */
#include "mapping/layers/qvmDemP.h"

#include "core/base/MvExcept.h"
#include "platform/gis/GisLayer.h"

#include <cmath>
#include <limits>

namespace {

// The value at t on the line through (ta, a) and (tb, b).
double Linear(double a, double ta, double b, double tb, double t)
{
    // ta and tb must differ. With a = 10 at 0 and b = 20 at 10, t = 4 gives 20 + (-10) * (-6) /
    // (-10) = 14.
    return b + (a - b) * (t - tb) / (ta - tb);
}

bool IsUsableCellSize(double aSize)
{
    return std::isfinite(aSize) && aSize > 0;
}

} // namespace

TQvDem::TQvDem()
    : fHeightInterpolationMethod(MethodOf(hiaBilinear))
{}

TGIS_Extent TQvDem::Extent() const
{
    return fDem ? fDem->ProjectedExtent() : GisNoWorld();
}

void TQvDem::SetDem(TGIS_LayerPixel* aDem)
{
    if (!aDem) {
        fDem = nullptr;
        fCellSizeX = 0;
        fCellSizeY = 0;
        return;
    }
    const TGIS_Extent extent = aDem->ProjectedExtent();
    const double sizeX = (extent.XMax - extent.XMin) / aDem->BitWidth();
    const double sizeY = (extent.YMax - extent.YMin) / aDem->BitHeight();
    // Checked before any member changes, so a refused grid leaves the former one in use. A width
    // of 0 cells gives an infinite or NaN size, which is refused here as well.
    if (!IsUsableCellSize(sizeX) || !IsUsableCellSize(sizeY))
        throw EMvException(
            QStringLiteral("TQvDem.SetDem: the elevation model %1 has no usable cell size")
                .arg(aDem->Name()));
    fDem = aDem;
    fCellSizeX = sizeX;
    fCellSizeY = sizeY;
}

double TQvDem::GetHeightAtPoint(const TGIS_Point& aMapCoord) const
{
    return fDem ? fDem->GetValue(aMapCoord) : std::numeric_limits<double>::quiet_NaN();
}

TGIS_Point TQvDem::GetCentreOfCell(const QPoint& aCellCoord) const
{
    const TGIS_Extent extent = Extent();
    // Cell 2 of size 10 in an extent that starts at 100 has its centre at 20 + 100 + 5 = 125.
    return {aCellCoord.x() * fCellSizeX + extent.XMin + fCellSizeX / 2,
            aCellCoord.y() * fCellSizeY + extent.YMin + fCellSizeY / 2};
}

QPoint TQvDem::GetCellCoord(const TGIS_Point& aMapCoord) const
{
    const TGIS_Extent extent = Extent();
    return {int(std::trunc((aMapCoord.X - extent.XMin) / fCellSizeX)),
            int(std::trunc((aMapCoord.Y - extent.YMin) / fCellSizeY))};
}

double TQvDem::InterpolateHeightAtPoint(const TGIS_Point& aMapCoord) const
{
    return fHeightInterpolationMethod(aMapCoord);
}

THeightInterpolationMethod TQvDem::MethodOf(THeightInterpolationAlgorithm aMethod)
{
    if (aMethod != hiaBilinear)
        throw EMvException(
            QStringLiteral("TQvDem.SetHeightInterpolationMethod: method not supported"));
    // The function holds this, so it must not be called once the object is gone.
    return [this](const TGIS_Point& aPoint) { return BilinearHeight(aPoint); };
}

void TQvDem::SetHeightInterpolationMethod(THeightInterpolationAlgorithm aMethod)
{
    fHeightInterpolationMethod = MethodOf(aMethod);
}

double TQvDem::BilinearHeight(const TGIS_Point& aPoint) const
{
    const QPoint cell = GetCellCoord(aPoint);
    const TGIS_Point centre = GetCentreOfCell(cell);
    // The neighbour is taken on the point's side of the centre: with cells of 10 starting at 0, x
    // = 12 lies in cell 1 with centre 15, so cell 0 with centre 5 is used.
    const int dX = centre.X > aPoint.X ? -1 : 1;
    const int dY = centre.Y > aPoint.Y ? -1 : 1;
    const TGIS_Point c1 = centre;
    const TGIS_Point c2 = GetCentreOfCell({cell.x() + dX, cell.y()});
    const TGIS_Point c3 = GetCentreOfCell({cell.x(), cell.y() + dY});
    const TGIS_Point c4 = GetCentreOfCell({cell.x() + dX, cell.y() + dY});
    const double h1 = GetHeightAtPoint(c1);
    const double h2 = GetHeightAtPoint(c2);
    const double h3 = GetHeightAtPoint(c3);
    const double h4 = GetHeightAtPoint(c4);
    // One corner without a height is enough to give none, as happens in the outer half of a cell
    // at the raster's edge.
    if (std::isnan(h1) || std::isnan(h2) || std::isnan(h3) || std::isnan(h4))
        return std::numeric_limits<double>::quiet_NaN();
    const double row1 = Linear(h1, c1.X, h2, c2.X, aPoint.X);
    const double row2 = Linear(h3, c3.X, h4, c4.X, aPoint.X);
    return Linear(row1, c1.Y, row2, c3.Y, aPoint.Y);
}

float TQvDem::GetNoDataValue() const
{
    return fDem ? float(fDem->NoDataValue()) : std::numeric_limits<float>::quiet_NaN();
}
