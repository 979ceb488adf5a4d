/*
 * Exercises a grouped table view on a real widget form, comparing the rows, cell texts and footer
 * texts it shows with values worked out by hand from five wool deliveries. A host form supplies
 * the grid, the fixture fills a list source and links six columns to it, and each test then
 * groups, sorts, filters, edits or clicks and reads the rows back as short strings. Records are
 * changed directly in the source, so DataChanged has to follow before the view is read again. Row
 * numbers in the tests are view rows, which count group rows, footers and detail rows, while
 * record numbers are positions in the source.
 */
#include "ui/controls/mvcxGroupedView.h"
#include "ui/controls/tests/GridTestSources.h"

#include "core/options/MvLocaleP.h"
#include "platform/os/UserRegistry.h"

#include "testing/QvTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Two sections, for positive and negative figures, with thousands separators and two decimals:
// 413000 reads "413,000.00". The tests use it for prices and money as well as weights.
const QString Weight = QStringLiteral("#,##0.00;-#,##0.00");

// The class name, not the object name frmDeliveryHost, is part of the storage key the layout test
// expects, so renaming the class changes that key. Q_OBJECT in a source file needs the moc include
// further down, after this definition.
class TfrmDeliveryHost : public QWidget
{
    Q_OBJECT
public:
    TfrmDeliveryHost()
    {
        setObjectName("frmDeliveryHost");
        auto* layout = new QVBoxLayout(this);
        auto* grid = new TmvcxGrid(this);
        grid->setObjectName("grdDelivery");
        layout->addWidget(grid);
        resize(700, 400);
    }
    // Looks the grid up by its object name, so the name given in the constructor and the one here
    // must stay the same; findChild returns null when nothing matches.
    TmvcxGrid* Grid() const { return findChild<TmvcxGrid*>("grdDelivery"); }
    TmvcxGroupedTableView* View() const { return findChild<TmvcxGroupedTableView*>("tvDelivery"); }
};

// Columns of the deliveries: description, grade, net weight, net c/kg, total spent, bales.
enum { colDescription, colGrade, colNet, colPrice, colSpent, colBales };

// Source is a fixture member and the form is a local of the test body, so the form and its view
// are destroyed before the records they point to.
class GroupedViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // Expected texts such as "1,900.00" rely on this locale's comma for thousands and point
        // for decimals.
        TMvLocale::SetUserDefaultLocaleName("en-AU");
        // Spent is net times price in each record, as in 100 x 800 = 80,000. The descriptions are
        // deliberately out of order, so grouping has to bring records 0 and 2 together as Fleece,
        // and 3 and 4 as Locks. Changing a figure here changes sums and averages expected in many
        // tests.
        Source.Records = {{"Fleece", "AAA", 100.0, 800.0, 80000.0, 3},
                          {"Bellies", "AAA", 50.0, 400.0, 20000.0, 1},
                          {"Fleece", "BBB", 300.0, 1000.0, 300000.0, 5},
                          {"Locks", "BBB", 20.0, 200.0, 4000.0, 2},
                          {"Locks", "AAA", 30.0, 300.0, 9000.0, 4}};
    }
    void TearDown() override { TMvLocale::SetUserDefaultLocaleName(QString()); }

    // Builds an ungrouped view over Source. The caller's form owns the grid, so the returned
    // pointer is good only as long as that form lives.
    TmvcxGroupedTableView* MakeView(TfrmDeliveryHost& form)
    {
        TmvcxGroupedTableView* view = form.Grid()->CreateGroupedView("tvDelivery");
        view->SetDataSource(&Source);
        const char* names[] = {"Description", "Grade", "Net Wgt", "Net c/kg", "Spent", "Bales"};
        const TcxValueType types[] = {TcxValueType::vtString, TcxValueType::vtString,
                                      TcxValueType::vtFloat,  TcxValueType::vtFloat,
                                      TcxValueType::vtFloat,  TcxValueType::vtInteger};
        // Columns are created in enum order, so one number serves as view column, source field and
        // index into both arrays. A new enum entry needs its name and type at the same position in
        // them.
        for (int col = 0; col <= colBales; ++col) {
            view->LinkColumn(view->CreateColumn(), col, types[col]);
            view->Column(col).Caption = names[col];
        }
        return view;
    }
    // The delivery grid's view: by description, footers under groups of two or more and
    // under the grid.
    TmvcxGroupedTableView* MakeDeliveryView(TfrmDeliveryHost& form)
    {
        TmvcxGroupedTableView* view = MakeView(form);
        view->SetGrouping({colDescription});
        view->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
        view->SetShowFooter(true);
        return view;
    }
    // What each row shows: "G:" and the group text, "F:" a group footer, else the record.
    static QStringList Rows(TmvcxGroupedTableView* view)
    {
        QStringList rows;
        // Group rows and group footers are tested for first because only the remaining rows stand
        // for a record; RecordIndexAtRow gives -1 for a group row. For deliveries grouped by
        // description the list starts "G:Bellies", "1", "G:Fleece".
        for (int row = 0; row < view->RowCount(); ++row) {
            if (const TmvcxGridGroup* group = view->GroupAtRow(row))
                rows << "G:" + group->DisplayText;
            else if (const TmvcxGridGroup* footer = view->GroupFooterAtRow(row))
                rows << "F:" + footer->DisplayText;
            else
                rows << QString::number(view->RecordIndexAtRow(row));
        }
        return rows;
    }
    // Reads the display role through the model, so the result is the formatted text and not the
    // stored value. A cell without data comes back as an empty string.
    static QString Cell(TmvcxGroupedTableView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }

    TListDataSource Source;
};

} // namespace

