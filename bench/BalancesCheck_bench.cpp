// The reconciled-balance check over a large generated set of books: both passes of the balances
// check and the open-item opening check, with the time of each and the process's peak resident
// memory, which stays flat: the transactions and periods are walked, never held.
//
//   qv_balances_bench [--books=FOLDER] [--transactions=N]
//
// FOLDER holds books kept by qv_export_bench (--books=FOLDER), read as they are; without it,
// N transactions (100,000 by default, three dissections each) are generated into a temporary
// folder first.

#include "accounting/PRecChkX.h"
#include "bench/BenchSupport.h"
#include "database/access/MvDB.h"
#include "platform/db/QvDb.h"
#include "testing/ledger/QvGeneratedDataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QString Option(const QStringList& aArgs, const QString& aName)
{
    for (const QString& arg : aArgs)
        if (arg.startsWith(aName + QLatin1Char('=')))
            return arg.mid(aName.size() + 1);
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TBenchRun run;
    QTemporaryDir folder;
    const QString books = Option(args, QStringLiteral("--books"));
    const int transactions = Option(args, QStringLiteral("--transactions")).isEmpty()
                                 ? 100000
                                 : Option(args, QStringLiteral("--transactions")).toInt();

    QElapsedTimer timer;
    timer.start();
    SetDataAccessTemplateDir(run.TemplateFolder());
    TDbDatabase db;
    db.SetAliasPath(books.isEmpty() ? folder.path() : books);
    if (books.isEmpty()) {
        db.Create();
        const TGeneratedDatasetCounts counts =
            BuildGeneratedDataset(db, run.TemplateFolder(), transactions, 3 * transactions, 2000);
        PrintStep("books generated", timer,
                  QStringLiteral("(%1 transactions)").arg(counts.Transactions));
    } else {
        db.Open();
        PrintStep("books opened", timer);
    }

    TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, &db);
    check.SetOnBalanceLog(
        [](int aAcct, int aSub, TDateTime, int, double, double, const QString& aComment) {
            QTextStream(stdout) << QStringLiteral("  %1 (account %2, sub-account %3)\n")
                                       .arg(aComment)
                                       .arg(aAcct)
                                       .arg(aSub);
        });
    const bool balances = check.BalancesCheck();
    PrintStep("balances check", timer,
              QStringLiteral("(%1, %2 rows in the last pass)")
                  .arg(balances ? QStringLiteral("passed") : QStringLiteral("failed"))
                  .arg(check.ProgressMax()));
    const bool second = check.BalancesCheck();
    PrintStep("the same check again", timer,
              QStringLiteral("(%1)").arg(second == balances ? QStringLiteral("same answer")
                                                            : QStringLiteral("another answer")));
    const bool openItems = check.OIOpeningBalancesCheck();
    PrintStep("open-item opening balances", timer,
              QStringLiteral("(%1)").arg(openItems ? QStringLiteral("passed")
                                                   : QStringLiteral("failed")));
    // A second run on the same object must give the first run's answer.
    return second == balances ? 0 : 1;
}
