// Water storages: allocations, inputs with their meter, machinery and labour rows, irrigation
// outputs, adjustments and deletes, the capacity questions answered in the test, one
// transaction per operation, and the module as the crop records reach it.

#include "crops/inventory/CropInventoryI.h"
#include "database/access/ADatabaseProvider.h"
#include "inventory/storages/CropStorages.Registration.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "inventory/tests/StoragesTestSupport.h"
#include "platform/ioc/IocContainer.h"
#include "ui/forms/tests/UiTestSupport.h"

namespace {

const QDateTime Day(QDate(2024, 3, 1), QTime(0, 0));

// Fixture that gives each test five storages and a module working on fDb. The tests call the
// module and then read the tables back as text rows, so a wrong column, sign or null shows up as a
// difference between strings.
class WaterStorageTest : public StoragesTest
{
protected:
    void SetUp() override
    {
        StoragesTest::SetUp();
        // A skip in the base class only leaves the base's own SetUp, so it has to be checked again
        // here before the tables are touched.
        if (IsSkipped())
            return;
        CreateTables({"Strg", "StrgH", "VolDetails", "MeterH", "MachCostH", "LabCostH", "AdjTy"});
        // 1: prompted, capacity 1000, 900 held. 2: no level table. 3: not prompted, 60 held.
        // 4: prompted, 60 held. 5: a produce storage.
        AddStorage(1, 3, 1, 900);
        AddStorage(2, 3, 1, 900);
        AddStorage(3, 3, 2, 60);
        AddStorage(4, 3, 1, 60);
        AddStorage(5, 2, 0, 0);
        // The largest volume in a storage's level table acts as its capacity, here 1000. Storage 2
        // is left out on purpose, so that it has no capacity to check against.
        for (int storage : {1, 3, 4}) {
            Insert("VolDetails", {{"StorageID", storage}, {"Depth", 1.0}, {"Volume", 400.0}});
            Insert("VolDetails", {{"StorageID", storage}, {"Depth", 2.5}, {"Volume", 1000.0}});
        }
        Insert("AdjTy", {{"AdjustmentType", "Evaporation"}, {"WaterAdjustment", true}});
        // Code that is not handed a database, such as the factory in the container test, finds fDb
        // through this global. TearDown has to clear it again, or it would point at a database of
        // a finished test.
        DatabaseProviderState().MainDatabase = fDb.get();
        fModule = std::make_unique<TdmWaterStorage>(fDb.get());
    }
    void TearDown() override
    {
        // The module was built on the raw pointer to fDb, so it goes before the base class tears
        // down.
        fModule.reset();
        DatabaseProviderState().MainDatabase = nullptr;
        StoragesTest::TearDown();
    }

    void AddStorage(int aID, int aType, int aWaterType, double aTotal)
    {
        Insert("Strg", {{"StorageID", aID},
                        {"StorageName", QStringLiteral("Dam %1").arg(aID)},
                        {"StorageTypeID", aType},
                        {"WaterStorageTypeID", aWaterType},
                        {"VolumeUnitID", 12},
                        {"CurrentTotal", aTotal}});
    }

    // A new input of aVolume into the storage with one row of each detail list.
    TWaterStorageResult Input(int aHistoryID, int aStorageID, double aVolume, bool aPrompt,
                              const TWaterInputDetails& aDetails = {})
    {
        // 300, 120 and 80 are the water, machinery and labour costs, 7 is the licence, and 1.5 and
        // 2.0 are the levels before and after. History ID 0 writes a new event; another ID edits
        // that event, and the storage ID may then be 0.
        return fModule->DoInput(aHistoryID, aStorageID, Day, 1, aVolume, 300, 120, 80,
                                Day.addSecs(3600), Day.addSecs(7200), "pumped", aPrompt, aDetails,
                                7, 1.5, 2.0);
    }

