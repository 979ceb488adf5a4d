/*
 * Drives the live restore controller with fakes for extraction, verification, dialogs, messages
 * and session, but with a real dataset folder and the real restore point class. A segmented
 * archive is refused first; otherwise the archive is copied and verified while the session is
 * still connected, and then come the disconnect, the restore point and the extraction. The tests
 * compare the folder's tree, contents included, with the one taken at set-up, and check that each
 * disconnect is followed by a reconnect.
 */
#include "backup/Qv.Backup.LiveRestoreController.h"

#include "BackupControllerFakes.h"
#include "backup/Qv.Backup.RestorePoint.h"
#include "backup/tests/BackupTestSupport.h"
#include "platform/os/KnownFolders.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

using BackupTest::FolderTree;

// Replaces the folder's contents by the archive's only when it succeeds, as the staged restore
// does.
class TFakeRestore : public IRestore
{
public:
    TStageHook Hook;
    QStringList Errors;
    QString Source;

    bool Restore(const QString& aSource, const QString& aTarget, TBackupErrorListPtr& aErrors,
                 const TQvBackupProgress& aProgress) override
    {
        Source = aSource;
        bool cancel = false;
        aProgress(100, 50, bstProgress, cancel);
        if (Hook)
            Hook("extract");
        aErrors = ErrorList(Errors);
        // Errors return before the target is touched, so the old folder is still whole after a
        // failed extraction.
        if (!Errors.isEmpty())
            return false;
        // The whole folder goes and just two files come back. Images/Survey/s.jpg is not among
        // them, so finding it after a run means that the controller has put it back.
        QDir(aTarget).removeRecursively();
        QvTest::WriteFile(aTarget + "/Dataset.sqlite", "restored");
        QvTest::WriteFile(aTarget + "/Images/Aerial/a.jpg", "restored a");
        // This report may set the cancel flag, but the result is true all the same and the new
        // files stay. A click in the extract hook thus takes effect after the swap, when the
        // controller can only go back by means of the restore point.
        aProgress(100, 100, bstFinished, cancel);
        return true;
    }
    QString BackupDescription(const QString& aSource) override
    {
        // The hook calls this point copy, so a click made while the description is read counts as
        // a cancel in the copy stage.
        if (Hook)
            Hook("copy");
        // The archive's text serves as its description, which lets a test find the same words in
        // the question.
        return QString::fromUtf8(QvTest::ReadFile(aSource));
    }
};

class LiveRestore : public ::testing::Test
{
public:
    TFakeMessagesScope Messages;
    TFakeDialogs Dialogs;
    TFakeSession Session;
    std::shared_ptr<TFakeRestore> Restore = std::make_shared<TFakeRestore>();
    std::shared_ptr<TFakeVerify> Verify = std::make_shared<TFakeVerify>();
    std::shared_ptr<TQvBackupRestorePoint> Point = std::make_shared<TQvBackupRestorePoint>();
    TQvLiveRestoreController Controller{Restore, Verify, Point, Dialogs.Dialogs(),
                                        Session.Access()};
    QStringList Before;

