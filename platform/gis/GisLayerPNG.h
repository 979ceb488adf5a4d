#pragma once

// A picture layer whose picture is handed to it as PNG bytes rather than read from a file, and
// placed by its pixel geometry: the map point of its top-left corner and the map units per pixel.

#include "platform/gis/GisLayer.h"

#include <QByteArray>
#include <QImage>

struct TGIS_PixelGeometry
{
    int BitWidth = 0;
    int BitHeight = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    // Bytes of one row of the picture, and of one row as the kit keeps it for drawing.
    int LineWidth = 0;
    int ILineWidth = 0;
    int ColorsNo = 0;
    double ScaleX = 1;
    double ScaleY = -1;
    // The top-left corner.
    TGIS_Point Origin;
};

class TGIS_LayerPNG : public TGIS_LayerPixel
{
public:
    TGIS_LayerPNG() = default;

    const QByteArray& Stream() const { return FStream; }
    void SetStream(const QByteArray& png) { FStream = png; }
    TGIS_PixelGeometry& Geometry() { return FGeometry; }
    const TGIS_PixelGeometry& Geometry() const { return FGeometry; }
    const QImage& Picture() const { return FPicture; }

    // Decodes the stream and places the picture; raises EGIS_Exception for bytes that are no
    // picture.
    void Open() override;
    void Draw(QPainter& painter,
              const std::function<QPointF(const TGIS_Point&)>& toScreen) override;

private:
    QByteArray FStream;
    TGIS_PixelGeometry FGeometry;
    QImage FPicture;
};
