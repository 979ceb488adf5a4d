// The to-do list in the crop main window's centre over a small farm: the open activities of
// every location with their ticks, the worksheets of the ticked ones printed with the list's
// filter and groups kept, the blank worksheets' choices, opening an activity and coming back,
// and closing the list.

#include "crops/forms/history/CropActivityToDoListH.h"
#include "crops/forms/history/CropActivityToDoListReportSelectionH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/forms/tests/CropPdfTestSupport.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/model/CropTypesX.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "testing/rows/RowBatch.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Qv.UI.Images.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using TToDo = TfrmCropActivityToDoList;

// Farm 1 with North and South in season 1. Activities: 10 a spraying still to do on North, 11 a
// planting done on both with a growth stage, 12 a harvest still to come on North with two
// produce items (rows of the same job), 13 a monitoring in progress on South.
class CropActivityToDoListTest : public CropActivityTest
{
protected:
    // Order matters here: tables and rows come first, then the form classes, then the host window,
    // and the list is opened last so that it is built over the finished farm. When the base class
    // skips the test nothing below is made, and TearDown meets null pointers, which it can reset
    // without harm.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        fLocale = std::make_unique<TCropTestLocale>();
        CreateTables({"Act", "GroPer", "AStat"});
        // The activities below refer to these status ids. Scheduled and In Progress count as open
        // for the list, while the Completed planting is the row the tests expect to be missing.
        for (const auto& [id, name] : {std::pair{1, "Scheduled"}, std::pair{2, "Completed"},
                                       std::pair{3, "In Progress"}, std::pair{4, "Template"}})
            Insert("AStat", {{"ActivityStatusID", id}, {"ActivityStatus", name}});
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Description", "Hectare"},
                            {"Abbrev", "ha"},
                            {"Factor", 10000.0}});
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Farm 1"}});
        // Both paddocks are 40 in unit 2, the hectare inserted above, and lie wholly in season 1,
        // so no area has to be split or converted.
        for (const auto& [id, name] : {std::pair{1, "North"}, std::pair{2, "South"}}) {
            Insert("Paddock", {{"PaddockID", id},
                               {"PaddockName", name},
                               {"PropertyID", 1},
                               {"ParentPaddockID", 0},
                               {"ArableArea", 40.0},
                               {"TotalArea", 40.0},
                               {"CropArea", 40.0},
                               {"TotalAreaUnitID", 2},
                               {"Season1ID", 1},
                               {"Season1Percent", 100.0}});
            Insert("SeasPad", {{"SeasonID", 1}, {"PaddockID", id}});
        }
        Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
        Insert("CropSeasons",
               {{"SeasonID", 1}, {"CropTypeID", 1}, {"SeasonDescription", "Wheat 26"}});
        // The month becomes the first day of that month in 2026, and the type also serves as the
        // ActivityID. Job 13 has status 3, In Progress, which shows that open means more than
        // scheduled.
        const struct
        {
            int32_t ID;
            int32_t Type;
            const char* Name;
            int Month;
            int32_t Status;
            int32_t Paddock;
        } activities[] = {{10, CropActivityType::Spraying, "Spray", 5, casScheduled, 1},
                          {11, CropActivityType::Planting, "Sowing", 4, casCompleted, 1},
                          {12, CropActivityType::Harvesting, "Harvest", 11, casScheduled, 1},
                          {13, CropActivityType::Monitoring, "Aphid count", 6, 3, 2}};
        // The paddock rows need keys of their own, so this counter runs 1 to 4 in the order of the
        // array, independent of the job numbers 10 to 13.
        int32_t padActHist = 0;
        for (const auto& a : activities) {
            Insert("AH", {{"ActivityHistoryID", a.ID},
                          {"ActivityTypeID", a.Type},
                          {"ActivityID", a.Type},
                          {"Activity", a.Name},
                          {"SeasonID", 1},
                          {"ActivityDate", QvTest::StoredDateTime(
                                               *fDb, QDateTime(QDate(2026, a.Month, 1), QTime()))},
                          {"ActivityStatusID", a.Status},
                          {"ActivityArea", 40.0}});
            Insert("PAH", {{"PadActHistID", ++padActHist},
                           {"ActivityHistoryID", a.ID},
                           {"PaddockID", a.Paddock},
                           {"PropertyID", 1},
                           {"ActivityArea", 40.0},
                           {"ActivityAreaInHectares", 40.0},
                           {"CropArea", 40.0}});
        }
        // This growth stage hangs on the completed planting, job 11, with a target date in July.
        // It gives the first test something that has a due date and still must not be listed.
        Insert("VarGStg", {{"VarietyID", 7}, {"GrowthStageID", 1}, {"GrowthStage", "Tillering"}});
        Insert("GroStgH", {{"ActivityHistoryID", 11},
                           {"VarietyID", 7},
                           {"GrowthStageID", 1},
                           {"TargetDate",
                            QvTest::StoredDateTime(*fDb, QDateTime(QDate(2026, 7, 1), QTime()))}});
        // The two produce rows join harvest 12, so the list shows three records for that one job:
        // Harvest, APW and Feed. With Spray and Aphid count that makes the five records the tests
        // count on.
        for (const auto& [id, name] : {std::pair{1, "APW"}, std::pair{2, "Feed"}}) {
            Insert("YieldType", {{"YieldTypeID", id},
                                 {"ActivityID", 10},
                                 {"ProduceName", name},
                                 {"HarvestUnitID", 2}});
            Insert("YldH", {{"ActivityHistoryID", 12}, {"YieldTypeID", id}});
        }
        // Only the blank worksheets use this activity. Its test row is expected to print there as
        // one line, Zinc Zn ppm.
        Insert("Act", {{"ActivityID", 50}, {"Activity", "Soil test"}, {"ActivityTypeID", 50}});
        Insert("ActTestList",
               {{"ActivityID", 50}, {"Name", "Zinc"}, {"ShortName", "Zn"}, {"MeasureUnit", "ppm"}});

        // A plain test form stands in for the history, so that closing the list has something to
        // put in the centre.
        RegisterCropFormClass(CropActivityHistoryFormClass, [](QWidget* aOwner) {
            return new TTestCentreForm(TCropCentreFormClass::cfcActivityHistory, aOwner);
        });
        // The factory keeps the form it makes in fActivityForm, so a test can see that the
        // spraying was opened and then close it. It captures this fixture, so the registration
        // must not outlive it; TearDown replaces it with an empty one.
        RegisterCropFormClass(
            QStringLiteral("TFrmCropActivityCultSprayPlant"), [this](QWidget* aOwner) {
                fActivityForm = new TTestCentreForm(TCropCentreFormClass::cfcActivity, aOwner);
                return fActivityForm.data();
            });
        RegisterCropToDoListForm();
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        fHost->resize(1280, 800);
        fHost->show();
        OpenToDoList();
    }

    // This also runs after a skipped or failed test, so it relies on nothing the test body should
    // have finished. The modal runner is cleared first because a test that stopped early could
    // have left one behind that refers to its dead locals.
    void TearDown() override
    {
        TppReport::SetModalRunner({});
        // The window goes while its database is still there: it was given the raw pointer from
        // fDb, which the base class looks after.
        fHost.reset();
        for (const QString& name : {CropActivityHistoryFormClass, CropToDoListFormClass,
                                    QStringLiteral("TFrmCropActivityCultSprayPlant")})
            RegisterCropFormClass(name, {});
        fLocale.reset();
        CropActivityTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    // Gives null when the centre holds another form or none, which is how the tests see that the
    // list has gone or come back. View() follows the pointer unchecked, so it may be used only
    // while the list is in the centre.
    TToDo* Form() const { return dynamic_cast<TToDo*>(Main().CentrePanel()->Form()); }
    TmvcxGroupedTableView& View() const { return *Form()->viewActHist; }

    // A fatal assertion leaves only this helper, not its caller. Called last in SetUp, a failure
    // still keeps the test body from running; a test that calls it again carries on after it.
    void OpenToDoList()
    {
        fHost->ShowCropActivityForm(CropActivityType::ToDoList, 0, 0);
        ASSERT_NE(nullptr, Form());
    }

    // Each record the view shows: its activity text and whether it is ticked ("+" or "-").
    QStringList Rows() const
    {
        // Records are read from the data source and not from the visible rows, so records inside a
        // closed group are included and group rows are not.
        QStringList rows;
        for (int record = 0; record < View().DataSource()->GetRecordCount(); ++record)
            rows << (View().DisplayText(record, TToDo::colSelected) == "true" ? "+" : "-") +
                        View().DisplayText(record, TToDo::colExtraActivity);
        // Sorting makes the result independent of the view's order. Plus sorts before minus, so
        // ticked rows come first, and capitals sort before small letters, which puts APW ahead of
        // Aphid count.
        rows.sort();
        return rows;
    }
    // Returns the first record with that text, or -1 after marking the test as failed. The failure
    // does not stop the test, since a fatal assertion cannot be used in a function that returns a
    // value.
    int RecordOf(const QString& aActivity) const
    {
        for (int record = 0; record < View().DataSource()->GetRecordCount(); ++record)
            if (View().DisplayText(record, TToDo::colExtraActivity) == aActivity)
                return record;
        ADD_FAILURE() << aActivity.toStdString();
        return -1;
    }
    // A record number is not a row number once the view has group rows, so ShowRecord translates
    // it before the model is asked for the cell.
    QModelIndex Cell(const QString& aActivity, int aColumn)
    {
        const int row = View().ShowRecord(RecordOf(aActivity));
        return View().model()->index(row, aColumn);
    }
    // Sends a real mouse click to the middle of the cell, so the test goes through the view's own
    // handling and not straight to the tick.
    void Click(const QString& aActivity, int aColumn)
    {
        const QModelIndex cell = Cell(aActivity, aColumn);
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, View().visualRect(cell).center());
    }

    // Runs the print; the worksheets' PDF text, a page a list.
    QList<QStringList> PrintedWorksheets(const std::function<void()>& aPrint)
    {
        // Every print uses the same file name. Removing the old file first means that a print
        // which is refused or cancelled gives an empty list and not the pages of an earlier one.
        const QString file = fFolder.filePath(QStringLiteral("ToDo.pdf"));
        QFile::remove(file);
        // The runner takes the place of the preview's modal run: it renders to the file and
        // closes, so the print call returns without a user. It holds references to this function's
        // locals and is therefore cleared again before they go.
        TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
            aForm.RenderToFile(1, file);
            aForm.close();
        });
        aPrint();
        TppReport::SetModalRunner({});
        return QFile::exists(file) ? PdfPages(file) : QList<QStringList>();
    }

    std::unique_ptr<TCropTestLocale> fLocale;
    std::unique_ptr<TFrmCropsMain> fHost;
    // A guarded pointer, which turns null by itself when the window deletes the form.
    QPointer<TTestCentreForm> fActivityForm;
    QTemporaryDir fFolder;
};

} // namespace

