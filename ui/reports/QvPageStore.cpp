/*
 * Serialises report pages into a temporary file and paints them onto Qt devices. A page is written
 * as a marker, its paper size, an item count and the items, while the store keeps in memory just
 * the offset of each page's current copy. Page seeks to that offset and rebuilds the page. Writing
 * and reading share one file position, so both seek before they touch the stream. Painting takes a
 * rebuilt page, scales its millimetres to the device and draws the items in their stored order.
 */
#include "ui/reports/QvPageStore.h"

#include "core/base/MvExcept.h"
#include "core/base/QvTempFiles.h"

#include <QDataStream>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Marks the start of every page in the file, so a read at a wrong offset fails loudly.
const quint32 PageMagic = 0x51565047; // "QVPG"
// QDataStream encodes Qt types according to its version, so Append and Page must both set this one
// before streaming.
const QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

QDataStream& operator<<(QDataStream& Out, const TReportFont& Font)
{
    return Out << Font.Family << Font.PointSize << Font.Bold << Font.Italic << Font.Underline
               << Font.Colour;
}

// Must read the fields in exactly the order the writing operator puts them out; nothing in the
// stream names a field, so a swapped or added one shifts all that follow.
QDataStream& operator>>(QDataStream& In, TReportFont& Font)
{
    return In >> Font.Family >> Font.PointSize >> Font.Bold >> Font.Italic >> Font.Underline >>
           Font.Colour;
}

// The enums go out as single bytes. A field added to TPageItem has to be added here and in the
// reading operator at the same place, or it is lost on the way through the file.
QDataStream& operator<<(QDataStream& Out, const TPageItem& Item)
{
    Out << static_cast<quint8>(Item.Kind) << Item.Box << Item.Line << Item.Text << Item.Font
        << static_cast<quint8>(Item.Align) << static_cast<quint8>(Item.VAlign) << Item.WordWrap
        << Item.PenWidth << Item.PenColour << Item.Fill << Item.Image;
    return Out;
}

QDataStream& operator>>(QDataStream& In, TPageItem& Item)
{
    quint8 kind = 0, align = 0, valign = 0;
    In >> kind >> Item.Box >> Item.Line >> Item.Text >> Item.Font >> align >> valign >>
        Item.WordWrap >> Item.PenWidth >> Item.PenColour >> Item.Fill >> Item.Image;
    // The bytes are checked before anyone relies on the enum values. The bounds hold as long as
    // Image, Right and Bottom stay the last enumerators. The bad status stays on the stream, and
    // Page turns it into an exception once its items are read.
    if (kind > static_cast<quint8>(TPageItemKind::Image) ||
        align > static_cast<quint8>(TTextAlign::Right) ||
        valign > static_cast<quint8>(TTextVAlign::Bottom))
        In.setStatus(QDataStream::ReadCorruptData);
    Item.Kind = static_cast<TPageItemKind>(kind);
    Item.Align = static_cast<TTextAlign>(align);
    Item.VAlign = static_cast<TTextVAlign>(valign);
    return In;
}

