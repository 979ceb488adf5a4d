// The cropping main window in its host over a generated farm: the trees it builds and their
// filters and captions, the ticks of an activity's paddocks, and the opening of activity forms
// by type with test forms in the centre panel.

#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/rows/RowBatch.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QScopeGuard>

namespace {

// The one access item the fixture's user holds. SetUp grants it, so the host is writable by
// default; the read-only test passes a permission with an empty list instead and expects
// HostReadOnly() to be true.
constexpr int32_t HostAccessItem = 10;

// The activity list: notes each load.
class TListDouble : public ICropActivityHistoryList
{
public:
    // Keeps a reference, not a copy: the string list must outlive this object, which the main
    // window owns once Host() has handed it over.
    explicit TListDouble(QStringList& aCalls)
        : fCalls(aCalls)
    {}
    void LoadByLocation() override { fCalls << "location"; }
    void LoadBySeason() override { fCalls << "season"; }
    void LoadByDate() override { fCalls << "date"; }
    // Totals go into the same record as the loads, so a test that compares the whole list with a
    // single entry also proves that no totals were updated in that step.
    void UpdateSummaryTotals() override { fCalls << "totals"; }
    void GetCropArea(double& aCropArea, double& aProjected) override
    {
        // Both results are written, so the caller never reads an unset value.
        aCropArea = 0;
        aProjected = 0;
    }
    // Clear and FocusActivity leave no trace in the record, so a test cannot tell from it whether
    // they were called.
    void Clear() override {}
    void FocusActivity(int32_t) override {}

private:
    QStringList& fCalls;
};

// Each node's name (its second string slot) after its level's indent.
QStringList Names(const TMvTreeView& aTree)
{
    QStringList names;
    // Follows the tree's own order from First through Next. The indent is two spaces per level, so
    // a sub-paddock at level 2 reads "    North A", and comparing the lists checks depth and order
    // as well as names.
    for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        names << QString(qsizetype(node->Level()) * 2, u' ') + node->StringData2;
    return names;
}

QStringList Ticked(const TMvTreeView& aTree)
{
    // Roots are skipped, so a ticked property does not show up here. The result is in tree order,
    // not in the order of ticking: an activity on paddocks 3, 9 and 2 gives Paddock 2, Paddock 3,
    // Paddock 9.
    QStringList ticked;
    for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->Checked() && node->Level() > 0)
            ticked << node->StringData2;
    return ticked;
}

// Clicks the node's text, as a user would.
void ClickLabel(TMvTreeView& aTree, TMvTreeNode& aNode)
{
    // A row outside the viewport could not be hit by the mouse event, so it is brought into view
    // before its rectangle is read.
    aTree.scrollToItem(&aNode);
    const QRect row = aTree.visualItemRect(&aNode);
    // The row also holds parts that are not the label, such as the indent and the tick box. The
    // scan goes right until the tree itself reports this node's label, then clicks two pixels
    // further in.
    for (int x = row.left(); x < row.right(); ++x)
        if (aTree.NodeAtLabel({x, row.center().y()}) == &aNode) {
            QTest::mouseClick(aTree.viewport(), Qt::LeftButton, Qt::NoModifier,
                              {x + 2, row.center().y()});
            return;
        }
    // Not fatal: the test goes on after this, and its later expectations fail as well because
    // nothing was clicked.
    ADD_FAILURE() << "no label for " << aNode.Text().toStdString();
}