// Goes from what is listed, through a changed filter, to the ways of ticking: the mouse, the space
// bar and the two menu items. The ticks carry over from one step to the next, so the order of the
// steps matters.
TEST_P(CropActivityToDoListTest, ListsTheOpenActivitiesOfEveryLocationEachTickedByItself)
{
    EXPECT_EQ("To Do List", Main().Heading()->text());
    // Done activities and growth stages stay out; the harvest's produce rows share its job.
    EXPECT_EQ(QStringList({"+APW", "+Aphid count", "+Feed", "+Harvest", "+Spray"}), Rows());
    EXPECT_EQ("Scheduled", View().DisplayText(RecordOf("Spray"), TToDo::colActivityStatus));
    EXPECT_EQ("In Progress", View().DisplayText(RecordOf("Aphid count"), TToDo::colActivityStatus));
    // APW and Harvest show the same job number, 12, which proves that they are rows of one job and
    // not separate activities.
    EXPECT_EQ(View().DisplayText(RecordOf("APW"), TToDo::colActivityHistoryID),
              View().DisplayText(RecordOf("Harvest"), TToDo::colActivityHistoryID));
    EXPECT_EQ(QColor(Qt::blue),
              Cell("Spray", TToDo::colActivity).data(Qt::ForegroundRole).value<QColor>())
        << "an activity still to do";

    // A history filter given to the table does not bring them back.
    TMvMemTable& table = Form()->GridTable();
    // This filter takes the spraying away and says nothing of status, yet the completed planting
    // stays out. Leaving out finished work therefore does not depend on the filter's text.
    table.SetFilter(QStringLiteral("ActivityTypeID<>20"));
    EXPECT_EQ(QStringList({"+APW", "+Aphid count", "+Feed", "+Harvest"}), Rows());
    // Spray comes back under this filter, since its status is 1, and the steps below need it
    // listed.
    table.SetFilter(QStringLiteral("([ActivityStatusId] <> 2) and ([ActivityTypeId] <> -3)"));

    // APW shares job 12 with Harvest and Feed. A tick kept by job number would change all three,
    // so the expected result has just the one minus.
    Click("APW", TToDo::colSelected);
    EXPECT_EQ(QStringList({"+Aphid count", "+Feed", "+Harvest", "+Spray", "-APW"}), Rows())
        << "a twin of the job is ticked by itself";
    Click("Spray", TToDo::colActivityDate);
    EXPECT_EQ(QStringList({"+Aphid count", "+Feed", "+Harvest", "+Spray", "-APW"}), Rows())
        << "another column ticks nothing";
    // The current cell is in the date column, where a click ticks nothing; the space bar still
    // turns the tick of the row.
    View().setCurrentIndex(Cell("Feed", TToDo::colActivityDate));
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_EQ(QStringList({"+Aphid count", "+Harvest", "+Spray", "-APW", "-Feed"}), Rows());

    Form()->miUnselectAll->trigger();
    EXPECT_EQ(QStringList({"-APW", "-Aphid count", "-Feed", "-Harvest", "-Spray"}), Rows());
    Form()->miSelectAll->trigger();
    EXPECT_EQ(QStringList({"+APW", "+Aphid count", "+Feed", "+Harvest", "+Spray"}), Rows());
}

