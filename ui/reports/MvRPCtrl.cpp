/*
 * Runs a shell's report through a report system and wraps the shell's header and footer handlers
 * with standard texts. The constructor saves the shell's three handlers and installs its own; the
 * destructor puts the saved ones back, so the shell has to outlive the control. Execute starts the
 * report system, which calls PrintHandler with a printer; that loads the numbered fonts and hands
 * the printer to the shell. The shell then calls back into the three Print methods here, which
 * read the texts given to the setters and also call the saved handlers.
 */
#include "ui/reports/MvRPCtrl.h"

#include "core/base/MvExcept.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"

#include <algorithm>

TReportControl::TReportControl(TReportShell* aReportShell)
    : FReportShell(aReportShell)
    , FReportSystem(std::make_unique<TMvReportSystem>())
{
    LocaleFormatSettings(FFormatSettings);
    FReportSystem->SetMargins(1.0, 0.75, 0.75, 0.8);
    FReportSystem->OnPrint = [this](TReportPrinter& Printer) { PrintHandler(Printer); };
    if (!FReportShell)
        return;
    // Font number 0 counts as not chosen and gets a default: 1 for the report header, 4 for rows,
    // 5 for page headers and 6 for page footers. A number the shell has already set is kept.
    if (FReportShell->ReportHeaderFont == 0)
        FReportShell->ReportHeaderFont = 1;
    if (FReportShell->DetailReport && FReportShell->DetailReport->RowFont == 0)
        FReportShell->DetailReport->RowFont = 4;
    if (FReportShell->PageHeaderFont == 0)
        FReportShell->PageHeaderFont = 5;
    if (FReportShell->PageFooterFont == 0)
        FReportShell->PageFooterFont = 6;
    // The originals have to be saved before the assignments below replace them. The new handlers
    // capture this control, which is why the destructor must take them out again.
    OnPageHeader = FReportShell->OnPageHeader;
    OnPageFooter = FReportShell->OnPageFooter;
    OnReportHeader = FReportShell->OnReportHeader;
    FReportShell->OnPageHeader = [this](TReportPrinter& P, TReportShell& S) {
        PrintPageHeader(P, S);
    };
    FReportShell->OnPageFooter = [this](TReportPrinter& P, TReportShell& S) {
        PrintPageFooter(P, S);
    };
    FReportShell->OnReportHeader = [this](TReportPrinter& P, TReportShell& S) {
        PrintReportHeader(P, S);
    };
}

TReportControl::~TReportControl()
{
    if (FReportShell) {
        FReportShell->OnPageHeader = OnPageHeader;
        FReportShell->OnPageFooter = OnPageFooter;
        FReportShell->OnReportHeader = OnReportHeader;
    }
}

TReportFont TReportControl::StandardFont(int Number)
{
    static const double sizes[] = {13, 11.5, 10, 10, 9, 9};
    TReportFont font;
    font.Family = QStringLiteral("Calibri");
    // Numbers outside 1 to 6 are clamped before the lookup: 2 gives 11.5 points, 0 gives 13 like
    // number 1, and 8 gives 9 like number 6.
    font.PointSize = sizes[std::clamp(Number, 1, 6) - 1];
    return font;
}

void TReportControl::SetAllowSetup(bool Value)
{
    TSystemSetups setups = FReportSystem->SystemSetups();
    // Changes just the one flag and leaves the other setup options as they are.
    setups = Value ? (setups | ssAllowSetup) : (setups & ~ssAllowSetup);
    FReportSystem->SetSystemSetups(setups);
}

void TReportControl::Execute()
{
    // With an unusable printer and a destination other than the preview, the call returns without
    // running or raising an error.
    if (!PrinterStatusOk() && DefaultDest() != TReportDest::rdPreview)
        return;
    // Taken once per run, so the date macros show the same moment on all pages however long
    // printing takes. It replaces a value set earlier through SetExecuteDateTime.
    FExecuteDateTime = QDateTime::currentDateTime();
    FReportSystem->Execute();
}

void TReportControl::SetTitle(const QString& lTitle, const QString& mTitle, const QString& rTitle,
                              bool rNewLine)
{
    rcTitleLeft = lTitle;
    rcTitleModifier = mTitle;
    rcTitleRight = rTitle;
    rcTitleModifierNewLine = rNewLine;
    FReportSystem->SetTitlePreview(lTitle);
    FReportSystem->SetTitleStatus(lTitle);
    FReportSystem->SetTitle(lTitle);
}

