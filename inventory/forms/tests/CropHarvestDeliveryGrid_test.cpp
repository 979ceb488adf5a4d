// The harvest delivery grid over a real activity store: the amounts worked out as the user types,
// the storage and grade lists, the user-defined delivery fields, and the save that books each
// delivery into its produce storage and totals the harvest, or leaves everything as it was.

#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "database/access/ADatabaseProvider.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/forms/CropHarvestDeliveryGridH.h"
#include "inventory/forms/Inventory.Forms.Registration.h"
#include "inventory/storages/CropProduceInventoryD.h"
#include "platform/db/DbTable.h"
#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDataSourceModel.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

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

    // 2 t taken out of Silo A for the group by the silo's output event: the delivery of that
    // output with its freight, and the event's StorageHistoryID.
    int AddOutputToGroup(int aDeliveryID, double aFreight)
    {
        const int output = Insert("StrgH", {{"StorageID", 1},
                                            {"EventTypeID", 3},
                                            {"Quantity", 1000.0},
                                            {"CropTypeID", 10},
                                            {"Date", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}})
                               .toInt();
        Insert("Delivery", {{"DeliveryID", aDeliveryID},
                            {"ActivityHistoryID", -output},
                            {"StorageID", 4},
                            {"Quantity", 2.0},
                            {"FreightCost", aFreight},
                            {"IsFromInventory", true}});
        return output;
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
    TBoxAnswerer fBoxes;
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
    QTableView& view = *grid.Grid();
    QAbstractItemModel& model = *view.model();
    const auto shown = [&](int aColumn) {
        auto* delegate = static_cast<QStyledItemDelegate*>(view.itemDelegateForColumn(aColumn));
        return delegate->displayText(model.index(0, aColumn).data(), QLocale());
    };
    EXPECT_EQ(shown(7), "   H2");
    EXPECT_EQ(shown(5), "   Silo A");
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    // The storage cell is edited by choosing from the list.
    view.show();
    view.setCurrentIndex(model.index(0, 5));
    view.edit(model.index(0, 5));
    auto* storages = view.findChild<QComboBox*>("cmbStorage");
    ASSERT_NE(storages, nullptr);
    EXPECT_EQ(storages->count(), 3);
    storages->setCurrentIndex(storages->findText("   Silo B"));
    view.itemDelegateForColumn(5)->setModelData(storages, &model, model.index(0, 5));
    grid.mtDelivery->First();
    EXPECT_EQ(grid.mtDelivery->FieldValue("StorageID").toInt(), 2);

    // On the group's page: only the group, nothing editable, and a delivery taken out of a
    // storage cannot take the focus.
    Insert("Delivery", {{"DeliveryID", 71},
                        {"ActivityHistoryID", -900},
                        {"StorageID", 4},
                        {"Quantity", 1.0},
                        {"IsFromInventory", true}});
    Insert("Delivery", {{"DeliveryID", 72}, {"ActivityHistoryID", 40}, {"StorageID", 4}});
    int focusChanges = 0;
    grid.FocusChangeListener = [&] { ++focusChanges; };
    grid.LoadDeliveriesForStorage(4, 10);
    EXPECT_EQ(StorageNames(grid), (QStringList{"Grain Co:Port:Pool A"}));
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.FocusedDeliveryID(), 72);
    EXPECT_GE(focusChanges, 1);
    const int fromStorage = dynamic_cast<TMvDataSourceModel&>(model).FindRow("DeliveryID", 71);
    ASSERT_GE(fromStorage, 0);
    view.setCurrentIndex(model.index(fromStorage, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.FocusedDeliveryID(), 72);
}

TEST_P(HarvestDeliveryGridTest, ANewHarvestStartsItsFirstDeliveryWhenTheGridIsEntered)
{
    TfrmDeliveryGrid grid(fStore.get(), fDb.get());
    grid.Initialise(10, dguHarvesting, 0, 2, 5);
    EXPECT_EQ(StorageNames(grid).size(), 3);
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 0);
    grid.show();
    QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton);
    ASSERT_EQ(grid.mtDelivery->RecordCount(), 1);
    grid.mtDelivery->First();
    EXPECT_EQ(grid.mtDelivery->FieldValue("YieldTypeID").toInt(), 5);
    // Read-only, the grid takes nothing.
    grid.DeleteAllRecords(true);
    grid.SetIsReadOnly(true);
    QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton);
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 0);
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

    EXPECT_EQ(grid.FooterText("Quantity"), "22.50");
    EXPECT_EQ(grid.FooterText("IncomePerHarvestUnit"), "135.62");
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

    // A delivery deleted with the Delete key is removed with its input when the grid saves.
    QTableView& view = *grid.Grid();
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 1);
    QTest::keyClick(&view, Qt::Key_Insert);
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 2);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_TRUE(grid.Save());
    fStore->SaveAllHistoryTables();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"Delivery\"").toInt(), 1);
    EXPECT_EQ(Inputs(), QStringList{"1:62:5000"});
}