// Combines one horizontal flag, one vertical flag and the wrapping mode for QPainter::drawText. A
// centred, middle, unwrapped text gives AlignHCenter, AlignVCenter, TextDontClip and
// TextSingleLine.
int AlignFlags(const TPageItem& Item)
{
    int flags = 0;
    switch (Item.Align) {
    case TTextAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case TTextAlign::Centre:
        flags |= Qt::AlignHCenter;
        break;
    case TTextAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (Item.VAlign) {
    case TTextVAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TTextVAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case TTextVAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    // A text wider than its box still prints whole, as on paper; wrapped texts stay in the box.
    flags |= Item.WordWrap ? int(Qt::TextWordWrap) : int(Qt::TextDontClip | Qt::TextSingleLine);
    return flags;
}

// Gives nearly equal positions the same double, so that they can serve as one map key: 12.28 and
// 12.34 both become 12.3. These are fixed steps and not a tolerance, so 12.36 becomes 12.4.
double RoundTenth(double Value)
{
    return std::round(Value * 10.0) / 10.0;
}

} // namespace

// Leaves the vertical placement at the top and wrapping off; a caller that wants otherwise sets
// the fields on the returned item.
TPageItem TPageItem::MakeText(const QRectF& Box, const QString& Text, const TReportFont& Font,
                              TTextAlign Align)
{
    TPageItem item;
    item.Kind = TPageItemKind::Text;
    item.Box = Box;
    item.Text = Text;
    item.Font = Font;
    item.Align = Align;
    return item;
}

TPageItem TPageItem::MakeLine(const QLineF& Line, double PenWidth)
{
    TPageItem item;
    item.Kind = TPageItemKind::Line;
    item.Line = Line;
    item.PenWidth = PenWidth;
    return item;
}

TPageItem TPageItem::MakeBox(const QRectF& Box, double PenWidth, const QColor& Fill)
{
    TPageItem item;
    item.Kind = TPageItemKind::Box;
    item.Box = Box;
    item.PenWidth = PenWidth;
    item.Fill = Fill;
    return item;
}

TPageItem TPageItem::MakeImage(const QRectF& Box, const QByteArray& Image)
{
    TPageItem item;
    item.Kind = TPageItemKind::Image;
    item.Box = Box;
    item.Image = Image;
    return item;
}

// The map does the vertical ordering, since its keys are the rounded top edges in ascending order.
// The result carries that rounded top, but each text's exact left edge.
std::vector<TReportPage::TPlacedLine> TReportPage::PlacedLines() const
{
    std::map<double, std::vector<TPlacedText>> byTop;
    for (const TPageItem& item : Items) {
        // Empty texts are left out, so they neither make a line of their own nor add a blank to a
        // joined one.
        if (item.Kind != TPageItemKind::Text || item.Text.isEmpty())
            continue;
        byTop[RoundTenth(item.Box.top())].push_back({item.Box.left(), item.Text, item.Align});
    }
    std::vector<TPlacedLine> lines;
    lines.reserve(byTop.size());
    for (auto& [top, texts] : byTop) {
        // The sort is stable: texts with the same left edge stay in the order in which they were
        // added to the page.
        std::stable_sort(
            texts.begin(), texts.end(),
            [](const TPlacedText& A, const TPlacedText& B) { return A.Left < B.Left; });
        lines.push_back({top, std::move(texts)});
    }
    return lines;
}

QFont MakeReportFont(const TReportFont& Font)
{
    QFont font(Font.Family);
    // Qt does not accept a point size of zero or less, so such a size falls back to 10 points. The
    // colour is not part of a QFont; PaintReportPage applies it through the pen.
    font.setPointSizeF(Font.PointSize > 0 ? Font.PointSize : 10.0);
    font.setBold(Font.Bold);
    font.setItalic(Font.Italic);
    font.setUnderline(Font.Underline);
    return font;
}

QStringList TReportPage::TextLines() const
{
    QStringList lines;
    for (const TPlacedLine& line : PlacedLines()) {
        QStringList texts;
        for (const TPlacedText& text : line.Texts)
            texts << text.Text;
        lines << texts.join(QLatin1Char(' '));
    }
    return lines;
}

// Qt replaces the XXXXXX with characters that make the name unique. The file stays open for the
// life of the store, as Append and Page work through this one handle.
TPageStore::TPageStore()
    : FFile(std::make_unique<QTemporaryFile>(GetTempDirectory() +
                                             QStringLiteral("QvReportXXXXXX.pages")))
{
    if (!FFile->open())
        throw EMvException(
            QStringLiteral("Cannot create the report's page file: %1").arg(FFile->errorString()));
    // Report contents may be read and written by the owner of the file only.
    FFile->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Defined here because the header only declares QTemporaryFile, and unique_ptr needs the complete
// type to delete it.
TPageStore::~TPageStore() = default;

QString TPageStore::FileName() const
{
    return FFile->fileName();
}

// Writes the page at the end of the file and returns where it starts. It does not touch FOffsets,
// so when it throws, the index still describes the pages as they were before.
qint64 TPageStore::Append(const TReportPage& Page)
{
    // The position may be anywhere after a Page call, so the end is sought explicitly.
    const qint64 offset = FFile->size();
    if (!FFile->seek(offset))
        throw EMvException(
            QStringLiteral("Cannot write the report's page file: %1").arg(FFile->errorString()));
    QDataStream out(FFile.get());
    out.setVersion(StreamVersion);
    // The item count precedes the items, because Page has to know how many to read.
    out << PageMagic << Page.Size << static_cast<quint32>(Page.Items.size());
    for (const TPageItem& item : Page.Items)
        out << item;
    // The file is buffered, so a full disk may show only at the flush. Flushing here also ties the
    // failure to the page that caused it.
    if (out.status() != QDataStream::Ok || !FFile->flush())
        throw EMvException(
            QStringLiteral("Cannot write the report's page file: %1").arg(FFile->errorString()));
    return offset;
}

void TPageStore::AddPage(const TReportPage& Page)
{
    FOffsets.push_back(Append(Page));
}

// The old copy's bytes stay in the file until Clear, so each replacement makes it grow. The other
// pages keep their offsets, even when the new copy is longer than the old one.
void TPageStore::ReplacePage(int Index, const TReportPage& Page)
{
    // The message counts pages from 1 as users do: index 9 in a store of 9 pages reports page 10.
    if (Index < 0 || Index >= PageCount())
        throw EMvException(QStringLiteral("Report page %1 does not exist").arg(Index + 1));
    FOffsets[static_cast<size_t>(Index)] = Append(Page);
}

// Reads from the file on each call and returns an independent copy, so changing the result does
// not change the store. Callers that need a page repeatedly should hold on to it.
TReportPage TPageStore::Page(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EMvException(QStringLiteral("Report page %1 does not exist").arg(Index + 1));
    if (!FFile->seek(FOffsets[static_cast<size_t>(Index)]))
        throw EMvException(
            QStringLiteral("Cannot read the report's page file: %1").arg(FFile->errorString()));
    QDataStream in(FFile.get());
    in.setVersion(StreamVersion);
    quint32 magic = 0, count = 0;
    TReportPage page;
    in >> magic >> page.Size >> count;
    // The header is checked before its count is used to size the item list.
    if (magic != PageMagic || in.status() != QDataStream::Ok)
        throw EMvException(QStringLiteral("The report's page file is damaged"));
    page.Items.resize(count);
    for (TPageItem& item : page.Items)
        in >> item;
    // Covers both a file that ends too early and an enum byte out of range, since either leaves
    // the stream with a status other than Ok.
    if (in.status() != QDataStream::Ok)
        throw EMvException(QStringLiteral("The report's page file is damaged"));
    return page;
}

void TPageStore::Clear()
{
    // The index is emptied first, so no offset can point into a file that has already been cut,
    // even if the resize fails.
    FOffsets.clear();
    if (!FFile->resize(0))
        throw EMvException(
            QStringLiteral("Cannot empty the report's page file: %1").arg(FFile->errorString()));
}

void PaintReportPage(QPainter& Painter, const TReportPage& Page)
{
    QPaintDevice* device = Painter.device();
    // There are 25.4 mm to the inch: at 600 dpi a millimetre is about 23.62 dots, so a left edge
    // of 10 mm lands near dot 236. The axes are scaled separately, as a device may have different
    // resolutions.
    const double dotsX = device->logicalDpiX() / 25.4;
    const double dotsY = device->logicalDpiY() / 25.4;
    const auto toDevice = [&](const QRectF& Mm) {
        return QRectF(Mm.left() * dotsX, Mm.top() * dotsY, Mm.width() * dotsX, Mm.height() * dotsY);
    };
    // A pen has one width for all directions, so the horizontal scale is used: 0.25 mm at 600 dpi
    // is about 5.9 dots.
    const auto pen = [&](const TPageItem& Item) {
        QPen result(Item.PenColour);
        result.setWidthF(Item.PenWidth * dotsX);
        return result;
    };

    // The loop changes font, pen and brush; save and restore keep these from reaching the caller.
    Painter.save();
    for (const TPageItem& item : Page.Items) {
        switch (item.Kind) {
        case TPageItemKind::Text:
            Painter.setFont(MakeReportFont(item.Font));
            Painter.setPen(item.Font.Colour);
            Painter.drawText(toDevice(item.Box), AlignFlags(item), item.Text);
            break;
        case TPageItemKind::Line:
            // Qt draws a pen of width 0 as a hairline one pixel wide, so a line without width has
            // to be skipped rather than drawn.
            if (item.PenWidth <= 0)
                break;
            Painter.setPen(pen(item));
            Painter.drawLine(QLineF(item.Line.x1() * dotsX, item.Line.y1() * dotsY,
                                    item.Line.x2() * dotsX, item.Line.y2() * dotsY));
            break;
        case TPageItemKind::Box:
            // Pen and brush are both set for each box, since those of an earlier item are still in
            // force. A box with neither frame nor fill draws nothing.
            Painter.setPen(item.PenWidth > 0 ? pen(item) : QPen(Qt::NoPen));
            Painter.setBrush(item.Fill.isValid() ? QBrush(item.Fill) : QBrush(Qt::NoBrush));
            Painter.drawRect(toDevice(item.Box));
            break;
        case TPageItemKind::Image: {
            QImage image;
            // Bytes Qt cannot decode leave the place blank and the rest of the page still prints.
            // A readable picture is stretched to its box, whatever its own proportions.
            if (image.loadFromData(item.Image))
                Painter.drawImage(toDevice(item.Box), image);
            break;
        }
        }
    }
    Painter.restore();
}

void SetDevicePage(QPagedPaintDevice& Device, const TReportPage& Page)
{
    // QPageSize takes the upright size and the orientation turns it. A page of 297 x 210 mm
    // therefore becomes 210 x 297 with Landscape, which yields the wide sheet again.
    const QSizeF portrait(std::min(Page.Size.width(), Page.Size.height()),
                          std::max(Page.Size.width(), Page.Size.height()));
    Device.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                    Page.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                    QPageLayout::Millimeter));
}

