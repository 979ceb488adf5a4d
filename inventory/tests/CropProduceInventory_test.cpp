// Produce storages: starting a storage, inputs and outputs with their unit conversion and
// capacity check, valuations, deleting an event with its effect undone, the status code of each
// refusal, the change announced, and one transaction per operation.

#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/storages/CropProduceInventoryD.h"
#include "inventory/tests/StoragesTestSupport.h"

namespace {

// A moment in March 2024. The hour matters where a test sets events of one day before or after
// each other.
QDateTime At(int aDay, int aHour = 0)
{
    return {QDate(2024, 3, aDay), QTime(aHour, 0)};
}

// Sets up three storages, two crop types and two units, and a module working on them. Tests write
// earlier events straight into the history with AddEvent, call the module, and compare its status
// code, the history rows and the storage row with what is expected.
class ProduceInventoryTest : public StoragesTest
{
protected:
    void SetUp() override
    {
        StoragesTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the tables
        // would be created for a test that is not to run.
        if (IsSkipped())
            return;
        CreateTables({"Strg", "StrgH", "CropTypes", "YieldType", "Paddock", "Delivery", "StrBa",
                      "StrBaH", "MeasUnit", "MeasType"});
        Insert("MeasUnit", {{"Measurement Units ID", 1},
                            {"Measurement Type ID", 1},
                            {"Abbrev", "kg"},
                            {"Abbrev Plural", "kgs"},
                            {"Description", "Kilogram"},
                            {"Factor", 1.0}});
        // The factor turns tonnes into kilograms, the unit of the capacities: 10 t are stored as
        // 10000 in unit 1.
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Measurement Type ID", 1},
                            {"Abbrev", "t"},
                            {"Abbrev Plural", "ts"},
                            {"Description", "Tonne"},
                            {"Factor", 1000.0}});
        // Wheat is harvested in tonnes and barley in kilograms, so a quantity or unit in a result
        // shows which crop type's unit was taken.
        Insert("CropTypes", {{"CropTypeID", 10}, {"CropType", "Wheat"}, {"HarvestingUnitID", 2}});
        Insert("CropTypes", {{"CropTypeID", 11}, {"CropType", "Barley"}, {"HarvestingUnitID", 1}});
        Insert("YieldType", {{"YieldTypeID", 5}, {"HarvestUnitID", 2}});
        Insert("Paddock", {{"PaddockID", 7}, {"PaddockName", "North"}, {"PropertyID", 1}});
        // A crop type of 0 marks a storage that is not started.
        AddStorage(1, 2, 0, 0);     // not started
        AddStorage(2, 2, 10, 5000); // wheat, 5,000 kg
        AddStorage(3, 3, 0, 0);     // a water storage
        // This state is shared by the whole process, so TearDown has to clear it before the
        // database of this test goes away.
        DatabaseProviderState().MainDatabase = fDb.get();
        // The inventory facade answers the storage-history questions, through the dataset's
        // routines.
        RegisterInventoryRoutineBodies();
        fModule = std::make_unique<TdmProduceInventory>(nullptr, fDb.get());
    }
    void TearDown() override
    {
        // The module was given the database as a plain pointer, so it goes before the base class
        // tears the database down. After a skip it is null, and the reset does nothing.
        fModule.reset();
        DatabaseProviderState().MainDatabase = nullptr;
        StoragesTest::TearDown();
    }

    // Every storage holds up to 12,000 kg and starts with a valuation of 12.5, so a valuation of 0
    // later on shows that an operation reset it.
    void AddStorage(int aID, int aType, int aCropType, double aTotal)
    {
        Insert("Strg", {{"StorageID", aID},
                        {"StorageName", QStringLiteral("Silo %1").arg(aID)},
                        {"StorageTypeID", aType},
                        {"CropTypeID", aCropType},
                        {"TotalCapacity", 12000.0},
                        {"TotalCapacityUnitID", 1},
                        {"CurrentTotal", aTotal},
                        {"ValuationPerUnit", 12.5}});
    }
    // Writes the row without the module: the storage's own total and crop type do not follow, and
    // a test that needs them to agree sets them itself. The unit stays null. Returns the id of the
    // new row.
    int AddEvent(int aStorageID, int aType, double aQuantity, const QDateTime& aDate,
                 double aCurrentTotal = 0, int aCropType = 10)
    {
        return Insert("StrgH", {{"StorageID", aStorageID},
                                {"EventTypeID", aType},
                                {"Quantity", aQuantity},
                                {"Date", aDate},
                                {"CurrentTotal", aCurrentTotal},
                                {"CropTypeID", aCropType}})
            .toInt();
    }
    // A harvest of aTonnes into storage 2 through the wheat yield type.
    uint8_t Harvest(double aTonnes, int aHistoryID = 0, bool aIgnoreCapacity = false)
    {
        // A history id of 0 records a new input and any other edits that row. The paddock -2
        // stands for a harvest, 61 is the delivery, 40 the activity and 250 the cost. The false
        // before the yield type means that a storage not yet open is not started.
        return fModule->DoInput(40, 2, 10, aHistoryID, -2, 61, aTonnes, 250, At(5), aIgnoreCapacity,
                                false, 5, "Lot 4");
    }

    // One text per event, its columns joined by a bar. The tests cut out parts by position from 0:
    // 3 is the quantity, 4 the unit, 6 the description, 7 the cost.
    QStringList History()
    {
        return Rows("StrgH",
                    {"StorageHistoryID", "StorageID", "EventTypeID", "Quantity", "UnitID",
                     "CropTypeID", "UserDescription", "Cost", "DeliveryID", "OutputClientID",
                     "SourcePaddockID", "ActivityHistoryID"},
                    "StorageHistoryID");
    }
    // Finds the row by position, which works because the storages are numbered from 1 without
    // gaps.
    QString Storage(int aID)
    {
        return Rows("Strg", {"StorageID", "CropTypeID", "CurrentTotal", "ValuationPerUnit"},
                    "StorageID")
            .at(aID - 1);
    }

    std::unique_ptr<TdmProduceInventory> fModule;
};