TEST_P(HarvestDeliveryGridTest, ASaveThatCannotFindItsDeliveryWritesNothing)
{
    TfrmDeliveryGrid& grid = Harvest();
    grid.mtDelivery->First();
    Type(*grid.mtDelivery, "Quantity", 11.0);
    const QStringList before = Dataset();
    // A delivery that is gone from the store cannot be saved: nothing is written.
    fStore->tblDelivery.First();
    fStore->tblDelivery.Delete();
    EXPECT_FALSE(grid.Save());
    EXPECT_EQ(Dataset(), before);
    EXPECT_TRUE(grid.GridEdited());
}

TEST_P(HarvestDeliveryGridTest, LeavingAGroupWithUnsavedChanges)
{
    struct TCase
    {
        const char* Answer;
        bool Saves;
        bool Leaves;
    };
    const TCase cases[] = {
        {"btnCancel", true, false},
        {"btnNo", true, true},
        {"btnYes", true, true},
        // A save that failed keeps the user on the group, the changes still there.
        {"btnYes", false, false},
    };
    TfrmDeliveryGrid& grid = Harvest();
    int saves = 0;
    EXPECT_TRUE(ConfirmDeliveryChanges(nullptr, [] { return false; }));
    EXPECT_TRUE(ConfirmDeliveryChanges(&grid, [] { return false; }));
    EXPECT_TRUE(fBoxes.Shown.empty());
    grid.mtDelivery->First();
    Type(*grid.mtDelivery, "Quantity", 11.0);
    for (const TCase& c : cases) {
        fBoxes.Answers = {c.Answer};
        const bool saves0 = saves;
        EXPECT_EQ(ConfirmDeliveryChanges(&grid,
                                         [&] {
                                             ++saves;
                                             return c.Saves;
                                         }),
                  c.Leaves)
            << c.Answer;
        EXPECT_EQ(fBoxes.Last().Text, "Save deliveries for this group?");
        EXPECT_EQ(saves - saves0, QString(c.Answer) == "btnYes" ? 1 : 0) << c.Answer;
    }
}