void TReportControl::SetSubTitle(const QString& lSubTitle, const QString& rSubTitle)
{
    rcSubTitleLeft = lSubTitle;
    rcSubTitleRight = rSubTitle;
}

void TReportControl::SetFooter(const QString& lFooter, const QString& cFooter,
                               const QString& rFooter)
{
    rcFooterLeft = lFooter;
    rcFooterCenter = cFooter;
    rcFooterRight = rFooter;
}

void TReportControl::SetHeader(const QString& lHeader, const QString& cHeader,
                               const QString& rHeader)
{
    rcHeaderLeft = lHeader;
    rcHeaderCenter = cHeader;
    rcHeaderRight = rHeader;
}

QString TReportControl::ExpandMacro(const QString& Text, int PageNumber) const
{
    // Compares the whole text, so on page 3 "!PAGE" becomes "3" while "Page !page" comes back
    // unchanged.
    const auto is = [&Text](const char* Macro) {
        return Text.compare(QLatin1String(Macro), Qt::CaseInsensitive) == 0;
    };
    if (is("!titleleft"))
        return rcTitleLeft;
    if (is("!titleright"))
        return rcTitleRight;
    if (is("!subtitleleft"))
        return rcSubTitleLeft;
    if (is("!subtitleright"))
        return rcSubTitleRight;
    if (is("!page"))
        return QString::number(PageNumber);
    using MvFormatSettings::FormatDateTime;
    if (is("!date"))
        return FormatDateTime(FFormatSettings.ShortDateFormat, FExecuteDateTime, FFormatSettings);
    if (is("!datetime"))
        return FormatDateTime(FFormatSettings.ShortDateFormat, FExecuteDateTime, FFormatSettings) +
               QStringLiteral(" at ") +
               FormatDateTime(FFormatSettings.ShortTimeFormat, FExecuteDateTime, FFormatSettings);
    return Text;
}

void TReportControl::PrintHandler(TReportPrinter& Printer)
{
    // The shell selects its fonts by number, so the numbered fonts have to be in place before it
    // runs.
    for (int n = 1; n <= TReportPrinter::RptFontCount; ++n)
        Printer.SaveRptFont(n, StandardFont(n));
    // The constructor accepts a null shell; the error comes when the report is run.
    if (!FReportShell)
        throw EMvException(QStringLiteral("ReportShell not assigned"));
    FReportShell->Execute(Printer);
}

void TReportControl::PrintReportHeader(TReportPrinter& Printer, TReportShell& Shell)
{
    if (Printer.Aborted())
        return;
    Printer.ResetSection();
    double indent = 0;
    if (!FTitleBitMap.isEmpty()) {
        const double top = Printer.YPos();
        Printer.PrintBitmapRect(Printer.LeftMargin(), top, Printer.LeftMargin() + 0.6, top + 0.6,
                                FTitleBitMap);
        Printer.NewLine();
        // The picture is 0.6 inch square, so the titles move right by that width plus a gap of
        // 0.1.
        indent = 0.7;
    }
    const std::vector<TRpTab> savedTabs = Printer.Tabs();
    Printer.ClearTabs();
    const double left = Printer.LeftMargin() + indent;
    const double right = Printer.PageWidth() - Printer.RightMargin();
    // One right-justified tab spans the title block, so that PrintTab can set the right title
    // against the margin. On an 8.5 inch page with margins of 1 and 0.75 it starts at 1 and is
    // 6.75 wide; a picture makes that 1.7 and 6.05.
    Printer.SetTab(left, TPrintJustify::pjRight, right - left);

    Printer.SetYPos(Printer.TopMargin());
    Printer.SetBold(true);
    Printer.PrintLeft(rcTitleLeft, left);
    // Selecting a numbered font replaces the whole current font, including the bold flag set for
    // the title.
    Printer.SelectRptFont(2);
    // The title's right text shares the modifier's line when the modifier has its own.
    const bool modifierLine = !rcTitleModifier.isEmpty() && rcTitleModifierNewLine;
    if (!rcTitleModifier.isEmpty()) {
        Printer.SetItalic(true);
        if (modifierLine) {
            Printer.SetYPos(Printer.TopMargin() + 0.2);
            Printer.PrintLeft(rcTitleModifier, left);
        } else {
            // Continues at the X position where the title ended. The leading blank is turned into
            // an offset by the printer, so the gap before the separator is kept.
            Printer.Print(QStringLiteral(" %1 %2").arg(rcTitleSeparator).arg(rcTitleModifier));
        }
        Printer.SetItalic(false);
    }
    Printer.CR();
    Printer.PrintTab(rcTitleRight);
    // Fixes the line from which the subtitle is reached. With a line height of 0.2 the subtitle
    // lands 0.25 below the top margin, or 0.4 when the modifier has its own line at 0.2.
    if (!modifierLine)
        Printer.SetYPos(Printer.TopMargin() + 0.05);
    Printer.NewLine();
    Printer.SelectRptFont(2);
    Printer.PrintLeft(rcSubTitleLeft, left);
    Printer.PrintRight(rcSubTitleRight, right);
    Printer.NewLine();
    Printer.ClearTabs();
    // The caller's tabs are rebuilt after the block's own tab is cleared, so rows printed later
    // find the stops they set.
    for (const TRpTab& tab : savedTabs)
        Printer.SetTab(tab.Left, tab.Justify, tab.Width);

    Printer.SelectRptFont(4);
    Printer.NewLine();
    if (OnReportHeader)
        OnReportHeader(Printer, Shell);
}

