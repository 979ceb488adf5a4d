/*
 * Checks the shared image collection from its creation to its release: sizes by display scale,
 * grey images for disabled buttons, and an exception for unknown names. The collection exists only
 * between CreateQvImages and FreeQvImages, after which the global pointer is null again.
 */
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Images.h"

#include "testing/QvTest.h"

#include <QImage>

namespace {

// Grey means equal red, green and blue in each pixel; alpha is ignored. An empty pixmap passes, as
// the loops never run, so a size check has to go with it.
bool AllGrey(const QPixmap& aPixmap)
{
    const QImage image = aPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return false;
        }
    return true;
}

bool HasColour(const QPixmap& aPixmap)
{
    return !AllGrey(aPixmap);
}

TEST(QvImages, TheCollectionGivesSizedImagesAndGreyOnesForDisabledButtons)
{
    CreateQvImages();
    ASSERT_NE(dmQvImages(), nullptr);
    const TdmQvImages& images = *dmQvImages();

    EXPECT_EQ(images.Image24("warning", 1.0f).width(), 24);
    EXPECT_EQ(images.Image24("warning", 1.25f).width(), 32);
    EXPECT_EQ(images.Image24("warning", 2.0f).width(), 48);

    const QPixmap coloured = images.Image24("warning", 1.0f);
    const QPixmap grey = images.Image24("warning_Disabled", 1.0f);
    ASSERT_TRUE(HasColour(coloured)) << "the standard warning image has colour";
    EXPECT_TRUE(AllGrey(grey));
    EXPECT_EQ(grey.size(), coloured.size());
    // Pixel 12, 12 is the middle of the 24 pixel image: greying must leave its transparency as it
    // was.
    EXPECT_EQ(grey.toImage().pixelColor(12, 12).alpha(),
              coloured.toImage().pixelColor(12, 12).alpha());

    const QList<QIcon> enabled = images.ImageList24({"help", "warning"}, false, 1.0f);
    const QList<QIcon> disabled = images.ImageList24({"help", "warning"}, true, 1.0f);
    ASSERT_EQ(enabled.size(), 2);
    ASSERT_EQ(disabled.size(), 2);
    EXPECT_TRUE(AllGrey(disabled.at(1).pixmap(24)));
    EXPECT_TRUE(HasColour(enabled.at(1).pixmap(24)));

    EXPECT_THROW(images.Image24("no-such-image", 1.0f), EResNotFound);
    // The suffix does not hide a missing base image: the disabled name fails just like the plain
    // one.
    EXPECT_THROW(images.Image24("no-such-image_Disabled", 1.0f), EResNotFound);
    FreeQvImages();
    EXPECT_EQ(dmQvImages(), nullptr);
}

} // namespace