// Printing narrows the list to the ticked rows for a while, so the filter, the ticks and the open
// or closed groups are noted beforehand and compared afterwards. The refusal with nothing ticked
// is tried first.
TEST_P(CropActivityToDoListTest, WorksheetsPrintTheTickedRowsAndKeepTheListAsItWas)
{
    // Grouping takes the Activity column out of the rows, and the extra column then shows the text
    // of the single activity or produce.
    Form()->SetGrouping({TToDo::colActivity});
    EXPECT_TRUE(Form()->miExpandAll->isVisible());
    EXPECT_FALSE(View().isColumnHidden(TToDo::colExtraActivity));
    EXPECT_EQ("Harvesting", View().DisplayText(RecordOf("APW"), TToDo::colActivity))
        << "produce rows gather under their harvest";
    TMvMemTable& table = Form()->GridTable();
    const QString filter = table.Filter();
    // The groups in view order, each with its state, so one comparison covers their order as well
    // as which are closed.
    const auto groupState = [this] {
        QStringList state;
        for (const auto& group : View().Groups())
            state << group->DisplayText + (group->Expanded ? " open" : " closed");
        return state;
    };
    {
        // With no ticks the button must stop at a message. The answerer lives only in this block,
        // so it is gone before the real print starts.
        Form()->miUnselectAll->trigger();
        TBoxAnswerer boxes;
        Form()->btnPrintWorksheets->click();
        ASSERT_EQ(1u, boxes.Shown.size());
        EXPECT_EQ("Please select at least one activity", boxes.Last().Text);
    }
    EXPECT_EQ(filter, table.Filter());
    // Ticks everything and then takes Spray off, which leaves four ticked rows but only two jobs:
    // 12 with three rows and 13 with one.
    Form()->miSelectAll->trigger();
    Click("Spray", TToDo::colSelected);
    for (const auto& group : View().Groups())
        if (group->DisplayText.contains("Harvesting"))
            View().SetGroupExpanded(*group, false);
    // One group is closed on purpose. Were they all open, a print that simply expanded everything
    // at the end would pass as well.
    const QStringList before = groupState();
    ASSERT_EQ(QStringList({"Harvesting closed", "Monitoring open", "Spraying open"}), before);

    // Both flags start as the opposite of what is expected, so the test also fails if the dialog
    // never appears.
    bool tankMixOffered = false;
    bool typesOffered = true;
    // The handler has to be in place before the button is clicked, because the click does not
    // return until the dialog is closed.
    WhenShown<TfrmCropActivityToDoListReportSelection>(
        [&](TfrmCropActivityToDoListReportSelection& aDialog) {
            // isHidden tells whether the panel itself was hidden, whatever the state of its
            // parents, which isVisible would mix in.
            tankMixOffered = !aDialog.pnlIncTankMixes->isHidden();
            typesOffered = !aDialog.pnlRadioBtns->isHidden();
            aDialog.chkTankMixes->setChecked(true);
            aDialog.btnOK->click();
        });
    const QList<QStringList> pages =
        PrintedWorksheets([this] { Form()->btnPrintWorksheets->click(); });
    EXPECT_TRUE(tankMixOffered);
    EXPECT_FALSE(typesOffered);
    EXPECT_TRUE(Main().Store().ToDoPrintSettings().IncludeTankMixes);
    // The pages are joined into one text, so a job number is found on whichever page it was
    // printed and its count covers the whole print.
    const QString text = [&pages] {
        QStringList all;
        for (const QStringList& page : pages)
            all << page;
        return all.join('\n');
    }();
    EXPECT_TRUE(text.contains("Job No: 12")) << text.toStdString();
    EXPECT_TRUE(text.contains("Job No: 13")) << text.toStdString();
    EXPECT_FALSE(text.contains("Job No: 10")) << "the unticked spraying";
    // Three ticked rows belong to job 12. A worksheet made per row would give a count of 3.
    EXPECT_EQ(1, int(text.count("Job No: 12"))) << "the harvest once, its produce rows with it";

    EXPECT_EQ(filter, table.Filter());
    EXPECT_TRUE(table.Filtered());
    EXPECT_NE(nullptr, View().DataSource()) << "the view is bound again";
    EXPECT_EQ(QStringList({"+APW", "+Aphid count", "+Feed", "+Harvest", "-Spray"}), Rows());
    EXPECT_EQ(before, groupState());
}

