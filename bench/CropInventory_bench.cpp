// The crop inventory over a generated inventory (300 products, 20 storages, 100,000 events with
// transfers, and one batch moved back and forth 200 times between two storages), on the
// embedded engine and, with QV_TEST_PG set, on a database of that server:
// the load and costing of every event against reading the rows of the same four queries, and
// the write-back of every usage in update mode against as many prepared single-row UPDATEs in
// one transaction. For each: the quickest of three runs, its ratio to its yardstick, and the
// peak resident memory.
//
//   qv_inventory_bench [--products=N] [--storages=M] [--events=E] [--alternating=T]

#include "bench/BenchSupport.h"
#include "inventory/engine/CropInventoryP.h"
#include "platform/db/DbTransaction.h"
#include "testing/inventory/InventoryHistory.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

void RunInventory(const QString& aEngine, TMvDataBase& aDb, const QvTest::TInventoryShape& aShape)
{
    QElapsedTimer timer;
    timer.start();
    QvTest::CreateInventoryTables(aDb);
    QvTest::GenerateInventory(aDb, aShape);
    PrintStep(aEngine + QStringLiteral(": inventory generated"), timer,
              QStringLiteral("(%1 products, %2 storages, about %3 events, a batch moved %4 times)")
                  .arg(aShape.Products)
                  .arg(aShape.Storages)
                  .arg(aShape.Events)
                  .arg(aShape.AlternatingTransfers));
    const auto report = [&aEngine](const QString& aName, const TBenchMeasure& aMeasure,
                                   const TBenchMeasure& aYardstick, const QString& aDetail) {
        PrintAgainstYardstick(aEngine + QStringLiteral(" / ") + aName, aMeasure, aYardstick,
                              aDetail);
    };

    // The yardstick of the load: the rows of its four queries, every column read once.
    qint64 rows = 0;
    const TBenchMeasure plain = Quickest([&] {
        rows = 0;
        for (const QString& sql : InventoryLoadStatements(false)) {
            QSqlQuery q = aDb.Execute(sql);
            while (q.next()) {
                for (int column = 0; column < 15; ++column)
                    q.value(column);
                ++rows;
            }
        }
    });
    report(QStringLiteral("four queries"), plain, plain, QStringLiteral("(%1 rows)").arg(rows));

    auto inventory = std::make_unique<TCropInventory>(&aDb);
    ResetPeakRss();
    const double before = PeakRssSinceResetMb();
    const TBenchMeasure load = Quickest([&] {
        inventory = std::make_unique<TCropInventory>(&aDb);
        inventory->InventoryData().SetLog(nullptr);
        inventory->LoadInternalTable_AllRecords();
    });
    const auto events = static_cast<double>(inventory->InventoryTable().RowCount());
    report(QStringLiteral("load and costing"), load, plain,
           QStringLiteral("(%1 events, %2 MB more per 100,000 events)")
               .arg(events)
               .arg((load.PeakMb - before) * 100000.0 / std::max(1.0, events), 0, 'f', 1));

    qint64 records = 0;
    const TBenchMeasure writeBack = Quickest([&] {
        records = 0;
        inventory->UpdateDatabaseUsageCosts(
            inventory->InventoryTable(), true,
            [&records](int32_t, int32_t, bool, const QString&) { ++records; });
    });
    // The yardstick of the write-back: as many single-row updates, prepared once.
    const TBenchMeasure updates = Quickest([&] {
        TDbTransaction transaction(aDb);
        QSqlQuery update =
            aDb.Prepare(QStringLiteral("UPDATE \"ProdH\" SET \"ProductCost\" = ? WHERE "
                                       "\"ActivityHistoryID\" = ? AND \"ProductID\" = ?"));
        for (qint64 i = 0; i < records; ++i)
            aDb.ExecutePrepared(update, {double(i % 1000), int(i % 50000) + 1, int(i % 300) + 1});
        transaction.Commit();
    });
    report(QStringLiteral("prepared updates"), updates, updates,
           QStringLiteral("(%1 statements)").arg(records));
    report(QStringLiteral("write-back"), writeBack, updates,
           QStringLiteral("(%1 records reported)").arg(records));
}

void Run(const QStringList& aArgs)
{
    QvTest::TInventoryShape shape;
    shape.Products = BenchOption(aArgs, QStringLiteral("--products"), "300").toInt();
    shape.Storages = BenchOption(aArgs, QStringLiteral("--storages"), "20").toInt();
    shape.Events = BenchOption(aArgs, QStringLiteral("--events"), "100000").toInt();
    shape.AlternatingTransfers = BenchOption(aArgs, QStringLiteral("--alternating"), "200").toInt();
    TBenchRun run;
    RunOnEachEngine(
        [&shape](const QString& aEngine, TMvDataBase& aDb) { RunInventory(aEngine, aDb, shape); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
