/*
 * Lays text lines out into pages and then paints them. Both public print calls fill the source
 * list and run Print, which gets the pages from LayoutPages, keeps them in FPages and draws each
 * line at a running height. Layout and painting take their measures from the same function and
 * font, so a piece cut to fit the width also fits when drawn. The source list is emptied after a
 * successful print, while the pages stay readable.
 */
#include "ui/controls/MvMemPtP.h"

#include "core/base/MvExcept.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>

namespace {

constexpr int HeadLines = 2;
constexpr double TabLeftInches = 0.5;

// Line height, page height and the width a line may take, in the printer's device pixels.
struct TPageMetrics
{
    double LineHeight;
    double PageHeight;
    double TabLeft;
    double LineWidth;
};

TPageMetrics Metrics(QPrinter& printer)
{
    const QFontMetricsF fm(TMvMemoPrinter::PrintFont(), &printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double tabLeft = TabLeftInches * printer.resolution();
    return {fm.lineSpacing(), page.height(), tabLeft, page.width() - tabLeft};
}

// A line wider than the page is carried over onto the lines below it, cut wherever the width
// runs out so that no character is lost and the columns of a fixed-width file stay in step.
QStringList CarriedOver(const QString& line, const QFontMetricsF& fm, double width)
{
    // An empty line has to give one empty piece here; the loop below would give none and the line
    // would vanish from the print.
    if (line.isEmpty() || fm.horizontalAdvance(line) <= width)
        return {line};
    QStringList pieces;
    qsizetype start = 0;
    while (start < line.size()) {
        // The longest piece that fits, at least one character so that the print always ends.
        qsizetype low = 1;
        qsizetype high = line.size() - start;
        while (low < high) {
            // Rounded up so that low grows with each piece that fits. With low 4 and high 5,
            // rounding down would give 4 again and the loop would never end.
            const qsizetype mid = (low + high + 1) / 2;
            if (fm.horizontalAdvance(line.mid(start, mid)) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        pieces << line.mid(start, low);
        start += low;
    }
    return pieces;
}

} // namespace

TMvMemoPrinter::TMvMemoPrinter()
    : _ReportPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{}

TMvMemoPrinter::~TMvMemoPrinter() = default;

QFont TMvMemoPrinter::PrintFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

std::vector<QStringList> TMvMemoPrinter::LayoutPages(const QStringList& lines, QPrinter& printer)
{
    const TPageMetrics m = Metrics(printer);
    const QFontMetricsF fm(PrintFont(), &printer);
    std::vector<QStringList> pages;
    double y = 0;
    auto newPage = [&] {
        pages.emplace_back(QStringList(HeadLines, QString()));
        y = HeadLines * m.LineHeight;
    };
    newPage();
    for (const QString& line : lines) {
        for (const QString& piece : CarriedOver(line, fm, m.LineWidth)) {
            // Tested before the piece is added. With a page height of 1000 and a line height of
            // 100, y runs from 200 to 900, so eight pieces follow the head, and the ninth finds y
            // at 1000 and opens a new page.
            if (y > m.PageHeight * 0.9)
                newPage();
            pages.back() << piece;
            y += m.LineHeight;
        }
    }
    return pages;
}

void TMvMemoPrinter::Execute(const QStringList& Source)
{
    _SourceList = Source;
    Print();
}

void TMvMemoPrinter::ExecuteUsingTMemo(const QPlainTextEdit& Source)
{
    _SourceList = {QString()};
    for (QTextBlock block = Source.document()->begin(); block.isValid(); block = block.next())
        _SourceList << block.text();
    Print();
}

void TMvMemoPrinter::Print()
{
    QPrinter& printer = *_ReportPrinter;
    // Done before the painter starts, so the pages can be read even when the printer fails.
    FPages = LayoutPages(_SourceList, printer);
    const TPageMetrics m = Metrics(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EMvException(QStringLiteral("The printer could not start printing"));
    try {
        painter.setFont(PrintFont());
        // drawText places the baseline, so the ascent is added to bring the top of the line to y.
        const double ascent = QFontMetricsF(PrintFont(), &printer).ascent();
        for (size_t page = 0; page < FPages.size(); ++page) {
            // The painter already stands on the first page, so only later pages are asked for.
            if (page > 0 && !printer.newPage())
                throw EMvException(QStringLiteral("The printer could not start a new page"));
            double y = 0;
            for (const QString& line : FPages[page]) {
                painter.drawText(QPointF(m.TabLeft, y + ascent), line);
                y += m.LineHeight;
            }
        }
    } catch (...) {
        printer.abort();
        throw;
    }
    painter.end();
    _SourceList.clear();
}
