// The table cursor over a large embedded table: walking every row in index order must stay
// within a small, fixed amount of memory, and moving to a key must cost an index seek. Each walk
// is set against the floor, a plain scan of the same rows through the SQLite C API, and the
// ratio of their times is printed as "cursor/floor".
//
//   qv_db_bench [--rows=N] [benchmark options]      (default 1,000,000 rows)

#include "platform/db/QvDb.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <sqlite3.h>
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

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().data());
}

// The floor: the same rows in the same order through one prepared statement of the SQLite C
// API, every column read, on the cursor's own connection. Its statement is the cursor's first
// one without the limit, so order and collations are the same. Seconds for the whole scan.
double FloorSeconds(const QString& cursorStatement)
{
    const QString sql =
        cursorStatement.left(cursorStatement.lastIndexOf(QStringLiteral(" LIMIT ")));
    sqlite3* handle = SqliteHandle(Dataset().Db().Connection());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw EDbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    const auto start = std::chrono::steady_clock::now();
    const int columns = sqlite3_column_count(statement);
    double sum = 0;
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(statement, i);
                break;
            case SQLITE_TEXT:
                bytes += sqlite3_column_bytes(statement, i) + (*sqlite3_column_text(statement, i));
                break;
            default:
                break;
            }
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
    return elapsed.count();
}

// Each iteration walks the floor and then the cursor; the best time of each over the
// iterations gives the figures, so that a busy machine disturbs the ratio less.
void WalkTable(benchmark::State& state, const QString& index)
{
    TDbTable table(&Dataset().Db());
    table.SetTableName(QStringLiteral("Transact"));
    table.SetIndexName(index);
    table.Open();
    const QString floorStatement = table.LastStatement();
    const double before = PeakRssMb();
    double floor = 0;
    double cursor = 0;
    for (auto _ : state) {
        const double floorSeconds = FloorSeconds(floorStatement);
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        qint64 rows = 0;
        const TDbField amount = table.FieldByName(QStringLiteral("Amount"));
        for (table.First(); !table.Eof(); table.Next()) {
            sum += amount.AsFloat();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        const double cursorSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rows != RowCount)
            state.SkipWithError("the walk missed rows");
        floor = floor == 0 ? floorSeconds : std::min(floor, floorSeconds);
        cursor = cursor == 0 ? cursorSeconds : std::min(cursor, cursorSeconds);
    }
    const double peak = PeakRssMb();
    state.counters["rows_per_s"] = double(RowCount) / cursor;
    state.counters["floor_rows_per_s"] = double(RowCount) / floor;
    state.counters["cursor/floor"] = cursor / floor;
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

BENCHMARK(BM_WalkInRowIdOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkByCompositeKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkByCaseInsensitiveKey)->Unit(benchmark::kMillisecond)->Iterations(3);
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
