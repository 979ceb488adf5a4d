/*
 * Checks that a snapshot copies a dataset and its folder and that a restore puts both back,
 * working on real databases and temporary folders. TDataset holds one dataset with its
 * environment, log and snapshot object, and the fixture makes and fills one for a test. The usual
 * path records the contents, calls Snapshot(), spoils the data with ChangeLikeAnUpgrade(), calls
 * RestoreSnapshot() and compares with the record. A second object from NewSnapshot() stands for a
 * later upgrade of the same dataset. Outside the hosted mode the datasets share FFSAVE and its
 * numbered older copies, so the order in which snapshots are taken matters.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "testing/QvDatasetContents.h"
#include "testing/QvEngineTest.h"

#include <QDir>
#include <QMap>

using UpgradeTest::FolderFiles;

namespace {

// Service and logger in one object, so that a test can read from Lines what was logged, whatever
// its level.
class TFakeLogging : public IQvDataUpgradeLogging, public IQvUpgradeLogger
{
public:
    std::shared_ptr<IQvUpgradeLogger> GetLogger() override
    {
        // The aliasing constructor with an empty owner gives a pointer that owns nothing: it never
        // deletes this object, nor does it keep it alive. TDataset's Logging member does that, so
        // a logger must not be used after its dataset is gone.
        return std::shared_ptr<IQvUpgradeLogger>(std::shared_ptr<IQvUpgradeLogger>{}, this);
    }
    QString GetLogFilename() override { return QString(); }
    void Log(TLogLevel, const QString& aText) override { Lines << aText; }
    QStringList Lines;
};

// One dataset in its data folder with the snapshot object of one upgrade of it.
struct TDataset
{
    TDataset(TDbServerMode aMode, const TDbServerSettings& aServer, const QString& aDatabase,
             const QString& aFolder)
        : Folder(QvTest::TempPath(aFolder))
    {
        QDir().mkpath(Folder);
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(aMode);
        session->SetServer(aServer);
        Db = std::make_unique<TMvDataBase>(session);
        // The embedded engine finds its data by folder, the server by database name, so aDatabase
        // plays no part in the embedded case.
        Db->SetAliasPath(aMode == TDbServerMode::smEmbedded ? Folder : aDatabase);
        Db->Create();
        Environment = std::make_shared<TFixedUpgradeEnvironment>(Folder);
        // The lambda holds this dataset's address, so a TDataset must stay where it was built;
        // MakeDataset therefore hands it out in a unique_ptr.
        Factory = std::make_shared<TMainDatabaseFactory>([this] { return Db.get(); });
        Snapshot = NewSnapshot();
    }

    // Gives a further snapshot object on the same database, folder and log. It counts as another
    // upgrade: it may not restore what an earlier object saved, though its RestoreInterrupted()
    // may put back one that never ended.
    std::unique_ptr<TQvDataUpgradeSnapshot> NewSnapshot()
    {
        return std::make_unique<TQvDataUpgradeSnapshot>(Environment, Logging, Factory);
    }

    // People with an auto-increment id and a key, a few rows and a trigger; files of every kind.
    void Fill()
    {
        TDbTableDef people;
        people.TableName = QStringLiteral("People");
        people.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                         Field("Name", TDbFieldType::ftShortString, 20)};
        people.Indices = {Index("ByName", "Name")};
        Db->CreateTable(people);
        for (const char* name : {"Ann", "Bob", "Cy"})
            Db->Execute(Sql("INSERT INTO {T} ({N}) VALUES (?)"), {QString(name)});
        // Leaves two rows, Ann and Cy, with a gap between their ids where Bob was, so the rows are
        // not simply numbered from one.
        Db->Execute(Sql("DELETE FROM {T} WHERE {N} = 'Bob'"));
        AddTrigger(QStringLiteral("People_Audit"));
        QvTest::WriteFile(Folder + "/Notes.txt", "notes");
        QvTest::WriteFile(Folder + "/Layouts/Grid.ini", "[Grid]");
        // This file, the photo and the engine's file below are of the kinds a snapshot leaves out.
        // The capitals in the extensions make sure that letter case does not decide it.
        QvTest::WriteFile(Folder + "/Farm Map.ECW", "raster");
        QvTest::WriteFile(Folder + "/Photos/cow.JPEG", "image");
        QvTest::WriteFile(Folder + "/nxtrans.cfg", "engine");
    }

    void AddTrigger(const QString& aName)
    {
        // The embedded engine takes the trigger's body in the statement itself, while PostgreSQL
        // needs a function to call, which has to exist before the trigger that names it.
        if (Db->ServerMode() == TDbServerMode::smEmbedded) {
            Db->Execute(Sql("CREATE TRIGGER {X} AFTER UPDATE ON {T} BEGIN SELECT 1; END", aName));
            return;
        }
        Db->Execute(
            Sql("CREATE OR REPLACE FUNCTION {X}_fn() RETURNS trigger LANGUAGE plpgsql AS $$ "
                "BEGIN RETURN NEW; END $$",
                aName));
        Db->Execute(
            Sql("CREATE TRIGGER {X} AFTER UPDATE ON {T} FOR EACH ROW EXECUTE FUNCTION {X}_fn()",
                aName));
    }

    // What an upgrade that got part of the way leaves: changed, added and removed rows, a new
    // table (its stored definition and counter), index and trigger, files added and removed.
    void ChangeLikeAnUpgrade()
    {
        // Counts on the state that Fill() left: a second call needs a restore in between, or
        // creating Budget again would fail. Afterwards People holds Anne and Dee, again two rows,
        // so a row count alone does not tell the changed table from the old one.
        Db->Execute(Sql("UPDATE {T} SET {N} = 'Anne' WHERE {N} = 'Ann'"));
        Db->Execute(Sql("DELETE FROM {T} WHERE {N} = 'Cy'"));
        Db->Execute(Sql("INSERT INTO {T} ({N}) VALUES ('Dee')"));
        TDbTableDef budget;
        budget.TableName = QStringLiteral("Budget");
        budget.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                         Field("Code", TDbFieldType::ftShortString, 10)};
        Db->CreateTable(budget);
        Db->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('B1')")
                        .arg(Db->QuoteName("Budget"), Db->QuoteName("Code")));
        Db->Execute(Sql("CREATE INDEX People_New ON {T} ({N})"));
        AddTrigger(QStringLiteral("People_New"));
        QvTest::WriteFile(Folder + "/Notes.txt", "changed");
        QFile::remove(Folder + "/Layouts/Grid.ini");
        QvTest::WriteFile(Folder + "/Added/Budget.cfg", "new");
        QvTest::WriteFile(Folder + "/DetachedFiles/Invoice.pdf", "detached");
        // An image that was not there at the snapshot. A restore leaves it in place, which is why
        // tests add it to the files they expect.
        QvTest::WriteFile(Folder + "/Paddock.png", "left by the upgrade");
    }

    // A statement on People: {T} the table, {N} its Name, {X} the given name.
    QString Sql(const char* aText, const QString& aName = QString()) const
    {
        // The table and field names are quoted by the database, but {X} goes in as it stands, so
        // aName must be a plain identifier. Each mark is replaced wherever it occurs, as in the
        // trigger statement that has {X} twice.
        return QString::fromLatin1(aText)
            .replace(QLatin1String("{T}"), Db->QuoteName("People"))
            .replace(QLatin1String("{N}"), Db->QuoteName("Name"))
            .replace(QLatin1String("{X}"), aName);
    }

    static TDbFieldDef Field(const char* aName, TDbFieldType aType, int aUnits = 0)
    {
        TDbFieldDef field;
        field.Name = QString::fromLatin1(aName);
        field.Type = aType;
        field.Units = aUnits;
        return field;
    }
    static TDbIndexDef Index(const char* aName, const char* aField)
    {
        TDbIndexDef index;
        index.Name = QString::fromLatin1(aName);
        index.Fields = {{QString::fromLatin1(aField)}};
        return index;
    }

    QString Folder;
    std::unique_ptr<TMvDataBase> Db;
    std::shared_ptr<TFixedUpgradeEnvironment> Environment;
    std::shared_ptr<TFakeLogging> Logging = std::make_shared<TFakeLogging>();
    std::shared_ptr<TMainDatabaseFactory> Factory;
    std::unique_ptr<TQvDataUpgradeSnapshot> Snapshot;
};

// Where the newest snapshot lies outside the hosted mode; the older ones lie beside it with 1 to 5
// added to the name.
QString SnapshotFolder()
{
    return TMvWinPath::GetProgramDataVersionDir() + "/FFSAVE";
}

// Runs with the server's tools out of reach or, given a version, with tools of that version.
class TServerToolsOf
{
public:
    // Replaces the whole PATH rather than adding to it, so that installed tools cannot be found
    // either. An empty version leaves the folder empty, which stands for missing tools.
    explicit TServerToolsOf(const QByteArray& aVersion)
        : fPath(qgetenv("PATH"))
    {
        const QString folder = QvTest::TempPath("tools-" + QString::fromLatin1(aVersion));
        QDir().mkpath(folder);
        if (!aVersion.isEmpty())
            for (const char* tool : {"pg_dump", "pg_restore", "psql"}) {
                const QString path = folder + "/" + tool;
                // With version 9.6 the first script prints "pg_dump (PostgreSQL) 9.6" whatever it
                // is asked. It names its shell by full path and echo is built into that shell, so
                // it runs although PATH leads nowhere else.
                QvTest::WriteFile(path, "#!/bin/sh\necho '" + QByteArray(tool) + " (PostgreSQL) " +
                                            aVersion + "'\n");
                QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            }
        qputenv("PATH", folder.toLocal8Bit());
    }
    // Puts PATH back on leaving the scope, also when an assertion or an exception ends the test
    // early; later tests need the real tools.
    ~TServerToolsOf() { qputenv("PATH", fPath); }
    // A copy would put PATH back at its own end, while the first object still counts on the
    // replaced one.
    TServerToolsOf(const TServerToolsOf&) = delete;
    TServerToolsOf& operator=(const TServerToolsOf&) = delete;

private:
    QByteArray fPath;
};

class SnapshotTest : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before a dataset is made.
        if (IsSkipped())
            return;
        FData = MakeDataset(QStringLiteral("Farm"), FPg ? FPg->Name() : QString());
        FData->Fill();
    }

    std::unique_ptr<TDataset> MakeDataset(const QString& aFolder, const QString& aDatabase)
    {
        return std::make_unique<TDataset>(Mode(), Server(), aDatabase, aFolder);
    }

    std::unique_ptr<TDataset> FData;
};

// The full round trip: what is copied and with which permissions, then what a restore brings back,
// takes away and leaves alone.
TEST_P(SnapshotTest, RestorePutsBackRowsCatalogueAndFilesAndKeepsLeftOutKinds)
{
    const QStringList contents = DatasetContents(*FData->Db);
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    const QString versionFolder = TMvWinPath::GetProgramDataVersionDir();
    QDir().mkpath(versionFolder);
    // Sets the mode to 0755 outright (owner 7, group and others 5), whatever the umask gave, so
    // that the check after the snapshot shows whether Snapshot() changed it.
    QFile::setPermissions(versionFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
    ASSERT_TRUE(FData->Snapshot->Snapshot());

    EXPECT_EQ(QvTest::FileMode(versionFolder), 0755u); // the program's folder, shared
    const QMap<QString, QByteArray> copied = FolderFiles(SnapshotFolder());
    EXPECT_EQ(copied.value("Notes.txt"), "notes");
    EXPECT_EQ(copied.value("Layouts/Grid.ini"), "[Grid]");
    for (const char* leftOut : {"Farm Map.ECW", "Photos/cow.JPEG", "nxtrans.cfg"})
        EXPECT_FALSE(copied.contains(leftOut)) << leftOut;
    // The copies hold the dataset's contents, so the snapshot's folders are open to their owner
    // alone (0700), as are its files (0600), although the folder above is shared.
    EXPECT_EQ(QvTest::FileMode(SnapshotFolder()), 0700u);
    EXPECT_EQ(QvTest::FileMode(SnapshotFolder() + "/Layouts"), 0700u);
    EXPECT_EQ(QvTest::FileMode(SnapshotFolder() + "/Notes.txt"), 0600u);
    EXPECT_EQ(QvTest::FileMode(SnapshotFolder() + (Remote() ? "/Dataset.dump" : "/Dataset.sqlite")),
              0600u);

    FData->ChangeLikeAnUpgrade();
    // Without a real difference here the comparison after the restore would prove nothing.
    ASSERT_NE(DatasetContents(*FData->Db), contents);
    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());

    EXPECT_EQ(DatasetContents(*FData->Db), contents);
    EXPECT_EQ(DatasetIntegrity(*FData->Db), "ok");
    // The left-out kinds are expected too: they were never copied, so a restore must not take
    // their absence from the snapshot as a reason to delete them.
    QMap<QString, QByteArray> expected = files;
    expected.insert("Paddock.png", "left by the upgrade");
    EXPECT_EQ(FolderFiles(FData->Folder), expected);
    // Asks for the folders themselves, so that an empty one left behind fails as well.
    EXPECT_FALSE(QFileInfo::exists(FData->Folder + "/DetachedFiles"));
    EXPECT_FALSE(QFileInfo::exists(FData->Folder + "/Added"));
    // The connection works on as before: its cursors see the tables put back.
    TDbTable people(FData->Db.get());
    // Opens a new cursor on the connection used before the restore; the two records are Ann and
    // Cy.
    people.SetTableName("People");
    people.Open();
    EXPECT_EQ(people.RecordCount(), 2);
    EXPECT_FALSE(FData->Db->TableExists("Budget"));
}

// A server dataset's detached files lie outside its data folder: the restore takes them away
// there, and a "DetachedFiles" of the data folder is then one more folder the upgrade added.
TEST_P(SnapshotTest, RestoreRemovesTheDetachedFilesWhereTheEnvironmentPutsThem)
{
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    // Set after the snapshot object was made but before Snapshot() is called; both share the one
    // environment object.
    FData->Environment->DetachedFilesDirectory = QvTest::TempPath("documents/Farm/DetachedFiles");
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    QvTest::WriteFile(FData->Environment->DetachedFilesDirectory + "/Invoice.pdf", "detached");
    QvTest::WriteFile(FData->Folder + "/DetachedFiles/Added.txt", "added");

    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());

    // The detached folder goes as a whole, since there was none at the snapshot, but the folder
    // above it stays.
    EXPECT_FALSE(QFileInfo::exists(FData->Environment->DetachedFilesDirectory));
    EXPECT_TRUE(QFileInfo::exists(QvTest::TempPath("documents/Farm")));
    EXPECT_EQ(FolderFiles(FData->Folder), files);
    EXPECT_FALSE(QFileInfo::exists(FData->Folder + "/DetachedFiles"));
}

// FFSAVE holds the snapshot of FData's first upgrade. A dataset that took none, and a second
// upgrade of the same dataset, must both be refused with an exception and leave database, folder
// and snapshot as they are.
TEST_P(SnapshotTest, RestoreRefusesAnotherDatasetsOrAnotherUpgradesSnapshotTouchingNothing)
{
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    // The second dataset needs a database of its own on the server. Declared before the dataset,
    // it is destroyed after it, when the connection has gone.
    std::unique_ptr<QvTest::TPgTestDatabase> otherPg =
        Remote() ? QvTest::CreatePgDatabase() : nullptr;
    std::unique_ptr<TDataset> other =
        MakeDataset(QStringLiteral("Other"), otherPg ? otherPg->Name() : QString());
    other->Fill();
    const std::unique_ptr<TQvDataUpgradeSnapshot> laterUpgrade = FData->NewSnapshot();
    struct TCase
    {
        const char* Name;
        TDataset* Data;
        TQvDataUpgradeSnapshot* Snapshot;
    } cases[] = {{"another dataset", other.get(), other->Snapshot.get()},
                 {"another upgrade", FData.get(), laterUpgrade.get()}};
    const QMap<QString, QByteArray> snapshot = FolderFiles(SnapshotFolder());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Data->ChangeLikeAnUpgrade();
        // Recorded after the changes: a refused restore has to leave the half-upgraded state, not
        // bring back the old one.
        const QStringList contents = DatasetContents(*c.Data->Db);
        const QMap<QString, QByteArray> files = FolderFiles(c.Data->Folder);
        try {
            c.Snapshot->RestoreSnapshot();
            ADD_FAILURE() << "restored";
        } catch (const EQvDataUpgradeSnapshotRestoreException& e) {
            EXPECT_EQ(e.Message(), "Error restoring file(s): " + SnapshotFolder());
        }
        EXPECT_EQ(DatasetContents(*c.Data->Db), contents);
        EXPECT_EQ(FolderFiles(c.Data->Folder), files);
        EXPECT_EQ(FolderFiles(SnapshotFolder()), snapshot);
    }
}

// A restore that fails on one file still puts back the database and other files, and leaves the
// snapshot usable for another try.
TEST_P(SnapshotTest, AFileThatCannotBePutBackIsNamedAndASecondRestoreSucceeds)
{
    const QStringList contents = DatasetContents(*FData->Db);
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    FData->ChangeLikeAnUpgrade();
    // A copy that fails half-way through the files: one snapshot file cannot be read.
    const QString saved = SnapshotFolder() + "/Layouts/Grid.ini";
    // A folder in the file's place makes reading fail for whichever user runs the test; taking
    // away the read permission would not stop root.
    ASSERT_TRUE(QFile::rename(saved, saved + ".away"));
    QDir().mkpath(saved);
    try {
        FData->Snapshot->RestoreSnapshot();
        ADD_FAILURE() << "restored";
    } catch (const EQvDataUpgradeSnapshotRestoreException& e) {
        // The message names the file in the data folder that was not put back, not its copy in the
        // snapshot.
        EXPECT_EQ(e.Message(), "Error restoring file(s): " + FData->Folder + "/Layouts/Grid.ini");
    }
    // The database and Notes.txt are already back although the restore threw.
    EXPECT_EQ(DatasetContents(*FData->Db), contents);
    EXPECT_EQ(QvTest::ReadFile(FData->Folder + "/Notes.txt"), "notes");

    // With the saved file in its place again, the same object restores once more, so the failed
    // try must not have marked the snapshot as ended.
    QDir(saved).removeRecursively();
    ASSERT_TRUE(QFile::rename(saved + ".away", saved));
    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());
    EXPECT_EQ(DatasetContents(*FData->Db), contents);
    QMap<QString, QByteArray> expected = files;
    expected.insert("Paddock.png", "left by the upgrade");
    EXPECT_EQ(FolderFiles(FData->Folder), expected);
}

// What an upgrade deletes or replaces, of any kind: the detached files of an earlier upgrade,
// a map project's old symbols, the data folder's files that the legacy farm folder's move puts
// its own over, and that folder's files.
TEST_P(SnapshotTest, WhatTheUpgradeDeletesOrReplacesComesBackImagesIncluded)
{
    // On the server the detached files lie outside the data folder; the embedded case keeps the
    // default inside it, so both places are tested.
    if (Remote())
        FData->Environment->DetachedFilesDirectory =
            QvTest::TempPath("documents/Farm/DetachedFiles");
    const QString detached = FData->Environment->GetDetachedFilesDirectory();
    QvTest::WriteFile(detached + "/Invoice 1.pdf", "invoice");
    QvTest::WriteFile(detached + "/Scan.jpg", "scanned");
    QvTest::WriteFile(detached + "/DetachedFilesTransactions.log", "line 1\r\n");
    const QString symbols = FData->Folder + "/QvMapData/Farm/Symbols";
    QvTest::WriteFile(symbols + "/tree.svg", "<svg/>");
    QvTest::WriteFile(symbols + "/Marker.png", "marker");
    // Both the data folder and Farm1 have a Paddock.png and a Notes.txt with different contents,
    // so a mix-up of the two shows.
    QvTest::WriteFile(FData->Folder + "/Paddock.png", "this farm's");
    QvTest::WriteFile(FData->Folder + "/Farm1/Paddock.png", "the old farm's");
    QvTest::WriteFile(FData->Folder + "/Farm1/Notes.txt", "old notes");
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    const QMap<QString, QByteArray> detachedFiles = FolderFiles(detached);
    ASSERT_TRUE(FData->Snapshot->Snapshot());

    // One file added, one extended and one removed: the restore has to delete the first, shorten
    // the second and bring back the third.
    QvTest::WriteFile(detached + "/Invoice 2.pdf", "added");
    QvTest::WriteFile(detached + "/DetachedFilesTransactions.log", "line 1\r\nline 2\r\n");
    QFile::remove(detached + "/Scan.jpg");
    ASSERT_TRUE(QDir(symbols).removeRecursively());
    for (const char* name : {"Paddock.png", "Notes.txt"}) {
        // QFile::rename does not overwrite, so the data folder's own file has to go first.
        // Paddock.png then holds "the old farm's" until the restore.
        QFile::remove(FData->Folder + "/" + name);
        ASSERT_TRUE(QFile::rename(FData->Folder + "/Farm1/" + name, FData->Folder + "/" + name));
    }
    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());

    // Compared with the untouched record, images included: unlike the left-out pictures of Fill(),
    // these lie where the upgrade deletes or replaces files, so they had to be copied.
    EXPECT_EQ(FolderFiles(FData->Folder), files);
    EXPECT_EQ(FolderFiles(detached), detachedFiles);
}

// Two sets of books of one installation upgraded at once: the second snapshot moves the first
// one's on to FFSAVE1, where its restore finds it.
TEST_P(SnapshotTest, ARestoreFindsItsOwnSnapshotAmongTheOlderOnes)
{
    const QStringList contents = DatasetContents(*FData->Db);
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    std::unique_ptr<QvTest::TPgTestDatabase> otherPg =
        Remote() ? QvTest::CreatePgDatabase() : nullptr;
    std::unique_ptr<TDataset> other =
        MakeDataset(QStringLiteral("Other"), otherPg ? otherPg->Name() : QString());
    other->Fill();
    // Moves FData's snapshot from FFSAVE to FFSAVE1, so FData's restore has to look past the
    // newest one, which belongs to the other dataset.
    ASSERT_TRUE(other->Snapshot->Snapshot());
    FData->ChangeLikeAnUpgrade();
    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());
    EXPECT_EQ(DatasetContents(*FData->Db), contents);
    // The manifest in FFSAVE1 shows that the move took place and that a restored snapshot is kept,
    // not deleted.
    EXPECT_TRUE(QFileInfo::exists(SnapshotFolder() + "1/QvSnapshot.manifest"));
}

// An upgrade stopped part-way (the program killed) leaves a snapshot that never ended: the next
// upgrade puts it back before it takes its own, which is then of the books as they were.
TEST_P(SnapshotTest, AnUpgradeThatNeverEndedIsPutBackBeforeTheNextSnapshot)
{
    const QStringList contents = DatasetContents(*FData->Db);
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    FData->ChangeLikeAnUpgrade();

    // Nobody restores or ends the first object's snapshot, which is all that the killed program
    // amounts to here.
    const std::unique_ptr<TQvDataUpgradeSnapshot> next = FData->NewSnapshot();
    ASSERT_TRUE(next->Snapshot());
    EXPECT_EQ(DatasetContents(*FData->Db), contents);
    // Putting back an interrupted upgrade follows the rules of a plain restore, so the added image
    // stays here too.
    QMap<QString, QByteArray> expected = files;
    expected.insert("Paddock.png", "left by the upgrade");
    EXPECT_EQ(FolderFiles(FData->Folder), expected);
    EXPECT_TRUE(FData->Logging->Lines.join('\n').contains("never ended"));
    // The new snapshot holds the books as they were, not the half-upgraded ones.
    FData->ChangeLikeAnUpgrade();
    EXPECT_TRUE(next->RestoreSnapshot());
    EXPECT_EQ(DatasetContents(*FData->Db), contents);

    // Once put back or through, a snapshot is never put back again.
    FData->ChangeLikeAnUpgrade();
    const QStringList changed = DatasetContents(*FData->Db);
    // Both snapshots have ended by now, the first put back by next->Snapshot() and the second by
    // RestoreSnapshot(). RestoreInterrupted() therefore finds nothing to do, gives false and
    // leaves the new changes alone.
    EXPECT_FALSE(FData->NewSnapshot()->RestoreInterrupted());
    EXPECT_EQ(DatasetContents(*FData->Db), changed);
}

// The version is an upgrade's last write: one that had written it went through, and its
// snapshot is only marked ended. A forced upgrade to the same version cannot tell, and is put
// back.
TEST_P(SnapshotTest, AnUpgradeKilledAfterItsVersionWriteIsNotUndone)
{
    // Holds the version that an upgrade writes last; it starts at 10.0, the data version the
    // environment reports.
    FData->Db->Execute(QStringLiteral("CREATE TABLE \"Dataset\" (\"CreateVersion\" VARCHAR(20))"));
    FData->Db->Execute(QStringLiteral("INSERT INTO \"Dataset\" VALUES ('10.0')"));
    const QStringList contents = DatasetContents(*FData->Db);
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "older data");
        // The first round goes from 10.0 to 11.9, the forced one from 10.0 to 10.0.
        FData->Environment->TargetVersion =
            std::make_shared<TQvVersionInfo>(forced ? 10 : 11, forced ? 0 : 9, 0, 0);
        const std::unique_ptr<TQvDataUpgradeSnapshot> killed = FData->NewSnapshot();
        ASSERT_TRUE(killed->Snapshot());
        FData->ChangeLikeAnUpgrade();
        FData->Db->Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = ?"),
                           {forced ? "10.0" : "11.9"});
        const QStringList upgraded = DatasetContents(*FData->Db);
        // In the first round the database says 11.9, the target, so the upgrade went through and
        // false is expected. In the forced round 10.0 stood there before and after, which proves
        // nothing, so the data is put back and the answer is true.
        EXPECT_EQ(FData->NewSnapshot()->RestoreInterrupted(), forced);
        EXPECT_EQ(DatasetContents(*FData->Db), forced ? contents : upgraded);
        // Either way the snapshot has ended, so asking again gives false.
        EXPECT_FALSE(FData->NewSnapshot()->RestoreInterrupted());
        if (!forced) {
            // The upgrade's own object may still restore a snapshot marked as ended. The second
            // round needs this, as its changes can only be made to the data as it was before.
            ASSERT_TRUE(killed->RestoreSnapshot());
        }
        ASSERT_EQ(DatasetContents(*FData->Db), contents);
    }
}

TEST_P(SnapshotTest, InTheHostedModeTheSnapshotLiesInTheWorkingFolder)
{
    // A working folder that is not empty is what switches the environment to the hosted mode.
    FData->Environment->LiveWorkingDirectory = QvTest::TempPath("live");
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    EXPECT_TRUE(QFileInfo::exists(QvTest::TempPath("live/FFSAVE/Notes.txt")));
    // Nothing may be written to the shared program folder in this mode.
    EXPECT_FALSE(QFileInfo::exists(SnapshotFolder()));
    FData->ChangeLikeAnUpgrade();
    EXPECT_TRUE(FData->Snapshot->RestoreSnapshot());
    EXPECT_EQ(QvTest::ReadFile(FData->Folder + "/Notes.txt"), "notes");
}

QV_ON_EACH_ENGINE(SnapshotTest);

// A suite of its own, so that its tests are instantiated for the server alone; the tests of
// SnapshotTest do not come with the base class.
class SnapshotServerTest : public SnapshotTest
{};

// The first snapshot is taken with the real tools, so that there is something to restore when they
// are gone.
TEST_P(SnapshotServerTest, MissingOrOlderToolsStopBeforeAnyChange)
{
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    FData->ChangeLikeAnUpgrade();
    const QStringList contents = DatasetContents(*FData->Db);
    const QMap<QString, QByteArray> files = FolderFiles(FData->Folder);
    for (const QByteArray& version : {QByteArray(), QByteArray("9.6")}) {
        SCOPED_TRACE(version.isEmpty() ? "missing" : version.constData());
        // Lives for one round, so the real PATH is back before the next version is tried.
        const TServerToolsOf tools(version);
        try {
            FData->NewSnapshot()->Snapshot();
            ADD_FAILURE() << "snapshot taken";
        } catch (const EQvDataUpgradeSnapshotException& e) {
            EXPECT_TRUE(e.Message().endsWith(" FileError: " + Server().Host + ":" +
                                             QString::number(Server().Port) + "/" + FPg->Name()))
                << e.what();
        }
        // The tools are checked before the older snapshot is moved aside, so no FFSAVE1 may
        // appear.
        EXPECT_FALSE(QFileInfo::exists(SnapshotFolder() + "1"));
        try {
            FData->Snapshot->RestoreSnapshot();
            ADD_FAILURE() << "restored";
        } catch (const EQvDataUpgradeSnapshotRestoreException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Error restoring file(s): %1:%2/%3")
                                       .arg(Server().Host)
                                       .arg(Server().Port)
                                       .arg(FPg->Name()));
        }
        // Still the half-upgraded state: neither call may have begun putting anything back.
        EXPECT_EQ(DatasetContents(*FData->Db), contents);
        EXPECT_EQ(FolderFiles(FData->Folder), files);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, SnapshotServerTest, ::testing::Values(TDbServerMode::smRemote),
                         ::QvTest::EngineName);

// Rotation does not depend on the engine.
class SnapshotRotationTest : public SnapshotTest
{
protected:
    // Gives an older snapshot folder a content of its own, by which a test can follow where it was
    // moved.
    static void Mark(const QString& aFolder, const QByteArray& aMark)
    {
        QvTest::WriteFile(aFolder + "/mark", aMark);
    }
};

TEST_P(SnapshotRotationTest, TheFirstSnapshotRenamesNothing)
{
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    EXPECT_TRUE(QFileInfo::exists(SnapshotFolder() + "/Notes.txt"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(QFileInfo::exists(SnapshotFolder() + QString::number(n))) << n;
}

TEST_P(SnapshotRotationTest, WithFiveOlderSnapshotsTheOldestGoesAndTheOthersMoveUp)
{
    // Marks FFSAVE with 0 and FFSAVE1 to FFSAVE5 with 1 to 5. After the snapshot FFSAVE1 holds 0
    // and FFSAVE5 holds 4, while the folder marked 5 is gone.
    Mark(SnapshotFolder(), "0");
    for (int n = 1; n <= 5; ++n)
        Mark(SnapshotFolder() + QString::number(n), QByteArray::number(n));
    ASSERT_TRUE(FData->Snapshot->Snapshot());
    EXPECT_FALSE(QFileInfo::exists(SnapshotFolder() + "/mark"));
    EXPECT_TRUE(QFileInfo::exists(SnapshotFolder() + "/Notes.txt"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(QvTest::ReadFile(SnapshotFolder() + QString::number(n) + "/mark"),
                  QByteArray::number(n - 1));
    // Five older snapshots are the limit, so the oldest is dropped and not moved on to a sixth
    // place.
    EXPECT_FALSE(QFileInfo::exists(SnapshotFolder() + "6"));
}

TEST_P(SnapshotRotationTest, ASnapshotFolderThatCannotBeFreedGivesFalseAndCopiesNothing)
{
    Mark(SnapshotFolder(), "earlier");
    // A file under the next name: the earlier snapshot cannot move aside.
    QvTest::WriteFile(SnapshotFolder() + "1", "in the way");
    // A folder that cannot be moved aside is answered with false, whereas missing server tools
    // raise an exception.
    EXPECT_FALSE(FData->Snapshot->Snapshot());
    EXPECT_EQ(FolderFiles(SnapshotFolder()), (QMap<QString, QByteArray>{{"mark", "earlier"}}));
    // Nor is that earlier snapshot ever put back by this upgrade.
    EXPECT_THROW(FData->Snapshot->RestoreSnapshot(), EQvDataUpgradeSnapshotRestoreException);
}

INSTANTIATE_TEST_SUITE_P(Embedded, SnapshotRotationTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

} // namespace