// Covers the build before and after the form is shown, nesting, sorting and filtering in one run;
// later steps start from the grouping and sort order left by earlier ones.
TEST_F(GroupedViewTest, GroupsByOneColumnAndByTwoLevels)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    EXPECT_EQ(Rows(view), QStringList({"0", "1", "2", "3", "4"})) << "ungrouped: the records";

    // Not yet shown, the view builds its groups when they are asked for.
    view->SetGrouping({colDescription});
    // The sixth record gets index 5 and joins Bellies after record 1. It is taken out again below,
    // so the rest of the test works on the original five.
    Source.Records.push_back({"Bellies", "BBB", 5.0, 100.0, 500.0, 1});
    Source.DataChanged();
    EXPECT_EQ(Rows(view),
              QStringList({"G:Bellies", "1", "5", "G:Fleece", "0", "2", "G:Locks", "3", "4"}));
    Source.Records.pop_back();
    Source.DataChanged();
    form.show();

    view->SetGrouping({colDescription});
    EXPECT_EQ(Rows(view),
              QStringList({"G:Bellies", "1", "G:Fleece", "0", "2", "G:Locks", "3", "4"}));
    EXPECT_EQ(view->GroupRowText(*view->Groups()[1]), "Description : Fleece");
    // Row 3 follows G:Bellies, record 1 and G:Fleece, so it holds record 0, whose grade is AAA.
    EXPECT_EQ(Cell(view, 3, colGrade), "AAA") << "a record row shows the record's cells";
    EXPECT_EQ(Cell(view, 2, colGrade), "") << "a group row has no cells of its own";
    EXPECT_FALSE(view->model()->flags(view->model()->index(2, colNet)) & Qt::ItemIsEditable);

    // The first column listed makes the outer level. Fleece and Locks now appear twice, once under
    // each grade, because inner groups are formed within their outer group.
    view->SetGrouping({colGrade, colDescription});
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:Bellies", "1", "G:Fleece", "0", "G:Locks", "4",
                                       "G:BBB", "G:Fleece", "2", "G:Locks", "3"}));
    ASSERT_EQ(view->Groups().size(), 2u);
    const TmvcxGridGroup& aaa = *view->Groups()[0];
    // An outer group counts the records of its inner groups: 1, 0 and 4 are the three of grade
    // AAA.
    EXPECT_EQ(aaa.RecordCount(), 3);
    ASSERT_EQ(aaa.Children.size(), 3u);
    EXPECT_EQ(aaa.Children[2]->Parent, &aaa);
    EXPECT_EQ(aaa.Children[2]->Level, 1);

    // Sorting by the outer grouping column turns its groups round; records sort within groups.
    view->sortByColumn(colGrade, Qt::DescendingOrder);
    EXPECT_EQ(Rows(view).first(), "G:BBB");
    view->SetGrouping({colDescription});
    // Net weight is not a grouping column, so the groups keep their order by name and only their
    // records turn: 300 before 100 in Fleece, 30 before 20 in Locks.
    view->sortByColumn(colNet, Qt::DescendingOrder);
    EXPECT_EQ(Rows(view),
              QStringList({"G:Bellies", "1", "G:Fleece", "2", "0", "G:Locks", "4", "3"}));

    // The plain view's filter decides which records the groups hold.
    view->Filter().AddItem(view->Filter().Root, colGrade, TcxFilterOperatorKind::foEqual, "BBB",
                           "BBB");
    // Bellies has only an AAA delivery, so the whole group goes rather than staying as an empty
    // heading.
    EXPECT_EQ(Rows(view), QStringList({"G:Fleece", "2", "G:Locks", "3"}));
    // Counts the records that pass the filter, not the four rows shown.
    EXPECT_EQ(view->ViewRecordCount(), 2);
}

