// The harvest delivery grid over a real activity store: the amounts worked out as the user types,
// the storage and grade lists, the user-defined delivery fields, and the save that books each
// delivery into its produce storage and totals the harvest, or leaves everything as it was.

#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "database/access/ADatabaseProvider.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/forms/CropHarvestDeliveryGridH.h"
#include "inventory/storages/CropProduceInventoryD.h"

#include <QTableView>

namespace {

class HarvestDeliveryGridTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"UDef", "HarvGrd", "PrdGrp", "ProdDelLoc"});
        Insert("MeasUnit", {{"Measurement Units ID", 1},
                            {"Measurement Type ID", 1},
                            {"Description", "Kilogram"},
                            {"Factor", 1.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Measurement Type ID", 1},
                            {"Description", "Tonne"},
                            {"Factor", 1000.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 3},
                            {"Measurement Type ID", 2},
                            {"Description", "Litre"},
                            {"Factor", 1.0}});
        Insert("CropTypes", {{"CropTypeID", 10}, {"CropType", "Wheat"}, {"HarvestingUnitID", 2}});
        Insert("CropSeasons", {{"SeasonID", 1}, {"CropTypeID", 10}});
        Insert("YieldType", {{"YieldTypeID", 5}, {"ActivityID", 100}, {"HarvestUnitID", 2}});
        Insert("AH", {{"ActivityHistoryID", 40},
                      {"SeasonID", 1},
                      {"ActivityTypeID", 10},
                      {"ActivityID", 100},
                      {"ActivityArea", 0.0},
                      {"ActivityDate", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
        Insert(
            "YldH",
            {{"ActivityHistoryID", 40}, {"YieldTypeID", 5}, {"YieldTotalsFromDeliveries", true}});
        AddStorage(1, "Silo A", 2, 0, 1);
        AddStorage(2, "Silo B", 2, 0, 2);
        AddStorage(3, "Tank", 2, 0, 3);
        Insert("Client", {{"Client Id", 5}, {"Client Name", "Grain Co"}});
        Insert("ProdDelLoc", {{"DelLocID", 1}, {"DelLoc", "Port"}});
        Insert("PrdGrp", {{"DeliveryGroupID", 1}, {"DeliveryGroup", "Pool A"}, {"HomeModule", 0}});
        Insert("PrdGrp", {{"DeliveryGroupID", 2}, {"DeliveryGroup", "Wool"}, {"HomeModule", 1}});
        AddStorage(4, "Group", 4, 10, 2, 5, 1, 1);
        AddStorage(6, "Fleece", 4, 10, 2, 5, 1, 2);
        Insert("HarvGrd", {{"HarvestGradeID", 1}, {"CropTypeID", 10}, {"HarvestGrade", "APW"}});
        Insert(
            "HarvGrd",
            {{"HarvestGradeID", 2}, {"CropTypeID", 10}, {"HarvestGrade", "H2"}, {"Active", false}});
        DatabaseProviderState().MainDatabase = fDb.get();
        RegisterInventoryRoutineBodies();
        // A saved delivery of 10 t, grade H2 (retired since), booked into Silo A.
        Insert("Delivery", {{"DeliveryID", 61},
                            {"ActivityHistoryID", 40},
                            {"YieldTypeID", 5},
                            {"StorageID", 1},
                            {"Quantity", 10.0},
                            {"IncomePerHarvestUnit", 300.0},
                            {"Value", 3000.0},
                            {"HarvestGradeID", 2},
                            {"DeliveryNumber", "D1"}});
        TdmProduceInventory(nullptr, fDb.get())
            .DoInput(40, 1, 10, -1, -2, 61, 10, 0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), false,
                     true, 5, "D1");
        fStore = NewStore();
        fStore->LoadAllHistoryTables();
        fStore->Controller().SetHistoryMasterLinks(false);
        fStore->tblActivityHistory.First();
        fStore->StartHistoryTransactions();
    }

    void TearDown() override
    {
        fGrid.reset();
        fStore.reset();
        DatabaseProviderState().MainDatabase = nullptr;
        CropActivityTest::TearDown();
    }

    void AddStorage(int aID, const char* aName, int aType, int aCropType, int aUnit,
                    int aClient = 0, int aLocation = 0, int aGroup = 0)
    {
        Insert("Strg", {{"StorageID", aID},
                        {"StorageName", aName},
                        {"StorageTypeID", aType},
                        {"CropTypeID", aCropType},
                        {"TotalCapacity", 100000.0},
                        {"TotalCapacityUnitID", aUnit},
                        {"ClientiD", aClient},
                        {"DelLocID", aLocation},
                        {"DeliveryGroupID", aGroup},
                        {"ValuationPerUnit", 0.0}});
    }

    TfrmDeliveryGrid& Harvest()
    {
        fGrid = std::make_unique<TfrmDeliveryGrid>(fStore.get(), fDb.get());
        fGrid->AddEditListener([this](TEditEventType aEvent) { fEvents << int(aEvent); });
        fGrid->LoadDeliveriesForActivity(40, 1, 2, 5);
        return *fGrid;
    }

    // Appends a delivery as the grid's editor does: one field posted at a time.
    static void Type(TMvMemTable& aTable, const char* aField, const QVariant& aValue)
    {
        aTable.Edit();
        aTable.SetFieldValue(QLatin1String(aField), aValue);
        aTable.Post();
    }

    QStringList StorageNames(TfrmDeliveryGrid& aGrid)
    {
        QStringList names;
        for (aGrid.mtStorage.First(); !aGrid.mtStorage.Eof(); aGrid.mtStorage.Next())
            names << aGrid.mtStorage.FieldValue("StorageName").toString();
        return names;
    }

    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery row = fDb->Execute(aSql, aValues);
        return row.next() ? row.value(0) : QVariant();
    }

    QStringList Dataset()
    {
        return Rows(QStringList{"Delivery", "DelUDef", "StrgH", "Strg", "YldH", "AH"});
    }

    QStringList Inputs()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute("SELECT \"StorageID\", \"DeliveryID\", \"Quantity\" FROM "
                                   "\"StrgH\" WHERE \"EventTypeID\" = 2 ORDER BY \"StorageID\"");
        while (q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble());
        return rows;
    }

    std::unique_ptr<TdmCropActivity> fStore;
    std::unique_ptr<TfrmDeliveryGrid> fGrid;
    QList<int> fEvents;
};

