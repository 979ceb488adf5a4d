#pragma once

// The inventory tests: the inventory tables on the test's engine, written through the inventory
// writer of testing/, and a facade over that dataset whose log lines the test keeps.

#include "database/access/tests/DbAccessTestSupport.h"
#include "inventory/engine/CropInventoryP.h"
#include "testing/inventory/InventoryHistory.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class InventoryTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        QvTest::CreateInventoryTables(*fDb);
        fWriter = std::make_unique<QvTest::TInventoryWriter>(*fDb);
        // Every test's product, its shed and a silo (a produce storage, which the engine also
        // takes for a second store of the product).
        Data().AddProduct(1, QStringLiteral("Glyphosate"));
        Data().AddStorage(1, QStringLiteral("Shed"));
        Data().AddStorage(2, QStringLiteral("Silo"), 2);
    }

    void TearDown() override
    {
        fInventory.reset();
        fWriter.reset();
        DbAccessTest::TearDown();
    }

    QvTest::TInventoryWriter& Data() { return *fWriter; }

    // A facade over the written rows, its event table loaded for every product.
    TCropInventory& Loaded()
    {
        TCropInventory& inventory = Inventory();
        inventory.LoadInternalTable_AllRecords();
        return inventory;
    }

    TCropInventory& Inventory()
    {
        fWriter->Flush();
        if (!fInventory) {
            fInventory = std::make_unique<TCropInventory>(fDb.get());
            fInventory->InventoryData().SetLog([this](const QString& aLine) { fLog << aLine; });
        }
        return *fInventory;
    }

    // The loaded rows as "description storage quantity unit-cost new-unit-cost", in the event
    // order of each batch.
    QStringList Events()
    {
        const TInventoryEventTable& table = Inventory().InventoryTable();
        QStringList rows;
        for (const std::size_t pos :
             table.Order(TInventoryEventTable::TOrder::StorageBatchEvents)) {
            const TInventoryEvent& row = table.Row(pos);
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(row.EventDescription)
                        .arg(row.StorageID)
                        .arg(row.Quantity)
                        .arg(row.UnitCost ? QString::number(*row.UnitCost, 'f', 4) : "-")
                        .arg(row.NewUnitCost ? QString::number(*row.NewUnitCost, 'f', 4) : "-");
        }
        return rows;
    }

    // The first column of every row, joined by ",".
    QString Column(const QString& aSql, const QVariantList& aValues = {})
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(aSql, aValues);
        QStringList values;
        while (q.next())
            values << (q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString());
        return values.join(u',');
    }

    // Every row's columns joined by "|", in the statement's order.
    QStringList Rows(const QString& aSql)
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(aSql);
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            rows << fields.join(u'|');
        }
        return rows;
    }

    static TDateTime Day(int aMonth, int aDay = 1)
    {
        return TDateTime::EncodeDate(2024, aMonth, aDay);
    }

    std::unique_ptr<QvTest::TInventoryWriter> fWriter;
    std::unique_ptr<TCropInventory> fInventory;
    QStringList fLog;
};
