// The data grid over a large embedded table: opening it, scrolling to the last row and back,
// and fitting its columns must each take about the same time and memory whatever the table's
// length, since the grid reads its rows in blocks and keeps only a few. Each step is timed at
// every table length, with the process's resident memory after it ("rss_mb").
//
//   qv_grid_bench [benchmark options]      (tables of 10,000 and 100,000 rows)

#include "platform/db/QvDb.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridHelpers.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

double RssMb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One dataset a table length, filled once in a single transaction.
class TGridDataset
{
public:
    explicit TGridDataset(int rows)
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
                      field("TransDate", TDbFieldType::ftDate),
                      field("Payee", TDbFieldType::ftShortString, 40),
                      field("Amount", TDbFieldType::ftCurrency)};
        FDb.CreateTable(def);
        FDb.StartTransaction();
        for (int i = 0; i < rows; ++i)
            FDb.Execute(QStringLiteral("INSERT INTO \"Transact\" (\"TransID\", \"TransDate\", "
                                       "\"Payee\", \"Amount\") VALUES (?, ?, ?, ?)"),
                        {i, QStringLiteral("2010-04-01"), QStringLiteral("Payee %1").arg(i % 997),
                         (i % 10007) / 4.0});
        FDb.Commit();
    }
    TDbDatabase& Db() { return FDb; }

private:
    QTemporaryDir FDir;
    TDbDatabase FDb;
};

// Closed before the application goes, which their connections need.
std::map<int, std::unique_ptr<TGridDataset>> Datasets;

TGridDataset& Dataset(int rows)
{
    auto& slot = Datasets[rows];
    if (!slot)
        slot = std::make_unique<TGridDataset>(rows);
    return *slot;
}

// A shown grid over the table.
struct TGridWindow
{
    TDbTable Table;
    TMvDataSource Source;
    QWidget Form;
    TMvDBGrid* Grid;

    explicit TGridWindow(TDbDatabase& db)
        : Table(&db)
    {
        Table.SetTableName(QStringLiteral("Transact"));
        Table.Open();
        Grid = new TMvDBGrid(&Form);
        Grid->setGeometry(0, 0, 600, 400);
        Form.resize(620, 420);
        Source.SetDataSet(&Table);
        Grid->SetDataSource(&Source);
        Form.show();
        QApplication::processEvents();
    }
};

void BM_GridOpen(benchmark::State& state)
{
    TDbDatabase& db = Dataset(int(state.range(0))).Db();
    for (auto _ : state) {
        TGridWindow window(db);
        benchmark::DoNotOptimize(window.Grid->Model()->rowCount());
    }
    state.counters["rss_mb"] = RssMb();
}

void BM_GridScrollToEndAndBack(benchmark::State& state)
{
    TGridWindow window(Dataset(int(state.range(0))).Db());
    for (auto _ : state) {
        window.Grid->scrollToBottom();
        QApplication::processEvents();
        window.Grid->scrollToTop();
        QApplication::processEvents();
    }
    state.counters["rss_mb"] = RssMb();
    state.counters["cached_rows"] = window.Grid->Model()->CachedRows();
}

void BM_GridFitColumns(benchmark::State& state)
{
    TGridWindow window(Dataset(int(state.range(0))).Db());
    int width = 600;
    for (auto _ : state) {
        width = width == 600 ? 500 : 600;
        window.Grid->setGeometry(0, 0, width, 400);
        FitGridColumnsToWidth(window.Grid);
        QApplication::processEvents();
    }
    state.counters["rss_mb"] = RssMb();
}

BENCHMARK(BM_GridOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollToEndAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFitColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet("QV_HOME"))
        qputenv("QV_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Datasets.clear();
    return 0;
}
