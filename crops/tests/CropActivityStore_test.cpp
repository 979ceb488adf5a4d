// The activity store: its memory tables over the dataset's history tables, loading, saving in
// one transaction, rolling back, deleting an activity, and the keys it gives.

#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"

namespace {

class CropActivityStoreTest : public CropActivityTest
{};
QV_ON_EACH_ENGINE(CropActivityStoreTest);

} // namespace

TEST_P(CropActivityStoreTest, MemoryTablesTakeTheHistoryTablesFieldsAndTheirLookups)
{
    auto store = NewStore();
    const TDbTableDef pah = fDb->TableDefinition("PAH");
    for (const TDbFieldDef& field : pah.Fields)
        EXPECT_GE(store->tblPadActHist.FieldIndex(field.Name), 0) << field.Name.toStdString();
    for (const auto& [table, lookup] :
         {std::pair{&store->tblPadActHist, "PaddockName"},
          std::pair{&store->tblLabourCostHistory, "LabourName"},
          std::pair{&store->tblMachineryCostHistory, "MachineName"},
          std::pair{&store->tblProductHistory, "ProductNameLU"},
          std::pair{&store->tblPaddockYield, "LU_ActivityAreaInHectares"},
          std::pair{&store->tblActivityHistory, "WaterCostDefMeasUnitStrPlural"}}) {
        const int field = table->FieldIndex(lookup);
        ASSERT_GE(field, 0) << lookup;
        EXPECT_EQ(table->Fields()[field].Kind, TFieldKind::fkLookup) << lookup;
    }
    EXPECT_EQ(store->tblPadActHist.IndexName(), "idxActivityHistoryID");
    EXPECT_EQ(store->tblActivityMonitoringHistory.IndexFieldNames(),
              (QStringList{"ActivityHistoryID", "Name"}));
    EXPECT_EQ(store->dsActivityHistory.DataSet(), &store->tblActivityHistory);
    EXPECT_EQ(&store->Controller().Store(), store.get());
}
