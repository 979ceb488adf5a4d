// The activity history view over a small farm in the crop main window: the type and date
// filters and how they join, the projected rows drawn blue and left out of the totals, the
// per-hectare footers, the planting types in and out of support mode, grouping by activity
// type, the products under their activities, and the print.

#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/history/CropActivityHistoryP.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropFilterH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/forms/tests/CropSupportModeTestSupport.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/model/CropTypesX.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/os/UserRegistry.h"
#include "testing/rows/RowBatch.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

using TCol = TFrmCropActivityHistory::TColumn;

// The widgets painted while it lives.
class TPaintedWidgets : public QObject
{
public:
    // Installed on the application, the filter sees the events of every widget in the window, not
    // only of one. Qt takes it off again when this object is destroyed.
    TPaintedWidgets() { qApp->installEventFilter(this); }
    // The pointers serve only to be compared and are not followed, as a painted widget may be
    // deleted before the test looks here.
    QSet<QObject*> Widgets;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint)
            Widgets.insert(aWatched);
        // False lets the paint go on to its widget; true would swallow it and change what is being
        // watched.
        return false;
    }
};

// Farm 1 with North (40 ha) and South (30 ha) in season 1. Completed: 10 the open season, 11 a
// planting on North (initial), 14 a re-planting on South (partial), 17 a general income on
// South. Not actual yet: 12 a scheduled harvest with one produce item, 15 a scheduled spray of
// 100 a hectare, 16 a completed spray dated tomorrow.
class CropActivityHistoryTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Act", "GroPer", "AStat"});
        // Activities fall at midnight, so the lower bound '2024-04-01' just takes in the sowing of
        // that day.
        const auto date = [this](const QDate& aDate) {
            return QvTest::StoredDateTime(*fDb, QDateTime(aDate, QTime(0, 0)));
        };
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Description", "Hectare"},
                            {"Abbrev", "ha"},
                            {"Factor", 10000.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 6},
                            {"Description", "Kilogram"},
                            {"Abbrev", "kg"},
                            {"Factor", 1.0}});
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Farm 1"}});
        const struct
        {
            int32_t ID;
            const char* Name;
            double Area;
        } paddocks[] = {{1, "North", 40}, {2, "South", 30}};
        for (const auto& p : paddocks) {
            Insert("Paddock", {{"PaddockID", p.ID},
                               {"PaddockName", p.Name},
                               {"PropertyID", 1},
                               {"ParentPaddockID", 0},
                               {"ArableArea", p.Area},
                               {"TotalArea", p.Area},
                               {"CropArea", p.Area},
                               {"TotalAreaUnitID", 2},
                               {"Season1ID", 1},
                               {"Season1Percent", 100.0}});
            Insert("SeasPad", {{"SeasonID", 1}, {"PaddockID", p.ID}});
        }
        Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
        Insert("CropSeasons",
               {{"SeasonID", 1}, {"CropTypeID", 1}, {"SeasonDescription", "Wheat 24"}});
        // Taken from the current date, so activity 16 always lies ahead: it is marked completed
        // and still must not count as actual.
        const QDate tomorrow = QDate::currentDate().addDays(1);
        // A Paddock of 0 stands for both paddocks and is used by the open season alone. The
        // subtype tells an initial planting from a partial re-plant.
        const struct
        {
            int32_t ID;
            int32_t Type;
            const char* Name;
            QDate Date;
            int32_t Status;
            double CostPerHa;
            double IncomePerHa;
            int32_t Paddock;
            int32_t SubType;
        } activities[] = {
            {10,
             CropActivityType::OpenSeason,
             "Open Season",
             {2024, 3, 1},
             casCompleted,
             0,
             0,
             0,
             0},
            {11,
             CropActivityType::Planting,
             "Sowing",
             {2024, 4, 1},
             casCompleted,
             50,
             0,
             1,
             ptInitialPlant},
            {14,
             CropActivityType::Planting,
             "Resow",
             {2024, 5, 1},
             casCompleted,
             10,
             0,
             2,
             ptPartialReplant},
            {17, CropActivityType::General, "Agistment", {2024, 5, 10}, casCompleted, 0, 20, 2, 0},
            {12, CropActivityType::Harvesting, "Harvest", {2024, 11, 1}, casScheduled, 20, 0, 1, 0},
            {15, CropActivityType::Spraying, "Knockdown", {2024, 6, 1}, casScheduled, 100, 0, 1, 0},
            {16, CropActivityType::Spraying, "Late spray", tomorrow, casCompleted, 5, 0, 1, 0}};
        // Runs on across both loops, so the keys stay unique: the open season takes 1 and 2, the
        // sowing 3.
        int32_t padActHist = 0;
        for (const auto& a : activities) {
            // The type number serves as ActivityID too. For the harvest that is 10, the number the
            // YieldType row below refers to.
            Insert("AH", {{"ActivityHistoryID", a.ID},
                          {"ActivityTypeID", a.Type},
                          {"ActivityID", a.Type},
                          {"Activity", a.Name},
                          {"SeasonID", 1},
                          {"ActivityDate", date(a.Date)},
                          {"ActivityStatusID", a.Status},
                          {"ActivityCostPerHectare", a.CostPerHa},
                          {"ActivityIncomePerHectare", a.IncomePerHa}});
            for (int32_t paddock : {1, 2}) {
                // Leaves out the paddock an activity doesn't lie on, so each activity but the open
                // season ends with a single row: 40 ha on North or 30 ha on South.
                if (a.Paddock != 0 && a.Paddock != paddock)
                    continue;
                const double area = paddock == 1 ? 40 : 30;
                Insert("PAH", {{"PadActHistID", ++padActHist},
                               {"ActivityHistoryID", a.ID},
                               {"PaddockID", paddock},
                               {"PropertyID", 1},
                               {"ActivityArea", area},
                               {"ActivityAreaInHectares", area},
                               {"CropArea", area},
                               {"ActivitySubTypeID", a.SubType}});
            }
        }
        Insert("YieldType", {{"YieldTypeID", 1},
                             {"ActivityID", 10},
                             {"ProduceName", "APW"},
                             {"HarvestUnitID", 6},
                             {"IsPrimary", true}});
        Insert("YldH", {{"ActivityHistoryID", 12},
                        {"YieldTypeID", 1},
                        {"YieldPerHectare", 2.5},
                        {"AvgPricePerHarvestUnit", 300.0},
                        {"ActivityIncomePerHectare", 750.0},
                        {"ProcessingCostPerHarvestUnit", 4.0},
                        {"FreightCostPerHarvestUnit", 6.0}});
        Insert("Product", {{"ProductID", 1}, {"ProductName", "Urea"}});
        Insert("ProdH", {{"ActivityHistoryID", 11},
                         {"ProductID", 1},
                         {"Rate", 80.0},
                         {"RateUnitID", 6},
                         {"DominantRate", 0}});

        // These dates are static and outlive a form, so they are cleared before the window makes
        // one; otherwise the dates of an earlier test would filter this one's list.
        TFrmCropActivityHistory::LastHistoryFromDate = {};
        TFrmCropActivityHistory::LastHistoryToDate = {};
        // The form shares fSupport with the fixture, so a test can switch the mode while the form
        // is open.
        RegisterCropFormClass(CropActivityHistoryFormClass, [this](QWidget* aOwner) {
            return new TFrmCropActivityHistory(aOwner, fSupport);
        });
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        fHost->resize(1280, 800);
        fHost->show();
        ASSERT_NE(nullptr, Form()) << "the history is the centre's default";
        fList = dynamic_cast<TCropActivityHistoryList*>(Main().HistoryList());
        Child<QCheckBox>(Main(), "chkCurrentSeasons")->setChecked(true);
        Child<QCheckBox>(Main(), "chkClosedSeasons")->setChecked(true);
        TMvTreeView* tree = Main().LocationTree();
        // Selects every node below the top level, then loads once, so each test starts from the
        // full list of nine rows.
        for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
            node->MultiSelected = node->Level() > 0;
        Main().DoActivityHistoryByLocation();
    }

    void TearDown() override
    {
        fHost.reset();
        RegisterCropFormClass(CropActivityHistoryFormClass, {});
        CropActivityTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    // Asked anew on each call because the centre can change its form during a test. It is null
    // while the centre holds a form of another class.
    TFrmCropActivityHistory* Form() const
    {
        return dynamic_cast<TFrmCropActivityHistory*>(Main().CentrePanel()->Form());
    }
    TmvcxGroupedTableView* View() const { return Form()->viewActHist; }

    // The rows shown: "G:" and a group's text, ">" and a product, else the Activity column's
    // text (the extra column's while grouped) and "*" for a blue row.
    QStringList Shown() const
    {
        // Reads the rows as the view lays them out, with group and product rows between the
        // records, so a row's number here is not a record's number.
        TmvcxGroupedTableView* view = View();
        // While the list is grouped by activity that column is hidden and the extra one takes its
        // place, so the text is read from whichever is on view.
        const int activity =
            view->isColumnHidden(TCol::colActivity) ? TCol::colExtraActivity : TCol::colActivity;
        QStringList rows;
        for (int row = 0; row < view->RowCount(); ++row) {
            // Group rows and product rows must be told apart first; only what is left is an
            // activity with a cell of its own to read.
            if (const TmvcxGridGroup* group = view->GroupAtRow(row)) {
                rows << "G:" + group->DisplayText;
            } else if (view->DetailRecordAtRow(row) >= 0) {
                rows << ">" + view->DetailDisplayText(view->DetailRecordAtRow(row), 1);
            } else {
                const QModelIndex cell = view->model()->index(row, activity);
                // A cell with no colour of its own gives an invalid QColor, which doesn't equal
                // blue, so it gets no mark.
                const bool blue = cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue);
                rows << cell.data().toString() + (blue ? "*" : "");
            }
        }
        return rows;
    }
    QString Footer(TCol aColumn) const { return View()->FooterText(aColumn); }
    // Formats an expected figure with the view's own format and settings, so the tests compare
    // amounts and don't depend on how the locale writes them.
    QString Money(double aValue) const
    {
        return MvFormatSettings::FormatFloat(View()->CurrencyDisplayFormat(), aValue,
                                             View()->FormatSettings());
    }
    // Ticks exactly the filter dialog's rows of the types, then OK.
    void FilterTypes(const QList<int32_t>& aTypes)
    {
        // Queued before the click, because the click opens the dialog and comes back only after it
        // has closed. The job then runs in the dialog's own event loop and fills it in from
        // inside.
        QTimer::singleShot(0, [this, aTypes] {
            TFrmCropFilter* filter = Form()->ActivityFilterForm();
            TMvMemTable& rows = filter->mtblFilterActivityTypes;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                rows.Edit();
                // Written for every row, so ticks left from an earlier use of the dialog are taken
                // off as well.
                rows.SetFieldValue("Ticked",
                                   aTypes.contains(rows.FieldValue("ActivityTypeID").toInt()));
                rows.Post();
            }
            filter->btnSaveClick();
        });
        QTest::mouseClick(Form()->btnFilter, Qt::LeftButton);
    }

    // Declared ahead of fHost along with the support mode. Members are destroyed in reverse order,
    // so both are still there should the window go only with the fixture.
    TCropTestLocale fLocale;
    std::shared_ptr<TTestSupportMode> fSupport = std::make_shared<TTestSupportMode>();
    std::unique_ptr<TFrmCropsMain> fHost;
    TCropActivityHistoryList* fList = nullptr;
    TBoxAnswerer fBoxes;
};

} // namespace

