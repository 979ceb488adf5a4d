// A band report over a large table: the standard title and footer ("Page n of m", so two
// passes), three data texts per row over a data source. Generation is timed at 10,000 rows and
// at the full table; the pages go to the page store's file, so the peak memory must not grow
// with the page count. Then the first and the last page are read back and painted as the
// preview paints them, and the whole report is saved as PDF and as a workbook.
//
//   QT_QPA_PLATFORM=offscreen qv_bandreport_bench [--rows=N] [benchmark options]
//   (default 100,000 rows)

#include "bench/BenchSupport.h"
#include "platform/db/QvDb.h"
#include "ui/controls/MvDataSource.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/QvReportFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

int RowCount = 100000;

class TDataset
{
public:
    TDataset()
    {
        FDb.SetAliasPath(FDir.path());
        FDb.Create();
        TDbTableDef def;
        def.TableName = QStringLiteral("Stock");
        def.Fields = {BenchField("ID", TDbFieldType::ftInt32),
                      BenchField("Name", TDbFieldType::ftShortString, 40),
                      BenchField("Counted", TDbFieldType::ftDate),
                      BenchField("Value", TDbFieldType::ftCurrency)};
        FDb.CreateTable(def);
        TDbTransaction t(FDb);
        QSqlQuery insert(FDb.Connection());
        insert.prepare(QStringLiteral("INSERT INTO \"Stock\" (\"ID\", \"Name\", \"Counted\", "
                                      "\"Value\") VALUES (?, ?, ?, ?)"));
        const QDate start(2010, 4, 1);
        for (int i = 0; i < RowCount; ++i) {
            insert.bindValue(0, i + 1);
            insert.bindValue(1, QStringLiteral("Paddock %1 mob").arg(i % 997));
            insert.bindValue(2, start.addDays(i % 365).toString(Qt::ISODate));
            insert.bindValue(3, double(i % 100000) / 4.0);
            if (!insert.exec())
                throw EDbError(insert.lastError().text());
        }
        t.Commit();
    }
    TDbDatabase& Db() { return FDb; }

private:
    QTemporaryDir FDir;
    TDbDatabase FDb{std::make_shared<TDbSession>()};
};

TDataset* TheDataset = nullptr;

// The report over the first `rows` rows of the table.
struct TStockReport
{
    explicit TStockReport(int rows)
    {
        Table.SetTableName(QStringLiteral("Stock"));
        Table.Open();
        if (rows < RowCount) {
            Table.SetFilter(QStringLiteral("ID <= %1").arg(rows));
            Table.SetFiltered(true);
        }
        Source.SetDataSet(&Table);
        Source.SetFieldFormat(QStringLiteral("Value"), {QStringLiteral("#,##0.00"), QString()});
        Report.DataPipeline = &Pipeline;
        Report.TwoPass = true;
        auto title = Report.AddBand(TppBandKind::Title, QStringLiteral("title"), 12);
        auto* caption = title->Add<TppLabel>(QStringLiteral("lblTitle"));
        caption->Caption = QStringLiteral("Stock on Hand");
        caption->Font.PointSize = 13;
        caption->Font.Bold = true;
        caption->Width = 100;
        auto detail = Report.AddBand(TppBandKind::Detail, QStringLiteral("detail"), 5);
        double left = 0;
        for (const char* name : {"Name", "Counted", "Value"}) {
            auto* text = detail->Add<TppDBText>(QLatin1String(name));
            text->DataPipeline = &Pipeline;
            text->DataField = QLatin1String(name);
            text->Left = left;
            text->Width = 60;
            left += 65;
        }
        auto footer = Report.AddBand(TppBandKind::Footer, QStringLiteral("footer"), 8);
        auto* page = footer->Add<TppSystemVariable>(QStringLiteral("sysPage"));
        page->VarType = TppVarType::vtPageNoDesc;
        page->Width = 195;
        page->Alignment = TTextAlign::Right;
    }
    TDbTable Table{&TheDataset->Db()};
    TMvDataSource Source;
    TppDBPipeline Pipeline{&Source};
    TppReport Report;
};

void Generate(benchmark::State& state, int rows)
{
    TStockReport report(rows);
    const double before = PeakRssMb();
    int pages = 0;
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pages = report.Report.Generate()->PageCount();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = best == 0 ? seconds : std::min(best, seconds);
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
    state.counters["rows_per_s"] = rows / best;
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["rss_growth_mb"] = PeakRssMb() - before;
}

void BM_Generate10k(benchmark::State& state)
{
    Generate(state, std::min(10000, RowCount));
}

void BM_GenerateAll(benchmark::State& state)
{
    Generate(state, RowCount);
}

// The full report, made once for the page benchmarks and gone before the dataset.
std::unique_ptr<TStockReport> Shown;

// Reads a page back from the store and paints it at 96 dpi, as the preview shows it.
void ShowPage(benchmark::State& state, bool last)
{
    if (!Shown) {
        Shown = std::make_unique<TStockReport>(RowCount);
        Shown->Report.Generate();
    }
    const std::shared_ptr<TPageStore> store = Shown->Report.PageStore();
    for (auto _ : state) {
        const TReportPage page = store->Page(last ? store->PageCount() - 1 : 0);
        QImage image(794, 1123, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintReportPage(painter, page);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["page_count"] = store->PageCount();
    state.counters["peak_rss_mb"] = PeakRssMb();
}

// The whole report saved as a file of the given type.
void SaveAs(benchmark::State& state, TReportFileType type)
{
    if (!Shown) {
        Shown = std::make_unique<TStockReport>(RowCount);
        Shown->Report.Generate();
    }
    const TPageStore& store = *Shown->Report.PageStore();
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("Stock") + ReportFileExtension(type));
    const double before = PeakRssMb();
    for (auto _ : state)
        SaveReportFile(store, type, fileName, QLocale(QLocale::English, QLocale::Australia));
    state.counters["pages"] = store.PageCount();
    state.counters["file_mb"] = double(QFileInfo(fileName).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["rss_growth_mb"] = PeakRssMb() - before;
}

void BM_SavePdf(benchmark::State& state)
{
    SaveAs(state, TReportFileType::Pdf);
}

void BM_SaveWorkbook(benchmark::State& state)
{
    SaveAs(state, TReportFileType::Workbook);
}

void BM_ShowFirstPage(benchmark::State& state)
{
    ShowPage(state, false);
}

void BM_ShowLastPage(benchmark::State& state)
{
    ShowPage(state, true);
}

BENCHMARK(BM_Generate10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GenerateAll)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ShowFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Pinned as in the tests; without a zone every date shown would look up /etc/localtime.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            RowCount = std::atoi(argv[i] + 7);
    benchmark::Initialize(&argc, argv);
    {
        TDataset dataset;
        TheDataset = &dataset;
        benchmark::RunSpecifiedBenchmarks();
        Shown.reset();
        TheDataset = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
