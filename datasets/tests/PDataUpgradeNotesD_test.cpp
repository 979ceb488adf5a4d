/*
 * Drives TNoteUpgrade over real files in a temporary folder and checks three things: the result
 * and error text, what reached the store, and which file names are left. The store is an in-memory
 * double, shared with the upgrade so that a test can read its lists after the run. The cases run
 * from a full takeover through an empty one to failures in archiving, in storing and for want of a
 * store. In the failure cases the folder listing shows that a file not taken over keeps its own
 * name.
 */
#include "datasets/PDataUpgradeNotesD.h"
#include "platform/os/AnsiCodePage.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// A notes store that keeps what it is given, and fails on request.
class TStoreDouble : public IQvNotesUpgradeStore
{
public:
    int32_t InsertTag(const QString& aName, int32_t aModule) override
    {
        // Throws before anything is recorded, so a failed tag leaves no entry in Tags.
        if (FailOn == aName)
            throw EMvException(QStringLiteral("store failed"));
        Tags << QStringLiteral("%1/%2").arg(aName).arg(aModule);
        // The id is the count after the append: the first tag gets 1, the second 2.
        return int32_t(Tags.size());
    }
    void InsertTextNote(const QString& aTitle, const QString& aText, const QList<int32_t>& aTagIds,
                        const QString& aCreatingUser) override
    {
        // Only the first tag id is kept, and a note without tags would show 0.
        Notes << QStringLiteral("%1|%2|%3|%4")
                     .arg(aTitle, aText)
                     .arg(aTagIds.value(0))
                     .arg(aCreatingUser);
    }
    QStringList Tags;
    QStringList Notes;
    QString FailOn;
};