TEST_P(ProduceInventoryTest, StartingAStorage)
{
    struct TCase
    {
        int Storage, CropType;
        uint8_t Open;
    };
    // An unknown storage is told apart from one without a crop, and an open one is told apart by
    // whether it holds the crop type asked for.
    for (const TCase& c : {TCase{9, 10, psNotFound}, TCase{1, 10, psNotOpen},
                           TCase{2, 10, psAlreadyOpen}, TCase{2, 11, psOtherCropType}})
        EXPECT_EQ(fModule->IsStorageOpen(c.Storage, c.CropType), c.Open) << c.Storage;

    // There is no crop type 99; the refusal is the one for another crop type, even though storage
    // 1 holds none.
    EXPECT_EQ(fModule->DoNewStorage(1, 99, 0, At(1), ""), psOtherCropType);
    EXPECT_EQ(fModule->DoNewStorage(2, 10, 0, At(1), ""), psAlreadyOpen);
    EXPECT_EQ(fModule->DoNewStorage(9, 10, 0, At(1), ""), psNotFound);
    EXPECT_TRUE(History().isEmpty());

    // The start takes the crop type's harvesting unit, 2 for wheat, and sets the valuation from
    // 12.5 to 0.
    ASSERT_EQ(fModule->DoNewStorage(1, 10, 0, At(1), "east bin"), psDone);
    EXPECT_EQ(History(), QStringList({"1|1|1|0|2|10|Starting New Storage - Wheat: east bin|0|-1|0|"
                                      "null|null"}));
    EXPECT_EQ(Storage(1), "1|10|0|0");

    // The start event edited; the crop type may change only while nothing follows it.
    ASSERT_EQ(fModule->DoNewStorage(1, 11, 1, At(2), "west"), psDone);
    EXPECT_EQ(History().first().section(u'|', 0, 6),
              "1|1|1|0|1|11|Starting New Storage - Barley: west");
    AddEvent(1, petInput, 300, At(3), 0, 11);
    EXPECT_EQ(fModule->DoNewStorage(1, 10, 1, At(2), "west"), psLaterEvents);
    EXPECT_EQ(Storage(1), "1|11|0|0");
    // With the crop type unchanged the edit is allowed although an input follows.
    EXPECT_EQ(fModule->DoNewStorage(1, 11, 1, At(2), "west again"), psDone);
}