// A farm of three properties with four paddocks each (Paddock 1 to 12) and four seasons, its
// activities, and the closed places the filters are about: Paddock 2 closed today, Paddock 9
// a year ago, "Gone Farm" yesterday; Paddock 1 has the sub-paddocks "North A" (open) and
// "North B" (closed), Paddock 3 the closed "Creek".
class CropActivityMainTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be tested for
        // here before the database is used.
        if (IsSkipped())
            return;
        CreateTables({"GroPer"});
        QvTest::TCropHistoryShape shape;
        shape.Properties = 3;
        shape.PaddocksPerProperty = 4;
        shape.Seasons = 4;
        shape.Activities = 40;
        shape.PaddocksPerActivity = 2;
        shape.ProductsPerActivity = 1;
        // Three properties of four paddocks give paddocks 1 to 12, so Farm 1 has 1 to 4, Farm 2
        // has 5 to 8 and Farm 3 has 9 to 12. The expected trees rest on these numbers.
        QvTest::GenerateCropHistory(*fDb, shape);
        const QDate today = QDate::currentDate();
        Insert("GroPer", {{"GrowingPeriodID", 1}, {"GrowingPeriod", "Winter"}});
        // No ids are given, so the order of the names matters: the caption test expects crop types
        // 2 and 3 to be Barley and Canola.
        for (const char* crop : {"Wheat", "Barley", "Canola", "Oats", "Lupins"})
            Insert("CropTypes", {{"CropType", crop}});
        // Without a WHERE, so each season gets the growing period "Winter" and its caption ends in
        // that word.
        Execute("UPDATE %1 SET %2 = 1", {"CropSeasons", "GrowingPeriodID"}, {});
        Insert("Property", {{"PropertyID", 4},
                            {"PropertyName", "Gone Farm"},
                            {"ClosedDate", today.addDays(-1).startOfDay()}});
        // Has no closing date of its own, though its farm is closed. With the closed box alone the
        // tree shows "Gone Farm" without it; with both boxes checked it appears below the farm.
        Insert("Paddock", {{"PaddockID", 201},
                           {"PaddockName", "Gone Paddock"},
                           {"PropertyID", 4},
                           {"ParentPaddockID", 0}});
        const struct
        {
            int32_t ID;
            const char* Name;
            int32_t Parent;
            // Days since the closing: -1 leaves the place open, while 0 would mean closed today.
            // The loop below therefore tests for >= 0.
            int DaysClosed;
        } subPaddocks[] = {{101, "North A", 1, -1}, {102, "North B", 1, 3}, {103, "Creek", 3, 30}};
        for (const auto& sub : subPaddocks) {
            Insert("Paddock", {{"PaddockID", sub.ID},
                               {"PaddockName", sub.Name},
                               {"PropertyID", 1},
                               {"ParentPaddockID", sub.Parent}});
            if (sub.DaysClosed >= 0)
                Close("Paddock", "PaddockID", sub.ID, today.addDays(-sub.DaysClosed));
        }
        // The edge case of the filters: a closing date equal to today already counts as closed.
        Close("Paddock", "PaddockID", 2, today);
        Close("Paddock", "PaddockID", 9, today.addDays(-365));
        fPermission = CropMainPermission({HostAccessItem});
        // Puts a test form behind each class name the tests open. The factory copies the name
        // because it runs long after the loop variable is gone.
        for (const QString& name :
             {CropActivityHistoryFormClass, CropToDoListFormClass, CropPlanFormClass,
              CropGrowthStagesFormClass, QString("TFrmCropActivityCultSprayPlant"),
              QString("TFrmCropActivityHarvesting"), QString("TFrmCropActivityRecommendation")})
            RegisterCropFormClass(name, [this, name](QWidget* aOwner) {
                auto* form = new TTestCentreForm(FamilyOf(name), aOwner);
                form->setObjectName(name);
                // The growth stages form gets a height of its own, 180 against 300, so the height
                // test can tell a panel that kept the form's height from one that was stretched.
                form->resize(400, name == CropGrowthStagesFormClass ? 180 : 300);
                // The key appears when a form is first built and stays after the form is gone,
                // while the QPointer turns null. A missing key therefore proves that the factory
                // was not called.
                fForms[name] = form;
                return form;
            });
    }

    void TearDown() override
    {
        // The host goes first: it works on fDb by raw pointer, and its list double writes to
        // fLoads, which would otherwise be destroyed before fHost because members go in reverse
        // order. After a skipped SetUp there is no host and this does nothing.
        fHost.reset();
        for (const QString& name : fForms.keys())
            RegisterCropFormClass(name, {});
        CropActivityTest::TearDown();
    }

    // Names other than the history, to-do list and plan forms, growth stages included, fall
    // through to the activity family.
    static TCropCentreFormClass FamilyOf(const QString& aName)
    {
        if (aName == CropActivityHistoryFormClass)
            return TCropCentreFormClass::cfcActivityHistory;
        if (aName == CropToDoListFormClass)
            return TCropCentreFormClass::cfcToDoList;
        if (aName == CropPlanFormClass)
            return TCropCentreFormClass::cfcCropPlan;
        return TCropCentreFormClass::cfcActivity;
    }

    void Execute(const char* aSql, std::initializer_list<const char*> aNames,
                 const QVariantList& aValues)
    {
        QString sql = QString::fromLatin1(aSql);
        // Each arg() call fills the lowest-numbered marker left, so the names must be given in
        // marker order: "UPDATE %1 SET %2 = 1" with CropSeasons and GrowingPeriodID sets that
        // column of that table. Names are quoted for the engine; values go in separately through
        // the ? marks.
        for (const char* name : aNames)
            sql = sql.arg(fDb->QuoteName(QLatin1String(name)));
        fDb->Execute(sql, aValues);
    }
    // Works for any table with a ClosedDate column and a single integer key. The date is stored as
    // the start of its day, in the form StoredDateTime gives for the engine under test.
    void Close(const char* aTable, const char* aKey, int32_t aID, const QDate& aDate)
    {
        Execute("UPDATE %1 SET %2 = ? WHERE %3 = ?", {aTable, "ClosedDate", aKey},
                {QvTest::StoredDateTime(*fDb, aDate.startOfDay()), aID});
    }

    // The host over the dataset, shown, with the history form in the centre and the list double.
    TFrmCropsMain& Host(const std::shared_ptr<IUacPermission>& aPermission = nullptr)
    {
        // Without an argument the permission from SetUp is used. A second call in the same test
        // would replace the host, so references into the old one must not be kept.
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), aPermission ? aPermission : fPermission);
        // Set before show(), so that loads caused by showing the window already reach the double.
        // Tests that compare the whole record clear it first.
        Main().SetHistoryList(std::make_unique<TListDouble>(fLoads));
        fHost->resize(1280, 800);
        fHost->show();
        return *fHost;
    }
    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    QComboBox* TreeCombo() const { return Child<QComboBox>(Main(), "comboTreeview"); }
    // Index 0 is the date tree, 1 the location tree and 2 the season tree. QComboBox emits
    // activated for a user's choice but not for setCurrentIndex, so the signal is emitted by hand.
    void ChooseTree(int aIndex) const
    {
        TreeCombo()->setCurrentIndex(aIndex);
        emit TreeCombo()->activated(aIndex);
    }
    // Null when the panel is empty or holds something other than a test form, so tests assert on
    // it before reading further where that could happen.
    TTestCentreForm* Centre() const
    {
        return dynamic_cast<TTestCentreForm*>(Main().CentrePanel()->Form());
    }
    void TriggerMenuItem(const char* aMenu, const QString& aCaption) const
    {
        // A caption that matches no action does nothing and reports nothing, so a misspelt one
        // shows up in the expectations after the call.
        for (QAction* action : Child<QMenu>(Main(), aMenu)->actions())
            if (action->text() == aCaption)
                action->trigger();
    }

    std::shared_ptr<IUacPermission> fPermission;
    std::unique_ptr<TFrmCropsMain> fHost;
    // By class name, the form most recently built by the factories from SetUp.
    QMap<QString, QPointer<TTestCentreForm>> fForms;
    QStringList fLoads;
    // Takes the message boxes raised during a test; Shown gives their number and Last() the latest
    // one.
    TBoxAnswerer fBoxes;
};

} // namespace

