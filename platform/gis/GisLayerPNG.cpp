/*
 * Decodes PNG bytes held in memory and places the picture on the map; Open must succeed before
 * Draw paints.
 */
#include "platform/gis/GisLayerPNG.h"

#include <QPainter>

#include <cmath>

void TGIS_LayerPNG::Open()
{
    QImage picture;
    if (!picture.loadFromData(FStream, "PNG"))
        throw EGIS_Exception(QStringLiteral("the layer's stream holds no PNG picture"),
                             GIS_ERR_FILE_BAD, QStringLiteral("PNG_STREAM"));
    // Members change only after a successful decode, so bad bytes leave the earlier picture in
    // place.
    FPicture = picture;
    FWidth = picture.width();
    FHeight = picture.height();
    FBands = picture.hasAlphaChannel() ? 4 : 3;
    const TGIS_Point& origin = FGeometry.Origin;
    // With origin (100, 200), scales 2 and -2 and 50 by 30 pixels, right is 200 and bottom 140.
    const double right = origin.X + FWidth * FGeometry.ScaleX;
    const double bottom = origin.Y - FHeight * std::abs(FGeometry.ScaleY);
    FExtent = {std::min(origin.X, right), std::min(origin.Y, bottom), std::max(origin.X, right),
               std::max(origin.Y, bottom)};
    FOpened = true;
}

void TGIS_LayerPNG::Draw(QPainter& painter,
                         const std::function<QPointF(const TGIS_Point&)>& toScreen)
{
    if (!FOpened || FPicture.isNull())
        return;
    // Normalizing keeps the width and height positive when the mapping flips an axis.
    const QRectF target =
        QRectF(toScreen({FExtent.XMin, FExtent.YMax}), toScreen({FExtent.XMax, FExtent.YMin}))
            .normalized();
    painter.setOpacity(Transparency() / 100.0);
    painter.drawImage(target, FPicture);
    painter.setOpacity(1);
}
