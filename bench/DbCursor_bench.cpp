// The table cursor over a large embedded table: walking every row in index order must stay
// within a small, fixed amount of memory, and moving to a key must cost an index seek.
//
//   qv_db_bench [--rows=N] [benchmark options]      (default 1,000,000 rows)

#include "platform/db/QvDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

int RowCount = 1000000;

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// One dataset for the whole run, filled once in a single transaction.
class TDataset
{
public:
    TDataset()
    {
        FDb.SetAliasPath(FDir.path());
        FDb.Create();
        TDbTableDef def;
        def.TableName = QStringLiteral("Transact");
        auto field = [](const char* name, TDbFieldType type, int units = 0) {
            TDbFieldDef f;
            f.Name = QString::fromLatin1(name);
            f.Type = type;
            f.Units = units;
            return f;
        };
        def.Fields = {field("TransID", TDbFieldType::ftInt32),
                      field("Account", TDbFieldType::ftInt32),
                      field("TransDate", TDbFieldType::ftDate),
                      field("Payee", TDbFieldType::ftShortString, 40),
                      field("Amount", TDbFieldType::ftCurrency)};
        TDbIndexDef byAccount;
        byAccount.Name = QStringLiteral("Key1");
        byAccount.Fields = {{QStringLiteral("Account")}, {QStringLiteral("TransDate")}};
        TDbIndexDef byPayee;
        byPayee.Name = QStringLiteral("Key2");
        byPayee.Fields = {{QStringLiteral("Payee"), false, true}};
        def.Indices = {byAccount, byPayee};
        FDb.CreateTable(def);

        TDbTransaction t(FDb);
        QSqlQuery insert(FDb.Connection());
        insert.prepare(QStringLiteral(
            "INSERT INTO \"Transact\" (\"TransID\", \"Account\", \"TransDate\", \"Payee\", "
            "\"Amount\") VALUES (?, ?, ?, ?, ?)"));
        const QDate start(2000, 1, 1);
        for (int i = 0; i < RowCount; ++i) {
            insert.bindValue(0, i + 1);
            insert.bindValue(1, (i * 7919) % 500);
            insert.bindValue(2, start.addDays(i % 9000).toString(Qt::ISODate));
            insert.bindValue(3, QStringLiteral("Payee %1 É").arg((i * 104729) % 100000));
            insert.bindValue(4, double(i % 100000) / 100.0);
            if (!insert.exec())
                throw EDbError(insert.lastError().text());
        }
        t.Commit();
    }

    TDbDatabase& Db() { return FDb; }

private:
    QTemporaryDir FDir;
    TDbDatabase FDb;
};

// Made in main and gone before the application object, which the driver needs.
TDataset* TheDataset = nullptr;

TDataset& Dataset()
{
    return *TheDataset;
}

void WalkTable(benchmark::State& state, const QString& index)
{
    TDbTable table(&Dataset().Db());
    table.SetTableName(QStringLiteral("Transact"));
    table.SetIndexName(index);
    table.Open();
    const double before = PeakRssMb();
    qint64 rows = 0;
    for (auto _ : state) {
        double sum = 0;
        const TDbField amount = table.FieldByName(QStringLiteral("Amount"));
        for (table.First(); !table.Eof(); table.Next()) {
            sum += amount.AsFloat();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    const double peak = PeakRssMb();
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_growth_mb"] = peak - before;
    if (peak >= 100.0)
        state.SkipWithError("the walk took 100 MB of memory or more");
}

void BM_WalkInRowIdOrder(benchmark::State& state)
{
    WalkTable(state, QString());
}

void BM_WalkByCompositeKey(benchmark::State& state)
{
    WalkTable(state, QStringLiteral("Key1"));
}

void BM_WalkByCaseInsensitiveKey(benchmark::State& state)
{
    WalkTable(state, QStringLiteral("Key2"));
}

void BM_FindKey(benchmark::State& state)
{
    TDbTable table(&Dataset().Db());
    table.SetTableName(QStringLiteral("Transact"));
    table.SetIndexName(QStringLiteral("Key1"));
    table.Open();
    int account = 0;
    qint64 found = 0;
    for (auto _ : state) {
        found += table.FindKey({account, QDate(2000, 1, 1).addDays(account * 13 % 9000)}) ? 1 : 0;
        account = (account + 37) % 500;
    }
    state.counters["found"] = double(found);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

BENCHMARK(BM_WalkInRowIdOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkByCompositeKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkByCaseInsensitiveKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindKey)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            RowCount = std::atoi(argv[i] + 7);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    {
        TDataset dataset;
        TheDataset = &dataset;
        benchmark::RunSpecifiedBenchmarks();
        TheDataset = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
