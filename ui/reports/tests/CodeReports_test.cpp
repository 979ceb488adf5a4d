/*
 * Runs small reports through a TReportControl, or straight on a TReportPrinter, and compares the
 * recorded pages with the expected texts and positions. TLinesReport supplies the shell and the
 * row handlers, RunPreview sends a control to the preview and hands back its page store, and
 * FindText picks one text out of a page. Tests that depend on the printers hold a
 * TPrinterProbeGuard, which replaces the static hooks of TMvReportSystem while it lives. Item
 * boxes are in millimetres but margins and positions in inches, hence the divisions by 25.4.
 */
#include "ui/reports/MvRPCtrl.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QBuffer>
#include <QImage>

namespace {

// A report of numbered lines, enough of them to fill the pages asked for.
struct TLinesReport
{
    // The handlers capture this and the shell keeps the address of Detail, so the object has to
    // stay where it was built for as long as the report can run.
    explicit TLinesReport(int aLines)
        : Lines(aLines)
    {
        // Valid is already false when Row has reached Lines, so a report of no lines prints no
        // row, and a second run needs Row set back to 0 first.
        Detail.OnRowBefore = [this](TReportPrinter&, TDetailShell&, bool& Valid) {
            Valid = Row < Lines;
        };
        Detail.OnRowPrint = [this](TReportPrinter& P, TDetailShell&) {
            P.PrintLeft(QStringLiteral("Row %1").arg(Row + 1), P.SectionLeft());
            P.NewLine();
            // Tested after NewLine, so it is the line the next row would take that is compared
            // with the bottom margin, not the one just printed.
            if (P.LineBottom() >= P.PageHeight() - P.BottomMargin())
                P.NewPage();
        };
        Detail.OnRowAfter = [this](TReportPrinter&, TDetailShell&, bool& More) {
            // Row is raised before it is compared: with Lines at 3 it becomes 1, 2 and 3, and More
            // is true, true and false. Afterwards Row is the number of rows printed.
            More = ++Row < Lines;
        };
        Shell.DetailReport = &Detail;
    }
    int Lines;
    // Counts from 0; the printed text adds one.
    int Row = 0;
    // Declared before Shell, so it is destroyed after the shell that points to it.
    TDetailShell Detail;
    TReportShell Shell;
};

// Fixes the printer status and answers the setup dialog while in scope. The hooks are static, so
// guards must not overlap: the first one destroyed clears them for both.
struct TPrinterProbeGuard
{
    explicit TPrinterProbeGuard(TRpPrinterStatus aStatus)
    {
        TMvReportSystem::SetPrinterProbe([aStatus] { return aStatus; });
        // This hook reads SetupAnswer through the guard when it is called, so a test may change
        // the answer after construction. The status above is copied and stays as it was given.
        TMvReportSystem::SetPrinterSetupDialog([this](QPrinter&) {
            ++SetupShown;
            return SetupAnswer;
        });
    }
    ~TPrinterProbeGuard()
    {
        // Left in place, the dialog hook would point at a destroyed guard and later tests would
        // still get this status.
        TMvReportSystem::SetPrinterProbe(nullptr);
        TMvReportSystem::SetPrinterSetupDialog(nullptr);
    }
    int SetupShown = 0;
    bool SetupAnswer = true;
};

QByteArray SquarePng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Switches the setup dialog off so that Execute goes on to the preview without asking. Both
// settings stay on the control afterwards.
std::shared_ptr<TPageStore> RunPreview(TReportControl& aControl)
{
    aControl.SetDefaultDest(TReportDest::rdPreview);
    aControl.SetAllowSetup(false);
    aControl.Execute();
    return aControl.ReportSystem().PageStore();
}

// Gives the first text item equal to aText as a whole, or null. The pointer reaches into
// aPage.Items, so callers keep the page in a local for as long as they use the result.
const TPageItem* FindText(const TReportPage& aPage, const QString& aText)
{
    for (const TPageItem& item : aPage.Items)
        if (item.Kind == TPageItemKind::Text && item.Text == aText)
            return &item;
    return nullptr;
}

} // namespace

