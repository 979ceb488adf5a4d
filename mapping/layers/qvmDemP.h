/*
 * Declares the elevation model that reads heights from one pixel layer and keeps that layer's cell
 * sizes and the chosen interpolation function between calls.
 */
#pragma once

#include "mapping/layers/qvmDemI.h"

class TQvDem : public IQvDem
{
public:
    TQvDem();

    TGIS_LayerPixel* GetDem() const override { return fDem; }
    void SetDem(TGIS_LayerPixel* aDem) override;
    double GetCellSizeX() const override { return fCellSizeX; }
    double GetCellSizeY() const override { return fCellSizeY; }
    double GetHeightAtPoint(const TGIS_Point& aMapCoord) const override;
    TGIS_Point GetCentreOfCell(const QPoint& aCellCoord) const override;
    QPoint GetCellCoord(const TGIS_Point& aMapCoord) const override;
    double InterpolateHeightAtPoint(const TGIS_Point& aMapCoord) const override;
    void SetHeightInterpolationMethod(THeightInterpolationAlgorithm aMethod) override;
    float GetNoDataValue() const override;

private:
    THeightInterpolationMethod MethodOf(THeightInterpolationAlgorithm aMethod);
    double BilinearHeight(const TGIS_Point& aPoint) const;
    TGIS_Extent Extent() const;

    /* Not owned: the layer has to stay alive while it is set here, or be taken out with
       SetDem(nullptr). */
    TGIS_LayerPixel* fDem = nullptr;
    /* Both sizes are 0 while no layer is set and above 0 otherwise. */
    double fCellSizeX = 0;
    double fCellSizeY = 0;
    THeightInterpolationMethod fHeightInterpolationMethod;
};
