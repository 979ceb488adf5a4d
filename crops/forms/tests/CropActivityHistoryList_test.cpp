// The crop main window's activity list over a small farm: the rows each loader gives with the
// rows derived from growth stages and yields, the season boxes, the totals with gross margin and
// break-even figures, the crop area of the selection, the products under each activity, and
// the delete of a row.

#include "crops/forms/activities/CropActivityCultSprayPlantH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/seasons/CropSeasonFormsP.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/model/CropActivityProductsP.h"
#include "crops/model/CropTypesX.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "testing/rows/RowBatch.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QCheckBox>

namespace {

// The history form in the centre: notes what the list tells it.
class THistoryForm : public QWidget, public ICropCentreForm, public ICropActivityHistoryView
{
public:
    explicit THistoryForm(QWidget* aOwner)
        : QWidget(aOwner)
        , fAction(new QWidget(this))
        , fNext(new QWidget(this))
    {}

    TCropCentreFormClass FormClass() const override
    {
        return TCropCentreFormClass::cfcActivityHistory;
    }
    TCropCentreForm CentreForm() const override { return ccfActivityHistory; }
    ICropActivityOpenForm* OpenForm() override { return nullptr; }
    void InitActivity(int32_t, int32_t) override {}
    bool IsReadOnly() const override { return false; }
    void SetIsReadOnly(bool) override {}
    bool CancelingActivity() const override { return false; }
    QWidget* ActionButton() override { return fAction; }
    QWidget* NextButton() override { return fNext; }
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget*) override {}
    void SaveSettings() override {}
    void ForceHistoryGridExpandState() override {}
    void SetGrossMarginVisible(bool) override {}

    // Counts open updates instead of noting a flag, so nested begins and ends balance: the value
    // is above 0 while the list changes the grid and back at 0 once each begin has had its end.
    void BeginGridUpdate() override { ++Updates; }
    void EndGridUpdate() override { --Updates; }
    bool HasGroupedColumns() const override { return false; }
    void ExpandAllGroups() override {}
    // Keeps just the last values passed, so a test that loads twice reads the outcome of the
    // second load.
    void ShowProjected(bool aValue, bool aBreakEven) override
    {
        Projected = aValue;
        BreakEven = aBreakEven;
    }
    void ShowGrossMargin(bool aVisible, const QString& aCaption) override
    {
        GrossShown = aVisible;
        GrossCaption = aCaption;
    }
    // The list asks the form for this text; it stays empty unless a test sets it, and a test must
    // do so before it loads the list.
    QString DateFilterForCropAreaCalc() override { return DateFilter; }

    int Updates = 0;
    bool Projected = false;
    bool BreakEven = false;
    bool GrossShown = false;
    QString GrossCaption;
    QString DateFilter;

private:
    QWidget* fAction;
    QWidget* fNext;
    TCloseEvent fOnClose;
};

