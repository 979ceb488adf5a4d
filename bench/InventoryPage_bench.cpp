// The Inventory page of the inventory window over a generated inventory (300 products, 60
// storages, 100,000 events with transfers), offscreen, on the embedded engine and, with
// QV_TEST_PG set, on a database of that server: opening the window (its event table loaded and
// costed), filtering the page to 50 storages and expanding every group, against the inventory's
// load and costing alone in the same run. For each: the quickest of three runs, its ratio to its
// yardstick, and the peak resident memory.
//
//   QT_QPA_PLATFORM=offscreen qv_inventory_page_bench [--products=N] [--storages=M] [--events=E]

#include "access/UacRegModule.h"
#include "bench/BenchSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropInventoryPageH.h"
#include "testing/inventory/InventoryHistory.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QApplication>
#include <QComboBox>

namespace {

// Every property and page is open to the user of the run.
class TAllowEverything : public TUacPermissionDefault
{
public:
    TUACResult UserHasPermission(int32_t, TAccessTypes, int32_t) override { return urOk; }
};

void RunPage(const QString& aEngine, TMvDataBase& aDb, const QvTest::TInventoryShape& aShape)
{
    QElapsedTimer timer;
    timer.start();
    QvTest::CreateInventoryTables(aDb);
    for (const char* table : {"Property", "ProdType", "CropTypes", "StoEvent"})
        aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    QvTest::GenerateInventory(aDb, aShape);
    aDb.Execute(QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", "
                               "\"QvCropping\") VALUES (1, 'Home', ?)"),
                {true});
    aDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"PropertyID\" = 1"));
    PrintStep(aEngine + QStringLiteral(": inventory generated"), timer,
              QStringLiteral("(%1 products, %2 storages, about %3 events)")
                  .arg(aShape.Products)
                  .arg(aShape.Storages)
                  .arg(aShape.Events));

    std::size_t events = 0;
    const TBenchMeasure load = Quickest([&] {
        TCropInventory inventory(&aDb);
        inventory.InventoryData().SetLog(nullptr);
        inventory.LoadInternalTable_AllRecords();
        events = inventory.InventoryTable().RowCount();
    });
    PrintAgainstYardstick(aEngine + QStringLiteral(" / load and costing"), load, load,
                          QStringLiteral("(%1 events)").arg(events));

    int shown = 0;
    int groups = 0;
    qint64 openMs = 0;
    const auto permission = std::make_shared<TAllowEverything>();
    const TBenchMeasure page = Quickest([&] {
        QElapsedTimer opening;
        opening.start();
        TfrmCropInventory form(nullptr, &aDb, permission);
        form.CropInventory().InventoryData().SetLog(nullptr);
        form.show();
        openMs = opening.elapsed();
        TInventoryPage& inventoryPage = form.InventoryPage();
        // Every batch, whatever its state, so that the page shows all events of the storages.
        inventoryPage.findChild<QComboBox*>(QStringLiteral("cmbBatchFilter"))
            ->setCurrentIndex(ibfShowAll);
        TMvTreeView& tree = form.StorageTree();
        int chosen = 0;
        for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
            node->MultiSelected = node->Level() == 1 && chosen++ < 50;
        inventoryPage.FilterInventoryGrid(nullptr);
        inventoryPage.View().FullExpand();
        shown = inventoryPage.ShownRowCount();
        groups = 0;
        inventoryPage.View().ForEachGroup([&groups](TmvcxGridGroup&) { ++groups; });
    });
    PrintAgainstYardstick(
        aEngine + QStringLiteral(" / open, filter to 50 storages, expand all"), page, load,
        QStringLiteral("(%1 rows shown in %2 groups; the last opening took %3 ms)")
            .arg(shown)
            .arg(groups)
            .arg(openMs));
}

void Run(const QStringList& aArgs)
{
    QvTest::TInventoryShape shape;
    shape.Products = BenchOption(aArgs, QStringLiteral("--products"), "300").toInt();
    shape.Storages = BenchOption(aArgs, QStringLiteral("--storages"), "60").toInt();
    shape.Events = BenchOption(aArgs, QStringLiteral("--events"), "100000").toInt();
    TBenchRun run;
    RunOnEachEngine(
        [&shape](const QString& aEngine, TMvDataBase& aDb) { RunPage(aEngine, aDb, shape); });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
