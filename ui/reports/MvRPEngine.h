#pragma once

// The line engine: reports that code prints line by line. A report printer places texts, lines
// and pictures on the current page in inches from the page's top left corner, keeps a line
// position, six numbered fonts and numbered tab sets, and writes each finished page into a page
// store. A report shell runs the report's sections (report header, page header, the rows of its
// detail shell, page footer) on the printer, calling the handlers the report code gives them.

#include "ui/reports/QvPageStore.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

enum class TPrintJustify : uint8_t { pjLeft, pjCenter, pjRight };

struct TRpTab
{
    double Left = 0; // inches from the page's left edge
    TPrintJustify Justify = TPrintJustify::pjLeft;
    double Width = 0; // inches; the text is justified inside the tab's width
};

class TReportPrinter
{
public:
    static constexpr int RptFontCount = 6;

    // A page of the given size in inches; nothing is written until the first page ends.
    TReportPrinter(TPageStore& Store, const QSizeF& PageInches);
    TReportPrinter(const TReportPrinter&) = delete;
    TReportPrinter& operator=(const TReportPrinter&) = delete;

    // Page and progress.
    double PageWidth() const { return FPage.width(); }
    double PageHeight() const { return FPage.height(); }
    int CurrentPage() const { return FCurrentPage; }
    bool Aborted() const { return FAborted; }
    void Abort() { FAborted = true; }
    // The printer's unprintable margins, which headers and footers keep out of.
    double UnprintableTop() const { return FUnprintableTop; }
    double UnprintableBottom() const { return FUnprintableBottom; }
    void SetUnprintable(double Top, double Bottom);

    double LeftMargin() const { return FMargin[0]; }
    double RightMargin() const { return FMargin[1]; }
    double TopMargin() const { return FMargin[2]; }
    double BottomMargin() const { return FMargin[3]; }
    void SetLeftMargin(double Value) { FMargin[0] = Value; }
    void SetRightMargin(double Value) { FMargin[1] = Value; }
    void SetTopMargin(double Value) { FMargin[2] = Value; }
    void SetBottomMargin(double Value) { FMargin[3] = Value; }

    // The area the body prints in; the margins' rectangle after ResetSection.
    double SectionLeft() const { return FSection[0]; }
    double SectionRight() const { return FSection[1]; }
    double SectionTop() const { return FSection[2]; }
    double SectionBottom() const { return FSection[3]; }
    void SetSectionLeft(double Value) { FSection[0] = Value; }
    void SetSectionRight(double Value) { FSection[1] = Value; }
    void SetSectionTop(double Value) { FSection[2] = Value; }
    void SetSectionBottom(double Value) { FSection[3] = Value; }
    void ResetSection();

    // The current font, and the numbered fonts 1 to 6 that sections and reports switch to.
    const TReportFont& Font() const { return FFont; }
    void SetFont(const QString& Family, double PointSize);
    void SetFont(const TReportFont& Font) { FFont = Font; }
    void SetBold(bool Value) { FFont.Bold = Value; }
    void SetItalic(bool Value) { FFont.Italic = Value; }
    void SetUnderline(bool Value) { FFont.Underline = Value; }
    void SetFontSize(double PointSize) { FFont.PointSize = PointSize; }
    // Numbers outside 1 to 6 are ignored.
    void SaveRptFont(int Number, const TReportFont& Font);
    void SelectRptFont(int Number);
    TReportFont RptFont(int Number) const;

    // Inches, for the current font.
    double LineHeight() const;
    double TextWidth(const QString& Text) const;

    // The line position is the top of the current line.
    double YPos() const { return FYPos; }
    void SetYPos(double Value) { FYPos = Value; }
    double LineTop() const { return FYPos; }
    double LineBottom() const { return FYPos + LineHeight(); }
    double XPos() const { return FXPos; }
    void SetXPos(double Value) { FXPos = Value; }
    void GotoXY(double X, double Y);
    // Back to the section's left edge and the first tab.
    void CR();
    // CR and down one line of the current font.
    void NewLine();
    // Whole lines of the current font between the line position and the section bottom.
    int LinesLeft() const;
    // Ends the page (its footer), writes it, and starts the next (its header).
    void NewPage();

