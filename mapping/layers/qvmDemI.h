#pragma once

// Heights from an elevation model: a grid layer of the map whose cell values are heights.

#include "platform/gis/GisTypes.h"

#include <QPoint>

#include <functional>
#include <memory>

class TGIS_LayerPixel;

enum THeightInterpolationAlgorithm { hiaBilinear = 0, hiaCubicConvolution = 1 };

using THeightInterpolationMethod = std::function<double(const TGIS_Point& aPoint)>;

class IQvDem
{
public:
    virtual ~IQvDem() = default;
    virtual TGIS_LayerPixel* GetDem() const = 0;
    // Raises for a grid whose cells have no size (no width, or an empty extent): nothing could
    // be sampled along a line over it.
    virtual void SetDem(TGIS_LayerPixel* aDem) = 0;
    virtual double GetCellSizeX() const = 0;
    virtual double GetCellSizeY() const = 0;
    // NaN off the raster.
    virtual double GetHeightAtPoint(const TGIS_Point& aMapCoord) const = 0;
    // Cells are counted from the lower-left corner of the extent.
    virtual TGIS_Point GetCentreOfCell(const QPoint& aCellCoord) const = 0;
    virtual QPoint GetCellCoord(const TGIS_Point& aMapCoord) const = 0;
    virtual double InterpolateHeightAtPoint(const TGIS_Point& aMapCoord) const = 0;
    virtual void SetHeightInterpolationMethod(THeightInterpolationAlgorithm aMethod) = 0;
    // NaN when no layer is set.
    virtual float GetNoDataValue() const = 0;
};

using IQvDemPtr = std::shared_ptr<IQvDem>;
