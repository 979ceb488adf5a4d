/*
 * Turns a grid view into printed pages and shows them in the report preview. CreatePages works out
 * the paper size and hands it, with the link's settings, to a TGridPrinter, whose Run lays the
 * columns once and then prints row after row into the page store. A row first asks Room for space;
 * a full page is closed with PageFooter and the next one opened with PageTop, which leaves the
 * link's plain font set. Lengths inside the printer are inches, while the link gives millimetres
 * and the view gives pixels.
 */
#include "ui/reports/MvGridReportLink.h"

#include "ui/controls/mvcxGroupedView.h"
#include "ui/reports/MvRPEngine.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include <QHeaderView>
#include <QScopeGuard>

#include <functional>
#include <vector>

namespace {

constexpr double MmPerInch = 25.4;
// Screen widths are device-independent pixels.
constexpr double ScreenDpi = 96.0;
// Inches: the room each group level takes at the left, and the blank inside each cell's edges.
constexpr double LevelIndent = 0.2;
constexpr double CellPadding = 0.04;

// One column as printed. Column is the logical index by which the view is asked for texts; Left
// counts from the paper's edge, and Width is the whole cell with its padding, both in inches.
struct TPrintColumn
{
    int Column = 0;
    double Left = 0;
    double Width = 0;
    Qt::Alignment Align = Qt::AlignLeft;
};

// The text cut to the width, with an ellipsis where it was cut.
QString FitText(const TReportPrinter& aPrinter, const QString& aText, double aWidth)
{
    if (aPrinter.TextWidth(aText) <= aWidth)
        return aText;
    const QString ellipsis(QChar(0x2026));
    QString shown = aText;
    // The ellipsis is measured along with the text, so the result fits as a whole. Where not even
    // one character fits beside it, the text runs empty and the cell stays blank.
    while (!shown.isEmpty() && aPrinter.TextWidth(shown + ellipsis) > aWidth)
        shown.chop(1);
    return shown.isEmpty() ? QString() : shown + ellipsis;
}

// Good for a single Run, since LayColumns adds to FColumns without clearing it. The link, the view
// and the store must outlive the printer.
class TGridPrinter
{
public:
    TGridPrinter(const TMvGridReportLink& aLink, TmvcxCustomTableView& aView, TPageStore& aStore,
                 const QSizeF& aPageInches)
        : FLink(aLink)
        , FView(aView)
        , FGrouped(qobject_cast<TmvcxGroupedTableView*>(&aView))
        , FPrinter(aStore, aPageInches)
    {}

    void Run()
    {
        // Margins go in before LayColumns, which reads them back to find the room for the columns.
        // The default 12.7 mm becomes 0.5 inch.
        FPrinter.SetLeftMargin(FLink.Margins.left() / MmPerInch);
        FPrinter.SetRightMargin(FLink.Margins.right() / MmPerInch);
        FPrinter.SetTopMargin(FLink.Margins.top() / MmPerInch);
        FPrinter.SetBottomMargin(FLink.Margins.bottom() / MmPerInch);
        FPrinter.SetFont(FLink.Font);
        LayColumns();
        FPrinter.BeginDoc();
        PageTop(true);
        if (FGrouped) {
            for (int row = 0; row < FGrouped->RowCount(); ++row)
                PrintGroupedRow(row);
            // The view's footer is printed once, after the last row, and not at the foot of each
            // page.
            if (FGrouped->ShowFooter())
                PrintCells([this](int aColumn) { return FGrouped->FooterText(aColumn); }, true);
            // Room closes the pages that fill up; the last page has no further line to trigger
            // that, so it gets its footer here.
            PageFooter();
        } else {
            for (int row = 0; row < FView.ViewRecordCount(); ++row) {
                // The row is a place in the shown order, while DisplayText is asked by record
                // index; the two differ once the view is sorted or filtered.
                const int record = FView.RecordIndexOfRow(row);
                PrintCells(
                    [this, record](int aColumn) { return FView.DisplayText(record, aColumn); },
                    false);
            }
            PageFooter();
        }
        FPrinter.EndDoc();
    }

private:
    int Levels() const { return FGrouped ? int(FGrouped->Grouping().size()) : 0; }