void TReportControl::PrintPageHeader(TReportPrinter& Printer, TReportShell& Shell)
{
    if (Printer.Aborted())
        return;
    // Page 1 gets none of the header texts, but the shell's own handler below still runs there.
    if (Printer.CurrentPage() >= 2) {
        const TReportFont savedFont = Printer.Font();
        const double savedTop = Printer.SectionTop();
        const double savedY = Printer.YPos();
        Printer.SelectRptFont(5);
        if (savedTop >= Printer.TopMargin()) {
            // Lifts the texts into the top margin, no higher than the printer can reach. With a
            // section top of 0.75 and a line height of 0.15, half the top less one line is 0.225;
            // an unprintable strip of 0.25 then raises that to 0.25.
            const double moved = std::min(savedTop / 2 - Printer.LineHeight(), 0.4);
            Printer.SetSectionTop(std::max(moved, Printer.UnprintableTop()));
        }
        Printer.SetYPos(Printer.SectionTop());
        const int page = Printer.CurrentPage();
        Printer.PrintLeft(ExpandMacro(rcHeaderLeft, page), Printer.SectionLeft());
        Printer.PrintCenter(ExpandMacro(rcHeaderCenter, page),
                            (Printer.SectionLeft() + Printer.SectionRight()) / 2);
        Printer.PrintRight(ExpandMacro(rcHeaderRight, page), Printer.SectionRight());
        // The move was for the header texts alone. Without this restore the shell's handler and
        // the rows would start inside the margin.
        Printer.SetSectionTop(savedTop);
        Printer.SetYPos(savedY);
        Printer.SetFont(savedFont);
        Printer.CR();
    }
    if (OnPageHeader)
        OnPageHeader(Printer, Shell);
}

void TReportControl::PrintPageFooter(TReportPrinter& Printer, TReportShell& Shell)
{
    if (Printer.Aborted())
        return;
    // Saved before the shell's handler runs, so a font chosen there does not carry over into the
    // standard footer.
    const TReportFont font = Printer.Font();
    if (OnPageFooter)
        OnPageFooter(Printer, Shell);
    // Read after the shell's handler, so a section bottom it has changed is the one used and later
    // restored.
    const double savedBottom = Printer.SectionBottom();
    const double savedY = Printer.YPos();
    Printer.SetFont(font);
    // Moves the texts into the bottom margin unless the section already reaches well into it. On
    // an 11 inch page with a bottom margin of 0.8 and a section bottom of 10.2, 0.8 is at least
    // 0.6, so the bottom becomes 10.6, provided the unprintable strip allows it.
    if (Printer.PageHeight() - savedBottom >= Printer.BottomMargin() - 0.2) {
        const double moved = Printer.PageHeight() - Printer.BottomMargin() / 2;
        Printer.SetSectionBottom(
            std::min(moved, Printer.PageHeight() - Printer.UnprintableBottom()));
    }
    Printer.SetYPos(Printer.SectionBottom() - Printer.LineHeight());
    const int page = Printer.CurrentPage();
    Printer.SetItalic(false);
    Printer.PrintLeft(ExpandMacro(rcFooterLeft, page), Printer.SectionLeft());
    Printer.SetItalic(true);
    Printer.PrintCenter(ExpandMacro(rcFooterCenter, page),
                        (Printer.SectionLeft() + Printer.SectionRight()) / 2);
    Printer.SetItalic(false);
    Printer.PrintRight(ExpandMacro(rcFooterRight, page), Printer.SectionRight());
    Printer.SetSectionBottom(savedBottom);
    Printer.SetYPos(savedY);
    Printer.SetFont(font);
}
