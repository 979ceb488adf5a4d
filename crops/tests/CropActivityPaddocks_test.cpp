// The activity's paddocks and seasons: paddock rows following the location tree's ticks, areas
// in hectares, the seasons of the first paddock, which paddocks may be ticked, planting types,
// owner shares, produce rows of harvests, growth-stage targets and the crop signals.

#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "ui/controls/MvTreeView.h"

namespace {

// Answers the controller's questions about the open form from two plain fields, so a test can
// switch the form's state between two calls. It also records each paddock whose season split it is
// told to show. A test hands the controller its address, so it has to stay alive for as long as
// the test calls the controller.
class TOpenSeasonForm : public ICropActivityOpenForm
{
public:
    bool IsOpenSeasonForm() const override { return true; }
    TCropActivityDataState DataState() const override { return State; }
    bool SeasonChanged() const override { return Changed; }
    void ShowSeasonsSplit(int32_t aPaddockID) override { Shown << aPaddockID; }

    TCropActivityDataState State = cadsEdit;
    bool Changed = false;
    QList<int32_t> Shown;
};

class CropActivityPaddocksTest : public CropActivityTest
{
protected:
    // All rows go into the dataset before the store is made and loaded, so the memory tables start
    // out holding the stored harvest. A test that inserts history rows later has to reload the
    // tables it reads from memory.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp leaves only that function, not this one. Without this return
        // the inserts below would run with no dataset to go to.
        if (IsSkipped())
            return;
        // The factors give each unit's size against a common base, and the tests rely on their
        // ratio: 250 of unit 2 are 250 * 100 / 10000 = 2.5 of unit 1.
        for (const auto& [id, name, factor] :
             {std::tuple{1, "ha", 10000.0}, std::tuple{2, "sq", 100.0}})
            Insert("MeasUnit", {{"Measurement Units ID", id},
                                {"Measurement Type ID", 1},
                                {"Description", name},
                                {"Abbrev", name},
                                {"Abbrev Plural", name},
                                {"Factor", factor}});
        // 11 and 12 of 12 ha arable, 12 cropped on 10; 13 measured in a unit of 100 m2;
        // 14 closed; 15 in seasons 5 and 7.
        AddPaddock(11, 12, 0, 1);
        AddPaddock(12, 12, 10, 1);
        AddPaddock(13, 300, 0, 2);
        AddPaddock(14, 5, 0, 1, {{"ClosedDate", QDateTime(QDate(2020, 1, 1), QTime())}});
        AddPaddock(15, 8, 0, 1,
                   {{"Season1ID", 5},
                    {"Season1Percent", 60.0},
                    {"Season1OwnerShare", 100.0},
                    {"Season2ID", 7},
                    {"Season2Percent", 40.0},
                    {"Season2OwnerShare", 80.0}});
        // These three produce items are why a harvest is expected to hold three produce rows for
        // each ticked paddock.
        for (int id : {1, 2, 3})
            Insert("YieldType", {{"YieldTypeID", id}, {"ActivityID", 4}});
        // A stored harvest (activity 1) on paddock 11.
        Insert("AH", {{"ActivityTypeID", CropActivityType::Harvesting}, {"SeasonID", 5}});
        // No crop area is given here, so the stored row reads 0 for it while its activity area is
        // 12. Rows taken from the dataset therefore begin "11:0:12" in the tests, and rows made by
        // a tick do not.
        Insert("PAH", {{"ActivityHistoryID", 1}, {"PaddockID", 11}, {"ActivityArea", 12.0}});
        fStore = NewStore();
        fStore->LoadAllHistoryTables();
        fStore->Controller().SetHistoryMasterLinks(false);
        fStore->StartHistoryTransactions();
    }

