// The checks of a harvest's delivery rows before a save: empty rows dropped, the first row
// without a storage or a quantity refused, every row checked whatever the grid's filter shows.

#include "crops/forms/activities/CropHarvestDeliveriesP.h"
#include "database/memtable/MvMemTable.h"

#include <gtest/gtest.h>

namespace {

// One delivery row for the tests. The defaults are those of an empty row of yield type 1, so a
// case gives just the leading members it needs: {"D2"} is a number with no storage, quantity,
// freight or grade, an ID of 0 standing for none.
struct TDelivery
{
    QVariant Number;
    double Quantity = 0;
    double Price = 0;
    double Value = 0;
    int32_t StorageID = 0;
    double Freight = 0;
    int32_t GradeID = 0;
    int32_t YieldTypeID = 1;
};

class CropHarvestDeliveriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the AddField calls is the order of the values in Add's Insert, so the two
        // have to change together.
        for (const char* field : {"DeliveryID", "StorageID", "HarvestGradeID", "YieldTypeID"})
            fRows.AddField(QLatin1String(field), TFieldType::ftInteger);
        fRows.AddField(QStringLiteral("DeliveryNumber"), TFieldType::ftString);
        for (const char* field : {"Quantity", "IncomePerHarvestUnit", "Value", "FreightCost"})
            fRows.AddField(QLatin1String(field), TFieldType::ftFloat);
        fRows.Open();
    }
    // Numbers the rows 1, 2, 3 and so on in the order given. EmptyTable does not reset fNextID, so
    // the IDs run on through the cases of one test.
    void Add(const std::vector<TDelivery>& aRows)
    {
        for (const TDelivery& d : aRows)
            fRows.Insert({++fNextID, d.StorageID, d.GradeID, d.YieldTypeID, d.Number, d.Quantity,
                          d.Price, d.Value, d.Freight});
    }
    std::vector<int32_t> Ids() { return DeliveryIDsOf(fRows); }

    TMvMemTable fRows;
    int32_t fNextID = 0;
};

const QString NoStorage = QStringLiteral("Please specify a storage location for each delivery.");
const QString NoQuantity = QStringLiteral("Please specify a quantity for each delivery.");

} // namespace

TEST_F(CropHarvestDeliveriesTest, RowsArePassedDroppedOrRefused)
{
    struct TCase
    {
        const char* Name;
        TDelivery Row;
        QString Message;
        // Whether the row is still in the table after the check. A refused row stays, for the user
        // to complete; an empty one goes without a message.
        bool Kept;
    };
    const TCase cases[] = {
        {"complete", {"D1", 12.5, 4.1, 51.25, 7}, {}, true},
        {"empty", {QVariant(), 0, 0, 0, 0}, {}, false},
        {"blank number only", {"   ", 0, 0, 0, 0}, {}, false},
        {"a number alone", {"D2"}, NoStorage + "\n\n" + NoQuantity, true},
        {"a grade alone", {QVariant(), 0, 0, 0, 0, 0, 3}, NoStorage + "\n\n" + NoQuantity, true},
        {"a freight alone", {QVariant(), 0, 0, 0, 0, 9.5}, NoStorage + "\n\n" + NoQuantity, true},
        {"quantity but no storage", {QVariant(), 20}, NoStorage, true},
        {"storage but no quantity", {QVariant(), 0, 0, 0, 7}, NoQuantity, true},
        {"negative quantity", {"D3", -2, 0, 0, 7}, NoQuantity, true},
    };
    for (const TCase& c : cases) {
        // Starts each case from no rows, so the count below is 1 for a kept row and 0 for a
        // dropped one.
        fRows.EmptyTable();
        Add({c.Row});
        EXPECT_EQ(c.Message, CheckDeliveryRows(fRows)) << c.Name;
        EXPECT_EQ(c.Kept ? 1 : 0, fRows.RecordCount()) << c.Name;
    }
}

TEST_F(CropHarvestDeliveriesTest, EveryProduceIsCheckedAndTheFilterComesBack)
{
    // The rows get IDs 1 to 4. The filter on yield type 1 shows rows 1 and 4 and hides rows 2 and
    // 3. Row 4 lacks both storage and quantity, so reaching it would add the quantity message.
    Add({{"A", 10, 0, 0, 7, 0, 0, 1},
         {QVariant(), 0, 0, 0, 0, 0, 0, 2},
         {"B", 5, 0, 0, 0, 0, 0, 2},
         {"C", 0, 0, 0, 0, 0, 0, 1}});
    fRows.SetFilter(QStringLiteral("YieldTypeID=1"));
    fRows.SetFiltered(true);
    // The empty row of the other produce is dropped; the row after it stops the check, so the
    // faulty row of this produce further on is not reached.
    EXPECT_EQ(NoStorage, CheckDeliveryRows(fRows));
    EXPECT_TRUE(fRows.Filtered());
    EXPECT_EQ(2, fRows.RecordCount());
    // The IDs are read past the filter as well: row 3 is hidden yet listed, and row 2 is gone. The
    // last line checks that this reading leaves the filter on too.
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), Ids());
    EXPECT_TRUE(fRows.Filtered());
}
