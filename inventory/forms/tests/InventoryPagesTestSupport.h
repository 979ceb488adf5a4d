#pragma once

// The produce and water page tests: the inventory window on the test's engine, with a property
// holding the silo and a dam, opened and shown on the page.

#include "access/UacAuth.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropStorageEventGridP.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QTabWidget>

class TStorageHistoryTables;

// The current event's labour and machinery rows as "name total" pairs, labour first.
QStringList EventCostRows(TStorageHistoryTables& aTables);
// Whether no row of the storage history is being edited.
bool HistoryBrowsing(TStorageHistoryTables& aTables);
// A new labour row of the current event, as "storage|event|total cost".
QString AppendLabourRow(TStorageHistoryTables& aTables);
// Deletes the storage history's current row.
void DeleteHistoryRow(TStorageHistoryTables& aTables);

class InventoryPagesTest : public InventoryFormsTest
{
protected:
    static constexpr int32_t Silo = 2;
    static constexpr int32_t Dam = 8;

    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        if (IsSkipped())
            return;
        // The pages reach the real form here, not the stand-in.
        frmCropInventory() = nullptr;
        for (const char* table :
             {"Property", "CropTypes", "StoEvent", "Delivery", "ProdDelLoc", "PrdGrp", "Paddock",
              "MeasType", "MachCostH", "LabCostH", "Machinery", "VolDetails", "Meter", "MeterH",
              "WatLic", "WatStoLic"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        fDb->Execute("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", \"QvCropping\", "
                     "\"QvLiveStock\") VALUES (10, 'North', ?, ?)",
                     {true, true});
        fDb->Execute(
            "INSERT INTO \"CropTypes\" (\"CropTypeID\", \"CropType\") VALUES (5, 'Wheat')");
        fDb->Execute("INSERT INTO \"StoEvent\" (\"EventTypeID\", \"EventType\") VALUES (1, 'New "
                     "Storage'), (2, 'Input'), (3, 'Output'), (4, 'Treatment'), (5, "
                     "'Adjustment'), (6, 'Close Storage'), (7, 'Valuation')");
        fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Description\", "
                     "\"Abbrev\", \"Abbrev Plural\", \"Factor\") VALUES (12, 'Megalitre', 'ML', "
                     "'MLs', 1), (20, 'Tonne', 't', 'tonnes', 1000)");
        fDb->Execute("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", \"StorageTypeID\", "
                     "\"WaterStorageTypeID\", \"VolumeUnitID\", \"CurrentTotal\", "
                     "\"PropertyID\") VALUES (8, 'Dam', 3, 1, 12, 1234.56, 10)");
        fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 10, \"TotalCapacity\" = 100, "
                     "\"TotalCapacityUnitID\" = 20, \"CropTypeID\" = 5, \"CurrentTotal\" = 20 "
                     "WHERE \"StorageID\" = 2");
    }

    void TearDown() override
    {
        fMain.reset();
        InventoryFormsTest::TearDown();
    }

    // A storage-history row of the storage.
    void AddEvent(int32_t aID, int32_t aStorageID, int aDay, int32_t aEventTypeID, double aQuantity,
                  const QVariant& aCost = {}, int32_t aDeliveryID = 0)
    {
        fDb->Execute("INSERT INTO \"StrgH\" (\"StorageHistoryID\", \"StorageID\", \"Date\", "
                     "\"EventTypeID\", \"Quantity\", \"Cost\", \"CropTypeID\", \"DeliveryID\", "
                     "\"UserDescription\") VALUES (?, ?, ?, ?, ?, ?, 5, ?, ?)",
                     {aID, aStorageID, QDateTime(QDate(2024, 3, aDay), QTime(8, 0)), aEventTypeID,
                      aQuantity, aCost, aDeliveryID, QStringLiteral("Event %1").arg(aID)});
    }

    // The form shown on the page with the storage chosen in its tree.
    TfrmCropInventory& Shown(int aPage, int32_t aStorageID)
    {
        Data().Flush();
        fMain = std::make_unique<TfrmCropInventory>(
            nullptr, fDb.get(),
            std::make_shared<TGrantedItems>(
                std::set<int32_t>{PropertyAccessItemID, ProduceDeliveryAccessItem}));
        fMain->show();
        fMain->PageControl().setCurrentIndex(aPage);
        ChooseStorage(aStorageID);
        return *fMain;
    }

    // The page of the form shown on it with the storage chosen and, when given, the event focused.
    template <class TPage>
    TPage& OnPage(TPage& (TfrmCropInventory::*aPage)() const, int aPageIndex, int32_t aStorageID,
                  int32_t aFocused)
    {
        TPage& page = (Shown(aPageIndex, aStorageID).*aPage)();
        if (aFocused > 0) {
            EXPECT_TRUE(page.FocusEvent(aFocused));
        }
        return page;
    }

    void ChooseStorage(int32_t aStorageID)
    {
        TMvTreeView& tree = fMain->StorageTree();
        for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
            if (auto* data = qobject_cast<TCropNavTreeNode*>(node->Data());
                data && data->NodeType == cntStorage && data->ID == aStorageID) {
                tree.setCurrentItem(node);
                return;
            }
        ADD_FAILURE() << "no node of storage " << aStorageID;
    }

    // The rows the grid shows as "description in out cost".
    static QStringList Shown(const TStorageEventGridSource& aSource)
    {
        QStringList rows;
        const auto text = [&](int aRecord, int aItem) {
            const QVariant value = aSource.GetValue(aRecord, aItem);
            return value.isNull() ? QStringLiteral("-") : value.toString();
        };
        for (int r = 0; r < aSource.GetRecordCount(); ++r)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(text(r, seiDescription), text(r, seiIn), text(r, seiOut),
                             text(r, seiCost));
        return rows;
    }

    // The rows of the tables a page's delete writes, for comparing before and after.
    QStringList Stored()
    {
        QStringList rows;
        for (const char* table : {"StrgH", "Strg", "Delivery", "MachCostH", "LabCostH"})
            rows << QLatin1String(table)
                 << Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2")
                             .arg(QLatin1String(table)));
        return rows;
    }

    double CurrentTotal(int32_t aStorageID)
    {
        return Column(QStringLiteral("SELECT \"CurrentTotal\" FROM \"Strg\" WHERE \"StorageID\" "
                                     "= ?"),
                      {aStorageID})
            .toDouble();
    }

    std::unique_ptr<TfrmCropInventory> fMain;
};
