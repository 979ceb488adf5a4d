/*
 * Serves named 24-pixel images, singly or as icon lists, from one module object held for the
 * process. A list is built by asking for one image per name; each request works out the sized
 * name, loads it and greys the result when the name carries the disabled suffix. The module object
 * lives from the create call to the free call, and the accessor gives null outside that span.
 */
#include "ui/forms/Qv.UI.Images.h"

#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QImage>

#include <memory>

namespace {

std::unique_ptr<TdmQvImages>& Images()
{
    static std::unique_ptr<TdmQvImages> images;
    return images;
}

// Grey by luminance, the transparency kept.
QPixmap GreyScaled(const QPixmap& aPixmap)
{
    // This format holds one QRgb per pixel with colours not premultiplied by alpha; the cast below
    // and the unchanged alpha rely on it.
    QImage image = aPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

TdmQvImages::TdmQvImages(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmQvImages"));
}

QPixmap TdmQvImages::Image24(const QString& aName, float aScaleFactor) const
{
    // The suffix is cut off before the lookup: "save_Disabled" at 125 % loads "save-32" and greys
    // it.
    const bool disabled = aName.endsWith(DisabledImageSuffix);
    const QString name = disabled ? aName.chopped(DisabledImageSuffix.size()) : aName;
    const QPixmap image = TDisplayScaling::ResourceImage(
        TResImageNames::ImageNameForDisplayScale(24, name, aScaleFactor));
    return disabled ? GreyScaled(image) : image;
}

QList<QIcon> TdmQvImages::ImageList24(const QStringList& aNames, bool aDisabled,
                                      float aScaleFactor) const
{
    QList<QIcon> list;
    for (const QString& name : aNames)
        list << QIcon(Image24(aDisabled ? name + DisabledImageSuffix : name, aScaleFactor));
    return list;
}

TdmQvImages* dmQvImages()
{
    return Images().get();
}

void CreateQvImages()
{
    // A second call keeps the existing object, so pointers already handed out stay valid.
    if (!Images())
        Images() = std::make_unique<TdmQvImages>();
}

void FreeQvImages()
{
    Images().reset();
}
