// Loading every note of a dataset into the notes store, as the notes list does when it opens:
// 10,000 notes with a tag each, on the embedded engine. The peak resident memory is reported
// after each round, so that memory which grows with the rounds shows.
//
//   qv_notes_bench [benchmark options]

#include "accounting/shared/PNotesDataTextD.h"
#include "bench/BenchSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int NoteCount = 10000;

class TNotesDataset
{
public:
    TNotesDataset()
    {
        fDb.SetAliasPath(fFolder.path());
        fDb.Create();
        for (const char* table : {"User", "PNotes", "PNoteDataText", "PNoteTags", "PNotesTagsLink"})
            CreateOrUpgradeNamedTable(fDb, QLatin1String(table), QString(), nullptr);
        TNotesDataText store(fDb);
        const int32_t tag = store.InsertTag(QStringLiteral("Paddocks"), 1);
        TDbTransaction transaction(fDb);
        for (int i = 0; i < NoteCount; ++i)
            store.InsertTextNote(QStringLiteral("Note %1").arg(i),
                                 QStringLiteral("Check the trough in paddock %1 {weekly}").arg(i),
                                 {tag}, QStringLiteral("Admin"));
        transaction.Commit();
    }
    TDbDatabase& Db() { return fDb; }

private:
    QTemporaryDir fFolder;
    TDbDatabase fDb;
};

void LoadAllNotes(benchmark::State& state)
{
    TBenchRun run;
    TNotesDataset dataset;
    double firstRound = 0;
    for (auto _ : state) {
        TNotesDataText store(dataset.Db());
        store.LoadAll(nullptr);
        if (store.NotesManager()->Notes().size() != NoteCount)
            state.SkipWithError("not every note was loaded");
        if (firstRound == 0)
            firstRound = PeakRssMb();
    }
    state.counters["peak_rss_first_round_mb"] = firstRound;
    state.counters["peak_rss_last_round_mb"] = PeakRssMb();
    state.SetItemsProcessed(state.iterations() * NoteCount);
}
BENCHMARK(LoadAllNotes)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