void Write(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    // A failed open ends only this helper; the calling test records the failure and runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

QStringList Files(const QString& aFolder)
{
    // The name order is case-sensitive, so B.V5_Note comes before B.txt in the expected lists.
    return QDir(aFolder).entryList(QDir::Files, QDir::Name);
}

TEST(NoteUpgradeTest, TakesOverEachTextFileOnceAndArchivesIt)
{
    const QString folder = QvTest::TempDir();
    Write(folder + QStringLiteral("/Shearing.txt"), QByteArray("Book the gang\r\nfor March"));
    Write(folder + QStringLiteral("/Café.txt"), QByteArray("Lattes: \xe9t\xe9"));
    Write(folder + QStringLiteral("/Keep.doc"), QByteArray("not a note"));
    auto store = std::make_shared<TStoreDouble>();
    TNoteUpgrade upgrade(store);
    // Starts non-empty so that the check below proves a successful run clears the text.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(upgrade.UpgradeNotepad(folder, error));
    EXPECT_TRUE(error.isEmpty());
    // The number after the slash is the module passed in, not the tag's id. Files are taken in
    // name order, so Café gets id 1 and Shearing id 2, as the notes below show.
    EXPECT_EQ(store->Tags, QStringList({QStringLiteral("Café/1"), QStringLiteral("Shearing/1")}));
    // The second file is not UTF-8: it is read in the system's code page.
    EXPECT_EQ(store->Notes,
              QStringList({QStringLiteral("Café|Lattes: été|1|Admin"),
                           QStringLiteral("Shearing|Book the gang\r\nfor March|2|Admin")}));
    EXPECT_EQ(Files(folder),
              QStringList({QStringLiteral("Café.V5_Note"), QStringLiteral("Keep.doc"),
                           QStringLiteral("Shearing.V5_Note")}));

    // A second run finds nothing left to take over.
    ASSERT_TRUE(upgrade.UpgradeNotepad(folder, error));
    // Still the two notes of the first run: the archived names no longer end in .txt.
    EXPECT_EQ(store->Notes.size(), 2);
}

TEST(NoteUpgradeTest, AFolderWithoutTextFilesChangesNothing)
{
    const QString folder = QvTest::TempDir();
    Write(folder + QStringLiteral("/Keep.doc"), QByteArray("x"));
    auto store = std::make_shared<TStoreDouble>();
    QString error;
    // Nothing to take over counts as success, not as a failure.
    EXPECT_TRUE(TNoteUpgrade(store).UpgradeNotepad(folder, error));
    EXPECT_TRUE(store->Tags.isEmpty());
    EXPECT_EQ(Files(folder), QStringList({QStringLiteral("Keep.doc")}));
}

TEST(NoteUpgradeTest, ATakenArchiveNameStoresNothingForThatFile)
{
    const QString folder = QvTest::TempDir();
    Write(folder + QStringLiteral("/A.txt"), QByteArray("first"));
    Write(folder + QStringLiteral("/B.txt"), QByteArray("second"));
    Write(folder + QStringLiteral("/B.V5_Note"), QByteArray("archived before"));
    auto store = std::make_shared<TStoreDouble>();
    QString error;
    // A.txt is finished before B.txt fails, and stays archived and stored although the run as a
    // whole returns false.
    EXPECT_FALSE(TNoteUpgrade(store).UpgradeNotepad(folder, error));
    EXPECT_EQ(error, QStringLiteral("Cannot archive B.txt as B.V5_Note already exists"));
    EXPECT_EQ(store->Tags, QStringList({QStringLiteral("A/1")}));
    EXPECT_EQ(Files(folder), QStringList({QStringLiteral("A.V5_Note"), QStringLiteral("B.V5_Note"),
                                          QStringLiteral("B.txt")}));
}

TEST(NoteUpgradeTest, AFileThatCannotTakeItsArchiveNameSaysWhyAndIsNeverStored)
{
    // The archive name is eight bytes longer than the file's, and one byte too long for the
    // file system.
    const QString folder = QvTest::TempDir();
    // 248 letters and .txt make 252 bytes, which can be created; with .V5_Note in place of .txt it
    // is 256, over the usual limit of 255.
    const QString name = QString(248, u'n') + QStringLiteral(".txt");
    const QString archive = TNoteUpgrade::ArchiveName(name);
    Write(folder + u'/' + name, QByteArray("kept"));
    auto store = std::make_shared<TStoreDouble>();
    TNoteUpgrade upgrade(store);
    // The second run meets the same file again, so a note stored despite the failed archiving
    // would show up here as well.
    for (int run = 1; run <= 2; ++run) {
        QString error;
        EXPECT_FALSE(upgrade.UpgradeNotepad(folder, error));
        EXPECT_EQ(error,
                  QStringLiteral("Cannot archive %1 as %2: %3")
                      .arg(name, archive, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
            << "run " << run;
        EXPECT_TRUE(store->Notes.isEmpty()) << "run " << run;
        EXPECT_EQ(Files(folder), QStringList{name});
    }
}

TEST(NoteUpgradeTest, AFailingStoreLeavesTheFileUnderItsOwnName)
{
    const QString folder = QvTest::TempDir();
    Write(folder + QStringLiteral("/A.txt"), QByteArray("first"));
    auto store = std::make_shared<TStoreDouble>();
    // The tag is named after the file without its extension, so this makes A.txt fail.
    store->FailOn = QStringLiteral("A");
    QString error;
    // The store's exception reaches the caller instead of being turned into an error text.
    EXPECT_THROW(TNoteUpgrade(store).UpgradeNotepad(folder, error), EMvException);
    EXPECT_EQ(Files(folder), QStringList({QStringLiteral("A.txt")}));
}

TEST(NoteUpgradeTest, WithoutANotesStoreNoFileIsTouched)
{
    const QString folder = QvTest::TempDir();
    Write(folder + QStringLiteral("/A.txt"), QByteArray("first"));
    QString error;
    EXPECT_FALSE(TNoteUpgrade().UpgradeNotepad(folder, error));
    EXPECT_EQ(error, QStringLiteral("Notes store not available"));
    EXPECT_EQ(Files(folder), QStringList({QStringLiteral("A.txt")}));
}

} // namespace
