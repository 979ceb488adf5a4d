// The wool delivery grid of the crop inventory over generated deliveries with eight quality
// measures each: loading every delivery (with its quality values, the quality columns, the
// groups and their footers) and regrouping them, against one plain query that reads the same
// delivery and quality rows in the same run, on the embedded engine and, with QV_TEST_PG set, on
// a database of that server. Each step runs three times; the median is reported with its ratio
// to the plain read.
//
//   qv_delivery_bench [--deliveries=N]   (default 10,000)

#include "bench/BenchSupport.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "livestock/forms/FDeliveryGridFormH.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QApplication>

#include <algorithm>

namespace {

// These three counts set the ID ranges that Fill writes and the modulo arithmetic that picks from
// them. Quality rows number deliveries times Qualities, so 10,000 deliveries bring 80,000 of them.
constexpr int Qualities = 8;
constexpr int Descriptions = 6;
constexpr int Storages = 40;

// Expects a database without these tables, since it creates them before writing. The lookup rows
// go in first with IDs counted from 1, and the delivery loop then derives every reference from its
// counter, so two runs with the same count generate the same rows.
void Fill(TMvDataBase& aDb, int aDeliveries)
{
    for (const char* table :
         {"LivestockDelivery", "FleeceDescription", "FleeceQuality", "QualityUDef", "Strg",
          "PrdGrp", "ProdDelLoc", "Client", "Fleece", "MeasUnit"})
        aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    // One transaction spans all the inserts. Without it each would commit by itself, over 90,000
    // commits at the default size.
    TDbTransaction transaction(aDb);
    aDb.Execute(QStringLiteral("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Abbrev\") "
                               "VALUES (3, 'kg')"));
    aDb.Execute(QStringLiteral("INSERT INTO \"Fleece\" (\"FleeceID\", \"WeightUnitID\") VALUES "
                               "(1, 3)"));
    aDb.Execute(QStringLiteral("INSERT INTO \"PrdGrp\" (\"DeliveryGroupID\", \"DeliveryGroup\", "
                               "\"HomeModule\") VALUES (1, 'Wool', 1)"));
    for (int d = 1; d <= Descriptions; ++d)
        aDb.Execute(
            QStringLiteral("INSERT INTO \"FleeceDescription\" (\"DescriptionID\", "
                           "\"FleeceID\", \"Description\", \"Active\") VALUES (?, 1, ?, ?)"),
            {d, QStringLiteral("Fleece line %1").arg(d), true});
    // CalcType runs 1, 2, 3, 0 and repeats, so measures 4 and 8 get 0. The same test on q % 4
    // below gives those two text values, and the two places must stay in step.
    for (int q = 1; q <= Qualities; ++q)
        aDb.Execute(QStringLiteral("INSERT INTO \"FleeceQuality\" (\"QualityID\", \"FleeceID\", "
                                   "\"Quality\", \"CalcType\", \"Active\") VALUES (?, 1, ?, ?, ?)"),
                    {q, QStringLiteral("Measure %1").arg(q), q % 4, true});
    // Client and store share the number s, so each store leads to a client of its own.
    for (int s = 1; s <= Storages; ++s) {
        aDb.Execute(QStringLiteral("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\") "
                                   "VALUES (?, ?)"),
                    {s, QStringLiteral("Broker %1").arg(s)});
        aDb.Execute(QStringLiteral("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", "
                                   "\"StorageTypeID\", \"ClientiD\", \"DelLocID\", "
                                   "\"DeliveryGroupID\") VALUES (?, ?, 4, ?, 1, 1)"),
                    {s, QStringLiteral("Store %1").arg(s), s});
    }
    // Both statements are prepared once and run again for each row. The value lists below are
    // positional and must follow the column order here.
    QSqlQuery delivery = aDb.Prepare(QStringLiteral(
        "INSERT INTO \"LivestockDelivery\" (\"DeliveryID\", \"EventID\", \"SaleDate\", "
        "\"LotRef\", \"DeliveryNum\", \"NumBales\", \"NetWeight\", \"CleanWeight\", "
        "\"IncomePerWeightUnit\", \"TotalIncome\", \"StorageID\", \"DescriptionID\") VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery quality = aDb.Prepare(
        QStringLiteral("INSERT INTO \"QualityUDef\" (\"EventID\", \"DeliveryID\", \"QualityID\", "
                       "\"DescriptionID\", \"Value\") VALUES (?, ?, ?, ?, ?)"));
    // The embedded engine is given dates as ISO text, such as 2020-07-02T00:00:00.000 for the
    // first delivery, and a server the date-time value itself.
    const bool embedded = aDb.ServerMode() == TDbServerMode::smEmbedded;
    const QDateTime first(QDate(2020, 7, 1), QTime());
    for (int i = 1; i <= aDeliveries; ++i) {
        // Twenty deliveries share an event: 1 to 20 fall in event 1, and 21 starts event 2.
        // DeliveryID keeps counting across events.
        const int event = (i - 1) / 20 + 1;
        const int description = i % Descriptions + 1;
        // Net weight stays within 100 to 499 and price within 800 to 1699. The income takes the
        // price per hundred of weight: delivery 1 has 101 and 801, giving 1.01 * 801 = 809.01.
        const double net = 100 + i % 400;
        const double price = 800 + i % 900;
        const QDateTime date = first.addDays(i % 1000);
        aDb.ExecutePrepared(
            delivery,
            {i, event, embedded ? QVariant(date.toString(Qt::ISODateWithMs)) : QVariant(date),
             QStringLiteral("L%1").arg(i), QStringLiteral("R%1").arg(i), 1 + i % 9, net, net * 0.7,
             price, net / 100 * price, i % Storages + 1, description});
        // Numeric measures are stored as text from 10 to 39: delivery 7, measure 5 gives 10 + 35 %
        // 30 = 15. Every fourth measure takes one of five style names instead.
        for (int q = 1; q <= Qualities; ++q)
            aDb.ExecutePrepared(quality, {event, i, q, description,
                                          q % 4 == 0 ? QStringLiteral("Style %1").arg(i % 5)
                                                     : QString::number(10 + (i * q) % 30)});
    }
    transaction.Commit();
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; 12, 9, 30 gives
// 12.
qint64 Median(std::vector<qint64> aTimes)
{
    std::sort(aTimes.begin(), aTimes.end());
    return aTimes[aTimes.size() / 2];
}

void RunGrid(const QString& aEngine, TMvDataBase& aDb, int aDeliveries)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    Fill(aDb, aDeliveries);
    PrintStep(aEngine + QStringLiteral(": deliveries generated"), timer,
              QStringLiteral("(%1 deliveries, %2 quality values)")
                  .arg(aDeliveries)
                  .arg(aDeliveries * Qualities));

    // The yardstick: every delivery with its description, storage and quality values, read once.
    qint64 plainRows = 0;
    // Opens a new query on each call and resets plainRows, so the count reported is that of one
    // read, not the sum of three.
    auto plainRead = [&] {
        TMvQuery q(&aDb);
        // Each delivery yields one row per quality value. The inner join drops none, because every
        // generated delivery names an existing description.
        q.SetSQL(QStringLiteral(
            "SELECT l.\"DeliveryID\", l.\"EventID\", l.\"SaleDate\", l.\"LotRef\", "
            "l.\"DeliveryNum\", l.\"NumBales\", l.\"NetWeight\", l.\"CleanWeight\", "
            "l.\"IncomePerWeightUnit\", l.\"TotalIncome\", l.\"StorageID\", s.\"ClientiD\", "
            "d.\"Description\", u.\"QualityID\", u.\"Value\" FROM \"LivestockDelivery\" l LEFT "
            "JOIN \"Strg\" s ON s.\"StorageID\" = l.\"StorageID\" INNER JOIN "
            "\"FleeceDescription\" d ON d.\"DescriptionID\" = l.\"DescriptionID\" LEFT JOIN "
            "\"QualityUDef\" u ON u.\"EventID\" = l.\"EventID\" AND u.\"DeliveryID\" = "
            "l.\"DeliveryID\" ORDER BY l.\"EventID\", l.\"DeliveryID\", u.\"QualityID\""));
        q.Open();
        qint64 values = 0;
        plainRows = 0;
        for (; !q.Eof(); q.Next()) {
            // Fetching each field makes the yardstick pay for reading the values, not just for
            // stepping over rows.
            for (int f = 0; f < q.FieldCount(); ++f)
                values += q.Fields(f).Value().isNull() ? 0 : 1;
            ++plainRows;
        }
        q.Close();
        // Gives the count a use, so the reading loop is not dead work.
        if (values == 42)
            out << "";
    };

    // The factory hands the form the database already filled, by reference, so aDb must outlive
    // the form.
    TfrmFDeliveryGridForm form(TMainDatabaseFactory([&aDb] { return &aDb; }),
                               TDeliveryGridMode::dgmInventory);
    form.resize(1200, 700);
    form.show();
    // Gets the first showing of the form done before any step is timed.
    QApplication::processEvents();
    std::vector<qint64> plain;
    std::vector<qint64> load;
    std::vector<qint64> regroup;
    double peak = 0;
    // The steps alternate so that a passing load on the machine touches all three alike.
    // Regrouping comes after loading because it works on the deliveries just loaded.
    for (int round = 0; round < 3; ++round) {
        plain.push_back(BenchMeasure(plainRead).Ms);
        const TBenchMeasure loaded = BenchMeasure([&] {
            form.LoadDeliveriesForStorage(0);
            // Handled inside the measured step, so the pending events that loading leaves behind
            // count towards its time.
            QApplication::processEvents();
        });
        load.push_back(loaded.Ms);
        peak = std::max(peak, loaded.PeakMb);
        regroup.push_back(BenchMeasure([&] {
                              form.DeliveryView()->Regroup();
                              QApplication::processEvents();
                          }).Ms);
    }
    const qint64 base = Median(plain);
    // Shows a time as a multiple of base: 120 ms against 80 ms prints 1.50x.
    const auto report = [&](const QString& aName, qint64 aMs, const QString& aDetail) {
        out << QStringLiteral("  %1 / %2: %3 ms (median of 3), %4x the plain read %5\n")
                   .arg(aEngine, aName)
                   .arg(aMs)
                   .arg(double(aMs) / double(base), 0, 'f', 2)
                   .arg(aDetail);
        out.flush();
    };
    report(QStringLiteral("plain read"), base, QStringLiteral("(%1 rows)").arg(plainRows));
    report(QStringLiteral("grid load"), Median(load),
           QStringLiteral("(%1 rows, %2 qualities, %3 groups, peak RSS %4 MB)")
               .arg(form.RowCount())
               .arg(form.NumQualities())
               .arg(form.DeliveryView()->Groups().size())
               .arg(peak, 0, 'f', 1));
    report(QStringLiteral("regroup"), Median(regroup), QString());
}

void Run(const QStringList& aArgs)
{
    // Text that is not a number turns into 0, which generates no deliveries.
    const int deliveries = BenchOption(aArgs, QStringLiteral("--deliveries"), "10000").toInt();
    TBenchRun run;
    RunOnEachEngine(
        [&](const QString& aEngine, TMvDataBase& aDb) { RunGrid(aEngine, aDb, deliveries); });
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        Run(app.arguments());
    } catch (const std::exception& e) {
        QTextStream(stderr) << "the benchmark failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