    QStringList History()
    {
        // The expected strings in the tests follow this column order, so a column added or moved
        // here changes every expected history row.
        return Rows("StrgH",
                    {"StorageHistoryID",
                     "StorageID",
                     "EventTypeID",
                     "Quantity",
                     "UnitID",
                     "UserDescription",
                     "UserNotes",
                     "PumpingTypeID",
                     "WaterCost",
                     "MachineryCost",
                     "LabourCost",
                     "Cost",
                     "WaterCostPerUnit",
                     "MachineryCostPerDefUnit",
                     "LabourCostPerDefUnit",
                     "WaterLicenceID",
                     "ActivityHistoryID",
                     "StartQuantity",
                     "EndQuantity",
                     "AdjustmentTypeID"},
                    "StorageHistoryID");
    }
    QStringList Details()
    {
        // The three lists are joined without a marker between them, meter readings first, then
        // machinery, then labour. A list without rows simply adds nothing, and rows are ordered by
        // machine or labour ID, not by event.
        return Rows("MeterH", {"StorageHistoryID", "StorageID", "MachineID", "Start", "End"},
                    "MachineID") +
               Rows("MachCostH",
                    {"StorageHistoryID", "MachineID", "CostPerHour", "TotalHours", "MachineryCost"},
                    "MachineID") +
               Rows("LabCostH", {"StorageHistoryID", "LabourID", "NumberOfHours", "LabourCost"},
                    "LabourID");
    }
    QStringList Everything()
    {
        // Snapshot for the tests that expect no change: history, detail rows and totals together,
        // so that a half-written event is noticed as well. Event dates are not part of it.
        return History() + Details() + Rows("Strg", {"StorageID", "CurrentTotal"}, "StorageID");
    }

    static TWaterInputDetails Lists(int aMachine, double aHours)
    {
        // Lists(1, 2) gives a meter running from 100 to 102, machine 1 for 2 hours at 30, which is
        // 60, and labour 51 for 2 hours at 25, which is 50. The offset of 50 keeps labour IDs
        // apart from machine IDs.
        TWaterInputDetails d;
        d.MeterReadings = std::vector<TWaterMeterReading>{{aMachine, 100, 100 + aHours}};
        d.MachineryCosts = std::vector<TWaterMachineryCost>{
            {aMachine, 30, 0, aHours, 5, 1.5, 5 * aHours, aHours, 30 * aHours}};
        d.LabourCosts = std::vector<TWaterLabourCost>{{aMachine + 50, 25, aHours, 25 * aHours}};
        return d;
    }

