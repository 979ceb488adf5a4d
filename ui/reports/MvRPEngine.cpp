/*
 * Places text, pictures and lines on pages and drives a report through its sections. Callers work
 * in inches from the top left of the page; items are stored in millimetres, and a finished page
 * goes to the page store. TReportShell::Execute hooks its page header and footer into the printer,
 * opens the document, prints the headers, lets the detail shell loop over rows and closes the
 * document. Position, font, tabs and section bounds are state shared by these handlers, so what
 * one of them changes stays in force for the next.
 */
#include "ui/reports/MvRPEngine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <cmath>
#include <memory>

namespace {

constexpr double MmPerInch = 25.4;
// Texts are measured at a printer's resolution, whatever the screen is.
constexpr int MeasureDpi = 1200;

QString FontKey(const TReportFont& Font)
{
    return QStringLiteral("%1|%2|%3%4%5")
        .arg(Font.Family)
        .arg(Font.PointSize)
        .arg(int(Font.Bold))
        .arg(int(Font.Italic))
        .arg(int(Font.Underline));
}

// Returns metrics measured on a one-pixel image set to 1200 dots per inch, which is 47244 dots per
// metre after rounding. The object is held through a shared pointer, so the reference stays valid
// when the cache grows and rehashes.
const QFontMetricsF& Metrics(const TReportFont& Font)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = int(std::lround(MeasureDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    // A report switches among a handful of fonts; each is measured through one metrics object.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = FontKey(Font);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, std::make_shared<QFontMetricsF>(MakeReportFont(Font), &device));
    return *found.value();
}

QRectF MmRect(double Left, double Top, double Width, double Height)
{
    return {Left * MmPerInch, Top * MmPerInch, Width * MmPerInch, Height * MmPerInch};
}

} // namespace

TReportPrinter::TReportPrinter(TPageStore& Store, const QSizeF& PageInches)
    : FStore(Store)
    , FPage(PageInches)
{
    // Gives each number a usable font before SaveRptFont has been called for it.
    FRptFonts.fill(FFont);
}

void TReportPrinter::SetUnprintable(double Top, double Bottom)
{
    FUnprintableTop = Top;
    FUnprintableBottom = Bottom;
}

void TReportPrinter::ResetSection()
{
    FSection = {LeftMargin(), PageWidth() - RightMargin(), TopMargin(),
                PageHeight() - BottomMargin()};
}

void TReportPrinter::SetFont(const QString& Family, double PointSize)
{
    // Changes family and size; bold, italic and underline stay as they were.
    FFont.Family = Family;
    FFont.PointSize = PointSize;
}

void TReportPrinter::SaveRptFont(int Number, const TReportFont& Font)
{
    if (Number >= 1 && Number <= RptFontCount)
        FRptFonts[size_t(Number - 1)] = Font;
}

void TReportPrinter::SelectRptFont(int Number)
{
    // A number out of range, 0 included, leaves the current font in place.
    if (Number >= 1 && Number <= RptFontCount)
        FFont = FRptFonts[size_t(Number - 1)];
}

TReportFont TReportPrinter::RptFont(int Number) const
{
    return Number >= 1 && Number <= RptFontCount ? FRptFonts[size_t(Number - 1)] : FFont;
}

double TReportPrinter::LineHeight() const
{
    return Metrics(FFont).lineSpacing() / MeasureDpi;
}

double TReportPrinter::TextWidth(const QString& Text) const
{
    return Metrics(FFont).horizontalAdvance(Text) / MeasureDpi;
}

void TReportPrinter::GotoXY(double X, double Y)
{
    FXPos = X;
    FYPos = Y;
}

void TReportPrinter::CR()
{
    // Returns to the left edge and the first tab without moving down.
    FXPos = SectionLeft();
    FTabIndex = 0;
}

void TReportPrinter::NewLine()
{
    CR();
    // Steps by the height of the font current at this moment, so selecting a font before or after
    // the call changes the spacing. No page is started here; row code can ask LinesLeft() first.
    FYPos += LineHeight();
}

int TReportPrinter::LinesLeft() const
{
    const double room = SectionBottom() - FYPos;
    // The small addition keeps a line that fits exactly: 0.6 / 0.2 comes out just under 3 in
    // floating point and would otherwise be floored to 2.
    return room <= 0 ? 0 : int(std::floor(room / LineHeight() + 1e-9));
}

void TReportPrinter::BeginDoc()
{
    FInDoc = true;
    // Opens page one without calling the header handler; TReportShell::Execute prints that header
    // itself, after the report header.
    StartPage();
}

void TReportPrinter::EndDoc()
{
    if (!FInDoc)
        return;
    if (OnPrintFooter)
        OnPrintFooter(*this);
    FinishPage();
    FInDoc = false;
}

void TReportPrinter::NewPage()
{
    // The footer has to be printed before the page is stored, and the header after the new page is
    // open. The page number rises in StartPage, so the footer still sees the old number and the
    // header the new one.
    if (OnPrintFooter)
        OnPrintFooter(*this);
    FinishPage();
    StartPage();
    if (OnPrintHeader)
        OnPrintHeader(*this);
}

void TReportPrinter::StartPage()
{
    ++FCurrentPage;
    FCurrent = TReportPage();
    FCurrent.Size = QSizeF(PageWidth() * MmPerInch, PageHeight() * MmPerInch);
    // The section is reset first because the start position is read from its top and left edges.
    ResetSection();
    FYPos = SectionTop();
    CR();
}

void TReportPrinter::FinishPage()
{
    FStore.AddPage(FCurrent);
    FCurrent.Items.clear();
    if (OnPageWritten)
        OnPageWritten(FCurrentPage);
}

void TReportPrinter::PlaceText(const QString& Text, double Left, TTextAlign Align)
{
    // Leading blanks are left out of the stored text and counted as an offset, so indents and gaps
    // made of blanks survive.
    qsizetype blanks = 0;
    while (blanks < Text.size() && Text.at(blanks) == QLatin1Char(' '))
        ++blanks;
    const QString shown = Text.mid(blanks);
    const double lead = TextWidth(Text.left(blanks));
    const double width = TextWidth(shown);
    double x = Left;
    switch (Align) {
    case TTextAlign::Left:
        x += lead;
        break;
    case TTextAlign::Centre:
        // Centres the text together with its leading blanks. With 0.2 of blanks and 1.0 of text
        // centred at 4, the text starts at 3.6, as the whole runs from 3.4 to 4.6.
        x -= (width - lead) / 2;
        break;
    case TTextAlign::Right:
        x -= width;
        break;
    }
    // Left-aligned text leaves the position at its end, so Print can continue there; the other
    // alignments leave it at the given X. Being set before the return below, it advances for a
    // text of blanks too.
    FXPos = Align == TTextAlign::Left ? x + width : Left;
    if (shown.isEmpty())
        return;
    // The box is a little wider than the text, so that no painter clips a glyph.
    const double slack = width * 0.02;
    TPageItem item = TPageItem::MakeText(
        MmRect(Align == TTextAlign::Right ? x - slack : x, FYPos, width + slack, LineHeight()),
        shown, FFont, Align);
    // Half the slack goes to either side, which keeps the centre in place. Right-aligned text got
    // its slack on the left above, so its right edge does not move.
    if (Align == TTextAlign::Centre)
        item.Box.translate(-slack * MmPerInch / 2, 0);
    FCurrent.Items.push_back(std::move(item));
}

void TReportPrinter::Print(const QString& Text)
{
    PlaceText(Text, FXPos, TTextAlign::Left);
}

void TReportPrinter::PrintLeft(const QString& Text, double X)
{
    PlaceText(Text, X, TTextAlign::Left);
}

void TReportPrinter::PrintCenter(const QString& Text, double X)
{
    PlaceText(Text, X, TTextAlign::Centre);
}

void TReportPrinter::PrintRight(const QString& Text, double X)
{
    PlaceText(Text, X, TTextAlign::Right);
}

void TReportPrinter::Tab()
{
    if (FTabIndex < int(FTabs.size()))
        FXPos = FTabs[size_t(FTabIndex++)].Left;
}

void TReportPrinter::PrintTab(const QString& Text)
{
    // Past the last tab the text is printed at the current position.
    if (FTabIndex >= int(FTabs.size())) {
        Print(Text);
        return;
    }
    const TRpTab& tab = FTabs[size_t(FTabIndex++)];
    switch (tab.Justify) {
    case TPrintJustify::pjLeft:
        PrintLeft(Text, tab.Left);
        break;
    case TPrintJustify::pjCenter:
        PrintCenter(Text, tab.Left + tab.Width / 2);
        break;
    case TPrintJustify::pjRight:
        PrintRight(Text, tab.Left + tab.Width);
        break;
    }
    // The position moves to the end of the column whatever the text's width: a tab at 2 with width
    // 1 centres its text at 2.5 and leaves X at 3.
    FXPos = tab.Left + tab.Width;
}

void TReportPrinter::ClearTabs()
{
    FTabs.clear();
    FTabIndex = 0;
}

void TReportPrinter::SetTab(double Left, TPrintJustify Justify, double Width)
{
    // Tabs are used in the order they are added, not sorted by position.
    FTabs.push_back({Left, Justify, Width});
}

void TReportPrinter::SaveTabs(int Number)
{
    FSavedTabs[Number] = FTabs;
}

void TReportPrinter::RestoreTabs(int Number)
{
    const auto found = FSavedTabs.find(Number);
    // A number under which nothing was saved gives an empty tab list.
    FTabs = found == FSavedTabs.end() ? std::vector<TRpTab>() : found->second;
    FTabIndex = 0;
}

void TReportPrinter::PrintBitmapRect(double X1, double Y1, double X2, double Y2,
                                     const QByteArray& Image)
{
    FCurrent.Items.push_back(TPageItem::MakeImage(MmRect(X1, Y1, X2 - X1, Y2 - Y1), Image));
}

void TReportPrinter::PrintLine(double X1, double Y1, double X2, double Y2)
{
    FCurrent.Items.push_back(TPageItem::MakeLine(
        QLineF(X1 * MmPerInch, Y1 * MmPerInch, X2 * MmPerInch, Y2 * MmPerInch)));
}

void TReportPrinter::FillRect(double X1, double Y1, double X2, double Y2, const QColor& Colour)
{
    FCurrent.Items.push_back(TPageItem::MakeBox(
        QRectF(QPointF(X1 * MmPerInch, Y1 * MmPerInch), QPointF(X2 * MmPerInch, Y2 * MmPerInch)), 0,
        Colour));
}

void TDetailShell::Execute(TReportPrinter& Printer)
{
    bool more = true;
    while (more && !Printer.Aborted()) {
        // OnRowBefore can clear this flag to skip printing a row; OnRowAfter still runs and can
        // move on. The loop body runs once even without data, so an empty source has to be caught
        // in OnRowBefore.
        bool valid = true;
        if (OnRowBefore)
            OnRowBefore(Printer, *this, valid);
        if (valid && OnRowPrint) {
            // Selected again for each printed row, because a page break inside a row can leave the
            // font of a page header or footer.
            Printer.SelectRptFont(RowFont);
            OnRowPrint(Printer, *this);
        }
        // Another row has to be requested by OnRowAfter; without that handler the loop ends after
        // one pass.
        more = false;
        if (OnRowAfter)
            OnRowAfter(Printer, *this, more);
    }
}

void TReportShell::Section(TReportPrinter& Printer, int FontNumber, const TShellEvent& Event)
{
    if (!Event)
        return;
    Printer.SelectRptFont(FontNumber);
    Event(Printer, *this);
}

void TReportShell::Execute(TReportPrinter& Printer)
{
    // The handler is looked up when a page turns, not copied here, so a replacement made during
    // the run takes effect.
    Printer.OnPrintHeader = [this](TReportPrinter& p) { Section(p, PageHeaderFont, OnPageHeader); };
    Printer.OnPrintFooter = [this](TReportPrinter& p) { Section(p, PageFooterFont, OnPageFooter); };
    Printer.BeginDoc();
    if (OnReportBefore)
        OnReportBefore(Printer, *this);
    Section(Printer, ReportHeaderFont, OnReportHeader);
    Section(Printer, PageHeaderFont, OnPageHeader);
    if (DetailReport && !Printer.Aborted())
        DetailReport->Execute(Printer);
    if (OnReportAfter)
        OnReportAfter(Printer, *this);
    Printer.EndDoc();
    // The callbacks capture this shell, so they are removed to keep the printer from calling it
    // after the run.
    Printer.OnPrintHeader = nullptr;
    Printer.OnPrintFooter = nullptr;
}