TEST_P(CropActivityMainTest, TheLocationTreeIsEmptyUntilShownAndFollowsTheLocationBoxes)
{
    // Builds the host directly because Host() would show it at once, and this test needs the state
    // before showing.
    fHost = std::make_unique<TFrmCropsMain>(fDb.get(), fPermission);
    EXPECT_EQ(0, Main().LocationTree()->Count()) << "built before the boxes were read";
    // Null here means there is no tree to read yet. Once the tree is shown with nothing ticked,
    // the same call returns an empty list instead.
    EXPECT_EQ(nullptr, Main().GetPaddocksToDoThisActivityOn(true, false));
    fHost->show();

    QCheckBox* active = Child<QCheckBox>(Main(), "chkActiveLocations");
    QCheckBox* closed = Child<QCheckBox>(Main(), "chkClosedLocations");
    // Missing here are Paddock 2, closed today, and the closed sub-paddocks North B and Creek;
    // their open parents stay.
    const QStringList farm1Open = {"Farm 1", "  Paddock 1", "    North A", "  Paddock 3",
                                   "  Paddock 4"};
    const QStringList farm2 = {"Farm 2", "  Paddock 5", "  Paddock 6", "  Paddock 7",
                               "  Paddock 8"};
    const struct
    {
        bool Active, Closed;
        QStringList Tree;
    } cases[] = {
        // Closed today is closed; so is the farm closed yesterday.
        {true, false,
         farm1Open + farm2 + QStringList{"Farm 3", "  Paddock 10", "  Paddock 11", "  Paddock 12"}},
        // Open places only where they hold a closed one; open sub-paddocks never.
        {false,
         true,
         {"Farm 1", "  Paddock 1", "    North B", "  Paddock 2", "  Paddock 3", "    Creek",
          "Farm 3", "  Paddock 9", "Gone Farm"}},
        {false, false, {}},
        {true,
         true,
         {"Farm 1", "  Paddock 1", "    North A", "    North B", "  Paddock 2", "  Paddock 3",
          "    Creek", "  Paddock 4"}},
    };
    for (const auto& c : cases) {
        // A click toggles, and each case starts from the boxes as the last one left them, so a box
        // is clicked only when its state differs.
        if (active->isChecked() != c.Active)
            active->click();
        if (closed->isChecked() != c.Closed)
            closed->click();
        QStringList tree = Names(*Main().LocationTree());
        // With both boxes checked the whole farm list is shown; comparing Farm 1's eight rows is
        // enough to see open and closed places mixed in order.
        if (c.Active && c.Closed)
            tree = tree.mid(0, 8);
        EXPECT_EQ(c.Tree, tree) << c.Active << c.Closed;
    }
    const TMvTreeNode* gone = NodeNamed(*Main().LocationTree(), "Gone Farm");
    ASSERT_NE(nullptr, gone);
    // Relies on the last case leaving both boxes checked: the closed farm and the open sub-paddock
    // are then in the tree together.
    EXPECT_TRUE(CropNodeData(*gone)->Inactive);
    EXPECT_FALSE(CropNodeData(*NodeNamed(*Main().LocationTree(), "North A"))->Inactive);
}

TEST_P(CropActivityMainTest, LocationCaptionsFollowTheCaptionMode)
{
    Execute("UPDATE %1 SET %2 = 120.5 WHERE %3 = 1", {"Property", "TotalArea", "PropertyID"}, {});
    // Written before the host is built, so the first tree already reads these areas and seasons.
    // The total (40) and arable (36.5) areas differ so that the two modes cannot be mistaken for
    // each other.
    Execute("UPDATE %1 SET %2 = 40, %3 = 36.5, %4 = 1, %5 = 2 WHERE %6 = 1",
            {"Paddock", "TotalArea", "ArableArea", "Season1ID", "Season2ID", "PaddockID"}, {});
    Host();
    const QString dot(QChar(0x2022));
    // Looks the node up at each call rather than keeping a pointer, so it also holds if a change
    // of mode rebuilds the tree.
    const auto texts = [this](const QString& aName) {
        return NodeNamed(*Main().LocationTree(), aName)->Text();
    };
    // Seasons 1 and 2 are of the crop types 2 and 3.
    EXPECT_EQ("Farm 1", texts("Farm 1"));
    EXPECT_EQ("Paddock 1" + dot + "(Barley Winter  Canola Winter)", texts("Paddock 1"));
    EXPECT_EQ("North A", texts("North A")) << "a sub-paddock without seasons";

    const struct
    {
        const char* Item;
        // The farm shows 120.5 in both area modes, since TotalArea is the one area set for it; the
        // paddock changes from 36.5 to 40.
        QString Farm, Paddock;
    } modes[] = {{"nil", "Farm 1", "Paddock 1"},
                 {"Arable Area", "Farm 1" + dot + "(120.5)", "Paddock 1" + dot + "(36.5)"},
                 {"Total Area", "Farm 1" + dot + "(120.5)", "Paddock 1" + dot + "(40)"}};
    for (const auto& mode : modes) {
        TriggerMenuItem("pmnuNavTree", mode.Item);
        EXPECT_EQ(mode.Farm, texts("Farm 1")) << mode.Item;
        EXPECT_EQ(mode.Paddock, texts("Paddock 1")) << mode.Item;
    }

    // Rewritten from the paddock, only the first season is shown.
    TriggerMenuItem("pmnuNavTree", "Season");
    // The paddock id is the one field filled in, and it is enough for the main window to find the
    // node to rewrite.
    TCropTickedNode item;
    item.fPaddockID = 1;
    Main().RefreshNodeCaptions({item});
    EXPECT_EQ("Paddock 1" + dot + "(Barley Winter)", texts("Paddock 1"));
}