void PaintReportPages(QPainter& Painter, QPagedPaintDevice& Device, const TPageStore& Store,
                      int First, int Last)
{
    // A range of 0 to 99 over 9 pages becomes 1 to 9. When First ends up above Last, the loop does
    // not run and nothing is printed.
    First = std::max(First, 1);
    Last = std::min(Last, Store.PageCount());
    for (int number = First; number <= Last; ++number) {
        const TReportPage page = Store.Page(number - 1);
        // QPainter::begin has already opened the first sheet, so only later pages ask for a new
        // one. The layout has to be set before newPage, because it takes effect on the sheet that
        // newPage starts.
        if (number > First) {
            SetDevicePage(Device, page);
            Device.newPage();
        }
        // A printer keeps its own least margins: the painter starts at the printable area, so
        // move back to the paper's corner.
        const QPageLayout layout = Device.pageLayout();
        const int resolution = Device.logicalDpiX();
        const QPoint offset = layout.paintRectPixels(resolution).topLeft() -
                              layout.fullRectPixels(resolution).topLeft();
        Painter.save();
        // If the printable area starts 100 dots in from the left and top, the origin moves by -100
        // both ways, and a position of 0 mm is again the paper's corner. The save and restore
        // around it keep the shifts from adding up over the pages.
        Painter.translate(-offset);
        PaintReportPage(Painter, page);
        Painter.restore();
    }
}