// Farm 1 with North (40 ha), South (30 ha) and East (in a unit the dataset lacks); season 1
// open on North and South, season 2 closed yesterday on East. Activities: 10 open season on
// North and South, 11 planting on both with two growth stages, 12 a harvest still to come on
// North with two produce items, 13 a spray on East in season 2.
class CropActivityHistoryListTest : public CropActivityTest
{
protected:
    // Builds the farm first and the window last, since the window reads the dataset as it comes
    // up. A skip in the base's SetUp returns only from that method, so this one has to check for
    // it and leave before it touches fDb.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Act", "GroPer", "AStat"});
        // Season 2's close date is reckoned from today, so it lies in the past on whatever day the
        // tests run.
        const QDate today = QDate::currentDate();
        // Every date falls at 8:00, the time Rows() measures from. A row that reads +2 was
        // therefore stamped 08:00:02, and the two seconds were added by the list.
        const auto date = [this](int aMonth, int aDay) {
            return QvTest::StoredDateTime(*fDb, QDateTime(QDate(2024, aMonth, aDay), QTime(8, 0)));
        };
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Description", "Hectare"},
                            {"Abbrev", "ha"},
                            {"Factor", 10000.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 5},
                            {"Description", "Tonne"},
                            {"Abbrev", "t"},
                            {"Abbrev Plural", "tonnes"},
                            {"Factor", 1.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 6},
                            {"Description", "Kilogram"},
                            {"Abbrev", "kg"},
                            {"Factor", 1.0}});
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Farm 1"}});
        // East's unit 99 has no row in MeasUnit, on purpose: its 25 can be added as a bare figure
        // but not converted to hectares. East is also the one paddock in season 2.
        const struct
        {
            int32_t ID;
            const char* Name;
            double Area;
            int32_t Unit;
            int32_t Season;
        } paddocks[] = {{1, "North", 40, 2, 1}, {2, "South", 30, 2, 1}, {3, "East", 25, 99, 2}};
        for (const auto& p : paddocks) {
            // Arable, total and crop area hold the same figure, so the expected sums don't depend
            // on which of the three is read.
            Insert("Paddock", {{"PaddockID", p.ID},
                               {"PaddockName", p.Name},
                               {"PropertyID", 1},
                               {"ParentPaddockID", 0},
                               {"ArableArea", p.Area},
                               {"TotalArea", p.Area},
                               {"CropArea", p.Area},
                               {"TotalAreaUnitID", p.Unit},
                               {"Season1ID", p.Season},
                               {"Season1Percent", 100.0}});
            // An open season has a null close date, not one in the future; season 2 alone gets a
            // date.
            Insert("SeasPad",
                   {{"SeasonID", p.Season},
                    {"PaddockID", p.ID},
                    {"SeasonCloseDate",
                     p.Season == 2 ? QvTest::StoredDateTime(*fDb, today.addDays(-1).startOfDay())
                                   : QVariant()}});
        }
        Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
        Insert("CropSeasons",
               {{"SeasonID", 1}, {"CropTypeID", 1}, {"SeasonDescription", "Wheat 24"}});
        Insert("CropSeasons",
               {{"SeasonID", 2}, {"CropTypeID", 1}, {"SeasonDescription", "Wheat 23"}});

        // The harvest's ActivityID 10 is what ties it to the YieldType rows below, and has nothing
        // to do with the open season, whose ActivityHistoryID is also 10. Status 1 is other than
        // casCompleted, which makes the harvest a projected one. Its 500 of income should show up
        // nowhere, as the produce rows bring their own 750 and 100.
        const struct
        {
            int32_t ID;
            int32_t Type;
            int32_t ActivityID;
            const char* Name;
            int32_t Season;
            int Month;
            int32_t Status;
            double CostPerHa;
            double IncomePerHa;
        } activities[] = {
            {10, CropActivityType::OpenSeason, -1, "Open Season", 1, 3, casCompleted, 0, 0},
            {11, CropActivityType::Planting, 15, "Sowing", 1, 4, casCompleted, 50, 0},
            {12, CropActivityType::Harvesting, 10, "Harvest", 1, 11, 1, 20, 500},
            {13, 20, 20, "Spraying", 2, 5, casCompleted, 10, 0}};
        for (const auto& a : activities)
            Insert("AH", {{"ActivityHistoryID", a.ID},
                          {"ActivityTypeID", a.Type},
                          {"ActivityID", a.ActivityID},
                          {"Activity", a.Name},
                          {"SeasonID", a.Season},
                          {"ActivityDate", date(a.Month, 1)},
                          {"ActivityStatusID", a.Status},
                          {"ActivityCostPerHectare", a.CostPerHa},
                          {"ActivityIncomePerHectare", a.IncomePerHa}});
        // Activities 10 and 11 lie on two paddocks, so their area is 40 + 30 = 70 ha and their
        // place shows as dots; 12 and 13 lie on one and show its name. The sowing's 50 a hectare
        // thus comes to 3,500, the harvest's 20 on 40 ha to 800.
        const struct
        {
            int32_t Activity;
            int32_t Paddock;
            double Area;
            int32_t SubType;
        } rows[] = {{10, 1, 40, 0},
                    {10, 2, 30, 0},
                    {11, 1, 40, ptInitialPlant},
                    {11, 2, 30, ptInitialPlant},
                    {12, 1, 40, 0},
                    {13, 3, 25, 0}};
        // Raised before use, so the keys run from 1 without a gap.
        int32_t id = 0;
        for (const auto& r : rows)
            Insert("PAH", {{"PadActHistID", ++id},
                           {"ActivityHistoryID", r.Activity},
                           {"PaddockID", r.Paddock},
                           {"PropertyID", 1},
                           {"ActivityArea", r.Area},
                           {"ActivityAreaInHectares", r.Area},
                           {"CropArea", r.Area},
                           {"ActivitySubTypeID", r.SubType}});
        // The stage names are looked up by variety and stage together, so the GroStgH rows below
        // must carry variety 7 as well as the stage's number.
        Insert("VarGStg", {{"VarietyID", 7}, {"GrowthStageID", 1}, {"GrowthStage", "Tillering"}});
        Insert("VarGStg", {{"VarietyID", 7}, {"GrowthStageID", 2}, {"GrowthStage", "Flowering"}});
        Insert("GroStgH", {{"ActivityHistoryID", 11},
                           {"VarietyID", 7},
                           {"GrowthStageID", 1},
                           {"TargetDate", date(6, 1)}});
        Insert("GroStgH", {{"ActivityHistoryID", 11},
                           {"VarietyID", 7},
                           {"GrowthStageID", 2},
                           {"TargetDate", date(8, 1)}});
        // APW is the primary produce, whose yield and price the break-even figures rest on. Both
        // items are harvested in unit 5, which gives the plural the list reports, "tonnes".
        Insert("YieldType", {{"YieldTypeID", 1},
                             {"ActivityID", 10},
                             {"ProduceName", "APW"},
                             {"HarvestUnitID", 5},
                             {"IsPrimary", true}});
        Insert("YieldType", {{"YieldTypeID", 2},
                             {"ActivityID", 10},
                             {"ProduceName", "Feed"},
                             {"HarvestUnitID", 5},
                             {"IsPrimary", false}});
        // A produce row's cost is its yield times processing and freight together: 2.5 x (4 + 6) =
        // 25 a hectare, or 1,000 on 40 ha. Its income is 750 x 40 = 30,000.
        Insert("YldH", {{"ActivityHistoryID", 12},
                        {"YieldTypeID", 1},
                        {"YieldPerHectare", 2.5},
                        {"AvgPricePerHarvestUnit", 300.0},
                        {"ActivityIncomePerHectare", 750.0},
                        {"ProcessingCostPerHarvestUnit", 4.0},
                        {"FreightCostPerHarvestUnit", 6.0}});
        // The second item works out at 0.5 x (0 + 2) = 1 a hectare of cost, 40 in all, and 100 x
        // 40 = 4,000 of income.
        Insert("YldH", {{"ActivityHistoryID", 12},
                        {"YieldTypeID", 2},
                        {"YieldPerHectare", 0.5},
                        {"AvgPricePerHarvestUnit", 200.0},
                        {"ActivityIncomePerHectare", 100.0},
                        {"ProcessingCostPerHarvestUnit", 0.0},
                        {"FreightCostPerHarvestUnit", 2.0}});
        Insert("Product", {{"ProductID", 1}, {"ProductName", "Urea"}});
        Insert("Product", {{"ProductID", 2}, {"ProductName", "Glyphosate"}});
        Insert("ProdH", {{"ActivityHistoryID", 11},
                         {"ProductID", 1},
                         {"Rate", 80.0},
                         {"RateUnitID", 6},
                         {"DominantRate", 0}});
        // The rate and the water percentage differ, 1.2 against 1.5, so the product test can tell
        // which of them the list shows for a dominant row.
        Insert("ProdH", {{"ActivityHistoryID", 13},
                         {"ProductID", 2},
                         {"Rate", 1.2},
                         {"WaterPercentFloat", 1.5},
                         {"RateUnitID", 6},
                         {"DominantRate", 1}});

        // Has to come before the window is made, because the window asks for this class by itself
        // to fill its centre. The factory notes the form it makes in fForm; the window's widgets
        // own it, and the QPointer clears itself when they delete it.
        RegisterCropFormClass(CropActivityHistoryFormClass, [this](QWidget* aOwner) {
            fForm = new THistoryForm(aOwner);
            return fForm.data();
        });
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        fHost->resize(1280, 800);
        fHost->show();
        ASSERT_TRUE(fForm) << "the history form is the centre's default";
        // The main form hands out its list under a wider type; the tests need the concrete one for
        // its grids and hooks.
        fList = dynamic_cast<TCropActivityHistoryList*>(Main().HistoryList());
        ASSERT_NE(nullptr, fList);
    }

    // Runs after a skipped SetUp too, when fHost is still null and the reset does nothing.
    void TearDown() override
    {
        // The window goes while the dataset is still there. The empty factory then replaces the
        // one that captured this fixture, which would otherwise be left pointing at a destroyed
        // object.
        fHost.reset();
        RegisterCropFormClass(CropActivityHistoryFormClass, {});
        CropActivityTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }

    // Selects the paddocks of the location tree by name and loads the list from them.
    void LoadPaddocks(const QStringList& aNames)
    {
        // Every node is set one way or the other, so an earlier selection never lingers and an
        // empty list of names clears the tree. Nodes at level 0 stay unselected even when a name
        // matches. The load is started here by hand once the whole selection stands.
        TMvTreeView* tree = Main().LocationTree();
        for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
            node->MultiSelected = node->Level() > 0 && aNames.contains(node->StringData2);
        Main().DoActivityHistoryByLocation();
    }
    // Sets the boxes by their object names. The tests set them before LoadPaddocks, so that the
    // load sees both as they should be.
    void SetSeasonBoxes(bool aCurrent, bool aClosed)
    {
        Child<QCheckBox>(Main(), "chkCurrentSeasons")->setChecked(aCurrent);
        Child<QCheckBox>(Main(), "chkClosedSeasons")->setChecked(aClosed);
    }

    // "id type name +seconds after 8:00 location cost/ha income/ha cost income" per row, in the
    // order of the index.
    QStringList Rows() const
    {
        // Though const, this moves the grid's cursor and leaves it at the end, so a caller that
        // wants a certain row must look for it again.
        TMvMemTable& grid = fList->mtActHistGrid;
        // Chosen on each call, so the order doesn't depend on what the last load or delete left.
        // In the expected lists the rows stand by activity and then by type number, which puts the
        // derived types -3 and -4 ahead of the activity's own row.
        grid.SetIndexName("idxActivity");
        QStringList rows;
        for (grid.First(); !grid.Eof(); grid.Next()) {
            // A null gives a dash while a stored 0 would give "0", so the tests can tell a blank
            // from a figure.
            const auto text = [&grid](const char* aField) {
                const QVariant v = grid.FieldValue(aField);
                return v.isNull() ? QString("-") : QString::number(v.toDouble());
            };
            const QDateTime at = grid.FieldValue("ActivityDate").toDateTime();
            // Each single arg fills the lowest place left, so these calls must keep the order %1
            // to %5; the last call fills %6 to %9 in one go. A row without a valid time reads +-1.
            rows << QString("%1 %2 %3 +%4 %5 %6 %7 %8 %9")
                        .arg(grid.FieldValue("ActivityHistoryID").toInt())
                        .arg(grid.FieldValue("ActivityTypeID").toInt())
                        .arg(grid.FieldValue("Activity").toString())
                        .arg(at.time().isValid() ? QTime(8, 0).secsTo(at.time()) : -1)
                        .arg(grid.FieldValue("Location").toString().isEmpty()
                                 ? QString("-")
                                 : grid.FieldValue("Location").toString())
                        .arg(text("ActivityCostPerHectare"), text("ActivityIncomePerHectare"),
                             text("CostForArea"), text("IncomeForArea"));
        }
        return rows;
    }

    // Deletes the list's row of the activity and type, as the grid's Delete does.
    void DeleteRow(const QString& aRow)
    {
        TMvMemTable& grid = fList->mtActHistGrid;
        // Stops at the first row that matches. For "11 -3", which two growth stages share, that is
        // whichever the current order puts first.
        for (grid.First(); !grid.Eof(); grid.Next())
            if (QString("%1 %2")
                    .arg(grid.FieldValue("ActivityHistoryID").toInt())
                    .arg(grid.FieldValue("ActivityTypeID").toInt()) == aRow) {
                // An abort is an expected end of a delete here: it is how a row that is to stay
                // gets out of the grid's own delete, so it must not fail the test.
                try {
                    grid.Delete();
                } catch (const EMemTableAbort&) {
                }
                // The delete may have loaded the whole list again, so the walk can't go on from
                // the old place with Next.
                return;
            }
        // Without this a row that isn't listed would pass for one whose delete was refused.
        ADD_FAILURE() << aRow.toStdString();
    }
    // Reads the dataset itself, not the list, so it shows whether a delete got through to the
    // tables. It gives -1 when no count comes back, which can't be taken for an empty result of 0.
    int Count(const char* aTable, int32_t aActivityHistoryID)
    {
        QSqlQuery q =
            fDb->Execute(QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                             .arg(fDb->QuoteName(aTable), fDb->QuoteName("ActivityHistoryID")),
                         {aActivityHistoryID});
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<TFrmCropsMain> fHost;
    QPointer<THistoryForm> fForm;
    // Belongs to the main window and is valid only as long as fHost lives.
    TCropActivityHistoryList* fList = nullptr;
    TBoxAnswerer fBoxes;
};

} // namespace

