#pragma once

// Lengths of lines measured over the terrain of an elevation model.

#include "mapping/layers/qvmDemI.h"

#include <QList>

class TGIS_Shape;

struct T3DPoint
{
    double X = 0;
    double Y = 0;
    double Z = 0;
};

class IQvMeasure
{
public:
    virtual ~IQvMeasure() = default;
    virtual void SetDemLayer(TGIS_LayerPixel* aDem) = 0;
    // The surface length in the units of the viewer's coordinate system distance (metres); the
    // sampled points with their heights appended to aPoints when it is given. Raises for a
    // line that would need more samples than can be measured.
    virtual double MeasureLineOverDem(const TGIS_Shape& aLine, QList<T3DPoint>* aPoints,
                                      double aSampleDistancePercent,
                                      THeightInterpolationAlgorithm aHeightInterpolationMethod) = 0;
};