TEST_P(ProduceInventoryTest, AnEditWritesOnlyWhatIsGiven)
{
    const int row = AddEvent(2, petInput, 300, At(2));
    // UpdateStorageHistory is given no history id and works on the row the dataset stands on, so
    // the row has to be found first.
    ASSERT_TRUE(fModule->StorageHistory().FindKey({row}));
    // An invalid date, a blank text and negative numbers count as not given. The same goes for the
    // paddock 0, which leaves the column null.
    fModule->UpdateStorageHistory(QDateTime(), 9, 7, 3, -1, -1, " ", "", -1, -1.5, -1, true, 0, -1,
                                  -1, -1);
    EXPECT_EQ(History(), QStringList({"1|2|2|300|null|10|null|0|null|null|null|null"}));
    fModule->UpdateStorageHistory(At(3), 9, 7, 3, 250, 1, "moved", "n", 4, 12, 11, true, 7, 61, 0,
                                  40);
    // The output client takes 0 as a value, and only -1 left it alone above. Storage and event
    // type keep their 2.
    EXPECT_EQ(History(), QStringList({"1|2|2|250|1|11|moved|12|61|0|7|40"}));
    // Checked by itself because History() does not list the date.
    EXPECT_EQ(Value("SELECT \"Date\" FROM \"StrgH\"").toDateTime(), At(3));
}

TEST_P(ProduceInventoryTest, InputsConvertAndMeetTheCapacity)
{
    // 10 t into 5,000 kg of 12,000 kg.
    EXPECT_EQ(Harvest(10), psOverCapacity);
    EXPECT_TRUE(History().isEmpty());
    // The same input passes once the capacity is ignored.
    ASSERT_EQ(Harvest(10, 0, true), psDone);
    EXPECT_EQ(History(), QStringList({"1|2|2|10000|1|10|Input from harvesting - Lot 4|250|61|-1|"
                                      "null|40"}));
    // The total is worked out from the history, which has only this input: 10000, not 15000, since
    // no event stands behind the 5,000 the storage was set up with.
    EXPECT_EQ(Storage(2), "2|10|10000|12.5");

    // Editing gives the old quantity back first: 11,000 on hand hold a 2,000 kg input.
    fDb->Execute("DELETE FROM \"StrgH\"");
    // Set to match the events added next, 9000 and 2000, because AddEvent leaves the total alone.
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 11000 WHERE \"StorageID\" = 2");
    AddEvent(2, petNewStorage, 0, At(1));
    AddEvent(2, petInput, 9000, At(2));
    const int input = AddEvent(2, petInput, 2000, At(3));
    // As a new input 2,500 kg would make 13,500; as an edit of the 2,000 it makes 11,500, which
    // fits.
    EXPECT_EQ(Harvest(2.5), psOverCapacity);
    EXPECT_EQ(Harvest(2.5, input), psDone);
    EXPECT_EQ(StorageTotal(2), 11500);
    // An edit of a row that is not there is refused and does not turn into a new input.
    EXPECT_EQ(Harvest(2.5, 99), psHistoryNotFound);

    // The source: a paddock, a harvest without notes, an unknown one; a missing paddock.
    struct TCase
    {
        int Paddock;
        QString Notes;
        uint8_t Result;
        QString Description;
    };
    // Notes are added for a harvest only when they are not blank, and an unknown source leaves
    // them out.
    for (const TCase& c :
         {TCase{7, "", psDone, "Input from North"}, TCase{-2, " ", psDone, "Input from harvesting"},
          TCase{0, "x", psDone, "Input from unknown source"},
          TCase{8, "", psPaddockNotFound, ""}}) {
        EXPECT_EQ(
            fModule->DoInput(0, 2, 10, 0, c.Paddock, 0, 0.1, 0, At(6), true, false, 5, c.Notes),
            c.Result)
            << c.Paddock;
        if (c.Result == psDone)
            EXPECT_EQ(History().last().section(u'|', 6, 6), c.Description);
    }
    // A yield type that is not there takes the crop type's harvesting unit (t for wheat).
    ASSERT_EQ(fModule->DoInput(0, 2, 10, 0, 0, 0, 0.2, 0, At(6), true, false, 77, ""), psDone);
    EXPECT_EQ(History().last().section(u'|', 3, 4), "200|1");
}