TEST_P(CropActivityHistoryTest, TypeAndDateFiltersJoinWithAndAndPartTheList)
{
    TFrmCropActivityHistory& form = *Form();
    // An invalid date stands for an empty picker. The four cases cover a start alone, an end
    // alone, both, and neither, which must leave no filter at all.
    const struct
    {
        QDate From, To;
        QString Filter;
    } cases[] = {
        {{2024, 4, 1}, {}, "(ActivityDate>='2024-04-01')"},
        {{}, {2024, 5, 1}, "(ActivityDate<='2024-05-01 23:59:59')"},
        {{2024, 4, 1},
         {2024, 5, 1},
         "(ActivityDate>='2024-04-01' and ActivityDate<='2024-05-01 23:59:59')"},
        {{}, {}, ""},
    };
    for (const auto& c : cases) {
        // The picker's minimum is how it holds "no date", so a missing bound is set to that value
        // and not to a null date.
        form.dtFilter1->setDateTime(c.From.isValid() ? c.From.startOfDay()
                                                     : form.dtFilter1->minimumDateTime());
        form.dtFilter2->setDateTime(c.To.isValid() ? c.To.startOfDay()
                                                   : form.dtFilter2->minimumDateTime());
        // Called directly so the test needn't wait for the timer that a change in a picker starts.
        form.BuildDateFilter(true);
        EXPECT_EQ(form.DateFilter(), c.Filter);
        EXPECT_EQ(fList->mtActHistGrid.Filter(), c.Filter);
        // An empty text must also switch filtering off, not just leave nothing to filter by.
        EXPECT_EQ(fList->mtActHistGrid.Filtered(), !c.Filter.isEmpty());
    }
    form.dtFilter1->setDateTime(QDate(2024, 4, 1).startOfDay());
    form.dtFilter2->setDateTime(QDate(2024, 5, 1).startOfDay());
    form.BuildDateFilter(true);
    // The open season of 1 March lies before the range and the agistment of 10 May after it. The
    // resow of 1 May is kept because the upper bound runs to 23:59:59.
    EXPECT_EQ(Shown(), QStringList({"Sowing", ">Urea", "Resow (Partial Re-plant)"}))
        << "the To day whole";

    // Plantings and spraying, completed, within the dates.
    FilterTypes({CropActivityType::Planting, CropActivityType::Spraying});
    // Planting is 15 and spraying 20. The text is compared whole, commas and spacing included, so
    // a change in how its parts are put together shows up here.
    EXPECT_EQ(form.ActivityTypeFilter(), "(ActivityTypeID in (15,20,)) AND ActivityStatusID=2");
    EXPECT_EQ(fList->mtActHistGrid.Filter(),
              "(ActivityTypeID in (15,20,)) AND ActivityStatusID=2and(ActivityDate>='2024-04-01' "
              "and ActivityDate<='2024-05-01 23:59:59')");
    // The button is marked while a type filter is in force, and the mark must go when all the
    // types are ticked again.
    EXPECT_TRUE(form.btnFilter->property("MakeRed").toBool());
    // No spray comes in although its type is ticked: one is only scheduled, the other dated
    // tomorrow, and both lie outside the dates.
    EXPECT_EQ(Shown(), QStringList({"Sowing", ">Urea", "Resow (Partial Re-plant)"}));

    // Every type again: the dates alone.
    FilterTypes({1, 15, -3, 20, 25, 26, 30, 50, 65, 10, 75, 99, 55, 3, 4, 2});
    // With all types ticked the type part disappears altogether. A type missing from the list
    // above would be unticked by FilterTypes and leave a filter behind.
    EXPECT_EQ(fList->mtActHistGrid.Filter(), form.DateFilter());
    EXPECT_FALSE(form.btnFilter->property("MakeRed").toBool());

    // The dates live on in the next view of this program run.
    Main().CentrePanel()->Form()->close();
    // Lets the window finish with the closed form and put a new one in its place before Form() is
    // asked again.
    QApplication::processEvents();
    ASSERT_NE(nullptr, Form());
    EXPECT_EQ(Form()->dtFilter1->dateTime().date(), QDate(2024, 4, 1));
    EXPECT_EQ(Form()->dtFilter2->dateTime().date(), QDate(2024, 5, 1));
    // The new view follows the list once the old one has gone.
    Form()->BuildDateFilter(true);
    EXPECT_EQ(Shown(), QStringList({"Sowing", ">Urea", "Resow (Partial Re-plant)"}));
    // Clears both dates through the pickers of the new view, which shows that they work the list
    // as the old ones did.
    Form()->dtFilter1->setDateTime(Form()->dtFilter1->minimumDateTime());
    Form()->dtFilter2->setDateTime(Form()->dtFilter2->minimumDateTime());
    Form()->BuildDateFilter(true);
    // Seven activities, the harvest's produce row and one product line.
    EXPECT_EQ(Shown().size(), 9);
}