TEST_F(GroupedViewTest, AFormDrawsTheGroupRowsItAsksFor)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    view->SetGrouping({colGrade, colDescription});
    form.show();
    QStringList drawn;
    // Installed after show and just before the grab, so the list of drawn texts holds one full
    // paint: two grades and five descriptions, seven calls in row order.
    view->OnCustomDrawGroupRow = [&](const TcxGroupRowDrawInfo& info) {
        drawn << info.Text;
        EXPECT_EQ(info.RowRect.top(), view->rowViewportPosition(info.Group->Row));
        EXPECT_GT(info.TextRect.left(), info.RowRect.left()) << "right of the open/close sign";
        // The inner level draws its value under the grouping column's header.
        if (info.Group->Level == 0)
            return false;
        // The section position is added to the left edge of the text rectangle, so the value moves
        // with its column when the header is rearranged or scrolled.
        const int x = view->horizontalHeader()->sectionViewportPosition(info.Group->GroupColumn);
        info.Painter->drawText(info.TextRect.adjusted(x, 0, 0, 0), info.Group->DisplayText);
        return true;
    };
    (void)view->viewport()->grab();
    EXPECT_EQ(drawn, QStringList({"Grade : AAA", "Description : Bellies", "Description : Fleece",
                                  "Description : Locks", "Grade : BBB", "Description : Fleece",
                                  "Description : Locks"}));
}

TEST_F(GroupedViewTest, GroupFootersOnlyUnderGroupsOfMoreThanOneRecord)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    view->SetGrouping({colDescription});
    // Adding summary items does not bring up group footers by itself; the rows stay as they were
    // until SetGroupFooters is called.
    view->AddGroupSummaryItem(colNet, TcxSummaryKind::skSum, Weight);
    view->AddGroupSummaryItem(colBales, TcxSummaryKind::skSum, "#0.00");
    view->AddGroupSummaryItem(colPrice, TcxSummaryKind::skAverage, Weight);
    form.show();
    EXPECT_EQ(Rows(view),
              QStringList({"G:Bellies", "1", "G:Fleece", "0", "2", "G:Locks", "3", "4"}))
        << "no group footers unless asked";

    view->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
    EXPECT_EQ(Rows(view), QStringList({"G:Bellies", "1", "G:Fleece", "0", "2", "F:Fleece",
                                       "G:Locks", "3", "4", "F:Locks"}));
    // Row 5 is the Fleece footer, over records 0 and 2: 100 + 300 = 400 net and 3 + 5 = 8 bales.
    // The bale format forces two decimals on a whole number.
    EXPECT_EQ(Cell(view, 5, colNet), "400.00");
    EXPECT_EQ(Cell(view, 5, colBales), "8.00");
    // The plain mean of 800 and 1,000, each record counting once whatever its weight. Weighted by
    // net the price would be 950, which a form has to work out itself.
    EXPECT_EQ(Cell(view, 5, colPrice), "900.00") << "an average";
    EXPECT_EQ(Cell(view, 5, colGrade), "") << "no item under that column";
    EXPECT_EQ(Cell(view, 9, colNet), "50.00");

    // Filtered down to one record, a group loses its footer.
    view->Filter().AddItem(view->Filter().Root, colGrade, TcxFilterOperatorKind::foEqual, "BBB",
                           "BBB");
    EXPECT_EQ(Rows(view), QStringList({"G:Fleece", "2", "G:Locks", "3"}));
    // The filter has to go before the next step, which expects Bellies, a group it hides.
    view->Filter().Clear();

    view->SetGroupFooters(TcxGroupFooters::gfAll);
    EXPECT_EQ(Rows(view).mid(0, 3), QStringList({"G:Bellies", "1", "F:Bellies"}));
    EXPECT_EQ(Cell(view, 2, colNet), "50.00");

    // At two levels each level has its footers, the inner ones first.
    view->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
    // Each inner group holds a single record here, so only the two grade footers appear, each
    // after the last record of its grade.
    view->SetGrouping({colGrade, colDescription});
    EXPECT_EQ(Rows(view),
              QStringList({"G:AAA", "G:Bellies", "1", "G:Fleece", "0", "G:Locks", "4", "F:AAA",
                           "G:BBB", "G:Fleece", "2", "G:Locks", "3", "F:BBB"}));
    // Row 7 is the AAA footer: 50 + 100 + 30.
    EXPECT_EQ(Cell(view, 7, colNet), "180.00");
}