    void SetUp() override
    {
        Session.Folder = QvTest::TempPath("Farms/Smith Farm");
        QvTest::WriteFile(Session.Folder + "/Dataset.sqlite", "books");
        QvTest::WriteFile(Session.Folder + "/Images/Aerial/a.jpg", "old a");
        QvTest::WriteFile(Session.Folder + "/Images/Survey/s.jpg", "old s");
        // Taken after the dataset is written and before a controller runs; it is the state that
        // each refused, failed or cancelled restore must leave.
        Before = FolderTree(Session.Folder);
        Dialogs.Choice.Location = QvTest::TempPath("Backups/2024-05-13 at 14-30_v118.QVBAK");
        QvTest::WriteFile(Dialogs.Choice.Location, "Smith Farm (11.8) recorded 13/05/2024");
        // Answers are indexes into the choices offered: 0 is restore and overwrite, 1 is do not
        // restore.
        Messages.Messages->Answers = {0};
    }
    bool RestorePointMade() const
    {
        // Index 0 is the newest generation, so this one path is enough to tell whether a restore
        // point was made.
        return QFileInfo::exists(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0));
    }
    QStringList TemporaryLeft() const
    {
        return QDir(QvOs::TempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST(LiveRestoreSegments, SegmentNamesAndSegmentedArchives)
{
    // The accepted names end in an underscore and three digits before the extension, with some
    // text in front. _001 has nothing in front, _12a holds a letter, and Weekly-123 has a hyphen
    // in place of the underscore.
    const std::pair<const char*, bool> names[] = {{"2024-05-13 at 14-30_001.QVBAK", true},
                                                  {"Weekly_123.QVBAK", true},
                                                  {"2024-05-13 at 14-30.QVBAK", false},
                                                  {"_001.QVBAK", false},
                                                  {"Weekly_12a.QVBAK", false},
                                                  {"Weekly-123.QVBAK", false}};
    for (const auto& [name, segment] : names)
        EXPECT_EQ(IsBackupSegmentName(name), segment) << name;

    const QString single = QvTest::TempPath("a/2024-05-13 at 14-30.QVBAK");
    QvTest::WriteFile(single, "x");
    EXPECT_FALSE(IsSegmentedBackup(single));
    // The plain file has not changed, but a neighbour with the same base name plus _001 now makes
    // it count as segmented. Asking about the segment itself gives the same answer.
    QvTest::WriteFile(QvTest::TempPath("a/2024-05-13 at 14-30_001.QVBAK"), "x");
    EXPECT_TRUE(IsSegmentedBackup(single));
    EXPECT_TRUE(IsSegmentedBackup(QvTest::TempPath("a/2024-05-13 at 14-30_001.QVBAK")));
}

TEST_F(LiveRestore, ASegmentedArchiveIsRefusedBeforeAnything)
{
    // The chosen archive ends in _v118 and looks ordinary by name; it is this neighbour, with _001
    // added to the same base name, that must get it refused.
    QvTest::WriteFile(QvTest::TempPath("Backups/2024-05-13 at 14-30_v118_001.QVBAK"), "x");
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(Dialogs.WindowsMade, 0);
    EXPECT_EQ(Messages.Messages->Shown,
              QStringList({"info|Segmented backups are not supported on Quorvel Live|"}));
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Dialogs.Requests[0].Caption, "Start Restore");
    EXPECT_EQ(Dialogs.Requests[0].Title, "Restore");
    EXPECT_EQ(Dialogs.Requests[0].Type, brRestore);
}

TEST_F(LiveRestore, ASuccessfulRestoreBringsBackTheImagesTheArchiveLacked)
{
    EXPECT_TRUE(Controller.Execute({}));
    // A file found on both sides keeps the archive's version, so a.jpg reads restored a and not
    // old a. Only s.jpg, which the archive lacked, returns with its old content.
    EXPECT_EQ(FolderTree(Session.Folder),
              QStringList({"Dataset.sqlite=restored", "Images/Aerial/a.jpg=restored a",
                           "Images/Survey/s.jpg=old s"}));
    // The restore point equals the old tree, which shows that it was made before the extraction
    // replaced the folder.
    EXPECT_EQ(FolderTree(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0)), Before);
    EXPECT_EQ(
        Messages.Messages->Asked,
        QStringList({"Quorvel Live Restore|Are you sure you want to restore?|Smith Farm (11.8) "
                     "recorded 13/05/2024|Restore && overwrite data (This will overwrite all "
                     "data. This operation is not reversible.), Do not restore (Cancel the "
                     "restore operation. Current data will not be touched.)|no cancel"}));
    // Extraction reads from the run's own temporary folder and not from the archive the user
    // chose.
    EXPECT_TRUE(Restore->Source.startsWith(QvOs::TempDir() + "/Backup-"));
    EXPECT_TRUE(TemporaryLeft().isEmpty());
    EXPECT_EQ(Session.Calls, QStringList({"disconnect", "reconnect"}));
    // Stages count from zero, with verify at 1 and the restore point at 2, so 3 is the closing
    // one.
    EXPECT_TRUE(Dialogs.Has(bstFinished, 3));
}