// The list's own print goes through the other preview form, so the test reads the page text from
// the report in memory and needs no PDF.
TEST_P(CropActivityToDoListTest, TheListPrintsEveryGroupOpenWithoutItsTicks)
{
    Form()->SetGrouping({TToDo::colActivity});
    for (const auto& group : View().Groups())
        if (group->DisplayText == "Harvesting")
            View().SetGroupExpanded(*group, false);
    std::vector<QStringList> pages;
    QString caption;
    // The lines are copied out while the preview is open, as the report is reached through it.
    // Closing it at the end lets the click on the print button return.
    WhenShown<TMvRPPreviewForm>([&](TMvRPPreviewForm& aPreview) {
        caption = aPreview.windowTitle();
        const auto& printed = aPreview.Report().Pages;
        for (int n = 0; printed && n < printed->PageCount(); ++n)
            pages.push_back(printed->Page(n).TextLines());
        aPreview.close();
    });
    Form()->btnPrintList->click();
    EXPECT_EQ("To Do List", caption);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(pages.empty());
    const QString text = pages.front().join('\n');
    EXPECT_EQ("To Do List", pages.front().value(0));
    EXPECT_TRUE(pages.front().last().endsWith("Produced by Quorvel Cropping"))
        << "today's date and the program's name at the foot";
    // Only the year is looked for, so the check does not depend on how the date is written.
    EXPECT_TRUE(pages.front().last().contains(QString::number(QDate::currentDate().year())))
        << pages.front().last().toStdString();
    EXPECT_TRUE(text.contains("Job No")) << text.toStdString();
    // The tick column is left out of the print but must be visible again in the view afterwards,
    // as the hidden check below shows.
    EXPECT_FALSE(text.contains("Selected")) << text.toStdString();
    EXPECT_TRUE(text.contains("APW")) << "the closed group is printed open";
    EXPECT_FALSE(View().isColumnHidden(TToDo::colSelected));
    // Harvesting was the one group closed before the print, so it must be closed now and the
    // others open: the print opened it for the paper alone.
    for (const auto& group : View().Groups())
        EXPECT_EQ(group->DisplayText != "Harvesting", group->Expanded)
            << group->DisplayText.toStdString();
}