    // The common columns go in with one insert and the extra ones are then updated one at a time,
    // so a test names just the fields it cares about. The arable area doubles as the total area,
    // and a crop area of 0 is stored as 0, not left null.
    void AddPaddock(int aId, double aArable, double aCrop, int aUnit, TValues aMore = {})
    {
        Insert("Paddock", {{"PaddockID", aId},
                           {"PropertyID", 1},
                           {"PaddockName", QString("P%1").arg(aId)},
                           {"ArableArea", aArable},
                           {"CropArea", aCrop},
                           {"TotalArea", aArable},
                           {"TotalAreaUnitID", aUnit}});
        // Table and field names are resolved and quoted by the database object because the same
        // test runs on more than one engine. The values are bound, so dates and numbers need no
        // formatting for either.
        for (const auto& [field, value] : aMore)
            fDb->Execute(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                             .arg(fDb->QuoteName(fDb->ResolveTableName("Paddock")),
                                  fDb->QuoteName(QString::fromLatin1(field)),
                                  fDb->QuoteName("PaddockID")),
                         {value, aId});
    }

    // A new activity of the type being entered.
    void NewActivity(int aType)
    {
        // The row is appended but not posted, which leaves the table in an edit state. The
        // controller acts on ticks and recalculates only in that state, so a Post here would turn
        // later ticks into no-ops.
        TMvMemTable& ah = fStore->tblActivityHistory;
        const int id = fStore->Controller().NextActivityHistoryID();
        ah.Append();
        ah.SetFieldValue("ActivityHistoryID", id);
        ah.SetFieldValue("ActivityTypeID", aType);
    }
    void EditActivity(int aId)
    {
        // A failed assertion returns from this helper alone and the calling test runs on, so look
        // for this failure first when later checks fail as well.
        ASSERT_TRUE(fStore->tblActivityHistory.FindKey({aId}));
        fStore->tblActivityHistory.Edit();
    }

    // A property with its paddocks as level-1 nodes.
    TMvTreeNode* AddNode(int aPaddockID, TMvTreeNode* aParent = nullptr)
    {
        // The property node is made with the first paddock and shared by the later ones, which
        // puts each paddock without a parent at level 1. The tree owns the nodes; this is just a
        // pointer to one of them.
        if (!fProperty)
            fProperty = fTree.AddChild(nullptr, "Farm");
        auto data = std::make_unique<TCropNavTreeNode>();
        data->ID = aPaddockID;
        // Being given a parent is what makes a node a sub-paddock. The paddock's number is stored
        // twice, as the data's ID and as text in StringData1 below.
        data->NodeType = aParent ? cntSubPaddock : cntPaddock;
        TMvTreeNode* node =
            fTree.AddChildObject(aParent ? aParent : fProperty, "P", std::move(data));
        node->StringData1 = QString::number(aPaddockID);
        return node;
    }
    void Tick(TMvTreeNode* aNode, bool aTicked)
    {
        // The check is set before the signal goes out. The signal's text and number are the same
        // for a tick and an untick, so the node's own state is the only thing that tells the
        // controller which of the two happened.
        aNode->SetChecked(aTicked);
        fStore->Controller().SendActivitySignal("fTreeview_CheckboxToggled", "", aNode, 1);
    }

    // Each paddock row of the activity: paddock, crop area, activity area, new, orphan.
    QStringList PaddockRows()
    {
        // A paddock ticked in this edit with a crop area of 10 reads "12:10:10:1:0", and a stored
        // one that was unticked reads "11:0:12:0:1". The walk moves the table's cursor and leaves
        // it at the end, so a test must not count on the current paddock row afterwards.
        QStringList rows;
        TMvMemTable& pah = fStore->tblPadActHist;
        for (pah.First(); !pah.Eof(); pah.Next())
            rows << QString("%1:%2:%3:%4:%5")
                        .arg(pah.FieldValue("PaddockID").toInt())
                        .arg(pah.FieldValue("CropArea").toDouble())
                        .arg(pah.FieldValue("ActivityArea").toDouble())
                        .arg(pah.FieldValue("_NewRecord").toBool())
                        .arg(pah.FieldValue("_OrphanRecord").toBool());
        return rows;
    }

    std::unique_ptr<TdmCropActivity> fStore;
    TMvTreeView fTree;
    TMvTreeNode* fProperty = nullptr;
};
QV_ON_EACH_ENGINE(CropActivityPaddocksTest);

// The program's own unit list reckons areas against the hectare, not the square metre.
class CropPaddockHectaresTest : public CropActivityTest
{};

