// The crop-area update of every paddock with an open season, as the data upgrade runs it (no
// activity store), over 500 paddocks in 50 seasons with 10,000 planting rows, on the embedded
// engine and, with QV_TEST_PG set, on a database of that server; against its yardstick, as many
// prepared single-row updates as the update writes (one per planting row and one per paddock)
// in one transaction. Each is the quickest of three runs, with its ratio to the yardstick.
//
//   qv_crop_areas_bench [--paddocks=N] [--plantings=M]

#include "bench/BenchSupport.h"
#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropPlantingP.h"
#include "platform/db/DbTransaction.h"
#include "testing/crops/CropHistory.h"
#include "testing/rows/RowBatch.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

constexpr int32_t kPaddocksPerSeason = 10;

QStringList Columns(std::initializer_list<const char*> aNames)
{
    QStringList names;
    for (const char* name : aNames)
        names << QLatin1String(name);
    return names;
}

// Paddocks 1..N, ten to a season; each planting row on its own activity, the first of a
// paddock an initial planting and the rest additional or partial ones, dated one day apart.
void Generate(TMvDataBase& aDb, int32_t aPaddocks, int32_t aPlantings)
{
    TDbTransaction transaction(aDb);
    const int32_t seasons = (aPaddocks + kPaddocksPerSeason - 1) / kPaddocksPerSeason;
    QvTest::TRowBatch seasonRows(aDb, "CropSeasons",
                                 Columns({"SeasonID", "CropTypeID", "GrowingPeriodID"}));
    for (int32_t s = 1; s <= seasons; ++s)
        seasonRows.Add({s, 1, s});
    seasonRows.Write();
    QvTest::TRowBatch paddocks(aDb, "Paddock",
                               Columns({"PaddockID", "PropertyID", "PaddockName", "ArableArea",
                                        "TotalArea", "CropArea", "Season1ID", "Season1Percent"}));
    for (int32_t p = 1; p <= aPaddocks; ++p)
        paddocks.Add({p, 1, QStringLiteral("P%1").arg(p), 100.0, 100.0, 0.0,
                      (p - 1) / kPaddocksPerSeason + 1, 100.0});
    paddocks.Write();
    QvTest::TRowBatch activities(
        aDb, "AH",
        Columns({"ActivityHistoryID", "ActivityDate", "SeasonID", "ActivityTypeID", "Activity"}));
    QvTest::TRowBatch rows(aDb, "PAH",
                           Columns({"PadActHistID", "ActivityHistoryID", "PaddockID", "PropertyID",
                                    "ActivityArea", "CropArea", "ActivitySubTypeID"}));
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int32_t i = 0; i < aPlantings; ++i) {
        const int32_t paddock = i % aPaddocks + 1;
        const int32_t round = i / aPaddocks;
        const int32_t id = i + 1;
        activities.Add({id, QvTest::StoredDateTime(aDb, start.addDays(round)),
                        (paddock - 1) / kPaddocksPerSeason + 1, CropActivityType::Planting,
                        QStringLiteral("Planting %1").arg(id)});
        const int32_t type =
            round == 0 ? ptInitialPlant : (round % 2 == 1 ? ptAdditionalPlant : ptPartialReplant);
        rows.Add({id, id, paddock, 1, 1.0 + round % 5, 0.0, type});
    }
    activities.Write();
    rows.Write();
    transaction.Commit();
}

void RunAreas(const QString& aEngine, TMvDataBase& aDb, int32_t aPaddocks, int32_t aPlantings)
{
    QvTest::CreateCropStoreTables(aDb);
    QElapsedTimer timer;
    timer.start();
    Generate(aDb, aPaddocks, aPlantings);
    PrintStep(aEngine + QStringLiteral(": plantings generated"), timer,
              QStringLiteral("(%1 paddocks, %2 planting rows)").arg(aPaddocks).arg(aPlantings));

    // The yardstick: one prepared update per planting row and per paddock, in one transaction.
    const TBenchMeasure plain = Quickest([&] {
        TDbTransaction transaction(aDb);
        QSqlQuery pah = aDb.Prepare(
            QStringLiteral("UPDATE \"PAH\" SET \"CropArea\" = ? WHERE \"PadActHistID\" = ?"));
        for (int32_t id = 1; id <= aPlantings; ++id)
            aDb.ExecutePrepared(pah, {double(id % 7), id});
        QSqlQuery paddock = aDb.Prepare(
            QStringLiteral("UPDATE \"Paddock\" SET \"CropArea\" = ? WHERE \"PaddockID\" = ?"));
        for (int32_t id = 1; id <= aPaddocks; ++id)
            aDb.ExecutePrepared(paddock, {double(id % 7), id});
        transaction.Commit();
    });
    PrintAgainstYardstick(aEngine + QStringLiteral(" / prepared updates"), plain, plain,
                          QStringLiteral("(%1 updates)").arg(aPlantings + aPaddocks));

    const TBenchMeasure update = Quickest([&] {
        TPlantingActivity planting(nullptr, &aDb);
        planting.UpdateAllPaddocksCropArea();
    });
    QSqlQuery check = aDb.Execute(QStringLiteral("SELECT SUM(\"CropArea\") FROM \"Paddock\""));
    check.next();
    PrintAgainstYardstick(
        aEngine + QStringLiteral(" / UpdateAllPaddocksCropArea"), update, plain,
        QStringLiteral("(crop area in all %1 ha)").arg(check.value(0).toDouble()));
}

void Run(const QStringList& aArgs)
{
    const int32_t paddocks = BenchOption(aArgs, QStringLiteral("--paddocks"), "500").toInt();
    const int32_t plantings = BenchOption(aArgs, QStringLiteral("--plantings"), "10000").toInt();
    TBenchRun run;
    RunOnEachEngine([paddocks, plantings](const QString& aEngine, TMvDataBase& aDb) {
        RunAreas(aEngine, aDb, paddocks, plantings);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
