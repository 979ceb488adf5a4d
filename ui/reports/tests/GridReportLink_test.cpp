// A grid view printed as it is shown: visible columns in their order, captions, filtered and
// sorted records, group rows and footers, page breaks under the title, and the preview.

#include "ui/reports/MvGridReportLink.h"

#include "core/options/MvLocaleP.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/controls/tests/GridTestSources.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QHeaderView>

namespace {

// These numbers serve both as column indexes and as the positions of the values in each record of
// Source.
enum { colDescription, colGrade, colNet };

class GridReportLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // Fixes the separators, so that "#,##0.00" prints 20.5 as "20.50" on any machine. The
        // setting is static, which is why TearDown changes it again.
        TMvLocale::SetUserDefaultLocaleName("en-AU");
        // Fleece is the one description with two records, which the group footer test relies on.
        Source.Records = {{"Fleece", "AAA", 100.0},
                          {"Bellies", "AAA", 50.0},
                          {"Fleece", "BBB", 300.0},
                          {"Locks", "BBB", 20.5}};
    }
    void TearDown() override { TMvLocale::SetUserDefaultLocaleName(QString()); }

    // Returns the view in the type it was passed, so that a grouped view can be used as one by the
    // caller.
    template <class TView> TView* Columns(TView* aView)
    {
        aView->SetDataSource(&Source);
        const char* captions[] = {"Description", "Grade", "Net Wgt"};
        const TcxValueType types[] = {TcxValueType::vtString, TcxValueType::vtString,
                                      TcxValueType::vtFloat};
        for (int col = colDescription; col <= colNet; ++col) {
            TmvcxGridColumn& column = aView->CreateColumn();
            column.Caption = captions[col];
            aView->LinkColumn(column, col, types[col]);
        }
        aView->Column(colNet).DisplayFormat = QStringLiteral("#,##0.00");
        aView->Column(colNet).HorzAlignment = Qt::AlignRight;
        // Called last, once captions, links, format and alignment have all been set directly on
        // the columns.
        aView->ColumnsChanged();
        return aView;
    }

    // A plain view of 120 lines, "Line 1" to "Line 120", titled "Deliveries" when printed.
    TmvcxTableView* ManyLines()
    {
        // Drops the four records of SetUp before the view is connected to the source.
        Source.Records.clear();
        for (int n = 1; n <= 120; ++n)
            Source.Records.push_back({QStringLiteral("Line %1").arg(n), "AAA", double(n)});
        return Columns(Grid.CreateView());
    }

    // Lays the pages out anew on each call, so a change to the link or the source shows in the
    // next result.
    static std::vector<QStringList> Lines(const TMvGridReportLink& aLink)
    {
        const auto pages = aLink.CreatePages();
        std::vector<QStringList> lines;
        lines.reserve(size_t(pages->PageCount()));
        for (int n = 0; n < pages->PageCount(); ++n)
            lines.push_back(pages->Page(n).TextLines());
        return lines;
    }

    // Declared before Grid, so the records outlive the views that read them.
    TListDataSource Source;
    TmvcxGrid Grid;
};

} // namespace

TEST_F(GridReportLinkTest, PrintsTheVisibleColumnsInTheirOrderAndTheRowsAsShown)
{
    TmvcxTableView* view = Columns(Grid.CreateView(QStringLiteral("tvDeliveries")));
    view->setColumnHidden(colGrade, true);
    // moveSection takes visual positions. They still match the column numbers here because no
    // section has moved yet, a hidden one keeping its place; Net Wgt goes from last to first.
    view->horizontalHeader()->moveSection(colNet, colDescription);
    view->sortByColumn(colDescription, Qt::DescendingOrder);
    TcxFilterCriteria& filter = view->Filter();
    filter.AddItem(filter.Root, colDescription, TcxFilterOperatorKind::foNotEqual, "Bellies",
                   "Bellies");

    TMvGridReportLink link(view);
    link.ReportTitle = QStringLiteral("Deliveries");
    const auto pages = Lines(link);
    ASSERT_EQ(pages.size(), 1u);
    // Bellies is filtered out and the rest sorted downwards by description: Locks, then the two
    // Fleece records in the order of the source.
    EXPECT_EQ(pages[0], QStringList({"Deliveries", "Net Wgt Description", "20.50 Locks",
                                     "100.00 Fleece", "300.00 Fleece"}));

    // The mode alone removes the title; ReportTitle is still set.
    link.TitleMode = TGridReportTitleMode::tmNone;
    EXPECT_EQ(Lines(link)[0].first(), "Net Wgt Description");
    Source.Records.clear();
    Source.DataChanged();
    EXPECT_EQ(Lines(link), std::vector<QStringList>({{"Net Wgt Description"}}))
        << "no rows: the headings alone";
}