// In the other fixture a hectare has the factor 10000, here the units come from the shipped list.
// Together the two area tests keep the conversion from resting on a fixed 10000: it has to use the
// units' sizes relative to each other.
TEST_P(CropPaddockHectaresTest, TheShippedUnitListTurnsAcresIntoHectares)
{
    LoadShippedUnits();
    for (const auto& [id, unit] : {std::pair{21, 4}, std::pair{22, 1}}) // an acre, a hectare
        Insert("Paddock", {{"PaddockID", id}, {"PropertyID", 1}, {"TotalAreaUnitID", unit}});
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->Controller().SetHistoryMasterLinks(false);
    store->StartHistoryTransactions();
    store->tblActivityHistory.Append();
    store->tblActivityHistory.SetFieldValue("ActivityHistoryID",
                                            store->Controller().NextActivityHistoryID());
    store->tblActivityHistory.SetFieldValue("ActivityTypeID", CropActivityType::Planting);
    TMvMemTable& pah = store->tblPadActHist;
    // An acre is 0.40468564224 ha, so 100 acres give 40.468564224, while 7 ha stay 7.
    for (const auto& [paddock, area, hectares] :
         {std::tuple{21, 100.0, 40.468564224}, std::tuple{22, 7.0, 7.0}}) {
        pah.Append();
        pah.SetFieldValue("PaddockID", paddock);
        pah.SetFieldValue("ActivityArea", area);
        pah.Post();
        // The test never writes the hectares itself; the table fills them from the paddock's unit
        // and the area entered. The small tolerance allows for the acre's factor having no exact
        // binary form.
        EXPECT_NEAR(pah.FieldValue("ActivityAreaInHectares").toDouble(), hectares, 1e-9) << paddock;
    }
}

QV_ON_EACH_ENGINE(CropPaddockHectaresTest);

} // namespace

// Paddock 11 has a crop area of 0, so its arable 12 is used. Paddock 12 has both and the cropped
// 10 wins over the arable 12. The chosen figure goes into the crop area and the activity area
// alike.
TEST_P(CropActivityPaddocksTest, ATickedPaddockTakesItsCropAreaOrElseItsArableArea)
{
    NewActivity(CropActivityType::Planting);
    Tick(AddNode(11), true);
    Tick(AddNode(12), true);
    EXPECT_EQ(PaddockRows(), (QStringList{"11:12:12:1:0", "12:10:10:1:0"}));
    // The tree holds a node for 99 but the paddock table has no such row, so there is no area to
    // take and the tick is passed over.
    Tick(AddNode(99), true);
    EXPECT_EQ(PaddockRows().size(), 2) << "a paddock the dataset lacks adds no row";
}

TEST_P(CropActivityPaddocksTest, AreasInHectaresFollowThePaddocksUnit)
{
    NewActivity(CropActivityType::Planting);
    TMvMemTable& pah = fStore->tblPadActHist;
    // Paddock 13 gives 250 * 100 / 10000 = 2.5. Paddock 11 is already in hectares, and its 250 is
    // kept although the paddock has only 12 ha: the conversion does not cap the area. Paddock 99
    // has no row and so no unit, and its 7 is taken over unchanged.
    for (const auto& [paddock, area, hectares] :
         {std::tuple{13, 250.0, 2.5}, std::tuple{11, 250.0, 250.0}, std::tuple{99, 7.0, 7.0}}) {
        pah.Append();
        pah.SetFieldValue("PaddockID", paddock);
        pah.SetFieldValue("ActivityArea", area);
        pah.Post();
        EXPECT_DOUBLE_EQ(pah.FieldValue("ActivityAreaInHectares").toDouble(), hectares) << paddock;
    }
}