// Three kinds of row count as projected: the scheduled ones, the produce row of a scheduled
// harvest, and a completed one dated after today.
TEST_P(CropActivityHistoryTest, ProjectedRowsAreBlueAndStayOutOfTheTotals)
{
    // Dated, so every row shows; the harvest's produce row follows it.
    EXPECT_EQ(Shown(), QStringList({"Open Season", "Sowing", ">Urea", "Resow (Partial Re-plant)",
                                    "Agistment", "Knockdown*", "Harvest*", "APW*", "Late spray*"}));
    // Only the two plantings' 2,000 and 300 of cost and the general's 600 of income are actual.
    EXPECT_EQ(Footer(TCol::colCostForArea), Money(2300));
    // The agistment's 20 on South's 30 ha. Had the projected rows counted, the harvest, the
    // knockdown and the late spray would have added 800, 4,000 and 200 to the cost.
    EXPECT_EQ(Footer(TCol::colIncomeForArea), Money(600));
    const double area = Main().SelectedCropArea();
    // The area is a divisor in the next lines, so the test stops here if nothing is selected.
    ASSERT_GT(area, 0);
    // The per-hectare footer is the total over the selected crop area, not the sum or the mean of
    // the column's figures.
    EXPECT_EQ(Footer(TCol::colActivityCostPerHectare), Money(2300 / area));
    EXPECT_EQ(Footer(TCol::colActivityIncomePerHectare), Money(600 / area));

    // On no crop area the per-hectare footers read 0.
    Main().SetSelectedCropAreas(0, 0);
    // New areas alone don't redo the footers here; the view is told to sum up again.
    View()->Summarize();
    EXPECT_EQ(Footer(TCol::colActivityCostPerHectare), Money(0));
    EXPECT_EQ(Footer(TCol::colActivityIncomePerHectare), Money(0));

    // An open season shows no area or cost; a planting no income; the general its income.
    const auto cell = [this](const QString& aActivity, TCol aColumn) {
        // Looks a row up by its text in the activity column, so it works only while the list is
        // ungrouped. A row that isn't found gives "?", which can't be mistaken for a blank cell.
        for (int row = 0; row < View()->RowCount(); ++row)
            if (View()->model()->index(row, TCol::colActivity).data().toString() == aActivity)
                return View()->model()->index(row, aColumn).data().toString();
        return QString("?");
    };
    EXPECT_EQ(cell("Open Season", TCol::colSumActivityAreaInHectares), "");
    EXPECT_EQ(cell("Sowing", TCol::colSumActivityAreaInHectares), "40");
    EXPECT_EQ(cell("Sowing", TCol::colIncomeForArea), "");
    EXPECT_EQ(cell("Agistment", TCol::colIncomeForArea), Money(600));
    // The captions are built by the same locale helper the form goes by, so the test holds under
    // any currency.
    EXPECT_EQ(View()->Column(TCol::colActivityCostPerHectare).Caption,
              TQvLocaleFormatController().FormatHelpers()->CurrencyText("Exp / ha"));
    EXPECT_EQ(View()->Column(TCol::colCostForArea).Caption,
              TQvLocaleFormatController().FormatHelpers()->CurrencyText("Exp Total"));
}