TEST_P(CropActivityMainTest, DateIsChosenOnlyWhereTheHostAllowsIt)
{
    TFrmCropsMain& host = Host();
    host.SetDateTreeAllowed(false);
    // The refused choice does not leave the combo at 0: it falls back to the location tree, whose
    // filter panel stays visible.
    ChooseTree(0);
    EXPECT_EQ(1, TreeCombo()->currentIndex());
    EXPECT_EQ(Main().LocationTree(), Main().GetCurrentTreeView());
    EXPECT_TRUE(Child<QWidget>(Main(), "pnlActiveLocationsFilter")->isVisible());

    host.SetDateTreeAllowed(true);
    ChooseTree(0);
    EXPECT_EQ(Main().DateTree(), Main().GetCurrentTreeView());
    EXPECT_FALSE(Child<QWidget>(Main(), "pnlActiveLocationsFilter")->isVisible());
    EXPECT_GT(Main().DateTree()->Count(), 0);
}

TEST_P(CropActivityMainTest, TheDateTreeLeavesOutActivitiesWithoutAShownSeason)
{
    const auto addActivity = [this](int32_t aID, const QDate& aDate, int32_t aSeason) {
        Insert("AH", {{"ActivityHistoryID", aID},
                      {"ActivityDate", aDate.startOfDay()},
                      {"SeasonID", aSeason},
                      {"ActivityTypeID", 20}});
    };
    // Three cases in a year later than the generated data: 9001 has an open season, 9002 has
    // season 0, that is none, and 9003 has season 4, closed below. With current seasons shown,
    // only May is left under 2031.
    addActivity(9001, QDate(2031, 5, 21), 1);
    addActivity(9002, QDate(2031, 6, 2), 0);
    addActivity(9003, QDate(2031, 7, 3), 4);
    // Season 4 closed on every paddock it has.
    Execute("UPDATE %1 SET %2 = ? WHERE %3 = 4", {"SeasPad", "SeasonCloseDate", "SeasonID"},
            {QvTest::StoredDateTime(*fDb, QDate(2020, 1, 1).startOfDay())});
    Host();
    ChooseTree(0);
    const TMvTreeView& tree = *Main().DateTree();
    ASSERT_GT(tree.Count(), 3);
    EXPECT_EQ("2031", tree.Root(0)->Text()) << "newest first";
    ASSERT_EQ(1, tree.Root(0)->ChildCount());
    EXPECT_EQ("May", tree.Root(0)->Child(0)->Text());
    EXPECT_EQ("21st Wed", tree.Root(0)->Child(0)->Child(0)->Text());

    // With the closed seasons only, season 4's activity is the one shown.
    Child<QCheckBox>(Main(), "chkClosedSeasons")->click();
    Child<QCheckBox>(Main(), "chkCurrentSeasons")->click();
    EXPECT_EQ("Jul", tree.Root(0)->Child(0)->Text());
    // With no day selected the condition asks for id -1, so the history comes up empty rather than
    // unfiltered.
    EXPECT_EQ("and AH.ActivityHistoryID=-1 ", Main().DateWhereClause());
    EXPECT_TRUE(fLoads.endsWith("date"));
}

TEST_P(CropActivityMainTest, ClicksSelectLocationsAndDaysOnlyWhileTheHistoryIsInTheCentre)
{
    TFrmCropsMain& host = Host();
    TMvTreeView& locations = *Main().LocationTree();
    // Drops what showing the window loaded, so that the record holds the effect of the click
    // alone.
    fLoads.clear();
    ClickLabel(locations, *NodeNamed(locations, "Paddock 1"));
    // 101 is North A. North B, 102, also belongs to Paddock 1 but is closed and not in the tree,
    // so it is not part of the filter.
    EXPECT_EQ(QStringList({"1", "101"}), Main().ActHistFilter_PaddockIDs())
        << "the paddock with what lies below it";
    EXPECT_EQ(QStringList{"location"}, fLoads);

    // With an activity form in the centre the trees keep their selection.
    host.ShowCropActivityForm(20, 4, 1);
    fLoads.clear();
    ClickLabel(locations, *NodeNamed(locations, "Paddock 4"));
    EXPECT_FALSE(NodeNamed(locations, "Paddock 4")->MultiSelected);
    EXPECT_TRUE(NodeNamed(locations, "Paddock 1")->MultiSelected);
    EXPECT_EQ(QStringList{}, fLoads);
    // Brings the history back to the centre, without which the clicks on the date tree below would
    // select nothing.
    Centre()->close();

    // A day of the date tree: its condition, bound, finds that day's activity alone.
    Insert("AH", {{"ActivityHistoryID", 9001},
                  {"ActivityDate", QDateTime(QDate(2031, 5, 21), QTime(14, 30))},
                  {"SeasonID", 1},
                  {"ActivityTypeID", 20}});
    Insert("AH", {{"ActivityHistoryID", 9002},
                  {"ActivityDate", QDate(2031, 5, 22).startOfDay()},
                  {"SeasonID", 1},
                  {"ActivityTypeID", 20}});
    ChooseTree(0);
    TMvTreeView& dates = *Main().DateTree();
    TMvTreeNode* may = dates.Root(0)->Child(0);
    ASSERT_EQ(2, may->ChildCount());
    // Runs the clause and its bound values against the real table instead of comparing text. The
    // clause begins with "and" and uses the alias AH, hence the WHERE 1 = 1 and the alias here;
    // ORDER BY 1 fixes the order of the ids.
    const auto found = [this] {
        QSqlQuery rows = fDb->Execute(QString("SELECT AH.%1 FROM %2 AH WHERE 1 = 1 %3 ORDER BY 1")
                                          .arg(fDb->QuoteName("ActivityHistoryID"),
                                               fDb->QuoteName("AH"), Main().DateWhereClause()),
                                      Main().DateWhereValues());
        QList<int> ids;
        while (rows.next())
            ids << rows.value(0).toInt();
        return ids;
    };
    fLoads.clear();
    // Days are listed newest first, so child 0 is the 22nd and child 1 the 21st.
    ClickLabel(dates, *may->Child(1));
    EXPECT_EQ(QStringList{"date"}, fLoads);
    EXPECT_EQ(QList<int>{9001}, found());
    // A month counts through the days it selects.
    ClickLabel(dates, *may);
    EXPECT_EQ(QList<int>({9001, 9002}), found());
}