TEST_F(GridReportLinkTest, TitleOnTheFirstPageAndCaptionsOnEveryPage)
{
    TMvGridReportLink link(ManyLines());
    link.ReportTitle = QStringLiteral("Deliveries");
    link.Landscape = true;
    link.AutoWidth = true;
    const auto store = link.CreatePages();
    ASSERT_GT(store->PageCount(), 1);
    EXPECT_TRUE(store->Page(0).Landscape());
    QStringList rows;
    for (int n = 0; n < store->PageCount(); ++n) {
        QStringList lines = store->Page(n).TextLines();
        EXPECT_EQ(lines.startsWith("Deliveries"), n == 0) << n;
        // With the title taken off page one, the captions are the first line of every page and
        // what follows is rows. Gathered over all pages, the rows must come to 120, none lost or
        // doubled at a break.
        if (n == 0)
            lines.removeFirst();
        EXPECT_EQ(lines.first(), "Description Grade Net Wgt") << n;
        rows << lines.mid(1);
    }
    ASSERT_EQ(rows.size(), 120);
    EXPECT_EQ(rows.first(), "Line 1 AAA 1.00");
    EXPECT_EQ(rows.last(), "Line 120 AAA 120.00");

    // Spread over the page, the last column's right-aligned figures end at the right margin.
    double right = 0;
    // The whole text has to match, so "21.00" or "101.00" is not taken. If nothing matches, right
    // stays 0 and the check below fails.
    for (const TPageItem& item : store->Page(0).Items)
        if (item.Kind == TPageItemKind::Text && item.Text == "1.00")
            right = item.Box.right();
    // 297 mm is the long side of A4, the page width in landscape; up to 2 mm off the margin is
    // accepted.
    EXPECT_NEAR(right, 297.0 - link.Margins.right(), 2.0);
}

TEST_F(GridReportLinkTest, PageFooterOnEveryPageBelowTheRowsAndTheTitleAtItsSize)
{
    TMvGridReportLink link(ManyLines());
    link.ReportTitle = QStringLiteral("Deliveries");
    link.TitlePointSize = 10;
    // Counted before the footer is set. A footer takes room from the rows, so the number of pages
    // may stay the same or grow, but not shrink.
    const int plainPages = link.CreatePages()->PageCount();
    link.FooterLeft = QStringLiteral("20/12/2026");
    link.FooterCentre = QStringLiteral("Produced by Quorvel Cropping");
    const auto store = link.CreatePages();
    ASSERT_GE(store->PageCount(), plainPages);
    QStringList rows;
    for (int n = 0; n < store->PageCount(); ++n) {
        QStringList lines = store->Page(n).TextLines();
        ASSERT_EQ(lines.last(), "20/12/2026 Produced by Quorvel Cropping") << n;
        lines.removeLast();
        if (n == 0)
            lines.removeFirst();
        // Footer and title are gone by now; mid(1) takes off the captions and leaves the rows.
        rows << lines.mid(1);
        // No row reaches down into the footer's line.
        double footerTop = 0, rowsBottom = 0;
        for (const TPageItem& item : store->Page(n).Items) {
            if (item.Kind != TPageItemKind::Text)
                continue;
            // The left footer text marks the top of the footer's line. The centre text stands on
            // the same line and is left out, or it would count as the lowest row.
            if (item.Text == "20/12/2026")
                footerTop = item.Box.top();
            else if (item.Text != link.FooterCentre)
                rowsBottom = std::max(rowsBottom, item.Box.bottom());
        }
        // Positions grow down the page, so the lowest edge of the rows must be the smaller number.
        EXPECT_LT(rowsBottom, footerTop) << n;
    }
    ASSERT_EQ(rows.size(), 120) << "every row printed once";
    EXPECT_EQ(rows.last(), "Line 120 AAA 120.00");

    double titleSize = 0;
    for (const TPageItem& item : store->Page(0).Items)
        if (item.Kind == TPageItemKind::Text && item.Text == "Deliveries")
            titleSize = item.Font.PointSize;
    EXPECT_DOUBLE_EQ(titleSize, 10);
}