// There are two ways to a new filter: a change in a picker waits for a timer, while a calendar
// that closes applies the dates there and then.
TEST_P(CropActivityHistoryTest, ClosingAPickersCalendarAppliesTheDatesAtOnce)
{
    TFrmCropActivityHistory& form = *Form();
    QCalendarWidget* calendar = form.dtFilter1->calendarWidget();
    // The calendar sits in a popup window of its own, so it is that window that is shown, checked
    // and hidden.
    calendar->window()->show();
    calendar->setSelectedDate(QDate(2024, 4, 1));
    // The key goes to the day grid inside the calendar, where Return takes the selected day and
    // closes the popup.
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    ASSERT_FALSE(calendar->window()->isVisible());
    EXPECT_FALSE(form.tmrDateFilterChange->isActive()) << "no wait for the typing pause";
    EXPECT_EQ(form.DateFilter(), "(ActivityDate>='2024-04-01')");
    EXPECT_EQ(fList->mtActHistGrid.Filter(), form.DateFilter());
    EXPECT_FALSE(Shown().contains("Open Season"));

    // Closed without a day picked, the dates as the pickers hold them count.
    form.dtFilter1->setDateTime(form.dtFilter1->minimumDateTime());
    // Setting the picker by code starts the wait, and the test needs it running to show that the
    // closing calendar ends it.
    ASSERT_TRUE(form.tmrDateFilterChange->isActive());
    calendar->window()->show();
    calendar->window()->hide();
    // A timer left running would apply the same dates a second time.
    EXPECT_FALSE(form.tmrDateFilterChange->isActive());
    // The picker is back at its minimum, which counts as no date, so nothing is filtered.
    EXPECT_EQ(form.DateFilter(), "");
    EXPECT_TRUE(Shown().contains("Open Season"));
}

