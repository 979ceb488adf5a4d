// The crop activity store over a generated crop history (20,000 activities with 80,000 paddock
// rows, 40,000 product rows and the other detail tables), on the embedded engine and, with
// QV_TEST_PG set, on a database of that server: the load of the eighteen memory tables against
// plain reads of the same eighteen tables, and the save of one edited activity on that store
// against the same save on a store of ten activities. Each is the quickest of three runs, with
// its ratio to its yardstick and the peak resident memory.
//
//   qv_crop_store_bench [--activities=N]

#include "bench/BenchSupport.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "testing/crops/CropHistory.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Saving one edited activity of the store, in microseconds: the quickest of five edits, each
// inside the memory transactions an activity form opens.
double SaveOneEditUs(TdmCropActivity& aStore)
{
    aStore.Controller().SetHistoryMasterLinks(false);
    double best = 0;
    for (int edit = 1; edit <= 5; ++edit) {
        if (!aStore.tblActivityHistory.FindKey({5}))
            throw std::runtime_error("the generated history has no activity 5");
        // As an activity form does: its edit opens the memory transactions the save ends.
        aStore.StartHistoryTransactions();
        QElapsedTimer timer;
        timer.start();
        aStore.tblActivityHistory.Edit();
        aStore.tblActivityHistory.SetFieldValue(QStringLiteral("Activity"),
                                                QStringLiteral("Edited %1").arg(edit));
        aStore.SaveAllHistoryTables();
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        best = edit == 1 ? us : std::min(best, us);
    }
    return best;
}

void RunStore(const QString& aEngine, TMvDataBase& aDb, int32_t aActivities)
{
    const auto report = [&aEngine](const QString& aName, const TBenchMeasure& aMeasure,
                                   const TBenchMeasure& aYardstick, const QString& aDetail) {
        PrintAgainstYardstick(aEngine + QStringLiteral(" / ") + aName, aMeasure, aYardstick,
                              aDetail);
    };
    QvTest::CreateCropStoreTables(aDb);

    // The yardstick of the save: the same edit on a store of ten activities.
    QvTest::TCropHistoryShape small;
    small.Activities = 10;
    QvTest::GenerateCropHistory(aDb, small);
    double smallSave = 0;
    {
        TdmCropActivity store(&aDb);
        store.LoadAllHistoryTables();
        smallSave = SaveOneEditUs(store);
    }
    QTextStream(stdout) << QStringLiteral("  %1 / save of one edit, 10 activities: %2 us\n")
                               .arg(aEngine)
                               .arg(smallSave, 0, 'f', 0);
    for (const QString& table : QvTest::CropStoreTables())
        aDb.Execute(QStringLiteral("DELETE FROM %1").arg(aDb.QuoteName(table)));

    QElapsedTimer timer;
    timer.start();
    QvTest::TCropHistoryShape shape;
    shape.Activities = aActivities;
    QvTest::GenerateCropHistory(aDb, shape);
    PrintStep(aEngine + QStringLiteral(": crop history generated"), timer,
              QStringLiteral("(%1 activities)").arg(aActivities));

    // The yardstick of the load: every row of the eighteen tables, every column read once.
    qint64 rows = 0;
    const TBenchMeasure plain = Quickest([&] {
        rows = 0;
        for (const QString& table : QvTest::CropHistoryTables()) {
            QSqlQuery q = aDb.Execute(QStringLiteral("SELECT * FROM %1").arg(aDb.QuoteName(table)));
            const int columns = q.record().count();
            while (q.next()) {
                for (int column = 0; column < columns; ++column)
                    q.value(column);
                ++rows;
            }
        }
    });
    report(QStringLiteral("plain reads"), plain, plain, QStringLiteral("(%1 rows)").arg(rows));

    std::unique_ptr<TdmCropActivity> store;
    const TBenchMeasure load = Quickest([&] {
        store.reset();
        store = std::make_unique<TdmCropActivity>(&aDb);
        store->LoadAllHistoryTables();
    });
    report(QStringLiteral("load"), load, plain,
           QStringLiteral("(%1 activities, %2 paddock rows, %3 product rows)")
               .arg(store->tblActivityHistory.StoredCount())
               .arg(store->tblPadActHist.StoredCount())
               .arg(store->tblProductHistory.StoredCount()));
    const double save = SaveOneEditUs(*store);
    QTextStream(stdout)
        << QStringLiteral("  %1 / save of one edit: %2 us, %3x the same save on ten activities, "
                          "peak RSS %4 MB\n")
               .arg(aEngine)
               .arg(save, 0, 'f', 0)
               .arg(save / std::max(1.0, smallSave), 0, 'f', 2)
               .arg(PeakRssMb(), 0, 'f', 1);
}

void Run(const QStringList& aArgs)
{
    const int32_t activities = BenchOption(aArgs, QStringLiteral("--activities"), "20000").toInt();
    TBenchRun run;
    RunOnEachEngine([activities](const QString& aEngine, TMvDataBase& aDb) {
        RunStore(aEngine, aDb, activities);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