TEST_P(CropActivityMainTest, TheSeasonTreeListsEachSeasonOncePerProperty)
{
    // Season 2 also on a Farm 2 paddock, closed there, open elsewhere.
    Insert(
        "SeasPad",
        {{"SeasonID", 2}, {"PaddockID", 6}, {"SeasonCloseDate", QDate(2020, 1, 1).startOfDay()}});
    Insert("Property", {{"PropertyID", 5}, {"PropertyName", "Empty Farm"}});
    Host();
    ChooseTree(2);
    const QStringList seasons = Names(*Main().SeasonTree());
    // Paddocks take season 1 + paddock % 4: each farm has the four seasons.
    EXPECT_EQ(seasons.count("  Season 2"), 3) << seasons.join('\n').toStdString();
    QStringList roots;
    for (int i = 0; i < Main().SeasonTree()->RootCount(); ++i)
        roots << Main().SeasonTree()->Root(i)->Text();
    // The property table keeps the location tree's filter: the farm closed yesterday is left
    // out; a property without seasons keeps its node.
    EXPECT_EQ(QStringList({"Empty Farm", "Farm 1", "Farm 2", "Farm 3"}), roots);
    EXPECT_EQ(0, Main().SeasonTree()->Root(0)->ChildCount());

    // No season chosen: no paddock matches.
    EXPECT_EQ(QString("(%1=-1)").arg(fDb->QuoteName("PropertyID")),
              Main().BuildSeasonWhereClause("Season1ID", "Season2ID").Sql);

    // Choosing the location tree with a season selected ticks that season's paddocks.
    TMvTreeNode* farm1 = Main().SeasonTree()->Root(1);
    TMvTreeNode* season2 = nullptr;
    // StringData1 of a season node holds the season id as text.
    for (int i = 0; i < farm1->ChildCount(); ++i)
        if (farm1->Child(i)->StringData1 == "2")
            season2 = farm1->Child(i);
    ASSERT_NE(nullptr, season2);
    season2->MultiSelected = true;
    ChooseTree(1);
    // Of Farm 1's paddocks only Paddock 1 has season 2 (1 + 1 % 4). Paddock 5 has it too but
    // belongs to Farm 2, where the season is not selected.
    EXPECT_EQ(QStringList{"Paddock 1"}, Ticked(*Main().LocationTree()));
}

TEST_P(CropActivityMainTest, ThePaddocksOfAnActivityAreItsOpenSubPaddocksAndPlainPaddocks)
{
    Host();
    TMvTreeView& tree = *Main().LocationTree();
    EXPECT_TRUE(Main().GetPaddocksToDoThisActivityOn(true, false)->empty());
    // Four ticks give two entries: the farm is not a paddock, and Paddock 1 is represented by its
    // ticked sub-paddock North A. Paddock 3 counts as plain because its one sub-paddock, Creek, is
    // closed and not in the tree.
    for (const char* name : {"Farm 1", "Paddock 1", "North A", "Paddock 3"})
        NodeNamed(tree, name)->SetChecked(true);
    const TCropTickedNodeListPtr list = Main().GetPaddocksToDoThisActivityOn(true, false);
    ASSERT_EQ(2u, list->size());
    EXPECT_EQ(101, list->at(0).fPaddockID);
    EXPECT_EQ(1, list->at(0).fParentPaddockID);
    EXPECT_EQ(1, list->at(0).fPropertyID);
    EXPECT_EQ(2, list->at(0).fNodeLevel);
    EXPECT_EQ(3, list->at(1).fPaddockID);
    EXPECT_EQ(0, list->at(1).fParentPaddockID);
    // The entry carries the tree node itself, so it is of use only while the tree has not been
    // rebuilt.
    EXPECT_EQ(NodeNamed(tree, "Paddock 3"), list->at(1).fNodeItemId);
    // With false as first argument the selected nodes are read in place of the ticked ones.
    EXPECT_TRUE(Main().GetPaddocksToDoThisActivityOn(false, false)->empty()) << "none selected";
}

