/*
 * Supplies the program's pictures as pixmaps of a requested size and puts them on labels, buttons
 * and bitmaps. ResourceImage is the hub: it reads picture and size from the name, then draws the
 * image, takes it from the program icon, or looks it up in NamedImages and asks the desktop theme.
 * The loaders that take a resource or base name end there, so an unknown name throws EResNotFound
 * through them too. The functions given image lists or ready pixmaps bypass it. Pixmaps are made
 * here, so the application object must already exist.
 */
#include "ui/forms/Qv.UI.HighDPI.h"

#include "core/options/QvProductNames.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <functional>

namespace {

// ThemeName is looked up in the desktop's icon theme; Standard is the style's own picture, used
// when the theme has no such icon.
struct TNamedImage
{
    const char* ThemeName;
    QStyle::StandardPixmap Standard;
};

// The program's image names and the desktop images that stand for them.
const QHash<QString, TNamedImage>& NamedImages()
{
    // Keys are case-sensitive and carry no size suffix, since ResourceImage strips that before the
    // lookup. A name that is neither here nor handled there by its own branch throws.
    static const QHash<QString, TNamedImage> images{
        {QStringLiteral("clipboard-copy_2"), {"edit-copy", QStyle::SP_FileIcon}},
        {QStringLiteral("help"), {"help-contents", QStyle::SP_DialogHelpButton}},
        {QStringLiteral("folder"), {"folder", QStyle::SP_DirIcon}},
        {QStringLiteral("folder-open"), {"folder-open", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("refresh"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("delete"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("warning"), {"dialog-warning", QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("error"), {"dialog-error", QStyle::SP_MessageBoxCritical}},
        {QStringLiteral("information"), {"dialog-information", QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("quorvel-mark"), {"office-address-book", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("usb-key-filled-export"),
         {"drive-removable-media", QStyle::SP_DriveFDIcon}},
        {QStringLiteral("export"), {"document-send", QStyle::SP_ArrowForward}},
        {QStringLiteral("warehouse"), {"network-server", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("exit"), {"application-exit", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("link-broken"), {"insert-link", QStyle::SP_FileLinkIcon}},
        {QStringLiteral("symbol-add"), {"list-add", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("trash"), {"user-trash", QStyle::SP_TrashIcon}},
        {QStringLiteral("SEARCH_EMPTY"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("SEARCH_CLEAR"), {"edit-clear", QStyle::SP_LineEditClearButton}},
        {QStringLiteral("SEARCH_CLEAR_HOT"), {"edit-clear", QStyle::SP_LineEditClearButton}},
    };
    return images;
}

// The product graphic of the splash screen: the family's name on its colour, at the scale the
// name's suffix gives in percent.
QPixmap SplashGraphic(int percent)
{
    // 150 percent gives 675 by 315 pixels and 60-pixel text. The font is set in pixels so that the
    // text grows with the picture and not with the screen's resolution.
    const qreal factor = percent / 100.0;
    QPixmap pixmap(qRound(450 * factor), qRound(210 * factor));
    pixmap.fill(QColor(1, 50, 73));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = QApplication::font();
    font.setPixelSize(qRound(40 * factor));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, GetSuiteName());
    return pixmap;
}

// The ellipsis of a cell's button: three black dots on the magenta that drawing leaves out, in
// a square of the size the name gives.
QPixmap EllipsisGraphic(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // Size 16 gives dots of 2 pixels with gaps of 2, starting at x 2, 6 and 10 in rows 12 and 13.
    // At size 8 the divisions still leave dots and gaps of 1 pixel.
    const int dot = qMax(1, size / 6);
    const int gap = (size - 3 * dot) / 4;
    const int top = size - dot - qMax(1, size / 8);
    for (int i = 0; i < 3; ++i)
        for (int y = top; y < top + dot; ++y)
            for (int x = 0; x < dot; ++x)
                image.setPixelColor(gap + i * (dot + gap) + x, y, Qt::black);
    return QPixmap::fromImage(image);
}

// A square image of that size, clear where aDraw paints nothing; aDraw paints on a design of
// 16 units a side, antialiased and without outlines.
QPixmap DrawnImage(int size, const std::function<void(QPainter&, qreal)>& aDraw)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The second argument is the number of pixels per design unit, 2 for a size of 32; aDraw
    // multiplies its coordinates by it.
    aDraw(painter, size / 16.0);
    return pixmap;
}

// The program's mark: a ledger page on the family's colour with an arrow carrying its figures
// out, drawn for each size so that small sizes stay sharp.
QPixmap ProgramMark(int size)
{
    return DrawnImage(size, [size](QPainter& painter, qreal u) {
        painter.setBrush(QColor(1, 50, 73));
        painter.drawRoundedRect(QRectF(0, 0, size, size), 3 * u, 3 * u);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3 * u, 2.5 * u, 7 * u, 11 * u));
        painter.setBrush(QColor(1, 50, 73));
        // At size 16 the lines start at 4.5, 6.7, 8.9 and 11.1, inside the page that ends at 13.5.
        // The minimum of one pixel keeps them visible where 0.9 units would be less.
        for (int line = 0; line < 4; ++line)
            painter.drawRect(QRectF(4.5 * u, (4.5 + 2.2 * line) * u, 4 * u, qMax(1.0, 0.9 * u)));
        // Painted last because the arrow starts at 8 units, over the page, which reaches to 10.
        painter.setBrush(QColor(240, 160, 40));
        const QPointF arrow[] = {{8 * u, 7 * u},    {11 * u, 7 * u},    {11 * u, 4.5 * u},
                                 {15 * u, 8.5 * u}, {11 * u, 12.5 * u}, {11 * u, 10 * u},
                                 {8 * u, 10 * u}};
        painter.drawPolygon(arrow, int(std::size(arrow)));
    });
}

// The green tractor that marks the locations of an activity in the crop trees: a body and cab
// in green over two black wheels, the large one behind, on a clear square.
QPixmap TractorGraphic(int size)
{
    return DrawnImage(size, [](QPainter& painter, qreal u) {
        painter.setBrush(QColor(0, 128, 0));
        painter.drawRect(QRectF(2 * u, 6 * u, 12 * u, 4 * u));
        painter.drawRect(QRectF(3 * u, 2 * u, 5 * u, 4 * u));
        painter.setBrush(QColor(200, 230, 255));
        painter.drawRect(QRectF(4 * u, 3 * u, 3 * u, 2.5 * u));
        // The wheels come after the body because they overlap its lower edge, and the green hub
        // after them, centred on the rear wheel at (4.5, 11.5).
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(1 * u, 8 * u, 7 * u, 7 * u));
        painter.drawEllipse(QRectF(10 * u, 10.5 * u, 4.5 * u, 4.5 * u));
        painter.setBrush(QColor(0, 128, 0));
        painter.drawEllipse(QRectF(3.5 * u, 10.5 * u, 2 * u, 2 * u));
    });
}

} // namespace

// The application's window icon wins and is asked for on each call, so one set later takes over
// from the drawn mark.
QIcon ProgramIcon()
{
    QIcon icon = QApplication::windowIcon();
    // An icon can be non-null and still offer no sizes, so both are tested.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon;
    // Drawn once, at the first call that needs it, and then shared by later calls.
    static const QIcon mark = [] {
        QIcon drawn;
        for (int size : {16, 20, 24, 32, 48, 64, 72, 96, 128, 256})
            drawn.addPixmap(ProgramMark(size));
        return drawn;
    }();
    return mark;
}

const QPixmap& TDisplayScaling::ImageFor24px(float f, const QPixmap& i24, const QPixmap& i32,
                                             const QPixmap& i48, const QPixmap& i64)
{
    return ChooseForScale(f, i24, i32, i48, i64);
}

void TDisplayScaling::LoadImageFor24px(float f, QLabel* targetImage, const QPixmap& i24,
                                       const QPixmap& i32, const QPixmap& i48, const QPixmap& i64)
{
    // The label keeps its own copy of the pixmap, so the four images need not outlive the call.
    targetImage->setPixmap(ImageFor24px(f, i24, i32, i48, i64));
}

// Tries the special patterns first, then the general size suffix, then the program's own pictures
// and last the table. The order matters: "BMP_ELLIPSES_16X16" also fits the general pattern, which
// would leave the base "BMP_ELLIPSES", a name the table does not have.
QPixmap TDisplayScaling::ResourceImage(const QString& resourceName)
{
    // Only the listed percentages match; a name ending in 175 falls through all branches and
    // throws.
    static const QRegularExpression splash(
        QStringLiteral("^PNG_QVE?SPLASH_(100|125|150|200|250)$"));
    const QRegularExpressionMatch splashMatch = splash.match(resourceName);
    if (splashMatch.hasMatch())
        return SplashGraphic(splashMatch.captured(1).toInt());

    // The back-reference demands equal sides, so 8X8 matches and 8X11 does not.
    static const QRegularExpression ellipsis(QStringLiteral("^BMP_ELLIPSES_(8|11|14|16|20)X\\1$"));
    const QRegularExpressionMatch ellipsisMatch = ellipsis.match(resourceName);
    if (ellipsisMatch.hasMatch())
        return EllipsisGraphic(ellipsisMatch.captured(1).toInt());

    // A size as "-24", or as the bitmaps name it, "_24X24".
    static const QRegularExpression sized(QStringLiteral("^(.+?)(?:-(\\d+)|_(\\d+)X\\3)$"));
    // "folder-open-24" gives "folder-open" at 24 and "folder_32X32" gives "folder" at 32.
    // "clipboard-copy_2" has no size suffix in either form, so the whole name is looked up at the
    // default of 16.
    QString base = resourceName;
    int size = 16;
    const QRegularExpressionMatch sizedMatch = sized.match(resourceName);
    if (sizedMatch.hasMatch()) {
        base = sizedMatch.captured(1);
        // Just one of the two groups takes part in a match: group 2 for the dash form, group 3 for
        // the other.
        size =
            (sizedMatch.hasCaptured(2) ? sizedMatch.captured(2) : sizedMatch.captured(3)).toInt();
    }
    // The program icon defaults to 48 when the name gives no size, not to the 16 of the other
    // pictures. "quorvel-mark" does not come here, as its suffix is no number, and is found in the
    // table.
    if (base == QLatin1String("MAINICON") || base == QLatin1String("quorvel"))
        return ProgramIcon().pixmap(sizedMatch.hasMatch() ? size : 48);
    if (base == QLatin1String("GREEN-TRACTOR"))
        return TractorGraphic(size);
    if (base == QLatin1String("quorvel_Disabled"))
        return ProgramIcon().pixmap(sizedMatch.hasMatch() ? size : 48, QIcon::Disabled);
    const auto found = NamedImages().constFind(base);
    // The message carries the full name as requested, with its size, not the stripped base.
    if (found == NamedImages().constEnd())
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(resourceName));
    const QIcon icon = QIcon::fromTheme(QLatin1String(found->ThemeName),
                                        QApplication::style()->standardIcon(found->Standard));
    // A theme without the image at that size gives a smaller one; the name promises the size.
    QPixmap pixmap = icon.pixmap(size);
    // Only too small an image is scaled: one 16 wide is enlarged for a request of 24, one 24 wide
    // is returned as it is.
    if (pixmap.width() >= size)
        return pixmap;
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TDisplayScaling::LoadImageFromPngResource(QLabel* targetImage, const QString& resourceName)
{
    targetImage->setPixmap(ResourceImage(resourceName));
}

void TDisplayScaling::LoadBitmapFromResource(QPixmap& targetBitmap, const QString& resourceName)
{
    targetBitmap = ResourceImage(resourceName);
}

void TDisplayScaling::AssignBmpImage(const QList<QIcon>& aImageList, int aImageIndex,
                                     QAbstractButton* target)
{
    target->setIcon(QIcon());
    // An index outside the list yields an empty icon, so the button is left without a picture
    // instead of failing.
    target->setIcon(aImageList.value(aImageIndex));
}

void TDisplayScaling::AssignImageAsIcon(const QList<QIcon>& aImageList, int aImageIndex,
                                        QLabel* aImage)
{
    const QIcon icon = aImageList.value(aImageIndex);
    // A label with no width or no height yet gives no usable size, so 16 by 16 is used. The icon
    // may return a smaller pixmap than asked for, and it is not enlarged here.
    const QSize size = aImage->size().isEmpty() ? QSize(16, 16) : aImage->size();
    aImage->setPixmap(icon.pixmap(size));
}

int TDisplayScaling::SetLabelHeight(int aNumberOfLines, float aScaleFactor)
{
    // One line's height is rounded before it is multiplied, so each line gets the same whole
    // number of pixels. Three lines at 1.25 give 3 * 21 + 1 = 64, where rounding the total of
    // 63.75 would give 65.
    return aNumberOfLines * RoundHalfEven(17 * aScaleFactor) + 1;
}

void TLegacyDisplayScaling::LoadImageFromResource(QLabel* targetImage, const QString& resourceName)
{
    targetImage->setPixmap(ResourceImage(resourceName));
}

// The scale only affects which name is asked for; the picture is then loaded at the size that name
// states, without further scaling here.
void TLegacyDisplayScaling::LoadImageSizeFromResource(QLabel* targetImage, int imageSize,
                                                      const QString& imageBaseName,
                                                      float aScaleFactor)
{
    LoadImageFromResource(targetImage, TResImageNames::ImageNameForDisplayScale(
                                           imageSize, imageBaseName, aScaleFactor));
}

void TLegacyDisplayScaling::LoadBitmapSizeFromResource(QPixmap& targetBitmap, int imageSize,
                                                       const QString& imageBaseName,
                                                       float aScaleFactor)
{
    // The target is replaced only after the lookup succeeds; if the name is unknown the exception
    // leaves the old bitmap in place.
    LoadBitmapFromResource(targetBitmap, TResImageNames::ImageNameForDisplayScale(
                                             imageSize, imageBaseName, aScaleFactor));
}

void TLegacyDisplayScaling::LoadSpeedButtonGlyphSizeFromResource(QAbstractButton* targetButton,
                                                                 int imageSize,
                                                                 const QString& imageBaseName,
                                                                 float aScaleFactor)
{
    const QPixmap glyph = ResourceImage(
        TResImageNames::ImageNameForDisplayScale(imageSize, imageBaseName, aScaleFactor));
    targetButton->setIcon(QIcon(glyph));
    // A button shrinks its icon to its icon size, so that size must follow the glyph or a larger
    // one would be drawn reduced.
    targetButton->setIconSize(glyph.size());
}