TEST_P(ProduceInventoryTest, InputsIntoAStorageNotOpenOrClosedLater)
{
    // Storage 1 is not started and the call does not ask for a start, so the input is refused.
    EXPECT_EQ(fModule->DoInput(0, 1, 10, 0, -2, 0, 1, 0, At(5), false, false, 5, ""), psNotOpen);
    // Asking for a start does not help when the storage does not exist.
    EXPECT_EQ(fModule->DoInput(0, 9, 10, 0, -2, 0, 1, 0, At(5), false, true, 5, ""), psNotFound);
    EXPECT_TRUE(History().isEmpty());
    // Started with the input's date, then the input; a refusal after the start keeps neither.
    EXPECT_EQ(fModule->DoInput(0, 1, 10, 0, -2, 0, 13, 0, At(5, 9), false, true, 5, ""),
              psOverCapacity);
    EXPECT_TRUE(History().isEmpty());
    // 1 t fits, so both rows stay: the start event and the input, with the same date and hour.
    ASSERT_EQ(fModule->DoInput(0, 1, 10, 0, -2, 0, 1, 0, At(5, 9), false, true, 5, ""), psDone);
    EXPECT_EQ(Rows("StrgH", {"EventTypeID", "Date"}, "StorageHistoryID").size(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"StrgH\" WHERE \"EventTypeID\" = 1 AND \"Date\" = ?",
                    {At(5, 9)})
                  .toInt(),
              1);
    EXPECT_EQ(Storage(1), "1|10|1000|0");

    // Storage 2 closes on the 20th: an input of the 20th neither starts a storage nor meets
    // the capacity check, and the total is what the recalculation gives.
    AddEvent(2, petNewStorage, 0, At(1));
    AddEvent(2, petInput, 5000, At(2));
    AddEvent(2, petCloseStorage, 0, At(20, 18));
    // AddEvent does not close the storage itself, so the row is emptied by hand as a close would
    // leave it.
    fDb->Execute("UPDATE \"Strg\" SET \"CropTypeID\" = 0, \"CurrentTotal\" = 0 WHERE "
                 "\"StorageID\" = 2");
    // The close was at 18:00, yet asking from 23:00 of that day still finds it: the day counts,
    // not the hour.
    EXPECT_TRUE(fModule->StorageWasClosedSinceDate(2, At(20, 23)));
    EXPECT_FALSE(fModule->StorageWasClosedSinceDate(2, At(21)));
    const int rows = History().size();
    // 50 t are far over the 12,000 kg, and neither a start nor ignoring the capacity is asked for;
    // the later close alone lets the input through.
    ASSERT_EQ(fModule->DoInput(0, 2, 10, 0, -2, 0, 50, 0, At(20, 6), false, false, 5, ""), psDone);
    EXPECT_EQ(History().size(), rows + 1);
    // The close comes after the input, so nothing is left in the total.
    EXPECT_EQ(StorageTotal(2), 0);
}

TEST_P(ProduceInventoryTest, Outputs)
{
    const int output = AddEvent(2, petOutput, 1000, At(4));
    struct TCase
    {
        int Storage, CropType, History;
        double Tonnes;
        uint8_t Result;
    };
    // The output being edited is given back first: 5,000 and 1,000 make 6,000 kg, so 6.5 t are too
    // much while the 6 t below just fit.
    for (const TCase& c :
         {TCase{2, 99, output, 1, psCropTypeNotFound}, TCase{2, 10, 99, 1, psHistoryNotFound},
          TCase{9, 10, output, 1, psNotFound}, TCase{2, 10, output, 6.5, psOutputTooLarge}})
        EXPECT_EQ(fModule->DoOutput(c.Storage, c.CropType, c.History, c.Tonnes, 0, "mill"),
                  c.Result);
    // The refusals left the row as it was.
    EXPECT_EQ(History().first().section(u'|', 3, 6), "1000|null|10|null");
    ASSERT_EQ(fModule->DoOutput(2, 10, output, 6, 90, "mill"), psDone);
    EXPECT_EQ(History().first().section(u'|', 3, 7), "6000|null|10|Output to mill|90");
    EXPECT_EQ(StorageTotal(2), -6000); // the history holds only the output

    // The result is true when the storage is not found and false when the valuation was stored.
    EXPECT_TRUE(fModule->DoValuation(9, 3));
    EXPECT_FALSE(fModule->DoValuation(2, 3.25));
    EXPECT_EQ(Storage(2).section(u'|', 3), "3.25");
}