TEST_P(CropActivityToDoListTest, ClickingTheGroupedActivityHeaderTurnsTheGroupsRoundAsTheyWere)
{
    Form()->SetGrouping({TToDo::colActivity});
    for (const auto& group : View().Groups())
        if (group->DisplayText == "Harvesting")
            View().SetGroupExpanded(*group, false);
    const auto groups = [this] {
        QStringList state;
        for (const auto& group : View().Groups())
            state << group->DisplayText + (group->Expanded ? " open" : " closed");
        return state;
    };
    ASSERT_EQ(QStringList({"Harvesting closed", "Monitoring open", "Spraying open"}), groups());
    // The extra column stands in the grouped column's place, under its caption.
    QHeaderView* header = View().horizontalHeader();
    ASSERT_FALSE(header->isSectionHidden(TToDo::colExtraActivity));
    // Aims at the middle of the extra column's header. The viewport position allows for sideways
    // scrolling, which the plain section position would not.
    const auto clickHeader = [header] {
        const int at = header->sectionViewportPosition(TToDo::colExtraActivity) +
                       header->sectionSize(TToDo::colExtraActivity) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(at, header->height() / 2));
    };
    // The first click turns the groups from ascending to descending. Harvesting moves from first
    // to last and is still closed, so the state belongs to the group and not to its place.
    clickHeader();
    EXPECT_EQ(QStringList({"Spraying open", "Monitoring open", "Harvesting closed"}), groups());
    // A second click restores the first order, again with Harvesting closed.
    clickHeader();
    EXPECT_EQ(QStringList({"Harvesting closed", "Monitoring open", "Spraying open"}), groups());
}