TEST_F(GroupedViewTest, FormOverwritesTheWeightedPriceAfterEverySummaryPass)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeDeliveryView(form);
    // Net, price, spent: the footer's and each group's.
    const int net = view->AddFooterSummaryItem(colNet, TcxSummaryKind::skSum, Weight);
    const int price = view->AddFooterSummaryItem(colPrice, TcxSummaryKind::skSum, Weight);
    const int spent = view->AddFooterSummaryItem(colSpent, TcxSummaryKind::skSum, Weight);
    view->AddGroupSummaryItem(colNet, TcxSummaryKind::skSum, Weight);
    view->AddGroupSummaryItem(colPrice, TcxSummaryKind::skAverage, Weight);
    view->AddGroupSummaryItem(colSpent, TcxSummaryKind::skSum, Weight);
    int passes = 0;
    // Replaces the averaged price by spent divided by net. A net of zero leaves the value as it
    // was, which avoids the division. The parameters hide the outer variables of the same names,
    // since group positions differ in meaning from footer items.
    auto weigh = [](std::vector<QVariant>& values, int net, int price, int spent) {
        if (values[size_t(net)].toDouble() != 0)
            values[size_t(price)] =
                values[size_t(spent)].toDouble() / values[size_t(net)].toDouble();
    };
    // Runs after the view has computed its sums, so the written price is what gets shown. Writing
    // values from in here does not start another pass, or the count of one expected below would
    // not hold.
    view->OnAfterSummary = [&] {
        ++passes;
        const double netSum = view->FooterSummaryValue(net).toDouble();
        if (netSum != 0)
            view->SetFooterSummaryValue(price, view->FooterSummaryValue(spent).toDouble() / netSum);
        view->ForEachGroup([&](TmvcxGridGroup& group) { weigh(group.SummaryValues, 0, 1, 2); });
    };
    view->Regroup();
    form.show();
    // Pending events are handled before the count is read, so a pass put off until then would be
    // counted too.
    QApplication::processEvents();
    EXPECT_EQ(passes, 1) << "one pass for the whole set-up, as the view shows";

    // Deliveries of 100 at 800 and 300 at 1,000 c/kg.
    const TmvcxGridGroup& fleece = *view->Groups()[1];
    // (80,000 + 300,000) / (100 + 300) = 950, where the plain average would give 900.
    EXPECT_EQ(view->GroupSummaryText(fleece, 1), "950.00");
    EXPECT_EQ(Cell(view, 5, colPrice), "950.00") << "shown in the group's footer";
    EXPECT_EQ(view->FooterText(colPrice), "826.00") << "413,000 over 500";
    EXPECT_EQ(view->FooterText(colNet), "500.00");
    auto* footer = view->findChild<QWidget*>("GridFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    // QRect::bottom is the last row of pixels inside the rectangle, so a footer directly below the
    // viewport starts one further down.
    EXPECT_EQ(footer->geometry().top(), view->viewport()->geometry().bottom() + 1)
        << "under the rows";

    // An edit runs another pass: 300 becomes 100, the spent figure stays.
    const int before = passes;
    // Row 4 must be record 2 for the edit to hit the 300 delivery; otherwise the figures that
    // follow would be meaningless, so the test stops here.
    ASSERT_EQ(view->RecordIndexAtRow(4), 2);
    EXPECT_TRUE(view->model()->setData(view->model()->index(4, colNet), 100.0, Qt::EditRole));
    EXPECT_DOUBLE_EQ(Source.Records[2][colNet].toDouble(), 100.0);
    // Only asks for at least one more pass, not for an exact number.
    EXPECT_GT(passes, before);
    // Spent stays at 380,000 while net falls to 100 + 100, giving 1,900. The footer's net falls
    // from 500 to 300. The group is fetched anew rather than read through the earlier reference.
    EXPECT_EQ(view->GroupSummaryText(*view->Groups()[1], 1), "1,900.00");
    EXPECT_EQ(view->FooterText(colNet), "300.00");

    // A text the form writes is shown as written.
    view->SetFooterSummaryValue(price, QStringLiteral("n/a"));
    EXPECT_EQ(view->FooterText(colPrice), "n/a");
    view->SetShowFooter(false);
    // Hiding the footer keeps the widget, which is why the pointer found earlier can still be
    // asked.
    EXPECT_FALSE(footer->isVisible());
}