    void LayColumns()
    {
        const QHeaderView* header = FView.horizontalHeader();
        double screenWidth = 0;
        // Going by visual position prints columns in the order the user has dragged them into.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            // Columns skipped here also stay out of the width sum, so with AutoWidth the printed
            // ones share their room.
            if (column < 0 || column >= FView.ColumnCount() || FView.isColumnHidden(column))
                continue;
            TPrintColumn printed;
            printed.Column = column;
            printed.Width = FView.columnWidth(column) / ScreenDpi;
            printed.Align = FView.Column(column).HorzAlignment & Qt::AlignHorizontal_Mask;
            screenWidth += printed.Width;
            FColumns.push_back(printed);
        }
        const double indent = Levels() * LevelIndent;
        const double room =
            FPrinter.PageWidth() - FPrinter.LeftMargin() - FPrinter.RightMargin() - indent;
        // Example: upright A4 is about 8.27 inches wide; margins of 0.5 and two group levels leave
        // 6.87. Four columns of 96 pixels are 4 inches on screen, so AutoWidth scales by about
        // 1.72. With no column to print the sum is 0 and the scale stays 1.
        const double scale = FLink.AutoWidth && screenWidth > 0 ? room / screenWidth : 1.0;
        // Kept for PrintDetailRow, whose columns are not in FColumns but must grow or shrink
        // alike.
        FScale = scale;
        double left = FPrinter.LeftMargin() + indent;
        for (TPrintColumn& column : FColumns) {
            column.Width *= scale;
            column.Left = left;
            left += column.Width;
        }
    }

    // The title where the link asks for it, then the column captions.
    void PageTop(bool aFirstPage)
    {
        const bool title = !FLink.ReportTitle.isEmpty() &&
                           (FLink.TitleMode == TGridReportTitleMode::tmOnEveryPage ||
                            (aFirstPage && FLink.TitleMode == TGridReportTitleMode::tmOnFirstPage));
        if (title) {
            TReportFont font = FLink.Font;
            font.Bold = true;
            // With no size set, an 8 point font gives a 12 point title.
            font.PointSize = FLink.TitlePointSize > 0 ? FLink.TitlePointSize : font.PointSize * 1.5;
            FPrinter.SetFont(font);
            FPrinter.PrintLeft(FLink.ReportTitle, FPrinter.LeftMargin());
            FPrinter.NewLine();
            // The second step leaves a blank line, in the title's height, between title and
            // captions.
            FPrinter.NewLine();
        }
        TReportFont captions = FLink.Font;
        captions.Bold = true;
        FPrinter.SetFont(captions);
        // The fill goes in before the captions so that they stand on it and not under it.
        Band(FPrinter.LeftMargin());
        PrintTexts([this](int aColumn) { return FView.Column(aColumn).Caption; });
        // Taken before NewLine, while the printer is still on the caption line.
        const double rule = FPrinter.LineBottom();
        FPrinter.PrintLine(FPrinter.LeftMargin(), rule,
                           FPrinter.PageWidth() - FPrinter.RightMargin(), rule);
        FPrinter.NewLine();
        FPrinter.SetFont(FLink.Font);
    }

    // The band colour behind the line about to be printed, from aLeft to the right margin.
    void Band(double aLeft)
    {
        if (FLink.BandColour.isValid())
            FPrinter.FillRect(aLeft, FPrinter.LineTop(),
                              FPrinter.PageWidth() - FPrinter.RightMargin(), FPrinter.LineBottom(),
                              FLink.BandColour);
    }