// On the title's line the modifier is an item of its own with "- " in front, which lets it be
// italic beside a bold title; on its own line the dash is dropped. TextLines joins the items of a
// line with spaces, giving "Stock List - All Paddocks Summary".
TEST(CodeReports, TitleBlockWithModifierOnTheTitleLineOrItsOwn)
{
    struct TCase
    {
        bool NewLine;
        QStringList FirstLines;
    };
    const TCase cases[] = {
        {false,
         {QStringLiteral("Stock List - All Paddocks Summary"),
          QStringLiteral("Sample Farm 2010/11")}},
        {true,
         {QStringLiteral("Stock List"), QStringLiteral("All Paddocks Summary"),
          QStringLiteral("Sample Farm 2010/11")}},
    };
    for (const TCase& c : cases) {
        TLinesReport report(1);
        TReportControl control(&report.Shell);
        control.SetTitle(QStringLiteral("Stock List"), QStringLiteral("All Paddocks"),
                         QStringLiteral("Summary"), c.NewLine);
        control.SetSubTitle(QStringLiteral("Sample Farm"), QStringLiteral("2010/11"));
        const auto store = RunPreview(control);
        ASSERT_EQ(store->PageCount(), 1);
        const TReportPage page = store->Page(0);
        // Cuts the page down to its two or three title lines, leaving out the row printed after
        // them.
        EXPECT_EQ(page.TextLines().mid(0, c.FirstLines.size()), c.FirstLines) << c.NewLine;
        EXPECT_TRUE(FindText(page, QStringLiteral("Stock List"))->Font.Bold);
        EXPECT_TRUE(FindText(page, c.NewLine ? QStringLiteral("All Paddocks")
                                             : QStringLiteral("- All Paddocks"))
                        ->Font.Italic);
        // The right title ends at the right margin (A4: 8.27 in less 0.75 in).
        const TPageItem* right = FindText(page, QStringLiteral("Summary"));
        EXPECT_NEAR(right->Box.right() / 25.4, 8.2677 - 0.75, 0.01);
        EXPECT_EQ(right->Align, TTextAlign::Right);
        EXPECT_EQ(control.ReportSystem().TitlePreview(), QStringLiteral("Stock List"));
    }
}

// Without a bitmap both title lines start at the 1.0 in margin, with one both start at 1.7 in, so
// title and subtitle stay in line with each other.
TEST(CodeReports, TitleBitmapIndentsTheTitleBlock)
{
    for (bool withBitmap : {false, true}) {
        TLinesReport report(1);
        TReportControl control(&report.Shell);
        if (withBitmap)
            control.SetTitleBitMap(SquarePng());
        control.SetTitle(QStringLiteral("Card File"), QString(), QString(), false);
        control.SetSubTitle(QStringLiteral("Sample Farm"), QString());
        const TReportPage page = RunPreview(control)->Page(0);
        const double indent = withBitmap ? 0.7 : 0.0;
        EXPECT_NEAR(FindText(page, QStringLiteral("Card File"))->Box.left() / 25.4, 1.0 + indent,
                    0.001);
        EXPECT_NEAR(FindText(page, QStringLiteral("Sample Farm"))->Box.left() / 25.4, 1.0 + indent,
                    0.001);
        const auto image = std::find_if(page.Items.begin(), page.Items.end(),
                                        [](auto& i) { return i.Kind == TPageItemKind::Image; });
        // Also protects the block below: image is the end iterator when there is no bitmap and may
        // be read only once an item is known to be there.
        ASSERT_EQ(image != page.Items.end(), withBitmap);
        if (withBitmap) {
            EXPECT_NEAR(image->Box.width() / 25.4, 0.6, 0.001);
        }
    }
}