TEST_F(GridReportLinkTest, GroupedViewPrintsItsGroupRowsFootersAndClosedGroups)
{
    auto* view = Columns(Grid.CreateGroupedView());
    view->setColumnHidden(colDescription, true);
    view->SetGrouping({colDescription});
    // Only Fleece gets a footer, 100.00 + 300.00 = 400.00; Bellies and Locks have one record each.
    view->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
    view->AddGroupSummaryItem(colNet, TcxSummaryKind::skSum, QStringLiteral("#,##0.00"));
    view->AddFooterSummaryItem(colNet, TcxSummaryKind::skSum, QStringLiteral("#,##0.00"));
    view->SetShowFooter(true);
    view->Summarize();
    // The groups stand as Bellies, Fleece, Locks, so index 2 is Locks. Closed, it prints its
    // heading without its record, yet its 20.50 is still part of the total of 470.50.
    view->SetGroupExpanded(*view->Groups()[2], false);

    TMvGridReportLink link(view);
    EXPECT_EQ(Lines(link)[0], QStringList({"Grade Net Wgt", "Description : Bellies", "AAA 50.00",
                                           "Description : Fleece", "AAA 100.00", "BBB 300.00",
                                           "400.00", "Description : Locks", "470.50"}));

    // A text wider than its column is cut with an ellipsis rather than running into the next.
    Source.Records[1][colGrade] = QString(200, QLatin1Char('W'));
    Source.DataChanged();
    const QStringList lines = Lines(link)[0];
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[2].contains(QChar(0x2026))) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[2].endsWith(" 50.00")) << qPrintable(lines[2]);
}

TEST_F(GridReportLinkTest, TheBandColourStandsBehindTheCaptionsAndTheGroupRowsAlone)
{
    auto* view = Columns(Grid.CreateGroupedView());
    view->SetGrouping({colDescription});
    TMvGridReportLink link(view);
    // Lists the text standing on each light grey box, in the order of the page's items. Only items
    // after the box are searched, so a band that came after its text would not find it and would
    // add nothing.
    const auto bands = [&link] {
        QStringList behind;
        const auto pages = link.CreatePages();
        const std::vector<TPageItem>& items = pages->Page(0).Items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].Kind != TPageItemKind::Box || items[i].Fill != QColor(Qt::lightGray))
                continue;
            // The first text on the band's line.
            for (size_t next = i + 1; next < items.size(); ++next)
                if (items[next].Kind == TPageItemKind::Text &&
                    items[i].Box.contains(items[next].Box.center())) {
                    behind << items[next].Text;
                    break;
                }
        }
        return behind;
    };
    EXPECT_TRUE(bands().isEmpty()) << "no band colour, no bands";
    link.BandColour = Qt::lightGray;
    // The captions share one band, so only the first of them is listed. No grade or weight
    // appears, which shows that the record rows have no band.
    EXPECT_EQ(bands(), QStringList({"Description", "Description : Bellies", "Description : Fleece",
                                    "Description : Locks"}));
}

TEST_F(GridReportLinkTest, DetailRecordsOfOpenRecordsAndTheFooterOfEveryPage)
{
    Source.Records.clear();
    for (int n = 1; n <= 120; ++n)
        Source.Records.push_back({QStringLiteral("Line %1").arg(n), "AAA", double(n)});
    auto* view = Columns(Grid.CreateGroupedView());
    TListDataSource lots;
    lots.Records = {{"Line 2", "Lot A"}, {"Line 2", "Lot B"}};
    view->SetDetailLevel(&lots, {colDescription}, {0});
    view->AddDetailColumn("Lot", 1);
    view->SetAllRecordsExpanded(true);
    TMvGridReportLink link(view);
    link.FooterLeft = QStringLiteral("20/12/2026");
    link.FooterCentre = QStringLiteral("Produced by Quorvel Cropping");
    const std::vector<QStringList> pages = Lines(link);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(pages[0].mid(1, 4),
              QStringList({"Line 1 AAA 1.00", "Line 2 AAA 2.00", "Lot A", "Lot B"}));
    for (const QStringList& page : pages)
        EXPECT_EQ(page.last(), "20/12/2026 Produced by Quorvel Cropping");
}

TEST_F(GridReportLinkTest, PreviewShowsThePagesUnderItsCaption)
{
    TmvcxTableView* view = Columns(Grid.CreateView());
    TMvGridReportLink link(view);
    link.ReportTitle = QStringLiteral("Deliveries");
    QString caption;
    QString pdf;
    // Set up before Preview opens the form. The handler closes the form itself and copies what it
    // needs into locals, so the checks do not depend on the form still being there.
    WhenShown<TMvRPPreviewForm>([&](TMvRPPreviewForm& aPreview) {
        caption = aPreview.windowTitle();
        // Text read back from the written PDF is what gets checked, so the rendering is covered as
        // well as the page items.
        pdf = PdfText(aPreview.RenderToFile(0, QvTest::TempPath(QStringLiteral("grid.pdf"))));
        aPreview.close();
    });
    link.Preview();
    EXPECT_EQ(caption, "Report Preview");
    EXPECT_TRUE(pdf.contains("Deliveries")) << qPrintable(pdf);
    EXPECT_TRUE(pdf.contains("Bellies")) << qPrintable(pdf);
    EXPECT_TRUE(pdf.contains("300.00")) << qPrintable(pdf);
}