TEST_P(HarvestDeliveryGridTest, AmountsFollowWhatIsTyped)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<const char*, double>> Typed;
        double Quantity, Price, Income;
    };
    const TCase cases[] = {
        {"price then quantity",
         {{"IncomePerHarvestUnit", 4.1234}, {"Quantity", 12.5}},
         12.5,
         4.1234,
         51.5425},
        {"income changed after",
         {{"Quantity", 12.5}, {"IncomePerHarvestUnit", 4.1234}, {"Value", 100}},
         12.5,
         8.0,
         100},
        {"zero quantity clears",
         {{"Quantity", 12.5}, {"IncomePerHarvestUnit", 4}, {"Quantity", 0}},
         0,
         0,
         0},
        {"negative quantity", {{"Quantity", -3}}, 0, 0, 0},
        {"income derives quantity", {{"IncomePerHarvestUnit", 4}, {"Value", 50}}, 12.5, 4, 50},
    };
    TfrmDeliveryGrid& grid = Harvest();
    std::vector<QString> told;
    grid.AddPriceDetailsListener([&](const QString& aField) { told.push_back(aField); });
    for (const TCase& c : cases) {
        TMvMemTable& t = *grid.mtDelivery;
        t.Append();
        t.Post();
        for (const auto& [field, value] : c.Typed)
            Type(t, field, value);
        EXPECT_DOUBLE_EQ(t.FieldValue("Quantity").toDouble(), c.Quantity) << c.Name;
        EXPECT_DOUBLE_EQ(t.FieldValue("IncomePerHarvestUnit").toDouble(), c.Price) << c.Name;
        EXPECT_DOUBLE_EQ(t.FieldValue("Value").toDouble(), c.Income) << c.Name;
        EXPECT_EQ(t.FieldValue("YieldTypeID").toInt(), 5) << c.Name;
    }
    EXPECT_EQ(told.front(), "IncomePerHarvestUnit");
    // Typing into the grid's cell does the same as the table does.
    QAbstractItemModel& model = *grid.Grid()->model();
    const int row = model.rowCount() - 1;
    ASSERT_TRUE(model.setData(model.index(row, 2), 12.5, Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(row, 4), 100.0, Qt::EditRole));
    EXPECT_DOUBLE_EQ(model.data(model.index(row, 3), Qt::EditRole).toDouble(), 8.0);
    EXPECT_TRUE(grid.GridEdited());
    EXPECT_EQ(fEvents, (QList<int>{eetGridClean, eetGridDirty}));
}

