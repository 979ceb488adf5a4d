/*
 * Measures a line by stepping along it, taking a terrain height at each sample and adding up the
 * sloped distances between neighbouring samples. SetDemLayer has to come first, since without an
 * elevation model the result is 0. The interpolation method is set on the held model and stays set
 * after the call.
 */
#include "mapping/layers/qvmMeasureP.h"

#include "core/base/MvExcept.h"
#include "mapping/layers/qvmDemP.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <cmath>

namespace {

bool IsValidHeight(double aHeight)
{
    return aHeight > -1e9 && aHeight < 1e9;
}

} // namespace

void TQvMeasure::SetDemLayer(TGIS_LayerPixel* aDem)
{
    fDem.reset();
    auto dem = std::make_shared<TQvDem>();
    dem->SetDem(aDem);
    fDem = std::move(dem);
}

double TQvMeasure::MeasureLineOverDem(const TGIS_Shape& aLine, QList<T3DPoint>* aPoints,
                                      double aSampleDistancePercent,
                                      THeightInterpolationAlgorithm aHeightInterpolationMethod)
{
    if (!fDem || !fDem->GetDem() || !aLine.Layer() || !aLine.Layer()->Viewer() ||
        aLine.Layer()->Viewer()->CS()->IsUnknown())
        return 0;
    const TGIS_CSCoordinateSystem& cs = *aLine.Layer()->Viewer()->CS();
    fDem->SetHeightInterpolationMethod(aHeightInterpolationMethod);

    const double length = aLine.Length();
    const double percent = std::abs(aSampleDistancePercent);
    // The value is a factor of the cell width: 0.5 samples every half cell, and 0.001 or less
    // counts as one whole cell.
    const double step = fDem->GetCellSizeX() * (percent <= 0.001 ? 1 : percent);
    // The negated comparison also refuses NaN, as from zero length over zero step.
    if (!(length / step <= MaxSurfaceSamples))
        throw EMvException(
            QStringLiteral("TQvMeasure.MeasureLineOverDem: a line of length %1 needs more than %2 "
                           "samples at a step of %3")
                .arg(length)
                .arg(MaxSurfaceSamples, 0, 'f', 0)
                .arg(step));

    double distance = 0;
    TGIS_Point p0 = aLine.GetPointOnLine(distance);
    double h0 = fDem->InterpolateHeightAtPoint(p0);
    if (!IsValidHeight(h0))
        h0 = 0;
    if (aPoints)
        aPoints->append({p0.X, p0.Y, h0});
    double total = 0;
    bool last = false;
    while (!last) {
        // The last step is cut to the line's end: length 25 at step 10 samples 0, 10, 20 and 25.
        distance += step;
        if (distance >= length) {
            distance = length;
            last = true;
        }
        const TGIS_Point p1 = aLine.GetPointOnLine(distance);
        double h1 = fDem->InterpolateHeightAtPoint(p1);
        // A gap in the heights keeps the previous height and so adds only flat distance.
        if (!IsValidHeight(h1))
            h1 = h0;
        if (aPoints)
            aPoints->append({p1.X, p1.Y, h1});
        total += std::hypot(cs.Distance(p0, p1), h1 - h0);
        p0 = p1;
        h0 = h1;
    }
    return total;
}
