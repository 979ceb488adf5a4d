// A grid view over 100,000 unbound records with a "contains" filter on, step by step: opening the
// form, scrolling to the end and back, fitting the columns. Peak resident memory is reported with
// each step.
//
//   qv_gridview_bench [--records=N] [benchmark options]

#include "bench/BenchSupport.h"
#include "ui/controls/mvcxGrid.h"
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
    TmvcxTableView* View = nullptr;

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

    void Open()
    {
        Form.resize(900, 600);
        View = Grid->CreateView(QStringLiteral("tvMovements"));
        View->SetDataSource(&Source);
        const TcxValueType types[] = {TcxValueType::vtString, TcxValueType::vtCurrency,
                                      TcxValueType::vtDateTime, TcxValueType::vtString};
        for (int col = 0; col < 4; ++col)
            View->LinkColumn(View->CreateColumn(), col, types[col]);
        View->Filter().AddItem(View->Filter().Root, 0, TcxFilterOperatorKind::foLike,
                               QStringLiteral("%wire%"), QStringLiteral("'wire'"));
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

void BM_OpenFiltered(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TGridForm>();
        state.ResumeTiming();
        form->Open();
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
    form.Open();
    for (auto _ : state)
        form.ScrollToEndAndBack();
    Report(state);
}

void BM_FitColumns(benchmark::State& state)
{
    TGridForm form;
    form.Open();
    for (auto _ : state) {
        form.View->ApplyBestFit();
        QApplication::processEvents();
    }
    Report(state);
}

BENCHMARK(BM_OpenFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEndAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitColumns)->Unit(benchmark::kMillisecond);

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