    // Texts on the current line. Leading blanks move the text right rather than being printed.
    void Print(const QString& Text);
    void PrintLeft(const QString& Text, double X);
    void PrintCenter(const QString& Text, double X);
    void PrintRight(const QString& Text, double X);
    // Moves to the next tab and prints the text justified in it; past the last tab the text
    // goes at the current position.
    void PrintTab(const QString& Text);
    void Tab();

    void ClearTabs();
    void SetTab(double Left, TPrintJustify Justify, double Width);
    const std::vector<TRpTab>& Tabs() const { return FTabs; }
    void SaveTabs(int Number);
    void RestoreTabs(int Number);

    // A picture (bytes of any image format) stretched over the rectangle.
    void PrintBitmapRect(double X1, double Y1, double X2, double Y2, const QByteArray& Image);
    void PrintLine(double X1, double Y1, double X2, double Y2);
    // A rectangle filled with the colour, without an outline; what is printed after it stands
    // on it.
    void FillRect(double X1, double Y1, double X2, double Y2, const QColor& Colour);

    // Called at the top of every page after the first, and at the end of every page.
    std::function<void(TReportPrinter&)> OnPrintHeader;
    std::function<void(TReportPrinter&)> OnPrintFooter;
    // Called as each page is written, with its number.
    std::function<void(int)> OnPageWritten;

    // Begins page 1: the line position at the top margin.
    void BeginDoc();
    // Ends the last page (its footer) and writes it.
    void EndDoc();

private:
    void PlaceText(const QString& Text, double Left, TTextAlign Align);
    void StartPage();
    void FinishPage();

    TPageStore& FStore;
    QSizeF FPage;
    TReportPage FCurrent;
    int FCurrentPage = 0;
    bool FAborted = false;
    bool FInDoc = false;
    double FUnprintableTop = 0;
    double FUnprintableBottom = 0;
    std::array<double, 4> FMargin{};
    std::array<double, 4> FSection{};
    TReportFont FFont;
    std::array<TReportFont, RptFontCount> FRptFonts;
    double FXPos = 0;
    double FYPos = 0;
    std::vector<TRpTab> FTabs;
    int FTabIndex = 0;
    std::map<int, std::vector<TRpTab>> FSavedTabs;
};

class TReportShell;

// The rows of a report: before each row its handler says whether the row prints; after it,
// whether another row follows.
class TDetailShell
{
public:
    using TRowEvent = std::function<void(TReportPrinter&, TDetailShell&)>;
    using TRowCheckEvent = std::function<void(TReportPrinter&, TDetailShell&, bool&)>;

    TRowCheckEvent OnRowBefore;
    TRowEvent OnRowPrint;
    TRowCheckEvent OnRowAfter;
    // The row font's number; 0 until a report control gives it one.
    int RowFont = 0;

    void Execute(TReportPrinter& Printer);
};

// A report run by code: its sections are the handlers below, each printed in its section's
// numbered font.
class TReportShell
{
public:
    using TShellEvent = std::function<void(TReportPrinter&, TReportShell&)>;

    TShellEvent OnReportBefore;
    TShellEvent OnReportHeader;
    TShellEvent OnPageHeader;
    TShellEvent OnPageFooter;
    TShellEvent OnReportAfter;
    // The rows; not owned.
    TDetailShell* DetailReport = nullptr;
    // Section font numbers; 0 until a report control gives them one.
    int ReportHeaderFont = 0;
    int PageHeaderFont = 0;
    int PageFooterFont = 0;

    // Page 1 has the report header, then the page header; later pages the page header alone.
    void Execute(TReportPrinter& Printer);

private:
    void Section(TReportPrinter& Printer, int FontNumber, const TShellEvent& Event);
};