TEST_F(GroupedViewTest, ColumnAddedAtRunTime)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeDeliveryView(form);
    form.show();
    const QStringList rows = Rows(view);

    // A quality measured on each delivery, its column made after the view was shown.
    const double micron[] = {19.5, 21.0, 20.5, 23.0, 22.0};
    // Each record gains a seventh field at index 6, which is colBales + 1, the field the new
    // column is linked to.
    for (size_t i = 0; i < Source.Records.size(); ++i)
        Source.Records[i].append(micron[i]);
    TmvcxGridColumn& quality = view->CreateColumn("DeliveryViewQuality1Column");
    view->LinkColumn(quality, colBales + 1, TcxValueType::vtFloat);
    quality.Caption = "Micron";
    view->AddGroupSummaryItem(quality.Index, TcxSummaryKind::skAverage, "0.00;-0.00");
    view->AddFooterSummaryItem(quality.Index, TcxSummaryKind::skAverage, "0.00;-0.00");

    // Indexes start at zero, so six columns plus the new one make colBales + 2 = 7 sections.
    EXPECT_EQ(view->horizontalHeader()->count(), colBales + 2);
    EXPECT_EQ(view->model()->headerData(quality.Index, Qt::Horizontal).toString(), "Micron");
    EXPECT_EQ(Rows(view), rows) << "the rows stay";
    // The cell shows the bare value 19.5 because the two-decimal format belongs to the summary
    // items. The Fleece footer averages 19.5 and 20.5 to 20.00, and the grid footer has 106 / 5 =
    // 21.20.
    EXPECT_EQ(Cell(view, 3, quality.Index), "19.5");
    EXPECT_EQ(Cell(view, 5, quality.Index), "20.00") << "the group's footer";
    EXPECT_EQ(view->FooterText(quality.Index), "21.20");

    // Grouping by the new column works as by any other.
    view->SetGrouping({quality.Index});
    // All five measurements differ, so each record gets a group of its own, the lowest value
    // first.
    EXPECT_EQ(view->Groups().size(), 5u);
    EXPECT_EQ(view->Groups()[0]->DisplayText, "19.5");

    // The form's quality columns go with their items before a rebuild.
    view->RemoveFooterSummaryItems(0);
    view->RemoveGroupSummaryItems(0);
    EXPECT_EQ(view->FooterText(quality.Index), "");
}

TEST_F(GroupedViewTest, ExpandAndCollapseAll)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    view->SetGrouping({colGrade, colDescription});
    view->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
    form.show();
    QApplication::setActiveWindow(&form);
    view->setFocus();
    const int all = view->RowCount();
    // Two grades, five descriptions within them, five records and two grade footers. Descriptions
    // have no footer, holding one record each.
    ASSERT_EQ(all, 14);

    // The focused record gives way to its top group's row.
    view->setCurrentIndex(view->model()->index(4, colNet));
    // Row 4 is record 0, of grade AAA, so after the collapse the focus should be on row 0, the AAA
    // group.
    ASSERT_EQ(view->RecordIndexAtRow(4), 0);
    view->FullCollapse();
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:BBB"})) << "closed groups hide their footers";
    EXPECT_EQ(view->currentIndex().row(), 0);

    // Opening one level shows its inner groups closed; a change of the records keeps them so.
    view->SetGroupExpanded(const_cast<TmvcxGridGroup&>(*view->Groups()[1]), true);
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:BBB", "G:Fleece", "G:Locks", "F:BBB"}));
    Source.DataChanged();
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:BBB", "G:Fleece", "G:Locks", "F:BBB"}));

    // The keys and a double click open and close the focused group.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:BBB", "G:Fleece", "2", "G:Locks", "F:BBB"}));
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->RowCount(), 5);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(view->model()->index(0, colNet)).center());
    // The inner groups of AAA are still closed from FullCollapse, so Fleece follows Bellies
    // directly with no record between them.
    EXPECT_EQ(Rows(view).mid(0, 3), QStringList({"G:AAA", "G:Bellies", "G:Fleece"}));

    view->FullExpand();
    EXPECT_EQ(view->RowCount(), all);
    Source.DataChanged();
    EXPECT_EQ(view->RowCount(), all) << "groups built again open as all were";

    // Showing a record opens the groups above it.
    view->FullCollapse();
    // Returns the view row of the record after opening what hides it. Only BBB and its Locks open;
    // AAA and Fleece stay closed, which puts record 3 on row 4.
    const int row = view->ShowRecord(3);
    EXPECT_EQ(view->RecordIndexAtRow(row), 3);
    EXPECT_EQ(Rows(view), QStringList({"G:AAA", "G:BBB", "G:Fleece", "G:Locks", "3", "F:BBB"}));
}