// A stored row is flagged and kept rather than deleted, because the controller later needs to know
// which paddocks were taken off an activity in order to split them. A row that was added in the
// same edit has nothing stored behind it and is simply dropped.
TEST_P(CropActivityPaddocksTest, UntickingAStoredPaddockMarksItAndTickingAgainRestoresIt)
{
    TMvTreeNode* stored = AddNode(11);
    TMvTreeNode* added = AddNode(12);
    EditActivity(1);
    Tick(stored, false);
    EXPECT_EQ(PaddockRows(), (QStringList{"11:0:12:0:1"}));
    Tick(stored, true);
    // Ticking again only clears the flag. The crop area is still 0, which shows that the stored
    // row was reused and not built anew from the paddock, whose arable area would have given 12.
    EXPECT_EQ(PaddockRows(), (QStringList{"11:0:12:0:0"}));

    Tick(added, true);
    EXPECT_EQ(PaddockRows().size(), 2);
    Tick(added, false);
    EXPECT_EQ(PaddockRows(), (QStringList{"11:0:12:0:0"})) << "ticked in this edit: gone";
}

TEST_P(CropActivityPaddocksTest, AHarvestKeepsOneProduceRowPerPaddockAndProduceItem)
{
    NewActivity(CropActivityType::Harvesting);
    TMvTreeNode* node = AddNode(12);
    Tick(node, true);
    // One ticked paddock times three produce items gives three rows.
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 3);
    Tick(node, false);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 0);
    EXPECT_TRUE(PaddockRows().isEmpty());

    // In an edit, a stored paddock unticked and ticked again keeps its three rows.
    fStore->tblActivityHistory.Cancel();
    EditActivity(1);
    // The fixture stores no produce rows for the harvest, so this call has to create them: one row
    // per item for the activity and one per item for its single paddock.
    fStore->ResetYieldRows(0, true);
    EXPECT_EQ(fStore->tblYieldHistory.RecordCount(), 3);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 3);
    TMvTreeNode* stored = AddNode(11);
    Tick(stored, false);
    Tick(stored, true);
    // The count would be 6 if ticking the stored paddock again added a fresh set of rows beside
    // the ones it kept.
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 3);
    // A paddock ticked and unticked again in the edit takes its produce rows with it.
    Tick(node, true);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 6);
    Tick(node, false);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 3);

    // The filter narrows both produce tables to item 2. Setting it to 0 below shows all three rows
    // again, so it hides rows and does not delete them.
    fStore->SetYieldTypeFilter(2);
    EXPECT_EQ(fStore->tblYieldHistory.RecordCount(), 1);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 1);
    fStore->SetYieldTypeFilter(0);
    EXPECT_EQ(fStore->tblPaddockYield.RecordCount(), 3);
}

TEST_P(CropActivityPaddocksTest, TicksAreIgnoredOutsideAnEditAndWhenAskedTo)
{
    TMvTreeNode* node = AddNode(12);
    const QStringList stored = PaddockRows();
    Tick(node, true);
    EXPECT_EQ(PaddockRows(), stored) << "no activity being edited";

    NewActivity(CropActivityType::Planting);
    fStore->Controller().SetSkipPaddockToggles(true);
    // The node stays checked in the tree although the controller ignores the signal. The rebuild
    // further down relies on this, as it is how paddock 12 gets into the list without another
    // tick.
    Tick(node, true);
    EXPECT_TRUE(PaddockRows().isEmpty());
    fStore->Controller().SetSkipPaddockToggles(false);

    // A paddock with an open sub-paddock stands for it: only the sub-paddock counts.
    TMvTreeNode* parent = AddNode(11);
    TMvTreeNode* sub = AddNode(13, parent);
    Tick(parent, true);
    EXPECT_TRUE(PaddockRows().isEmpty());
    // Only the check is set and no signal is sent, so the rebuild has to find this paddock by
    // reading the tree.
    sub->SetChecked(true);
    AddNode(14)->SetChecked(true);
    // Paddock 14 was added last, so its node is the last one in the tree. A node added after it
    // would be marked closed instead.
    CropNodeData(*fTree.Node(fTree.Count() - 1))->Inactive = true;
    int areas = 0;
    // The real calculation is replaced by a counter. The rebuild adds two rows but must ask for
    // the area once, after the whole tree has been read, and not once per paddock.
    fStore->Calculations().ActivityArea = [&] { ++areas; };
    fStore->Controller().RebuildPaddocksFromTree(fTree);
    // Paddock 11 is ticked but gives way to its sub-paddock 13. That one has no crop area and so
    // takes its arable 300, in its own unit and not in hectares.
    EXPECT_EQ(PaddockRows(), (QStringList{"12:10:10:1:0", "13:300:300:1:0"}))
        << "every ticked open paddock, a closed one passed over";
    EXPECT_EQ(areas, 1);
}