    // A new page when the next line would pass the bottom margin.
    void Room(bool aBold)
    {
        TReportFont font = FLink.Font;
        font.Bold = aBold;
        // The font is set before the test so that the line is measured in the font it will be
        // printed in.
        FPrinter.SetFont(font);
        if (FPrinter.LineBottom() <= FPrinter.PageHeight() - FPrinter.BottomMargin())
            return;
        PageFooter();
        FPrinter.NewPage();
        PageTop(false);
        // PageTop has left the plain font set; without this a bold group row at the top of a page
        // would lose its weight.
        FPrinter.SetFont(font);
    }

    void PageFooter()
    {
        if (FLink.FooterLeft.isEmpty() && FLink.FooterCentre.isEmpty())
            return;
        // The footer is printed out of turn, so the place of the next line is kept and put back at
        // the end.
        const double y = FPrinter.YPos();
        TReportFont font = FLink.Font;
        font.Colour = FLink.FooterColour;
        FPrinter.SetFont(font);
        // Uses the line height of the footer font set just above. At the default 5.08 mm the line
        // ends 0.2 inch above the paper's edge, within the default bottom margin of 0.5 inch.
        FPrinter.SetYPos(FPrinter.PageHeight() - FLink.FooterMargin / MmPerInch -
                         FPrinter.LineHeight());
        if (!FLink.FooterLeft.isEmpty())
            FPrinter.PrintLeft(FLink.FooterLeft, FPrinter.LeftMargin());
        if (!FLink.FooterCentre.isEmpty())
            FPrinter.PrintCenter(FLink.FooterCentre, FPrinter.PageWidth() / 2);
        FPrinter.SetYPos(y);
        FPrinter.SetFont(FLink.Font);
    }

    // A detail record under its record: the detail columns from the first column on, at their
    // screen widths scaled as the columns are.
    void PrintDetailRow(int aDetail)
    {
        Room(false);
        TReportFont font = FLink.Font;
        font.Colour = FGrouped->DetailTextColor();
        FPrinter.SetFont(font);
        // Details start one indent to the right of the first column, or of the left margin when no
        // column is printed.
        double left =
            (FColumns.empty() ? FPrinter.LeftMargin() : FColumns.front().Left) + LevelIndent;
        for (int column = 0; column < FGrouped->DetailColumnCount(); ++column) {
            const TmvcxDetailColumn& detail = FGrouped->DetailColumn(column);
            if (!detail.Visible)
                continue;
            const double width = detail.Width / ScreenDpi * FScale;
            const QString text =
                FitText(FPrinter, FGrouped->DetailDisplayText(aDetail, column), width);
            if (detail.HorzAlignment & Qt::AlignRight)
                FPrinter.PrintRight(text, left + width - CellPadding);
            else
                FPrinter.PrintLeft(text, left + CellPadding);
            left += width;
        }
        FPrinter.NewLine();
        FPrinter.SetFont(FLink.Font);
    }

    // Prints one text per column on the current line in the current font. It does not move down,
    // so the caller can still read the line's bottom, as PageTop does for its rule.
    void PrintTexts(const std::function<QString(int)>& aText)
    {
        for (const TPrintColumn& column : FColumns) {
            // Both paddings come off, so full cells side by side keep 0.08 inch between their
            // texts.
            const double width = column.Width - 2 * CellPadding;
            const QString text = FitText(FPrinter, aText(column.Column), width);
            if (column.Align & Qt::AlignRight)
                FPrinter.PrintRight(text, column.Left + column.Width - CellPadding);
            else if (column.Align & Qt::AlignHCenter)
                FPrinter.PrintCenter(text, column.Left + column.Width / 2);
            else
                FPrinter.PrintLeft(text, column.Left + CellPadding);
        }
    }

    void PrintCells(const std::function<QString(int)>& aText, bool aBold)
    {
        Room(aBold);
        PrintTexts(aText);
        FPrinter.NewLine();
    }

