/*
 * Exercises TQvBackupRestorePoint on real folders: copying a data folder aside, shifting older
 * copies up a generation, reverting, and bringing images back. The fixture builds a small farm
 * folder, Generation gives the path of each copy, and MakeGeneration plants older copies whose
 * content tells where they came from. Most checks compare FolderTree lists, whose entries pair a
 * relative path with the file's content.
 */
#include "backup/Qv.Backup.RestorePoint.h"

#include "backup/tests/BackupTestSupport.h"
#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using BackupTest::FolderTree;

class RestorePoints : public ::testing::Test
{
protected:
    QString Farm = QvTest::TempPath("Farms/Smith Farm");

    void SetUp() override
    {
        QvTest::WriteFile(Farm + "/Dataset.sqlite", "books");
        // Present so that the first test can show it is left out of a restore point.
        QvTest::WriteFile(Farm + "/NXTRANS.CFG", "engine");
        QvTest::WriteFile(Farm + "/Images/Aerial/a.jpg", "old a");
        QvTest::WriteFile(Farm + "/Images/Aerial/b.jpg", "old b");
        QvTest::WriteFile(Farm + "/Images/Aerial/Tiles/t.jpg", "tile");
        // An empty folder appears in none of the expected trees, and the image copy back must not
        // create it.
        QDir().mkpath(Farm + "/Images/Empty");
    }
    // Takes the path from the class under test, so a change of naming shows up only in the test
    // that spells the folder name out.
    QString Generation(int g) const { return TQvBackupRestorePoint::RestorePointFolder(Farm, g); }
    // The marker becomes the content of the dataset file, which lets a test follow a generation
    // after it has been moved.
    void MakeGeneration(int g, const QString& aMarker)
    {
        QvTest::WriteFile(Generation(g) + "/Dataset.sqlite", aMarker.toUtf8());
    }
};

TEST_F(RestorePoints, FirstRestorePointIsGenerationZeroWithoutTheEngineFile)
{
    TQvBackupRestorePoint point;
    TBackupErrorListPtr errors;
    ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));
    EXPECT_FALSE(errors);
    // Pins the naming rule: the copy lies beside the data folder, the space in the name is dropped
    // and the generation number ends it.
    EXPECT_EQ(QvTest::TempPath("Farms/Restore_SmithFarm.SAV0"), Generation(0));
    EXPECT_EQ(point.CurrentRestorePoint(), Generation(0));
    EXPECT_EQ(FolderTree(Generation(0)),
              QStringList({"Dataset.sqlite=books", "Images/Aerial/Tiles/t.jpg=tile",
                           "Images/Aerial/a.jpg=old a", "Images/Aerial/b.jpg=old b"}));
    EXPECT_FALSE(QFileInfo::exists(Generation(1)));
}

// With 0 to 4 present, each moves up one and the old 4 drops out. With 0 and 2 present, gen0 moves
// into the free place 1 and the shift ends there, so gen2 stays at 2.
TEST_F(RestorePoints, GenerationsShiftUpOnlyOverAnUnbrokenRun)
{
    struct TCase
    {
        QList<int> Present;
        // The marker each generation holds afterwards; "" for none.
        QStringList After;
    };
    const TCase cases[] = {
        {{0, 1, 2, 3, 4}, {"books", "gen0", "gen1", "gen2", "gen3"}},
        {{0, 2}, {"books", "gen0", "gen2", "", ""}},
    };
    for (const TCase& c : cases) {
        // Clears what the previous case left, as leftovers would change the run of generations
        // being tested.
        for (int g = 0; g < TQvBackupRestorePoint::Generations; ++g)
            QDir(Generation(g)).removeRecursively();
        for (int g : c.Present)
            MakeGeneration(g, QStringLiteral("gen%1").arg(g));
        // A new object for each case, because one that already holds a restore point refuses to
        // make another unless forced.
        TQvBackupRestorePoint point;
        TBackupErrorListPtr errors;
        ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));
        for (int g = 0; g < TQvBackupRestorePoint::Generations; ++g) {
            const QString file = Generation(g) + "/Dataset.sqlite";
            // After is indexed by generation, so each case must list as many entries as there are
            // generations.
            EXPECT_EQ(QFileInfo::exists(file) ? QString::fromUtf8(QvTest::ReadFile(file)) : "",
                      c.After[g])
                << "generation " << g << " of " << c.Present.size() << " present";
        }
    }
}