TEST_P(HarvestDeliveryGridTest, ListsOfStoragesAndGrades)
{
    TfrmDeliveryGrid& grid = Harvest();
    // The tank is measured in litres and cannot take tonnes; the fleece group is another
    // program's.
    EXPECT_EQ(StorageNames(grid), (QStringList{"Silo A", "Silo B", "Grain Co:Port:Pool A"}));
    // The retired grade still names the delivery that carries it.
    QAbstractItemModel& model = *grid.Grid()->model();
    EXPECT_EQ(model.data(model.index(0, 7), Qt::DisplayRole).toString(), "   H2");
    EXPECT_EQ(model.data(model.index(0, 5), Qt::DisplayRole).toString(), "   Silo A");
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    grid.LoadDeliveriesForStorage(4, 10);
    EXPECT_EQ(StorageNames(grid), (QStringList{"Grain Co:Port:Pool A"}));
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_P(HarvestDeliveryGridTest, ADeliveryMovedAndANewOneBooked)
{
    Insert("UDef", {{"FieldDefinitionID", 7},
                    {"CropTypeID", 10},
                    {"FieldDefinition", "Moisture %"},
                    {"Active", true}});
    Insert("UDef", {{"FieldDefinitionID", 8},
                    {"CropTypeID", 10},
                    {"FieldDefinition", "Moisture"},
                    {"Active", true}});
    TfrmDeliveryGrid& grid = Harvest();
    ASSERT_EQ(grid.UserFields().size(), 2u);
    EXPECT_EQ(grid.UserFields()[0].Caption, "Moisture %");
    TMvMemTable& t = *grid.mtDelivery;
    t.First();
    Type(t, "StorageID", 2);
    t.Append();
    t.Post();
    Type(t, "Quantity", 12.5);
    Type(t, "IncomePerHarvestUnit", 4.1234);
    Type(t, "StorageID", 1);
    Type(t, "ReferenceNo", "R9");
    Type(t, grid.UserFields()[0].FieldName.toLatin1().constData(), "11");
    Type(t, grid.UserFields()[1].FieldName.toLatin1().constData(), "12");

    ASSERT_TRUE(grid.Save());
    EXPECT_FALSE(grid.GridEdited());
    EXPECT_EQ(fEvents, (QList<int>{eetGridClean, eetRecordEdited, eetGridDirty, eetGridClean}));
    fStore->SaveAllHistoryTables();
    const int newID =
        Value("SELECT \"DeliveryID\" FROM \"Delivery\" WHERE \"ReferenceNo\" = 'R9'").toInt();
    EXPECT_GT(newID, 61);
    // Silo A (in kilograms) lost the moved delivery's input and took the new one; Silo B took
    // the moved one.
    EXPECT_EQ(Inputs(), (QStringList{QStringLiteral("1:%1:12500").arg(newID), "2:61:10"}));
    EXPECT_EQ(Value("SELECT \"UserDescription\" FROM \"StrgH\" WHERE \"DeliveryID\" = ?", {newID})
                  .toString(),
              "Input from harvesting - Ref: R9");
    EXPECT_EQ(Rows(QStringList{"DelUDef"}).size(), 2);
    EXPECT_EQ(Value("SELECT \"Value\" FROM \"DelUDef\" WHERE \"FieldDefID\" = 8 AND "
                    "\"DeliveryID\" = ?",
                    {newID})
                  .toString(),
              "12");
    // The harvest's totals come from its deliveries; an area of 0 leaves the per-hectare
    // figures empty.
    EXPECT_DOUBLE_EQ(Value("SELECT \"Yield\" FROM \"YldH\"").toDouble(), 22.5);
    EXPECT_DOUBLE_EQ(Value("SELECT \"ActivityIncome\" FROM \"AH\"").toDouble(), 3051.5425);
    EXPECT_TRUE(Value("SELECT \"ActivityIncomePerHectare\" FROM \"AH\"").isNull());
    // Silo B had no valuation: it takes the price of what it received.
    EXPECT_DOUBLE_EQ(
        Value("SELECT \"ValuationPerUnit\" FROM \"Strg\" WHERE \"StorageID\" = 2").toDouble(),
        300.0);
    // A second save books nothing twice.
    ASSERT_TRUE(grid.Save());
    EXPECT_EQ(Inputs().size(), 2);
}

TEST_P(HarvestDeliveryGridTest, AFailedSaveLeavesEverythingAsItWas)
{
    TfrmDeliveryGrid& grid = Harvest();
    TMvMemTable& t = *grid.mtDelivery;
    t.First();
    Type(t, "StorageID", 2);
    t.Append();
    t.Post();
    Type(t, "Quantity", 5.0);
    Type(t, "StorageID", 1);
    const QStringList before = Dataset();
    const int storedDeliveries = fStore->tblDelivery.RecordCount();

    // The second delivery's input is refused after the first delivery was moved.
    Refuse("StrgH", "INSERT");
    EXPECT_ANY_THROW(grid.Save());
    Allow("StrgH");
    EXPECT_EQ(Dataset(), before);
    EXPECT_EQ(fStore->tblDelivery.RecordCount(), storedDeliveries);
    EXPECT_TRUE(grid.GridEdited());

    // A delivery that is gone from the store cannot be saved: nothing is written.
    fStore->tblDelivery.First();
    fStore->tblDelivery.Delete();
    EXPECT_FALSE(grid.Save());
    EXPECT_EQ(Dataset(), before);
    EXPECT_TRUE(grid.GridEdited());
}

QV_ON_EACH_ENGINE(HarvestDeliveryGridTest);

} // namespace