TEST_P(CropActivityPaddocksTest, SignalsReachTheCalculationsAndAreAnnouncedAgain)
{
    QStringList calls;
    auto& calculations = fStore->Calculations();
    // Each calculation is replaced by a recorder, so the test sees which ones a signal sets off
    // and in which order, without needing any costs in the dataset.
    calculations.ActivityArea = [&] { calls << "area"; };
    calculations.MachineryCosts = [&] { calls << "machinery"; };
    calculations.LabourCosts = [&] { calls << "labour"; };
    calculations.ProductCost = [&] { calls << "product"; };
    TNewSignalClient listener;
    QStringList heard;
    listener.RegisterKey("fTCTCS");
    listener.RegisterKey("cCTB");
    listener.SetOnSignalChange(
        [&](TNewSignalClient*, const QString& aKey, const QString& aText, int32_t aInfo,
            const TObjectPtr&) { heard << QString("%1 %2 %3").arg(aKey, aText).arg(aInfo); });
    auto& controller = fStore->Controller();
    controller.SendActivitySignal("fCProduct_Change", "", nullptr, 0);
    EXPECT_TRUE(calls.isEmpty()) << "browsing: nothing is recalculated";

    NewActivity(CropActivityType::Planting);
    TMvTreeNode* node = AddNode(12);
    for (const char* key : {"fCAMachineryCost_Close", "fCLabourActivityCost_Close",
                            "fCProduct_Change", "fCActivityAreaAdjustments_Close", "other"})
        controller.SendActivitySignal(key, "", nullptr, 0);
    // The node is not ticked and has no paddock row, yet the area is still worked out. The text
    // and the -1 are passed on unchanged to the listener.
    controller.SendActivitySignal("fTreeview_CheckboxToggled", "done", node, -1);
    // The first four keys each set off one calculation, "other" sets off none, and the tree signal
    // adds the second "area".
    EXPECT_EQ(calls, (QStringList{"machinery", "labour", "product", "area", "area"}));
    EXPECT_TRUE(heard.contains("cCTB done -1"));
    EXPECT_TRUE(heard.contains("fTCTCS other 0"));
    // One signal was sent while browsing, five in the loop and one from the tree, which makes
    // seven. The announcement therefore goes out even when nothing is recalculated.
    EXPECT_EQ(heard.filter("fTCTCS").size(), 7);
}

TEST_P(CropActivityPaddocksTest, TheFirstPaddockGivesTheActivityItsSeasons)
{
    TOpenSeasonForm form;
    auto& controller = fStore->Controller();
    controller.SetOpenForm(&form);
    NewActivity(CropActivityType::Spraying);
    // The paddock's two seasons, with their percentages and owner shares, are copied into the
    // activity being entered, and the form is told to show the split. The form must be set and the
    // activity in edit before this call.
    controller.FirstPaddockTicked(15);
    EXPECT_TRUE(controller.SeasonsSet());
    EXPECT_EQ(controller.FirstPaddock(), 15);
    EXPECT_EQ(form.Shown, (QList<int32_t>{15}));
    TMvMemTable& ah = fStore->tblActivityHistory;
    EXPECT_EQ(ah.FieldValue("SeasonID").toInt(), 5);
    EXPECT_EQ(ah.FieldValue("OtherSeasonID").toInt(), 7);
    EXPECT_DOUBLE_EQ(ah.FieldValue("OtherSeasonOwnerShare").toDouble(), 80);
    EXPECT_TRUE(controller.SameSeasonsAsFirstPaddock(15));
    EXPECT_FALSE(controller.SameSeasonsAsFirstPaddock(11));
    EXPECT_TRUE(controller.PaddockHasSeason(15, 7));
    EXPECT_FALSE(controller.PaddockHasSeason(11, 7));

    // UseSingleSeason hands back the crop type through its argument, and this row is where it
    // finds the 9 for season 5.
    Insert("CropSeasons", {{"SeasonID", 5}, {"CropTypeID", 9}});
    int32_t cropType = 0;
    // Paddock 15 is split 60 : 40 between seasons 5 and 7. Falling back to one season keeps the
    // first, raises it to 100 percent and empties the other one.
    EXPECT_EQ(fStore->UseSingleSeason(cropType), 5);
    EXPECT_EQ(cropType, 9);
    EXPECT_DOUBLE_EQ(ah.FieldValue("SeasonPercent").toDouble(), 100);
    EXPECT_TRUE(ah.FieldValue("OtherSeasonID").isNull());
    controller.SetSeasonsSet(false);
    // With no seasons set there is nothing to fall back to, and the answer is -1.
    EXPECT_EQ(fStore->UseSingleSeason(cropType), -1);
}

