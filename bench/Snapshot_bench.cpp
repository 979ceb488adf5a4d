// The upgrade's snapshot and its restore over a generated set of books: the snapshot, then a
// change of "PricePerUnit" over every dissection as an upgrade step would make it, then the
// restore, with the size of the copy and the peak memory after each step. With QV_TEST_PG set,
// the same books on that server as well.
//
//   qv_snapshot_bench [--transactions=N] [--small]     (default 30,000 and three dissections
//                                                       each; --small: 2,000)

#include "bench/BenchSupport.h"
#include "core/base/MvWin32.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "testing/ledger/QvGeneratedDataset.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QUuid>
#include <iostream>

namespace {

// Walks every subfolder and adds up file sizes, hidden files included. An empty folder gives 0.
qint64 FolderBytes(const QString& aFolder)
{
    qint64 bytes = 0;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

double DissectionPrices(TDbDatabase& aDb)
{
    QSqlQuery q = aDb.Execute(QStringLiteral("SELECT SUM(%1) FROM %2")
                                  .arg(aDb.QuoteName(QStringLiteral("PricePerUnit")),
                                       aDb.QuoteName(QStringLiteral("Dissect"))));
    return q.next() ? q.value(0).toDouble() : 0.0;
}

void Run(const QString& aEngine, const TBenchRun& aRun, int aTransactions,
         const std::optional<TDbServerSettings>& aServer)
{
    std::cout << aEngine.toStdString() << ":\n";
    // Declared ahead of the session and the database, so it is destroyed after them and its files
    // are removed last. The server run uses it too, for the notes file and as the folder given to
    // the upgrade environment.
    QTemporaryDir folder;
    auto session = std::make_shared<TDbSession>();
    TMvDataBase db(session);
    QString alias;
    if (aServer) {
        session->SetServerMode(TDbServerMode::smRemote);
        session->SetServer(*aServer);
        // Id128 is 32 hex digits without braces or dashes. Half of them after the 8-character
        // prefix make a 24-character name, different for each run.
        alias = QStringLiteral("qvbench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        session->AddAlias(alias, alias);
        db.SetAliasName(alias);
    } else {
        db.SetAliasPath(folder.path());
    }
    db.Create();
    QElapsedTimer timer;
    timer.start();
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(db, aRun.TemplateFolder(), aTransactions, 3 * aTransactions, 2000);
    PrintStep(QStringLiteral("  books generated"), timer,
              QStringLiteral("(%1 transactions, %2 dissections)")
                  .arg(counts.Transactions)
                  .arg(counts.Dissections));
    {
        // The inner scope closes the file, and so flushes it, before the snapshot starts.
        QFile notes(folder.filePath(QStringLiteral("Notes.txt")));
        if (notes.open(QIODevice::WriteOnly))
            notes.write("notes of the books\n");
    }

    // The factory hands back the address of the database opened above, so snapshot and restore
    // work on that same object, which has to outlive the snapshot.
    TQvDataUpgradeSnapshot snapshot(std::make_shared<TFixedUpgradeEnvironment>(folder.path()),
                                    nullptr,
                                    std::make_shared<TMainDatabaseFactory>([&db] { return &db; }));
    timer.restart();
    snapshot.Snapshot();
    PrintStep(QStringLiteral("  snapshot"), timer,
              QStringLiteral("(%1 MB copied)")
                  .arg(double(FolderBytes(snapshot.GetSnapshotFolder())) / 1048576.0, 0, 'f', 1));
    // Taken before the UPDATE, which has no WHERE and so overwrites every price. With 90,000
    // dissections the sum then becomes 112,500, and the restore has to bring this one back
    // exactly, since it is compared without a tolerance.
    const double before = DissectionPrices(db);
    db.Execute(QStringLiteral("UPDATE %1 SET %2 = 1.25")
                   .arg(db.QuoteName(QStringLiteral("Dissect")),
                        db.QuoteName(QStringLiteral("PricePerUnit"))));
    PrintStep(QStringLiteral("  Price Per Unit over the dissections"), timer);
    snapshot.RestoreSnapshot();
    PrintStep(QStringLiteral("  restore"), timer,
              DissectionPrices(db) == before ? QStringLiteral("(prices as before)")
                                             : QStringLiteral("(PRICES DIFFER)"));
    db.Close();
    QDir(snapshot.GetSnapshotFolder()).removeRecursively();
    if (aServer)
        session->DeleteAlias(alias);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // An explicit --transactions wins over --small in whichever order they stand: "--small
    // --transactions=500" runs 500.
    int transactions = args.contains(QStringLiteral("--small")) ? 2000 : 30000;
    for (const QString& arg : args)
        if (arg.startsWith(QStringLiteral("--transactions=")))
            transactions = arg.section(QLatin1Char('='), 1).toInt();
    return RunBenchmark([&] {
        const TBenchRun run;
        Run(QStringLiteral("SQLite"), run, transactions, std::nullopt);
        if (const std::optional<TDbServerSettings> server = BenchServer())
            Run(QStringLiteral("PostgreSQL"), run, transactions, server);
    });
}
