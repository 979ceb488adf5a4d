/*
 * Checks the desktop backup and restore controllers, the rules for example data, and the
 * controller and factory that choose between a backup and a restore. The real work is replaced by
 * lambdas and by counting controllers, so a test reads off what would have run. Questions and
 * notices go to the registered fake message service, which hands out prepared answers in order and
 * records the texts for comparison.
 */
#include "backup/Qv.Backup.DesktopBackupController.h"
#include "backup/Qv.Backup.DesktopRestoreController.h"
#include "backup/Qv.Backup.ExampleData.h"
#include "backup/Qv.Backup.ExampleDataRestoreController.h"
#include "backup/ui/Suite.Backup.Controller.h"

#include "BackupControllerFakes.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

namespace {

// Counts its runs and reports success. A start check that is passed on fails the test: the entry
// controller is expected to settle it before calling here.
class TCountingRestore : public IRestoreController
{
public:
    TQvRestoreType Type = rtDesktop;
    int Runs = 0;
    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override
    {
        EXPECT_FALSE(aOnBeforeStart);
        ++Runs;
        return true;
    }
    TQvRestoreType RestoreType() const override { return Type; }
};

class TCountingBackup : public IBackupController
{
public:
    int Runs = 0;
    bool Execute(const TBackupBeforeStart& aOnBeforeStart) override
    {
        EXPECT_FALSE(aOnBeforeStart);
        ++Runs;
        return true;
    }
};

TEST(BackupControllersDesktop, TheFormRunsUnlessTheStartCheckRefuses)
{
    QStringList runs;
    TQvDesktopBackupController backup(
        [&runs](const QString& aFolder, const QString& aDescription, bool aAsk, bool aBudgets) {
            runs << QStringList({aFolder, aDescription, aAsk ? "ask" : "no ask",
                                 aBudgets ? "budgets" : "no budgets"})
                        .join('|');
            return 1;
        },
        [] { return QString("/data/Smith Farm"); },
        [] {
            // The first line is blank and the expected description is "Unnamed", so the second
            // line does not step in for it.
            return QStringList({"  ", "Trust"});
        });
    TQvDesktopRestoreController restore(
        [&runs](const QString& aFolder) {
            runs << "restore|" + aFolder;
            return true;
        },
        [] { return QString("/data/Smith Farm"); });
    QList<TBackupRestore> asked;
    // Records what it was asked before refusing, which shows that each controller passes its own
    // type.
    const TBackupBeforeStart refuse = [&asked](TBackupRestore aType) {
        asked << aType;
        return false;
    };
    EXPECT_FALSE(backup.Execute(refuse));
    EXPECT_FALSE(restore.Execute(refuse));
    EXPECT_EQ(asked, QList<TBackupRestore>({brBackup, brRestore}));
    EXPECT_TRUE(runs.isEmpty());

    EXPECT_TRUE(backup.Execute({}));
    EXPECT_TRUE(restore.Execute([](TBackupRestore) { return true; }));
    EXPECT_EQ(runs,
              QStringList({"/data/Smith Farm|Unnamed|ask|no budgets", "restore|/data/Smith Farm"}));
    EXPECT_EQ(restore.RestoreType(), rtDesktop);
}

TEST(BackupControllersExampleData, RestoringOverTheExampleDataIsRefused)
{
    TFakeMessagesScope messages;
    TQvExampleDataRestoreController controller;
    bool asked = false;
    // The check would agree and set asked, so the refusal must come from the controller itself,
    // and asked staying false shows that the check was not even called.
    EXPECT_FALSE(controller.Execute([&asked](TBackupRestore) { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(controller.RestoreType(), rtExampleData);
    EXPECT_EQ(messages.Messages->Shown,
              QStringList({"info|Cannot restore into Example Data|Restoring a backup is not "
                           "available when using Example Data."}));
}

TEST(BackupControllersExampleData, TheExampleDataIsWhatLiesInItsWorkFolder)
{
    const QString work = QvTest::TempPath("Example");
    QDir().mkpath(work + "/Sample Farm");
    QDir().mkpath(QvTest::TempPath("Books/Example2"));
    // A link outside the work folder that leads into it; the third case expects it to be followed
    // to its target.
    QFile::link(work + "/Sample Farm", QvTest::TempPath("Linked"));
    struct TCase
    {
        QString Folder;
        QString ExampleWorkDir;
        bool Example;
    };
    // The Example2 folders begin with the work folder's name without lying in it, so a plain
    // comparison of leading text would not do. The work folder itself counts as example data; an
    // empty path on either side gives false.
    const TCase cases[] = {{work + "/Sample Farm", work, true},
                           {work, work, true},
                           {QvTest::TempPath("Linked"), work, true},
                           {QvTest::TempPath("Books/Example2"), work, false},
                           {QvTest::TempPath("Example2"), work, false},
                           {work + "/Sample Farm", "", false},
                           {"", work, false}};
    for (const TCase& c : cases) {
        TQvExampleDataService service([&c] { return c.Folder; }, [&c] { return c.ExampleWorkDir; });
        EXPECT_EQ(service.IsExampleData(), c.Example) << c.Folder.toStdString();
    }
}

// The members are built in this order, and Controller comes last because it takes Backup and
// Restore. It reads Active through the fixture, so a test can change the flag after construction.
class BackupControllersEntry : public ::testing::Test
{
protected:
    TFakeMessagesScope Messages;
    std::shared_ptr<TCountingBackup> Backup = std::make_shared<TCountingBackup>();
    std::shared_ptr<TCountingRestore> Restore = std::make_shared<TCountingRestore>();
    bool Active = true;
    TQvBackupRestoreController Controller{Backup, Restore, [this] { return Active; },
                                          [] { return QString("Smith Farm"); }};
};

TEST_F(BackupControllersEntry, TheQuestionChoosesAndCancelLeavesTheTypeUndefined)
{
    // Used up in turn: -1 cancels the first run, 0 picks backup in the second, 1 picks restore in
    // the third, and the last 0 confirms overwriting the open books.
    Messages.Messages->Answers = {-1, 0, 1, 0};
    TBackupRestore type = brUndefined;
    EXPECT_FALSE(Controller.Execute(type, {}));
    EXPECT_EQ(type, brUndefined);
    EXPECT_TRUE(Controller.Execute(type, {}));
    EXPECT_EQ(type, brBackup);
    // Reset because Execute left brBackup here, and a type already set is taken without the
    // question, as the next test does with brRestore.
    type = brUndefined;
    EXPECT_TRUE(Controller.Execute(type, {}));
    EXPECT_EQ(type, brRestore);
    EXPECT_EQ(Backup->Runs, 1);
    EXPECT_EQ(Restore->Runs, 1);
    EXPECT_EQ(Messages.Messages->Asked.first(),
              "Quorvel Live Backup|Backup or Restore?|<a "
              "href=\"https://www.quorvel.com.au/live/userguide#BackupAndRestore\">Learn "
              "more...</a>|Backup (Make a backup copy of this set of books. Backup either to your "
              "local computer, or to your Documents (H:) in Quorvel Live.), Restore (Restore a set "
              "of books. Restore either from your local computer, or from your Documents (H:) in "
              "Quorvel Live.)|cancel");
}

TEST_F(BackupControllersEntry, ARestoreOverOpenBooksIsConfirmedWithItsModesCaption)
{
    struct TCase
    {
        TQvRestoreType Type;
        bool Active;
        QList<int> Answers;
        bool Restored;
        QString Caption; // of the question asked; "" for none
    };
    // Answer 1 is the second button, "Do not restore", and 0 the first, which overwrites. Example
    // data or no open books must lead to no question; were one asked, the empty list would answer
    // -1.
    const TCase cases[] = {
        {rtDesktop, true, {1}, false, "Quorvel Restore"},
        {rtDesktop, true, {0}, true, "Quorvel Restore"},
        {rtLive, true, {0}, true, "Quorvel Live Restore"},
        {rtExampleData, true, {}, true, ""},
        {rtDesktop, false, {}, true, ""},
    };
    for (const TCase& c : cases) {
        Restore->Type = c.Type;
        Restore->Runs = 0;
        Active = c.Active;
        Messages.Messages->Answers = c.Answers;
        Messages.Messages->Asked.clear();
        TBackupRestore type = brRestore;
        EXPECT_EQ(Controller.Execute(type, {}), c.Restored) << c.Caption.toStdString();
        EXPECT_EQ(Restore->Runs, c.Restored ? 1 : 0);
        if (c.Caption.isEmpty()) {
            EXPECT_TRUE(Messages.Messages->Asked.isEmpty());
        } else {
            ASSERT_EQ(Messages.Messages->Asked.size(), 1);
            EXPECT_EQ(Messages.Messages->Asked[0],
                      c.Caption +
                          "|Data will be overwritten|All data in the following set of books will "
                          "be overwritten (destroyed):\n\n\"Smith Farm\"|Restore && overwrite "
                          "data (This will overwrite all data. This operation is not "
                          "reversible.), Do not restore (Cancel the restore operation. Current "
                          "data will not be touched.)|no cancel");
        }
    }
}

TEST_F(BackupControllersEntry, AStartCheckThatRefusesStopsBeforeAnyDialog)
{
    // Books are open in the fixture, so a restore would ask about overwriting if the check did not
    // come first.
    for (TBackupRestore type : {brBackup, brRestore}) {
        TBackupRestore chosen = type;
        EXPECT_FALSE(Controller.Execute(chosen, [](TBackupRestore) { return false; }));
    }
    EXPECT_TRUE(Messages.Messages->Asked.isEmpty());
    EXPECT_EQ(Backup->Runs + Restore->Runs, 0);
}

TEST(BackupControllersEntryFactory, EachRequestGivesANewController)
{
    int made = 0;
    TQvBackupRestoreControllerFactory factory(
        [&made]() -> std::shared_ptr<IBackupRestoreController> {
            ++made;
            return std::make_shared<TQvBackupRestoreController>(
                std::make_shared<TCountingBackup>(), std::make_shared<TCountingRestore>(),
                [] { return false; }, [] { return QString(); });
        });
    // Both pointers live until the comparison is done, so the second controller cannot get the
    // first one's address by reuse. The count of 2 also shows that the factory makes none beyond
    // those requested.
    EXPECT_NE(factory.Controller(), factory.Controller());
    EXPECT_EQ(made, 2);
}

} // namespace