TEST(CodeReports, HeadersFromPageTwoAndFootersOnEveryPage)
{
    // Enough rows for three pages or more, so that the header is tested on the first page, where
    // it is left out, and on several after it.
    TLinesReport report(140);
    int shellHeaders = 0;
    int shellFooters = 0;
    report.Shell.OnPageHeader = [&](TReportPrinter&, TReportShell&) { ++shellHeaders; };
    report.Shell.OnPageFooter = [&](TReportPrinter&, TReportShell&) { ++shellFooters; };
    TReportControl control(&report.Shell);
    control.SetTitle(QStringLiteral("Card File"), QString(), QStringLiteral("Right"), false);
    control.SetSubTitle(QStringLiteral("Sample Farm"), QString());
    // With its two macros replaced, the header line reads "Sample Farm centre Card File".
    control.SetHeader(QStringLiteral("!SubTitleLeft"), QStringLiteral("centre"),
                      QStringLiteral("!TitleLeft"));
    control.SetFooter(QStringLiteral("left foot"), QStringLiteral("Page !page"),
                      QStringLiteral("!PAGE"));
    const auto store = RunPreview(control);
    ASSERT_GE(store->PageCount(), 3);
    for (int n = 0; n < store->PageCount(); ++n) {
        const QStringList lines = store->Page(n).TextLines();
        // The macro alone is replaced; inside other words it is printed as it stands.
        EXPECT_EQ(lines.last(), QStringLiteral("left foot Page !page %1").arg(n + 1));
        // Compares two truth values: the first line must not be the header on page index 0 and
        // must be the header on all later ones.
        EXPECT_EQ(lines.first() == QStringLiteral("Sample Farm centre Card File"), n > 0) << n;
    }
    // The shell's own handlers run on every page beside the control's texts, the first page
    // included, although no header text is printed there.
    EXPECT_EQ(shellHeaders, store->PageCount());
    EXPECT_EQ(shellFooters, store->PageCount());
    // The header sits above the top margin, the footer below the bottom margin.
    const TReportPage second = store->Page(1);
    EXPECT_LT(FindText(second, QStringLiteral("centre"))->Box.bottom() / 25.4, 0.75);
    // On the second page the right footer "!PAGE" has become "2". FindText wants the whole text,
    // so a row ending in 2 is not taken for it. Its top must lie below 11.6929 - 0.8 = 10.8929 in.
    EXPECT_GT(FindText(second, QStringLiteral("2"))->Box.top() / 25.4, 11.6929 - 0.8);
    EXPECT_TRUE(FindText(second, QStringLiteral("Page !page"))->Font.Italic);
}

