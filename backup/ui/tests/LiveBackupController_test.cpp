/*
 * Drives the live backup controller through whole runs with fakes for the archiver, verifier, file
 * name, dialogs and session, while the temporary and destination folders are real. Control passes
 * from the location choice to archive, verify and copy, and a hook called with the stage's name
 * lets a test click cancel at that point. Results are judged by the files delivered, the temporary
 * ones left over, the reports shown and the session calls. The controller and its fakes live as
 * long as the test, so tests that loop over cases reset them between runs.
 */
#include "backup/Qv.Backup.LiveBackupController.h"

#include "BackupControllerFakes.h"
#include "core/base/Qv.Version.h"
#include "platform/os/KnownFolders.h"
#include "testing/QvTest.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Records its arguments and writes a small real file at the target, so that the later stages have
// something to work on.
class TFakeBackup : public IBackup
{
public:
    TStageHook Hook;
    // Type sent with the halfway report; the large-file test changes it to see the controller
    // change its wording.
    TBackupStageType Stage = bstProgress;
    bool Fails = false;
    QString Source;
    QString Target;
    QString Description;
    TQvBackupOptions Options;

    bool Backup(const QString& aSource, const QString& aTarget, const QString& aDescription,
                TQvBackupOptions aOptions, TBackupErrorListPtr& aErrors,
                const TQvBackupProgress& aProgress) override
    {
        Source = aSource;
        Target = aTarget;
        Description = aDescription;
        Options = aOptions;
        QvTest::WriteFile(aTarget, "archive");
        // One flag goes through both reports and is read only at the end. A click made in the hook
        // comes after the 50 report, so it is the 100 report that gives the callback its chance to
        // set the flag; Backup then returns false with aErrors untouched.
        bool cancel = false;
        aProgress(100, 50, Stage, cancel);
        if (Hook)
            Hook("archive");
        aProgress(100, 100, bstFinished, cancel);
        // A failure wins over a cancel. The target file has been written by now, so a failed run
        // still leaves an archive behind for the controller to deal with.
        if (Fails) {
            aErrors = ErrorList({"Disk full"});
            return false;
        }
        return !cancel;
    }
};

class TFixedName : public IBackupFilenameGenerator
{
public:
    // Asked as the copy stage begins.
    TStageHook Hook;

    QString GetFilename(const std::shared_ptr<IQvVersion>&, const QDateTime&) override
    {
        if (Hook)
            Hook("copy");
        return "2024-05-13 at 14-30_v118.QVBAK";
    }
    // Forwards to the overload above, so the copy hook fires once whichever of the two is called.
    QString GetFilename(const std::shared_ptr<IQvVersion>& aVersion) override
    {
        return GetFilename(aVersion, {});
    }
    QString GetVersionTag(const std::shared_ptr<IQvVersion>&) override { return "_v118"; }
};

class LiveBackup : public ::testing::Test
{
public:
    TFakeDialogs Dialogs;
    TFakeSession Session;
    // Kept as pointers to the fake types, so a test can still set and read the fakes after the
    // controller has been given them. They must stay declared above Controller, whose initialiser
    // uses them, because members are built in declaration order.
    std::shared_ptr<TFakeBackup> Backup = std::make_shared<TFakeBackup>();
    std::shared_ptr<TFakeVerify> Verify = std::make_shared<TFakeVerify>();
    std::shared_ptr<TFixedName> Name = std::make_shared<TFixedName>();
    QString Destination = QvTest::TempPath("Backups");
    TQvLiveBackupController Controller{
        Backup,          Verify, Name, std::make_shared<TQvVersion>(11, 8, 0, 0), Dialogs.Dialogs(),
        Session.Access()};

