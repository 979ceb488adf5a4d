#pragma once

// The page store every report writes into: pages of placed texts, lines, boxes and images, all in
// millimetres from the page's top left corner. Pages go to a temporary file as they are made and
// are read back one at a time, so a report of thousands of pages keeps only one in memory. The
// previews, the printer, the PDF, rich-text and workbook writers all read the same store.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QTemporaryFile;

struct TReportFont
{
    QString Family = QStringLiteral("Arial");
    double PointSize = 10.0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Colour = Qt::black;

    bool operator==(const TReportFont&) const = default;
};

enum class TPageItemKind : uint8_t { Text, Line, Box, Image };

// Horizontal and vertical placement of a text in its box.
enum class TTextAlign : uint8_t { Left, Centre, Right };
enum class TTextVAlign : uint8_t { Top, Middle, Bottom };

struct TPageItem
{
    TPageItemKind Kind = TPageItemKind::Text;
    // Text, box and image: the box. Line: unused (see Line).
    QRectF Box;
    // Line: its two ends.
    QLineF Line;
    // Text only.
    QString Text;
    TReportFont Font;
    TTextAlign Align = TTextAlign::Left;
    TTextVAlign VAlign = TTextVAlign::Top;
    bool WordWrap = false;
    // Line and box: pen width in millimetres (0 draws no frame); box: fill colour when valid.
    double PenWidth = 0.25;
    QColor PenColour = Qt::black;
    QColor Fill;
    // Image: the picture's bytes in any format Qt reads (PNG as written by the engines).
    QByteArray Image;

    static TPageItem MakeText(const QRectF& Box, const QString& Text, const TReportFont& Font,
                              TTextAlign Align = TTextAlign::Left);
    static TPageItem MakeLine(const QLineF& Line, double PenWidth = 0.25);
    static TPageItem MakeBox(const QRectF& Box, double PenWidth = 0.25, const QColor& Fill = {});
    static TPageItem MakeImage(const QRectF& Box, const QByteArray& Image);
};

struct TReportPage
{
    // Paper size in millimetres, portrait or landscape as laid out (width > height is landscape).
    QSizeF Size{210.0, 297.0};
    std::vector<TPageItem> Items;

    bool Landscape() const { return Size.width() > Size.height(); }
    // The page's texts as printed lines, top to bottom: texts whose boxes share a top edge (to a
    // tenth of a millimetre) form one line, left to right, joined by single blanks. Tests and the
    // text exports read reports through this.
    QStringList TextLines() const;
    // The same texts grouped by line, each with its left edge, for exports that keep columns.
    struct TPlacedText
    {
        double Left;
        QString Text;
        TTextAlign Align;
    };
    struct TPlacedLine
    {
        double Top;
        std::vector<TPlacedText> Texts;
    };
    std::vector<TPlacedLine> PlacedLines() const;
};

class TPageStore
{
public:
    // The file is made in the per-user temporary folder and removed with the store.
    TPageStore();
    ~TPageStore();
    TPageStore(const TPageStore&) = delete;
    TPageStore& operator=(const TPageStore&) = delete;

    // Appends a page; it is written at once. Raises EMvException when the file cannot be written.
    void AddPage(const TReportPage& Page);
    // Replaces a page already written (a second pass filling in totals such as "page 3 of 9").
    // The page is appended again and the index points at the new copy.
    void ReplacePage(int Index, const TReportPage& Page);
    int PageCount() const { return static_cast<int>(FOffsets.size()); }
    // Reads one page back (0-based). Raises EMvException for an index out of range or a damaged
    // file.
    TReportPage Page(int Index) const;
    // Drops every page; the file starts again empty.
    void Clear();
    QString FileName() const;

private:
    qint64 Append(const TReportPage& Page);

    std::unique_ptr<QTemporaryFile> FFile;
    std::vector<qint64> FOffsets;
};

// The font a report font stands for, as painted and as measured by the engines.
QFont MakeReportFont(const TReportFont& Font);

// Paints one page onto a painter whose device is the page (a printer, PDF writer, picture or
// image): millimetres become device units through the device's logical resolution, fonts keep
// their point sizes.
void PaintReportPage(QPainter& Painter, const TReportPage& Page);

// Sets a paged device's next page to a report page's size and orientation, without margins.
// Call it before QPainter::begin for the first page; PaintReportPages does it for the others.
void SetDevicePage(QPagedPaintDevice& Device, const TReportPage& Page);

// Prints pages First..Last (1-based, inclusive, clamped to the store) onto a paged device whose
// painter is already begun, one device page per store page, each at its page's size.
void PaintReportPages(QPainter& Painter, QPagedPaintDevice& Device, const TPageStore& Store,
                      int First, int Last);