// Expanding needs no shell, so the control is built on null. A text is replaced only if the whole
// of it is a known macro, in upper or lower case; others, the empty one included, come back
// unchanged.
TEST(CodeReports, Macros)
{
    TReportControl control(nullptr);
    control.SetTitle(QStringLiteral("Left"), QStringLiteral("Mod"), QStringLiteral("Right"), false);
    control.SetSubTitle(QStringLiteral("Sub left"), QStringLiteral("Sub right"));
    // A fixed time and explicit formats keep the result independent of the machine: 14:05 on 7
    // March 2011 gives "7/03/2011" and "2:05 PM".
    control.SetExecuteDateTime(QDateTime(QDate(2011, 3, 7), QTime(14, 5)));
    TFormatSettings fs = control.FormatSettings();
    fs.ShortDateFormat = QStringLiteral("d/MM/yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    control.SetFormatSettings(fs);
    const struct
    {
        const char* Text;
        const char* Expanded;
    } cases[] = {
        {"!titleleft", "Left"},
        {"!TitleRight", "Right"},
        {"!SUBTITLELEFT", "Sub left"},
        {"!subtitleright", "Sub right"},
        {"!Page", "12"},
        {"!date", "7/03/2011"},
        {"!DateTime", "7/03/2011 at 2:05 PM"},
        {"Page !page", "Page !page"},
        {"!pages", "!pages"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control.ExpandMacro(QString::fromLatin1(c.Text), 12),
                  QString::fromLatin1(c.Expanded))
            << c.Text;
}

// With a status other than psOk, a run to the printer must end before it starts: no page store and
// no execute time. The same control must still be able to preview afterwards.
TEST(CodeReports, PrinterStatusDecidesWhetherAPrinterRunHappens)
{
    const struct
    {
        TRpPrinterStatus Status;
        const char* Message;
    } cases[] = {
        {TRpPrinterStatus::psOk, "Printer status is good."},
        {TRpPrinterStatus::psNoPrinters, "There are no printers installed."},
        {TRpPrinterStatus::psNoDefaultPrinter, "There is no default printer."},
        {TRpPrinterStatus::psUnknown, "Unknown printer status."},
    };
    for (const auto& c : cases) {
        TPrinterProbeGuard probe(c.Status);
        TLinesReport report(3);
        TReportControl control(&report.Shell);
        EXPECT_EQ(control.CurrentPrinterStatus(), QString::fromLatin1(c.Message));
        // With a good status, Execute could go on to a real printer, so only the message is
        // checked.
        if (c.Status == TRpPrinterStatus::psOk)
            continue;
        control.SetDefaultDest(TReportDest::rdPrinter);
        control.Execute();
        EXPECT_EQ(control.ReportSystem().PageStore(), nullptr);
        EXPECT_FALSE(control.ExecuteDateTime().isValid());
        // The preview runs whatever the printers.
        RunPreview(control);
        ASSERT_NE(control.ReportSystem().PageStore(), nullptr);
        // Starting at "Row 1" also shows that the refused printer run left Row at 0.
        EXPECT_EQ(control.ReportSystem().PageStore()->Page(0).TextLines().mid(0, 3),
                  QStringList({"Row 1", "Row 2", "Row 3"}));
        EXPECT_TRUE(control.ExecuteDateTime().isValid());
    }
}

TEST(CodeReports, SetupCancelledAbortsBeforeAnyPage)
{
    TPrinterProbeGuard probe(TRpPrinterStatus::psNoPrinters);
    probe.SetupAnswer = false;
    TLinesReport report(3);
    TReportControl control(&report.Shell);
    // RunPreview would not do here, because it turns off the setup dialog this test wants to
    // cancel.
    control.SetDefaultDest(TReportDest::rdPreview);
    control.Execute();
    EXPECT_EQ(probe.SetupShown, 1);
    EXPECT_TRUE(control.ReportSystem().Aborted());
    EXPECT_EQ(control.ReportSystem().PageStore(), nullptr);
    EXPECT_EQ(report.Row, 0);
}

TEST(CodeReports, PreviewStagesAndShellHandlersGoBack)
{
    TLinesReport report(2);
    bool ownHeader = false;
    report.Shell.OnReportHeader = [&](TReportPrinter&, TReportShell&) { ownHeader = true; };
    // Outlives the control on purpose: omFree is reported while the control is being destroyed,
    // and the processor writes it here by reference.
    std::vector<TOverrideMode> stages;
    {
        TReportControl control(&report.Shell);
        control.ReportSystem().SetOnPreviewProcessor([&](TMvReportSystem& System,
                                                         TOverrideMode Mode, const TNotifyEvent&,
                                                         QPointer<QWidget>&) {
            stages.push_back(Mode);
            if (Mode == TOverrideMode::omShow) {
                // The pages are finished before the preview is shown; two rows fit on one.
                EXPECT_EQ(System.PageStore()->PageCount(), 1);
            }
        });
        RunPreview(control);
        EXPECT_TRUE(ownHeader);
        EXPECT_EQ(stages,
                  std::vector<TOverrideMode>({TOverrideMode::omCreate, TOverrideMode::omShow}));
    }
    EXPECT_EQ(stages.back(), TOverrideMode::omFree);
    // The shell has its own handler again: run bare, it is called directly.
    ownHeader = false;
    TPageStore store;
    TReportPrinter printer(store, {8.27, 11.69});
    // The preview left Row at 2, which would make the first row invalid and the page empty.
    report.Row = 0;
    report.Shell.Execute(printer);
    EXPECT_TRUE(ownHeader);
    EXPECT_EQ(store.Page(0).TextLines(), QStringList({"Row 1", "Row 2"}));
}

// A null shell is accepted by the constructor and refused by Execute with an exception. FAIL is
// reached only if nothing was thrown.
TEST(CodeReports, NoShellRaises)
{
    TReportControl control(nullptr);
    control.SetDefaultDest(TReportDest::rdPreview);
    control.SetAllowSetup(false);
    try {
        control.Execute();
        FAIL() << "no error";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ReportShell not assigned"));
    }
}

// Drives the printer by hand, without shell or control: line arithmetic first, then tabs, then a
// page break.
TEST(CodeReports, PrinterLinesTabsAndPages)
{
    TPageStore store;
    TReportPrinter printer(store, {8.5, 11.0});
    printer.SetTopMargin(1.0);
    printer.SetBottomMargin(1.0);
    printer.SetLeftMargin(0.5);
    printer.SetRightMargin(0.5);
    // The font slot is filled before it is selected, and selected before the line height is
    // measured.
    printer.SaveRptFont(4, TReportControl::StandardFont(4));
    printer.SelectRptFont(4);
    printer.BeginDoc();
    const double lineHeight = printer.LineHeight();
    const int linesLeft = printer.LinesLeft();
    // 11.0 in less the two 1.0 in margins leaves 9.0 in; int drops the part of a line that would
    // not fit.
    EXPECT_EQ(linesLeft, int(9.0 / lineHeight));
    printer.NewLine();
    EXPECT_EQ(printer.LinesLeft(), linesLeft - 1);
    EXPECT_NEAR(printer.YPos(), 1.0 + lineHeight, 1e-9);

    printer.ClearTabs();
    // Three tabs side by side, each 2.0 in wide, covering 0.5 to 2.5, 2.5 to 4.5 and 4.5 to 6.5.
    printer.SetTab(0.5, TPrintJustify::pjLeft, 2.0);
    printer.SetTab(2.5, TPrintJustify::pjRight, 2.0);
    printer.SetTab(4.5, TPrintJustify::pjCenter, 2.0);
    printer.SaveTabs(1);
    // Cleared between saving and restoring, so that the texts below can only find their places
    // through the saved set.
    printer.ClearTabs();
    printer.RestoreTabs(1);
    printer.PrintTab(QStringLiteral("left"));
    printer.PrintTab(QStringLiteral("right"));
    printer.PrintTab(QStringLiteral("centre"));
    printer.PrintTab(QStringLiteral("after"));
    printer.NewPage();
    printer.PrintLeft(QStringLiteral("page two"), printer.SectionLeft());
    printer.EndDoc();

    ASSERT_EQ(store.PageCount(), 2);
    const TReportPage first = store.Page(0);
    EXPECT_EQ(first.TextLines(), QStringList({"left right centre after"}));
    EXPECT_NEAR(first.PlacedLines().front().Texts[0].Left / 25.4, 0.5, 1e-6);
    // The right tab ends at 2.5 + 2.0 = 4.5 and the centred one has its middle at 4.5 + 1.0 = 5.5.
    EXPECT_NEAR(first.Items[1].Box.right() / 25.4, 4.5, 0.01);
    EXPECT_NEAR(first.Items[2].Box.center().x() / 25.4, 5.5, 0.01);
    // Past the last tab a text follows where the line is.
    EXPECT_NEAR(first.Items[3].Box.left() / 25.4, 6.5, 1e-6);
    EXPECT_EQ(store.Page(1).TextLines(), QStringList({"page two"}));
    // The new page starts at the top margin again, although the first page had already moved down
    // a line.
    EXPECT_NEAR(store.Page(1).Items[0].Box.top() / 25.4, 1.0, 1e-9);
    EXPECT_NEAR(first.Size.width(), 8.5 * 25.4, 1e-9);
}
