#pragma once

#include "mapping/layers/qvmMeasureI.h"

// Most samples one line is measured with: a longer line over so fine a grid would take the
// measuring of a whole map for one shape.
inline constexpr double MaxSurfaceSamples = 10'000'000;

class TQvMeasure : public IQvMeasure
{
public:
    void SetDemLayer(TGIS_LayerPixel* aDem) override;
    double MeasureLineOverDem(const TGIS_Shape& aLine, QList<T3DPoint>* aPoints,
                              double aSampleDistancePercent,
                              THeightInterpolationAlgorithm aHeightInterpolationMethod) override;

private:
    IQvDemPtr fDem;
};