TEST_P(CropActivityToDoListTest, TheUserShowsAndHidesColumnsFromTheHeaderAndTheListKeepsThem)
{
    EXPECT_EQ(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter),
              View()
                  .model()
                  ->headerData(TToDo::colActivityHistoryID, Qt::Horizontal, Qt::TextAlignmentRole)
                  .value<Qt::Alignment>())
        << "the Job No header reads from the left";
    EXPECT_EQ(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter),
              Cell("Spray", TToDo::colActivityHistoryID)
                  .data(Qt::TextAlignmentRole)
                  .value<Qt::Alignment>())
        << "over centred numbers";

    // Raises the header's context menu as a right click would and reads its items, plus for a
    // column that is shown. The menu stays open, so the caller closes it. Without a menu the
    // failure is recorded and an empty list returned, since the lambda must return a value.
    const auto offered = [this] {
        emit View().horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = View().QuickCustomizationMenu();
        QStringList items;
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return items;
        }
        for (const QAction* item : menu->actions())
            items << (item->isChecked() ? "+" : "-") + item->text();
        return items;
    };
    // The tick and the history's figures are not offered; the location is, though hidden.
    EXPECT_EQ(QStringList({"+Job No", "+Date", "+Activity", "+Area (ha)", "-Location", "+Due Date",
                           "+Status"}),
              offered());
    // Valid only after offered() has raised the menu. Triggering the item turns the hidden
    // location column on, so later lists have plus in front of Location.
    QMenu* menu = View().QuickCustomizationMenu();
    for (QAction* item : menu->actions())
        if (item->text() == "Location")
            item->trigger();
    menu->close();
    EXPECT_FALSE(View().isColumnHidden(TToDo::colLocation));

    // While grouped by Activity its column stands down and its stand-in is never offered.
    Form()->SetGrouping({TToDo::colActivity});
    // Activity is missing altogether, neither plus nor minus, while the list is grouped by it. It
    // returns once the grouping is emptied.
    EXPECT_EQ(QStringList({"+Job No", "+Date", "+Area (ha)", "+Location", "+Due Date", "+Status"}),
              offered());
    View().QuickCustomizationMenu()->close();
    Form()->SetGrouping({});
    EXPECT_TRUE(offered().contains("+Activity"));
    View().QuickCustomizationMenu()->close();

    // The list opened again shows the location as the user left it.
    Form()->btnClose->click();
    // Runs the deletions that closing only posted, so the old form is gone before the list is
    // opened again and the column can only come from the kept settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenToDoList();
    EXPECT_FALSE(View().isColumnHidden(TToDo::colLocation));
    EXPECT_TRUE(offered().contains("+Location"));
    View().QuickCustomizationMenu()->close();
}