    // Asks the view in turn whether the row is a group, a group footer or a detail, and prints it
    // as the first kind that matches; what is left is a plain record.
    void PrintGroupedRow(int aRow)
    {
        if (const TmvcxGridGroup* group = FGrouped->GroupAtRow(aRow)) {
            Room(true);
            const double left = FPrinter.LeftMargin() + group->Level * LevelIndent;
            // A group's text is not bound to a column and may run on to the right margin.
            const double width = FPrinter.PageWidth() - FPrinter.RightMargin() - left;
            Band(left);
            FPrinter.PrintLeft(FitText(FPrinter, FGrouped->GroupRowText(*group), width), left);
            FPrinter.NewLine();
            return;
        }
        if (const TmvcxGridGroup* footer = FGrouped->GroupFooterAtRow(aRow)) {
            PrintCells(
                [this, footer](int aColumn) {
                    // The first summary item that names the column gives its text; a column
                    // without one stays blank.
                    for (int item = 0; item < FGrouped->GroupSummaryItemCount(); ++item)
                        if (FGrouped->GroupSummaryItem(item).Column == aColumn)
                            return FGrouped->GroupSummaryText(*footer, item);
                    return QString();
                },
                true);
            return;
        }
        if (const int detail = FGrouped->DetailRecordAtRow(aRow); detail >= 0) {
            PrintDetailRow(detail);
            return;
        }
        const int record = FGrouped->RecordIndexAtRow(aRow);
        if (record >= 0)
            PrintCells([this, record](int aColumn) { return FView.DisplayText(record, aColumn); },
                       false);
    }

    const TMvGridReportLink& FLink;
    TmvcxCustomTableView& FView;
    // Null for a view without grouping. The group and detail methods use it unchecked, as they are
    // reached only from the grouped branch of Run.
    TmvcxGroupedTableView* FGrouped;
    TReportPrinter FPrinter;
    std::vector<TPrintColumn> FColumns;
    double FScale = 1.0;
};

} // namespace

TMvGridReportLink::TMvGridReportLink(TmvcxCustomTableView* aComponent)
    : FComponent(aComponent)
{}

TMvGridReportLink::~TMvGridReportLink() = default;

TmvcxCustomTableView* TMvGridReportLink::Component() const
{
    return FComponent;
}

void TMvGridReportLink::SetComponent(TmvcxCustomTableView* aComponent)
{
    FComponent = aComponent;
}

TReportFont TMvGridReportLink::DefaultFont()
{
    TReportFont font;
    font.PointSize = 8;
    return font;
}

// Without a view, or once it has been destroyed and the guarded pointer is null, the store comes
// back with no pages.
std::shared_ptr<TPageStore> TMvGridReportLink::CreatePages() const
{
    auto store = std::make_shared<TPageStore>();
    if (!FComponent)
        return store;
    QSizeF inches = QPageSize(PaperSize).size(QPageSize::Inch);
    // Turns the paper when its shape and the wanted one disagree: A4 is higher than wide, so
    // Landscape swaps its sides, and a paper wider than high is swapped when Landscape is off.
    if (Landscape != (inches.width() > inches.height()))
        inches.transpose();
    TGridPrinter(*this, *FComponent, *store, inches).Run();
    return store;
}

void TMvGridReportLink::Preview() const
{
    TRPPreviewReport report;
    report.Pages = CreatePages();
    report.PreviewTitle = PreviewCaption;
    report.PrinterJobTitle = ReportTitle.isEmpty() ? PreviewCaption : ReportTitle;
    report.ModalPreview = true;
    QPointer<QWidget> form;
    // Declared after the report and the form pointer, so it runs before they go out of scope and
    // frees the form even when creating or showing it throws.
    const auto release = qScopeGuard(
        [&report, &form] { RPOverridePreview(report, TOverrideMode::omFree, {}, form); });
    RPOverridePreview(report, TOverrideMode::omCreate, {}, form);
    RPOverridePreview(report, TOverrideMode::omShow, {}, form);
}
