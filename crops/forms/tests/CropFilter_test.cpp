/*
 * Tests the dialog that turns ticked activity types into a filter text for the activity list.
 * Every test starts from ShownFilter, which fixes the current day before showing the dialog. Tick
 * and Ticked then write and read the ticks directly in the dialog's memory table, and GetFilter
 * gives the text that follows from them. Passing runs such a text over eight sample activities, so
 * it is checked by the rows it selects as well as by its wording.
 */
#include "crops/forms/mainwindow/CropFilterH.h"
#include "ui/controls/mvcxGrid.h"

#include "testing/QvTest.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

namespace {

// Fixed, because the to-do condition puts this day into the filter text and the sample dates lie
// around it.
const QDate Today(2026, 3, 1);

// The dialog as the history form shows it, its first showing done.
std::unique_ptr<TFrmCropFilter> ShownFilter()
{
    auto filter = std::make_unique<TFrmCropFilter>();
    filter->SetToday(Today);
    filter->show();
    return filter;
}

// Sets every row, so types not in aTypes lose their tick and no earlier state carries over. A type
// the dialog does not list is ignored.
void Tick(TFrmCropFilter& aFilter, std::initializer_list<int> aTypes)
{
    TMvMemTable& rows = aFilter.mtblFilterActivityTypes;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        rows.SetFieldValue("Ticked",
                           std::find(aTypes.begin(), aTypes.end(),
                                     rows.FieldValue("ActivityTypeID").toInt()) != aTypes.end());
        rows.Post();
    }
}

// The types come in the table's row order, not in the order they were ticked.
QList<int> Ticked(TFrmCropFilter& aFilter)
{
    QList<int> types;
    TMvMemTable& rows = aFilter.mtblFilterActivityTypes;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldValue("Ticked").toBool())
            types << rows.FieldValue("ActivityTypeID").toInt();
    return types;
}

// The activity list's rows that a filter text lets through, as the list's memory table reads
// it: type, status (2 done, 1 to do) and date.
QList<int> Passing(const QString& aFilter)
{
    TMvMemTable list;
    list.AddField("ActivityHistoryID", TFieldType::ftInteger);
    list.AddField("ActivityTypeID", TFieldType::ftInteger);
    list.AddField("ActivityStatusID", TFieldType::ftInteger);
    list.AddField("ActivityDate", TFieldType::ftDateTime);
    list.Open();
    const struct
    {
        int Id, Type, Status;
        QDate Date;
    } rows[] = {{1, 20, 2, {2026, 1, 5}}, {2, 20, 1, {2026, 4, 1}}, {3, 10, 2, {2026, 2, 1}},
                {4, -4, 2, {2026, 2, 1}}, {5, 15, 2, {2025, 9, 1}}, {6, 15, 1, {2026, 3, 1}},
                {7, 30, 1, {2026, 5, 2}}, {8, 30, 2, {2026, 2, 27}}};
    // The values follow the order of the AddField calls above. The time of 9:30 puts activity 6
    // later on the fixed day itself, which the to-do condition has to include.
    for (const auto& row : rows)
        list.Insert({row.Id, row.Type, row.Status, QDateTime(row.Date, QTime(9, 30))});
    list.SetFilter(aFilter);
    // An empty text switches filtering off, so all eight rows pass.
    list.SetFiltered(!aFilter.isEmpty());
    QList<int> ids;
    for (list.First(); !list.Eof(); list.Next())
        ids << list.FieldValue("ActivityHistoryID").toInt();
    return ids;
}

} // namespace

TEST(CropFilter, TheFirstShowingListsEveryTypeTicked)
{
    auto filter = ShownFilter();
    EXPECT_EQ(filter->windowTitle(), "Show Activity Types");
    EXPECT_EQ(Ticked(*filter),
              (QList<int>{1, 15, -3, 20, 25, 26, 30, 50, 65, 10, 75, 99, 55, 3, 4, 2}));
    // With everything ticked the text is empty instead of naming all sixteen types.
    EXPECT_EQ(filter->GetFilter(), "");
    EXPECT_FALSE(filter->MakeRed());
    EXPECT_EQ(Passing(filter->GetFilter()).size(), 8);

    TmvcxTableView& view = *filter->viewActivityFilter;
    EXPECT_TRUE(view.isColumnHidden(1)) << "the type id";
    // Row 12, counted from 0, is type 55 in the order above. It alone is compared with blue here;
    // row 11 has no colour of its own.
    EXPECT_EQ(view.DisplayText(12, 2), "To Do Activities");
    EXPECT_EQ(view.model()->index(12, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0, 0, 0xFF));
    EXPECT_FALSE(view.model()->index(11, 2).data(Qt::ForegroundRole).isValid());
}

TEST(CropFilter, TheTicksGiveTheFilterTextTheListReads)
{
    struct TCase
    {
        const char* Name;
        std::initializer_list<int> Types;
        QString Filter;
        QList<int> Passing;
    };
    // Type 10 brings -4 along, and the types follow the dialog's order with a comma after each,
    // the last included. Without 55 only status 2 passes, so activity 2 of type 20 drops out. With
    // 55 the status condition gives way to the date: activity 5 passes by its type 15, and 2 and 7
    // by their dates. No ticks give a type that no sample row has.
    const TCase cases[] = {
        {"spraying and harvests, done",
         {20, 10},
         "(ActivityTypeID in (20,10,-4,)) AND ActivityStatusID=2",
         {1, 3, 4}},
        {"to-do activities alone", {55}, "(ActivityDate >= '2026-03-01')", {2, 6, 7}},
        {"planting or to do",
         {15, 55},
         "(ActivityTypeID in (15,))or(ActivityDate >= '2026-03-01')",
         {2, 5, 6, 7}},
        {"nothing", {}, "ActivityTypeID=-5", {}},
    };
    auto filter = ShownFilter();
    // One dialog serves all cases, since Tick sets each row anew.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Tick(*filter, c.Types);
        const QString text = filter->GetFilter();
        EXPECT_EQ(text, c.Filter);
        EXPECT_TRUE(filter->MakeRed());
        EXPECT_EQ(Passing(text), c.Passing);
    }
}

TEST(CropFilter, CancelPutsBackTheTicksOfThatShowing)
{
    auto filter = ShownFilter();
    Tick(*filter, {20});
    filter->btnSave->click();
    EXPECT_EQ(filter->result(), int(mrOk));

    filter->show();
    filter->UntickAllClick();
    EXPECT_TRUE(Ticked(*filter).isEmpty());
    filter->btnCancel->click();
    EXPECT_EQ(filter->result(), int(mrCancel));
    // Back to the ticks this showing began with, {20} as saved before, and not to the full set of
    // the first showing.
    EXPECT_EQ(Ticked(*filter), QList<int>{20});
    EXPECT_EQ(filter->GetFilter(), "(ActivityTypeID in (20,)) AND ActivityStatusID=2");

    filter->show();
    filter->TickAllClick();
    filter->btnSave->click();
    EXPECT_EQ(filter->GetFilter(), "");
}

TEST(CropFilter, AClickOnTheTickTurnsItOver)
{
    auto filter = ShownFilter();
    TmvcxTableView& view = *filter->viewActivityFilter;
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view. Column 0 holds the tick, and row 0 is type 1.
    const QRect cell = view.visualRect(view.model()->index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(Ticked(*filter).contains(1)) << "Open Season unticked";
    // One of the sixteen ticks is gone and the others are untouched.
    EXPECT_EQ(Ticked(*filter).size(), 15);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(Ticked(*filter).contains(1));
}