// An older generation's sub-folders must not survive in the generation that takes its place:
// a revert would bring them back into the dataset.
TEST_F(RestorePoints, ARefreshedGenerationHoldsOnlyTheTreeCopiedIntoIt)
{
    MakeGeneration(0, "gen0");
    MakeGeneration(1, "gen1");
    QvTest::WriteFile(Generation(1) + "/Stale/old.txt", "stale");
    QvTest::WriteFile(Generation(0) + "/Leftover/old.txt", "leftover");
    TQvBackupRestorePoint point;
    TBackupErrorListPtr errors;
    ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));
    // Stale, which was in generation 1 before, must be gone from it, while Leftover has moved in
    // with gen0.
    EXPECT_EQ(FolderTree(Generation(1)),
              QStringList({"Dataset.sqlite=gen0", "Leftover/old.txt=leftover"}));
    EXPECT_FALSE(QFileInfo::exists(Generation(0) + "/Leftover"));
    EXPECT_EQ(FolderTree(Generation(2)),
              QStringList({"Dataset.sqlite=gen1", "Stale/old.txt=stale"}));
}

// A missing folder is reported through the error list and a false result; the other refusals
// throw. The order matters: the failed first call leaves the object without a restore point, which
// the revert and image checks rely on.
TEST_F(RestorePoints, RefusalsAndMissingRestorePoint)
{
    TQvBackupRestorePoint point;
    TBackupErrorListPtr errors;
    const QString missing = QvTest::TempPath("Farms") + "/Nowhere";
    EXPECT_FALSE(point.NewRestorePoint(missing, errors, false));
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->Count(), 1);
    EXPECT_EQ(errors->Errors(0),
              "Cannot create a restore point for a directory that does not exist: " + missing);
    // Returns the exception's text, or an empty string when nothing was thrown, so a missing
    // exception shows up as a failed comparison.
    const auto message = [](const std::function<void()>& aCall) {
        try {
            aCall();
        } catch (const EQvException& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(message([&] { point.RevertToRestorePoint(Farm); }),
              "Cannot revert to restore point. Restore point does not exist.");
    EXPECT_EQ(message([&] { point.CopyRestorePointImagesToFolder(Farm + "/Images"); }),
              "Cannot copy images - restore point does not exist.");
    ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));
    EXPECT_EQ(message([&] { point.NewRestorePoint(Farm, errors, false); }),
              "A restore point already exists. Set force = true to override.");
    EXPECT_TRUE(point.NewRestorePoint(Farm, errors, true));
}

TEST_F(RestorePoints, RevertAndImageCopyBack)
{
    TQvBackupRestorePoint point;
    TBackupErrorListPtr errors;
    ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));

    // A restore brought its own a.jpg and no other image.
    QDir(Farm).removeRecursively();
    QvTest::WriteFile(Farm + "/Dataset.sqlite", "restored");
    QvTest::WriteFile(Farm + "/Images/Aerial/a.jpg", "restored a");
    // Fills gaps without overwriting: the restored a.jpg stays and b.jpg comes back. Tiles/t.jpg,
    // one folder deeper, is not expected back.
    EXPECT_TRUE(point.CopyRestorePointImagesToFolder(Farm + "/Images"));
    EXPECT_EQ(FolderTree(Farm),
              QStringList({"Dataset.sqlite=restored", "Images/Aerial/a.jpg=restored a",
                           "Images/Aerial/b.jpg=old b"}));
    EXPECT_FALSE(QFileInfo::exists(Farm + "/Images/Empty"));

    // The data folder is removed entirely, so the revert has to recreate it and not just overwrite
    // files.
    QDir(Farm).removeRecursively();
    EXPECT_TRUE(point.RevertToRestorePoint(Farm));
    EXPECT_EQ(FolderTree(Farm), FolderTree(Generation(0)));
    // Ties the result to known content, since the comparison above only shows that the two trees
    // agree.
    EXPECT_EQ(FolderTree(Farm).first(), "Dataset.sqlite=books");
}

// The whole tree goes aside and comes back, folders whose names begin with a dot included.
TEST_F(RestorePoints, HiddenSubFoldersAreKeptAndRevertedToo)
{
    QvTest::WriteFile(Farm + "/.Layouts/grid.cfg", "layout");
    QvTest::WriteFile(Farm + "/Images/.thumbs/a.png", "thumb");
    TQvBackupRestorePoint point;
    TBackupErrorListPtr errors;
    ASSERT_TRUE(point.NewRestorePoint(Farm, errors, false));
    // The two checks below confirm that the hidden folders reached the copy; without them the
    // final comparison could hold with both sides lacking them.
    const QStringList kept = FolderTree(Generation(0));
    EXPECT_TRUE(kept.contains(".Layouts/grid.cfg=layout")) << kept.join(", ").toStdString();
    EXPECT_TRUE(kept.contains("Images/.thumbs/a.png=thumb")) << kept.join(", ").toStdString();

    QDir(Farm).removeRecursively();
    EXPECT_TRUE(point.RevertToRestorePoint(Farm));
    EXPECT_EQ(FolderTree(Farm), kept);
}

} // namespace