TEST_P(CropActivityHistoryTest, TheFormPaintsNothingWhileAFilterOrANewScaleApplies)
{
    TFrmCropActivityHistory& form = *Form();
    QList<bool> painting;
    // The reset is signalled while the rows are being replaced, so the slot notes whether the form
    // could paint at that very moment.
    const QMetaObject::Connection reset =
        QObject::connect(View()->model(), &QAbstractItemModel::modelReset, &form,
                         [&] { painting << form.updatesEnabled(); });
    FilterTypes({CropActivityType::Planting});
    // The slot writes to a local list, and the form goes on living after the test body, so the
    // connection is cut as soon as it has served.
    QObject::disconnect(reset);
    EXPECT_EQ(Shown(), QStringList({"Sowing", ">Urea", "Resow (Partial Re-plant)"}));
    // Without a reset the next check would hold for an empty list and prove nothing.
    ASSERT_FALSE(painting.isEmpty());
    EXPECT_FALSE(painting.contains(true)) << "the rows change unseen";
    EXPECT_TRUE(form.updatesEnabled());

    // The main window hands a move to a monitor of another scale to its centre form.
    bool locked = false;
    // Called while the new scale is being applied, which is the only time the lock can be seen;
    // afterwards painting is on again.
    form.OnAfterMonitorDpiChanged = [&](TMvFormBase*, int, int) {
        locked = !form.updatesEnabled();
    };
    // From 96 to 192 dots an inch, twice the scale.
    Main().HostMonitorDpiChanged(96, 192);
    // The handler holds a reference to a local, so it is taken off before the test ends.
    form.OnAfterMonitorDpiChanged = nullptr;
    EXPECT_TRUE(locked);
    EXPECT_TRUE(form.updatesEnabled());
}