TEST_P(CropActivityHistoryListTest,
       TheLocationLoaderListsActivitiesWithTheirGrowthStagesYieldsAndPlaces)
{
    // With both boxes ticked the seasons keep nothing out, so what the first list shows depends on
    // the paddocks alone.
    SetSeasonBoxes(true, true);
    LoadPaddocks({"North", "South"});
    // Growth stages carry no cost; the harvest's income moves to its produce rows, a second
    // apart after it; a cost or income of exactly 0 shows blank; every row of an activity
    // shows its only paddock, or "..." for more.
    EXPECT_EQ(
        Rows(),
        (QStringList{"10 1 Open Season +0 ... - - - -", "11 -3 Flowering +0 ... - - - -",
                     "11 -3 Tillering +0 ... - - - -", "11 15 Sowing +0 ... 50 - 3500 -",
                     "12 -4 APW +2 North 25 750 1000 30000", "12 -4 Feed +3 North 1 100 40 4000",
                     "12 10 Harvest +1 North 20 - 800 -"}));
    EXPECT_EQ(0, fForm->Updates) << "every grid update ended";

    // No paddock chosen lists nothing; nor do season boxes both clear.
    LoadPaddocks({});
    EXPECT_TRUE(Rows().isEmpty());
    SetSeasonBoxes(false, false);
    // All three paddocks are selected here, so the empty list can only come from the boxes.
    LoadPaddocks({"North", "South", "East"});
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_P(CropActivityHistoryListTest, TheSeasonBoxesPartOpenSeasonsFromThoseClosedByToday)
{
    const struct
    {
        bool Current, Closed;
        QStringList Ids;
    } cases[] = {{true, false, {"10", "11", "12"}},
                 {false, true, {"13"}},
                 {true, true, {"10", "11", "12", "13"}}};
    for (const auto& c : cases) {
        SetSeasonBoxes(c.Current, c.Closed);
        LoadPaddocks({"North", "South", "East"});
        // A planting stands in the rows three times, once itself and once for each growth stage,
        // so the IDs are gathered without repeats before they are compared.
        QStringList ids;
        for (const QString& row : Rows())
            if (!ids.contains(row.section(' ', 0, 0)))
                ids << row.section(' ', 0, 0);
        EXPECT_EQ(ids, c.Ids) << c.Current << c.Closed;
    }
}

// Traces one set of figures through the summary: first the completed rows alone, then those with
// the projected harvest added, then the break-even figures drawn from the second set.
TEST_P(CropActivityHistoryListTest, TheTotalsGiveGrossMarginAndBreakEvenFromTheProjectedHarvest)
{
    SetSeasonBoxes(true, true);
    LoadPaddocks({"North", "South"});
    // Completed: the planting's 3,500 of cost; the harvest still to come is projected.
    EXPECT_DOUBLE_EQ(70, Main().SelectedCropArea());
    // The totals are read from the summary table's first record, and First() is called again after
    // each recount before the fields are read.
    TMvMemTable& sum = fList->mtActHistGridSummary;
    sum.First();
    EXPECT_DOUBLE_EQ(0, sum.FieldValue("GrossIncome").toDouble());
    EXPECT_DOUBLE_EQ(3500, sum.FieldValue("GrossExpense").toDouble());
    // Income less cost over the selected area: (0 - 3,500) / 70 = -50. The harvest's figures have
    // no part in it.
    EXPECT_DOUBLE_EQ(-50, sum.FieldValue("GrossMarginPerHectare").toDouble());
    // The two produce rows, 30,000 + 4,000; the harvest's own row adds nothing.
    EXPECT_DOUBLE_EQ(34000, sum.FieldValue("ProjectedIncome").toDouble());
    // The projected expense takes in what is already spent: the planting's 3,500, the harvest's
    // 800 and the 1,000 and 40 of its produce, 5,340 in all.
    EXPECT_DOUBLE_EQ(3500 + 800 + 1000 + 40, sum.FieldValue("ProjectedExpense").toDouble());
    // 5,340 over the harvest's 40 ha, over the main produce's 2.5 t/ha and 300 a tonne.
    EXPECT_NEAR(133.5 / 2.5, sum.FieldValue("BreakEvenPrice").toDouble(), 1e-9);
    // 5,340 / 40 = 133.5 a hectare must be earned back: at 2.5 tonnes a hectare that asks 53.4 a
    // tonne, and at 300 a tonne it asks 0.445 tonnes a hectare.
    EXPECT_NEAR(133.5 / 300, sum.FieldValue("BreakEvenYield").toDouble(), 1e-9);
    EXPECT_EQ("tonnes", fList->HarvestYieldAbbrevPlural());
    EXPECT_TRUE(fForm->Projected);
    EXPECT_TRUE(fForm->BreakEven);
    EXPECT_TRUE(fForm->GrossShown);
    EXPECT_EQ("Gross Margin on 70.00 ha:", fForm->GrossCaption);

    // On area 0 the margin per hectare is 0; the harvest with no rows shows no panel.
    Main().SetSelectedCropAreas(0, 0);
    // The areas were changed without a load, so the totals have to be worked out again by hand. An
    // area of 0 must give 0 and not a division by it.
    fList->UpdateSummaryTotals();
    sum.First();
    EXPECT_DOUBLE_EQ(0, sum.FieldValue("GrossMarginPerHectare").toDouble());
    LoadPaddocks({});
    EXPECT_FALSE(fForm->GrossShown);
    EXPECT_FALSE(fForm->Projected);
}

TEST_P(CropActivityHistoryListTest, TheCropAreaFollowsTheDateFilterAndTheAreaUnits)
{
    SetSeasonBoxes(true, true);
    // Only the open season passes the filter: its areas stand for the crop.
    fForm->DateFilter = "ActivityTypeID=1";
    // The filter text is in place by now, since the load is what asks the form for it. Activity 10
    // covers both paddocks, hence 40 + 30.
    LoadPaddocks({"North", "South"});
    EXPECT_DOUBLE_EQ(70, Main().SelectedCropArea());
    // Hectares count as they are; a unit the dataset lacks counts nothing.
    EXPECT_DOUBLE_EQ(70, fList->GetCropAreaFromLocationTreeview(true));
    LoadPaddocks({"North", "East"});
    // With true an area is converted through its unit, so East drops out and North's 40 remains.
    EXPECT_DOUBLE_EQ(40, fList->GetCropAreaFromLocationTreeview(true));
    // With false the figures are added as they stand whatever their units, 40 + 25.
    EXPECT_DOUBLE_EQ(65, fList->GetCropAreaFromLocationTreeview(false));
    // The open season that passes the filter has no paddock row for East, and the figure is
    // North's alone.
    EXPECT_DOUBLE_EQ(40, fList->GetCurrentCropArea());
}

TEST_P(CropActivityHistoryListTest, ProductsAreListedUnderTheirActivitiesWithTheirUnits)
{
    // The closed seasons are needed as well, since the glyphosate belongs to the spray in season
    // 2.
    SetSeasonBoxes(true, true);
    LoadPaddocks({"North", "South", "East"});
    // Products live in a table of their own, tied to the activities by ActivityHistoryID, and
    // don't appear among the rows of the main grid. An ordinary rate is given per hectare, a
    // dominant one per 100 litres of water.
    TMvMemTable& products = fList->mtActHistProductsGrid;
    QStringList rows;
    for (products.First(); !products.Eof(); products.Next())
        rows << QString("%1 %2 %3 %4")
                    .arg(products.FieldValue("ActivityHistoryID").toInt())
                    .arg(products.FieldValue("ProductName").toString())
                    .arg(products.FieldValue("ApplicationRate").toDouble())
                    .arg(products.FieldValue("RateUnits").toString());
    // A dominant row is given by its share of the spray water.
    EXPECT_EQ(rows, (QStringList{"11 Urea 80 kg/ha", "13 Glyphosate 1.5 kg/100L"}));
}

TEST_P(CropActivityHistoryListTest, ADeleteGoesThroughTheActivityFormOrLeavesTheRow)
{
    SetSeasonBoxes(true, true);
    LoadPaddocks({"North", "South"});
    QList<std::pair<int32_t, int32_t>> asked;
    // Both flags are captured by reference, so the hooks stay in place and the test only turns the
    // answers between one delete and the next.
    bool confirm = false;
    bool deletes = false;
    fList->SetDeleteQuestion([&confirm] { return confirm; });
    fList->SetActivityDeleter([&](int32_t aType, int32_t aID, int32_t) {
        asked << std::pair{aType, aID};
        // Only the paddock rows go and the AH row stays. That is enough for a list loaded by
        // location, which then finds no paddock for activity 11.
        if (deletes)
            fDb->Execute(QString("DELETE FROM %1 WHERE %2 = ?")
                             .arg(fDb->QuoteName("PAH"), fDb->QuoteName("ActivityHistoryID")),
                         {aID});
        return deletes;
    });
    const qsizetype before = Rows().size();
    DeleteRow("11 15");
    EXPECT_EQ(before, Rows().size()) << "not confirmed";
    // The question comes before the deleter, so a "no" must keep the deleter from being called at
    // all.
    EXPECT_TRUE(asked.isEmpty());
    confirm = true;
    DeleteRow("11 15");
    EXPECT_EQ(before, Rows().size()) << "the form refused";
    // This time the deleter was asked, once, and its false is what kept the row.
    EXPECT_EQ(asked.size(), 1);
    deletes = true;
    DeleteRow("11 15");
    // Gone with its growth stages: the list was loaded again.
    EXPECT_EQ(
        Rows(),
        (QStringList{"10 1 Open Season +0 ... - - - -", "12 -4 APW +2 North 25 750 1000 30000",
                     "12 -4 Feed +3 North 1 100 40 4000", "12 10 Harvest +1 North 20 - 800 -"}));
    // The flag must be down again after a delete that went through as well as after those that
    // were refused.
    EXPECT_FALSE(fList->DeletingRecord());
}

// Sets no deleter of its own, so the list has to find the activity's form and leave the delete to
// it.
TEST_P(CropActivityHistoryListTest, TheActivitysOwnFormDecidesAndDoesTheDelete)
{
    const TCropTestLocale locale;
    // The list can only make a form whose class is registered, so both kinds come first: the
    // season form for "10 1" and the planting form for "11 15".
    RegisterCropSeasonForms();
    RegisterCropCultSprayPlantForm();
    SetSeasonBoxes(true, true);
    LoadPaddocks({"North", "South"});
    fList->SetDeleteQuestion([] { return true; });
    const qsizetype before = Rows().size();
    // Growth stages and produce rows have no form; the season's opening goes only without
    // activities on it.
    for (const QString& row : {"11 -3", "12 -4", "10 1"})
        DeleteRow(row);
    EXPECT_EQ(before, Rows().size());
    EXPECT_EQ(1, Count("AH", 10));
    EXPECT_FALSE(fList->DeletingRecord());

    DeleteRow("11 15");
    // The real form removes the activity's own record along with its paddock rows, so the tables
    // are checked and not just the list.
    EXPECT_EQ(0, Count("AH", 11));
    EXPECT_EQ(0, Count("PAH", 11));
    EXPECT_EQ(before - 3, Rows().size()) << "the planting went with its growth stages";
}

// A TEST_P body runs only through an instantiation, so the whole fixture hangs on this line.
QV_ON_EACH_ENGINE(CropActivityHistoryListTest);