TEST_P(CropActivityMainTest, TickingAnActivitysPaddocksSaysWhenOneIsHidden)
{
    // Activity 5000 on Paddock 3, Paddock 9 (closed, hidden) and Paddock 2 (closed today).
    Insert("AH", {{"ActivityHistoryID", 5000}, {"SeasonID", 1}, {"ActivityTypeID", 20}});
    for (int32_t paddock : {3, 9, 2})
        Insert("PAH", {{"ActivityHistoryID", 5000}, {"PaddockID", paddock}, {"PropertyID", 1}});
    Host();
    // The activity's rows were inserted directly into the database, so the store has to load them
    // before the nodes can be ticked from it.
    Main().Store().LoadAllHistoryTables();
    Main().TickNodesForActivity(5000);
    EXPECT_EQ(QStringList{"Paddock 3"}, Ticked(*Main().LocationTree()));
    // Two of the three paddocks are hidden, but the user is told once.
    ASSERT_EQ(1u, fBoxes.Shown.size());
    EXPECT_EQ("At least one of this activity's paddocks \rhas been closed, and is currently hidden",
              fBoxes.Last().Text);
    EXPECT_FALSE(Main().InactiveLocationTicked());
    EXPECT_TRUE(Main().Store().Controller().SeasonsSet())
        << "the store took the activity's seasons";
    EXPECT_EQ(1, Main().Store().Controller().SeasonBlock().SeasonID);

    // With the closed places shown, a closed paddock is ticked and ticks are then refused.
    Child<QCheckBox>(Main(), "chkClosedLocations")->click();
    // Ticked again because the change of filter brings in the nodes for Paddock 2 and Paddock 9,
    // which the first call could not tick.
    Main().TickNodesForActivity(5000);
    EXPECT_EQ(QStringList({"Paddock 2", "Paddock 3", "Paddock 9"}), Ticked(*Main().LocationTree()));
    EXPECT_TRUE(Main().InactiveLocationTicked());
    // The refusal is about editing an activity, so its form is opened before a tick is changed.
    fHost->ShowCropActivityForm(20, 5000, 1);
    TMvTreeNode* paddock4 = NodeNamed(*Main().LocationTree(), "Paddock 4");
    // Goes through the tree widget's own item change, as a click on the box does, so the main
    // window gets the chance to undo it.
    paddock4->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(paddock4->Checked()) << "the tick is put back";
    EXPECT_EQ("Cannot partially edit Activities on closed locations", fBoxes.Last().Text);

    // Marked by the tractor, the ticks follow the marks.
    Main().TractoriseNodes(5000);
    // An extra tick that carries no mark: TickTractorNodes must remove it as well as keep the
    // three marked paddocks.
    NodeNamed(*Main().LocationTree(), "Paddock 4")->SetChecked(true);
    Main().TickTractorNodes();
    EXPECT_EQ(QStringList({"Paddock 2", "Paddock 3", "Paddock 9"}), Ticked(*Main().LocationTree()));
}

TEST_P(CropActivityMainTest, AHarvestNeedsTickedPaddocksUnlessItExists)
{
    TFrmCropsMain& host = Host();
    // Activity id 0 stands for a new activity. With no paddock ticked the harvest is turned away
    // before its form is built, as the missing key in fForms shows.
    host.ShowCropActivityForm(10, 0, 0);
    EXPECT_EQ("Please tick paddocks before harvesting", fBoxes.Last().Text);
    EXPECT_FALSE(fForms.contains("TFrmCropActivityHarvesting"));

    // An existing activity, id 7, opens without any ticks. Its id and season reach the form's init
    // unchanged, and the box count stays at 1.
    host.ShowCropActivityForm(10, 7, 3);
    ASSERT_NE(nullptr, Centre());
    EXPECT_EQ("TFrmCropActivityHarvesting", Centre()->objectName());
    EXPECT_EQ("Harvesting", Main().Heading()->text());
    EXPECT_EQ((QList<std::pair<int32_t, int32_t>>{{7, 3}}), Centre()->Inits);
    EXPECT_EQ(1u, fBoxes.Shown.size());
}

TEST_P(CropActivityMainTest, TheHostsReadOnlyModeNeverReachesThePlanOrTheToDoList)
{
    TFrmCropsMain& host = Host(CropMainPermission({}));
    ASSERT_TRUE(host.HostReadOnly()) << "the user lacks the host's access item";
    const struct
    {
        int16_t Type;
        const char* Heading;
        bool ReadOnly;
        // Every case is opened with activity 5 and season 2, but the plan and the to-do list are
        // started with zeros, as they do not belong to one activity.
        std::pair<int32_t, int32_t> Init;
    } cases[] = {{20, "Spraying", true, {5, 2}},
                 {55, "Crop Plan", false, {0, 0}},
                 {85, "To Do List", false, {0, 0}},
                 {-3, "Growth Stages", true, {5, 2}}};
    for (const auto& c : cases) {
        host.ShowCropActivityForm(c.Type, 5, 2);
        ASSERT_NE(nullptr, Centre()) << c.Type;
        EXPECT_EQ(c.Heading, Main().Heading()->text());
        EXPECT_EQ(c.ReadOnly, Centre()->IsReadOnly()) << c.Type;
        EXPECT_EQ(c.Init, Centre()->Inits.last()) << c.Type;
    }
    // A type without a registered form opens nothing.
    RegisterCropFormClass(QStringLiteral("TfrmCropActivityGeneral"), {});
    host.ShowCropActivityForm(3, 0, 0);
    EXPECT_EQ("Growth Stages", Main().Heading()->text());
}

