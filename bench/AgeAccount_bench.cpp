// Ageing a customer account kept on statements: the ledger fixture's debtors account with a
// further N clients (default 2,000), each opened on the statement of 1 January 2011 owing 300
// aged 100 / 100 / 100 and with a payment, a credit note and an invoice in January. One run ages
// the whole account to 31 January and undoes it again; the time of the ageing alone is
// reported, with the peak memory before and after the runs.
//
//   qv_age_bench [--subaccounts=N] [benchmark options]

#include "accounting/trading/PPeriodD.h"
#include "bench/BenchSupport.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvAgedAccountFixture.h"
#include "testing/ledger/QvLedgerRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Read while the accounts are built and again for the reported count, so main must set it before
// the benchmarks run.
int SubAccounts = 2000;

class TNewZealand : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 64; }
    bool GetUsesEft() override { return false; }
};

// Adds the clients to the fixture's debtors account. With the default of 2,000 the IDs run from
// 100 to 2099 and the codes from 1000 to 2999. A single transaction spans them all, so the rows
// are committed once and not client by client.
void AddClients(TDbDatabase& aDb, const TAgedAccountFixture& f)
{
    TDbTransaction transaction(aDb);
    for (int i = 0; i < SubAccounts; ++i) {
        const int sub = 100 + i;
        AppendLedgerRow(aDb, QStringLiteral("Accsub"),
                        {{QStringLiteral("Account ID"), f.Debtors},
                         {QStringLiteral("SubAccount ID"), sub},
                         {QStringLiteral("SubAccount Code"), 1000 + i},
                         {QStringLiteral("Client ID"), 1000 + i},
                         {QStringLiteral("Name"), QStringLiteral("Client %1").arg(i)}});
        AppendLedgerRow(aDb, QStringLiteral("AccStmt"),
                        {{QStringLiteral("SubAccount ID"), sub},
                         {QStringLiteral("Period"), f.StatementStart.ToDateTime()},
                         {QStringLiteral("Trading Terms"), int(ttt30days)}});
        // Two balances of 100 are stored beside the total of 300; the remaining 100 is the third
        // age.
        AppendLedgerRow(aDb, QStringLiteral("Accper"),
                        {{QStringLiteral("Account ID"), f.Debtors},
                         {QStringLiteral("SubAccount ID"), sub},
                         {QStringLiteral("Period"), f.StatementStart.ToDateTime()},
                         {QStringLiteral("Balance_Value"), 300.0},
                         {QStringLiteral("Balance 1"), 100.0},
                         {QStringLiteral("Balance 2"), 100.0},
                         {QStringLiteral("Reconciled"), false},
                         {QStringLiteral("Closed"), false}});
        const auto day = [](int d) { return TDateTime::EncodeDate(2011, 1, d); };
        // Credits are negative. The three movements sum to -110 - 40 + 80 = -70, so each client
        // goes from owing 300 to owing 230.
        AddAgedAccountTransaction(aDb, f, sub, f.StatementStart, day(12), 1, "R", -110);
        AddAgedAccountTransaction(aDb, f, sub, f.StatementStart, day(18), 2, "CN", -40);
        AddAgedAccountTransaction(aDb, f, sub, f.StatementStart, day(20), 11, "INV", 80);
    }
    transaction.Commit();
}

void BM_AgeAccount(benchmark::State& state)
{
    TBenchRun run;
    // Declared before the database, so the database is destroyed first and its folder removed
    // after it.
    QTemporaryDir folder;
    TDbDatabase db;
    db.SetAliasPath(folder.path());
    db.Create();
    QElapsedTimer build;
    build.start();
    const TAgedAccountFixture f = BuildAgedAccountFixture(db, run.TemplateFolder());
    AddClients(db, f);
    // Building happens outside the timed loop and is reported separately, converted from
    // milliseconds to seconds.
    state.counters["build_s"] = double(build.elapsed()) / 1000.0;
    // The container is emptied, given the country and built before the period dataset is created.
    ResetGlobalContainer();
    GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TNewZealand>());
    GlobalContainer().Build();

    auto periods = TPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &db);
    periods->TableOpen();
    // A peak never falls, so this figure already includes building the accounts; only a rise after
    // it belongs to the runs.
    const double rssBefore = PeakRssMb();
    for (auto _ : state) {
        periods->TradingStmt_AgeAccount(int16_t(f.Debtors), atCreditSale, f.ClosingDate, ttt30days,
                                        nullptr, false);
        state.PauseTiming();
        // Ageing to 31 January must leave 1 February as the current statement. The check and the
        // undo run with the clock paused.
        if (periods->TradingStmt_MasterGetCurrent(int16_t(f.Debtors), ttt30days) !=
            TDateTime::EncodeDate(2011, 2, 1))
            state.SkipWithError("the account was not aged");
        // Puts the account back on its January statement, so the next iteration ages the same data
        // again.
        periods->TradingStmt_UndoAgeAccount(int16_t(f.Debtors), atCreditSale, ttt30days,
                                            TDateTime::EncodeDate(2011, 2, 1), TDateTime(),
                                            nullptr);
        state.ResumeTiming();
    }
    // The 3 counts the sub-accounts beside the added clients, so the default reports 2,003.
    state.counters["subaccounts"] = SubAccounts + 3;
    state.counters["peak_rss_mb_before"] = rssBefore;
    state.counters["peak_rss_mb_after"] = PeakRssMb();
    periods->TableClose();
    ResetGlobalContainer();
}
// With the iterations fixed at three the library need not search for a count, which would call the
// function, and rebuild the accounts, several times.
BENCHMARK(BM_AgeAccount)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The prefix is 14 characters long, so the number starts at offset 14. The last such option
    // wins, and text that is no number gives 0, which adds no clients.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--subaccounts=", 14) == 0)
            SubAccounts = std::atoi(argv[i] + 14);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