TEST_F(LiveRestore, DoNotRestoreLeavesEverythingAsItWas)
{
    Messages.Messages->Answers = {1};
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(FolderTree(Session.Folder), Before);
    EXPECT_FALSE(RestorePointMade());
    EXPECT_TRUE(TemporaryLeft().isEmpty());
    // An empty list shows that the question comes before the disconnect; a refusal does not
    // disturb the session.
    EXPECT_TRUE(Session.Calls.isEmpty());
    EXPECT_TRUE(Dialogs.ClosedByController);
}

TEST_F(LiveRestore, ADamagedArchiveStopsBeforeAnyChange)
{
    Verify->Errors = {"Verify failed. Error 4 CRC: Dataset.sqlite",
                      "Verify failed. Error 4 CRC: b"};
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(FolderTree(Session.Folder), Before);
    EXPECT_FALSE(RestorePointMade());
    // Searched from the end, so the latest error report is the one checked even if other reports
    // came after it. The assertion below must stop the test when there is none, since the iterator
    // is then dereferenced.
    const auto error = std::find_if(Dialogs.Reports.rbegin(), Dialogs.Reports.rend(),
                                    [](const TReport& r) { return r.Type == bstError; });
    ASSERT_NE(error, Dialogs.Reports.rend());
    const TReport& last = *error;
    EXPECT_EQ(last.Text, "Backup verify failed. 2 errors.");
    EXPECT_EQ(last.Type, bstError);
    EXPECT_EQ(last.Stage, 1);
    EXPECT_EQ(last.Errors, 2);
    EXPECT_FALSE(Dialogs.ClosedByController);
}

TEST_F(LiveRestore, AFailedExtractionKeepsTheOldData)
{
    Restore->Errors = {"Cannot open the backup"};
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(FolderTree(Session.Folder), Before);
    EXPECT_TRUE(Dialogs.Texts().contains("Restore failed. Cannot open the backup"));
    // The session must be reconnected after a failure as well as after a success.
    EXPECT_EQ(Session.Calls, QStringList({"disconnect", "reconnect"}));
}

TEST_F(LiveRestore, CancellingInEachStageLeavesTheDatasetAsItWas)
{
    for (const char* stage : {"copy", "verify", "extract"}) {
        // Each pass starts without a restore point, with empty records and with a new answer, so
        // that what is checked stems from that pass alone.
        QDir(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0)).removeRecursively();
        Dialogs.Reports.clear();
        Dialogs.ClosedByController = false;
        Session.Calls.clear();
        Messages.Messages->Answers = {0};
        const TStageHook hook = [this, stage](const QString& aStage) {
            if (aStage == stage)
                Dialogs.Click();
        };
        Restore->Hook = hook;
        Verify->Hook = hook;
        // A new controller and restore point object for each pass keep state from the previous
        // cancel out of this one.
        TQvLiveRestoreController controller(Restore, Verify,
                                            std::make_shared<TQvBackupRestorePoint>(),
                                            Dialogs.Dialogs(), Session.Access());
        EXPECT_FALSE(controller.Execute({})) << stage;
        EXPECT_EQ(FolderTree(Session.Folder), Before) << stage;
        EXPECT_TRUE(Dialogs.ClosedByController) << stage;
        EXPECT_TRUE(TemporaryLeft().isEmpty()) << stage;
        // A cancel in copy or verify comes before the disconnect, so no session call is expected.
        // In extract the fake has already replaced the folder, and the tree can equal Before only
        // because the restore point was put back.
        const bool disconnected = QString(stage) == "extract";
        EXPECT_EQ(Session.Calls,
                  disconnected ? QStringList({"disconnect", "reconnect"}) : QStringList())
            << stage;
        if (disconnected) {
            EXPECT_TRUE(Dialogs.Texts().contains("Error - reverting to restore point"));
        }
    }
}

TEST_F(LiveRestore, ARestorePointThatCannotBeMadeStopsBeforeTheSwap)
{
    // A file where the newest generation's folder goes cannot take the copy.
    QvTest::WriteFile(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0), "in the way");
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(FolderTree(Session.Folder), Before);
    EXPECT_TRUE(Dialogs.Texts().contains("Restore Failed. Error creating restore point."));
    EXPECT_TRUE(Dialogs.Has(bstError, 2));
    // The session was already disconnected when the restore point failed, so it must be
    // reconnected even though no data changed.
    EXPECT_EQ(Session.Calls, QStringList({"disconnect", "reconnect"}));
}

} // namespace
