// A grid view over 100,000 unbound records, step by step: opening the form, scrolling to the end
// and back, fitting the columns. Each step runs for the plain view and for the grouped view (by
// code, a footer under each group of more than one record and under the grid), with a "contains"
// filter on and with every record shown. Peak resident memory is reported with each step.
//
//   qv_gridview_bench [--records=N] [benchmark options]

#include "bench/BenchSupport.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/controls/tests/GridTestSources.h"

#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

int RecordCount = 100000;

// The form with its grid, over records of a description, an amount, a date and a code.
struct TGridForm
{
    TListDataSource Source;
    QWidget Form;
    TmvcxGrid* Grid = new TmvcxGrid(&Form);
    TmvcxCustomTableView* View = nullptr;

    TGridForm()
    {
        Source.Records.reserve(size_t(RecordCount));
        const QDate start(2010, 4, 1);
        for (int i = 0; i < RecordCount; ++i)
            Source.Records.push_back(
                {QStringLiteral("Stock movement %1 %2").arg(i).arg(i % 7 == 0 ? "wire" : "feed"),
                 (i % 2000) * 1.25 - 500, QDateTime(start.addDays(i % 365), QTime()),
                 QStringLiteral("C%1").arg(i % 97)});
    }

    // The view of the benchmark's arguments: plain or grouped, filtered or not.
    void Open(const benchmark::State& state)
    {
        const bool grouped = state.range(0) != 0;
        const bool filtered = state.range(1) != 0;
        Form.resize(900, 600);
        TmvcxGroupedTableView* groupedView = nullptr;
        if (grouped)
            View = groupedView = Grid->CreateGroupedView(QStringLiteral("tvMovements"));
        else
            View = Grid->CreateView(QStringLiteral("tvMovements"));
        View->SetDataSource(&Source);
        const TcxValueType types[] = {TcxValueType::vtString, TcxValueType::vtCurrency,
                                      TcxValueType::vtDateTime, TcxValueType::vtString};
        for (int col = 0; col < 4; ++col)
            View->LinkColumn(View->CreateColumn(), col, types[col]);
        if (filtered)
            View->Filter().AddItem(View->Filter().Root, 0, TcxFilterOperatorKind::foLike,
                                   QStringLiteral("%wire%"), QStringLiteral("'wire'"));
        if (groupedView) {
            groupedView->SetGrouping({3});
            groupedView->SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
            groupedView->SetShowFooter(true);
            groupedView->AddGroupSummaryItem(1, TcxSummaryKind::skSum);
            groupedView->AddGroupSummaryItem(1, TcxSummaryKind::skAverage);
            groupedView->AddFooterSummaryItem(1, TcxSummaryKind::skSum);
        }
        Form.show();
        QApplication::processEvents();
    }

    void ScrollToEndAndBack()
    {
        View->scrollToBottom();
        QApplication::processEvents();
        View->scrollToTop();
        QApplication::processEvents();
    }
};

void Report(benchmark::State& state)
{
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_Open(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TGridForm>();
        state.ResumeTiming();
        form->Open(state);
        benchmark::DoNotOptimize(form->View->ViewRecordCount());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    Report(state);
}

void BM_ScrollToEndAndBack(benchmark::State& state)
{
    TGridForm form;
    form.Open(state);
    for (auto _ : state)
        form.ScrollToEndAndBack();
    Report(state);
}

void BM_FitColumns(benchmark::State& state)
{
    TGridForm form;
    form.Open(state);
    for (auto _ : state) {
        form.View->ApplyBestFit();
        QApplication::processEvents();
    }
    Report(state);
}

// Arguments: grouped (0 the plain view, 1 the grouped one), filtered (1 the "contains" filter on).
void ViewArgs(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"grouped", "filtered"})->ArgsProduct({{0, 1}, {1, 0}});
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Open)->Apply(ViewArgs);
BENCHMARK(BM_ScrollToEndAndBack)->Apply(ViewArgs);
BENCHMARK(BM_FitColumns)->Apply(ViewArgs);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet("QV_HOME"))
        qputenv("QV_HOME", home.path().toLocal8Bit());
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--records="))
            RecordCount = arg.mid(10).toInt();
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