TEST_P(CropActivityHistoryTest, TheHistoryWaitsAsItWasWhileAnActivityFormTakesItsPlace)
{
    // A QPointer tells the two cases of this test apart: it keeps its value while the form is
    // merely set aside and turns null once the form is deleted.
    const QPointer<TFrmCropActivityHistory> history = Form();
    View()->SetGrouping({TCol::colActivity});
    const QString stored = GetCroppingGridsRegistryKey() + "\\TFrmCropActivityHistory:AH";
    // Removes what an earlier run may have stored, so that finding the key below proves it was
    // written in this test.
    QvOs::TUserRegistry().DeleteKey(stored);

    // A stand-in for an activity form.
    const QString standIn = "TTestActivityForm";
    // A bare QWidget will do, since the test is about what becomes of the history and not about
    // the form that takes its place.
    RegisterCropFormClass(standIn, [](QWidget* aOwner) { return new QWidget(aOwner); });
    ASSERT_TRUE(fHost->ShowFormInCentrePanel(nullptr, standIn, *Main().CentrePanel()));
    QApplication::processEvents();
    ASSERT_TRUE(history) << "kept while the activity form is shown";
    EXPECT_FALSE(history->isVisible());
    EXPECT_TRUE(QvOs::TUserRegistry().KeyExists(stored)) << "its layout stored as it left";

    // The activity form closes: the same history comes back, grouped as it was, with the
    // totals of the list.
    Main().ShowDefaultActivityForm(true, 0);
    QApplication::processEvents();
    // The same object as before, not a new one with the same look.
    EXPECT_EQ(Form(), history.data());
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(Form()->IsGroupedByActivity());
    // Groups stand in the order of their names, so General comes ahead of Harvesting.
    EXPECT_EQ(Shown().first(), "G:General");

    // Asked for anew, the history is made anew; the window repaints its centre alone, the
    // location tree beside it staying as drawn.
    ASSERT_TRUE(Main().LocationTree()->isVisible());
    // Made only now, so that paints from the earlier steps don't count.
    TPaintedWidgets painted;
    fHost->ShowFormInCentrePanel(nullptr, CropActivityHistoryFormClass, *Main().CentrePanel());
    // A form handed to deleteLater isn't deleted by a plain processEvents at this level, so the
    // pending deletes are sent outright.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(history);
    ASSERT_NE(nullptr, Form());
    // Paints are delivered here, and only then can the set tell what was drawn.
    QApplication::processEvents();
    EXPECT_TRUE(painted.Widgets.contains(View()->viewport())) << "the new history is drawn";
    EXPECT_FALSE(painted.Widgets.contains(Main().LocationTree()->viewport()));
    // The registrations outlast the test, so the class made up for it is taken out again.
    RegisterCropFormClass(standIn, {});
}