TEST_P(CropActivityToDoListTest, AGroupTheUserClosesStaysClosedWhenTheKeptStateIsPutBack)
{
    Form()->SetGrouping({TToDo::colActivity});
    int harvesting = -1;
    // Group headings are rows of the view but not records, so the search goes by row; GroupAtRow
    // gives null for an ordinary row.
    for (int row = 0; row < View().RowCount(); ++row)
        if (const TmvcxGridGroup* group = View().GroupAtRow(row);
            group && group->DisplayText == "Harvesting")
            harvesting = row;
    // Stops here when the group was not found, as the double click below needs a real row.
    ASSERT_GE(harvesting, 0);
    // A double click on the heading closes the group the way a user does, unlike the other tests,
    // which call SetGroupExpanded.
    QTest::mouseDClick(
        View().viewport(), Qt::LeftButton, {},
        View().visualRect(View().model()->index(harvesting, TToDo::colDueDate)).center());
    const auto closed = [this] {
        QStringList names;
        for (const auto& group : View().Groups())
            if (!group->Expanded)
                names << group->DisplayText;
        return names;
    };
    ASSERT_EQ(QStringList({"Harvesting"}), closed());

    // Whatever opens the groups meanwhile, the kept state has the group closed.
    View().FullExpand();
    // The expansion above was not the user's doing. Had it been taken into the kept state,
    // restoring would leave Harvesting open and the check below would fail.
    Form()->RestoreGridState();
    EXPECT_EQ(QStringList({"Harvesting"}), closed());
}

TEST_P(CropActivityToDoListTest, TypingAJobNoFocusesItsRow)
{
    // Reads the job number from the current row whichever column has the focus, and gives an empty
    // text when there is no current cell.
    const auto focusedJob = [this] {
        const QModelIndex current = View().currentIndex();
        return current.isValid() ? View()
                                       .model()
                                       ->index(current.row(), TToDo::colActivityHistoryID)
                                       .data()
                                       .toString()
                                 : QString();
    };
    View().setFocus();
    // Starts on job 10 and in the date column, so reaching 13 needs a real move and shows that the
    // search does not need the Job No column to be current.
    View().setCurrentIndex(Cell("Spray", TToDo::colActivityDate));
    // Both keys arrive within the keyboard interval and so count as one search for 13, not one for
    // 1 and another for 3.
    QTest::keyClicks(&View(), "13");
    EXPECT_EQ("13", focusedJob());
    EXPECT_EQ("Aphid count",
              View().DisplayText(View().RecordIndexAtRow(View().currentIndex().row()),
                                 TToDo::colExtraActivity));
    // A pause starts a new search; a job that is not listed moves nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClicks(&View(), "12");
    EXPECT_EQ("12", focusedJob());
    // Without this wait the new keys would be added to the last search, making 1211 of 12 and 11.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClicks(&View(), "11");
    EXPECT_EQ("12", focusedJob()) << "the completed planting is not listed";
}

TEST_P(CropActivityToDoListTest, TheCloseImageAndTheHelpLinkFollowTheScale)
{
    // The shared images have to exist before the buttons are arranged, since that is when the
    // close button gets its icon. They are freed at the end; the checks between are not fatal, so
    // that line is reached even if one fails.
    CreateQvImages();
    // A move to a monitor of another resolution arranges the buttons again.
    Form()->HostMonitorDpiChanged(96, 96);
    EXPECT_FALSE(Form()->btnClose->icon().isNull()) << "the shared collection's close image";
    QFrame& panel = *Form()->pnlPrintButtons;
    // Makes the layout place its children now; otherwise the geometry read next could still be the
    // old one.
    panel.layout()->activate();
    const QRect link = Form()->lnkHelp->geometry();
    // What remains to the right of the link is the panel's width less the link's left edge and
    // width, and it must be 20 scaled for the monitor.
    EXPECT_EQ(Form()->ScaleValue(20), panel.width() - link.x() - link.width());
    // One pixel of difference is allowed, because the centre of an even height is rounded.
    EXPECT_LE(std::abs(link.center().y() - panel.rect().center().y()), 1);
    FreeQvImages();
}