TEST_P(ProduceInventoryTest, DeletingUndoesTheEvent)
{
    const int start = AddEvent(2, petNewStorage, 0, At(1));
    const int input = AddEvent(2, petInput, 6000, At(2));
    const int output = AddEvent(2, petOutput, 400, At(3));
    const int valuation = AddEvent(2, petValuation, 0, At(4));
    // Event type 8 is not one that a delete knows how to undo, so it is refused, here and again
    // once the rows around it are gone.
    const int odd = AddEvent(2, 8, 0, At(4));
    // The adjustment recorded a total of 1000.0000004; the storage holds 1000 after rounding.
    const int adjustment = AddEvent(2, petAdjustment, 400.0000004, At(6), 1000.0000004);
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 1000 WHERE \"StorageID\" = 2");

    EXPECT_EQ(fModule->DeleteProduceInventoryItem(99), psNotFound);
    // A start can go only when no other event follows it.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(start), psLaterEvents);
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(odd), psUnknownEventType);
    // An input before a later adjustment: the row goes, the total stays.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(input), psDone);
    EXPECT_EQ(StorageTotal(2), 1000);
    // The recorded total and the storage's differ by 0.0000004, which does not count as a change.
    // Taking 400.0000004 off leaves 599.9999996, hence the tolerance below.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(adjustment), psDone);
    EXPECT_NEAR(StorageTotal(2), 600, 1E-6);
    // Without a later adjustment the input's quantity comes off, not below 0; an output's
    // quantity goes back.
    const int big = AddEvent(2, petInput, 5000, At(7));
    // 600 less 5,000 would be below zero, so the total stops at 0.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(big), psDone);
    EXPECT_EQ(StorageTotal(2), 0);
    // The 400 that went out come back to the total of 0.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(output), psDone);
    EXPECT_EQ(StorageTotal(2), 400);
    // No earlier valuation is in the history to fall back on, so the valuation per unit ends at 0,
    // not at the 12.5 of the set-up.
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(valuation), psDone);
    EXPECT_EQ(Storage(2), "2|10|400|0");
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(odd), psUnknownEventType);
    // Taken out directly, since the module refuses it and it would keep the start from being
    // deleted.
    fDb->Execute("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {odd});
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(start), psDone);
    EXPECT_TRUE(History().isEmpty());

    // A changed total still refuses an adjustment's delete.
    const int moved = AddEvent(2, petAdjustment, 100, At(8), 500);
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(moved), psAdjustmentChanged);
    // A close puts the crop type and its total back.
    const int close = AddEvent(2, petCloseStorage, 0, At(9), 700, 11);
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(close), psDone);
    EXPECT_EQ(Storage(2), "2|11|700|0");
}

TEST_P(ProduceInventoryTest, DeletingATreatmentPutsTheBatchesBack)
{
    const QDateTime expiry(QDate(2025, 1, 31), QTime(0, 0));
    // Two batches alike but for the expiry date, one of them without any, so each quantity has to
    // find its way back by the date as well. In SQL a null is not equal to a null, so the undated
    // batch needs a comparison of its own. The apostrophe in the number would end a text pasted
    // into a statement unescaped.
    for (const QVariant& date : {QVariant(), QVariant(expiry)})
        Insert("StrBa", {{"StorageID", 30},
                         {"ProductID", 4},
                         {"BatchNumber", "B'7"},
                         {"ExpiryDate", date},
                         {"Quantity", 0.0},
                         {"Empty", true}});
    const int treatment = AddEvent(2, petTreatment, 0, At(3));
    Insert("StrBaH", {{"StorageHistoryID", treatment},
                      {"StorageID", 30},
                      {"ProductID", 4},
                      {"BatchNumber", "B'7"},
                      {"QuantityTaken", 2.5}});
    Insert("StrBaH", {{"StorageHistoryID", treatment},
                      {"StorageID", 30},
                      {"ProductID", 4},
                      {"BatchNumber", "B'7"},
                      {"ExpiryDate", expiry},
                      {"QuantityTaken", 4.0}});
    // No such batch exists any more; its quantity has nowhere to go, and this must not stop the
    // delete.
    Insert("StrBaH", {{"StorageHistoryID", treatment},
                      {"StorageID", 30},
                      {"ProductID", 4},
                      {"BatchNumber", "gone"},
                      {"QuantityTaken", 1.0}});
    // A treatment that took nothing from any batch can be deleted as well.
    const int nothingTaken = AddEvent(2, petTreatment, 0, At(4));

    EXPECT_EQ(fModule->DeleteProduceInventoryItem(treatment), psDone);
    // Each batch gets back its own quantity, 2.5 and 4, and is no longer marked empty. The engines
    // write a boolean differently, as false or as 0.
    EXPECT_EQ(Rows("StrBa", {"BatchNumber", "Quantity", "Empty"}, "Id"),
              QStringList({QStringLiteral("B'7|2.5|%1").arg(Remote() ? "false" : "0"),
                           QStringLiteral("B'7|4|%1").arg(Remote() ? "false" : "0")}));
    // The records of what was taken go with the event, including the one for the batch that is
    // gone.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"StrBaH\"").toInt(), 0);
    EXPECT_EQ(fModule->DeleteProduceInventoryItem(nothingTaken), psDone);
    EXPECT_TRUE(History().isEmpty());
}

