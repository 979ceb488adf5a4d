// A backup of a generated set of books into one archive, its test, and its restore over the
// books, with the sizes and the peak memory of each step (which must not grow with the books).
// With QV_TEST_PG set, the same books on that server as well.
//
//   qv_backup_bench [--transactions=N] [--filler-mb=M]   (default 30,000 transactions, three
//                                                         dissections each, and no filler: a
//                                                         file of M MB of text beside the books)

#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "bench/BenchSupport.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Database.Connection.h"
#include "testing/ledger/QvGeneratedDataset.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QRandomGenerator>
#include <iostream>

namespace {

// Hidden files count too, and subfolders are walked; an empty or missing folder gives 0. In a
// server run the books are not in the folder, so this measures little more than the filler.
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

// One MB is 1048576 bytes here, so 1572864 bytes print as "1.5 MB".
QString Mb(qint64 aBytes)
{
    return QString::number(double(aBytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

// Answers -1 when the query yields no row, which cannot be mistaken for an empty table's 0.
qint64 Dissections(TDbDatabase& aDb)
{
    QSqlQuery q = aDb.Execute(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(aDb.QuoteName(QStringLiteral("Dissect"))));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Text that compresses about as well as a ledger's exports do.
void WriteFiller(const QString& aFile, int aMb)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The fixed seed gives the same text on every run, so archive sizes can be compared between
    // runs.
    QRandomGenerator random(7);
    QByteArray line;
    // The step adds the length of the line just written, so the file ends at most one line past
    // the size asked for. The product is taken in 64 bits: 2048 MB is already 2^31 bytes, too many
    // for an int.
    for (qint64 written = 0; written < qint64(aMb) * 1048576; written += line.size()) {
        line = QByteArray::number(random.bounded(100000)) + ",Sale of lambs," +
               QByteArray::number(random.bounded(1000000) / 100.0, 'f', 2) + "\r\n";
        file.write(line);
    }
}

// Restarting the timer and resetting the peak here makes each call the start of the next step, so
// work between two calls counts towards the later one. The detail is filled in last, so a percent
// sign in an error text is not taken for a place marker.
void Step(const QString& aName, QElapsedTimer& aTimer, const QString& aDetail)
{
    QTextStream(stdout) << QStringLiteral("  %1: %2 ms, peak RSS of the step %3 MB %4\n")
                               .arg(aName)
                               .arg(aTimer.restart())
                               .arg(PeakRssSinceResetMb(), 0, 'f', 1)
                               .arg(aDetail);
    ResetPeakRss();
}

void Run(const QString& aEngine, const TBenchRun& aRun, int aTransactions, int aFillerMb,
         const std::optional<TDbServerSettings>& aServer)
{
    std::cout << aEngine.toStdString() << ":\n";
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Books"));
    QDir().mkpath(folder);
    // Declared before the session and the database so that it is destroyed after them, even when
    // an exception unwinds: its destructor drops the server database, whose connections must be
    // closed by then.
    std::unique_ptr<TBenchServerDatabase> server;
    std::shared_ptr<TDbSession> session = std::make_shared<TDbSession>();
    if (aServer) {
        server = std::make_unique<TBenchServerDatabase>(*aServer);
        session = server->Session();
    }
    TMvDataBase db(session);
    if (server)
        db.SetAliasName(server->Alias());
    else
        db.SetAliasPath(folder);
    db.Create();
    QElapsedTimer timer;
    timer.start();
    // Three dissections each: 30,000 transactions make 90,000.
    const TGeneratedDatasetCounts counts =
        BuildGeneratedDataset(db, aRun.TemplateFolder(), aTransactions, 3 * aTransactions, 2000);
    if (aFillerMb > 0)
        WriteFiller(QDir(folder).filePath(QStringLiteral("Exports.csv")), aFillerMb);
    // Counted before the backup, as the figure the restored books must match.
    const qint64 rows = Dissections(db);
    PrintStep(QStringLiteral("  books generated"), timer,
              QStringLiteral("(%1 transactions, %2 dissections; folder %3)")
                  .arg(counts.Transactions)
                  .arg(counts.Dissections)
                  .arg(Mb(FolderBytes(folder))));
    // Without this the peak of generating the books would be reported as the backup's.
    ResetPeakRss();

    const QString archive = QDir(root.path()).filePath(QStringLiteral("Books.QVBAK"));
    // The factory hands out this already open database by reference, so db must outlive it.
    auto factory = std::make_shared<TMainDatabaseFactory>([&db] { return &db; });
    TBackupErrorListPtr errors;
    const bool backedUp = TQvBackupFlexCompress(factory).Backup(
        folder, archive, QStringLiteral("Books"), {}, errors, {});
    // A failed backup does not end the run: its first error is shown, and an archive that was not
    // written counts as 0.0 MB.
    Step(QStringLiteral("backup"), timer,
         QStringLiteral("(%1, archive %2)")
             .arg(backedUp ? QStringLiteral("written") : errors->Errors(0),
                  Mb(QFileInfo(archive).size())));
    const bool tested = TQvBackupVerifyFlexCompress().Verify(archive, errors, {});
    Step(QStringLiteral("verify"), timer, tested ? QStringLiteral("(sound)") : errors->Errors(0));

    // Emptied so that the count can match again only if the restore brings the rows back. The
    // delete falls within the restore's time, as do the reopening and the count.
    db.Execute(QStringLiteral("DELETE FROM %1").arg(db.QuoteName(QStringLiteral("Dissect"))));
    // A folder's database is closed before the restore writes over its files; the server's stays
    // open because the request is given it.
    if (!server)
        db.Close();
    TQvArchive reading(archive);
    TQvDatasetRestoreRequest request;
    // The request holds plain pointers, so the archive, the database and the users must live until
    // the restore returns.
    request.Archive = &reading;
    request.Target = folder;
    request.Server = server ? &db : nullptr;
    const TQvSysUsers users;
    request.Users = &users;
    QString outcome;
    try {
        RestoreDataset(request);
        // Closed above in a folder run, so it is opened again for the count.
        if (!db.Active())
            db.Open();
        outcome = Dissections(db) == rows ? QStringLiteral("(every dissection back)")
                                          : QStringLiteral("(DISSECTIONS DIFFER)");
    } catch (const std::exception& e) {
        outcome = QString::fromUtf8(e.what());
    }
    Step(QStringLiteral("restore"), timer, outcome);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int transactions = 30000;
    int fillerMb = 0;
    // The last of a repeated option wins, and a value that is not a number becomes 0.
    for (const QString& arg : app.arguments()) {
        if (arg.startsWith(QStringLiteral("--transactions=")))
            transactions = arg.section(QLatin1Char('='), 1).toInt();
        if (arg.startsWith(QStringLiteral("--filler-mb=")))
            fillerMb = arg.section(QLatin1Char('='), 1).toInt();
    }
    return RunBenchmark([&] {
        // Built inside the body so that a failure here is reported too, and shared so that both
        // engines copy from one template.
        const TBenchRun run;
        Run(QStringLiteral("SQLite"), run, transactions, fillerMb, std::nullopt);
        if (const std::optional<TDbServerSettings> server = BenchServer())
            Run(QStringLiteral("PostgreSQL"), run, transactions, fillerMb, server);
    });
}