// Presses OK three times in the same dialog. The first is refused for want of a type, the second
// for want of a test, and the third is accepted. The steps are written down as they happen and
// compared after the print, in order.
TEST_P(CropActivityToDoListTest, BlankWorksheetsAskForATypeAndForTheTestToUse)
{
    TBoxAnswerer boxes;
    QStringList steps;
    WhenShown<TfrmCropActivityToDoListReportSelection>(
        [&](TfrmCropActivityToDoListReportSelection& aDialog) {
            steps << QString("types %1, tank mixes %2")
                         .arg(aDialog.pnlRadioBtns->isHidden() ? "hidden" : "shown",
                              aDialog.pnlIncTankMixes->isHidden() ? "hidden" : "shown");
            aDialog.btnOK->click();
            // Choosing this type is what brings up the test chooser; the button is found by its
            // object name.
            aDialog.findChild<QRadioButton*>("rgpActivityItem5")->click();
            steps << QString("test chooser %1")
                         .arg(aDialog.pnlSelectTest->isHidden() ? "hidden" : "shown");
            aDialog.btnOK->click();
            // After the refusal the focus should be on the test combo. The guard gives an empty
            // name when nothing has the focus, so the comparison fails instead of the program.
            steps << QString("focus on %1")
                         .arg(aDialog.focusWidget() ? aDialog.focusWidget()->objectName()
                                                    : QString());
            aDialog.lucmbTests->setCurrentText("Soil test");
            aDialog.btnOK->click();
        });
    const QList<QStringList> pages =
        PrintedWorksheets([this] { Form()->btnPrintBlankWorksheets->click(); });
    EXPECT_EQ(QStringList(
                  {"types shown, tank mixes hidden", "test chooser shown", "focus on lucmbTests"}),
              steps);
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Please select at least one Activity to print", boxes.Shown[0].Text);
    EXPECT_EQ("Please select the Test Activity to print", boxes.Shown[1].Text);
    // Fatal, since the first page is read by index just below.
    ASSERT_FALSE(pages.isEmpty());
    // On a list of lines contains() wants a whole line, so the title and the test row must each
    // stand as a line of their own.
    EXPECT_TRUE(pages[0].contains("Soil test")) << pages[0].join('\n').toStdString();
    EXPECT_TRUE(pages[0].contains("Zinc Zn ppm")) << pages[0].join('\n').toStdString();
}

TEST_P(CropActivityToDoListTest, AnActivityOpensFromTheListAndClosingItBringsTheListBack)
{
    // Worked out once, so that the click and the double click land on the same spot of the same
    // cell.
    const QPoint at = View().visualRect(Cell("Spray", TToDo::colActivity)).center();
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, at);
    // Set by the factory registered in SetUp, so a value here means the spraying's own form class
    // was asked for.
    ASSERT_TRUE(fActivityForm);
    EXPECT_EQ(fActivityForm.data(), Main().CentrePanel()->Form());
    // The window already notes the to-do list as the form to show next, and that is what brings it
    // back when the activity closes.
    EXPECT_EQ(cdfActivityToDoList, Main().NextFpnlCentreForm());
    fActivityForm->close();
    // The closed form is deleted by a posted event; it is run here so that the list is back before
    // it is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(nullptr, Form()) << "the list is back";
    EXPECT_EQ("To Do List", Main().Heading()->text());

    // Its own Close gives the centre to the history, the tree's selection cleared.
    Form()->btnClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CropActivityHistoryFormClass, Main().CentreFormClass());
    EXPECT_EQ(cdfActivityHistory, Main().NextFpnlCentreForm());
    // Walks the whole tree, nested nodes too as far as Next reaches them, so a selection left on
    // any visited location is reported by its name.
    TMvTreeView* tree = Main().LocationTree();
    for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
        EXPECT_FALSE(node->MultiSelected) << node->StringData2.toStdString();
}

// Parameterised tests run only when instantiated; this does so for the database engines.
QV_ON_EACH_ENGINE(CropActivityToDoListTest);