TEST_P(HarvestDeliveryGridTest, AGroupsDeliveriesSavedWithTheirHarvests)
{
    Insert("Delivery", {{"DeliveryID", 70},
                        {"ActivityHistoryID", 40},
                        {"YieldTypeID", 5},
                        {"StorageID", 4},
                        {"Quantity", 2.0},
                        {"IncomePerHarvestUnit", 250.0},
                        {"Value", 500.0}});
    // The inventory window's view of the store: every activity, no edit under way.
    const int output = AddOutputToGroup(73, 30.0);
    fDb->Execute("UPDATE \"AH\" SET \"ActivityArea\" = 4");
    fStore->RollbackHistoryTables();
    fStore->LoadAllHistoryTables();
    TfrmDeliveryGrid& grid = *(fGrid = std::make_unique<TfrmDeliveryGrid>(fStore.get(), fDb.get()));
    grid.LoadDeliveriesForStorage(4, 10);
    ASSERT_EQ(grid.mtDelivery->RecordCount(), 2);
    EXPECT_FALSE(grid.GridEdited());

    // The store refuses the activity's new totals: nothing of the save stays.
    const QStringList before = Dataset();
    Refuse("AH", "UPDATE");
    EXPECT_ANY_THROW(grid.Save());
    Allow("AH");
    EXPECT_EQ(Dataset(), before);
    fStore->tblActivityHistory.First();
    EXPECT_TRUE(fStore->tblActivityHistory.FieldValue("ActivityIncome").isNull() ||
                fStore->tblActivityHistory.FieldValue("ActivityIncome").toDouble() == 0);

    ASSERT_TRUE(grid.Save());
    // The harvest's income counts every delivery of its yield type, the group's and the silo's.
    EXPECT_DOUBLE_EQ(Value("SELECT \"ActivityIncome\" FROM \"AH\"").toDouble(), 3500.0);
    EXPECT_DOUBLE_EQ(Value("SELECT \"Yield\" FROM \"YldH\"").toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(Value("SELECT \"YieldPerHectare\" FROM \"YldH\"").toDouble(), 3.0);
    // The output event is booked again with the delivery's quantity and freight.
    EXPECT_EQ(Rows(QStringList{"StrgH"}).filter("Output to Grain Co:Port:Pool A").size(), 1);
    EXPECT_DOUBLE_EQ(
        Value("SELECT \"Quantity\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {output})
            .toDouble(),
        2000.0);
    EXPECT_DOUBLE_EQ(
        Value("SELECT \"Cost\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {output}).toDouble(),
        30.0);
    EXPECT_DOUBLE_EQ(Value("SELECT \"ActivityIncomePerHectare\" FROM \"AH\"").toDouble(), 875.0);
    // Opening a delivery's harvest is the page's to do.
    int opened = 0;
    grid.EditHarvestingActivityProc = [&] { ++opened; };
    grid.resize(800, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QPoint cell = grid.Grid()->visualRect(grid.Grid()->model()->index(0, 0)).center();
    QTest::mousePress(grid.Grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid.Grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(opened, 1);
}

// A delivery taken out of a silo is changed with the silo's output event: the event is held
// against other users from the delivery's edit until the save, an event another user holds
// refuses the edit, and a delivery whose event is gone cannot be edited at all.
TEST_P(HarvestDeliveryGridTest, AnEditedDeliveryFromAStorageHoldsItsOutputEvent)
{
    const int output = AddOutputToGroup(73, 0.0);
    Insert("Delivery", {{"DeliveryID", 74},
                        {"ActivityHistoryID", -(output + 50)},
                        {"StorageID", 4},
                        {"Quantity", 1.0},
                        {"IsFromInventory", true}});
    fStore->RollbackHistoryTables();
    fStore->LoadAllHistoryTables();
    TfrmDeliveryGrid& grid = *(fGrid = std::make_unique<TfrmDeliveryGrid>(fStore.get(), fDb.get()));
    grid.LoadDeliveriesForStorage(4, 10);
    TMvMemTable& rows = *grid.mtDelivery;
    const auto onDelivery = [&](int aID) {
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldValue("DeliveryID").toInt() == aID)
                return;
        FAIL() << aID;
    };
    // The other user's edit of the output event, answering whether it was let in.
    auto other = Connect();
    const auto otherEdits = [&] {
        TDbTable events(other.get());
        events.SetTableName("StrgH");
        events.SetIndexName("StrgH");
        events.Open();
        EXPECT_TRUE(events.FindKey({output}));
        try {
            events.Edit();
        } catch (const std::exception&) {
            return false;
        }
        events.Cancel();
        return true;
    };

    onDelivery(73);
    Type(rows, "FreightCost", 35.0);
    EXPECT_TRUE(grid.GridEdited());
    EXPECT_FALSE(otherEdits());
    ASSERT_TRUE(grid.Save());
    EXPECT_DOUBLE_EQ(
        Value("SELECT \"Cost\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {output}).toDouble(),
        35.0);
    EXPECT_TRUE(otherEdits());

    // Held by the other user, the event refuses the delivery's edit: nothing changes here.
    {
        TDbTable events(other.get());
        events.SetTableName("StrgH");
        events.SetIndexName("StrgH");
        events.Open();
        ASSERT_TRUE(events.FindKey({output}));
        events.Edit();
        onDelivery(73);
        EXPECT_ANY_THROW(rows.Edit());
        EXPECT_EQ(rows.State(), TDbDataSetState::dsBrowse);
        EXPECT_FALSE(grid.GridEdited());
        events.Cancel();
    }

    // The event of the other delivery is gone: its edit is dropped without a word.
    onDelivery(74);
    EXPECT_THROW(rows.Edit(), EMemTableAbort);
    EXPECT_EQ(rows.State(), TDbDataSetState::dsBrowse);
    EXPECT_FALSE(grid.GridEdited());
    EXPECT_TRUE(fBoxes.Shown.empty());
}

// A harvest's deliveries are edited cell by cell and leaving the grid unselects them; a
// group's deliveries are looked through by row and stay selected.
TEST_P(HarvestDeliveryGridTest, AHarvestsGridSelectsCellsAndUnselectsThemOnLeaving)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    // Hosted in the window as its harvest's form hosts it; destroyed before its window.
    TfrmDeliveryGrid grid(fStore.get(), fDb.get());
    grid.setParent(&window, Qt::Widget);
    layout->addWidget(&grid);
    grid.LoadDeliveriesForActivity(40, 1, 2, 5);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView& view = *grid.Grid();
    const auto select = [&](int aRow) {
        view.setFocus();
        view.setCurrentIndex(view.model()->index(aRow, 2));
        view.selectionModel()->select(view.model()->index(aRow, 2),
                                      QItemSelectionModel::ClearAndSelect);
    };
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
    select(0);
    EXPECT_FALSE(view.selectionModel()->selectedIndexes().isEmpty());
    elsewhere->setFocus();
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());

    Insert("Delivery", {{"DeliveryID", 72}, {"ActivityHistoryID", 40}, {"StorageID", 4}});
    grid.LoadDeliveriesForStorage(4, 10);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    select(0);
    elsewhere->setFocus();
    EXPECT_FALSE(view.selectionModel()->selectedIndexes().isEmpty());
}

TEST_P(HarvestDeliveryGridTest, TheCropFormsReachTheGridThroughTheirInterface)
{
    TContainer container;
    RegisterInventoryFormServices(container);
    container.Build();
    ASSERT_TRUE(container.HasService<IDeliveryGridFactory>());
    // Without the cropping window there is no store to save into.
    std::unique_ptr<IDeliveryGrid> grid =
        container.Resolve<IDeliveryGridFactory>()->Create(nullptr);
    ASSERT_NE(dynamic_cast<TfrmDeliveryGrid*>(grid->Widget()), nullptr);
    grid->LoadDeliveriesForActivity(40, 1, 2, 5);
    EXPECT_EQ(static_cast<TfrmDeliveryGrid*>(grid->Widget())->mtDelivery->RecordCount(), 1);
    EXPECT_FALSE(grid->Save());
}

QV_ON_EACH_ENGINE(HarvestDeliveryGridTest);

} // namespace