TEST_P(CropActivityPaddocksTest, OwnerSharesAreAskedForOnlyWhenSeasonsAreSplitOrShared)
{
    auto& controller = fStore->Controller();
    int asked = 0;
    bool answer = false;
    // The callback stands for the question put to the user. It reads the answer by reference, so
    // changing the variable later changes what the next check gets back.
    controller.SetOnAskOwnerShares([&] {
        ++asked;
        return answer;
    });
    const auto check = [&](int aSeason, double aShare, int aOther) {
        TCropSeasonBlock block;
        block.SeasonID = aSeason;
        block.OwnerShare = aShare;
        block.OtherSeasonID = aOther;
        block.OtherSeasonOwnerShare = 100;
        controller.SetSeasonBlock(block);
        return controller.CheckSeasonOwnerShares();
    };
    EXPECT_TRUE(check(5, 100, 0));
    EXPECT_EQ(asked, 0);
    // A second season is enough to ask, even with both owner shares at 100. In the next case a
    // share of 60 is enough on its own. The answer given decides the result of the check.
    EXPECT_FALSE(check(5, 100, 7));
    EXPECT_FALSE(check(5, 60, 0));
    EXPECT_EQ(asked, 2);
    answer = true;
    EXPECT_TRUE(check(5, 60, 0));
}

TEST_P(CropActivityPaddocksTest, WhichPaddocksMayBeTickedForAnOpenSeason)
{
    auto& controller = fStore->Controller();
    EXPECT_TRUE(controller.CanTickPaddock(11)) << "open, no season";
    EXPECT_FALSE(controller.CanTickPaddock(14)) << "closed";
    EXPECT_FALSE(controller.CanTickPaddock(15)) << "in a season";

    // The open season form edits activity 3, which holds paddocks 14 and 15; a planting of
    // season 5 ties 15 to it.
    Insert("AH", {{"ActivityTypeID", CropActivityType::OpenSeason}, {"SeasonID", 5}});
    Insert("PAH", {{"ActivityHistoryID", 2}, {"PaddockID", 14}});
    Insert("PAH", {{"ActivityHistoryID", 2}, {"PaddockID", 15}});
    Insert("AH", {{"ActivityTypeID", CropActivityType::Planting}, {"SeasonID", 5}});
    Insert("PAH", {{"ActivityHistoryID", 3}, {"PaddockID", 15}, {"ActivitySubTypeID", 2}});
    fStore->RollbackHistoryTables();
    // The activities were inserted after the store was loaded, so the memory table must be read
    // again before activity 2 can be found and edited.
    fStore->ReloadMemTable(fStore->tblActivityHistory, fStore->tblActivityHistoryDB, true);
    TOpenSeasonForm form;
    controller.SetOpenForm(&form);
    EditActivity(2);
    // Paddock 14 is closed and 15 is in a season, and both were refused above. They are allowed
    // now because they already belong to the open season being edited.
    EXPECT_TRUE(controller.CanTickPaddock(14));
    EXPECT_TRUE(controller.CanTickPaddock(15));
    form.Changed = true;
    EXPECT_TRUE(controller.CanTickPaddock(14)) << "no planting or harvest holds it";
    EXPECT_FALSE(controller.CanTickPaddock(15));
    // The allowance holds only for an edit of a stored activity. For a new one the closed paddock
    // is refused again.
    form.State = cadsNew;
    EXPECT_FALSE(controller.CanTickPaddock(14));
    EXPECT_FALSE(controller.CanTickPaddock(12 + 87)) << "no such paddock";

    EXPECT_TRUE(fStore->PaddockInActivity(15));
    EXPECT_FALSE(fStore->PaddockInActivity(11));
    const auto list = fStore->ActivityPaddockList(2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fPaddockID, 14);
    EXPECT_TRUE(fStore->ActivityPaddockList(77).empty());
}

