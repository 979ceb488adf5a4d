#include "inventory/forms/CropInventoryEventsP.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"

namespace {

class CropInventoryEventsTest : public InventoryFormsTest
{
protected:
    QStringList Row(int32_t aStorageHistoryID)
    {
        return Rows(QStringLiteral("SELECT \"EventTypeID\", \"Quantity\", \"StartQuantity\", "
                                   "\"EndQuantity\", \"Cost\", \"ExpiryDate\", \"UnitID\", "
                                   "\"UserDescription\", \"EventQuantID\" FROM \"StrgH\" WHERE "
                                   "\"StorageHistoryID\" = %1")
                        .arg(aStorageHistoryID));
    }
};

} // namespace

// A produce storage's output is its event type 3, which the input writer would take for an
// adjustment of a batch: the produce writer stores every quantity as entered, with its cost.
TEST_P(CropInventoryEventsTest, TheProduceWriterStoresQuantityAndCostAsEntered)
{
    Data().AddBatch(2, 1, QString(), TDateTime::EncodeDate(2025, 1, 1), 500);
    TStorageHistoryWrite output;
    output.Date = TDateTime::EncodeDate(2024, 3, 5);
    output.StorageID = 2;
    output.EventTypeID = 3;
    output.QtyEntered = 12.5;
    output.Quantity = 99;
    output.UnitID = 2;
    output.Description = QStringLiteral("Output to Mill");
    output.ProductID = 1;
    output.Cost = 42.5;
    output.ExpiryDate = TDateTime::EncodeDate(2025, 1, 1);
    output.EventQuantID = 1;
    const int32_t id = UpdateProduceInventoryEventsStorageHistory(Inventory(), output);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Row(id), QStringList{"3|12.5|null|0|42.5|null|2|Output to Mill|1"});

    // An edit rewrites the row; a row that is gone answers -1 and writes nothing.
    output.EditMode = true;
    output.StorageHistoryID = id;
    output.QtyEntered = 10;
    output.Cost = 0;
    EXPECT_EQ(UpdateProduceInventoryEventsStorageHistory(Inventory(), output), id);
    EXPECT_EQ(Row(id), QStringList{"3|10|null|0|0|null|2|Output to Mill|1"});
    output.StorageHistoryID = id + 100;
    EXPECT_EQ(UpdateProduceInventoryEventsStorageHistory(Inventory(), output), -1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"StrgH\""), QStringList{"1"});
}

QV_ON_EACH_ENGINE(CropInventoryEventsTest);