TEST_P(CropActivityHistoryTest, PlantingTypesAreNamedAsTheSupportModeSays)
{
    EXPECT_TRUE(Shown().contains("Sowing")) << "an initial planting is not named";
    EXPECT_TRUE(Shown().contains("Resow (Partial Re-plant)"));
    // Nothing is loaded between the switch and the next reading, so the names must be worked out
    // when a row is shown and not when it is loaded.
    fSupport->On = true;
    EXPECT_TRUE(Shown().contains("Sowing (Initial Planting)"));
    EXPECT_TRUE(Shown().contains("Resow (Partial Re-plant)"));
}

TEST_P(CropActivityHistoryTest, GroupingByActivityGathersTheRowsByType)
{
    TmvcxGroupedTableView* view = View();
    // Gives the columns as they stand from left to right, hidden ones included, by their own
    // numbers.
    const auto order = [view] {
        QList<int> columns;
        for (int at = 0; at < view->horizontalHeader()->count(); ++at)
            columns << view->horizontalHeader()->logicalIndex(at);
        return columns;
    };
    const QList<int> before = order();
    view->SetGrouping({TCol::colActivity});
    EXPECT_TRUE(view->isColumnHidden(TCol::colActivity));
    EXPECT_FALSE(view->isColumnHidden(TCol::colExtraActivity));
    // The harvest's produce row goes with the harvest; the plain texts show in the extra column.
    EXPECT_EQ(Shown(), QStringList({"G:General", "Agistment", "G:Harvesting", "Harvest*", "APW*",
                                    "G:Open Season", "Open Season", "G:Planting", "Sowing", ">Urea",
                                    "Resow", "G:Spraying", "Knockdown*", "Late spray*"}));
    // Group 1 is the second by name, after General. The row's full text puts the column's caption
    // before the group's.
    EXPECT_EQ(view->GroupRowText(*view->Groups()[1]), "Activity : Harvesting");

    view->SetGrouping({});
    EXPECT_FALSE(view->isColumnHidden(TCol::colActivity));
    EXPECT_TRUE(view->isColumnHidden(TCol::colExtraActivity));
    EXPECT_EQ(Shown().first(), "Open Season");
    // Grouped and ungrouped again, the columns stand as before, the layout kept unchanged.
    EXPECT_EQ(order(), before);
    // A second round catches a shift that would only build up from one grouping to the next.
    view->SetGrouping({TCol::colActivity});
    view->SetGrouping({});
    EXPECT_EQ(order(), before);
}

TEST_P(CropActivityHistoryTest, ProductsShowUnderTheirActivitiesUntilHidden)
{
    TFrmCropActivityHistory& form = *Form();
    EXPECT_TRUE(Shown().contains(">Urea"));
    EXPECT_EQ(form.btnToggleShowProducts->text(), "Hide");
    // The button and the menu item are two ways to one setting, so both texts are checked after a
    // click on either one's behalf.
    QTest::mouseClick(form.btnToggleShowProducts, Qt::LeftButton);
    EXPECT_FALSE(Shown().contains(">Urea"));
    EXPECT_EQ(form.btnToggleShowProducts->text(), "Show");
    EXPECT_EQ(form.miToggleShowProducts->text(), "Show Products");
    // The setting is held by the main window, outside the form, and a reload has to respect it.
    EXPECT_FALSE(Main().ShowProductsInHistory());
    // A reload keeps them hidden.
    Main().DoActivityHistoryByLocation();
    EXPECT_FALSE(Shown().contains(">Urea"));
    // Turned off by the button and on again by the menu item, which shows that both work the same
    // state.
    form.miToggleShowProducts->trigger();
    EXPECT_TRUE(Shown().contains(">Urea"));
}