    std::unique_ptr<TdmWaterStorage> fModule;
};

TEST_P(WaterStorageTest, RefusalsWriteNothing)
{
    const QStringList before = Everything();
    struct TCase
    {
        const char* Name;
        std::function<TWaterStorageResult()> Call;
        TWaterStorageResult Result;
    };
    // The calls are wrapped in lambdas so that none runs while the table is being built. Storage 5
    // exists but has another type, while storage 99 and event 42 do not exist, which separates the
    // three results.
    const std::vector<TCase> cases = {
        {"not a water storage", [&] { return Input(0, 5, 10, true); }, wsrInvalidStorageType},
        {"no storage", [&] { return Input(0, 99, 10, true); }, wsrInvalidStorage},
        {"no event", [&] { return Input(42, 1, 10, true); }, wsrStorageHistoryRecordNotFound},
        {"allocation", [&] { return fModule->DoAllocation(0, 5, Day, 10, 0, 0, ""); },
         wsrInvalidStorageType},
        {"adjustment", [&] { return fModule->DoAdjustment(0, 99, Day, 1, 0, 0, 5, "", false); },
         wsrInvalidStorage},
        {"delete", [&] { return fModule->DeleteWaterStorageEvent(42, false, true); },
         wsrStorageHistoryRecordNotFound},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Call(), c.Result) << c.Name;
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(WaterStorageResultMessage(wsrStorageQuantityError), "Invalid storage quantitiy");
    EXPECT_EQ(WaterStorageResultMessage(wsrInvalidStorageType),
              "The storage is not a water storage");
}

TEST_P(WaterStorageTest, CapacityQuestionsAreAskedWhereTheStorageWantsThem)
{
    // Above capacity: the question shows both totals; No changes nothing.
    {
        TBoxAnswerer boxes;
        boxes.Answers = {"btnNo"};
        // 900 held plus 150 makes 1050 against a capacity of 1000, so the question comes up. The
        // answer No is reported as a quantity error, not as success without a change.
        EXPECT_EQ(Input(0, 1, 150, true), wsrStorageQuantityError);
        ASSERT_EQ(boxes.Shown.size(), 1U);
        EXPECT_EQ(boxes.Last().Text, "This would result in the storage total being set to "
                                     "1050.00,\rbut its capacity is only 1000.00.\r\rContinue?");
    }
    EXPECT_EQ(StorageTotal(1), 900);
    EXPECT_TRUE(History().isEmpty());
    {
        // A new answerer starts with an empty list of shown boxes, so the count below belongs to
        // this call alone.
        TBoxAnswerer boxes;
        boxes.Answers = {"btnYes"};
        EXPECT_EQ(Input(0, 1, 150, true), wsrOk);
        EXPECT_EQ(boxes.Shown.size(), 1U);
    }
    EXPECT_EQ(StorageTotal(1), 1050);

    // Below zero, asked only of a prompted storage with a level table.
    {
        TBoxAnswerer boxes;
        boxes.Answers = {"btnNo"};
        // 60 held less 100 would leave -40. The answer No refuses the output, so storage 4 still
        // holds 60 for the calls further down.
        EXPECT_EQ(fModule->DoOutput(0, 4, Day, 100, 0, 0, 0, "", true, 0, 0),
                  wsrStorageQuantityError);
        ASSERT_EQ(boxes.Shown.size(), 1U);
        EXPECT_EQ(boxes.Last().Text,
                  "This would result in the storage total being set below zero.\r\rContinue?");
        // The same output from storage 3 passes without a question, although the call asks for
        // prompting and the storage has a level table: its own setting decides.
        EXPECT_EQ(fModule->DoOutput(0, 3, Day, 100, 0, 0, 0, "", true, 0, 0), wsrOk);
        // Without a level table neither limit is asked about: 900 + 5000 - 9000 leaves storage 2
        // at -3100.
        EXPECT_EQ(Input(0, 2, 5000, true), wsrOk);
        EXPECT_EQ(fModule->DoOutput(0, 2, Day, 9000, 0, 0, 0, "", true, 0, 0), wsrOk);
        // Within capacity, or without the prompt flag, nothing is asked.
        EXPECT_EQ(fModule->DoAdjustment(0, 4, Day, 1, 0, 1.2, 20, "", true), wsrOk);
        // 60 + 20 - 500 leaves storage 4 at -420; the prompt flag is false, so going below zero is
        // accepted silently.
        EXPECT_EQ(fModule->DoOutput(0, 4, Day, 500, 0, 0, 0, "", false, 0, 0), wsrOk);
        EXPECT_EQ(boxes.Shown.size(), 1U);
    }
    EXPECT_EQ(StorageTotal(3), -40);
    EXPECT_EQ(StorageTotal(2), -3100);
    EXPECT_EQ(StorageTotal(4), -420);
}

TEST_P(WaterStorageTest, EventsStoreTheirCostsPerUnit)
{
    // An output is stored with a negative quantity, but its cost per unit is positive: 500 over
    // 100 gives 5.
    EXPECT_EQ(fModule->DoOutput(0, 1, Day, 100, 500, 0, 0, "block 4", false, 33, 7), wsrOk);
    // A volume of zero has no cost per unit to divide out; the row stores 0 for all three while
    // keeping the costs themselves.
    EXPECT_EQ(Input(0, 1, 0, false), wsrOk);
    EXPECT_EQ(fModule->DoAllocation(0, 1, Day, 250, 1000, 7, "season"), wsrOk);
    // The cost per unit uses the size of the adjustment without its sign: 12.5 over 50 gives 0.25.
    EXPECT_EQ(fModule->DoAdjustment(0, 1, Day, 1, 12.5, 1.9, -50, "hot", false), wsrOk);
    // Adjustment type 9 has no row in AdjTy, so the description ends after the dash and the event
    // is still written.
    EXPECT_EQ(fModule->DoAdjustment(0, 1, Day, 9, 0, 1.9, 0, "", false), wsrOk);
    // Id, storage, type, volume, unit, description, notes, pumping type, the three costs and
    // their sum, the three costs per unit, licence, activity, the two levels, adjustment type.
    const auto row = [](const QStringList& aFields) { return aFields.join(u'|'); };
    // Null and 0 are told apart here: allocations and adjustments have no machinery or labour cost
    // at all, whereas the output has them at 0.
    EXPECT_EQ(History(),
              QStringList({row({"1|1|2|-100|12", "Output - irrigation", "block 4", "-1",
                                "500|0|0|500", "5|0|0", "7|33", "0|0|0"}),
                           row({"2|1|1|0|12", "Input - Flood Harvest", "pumped", "1",
                                "300|120|80|500", "0|0|0", "7|null", "1.5|2|0"}),
                           row({"3|1|0|250|12", "Allocation", "season", "null",
                                "1000|null|null|1000", "4|null|null", "7|null", "null|0|0"}),
                           row({"4|1|3|-50|12", "Adjustment - Evaporation", "hot", "null",
                                "12.5|null|null|12.5", "0.25|null|null", "null|null", "1.9|0|1"}),
                           row({"5|1|3|0|12", "Adjustment - ", "", "null", "0|null|null|0",
                                "0|null|null", "null|null", "1.9|0|9"})}));
    EXPECT_EQ(StorageTotal(1), 900 - 100 + 0 + 250 - 50);

    // Editing an event gives its old volume back first.
    EXPECT_EQ(fModule->DoAllocation(3, 0, Day, 300, 1000, 0, "season"), wsrOk);
    // Both edits pass storage ID 0, and the event's own row supplies the storage. The total goes
    // from 1000 to 1050 as 250 becomes 300, then to 1110 as the output of 100 becomes 40.
    EXPECT_EQ(fModule->DoOutput(1, 0, Day, 40, 200, 0, 0, "block 4", false, 33, 7), wsrOk);
    EXPECT_EQ(StorageTotal(1), 900 - 40 + 300 - 50);
    // The edited output keeps its history ID, so the activity still finds event 1. An activity
    // without an event gives 0.
    EXPECT_EQ(fModule->GetStorageHistoryForActivity(33), 1);
    EXPECT_EQ(fModule->GetStorageHistoryForActivity(34), 0);
}

TEST_P(WaterStorageTest, DetailRowsFollowTheirInput)
{
    ASSERT_EQ(Input(0, 1, 50, false, Lists(1, 2)), wsrOk);
    EXPECT_EQ(Details(), QStringList({"1|1|1|100|102", "1|1|30|2|60", "1|51|2|50"}));
    // A re-save with new lists replaces every earlier row.
    ASSERT_EQ(Input(1, 0, 60, false, Lists(2, 3)), wsrOk);
    EXPECT_EQ(Details(), QStringList({"1|1|2|100|103", "1|2|30|3|90", "1|52|3|75"}));
    EXPECT_EQ(StorageTotal(1), 960);

    // An output's machinery and labour rows stay when it is saved again.
    ASSERT_EQ(fModule->DoOutput(0, 1, Day, 10, 0, 0, 0, "", false, 8, 0), wsrOk);
    // DoOutput takes no detail lists, so the test writes these rows itself to see whether a second
    // save leaves them alone.
    Insert("MachCostH", {{"StorageHistoryID", 2}, {"MachineID", 9}, {"TotalHours", 1.0}});
    Insert("LabCostH", {{"StorageHistoryID", 2}, {"LabourID", 9}, {"NumberOfHours", 1.0}});
    ASSERT_EQ(fModule->DoOutput(2, 0, Day, 20, 0, 0, 0, "", false, 8, 0), wsrOk);
    EXPECT_EQ(Rows("MachCostH", {"StorageHistoryID"}, "StorageHistoryID"), QStringList({"1", "2"}));

    // Deleting gives the volume back and leaves the meter readings.
    ASSERT_EQ(fModule->DeleteWaterStorageEvent(2, false, false), wsrOk);
    EXPECT_EQ(StorageTotal(1), 960);
    // The last argument was false for event 2, so its labour row outlives the event. Input 1 is
    // deleted with true below, and its machinery and labour rows go with it.
    EXPECT_EQ(Rows("LabCostH", {"StorageHistoryID"}, "StorageHistoryID"), QStringList({"1", "2"}));
    ASSERT_EQ(fModule->DeleteWaterStorageEvent(1, false, true), wsrOk);
    EXPECT_EQ(StorageTotal(1), 900);
    EXPECT_TRUE(History().isEmpty());
    EXPECT_EQ(Details(), QStringList({"1|1|2|100|103", "2|9|null|1|null", "2|9|1|null"}));
}

TEST_P(WaterStorageTest, AFailureOnTheWayChangesNothing)
{
    ASSERT_EQ(Input(0, 1, 50, false, Lists(1, 2)), wsrOk);
    const QStringList before = Everything();
    // The refusal starts only after the first input has been saved, since that input needs to
    // update the total itself.
    RefuseStorageUpdates();
    // The history row and its details are written before the storage's total, which fails.
    EXPECT_THROW(Input(1, 0, 70, false, Lists(2, 3)), std::exception);
    EXPECT_THROW(Input(0, 1, 70, false, Lists(2, 3)), std::exception);
    EXPECT_THROW(fModule->DoAllocation(0, 1, Day, 10, 0, 0, ""), std::exception);
    EXPECT_THROW(fModule->DeleteWaterStorageEvent(1, false, true), std::exception);
    // An open transaction would hide the partial writes from this check and would also swallow the
    // next operation, so its end is tested apart from the data.
    EXPECT_FALSE(fDb->InTransaction());
    EXPECT_EQ(Everything(), before);
}

TEST_P(WaterStorageTest, TheCropRecordsReachTheModuleAndTheCurveThroughTheContainer)
{
    TContainer container;
    RegisterCropStorageServices(container);
    container.Build();
    const auto storages = container.Resolve<IWaterStorageFactory>();
    ASSERT_TRUE(storages);
    std::unique_ptr<IWaterStorage> water = storages->CreateWaterStorage();
    // The argument order differs from the module's DoOutput: labour 20, machinery 30 and water 500
    // come before the volume of 100. The row below shows them put back in place, with 550 as their
    // sum.
    EXPECT_EQ(water->DoOutput(0, 1, 7, 33, false, "block 4", 20, 30, 500, 100, Day),
              WaterStorageStatus::Success);
    EXPECT_EQ(History(), QStringList({"1|1|2|-100|12|Output - irrigation|block 4|-1|500|30|20|550|"
                                      "5|0.3|0.2|7|33|0|0|0"}));
    EXPECT_EQ(water->GetStorageHistoryForActivity(33), 1);
    EXPECT_EQ(water->DeleteWaterStorageEvent(5, false, false), WaterStorageStatus::NotFound);
    EXPECT_EQ(water->DeleteWaterStorageEvent(1, false, false), WaterStorageStatus::Success);
    EXPECT_EQ(StorageTotal(1), 900);

    // The level-to-volume curve: the volume at a level.
    std::unique_ptr<ILevelVolumeCurve> curve =
        container.Resolve<ILevelVolumeCurveFactory>()->CreateCurve();
    // X is the level and Y the volume, so KnownY looks up the level that belongs to a volume.
    for (const TCurvePoint& p : {TCurvePoint{0, 0}, TCurvePoint{1, 400}, TCurvePoint{2.5, 1000}})
        curve->AddPoint(p);
    curve->SetInterpolated(true);
    curve->SetFragments(100);
    std::vector<TCurvePoint> hits;
    ASSERT_TRUE(curve->KnownY(250, hits));
    ASSERT_EQ(hits.size(), 1U);
    // On a straight line from 0 to 400 the volume 250 would lie at level 0.625. The test accepts a
    // range, which leaves room for a curve between the points.
    EXPECT_GT(hits[0].X, 0.5);
    EXPECT_LT(hits[0].X, 1);
    EXPECT_EQ(hits[0].Y, 250);
    // 1200 lies above the highest point, 1000. The call must also empty the list, which still
    // holds the hit for 250.
    EXPECT_FALSE(curve->KnownY(1200, hits));
    EXPECT_TRUE(hits.empty());
}

// TEST_P bodies run only once they are instantiated with a parameter, which is done here for the
// fixture.
QV_ON_EACH_ENGINE(WaterStorageTest);

} // namespace