TEST_F(GroupedViewTest, KeysAndEditsActOnTheRecordOfTheFocusedRow)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    view->SetGrouping({colDescription});
    form.show();
    QApplication::setActiveWindow(&form);
    view->setFocus();

    // Row 2 is the Fleece group row, where neither Delete nor Insert may change the source.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Source.Records.size(), 5u) << "a group row holds no record to delete";
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(Source.Records.size(), 5u);

    // Row 4 shows record 2, the second fleece delivery, not the record of the fourth row.
    view->setCurrentIndex(view->model()->index(4, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(Source.Records.size(), 4u);
    // Only record 2 had a net weight of 300, so its absence shows that the right record was
    // deleted.
    for (const auto& record : Source.Records)
        EXPECT_NE(record[colNet].toDouble(), 300.0);
    // Deleting record 2 moves the later ones down by one, so the two Locks deliveries are now
    // records 2 and 3.
    EXPECT_EQ(Rows(view), QStringList({"G:Bellies", "1", "G:Fleece", "0", "G:Locks", "2", "3"}));

    // A description edited in the cell moves the delivery to its new group once the editor
    // has closed, and the focus goes with it.
    view->setCurrentIndex(view->model()->index(3, colDescription));
    view->edit(view->currentIndex());
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Locks");
    QTest::keyClick(editor, Qt::Key_Return);
    // Regrouping waits until the editor has closed, so events must run before the rows are read.
    QApplication::processEvents();
    EXPECT_EQ(Source.Records[0][colDescription], "Locks");
    // Fleece had lost its other delivery already, so the group disappears when record 0 leaves it.
    // Within Locks the records stand in source order.
    EXPECT_EQ(Rows(view), QStringList({"G:Bellies", "1", "G:Locks", "0", "2", "3"}));
    EXPECT_EQ(view->RecordIndexAtRow(view->currentIndex().row()), 0);
}

TEST_F(GroupedViewTest, LayoutIsKeptAsThePlainViewKeepsIt)
{
    const QString storage = "Software\\Mor-Vane\\Grids";
    const QString key = storage + "\\TfrmDeliveryHost:tvDelivery";
    // The form's grouped view with its kept layout restored and shown.
    auto open = [&](TfrmDeliveryHost& form) {
        TmvcxGroupedTableView* view = MakeView(form);
        view->SetGrouping({colDescription});
        // Without automatic widths a section keeps the width it is given, so 133 can be compared
        // exactly after restoring.
        view->SetColumnAutoWidth(false);
        view->SetStorageName(storage);
        view->SetPersistent(true);
        form.show();
        return view;
    };
    {
        TfrmDeliveryHost form;
        TmvcxGroupedTableView* view = open(form);
        view->horizontalHeader()->resizeSection(colNet, 133);
        // moveSection takes visual positions; colBales serves as one because no section has been
        // moved yet.
        view->horizontalHeader()->moveSection(colBales, 0);
        view->setColumnHidden(colGrade, true);
        EXPECT_EQ(view->StorageKey(), key);
    }
    EXPECT_TRUE(QvOs::TUserRegistry().KeyExists(key)) << "stored as the view went";

    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = open(form);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(colNet), 133);
    EXPECT_EQ(view->horizontalHeader()->visualIndex(colBales), 0);
    EXPECT_TRUE(view->isColumnHidden(colGrade));
    // Three groups and five records: the restored layout concerns columns and leaves the grouping
    // as set.
    EXPECT_EQ(Rows(view).size(), 8) << "the groups as built";
    // Persistence ends before the second form is destroyed, since destroying a view with it on is
    // what stored the layout above.
    view->SetPersistent(false);
}