TEST_P(CropActivityHistoryTest, ThePrintTitleNamesTheSelectionAndTheMargins)
{
    const QString title = Form()->PreparePrintTitle();
    // Each selected paddock as the tree names it, under its property's indent.
    TMvTreeView* tree = Main().LocationTree();
    // The expected text is built from the tree itself, in the tree's order, so it follows however
    // the nodes are named.
    QString selection = "Locations Selected:\r\n\r\n";
    for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
        if (node->MultiSelected)
            selection += "   " + node->Text() + "\r\n";
    // The selection must open the title; the margins come after it.
    EXPECT_TRUE(title.startsWith(selection + "\r\n\r\n")) << title.toStdString();
    EXPECT_TRUE(selection.contains("   North")) << selection.toStdString();
    EXPECT_TRUE(title.contains("Gross Margin on ")) << title.toStdString();
    // The print link has to be prepared before it makes its pages.
    Form()->PreparePrint();
    const std::shared_ptr<TPageStore> pages = Form()->PrintLink().CreatePages();
    ASSERT_EQ(1, pages->PageCount());
    EXPECT_TRUE(pages->Page(0).Landscape());
    const std::vector<TPageItem>& items = pages->Page(0).Items;
    // Looks for one filled box in the palette's button colour anywhere on the page, so the test
    // doesn't depend on where the captions stand.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TPageItem& aItem) {
        return aItem.Kind == TPageItemKind::Box &&
               aItem.Fill == QApplication::palette().color(QPalette::Button);
    })) << "the captions stand on the button face";
    const QStringList lines = pages->Page(0).TextLines();
    // The products under their activity; today and the maker at the foot.
    EXPECT_TRUE(lines.contains("Urea 80.00 kg/ha")) << lines.join("|").toStdString();
    // The foot is the last text on the page: today's date, then the maker.
    EXPECT_EQ(lines.last(),
              QDate::currentDate().toString("dd/MM/yyyy") + " Produced by Quorvel Cropping");
}

TEST_P(CropActivityHistoryTest, AnActivityThatCannotBeFoundIsSaidSo)
{
    // Gone from the dataset behind the list's back.
    fDb->Execute(QString("DELETE FROM %1 WHERE %2 = ?")
                     .arg(fDb->QuoteName("AH"), fDb->QuoteName("ActivityHistoryID")),
                 {15});
    // Goes by record and not by row, because OpenActivity takes a record's number and the product
    // line under the sowing shifts the rows after it.
    for (int record = 0; record < View()->DataSource()->GetRecordCount(); ++record)
        if (View()->DisplayText(record, TCol::colActivity) == "Knockdown")
            Form()->OpenActivity(record);
    // Also fails when no record is named "Knockdown", since then nothing was opened and no box
    // came up.
    ASSERT_FALSE(fBoxes.Shown.empty());
    EXPECT_EQ(fBoxes.Last().Text, "Cannot display activity. Please restart Cropping.");
    EXPECT_NE(nullptr, Form()) << "the history stays";
}

QV_ON_EACH_ENGINE(CropActivityHistoryTest);

// The worksheets name a type from the same table the grids group by, where a yield type row
// gathers under its harvest.
TEST(CropActivityHistoryRules, TypeNamesAndTheGroupsTheyGather)
{
    // Name is what a single type is called, Group what it is gathered under. The two differ only
    // for -4, the produce rows, which is why APW stands under Harvesting in the grouped list.
    struct TCase
    {
        int32_t Type;
        const char* Name;
        const char* Group;
    };
    // The cases reach from the derived types below zero through 0, which has a name of its own, to
    // the plain activities.
    for (const TCase& c :
         {TCase{-4, "Yield Type", "Harvesting"}, TCase{-3, "Growth Stage", "Growth Stage"},
          TCase{0, "Null Activity", "Null Activity"}, TCase{15, "Planting", "Planting"},
          TCase{100, "Closing Soil Moisture Balance", "Closing Soil Moisture Balance"}}) {
        EXPECT_EQ(CropActivityTypeName(c.Type), QLatin1String(c.Name)) << c.Type;
        EXPECT_EQ(CropHistoryTypeName(c.Type), QLatin1String(c.Group)) << c.Type;
    }
}