    // The controller already exists when this runs, so the session folder set here has to reach it
    // through the session fake during Execute.
    void SetUp() override
    {
        QDir().mkpath(Destination);
        Session.Folder = QvTest::TempPath("Farms/Smith Farm");
        QDir().mkpath(Session.Folder);
        Dialogs.Choice.Location = Destination;
    }
    QStringList Delivered() const
    {
        // Hidden files are listed too, so a partial copy under a dot name would count as
        // delivered.
        return QDir(Destination).entryList(QDir::Files | QDir::Hidden);
    }
    // What is left of the run's temporary archives.
    QStringList TemporaryLeft() const
    {
        // Whatever is visible in the temporary folder counts, whoever put it there, so the checks
        // rely on that folder being empty before the run.
        return QDir(QvOs::TempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST_F(LiveBackup, CancellingTheLocationStartsNothing)
{
    Dialogs.Ok = false;
    // False means that no run was started. Runs that start and then fail or are cancelled return
    // true, as the tests below expect.
    EXPECT_FALSE(Controller.Execute({}));
    EXPECT_EQ(Dialogs.WindowsMade, 0);
    EXPECT_TRUE(Backup->Target.isEmpty());
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    const TBackupLocationRequest& asked = Dialogs.Requests[0];
    EXPECT_EQ(asked.Caption, "Quorvel Live Backup");
    EXPECT_EQ(asked.Title, "Backup to Local Computer or to Quorvel Live Documents");
    EXPECT_EQ(asked.OkLabel, "Start Backup");
    EXPECT_EQ(asked.Type, brBackup);
    EXPECT_EQ(asked.LearnMoreUrl,
              "<a href=\"https://www.quorvel.com.au/live/userguide#BackupData\">"
              "Learn more...</a>");
    EXPECT_EQ(asked.NoFoldersListedUrl,
              "<a href=\"https://www.quorvel.com.au/live/userguide#LocalDrivesAndFolders\">"
              "No folders listed?...</a>");
}

TEST_F(LiveBackup, ASuccessfulRunDeliversOneNamedArchiveAndNoTemporaryOne)
{
    Dialogs.Choice.IncludeMappingImages = true;
    EXPECT_TRUE(Controller.Execute({}));
    EXPECT_EQ(Delivered(), QStringList({"2024-05-13 at 14-30_v118.QVBAK"}));
    EXPECT_EQ(QvTest::ReadFile(Destination + "/2024-05-13 at 14-30_v118.QVBAK"), "archive");
    EXPECT_TRUE(TemporaryLeft().isEmpty()) << TemporaryLeft().join(", ").toStdString();
    // The archive was written inside a private folder of the run's own.
    EXPECT_TRUE(Backup->Target.startsWith(QvOs::TempDir() + "/Backup-"));
    EXPECT_EQ(Backup->Source, Session.Folder);
    EXPECT_TRUE(Backup->Options.testFlag(qvboMappingIncImg));
    // Only the beginning is compared, because the rest is the time of the run.
    EXPECT_TRUE(Backup->Description.startsWith("Smith Farm Smith Trust (11.8) recorded "))
        << Backup->Description.toStdString();
    EXPECT_EQ(Session.Calls, QStringList({"disconnect", "reconnect"}));
    // Stages count from zero: archive 0, verify 1, copy 2. A finished report at 2 therefore marks
    // the end of the whole run.
    EXPECT_TRUE(Dialogs.Has(bstFinished, 2));
    EXPECT_FALSE(Dialogs.ClosedByController);
    EXPECT_TRUE(Dialogs.Texts().contains("Backing Up"));
    EXPECT_TRUE(Dialogs.Texts().contains("Verifying backup"));
}

TEST_F(LiveBackup, TheDescriptionNamesTheBooksVersionAndTime)
{
    // A fixed time lets the whole text be compared: 14:30:15 must come out as 2:30:15 PM, and
    // version 11, 8, 0, 0 as 11.8.
    const QDateTime at(QDate(2024, 5, 13), QTime(14, 30, 15));
    EXPECT_EQ(TQvLiveBackupController::Description({"Smith Farm", "Smith Trust"},
                                                   TQvVersion(11, 8, 0, 0), at),
              "Smith Farm Smith Trust (11.8) recorded 13/05/2024 @ 2:30:15 PM");
}

TEST_F(LiveBackup, ALargeFileIsShownAsSuch)
{
    Backup->Stage = bstLargeFile;
    EXPECT_TRUE(Controller.Execute({}));
    EXPECT_TRUE(Dialogs.Texts().contains("Backing Up Large File"));
}

TEST_F(LiveBackup, CancellingInAStageClosesTheWindowAndDeliversNothing)
{
    // In the copy stage the cancel reaches the copy as it starts: no part of the archive may
    // be left in the chosen folder under any name.
    for (const char* stage : {"archive", "verify", "copy"}) {
        // One controller serves all three passes, so the reports, the closed flag and the session
        // calls are emptied, or the checks would see those of the pass before.
        Dialogs.Reports.clear();
        Dialogs.ClosedByController = false;
        Session.Calls.clear();
        // The same hook goes to all three fakes and clicks only where the name matches, so each
        // pass cancels at a single point.
        const TStageHook hook = [this, stage](const QString& aStage) {
            if (aStage == stage)
                Dialogs.Click();
        };
        Backup->Hook = hook;
        Verify->Hook = hook;
        Name->Hook = hook;
        // A cancelled run still returns true; the absence of a finished report at stage 2 is what
        // tells it from a success.
        EXPECT_TRUE(Controller.Execute({})) << stage;
        EXPECT_FALSE(Dialogs.Has(bstFinished, 2)) << stage;
        EXPECT_TRUE(Dialogs.ClosedByController) << stage;
        EXPECT_TRUE(Delivered().isEmpty()) << stage;
        EXPECT_TRUE(Dialogs.Texts().contains("Cancelling, please wait...")) << stage;
        EXPECT_EQ(Session.Calls, QStringList({"disconnect", "reconnect"})) << stage;
        EXPECT_TRUE(TemporaryLeft().isEmpty()) << stage;
    }
}

TEST_F(LiveBackup, FailuresOfEachStageAreReportedAndDeliverNothing)
{
    // Arrange makes one stage fail, Stage is the index expected in the error report, and Closes
    // says whether the controller shuts the window itself. It does so for the archive failure,
    // while after a verify or copy failure the window stays open.
    struct TCase
    {
        const char* Name;
        std::function<void(LiveBackup&)> Arrange;
        QString Text;
        int Stage;
        bool Closes;
    };
    // The two verify entries supply the count of 2 in the expected text, which repeats neither of
    // them. The copy case names a subfolder that was not created, so the copy has nowhere to go.
    const TCase cases[] = {
        {"archive", [](LiveBackup& t) { t.Backup->Fails = true; }, "Backup failed. Disk full", 0,
         true},
        {"verify",
         [](LiveBackup& t) {
             t.Verify->Errors = {"Verify failed. Error 4 a", "b"};
         },
         "Backup verify failed. 2 errors.", 1, false},
        {"copy", [](LiveBackup& t) { t.Dialogs.Choice.Location = t.Destination + "/Gone"; },
         "Failed to copy file. Error: 2", 2, false},
    };
    for (const TCase& c : cases) {
        Dialogs.Reports.clear();
        Dialogs.ClosedByController = false;
        c.Arrange(*this);
        EXPECT_TRUE(Controller.Execute({})) << c.Name;
        EXPECT_TRUE(Dialogs.Has(bstError, c.Stage)) << c.Name;
        EXPECT_TRUE(Dialogs.Texts().contains(c.Text))
            << c.Name << ": " << Dialogs.Texts().join(" / ").toStdString();
        EXPECT_EQ(Dialogs.ClosedByController, c.Closes) << c.Name;
        EXPECT_TRUE(Delivered().isEmpty()) << c.Name;
        *Backup = TFakeBackup();
        // Each case must fail at its own stage. With Fails left true, for instance, the verify
        // case would already stop at stage 0.
        Verify->Errors.clear();
        Dialogs.Choice.Location = Destination;
    }
}

} // namespace