TEST_P(CropActivityMainTest, AnActivityFormTakesTheCentreAndGivesItBackWhenItCloses)
{
    TFrmCropsMain& host = Host();
    ASSERT_NE(nullptr, Centre());
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName()) << "the host's first form";
    EXPECT_TRUE(TreeCombo()->isEnabled());

    // From the season tree a new activity brings the location tree forward.
    ChooseTree(2);
    fLoads.clear();
    host.ShowCropActivityForm(20, 0, 0);
    ASSERT_EQ("TFrmCropActivityCultSprayPlant", Centre()->objectName());
    EXPECT_EQ(Main().LocationTree(), Main().GetCurrentTreeView());
    // The index of the season tree is remembered here, and closing the form uses it to go back.
    EXPECT_EQ(2, Main().TreeviewBeforeActivity());
    EXPECT_FALSE(TreeCombo()->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(Main(), "CmbPropFilter")->isEnabled());
    for (QAction* action : host.NavigationActions())
        EXPECT_FALSE(action->isEnabled());
    // isVisibleTo asks whether the button would show if the form did, so the result does not
    // depend on the form being on screen.
    EXPECT_FALSE(Child<QWidget>(*Centre(), "btnAction")->isVisibleTo(Centre()))
        << "only the recommendation and monitoring forms show it";
    EXPECT_EQ(QStringList{}, fLoads);

    // The current form refuses: the new one is not opened; closing it later brings the
    // history back, and the season tree.
    QPointer<TTestCentreForm> spraying = Centre();
    spraying->AllowClose = false;
    host.ShowCropActivityForm(-3, 4, 1);
    EXPECT_EQ(spraying, Centre());
    EXPECT_FALSE(fForms.contains(CropGrowthStagesFormClass));
    spraying->AllowClose = true;
    spraying->close();
    ASSERT_NE(nullptr, Centre());
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName());
    EXPECT_EQ("Activity History", Main().Heading()->text());
    EXPECT_EQ(Main().SeasonTree(), Main().GetCurrentTreeView());
    EXPECT_EQ(2, TreeCombo()->currentIndex());
    // One load, by season: the returning history follows the tree that was restored, not the
    // location tree shown during the activity.
    EXPECT_EQ(QStringList{"season"}, fLoads);
    EXPECT_TRUE(TreeCombo()->isEnabled());
    QApplication::processEvents();
    // processEvents does not reliably carry out deleteLater from this level, so the deferred
    // deletions are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(spraying.isNull()) << "a closed activity form is freed";
}

TEST_P(CropActivityMainTest, GrowthStagesKeepTheirHeightWhereOtherFormsFillThePanel)
{
    TFrmCropsMain& host = Host();
    host.ShowCropActivityForm(-3, 4, 1);
    EXPECT_EQ(180, Main().CentrePanel()->maximumHeight());
    Centre()->close();
    host.ShowCropActivityForm(20, 4, 1);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so the 180 set for the growth stages must have
    // been lifted again.
    EXPECT_EQ(QWIDGETSIZE_MAX, Main().CentrePanel()->maximumHeight());
    // Lets the pending layout run; the height read before it could be the old one. The form was
    // created 300 high, so anything above that means it was stretched.
    QApplication::processEvents();
    EXPECT_GT(Main().CentrePanel()->height(), 300) << "the panel fills the window";
}

TEST_P(CropActivityMainTest, OnlyTheCultivatingFormsCopyTheRecommendationFertilisingAside)
{
    // Recommendation 3 has a spray row; each new activity links to it as its previous one.
    Insert("RecSprayH", {{"ActivityHistoryID", 3}, {"WaterRate", "80.00 L/ha"}});
    TFrmCropsMain& host = Host();
    TdmCropActivity& store = Main().Store();
    store.LoadAllHistoryTables();
    int32_t next = 7000;
    // Stands in for what a form does on init: links the new activity to recommendation 3 and
    // leaves an unposted history row in the store. It reads next by reference, so the increment in
    // the loop gives each activity its own id.
    const auto startActivity = [this, &store, &next] {
        Insert("ActPrev", {{"ActionActHistID", next}, {"PreviousActHistID", 3}});
        store.tblActivityHistory.Append();
        store.tblActivityHistory.SetFieldValue("ActivityHistoryID", next);
    };
    const struct
    {
        int16_t Type;
        bool Copied;
    } cases[] = {{26, false}, {15, true}, {20, true}, {25, true}, {99, true}};
    // Replaces the factory from SetUp for this class, since the forms here need OnInit. They are
    // not entered in fForms.
    RegisterCropFormClass("TFrmCropActivityCultSprayPlant", [&startActivity](QWidget* aOwner) {
        auto* form = new TTestCentreForm(TCropCentreFormClass::cfcActivity, aOwner);
        form->setObjectName("TFrmCropActivityCultSprayPlant");
        form->OnInit = startActivity;
        return form;
    });
    for (const auto& c : cases) {
        // The recommendation must be in the centre when the new activity is opened, as it is the
        // source of the copy; each case therefore opens it again.
        host.ShowCropActivityForm(75, 3, 1);
        ASSERT_EQ("TFrmCropActivityRecommendation", Centre()->objectName());
        const int before = int(store.tblActivitySpray.RecordCount());
        host.ShowCropActivityForm(c.Type, 0, 0);
        ASSERT_EQ("TFrmCropActivityCultSprayPlant", Centre()->objectName());
        EXPECT_EQ(c.Copied ? before + 1 : before, int(store.tblActivitySpray.RecordCount()))
            << c.Type;
        // Discards the row appended on init, so the next case starts with no pending edit.
        store.tblActivityHistory.Cancel();
        Centre()->close();
        ++next;
    }
    // Opened from another form, nothing is copied.
    const int before = int(store.tblActivitySpray.RecordCount());
    host.ShowCropActivityForm(15, 0, 0);
    EXPECT_EQ(before, int(store.tblActivitySpray.RecordCount()));
    store.tblActivityHistory.Cancel();
}