TEST_P(CropActivityPaddocksTest, ThePlantingTypeIsTheLatestPlantingsInEitherSeason)
{
    auto& controller = fStore->Controller();
    EXPECT_EQ(controller.GetPaddockPlantingType(12, 5, 7), ptUndefined);
    // The rows go straight into the dataset and the memory tables are not reloaded, so the
    // planting type is evidently looked up in the dataset.
    const auto plant = [&](int aSeason, int aDay, int aSubType) {
        const int id = Insert("AH", {{"ActivityTypeID", CropActivityType::Planting},
                                     {"SeasonID", aSeason},
                                     {"ActivityDate", QDateTime(QDate(2024, 3, aDay), QTime())}})
                           .toInt();
        Insert("PAH",
               {{"ActivityHistoryID", id}, {"PaddockID", 12}, {"ActivitySubTypeID", aSubType}});
    };
    plant(7, 2, ptInitialPlant);
    EXPECT_EQ(controller.GetPaddockPlantingType(12, 5, 7), ptInitialPlant) << "the other season";
    // The planting of the 20th is inserted before the one of the 10th. Picking the highest
    // activity number would give the initial planting, so only a choice by date passes.
    plant(5, 20, ptPartialReplant);
    plant(5, 10, ptInitialPlant);
    EXPECT_EQ(controller.GetPaddockPlantingType(12, 5, 7), ptPartialReplant) << "by date";
    EXPECT_EQ(controller.GetPaddockPlantingType(12, 6, 0), ptUndefined);
}

TEST_P(CropActivityPaddocksTest, GrowthStagesAreTheActiveStagesOfTheProductsVariety)
{
    Insert("AH", {{"ActivityTypeID", CropActivityType::Planting},
                  {"ActivityDate", QDateTime(QDate(2024, 3, 1), QTime())}});
    Insert("ProdH", {{"ActivityHistoryID", 2}, {"ProductID", 7}, {"CropVarietyID", 40}});
    // This product has no variety and must add no stages of its own.
    Insert("ProdH", {{"ActivityHistoryID", 2}, {"ProductID", 8}});
    // With planting on 1 March, day 0 falls on 1 March and day 30 on 31 March. The stage at day 14
    // is inactive and must not appear.
    for (const auto& [days, active] :
         {std::pair{0.0, true}, std::pair{14.0, false}, std::pair{30.0, true}})
        Insert("VarGStg", {{"VarietyID", 40}, {"DaysfromPlanting", days}, {"Active", active}});
    // A stage left over from another variety. Generating the stages has to replace it, not add to
    // it.
    Insert("GroStgH", {{"ActivityHistoryID", 2}, {"VarietyID", 1}, {"DaysFromPlanting", 3}});
    fStore->RollbackHistoryTables();
    fStore->LoadAllHistoryTables();

    fStore->Controller().GenerateGrowthStages(2);
    TMvMemTable& stages = fStore->tblGrowthStagesHistory;
    // The table is detached from its master so that the walk sees the stages of every activity.
    // Two rows in all then prove that the old one is gone.
    stages.SetMasterSource(nullptr, {}, {});
    QStringList rows;
    for (stages.First(); !stages.Eof(); stages.Next())
        rows << QString("%1:%2:%3")
                    .arg(stages.FieldValue("VarietyID").toInt())
                    .arg(stages.FieldValue("DaysFromPlanting").toInt())
                    .arg(stages.FieldValue("TargetDate").toDate().toString(Qt::ISODate));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"40:0:2024-03-01", "40:30:2024-03-31"}));
    // Nothing is saved in between, so the two stages were written to the dataset by the call
    // itself.
    EXPECT_EQ(Rows({"GroStgH"}).size(), 2);
}