TEST_P(ProduceInventoryTest, DeliveriesAndTheAnnouncedChange)
{
    TNewSignalClient listener;
    QStringList heard;
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString& aKey, const QString& aText,
                                   int32_t aNumber, const TObjectPtr&) {
        heard << QStringLiteral("%1 %2 %3").arg(aKey, aText).arg(aNumber);
    });
    // The listener hears only the key it registers, so this has to come before the operations it
    // is to hear.
    listener.RegisterKey("fRNT");

    Insert("Delivery", {{"DeliveryID", 61}, {"StorageID", 2}});
    Insert("Delivery", {{"DeliveryID", 62}, {"StorageID", 3}});
    AddEvent(3, petInput, 5, At(1));
    // Needs no condition because the history holds only this one row so far.
    fDb->Execute("UPDATE \"StrgH\" SET \"DeliveryID\" = 62");
    // 0 means that no event belongs to the delivery.
    EXPECT_EQ(fModule->GetStorageHistoryForDelivery(61), 0);
    ASSERT_EQ(Harvest(1), psDone);
    EXPECT_EQ(fModule->DoNewStorage(1, 10, 0, At(1), ""), psDone);
    // One message for two operations: the harvest is announced and the start of storage 1 is not.
    EXPECT_EQ(heard, QStringList({"fRNT 2 3"}));
    // Row 1 is the input into the water storage, so the harvest is row 2.
    EXPECT_EQ(fModule->GetStorageHistoryForDelivery(61), 2);

    // A delivery into another kind of storage is left alone.
    fModule->RemoveProduceDelivery(62);
    // A delivery that does not exist is passed over without an error.
    fModule->RemoveProduceDelivery(99);
    EXPECT_EQ(History().size(), 3);
    fModule->RemoveProduceDelivery(61);
    EXPECT_EQ(History().size(), 2);
    EXPECT_EQ(fModule->GetStorageHistoryForDelivery(61), 0);
    // Only removing delivery 61 added a message; the two calls that removed nothing were silent.
    EXPECT_EQ(heard, QStringList({"fRNT 2 3", "fRNT 2 3"}));
}

TEST_P(ProduceInventoryTest, AFailureOnTheWayChangesNothing)
{
    AddEvent(2, petNewStorage, 0, At(1));
    const int input = AddEvent(2, petInput, 400, At(2));
    // The history and the storage totals together, so that a half-done operation shows in either.
    const QStringList before = History() + Rows("Strg", {"CurrentTotal"}, "StorageID");
    RefuseStorageUpdates();
    // The storage would be started and then filled, so the start row must be undone too when the
    // storage cannot be updated.
    EXPECT_THROW(fModule->DoInput(0, 1, 10, 0, -2, 0, 1, 0, At(5), false, true, 5, ""),
                 std::exception);
    EXPECT_THROW(Harvest(1, input), std::exception);
    EXPECT_THROW(fModule->DeleteProduceInventoryItem(input), std::exception);
    // The error must also end the transaction; one left open would take in whatever is written
    // next.
    EXPECT_FALSE(fDb->InTransaction());
    EXPECT_EQ(History() + Rows("Strg", {"CurrentTotal"}, "StorageID"), before);
}

QV_ON_EACH_ENGINE(ProduceInventoryTest);

} // namespace