TEST_F(GroupedViewTest, DetailRecordsStandUnderTheirRecordWhileItIsOpen)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    // Bale lots by description and grade: two under Fleece AAA, one under Locks BBB, one of a
    // grade no delivery has.
    TListDataSource lots;
    lots.Records = {{"Fleece", "AAA", "Lot 1"},
                    {"Locks", "BBB", "Lot 2"},
                    {"Fleece", "AAA", "Lot 3"},
                    {"Fleece", "CCC", "Lot 4"}};
    // The two lists pair up by position: description with field 0 and grade with field 1, and a
    // lot belongs to a delivery only if both match. Lot 4 is Fleece but of grade CCC, so it stands
    // under no delivery yet.
    view->SetDetailLevel(&lots, {colDescription, colGrade}, {0, 1});
    view->AddDetailColumn("Lot", 2).Caption = "Lot";
    form.show();
    // Shows a detail row as master record and lot, such as "0>Lot 1". Details are tested for first
    // because RecordIndexAtRow gives -1 for them; group rows come out as "-1" too.
    const auto rows = [view] {
        QStringList shown;
        for (int row = 0; row < view->RowCount(); ++row)
            shown << (view->DetailRecordAtRow(row) >= 0
                          ? QString("%1>%2")
                                .arg(view->MasterRecordAtRow(row))
                                .arg(view->DetailDisplayText(view->DetailRecordAtRow(row), 0))
                          : QString::number(view->RecordIndexAtRow(row)));
        return shown;
    };
    EXPECT_EQ(rows(), QStringList({"0", "1", "2", "3", "4"})) << "closed at first";
    // Details can be asked for while the record is closed. The extra parentheses keep the macro
    // from splitting the braced list at its comma.
    EXPECT_EQ(view->DetailRecords(0), (std::vector<int>{0, 2}));
    EXPECT_TRUE(view->DetailRecords(1).empty());

    view->SetAllRecordsExpanded(true);
    EXPECT_EQ(rows(), QStringList({"0", "0>Lot 1", "0>Lot 3", "1", "2", "3", "3>Lot 2", "4"}));
    EXPECT_FALSE(view->RecordExpanded(1)) << "a record without details does not open";
    EXPECT_EQ(view->RecordIndexAtRow(1), -1) << "a detail row is no record of the view";
    EXPECT_FALSE(view->model()->flags(view->model()->index(1, 0)) & Qt::ItemIsSelectable);

    // One record closed by hand; the details follow their source and the groups.
    view->SetRecordExpanded(3, false);
    lots.Records.push_back({"Bellies", "AAA", "Lot 5"});
    lots.DataChanged();
    view->SetGrouping({colGrade});
    // Record 1 had no lots when all records were opened, yet it shows Lot 5 at once: the open-all
    // choice also holds for records that gain details later. Record 3, closed by hand, stays
    // closed through the source change and the regrouping.
    EXPECT_EQ(rows(),
              QStringList({"-1", "0", "0>Lot 1", "0>Lot 3", "1", "1>Lot 5", "4", "-1", "2", "3"}));

    // The sign beside a record with details opens and closes it.
    view->SetGrouping({});
    view->SetAllRecordsExpanded(false);
    const QRect cell = view->visualRect(view->model()->index(0, colDescription));
    // The offset of 6 by 4 pixels from the cell's corner lands on the sign; a change to its size
    // or place must keep that point on it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(6, 4));
    EXPECT_TRUE(view->RecordExpanded(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, colDescription)).topLeft() +
                          QPoint(6, 4));
    EXPECT_FALSE(view->RecordExpanded(0));
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_TRUE(view->RecordExpanded(0));

    // A record whose key changes takes the details of its new key.
    view->SetAllRecordsExpanded(true);
    Source.Records[0][colGrade] = "CCC";
    Source.DataChanged();
    // Record 0 is now Fleece CCC, which matches only the lot at index 3.
    EXPECT_EQ(view->DetailRecords(0), (std::vector<int>{3}));
    EXPECT_EQ(rows().mid(0, 2), QStringList({"0", "0>Lot 4"}));

    // The lots are declared after the form and so are destroyed before it; detaching them here
    // keeps the view from pointing at a source that is gone.
    view->SetDetailLevel(nullptr, {}, {});
    EXPECT_EQ(rows(), QStringList({"0", "1", "2", "3", "4"}));
}

TEST_F(GroupedViewTest, TheFormDecidesWhatEachRecordAddsToTheFooterAndWhatACountShows)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeDeliveryView(form);
    const int count = view->AddFooterSummaryItem(colPrice, TcxSummaryKind::skCount, Weight);
    const int spent = view->AddFooterSummaryItem(colSpent, TcxSummaryKind::skSum, Weight);
    view->AddFooterSummaryItem(colNet, TcxSummaryKind::skMax, Weight);
    view->AddGroupSummaryItem(colSpent, TcxSummaryKind::skSum, Weight);
    QList<std::pair<int, int>> asked;
    // Grade BBB stays out of the footer, not out of the groups.
    view->OnFooterSummaryRecord = [&](int aItem, int aRecord, QVariant& aValue) {
        asked << std::pair{aItem, aRecord};
        if (Source.Records[size_t(aRecord)][colGrade] == "BBB")
            aValue = QVariant();
    };
    view->OnAfterSummary = [&] {
        // 109,000 / 4 = 27,250. Once written over, the count item is shown with its number format.
        view->SetFooterSummaryValue(count, view->FooterSummaryValue(spent).toDouble() / 4);
    };
    form.show();
    view->Summarize();
    EXPECT_EQ(view->FooterText(colSpent), "109,000.00") << "80,000 + 20,000 + 9,000";
    // The largest net weight among the AAA deliveries; record 2 with 300 has been left out.
    EXPECT_EQ(view->FooterText(colNet), "100.00");
    EXPECT_EQ(view->FooterText(colPrice), "27,250.00") << "a count the form replaced is a figure";
    // Fleece keeps both its deliveries, 80,000 + 300,000, although one is of grade BBB.
    EXPECT_EQ(view->GroupSummaryText(*view->Groups()[1], 0), "380,000.00");
    EXPECT_FALSE(asked.contains(std::pair{count, 0})) << "counts are not asked";

    view->OnAfterSummary = nullptr;
    view->Summarize();
    // All five records count, including the two BBB ones, as the record handler is not asked about
    // counts and cannot leave them out. The untouched count appears as a plain 5 despite the
    // item's two-decimal format.
    EXPECT_EQ(view->FooterText(colPrice), "5") << "a count left alone counts the records";
}

