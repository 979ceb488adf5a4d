#include "datasets/Qv.Warehouse.RegistrationModule.h"

#include "datasets/Qv.Session.h"
#include "testing/QvTest.h"

namespace {

// Without an open dataset there is no book, whatever the installation's owner id.
TEST(DatasetWarehouse, TheOwnerIdIsTheInstallationsAndNoBookIsLoadedWithoutADataset)
{
    ASSERT_EQ(QvDataID(), nullptr);
    TQvDatasetWarehouse warehouse([] { return QStringLiteral("AB12CD34"); });
    EXPECT_EQ(warehouse.GetWarehouseOwnerID(), "AB12CD34");
    EXPECT_FALSE(warehouse.GetBookLoaded());
    EXPECT_EQ(warehouse.GetWarehouseBookID(), QString());
    // Without the machine setting the installation holds no owner id, so no key of its own.
    EXPECT_EQ(TQvDatasetWarehouse().GetWarehouseOwnerID(), QString());
}

} // namespace