// Whether aOpen shows the form, and whether the form is gone once it closed.
template <class TForm> std::pair<bool, bool> ShownAndReleased(const std::function<void()>& aOpen)
{
    QPointer<TForm> shown;
    bool seen = false;
    // Must be set up before aOpen: a modal dialog holds up the call until it is closed, so the
    // closing has to come from this callback.
    WhenShown<TForm>([&](TForm& aShown) {
        seen = true;
        shown = &aShown;
        aShown.close();
    });
    aOpen();
    // The pointer is also null when the dialog was never shown, which is why seen is returned
    // beside it.
    return {seen, shown.isNull()};
}

TEST_P(CropActivityMainTest, TheSetUpDialogsOfTheActivityFormsShowModallyAndGo)
{
    // Creates just the tables the fixture has not made already.
    for (const char* table :
         {"Act", "ActMon", "AH", "RecomSpray", "RecPro", "ActTestList", "ActTestML"})
        if (!fDb->TableExists(QLatin1String(table)))
            CreateTables({QLatin1String(table)});
    RegisterCropSetupFormsOver(fDb.get());
    // The registrations sit in a global container, so the guard clears it on every way out of the
    // test, a failed assertion included.
    const auto restore = qScopeGuard([] { ResetGlobalContainer(); });
    TFrmCropsMain& host = Host();
    const std::pair shownAndGone{true, true};
    EXPECT_EQ(ShownAndReleased<TfrmCropActivityTestSetup>([&] { host.ShowTestSetupDialog(); }),
              shownAndGone);
    EXPECT_EQ(ShownAndReleased<TfrmCropActivityMonitoringSetup>(
                  [&] { host.ShowMonitoringSetupDialog(); }),
              shownAndGone);
    EXPECT_EQ(ShownAndReleased<TFrmCropActivityRecommendationSetup>(
                  [&] { host.ShowRecommendationSetupDialog(); }),
              shownAndGone);
}

TEST_P(CropActivityMainTest, ThePropertyFilterRestrictsEveryTree)
{
    Host();
    QComboBox* property = Child<QComboBox>(Main(), "CmbPropFilter");
    QStringList items;
    for (int i = 0; i < property->count(); ++i)
        items << property->itemText(i);
    // The filter offers the closed farm too, although the trees leave it out by default. Index 2
    // is therefore Farm 2 and index 4 Gone Farm.
    EXPECT_EQ(QStringList({"Show All", "Farm 1", "Farm 2", "Farm 3", "Gone Farm"}), items);

    // Here the change of index alone is enough, unlike with the tree combo, which needs its
    // activated signal.
    property->setCurrentIndex(2);
    EXPECT_EQ(QStringList({"Farm 2", "  Paddock 5", "  Paddock 6", "  Paddock 7", "  Paddock 8"}),
              Names(*Main().LocationTree()));
    ChooseTree(2);
    ASSERT_EQ(1, Main().SeasonTree()->RootCount());
    EXPECT_EQ("Farm 2", Main().SeasonTree()->Root(0)->Text());
    property->setCurrentIndex(0);
    // Three and not four: "Show All" still leaves the farm closed yesterday out of the season
    // tree.
    EXPECT_EQ(3, Main().SeasonTree()->RootCount());

    // A closed property chosen shows when the closed locations are asked for.
    ChooseTree(1);
    property->setCurrentIndex(4);
    EXPECT_EQ(0, Main().LocationTree()->Count()) << "only the active locations";
    Child<QCheckBox>(Main(), "chkClosedLocations")->click();
    EXPECT_EQ(QStringList({"Gone Farm", "  Gone Paddock"}), Names(*Main().LocationTree()));
}

TEST_P(CropActivityMainTest, ANewActivityKeepsTheTicksOrTakesTheSelectedSeasonsPaddocks)
{
    TFrmCropsMain& host = Host();
    TMvTreeView& locations = *Main().LocationTree();
    NodeNamed(locations, "Paddock 4")->SetChecked(true);
    host.ShowCropActivityForm(20, 0, 0);
    EXPECT_EQ(QStringList{"Paddock 4"}, Ticked(locations)) << "the location tree was shown";
    EXPECT_EQ(1, Main().TreeviewBeforeActivity());
    Centre()->close();

    ChooseTree(2);
    // There is no "Empty Farm" in this test, so root 2 is Farm 3.
    TMvTreeNode* farm3 = Main().SeasonTree()->Root(2);
    for (int i = 0; i < farm3->ChildCount(); ++i)
        farm3->Child(i)->MultiSelected = farm3->Child(i)->StringData1 == "4";
    host.ShowCropActivityForm(20, 0, 0);
    EXPECT_EQ(Main().LocationTree(), Main().GetCurrentTreeView());
    // Season 4 belongs to paddocks with paddock % 4 = 3, which on Farm 3 is 11. The earlier tick
    // on Paddock 4 is gone: coming from the season tree, the selection replaces the ticks.
    EXPECT_EQ(QStringList{"Paddock 11"}, Ticked(locations)) << "season 4 on Farm 3";

    // A form set to come next takes the host's panel when the activity form closes, once.
    QWidget inventory;
    Main().SetNextForm(&inventory, "TfrmCropInventory");
    Centre()->close();
    EXPECT_EQ(&inventory, host.FormbasePanel()->Form());
    // Puts the main window back in the host before the second round, which shows that the form set
    // to come next was used up by the first close.
    host.ShowFormInHost(&Main());
    host.ShowCropActivityForm(20, 4, 1);
    Centre()->close();
    EXPECT_EQ(&Main(), host.FormbasePanel()->Form());
}

// Runs every TEST_P above once for each database engine; without an instantiation, parameterised
// tests do not run.
QV_ON_EACH_ENGINE(CropActivityMainTest);