TEST_F(GroupedViewTest, TheFormOrdersGroupsAndTheRecordsOfEachGroupWhileGrouped)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    int changes = 0;
    QObject::connect(view, &TmvcxGroupedTableView::GroupingChanged, [&] { ++changes; });
    // Locks first, then the rest by name; records by grade, BBB first.
    view->OnCompare = [](int aColumn, int, const QVariant& a, int,
                         const QVariant& b) -> std::optional<int> {
        if (aColumn == colDescription) {
            const bool lockA = a == "Locks";
            const bool lockB = b == "Locks";
            // Exactly one of the two is Locks, and that one goes first; two equal descriptions
            // fall through to the comparison by name and give zero.
            if (lockA != lockB)
                return lockA ? -1 : 1;
            return QString::compare(a.toString(), b.toString());
        }
        if (aColumn == colGrade)
            return -QString::compare(a.toString(), b.toString());
        return std::nullopt;
    };
    form.show();
    view->SetGrouping({colDescription});
    // Setting the grouping already in force must not raise the signal a second time.
    view->SetGrouping({colDescription});
    EXPECT_EQ(changes, 1) << "told once per change";
    EXPECT_EQ(Rows(view),
              QStringList({"G:Locks", "3", "4", "G:Bellies", "1", "G:Fleece", "0", "2"}));
    // Sorting by grade rearranges records inside each group; Locks still leads because the
    // description comparison is unchanged.
    view->sortByColumn(colGrade, Qt::AscendingOrder);
    EXPECT_EQ(Rows(view),
              QStringList({"G:Locks", "3", "4", "G:Bellies", "1", "G:Fleece", "2", "0"}));
    // A column the form leaves alone sorts by its values.
    view->sortByColumn(colNet, Qt::DescendingOrder);
    EXPECT_EQ(Rows(view),
              QStringList({"G:Locks", "4", "3", "G:Bellies", "1", "G:Fleece", "2", "0"}));
    view->SetGrouping({});
    // Removing the grouping counts as a change, just like setting one.
    EXPECT_EQ(changes, 2);
}

#include "GroupedView_test.moc"

TEST_F(GroupedViewTest, TellsWhenTheUserOpensOrClosesAGroup)
{
    TfrmDeliveryHost form;
    TmvcxGroupedTableView* view = MakeView(form);
    view->SetGrouping({colGrade});
    form.show();
    QStringList toggled;
    QObject::connect(view, &TmvcxGroupedTableView::GroupToggled, view,
                     [&](const TmvcxGridGroup* aGroup) {
                         // Expanded already has its new value when the signal arrives, so the text
                         // tells the state after the user's action.
                         toggled << aGroup->DisplayText + (aGroup->Expanded ? " open" : " closed");
                     });
    // What a form does itself is not the user's doing.
    view->FullCollapse();
    // Leaves AAA open and BBB closed, so the key and the double click below each have something to
    // toggle.
    view->SetGroupExpanded(const_cast<TmvcxGridGroup&>(*view->Groups()[0]), true);
    EXPECT_TRUE(toggled.isEmpty());

    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, colNet));
    QTest::keyClick(view, Qt::Key_Left);
    // With AAA closed by the key and BBB never opened, only the two group rows remain and the last
    // one is BBB.
    const int bbb = view->RowCount() - 1;
    ASSERT_EQ(view->GroupAtRow(bbb)->DisplayText, "BBB");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(view->model()->index(bbb, colNet)).center());
    EXPECT_EQ(toggled, QStringList({"AAA closed", "BBB open"}));
}
