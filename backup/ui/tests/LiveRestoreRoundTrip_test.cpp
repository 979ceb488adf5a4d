/*
 * Backs up a small SQLite dataset with the real archive, verify, restore and restore point classes
 * and then restores it, with fakes only for dialogs, messages and session. BackUp returns the
 * archive path that RestoreFrom takes, and tests change the books between the two, so that the
 * account list tells which state the folder is in. The failing cases damage the archive, throw
 * from a restore hook or offer an archive without a usable dataset. That hook is global state and
 * is cleared in TearDown.
 */
#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.FilenameGenerator.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "backup/Qv.Backup.LiveBackupController.h"
#include "backup/Qv.Backup.LiveRestoreController.h"
#include "backup/Qv.Backup.RestorePoint.h"

#include "BackupControllerFakes.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Runs SQL on the folder's database file through a connection of its own, closed afterwards.
QStringList Sql(const QString& aFolder, const QStringList& aStatements)
{
    // A new UUID as the connection name keeps this apart from the default connection and from
    // others that are open.
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        // The database and query objects live in this inner block because removeDatabase must not
        // be called while one of them still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(aFolder + "/Dataset.sqlite");
        EXPECT_TRUE(db.open());
        for (const QString& statement : aStatements) {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
            // Only the first column is kept, and a statement without a result set adds no rows, so
            // inserts and selects can go through the same function.
            while (query.next())
                rows << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList Images(const QString& aFolder)
{
    QStringList files;
    QDirIterator it(aFolder + "/Images", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(aFolder).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted before tests compare it with a literal
    // one.
    files.sort();
    return files;
}

class LiveRestoreRoundTrip : public ::testing::Test
{
protected:
    TFakeMessagesScope Messages;
    TFakeDialogs Dialogs;
    TFakeSession Session;
    QString Destination = QvTest::TempPath("Backups");
    std::shared_ptr<IBackupVerify> Verify = std::make_shared<TQvBackupVerifyFlexCompress>();

    // Runs even when a test has stopped at a failed ASSERT; a throwing hook left in place would
    // break the next restore too.
    void TearDown() override { DatasetRestoreHooks() = {}; }
    void SetUp() override
    {
        Session.Folder = QvTest::TempPath("Farms/Smith Farm");
        QDir().mkpath(Destination);
        QDir().mkpath(Session.Folder);
        Sql(Session.Folder, {"CREATE TABLE \"Dataset\" (\"Name\" TEXT)",
                             "CREATE TABLE \"Accounts\" (\"Name\" TEXT)",
                             "INSERT INTO \"Accounts\" VALUES ('Bank'), ('Wool sales')"});
        QvTest::WriteFile(Session.Folder + "/Images/Aerial/p.jpg", "photo");
    }
    // Expects exactly one file in the destination afterwards, so a second backup under another
    // name in the same test would fail the size check. The result is empty when nothing was made,
    // and callers assert on that before using the path.
    QString BackUp()
    {
        TQvLiveBackupController backup(std::make_shared<TQvBackupFlexCompress>(), Verify,
                                       std::make_shared<TQvBackupFilenameGen>(),
                                       std::make_shared<TQvVersion>(11, 8, 0, 0), Dialogs.Dialogs(),
                                       Session.Access());
        Dialogs.Choice.Location = Destination;
        EXPECT_TRUE(backup.Execute({}));
        const QStringList made = QDir(Destination).entryList(QDir::Files);
        EXPECT_EQ(made.size(), 1) << Dialogs.Texts().join(" / ").toStdString();
        return made.isEmpty() ? QString() : Destination + "/" + made.first();
    }
    bool RestoreFrom(const QString& aArchive)
    {
        TQvLiveRestoreController restore(std::make_shared<TQvRestoreFlexCompress>(), Verify,
                                         std::make_shared<TQvBackupRestorePoint>(),
                                         Dialogs.Dialogs(), Session.Access());
        // The dialog fake is shared with BackUp, where Location is a folder; here it is the
        // archive file, so each helper sets it before Execute.
        Dialogs.Choice.Location = aArchive;
        Messages.Messages->Answers = {0};
        return restore.Execute({});
    }
    QStringList Accounts() const
    {
        // Sorting by the first column makes the result independent of insertion order: Later,
        // though added last, comes between Bank and Wool sales.
        return Sql(Session.Folder, {"SELECT \"Name\" FROM \"Accounts\" ORDER BY 1"});
    }
};

TEST_F(LiveRestoreRoundTrip, ABackupRestoredPutsTheBooksBackAndKeepsTheImagesTheArchiveLacked)
{
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(archive.endsWith("_v118.QVBAK"));

    // The two changes made after the backup must fare differently. The new account has to vanish,
    // because the database is replaced, while q.jpg has to survive, because the archive holds no
    // such file.
    Sql(Session.Folder, {"INSERT INTO \"Accounts\" VALUES ('Later')"});
    QvTest::WriteFile(Session.Folder + "/Images/Survey/q.jpg", "survey");
    EXPECT_TRUE(RestoreFrom(archive)) << Dialogs.Texts().join(" / ").toStdString();
    EXPECT_EQ(Accounts(), QStringList({"Bank", "Wool sales"}));
    EXPECT_EQ(Images(Session.Folder), QStringList({"Images/Aerial/p.jpg", "Images/Survey/q.jpg"}));
    EXPECT_TRUE(Dialogs.Has(bstFinished, 3));
}

TEST_F(LiveRestoreRoundTrip, ADamagedArchiveChangesNothing)
{
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());
    QByteArray bytes = QvTest::ReadFile(archive);
    // The offset counts from the start of the name. The name is 14 characters long, so the damage
    // begins 26 bytes after its end and covers 16 bytes.
    const qsizetype at = bytes.indexOf("Dataset.sqlite") + 40;
    // XOR with a non-zero value is certain to change each byte, and the file keeps its length.
    for (qsizetype i = at; i < at + 16; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    QvTest::WriteFile(archive, bytes);
    Sql(Session.Folder, {"INSERT INTO \"Accounts\" VALUES ('Later')"});

    EXPECT_FALSE(RestoreFrom(archive));
    EXPECT_EQ(Accounts(), QStringList({"Bank", "Later", "Wool sales"}));
    // A pattern stands in for the count, which depends on what the damage hits, but there must be
    // exactly one such report.
    EXPECT_TRUE(
        Dialogs.Texts().filter(QRegularExpression("^Backup verify failed. \\d+ errors.$")).size() ==
        1)
        << Dialogs.Texts().join(" / ").toStdString();
    // No restore point may exist, since verification fails before one is made.
    EXPECT_FALSE(QFileInfo::exists(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0)));
}

TEST_F(LiveRestoreRoundTrip, ARestoreFailingAfterTheSwapRevertsToTheBooksBefore)
{
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());
    Sql(Session.Folder, {"INSERT INTO \"Accounts\" VALUES ('Later')"});
    // Neither this file nor the Later account is in the archive, so finding both at the end shows
    // that the folder is back in its state from before the restore.
    QvTest::WriteFile(Session.Folder + "/Notes.txt", "after the backup");
    bool swapped = false;
    DatasetRestoreHooks().AfterDataIn = [&swapped](const QString&) {
        // Set before the throw, so the test can tell a real revert from a restore that stopped
        // before reaching the swap.
        swapped = true;
        throw EQvException(QStringLiteral("The disk is full"));
    };
    EXPECT_FALSE(RestoreFrom(archive));
    // The hook holds a reference to the local swapped, so it is removed while that variable still
    // exists.
    DatasetRestoreHooks() = {};
    EXPECT_TRUE(swapped);
    EXPECT_EQ(Accounts(), QStringList({"Bank", "Later", "Wool sales"}));
    EXPECT_EQ(QvTest::ReadFile(Session.Folder + "/Notes.txt"), "after the backup");
    EXPECT_TRUE(Dialogs.Texts().contains("Restore failed. The disk is full"))
        << Dialogs.Texts().join(" / ").toStdString();
}

// A refused restore changes nothing at all: the folder keeps its very files (another program's
// open descriptors still reach them), not copies put back from the restore point.
TEST_F(LiveRestoreRoundTrip, ARefusedRestoreKeepsTheFolderItsOwnFiles)
{
    // Gives 0 when the file cannot be examined, so a file that has gone missing does not match the
    // number noted for it earlier.
    const auto inode = [this](const char* aFile) {
        struct stat info = {};
        return ::stat(QFile::encodeName(Session.Folder + "/" + aFile).constData(), &info) == 0
                   ? info.st_ino
                   : ino_t(0);
    };
    // Files put back from a copy would pass a check of their contents; comparing inode numbers is
    // what tells the original files from such copies.
    const ino_t database = inode("Dataset.sqlite");
    const ino_t image = inode("Images/Aerial/p.jpg");
    const QString notes = QvTest::TempPath("Other/Notes.txt");
    QvTest::WriteFile(notes, "notes");
    const QString noise = QvTest::TempPath("Other/Dataset.sqlite");
    QvTest::WriteFile(noise, QByteArray(65536, 'n'));
    // The first archive has no Dataset.sqlite at all. The second carries 65536 bytes of the letter
    // n under that name, which cannot open as a database because the SQLite header is absent.
    const struct
    {
        const char* Name;
        QList<TQvArchiveSource> Entries;
    } cases[] = {
        {"no dataset in the archive", {{"Notes.txt", notes}}},
        {"a damaged dataset file", {{"Dataset.sqlite", noise}, {"Notes.txt", notes}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Reports.clear();
        QDir(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0)).removeRecursively();
        const QString archive = QvTest::TempPath(QStringLiteral("Other/%1.QVBAK").arg(c.Name));
        ASSERT_TRUE(TQvArchive(archive).Write(c.Entries));
        EXPECT_FALSE(RestoreFrom(archive));
        // A revert would also end with the right contents, but by way of copies, so its report
        // must not appear.
        EXPECT_FALSE(Dialogs.Texts().contains("Error - reverting to restore point"))
            << Dialogs.Texts().join(" / ").toStdString();
        EXPECT_EQ(inode("Dataset.sqlite"), database);
        EXPECT_EQ(inode("Images/Aerial/p.jpg"), image);
        EXPECT_EQ(Accounts(), QStringList({"Bank", "Wool sales"}));
    }
}

} // namespace
