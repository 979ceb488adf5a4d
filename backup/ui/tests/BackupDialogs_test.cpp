/*
 * Drives the location, progress and error list dialogs without showing them, finding their widgets
 * by object name. The location tests build a small folder tree on disk and move through it with
 * the fixture's helpers, where expanding an item makes the dialog read that folder and selecting
 * one updates the OK button at once. The progress tests feed UpdateProgress by hand and read back
 * stage images, captions and button states.
 */
#include "backup/ui/Qv.UI.Backup.Errors.h"
#include "backup/ui/Qv.UI.Backup.Progress.h"
#include "backup/ui/Suite.UI.BackupRestoreLocation.h"

#include "BackupControllerFakes.h"
#include "platform/os/SystemInfo.h"
#include "testing/QvTest.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class BackupControllersLocationDialog : public ::testing::Test
{
protected:
    QString Root = QvTest::TempPath("Drive");
    TfrmBackupRestoreLocation Dialog;

    void SetUp() override
    {
        // The upper-case user name, Music and .cache are there to be filtered out; mkpath also
        // makes Users on the way to its subfolder.
        for (const QString& folder :
             {QvOs::UserName().toUpper(), QString("Music"), QString("Farm Books"),
              QString(".cache"), QString("Users/anne")})
            QDir().mkpath(Root + "/" + folder);
        QvTest::WriteFile(Root + "/Farm Books/Weekly.QVBAK", "x");
        QvTest::WriteFile(Root + "/Farm Books/old.qvbak", "x");
        QvTest::WriteFile(Root + "/Farm Books/photos.zip", "x");
    }
    QTreeWidget* Tree() const { return Dialog.findChild<QTreeWidget*>("tvFolders"); }
    QPushButton* Ok() const { return Dialog.findChild<QPushButton*>("btnOk"); }
    // The names listed under the path below the root ("" for the root itself), expanding it.
    QStringList Listed(const QString& aBelowRoot)
    {
        QTreeWidgetItem* item = Find(aBelowRoot);
        // Children do not exist before the first expansion, which fills them during this call, so
        // the count below is already complete.
        Tree()->expandItem(item);
        QStringList names;
        for (int i = 0; i < item->childCount(); ++i)
            names << item->child(i)->text(0);
        return names;
    }
    // Walks from the first root one path part at a time, expanding each level before searching it.
    // An empty path gives the root, and a part that is not listed gives null. Names must match in
    // case.
    QTreeWidgetItem* Find(const QString& aBelowRoot)
    {
        QTreeWidgetItem* item = Tree()->topLevelItem(0);
        for (const QString& name : aBelowRoot.split('/', Qt::SkipEmptyParts)) {
            Tree()->expandItem(item);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount(); ++i)
                if (item->child(i)->text(0) == name)
                    next = item->child(i);
            if (!next)
                return nullptr;
            item = next;
        }
        return item;
    }
    bool OkEnabledFor(const QString& aBelowRoot)
    {
        // The change of current item runs the dialog's UpdateOk before the next line reads the
        // button.
        Tree()->setCurrentItem(Find(aBelowRoot));
        return Ok()->isEnabled();
    }
};

TEST_F(BackupControllersLocationDialog, ListsFoldersOnlyForABackupAndArchivesForARestore)
{
    Dialog.SetRoots({Root});
    EXPECT_EQ(Listed(""), QStringList({"Farm Books", "Users"}));
    EXPECT_TRUE(Listed("Farm Books").isEmpty());
    EXPECT_EQ(Ok()->text(), "Start Backup");
    EXPECT_EQ(Dialog.findChild<QLabel*>("lblTree")->text(), "Backup to folder");

    Dialog.SetBackupRestoreType(brRestore);
    // Switching to restore rebuilt the tree, so the folder found empty above is read anew. The
    // order ignores case: "old" precedes "Weekly", which a case-sensitive sort would reverse. The
    // zip file is left out.
    EXPECT_EQ(Listed("Farm Books"), QStringList({"old.qvbak", "Weekly.QVBAK"}));
    EXPECT_EQ(Ok()->text(), "Start Restore");
    EXPECT_EQ(Dialog.findChild<QLabel*>("lblTree")->text(), "Select backup file to restore");
    // isHidden is asked because the dialog is never shown: isVisible would be false for every
    // widget in it.
    EXPECT_TRUE(Dialog.findChild<QWidget*>("pnlBackupOptions")->isHidden());
}

TEST_F(BackupControllersLocationDialog, OkNeedsAFolderOutsideUsersOrAnArchive)
{
    Dialog.SetRoots({Root});
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_FALSE(OkEnabledFor("Users"));
    EXPECT_TRUE(OkEnabledFor("Users/anne"));
    EXPECT_EQ(Dialog.Location(), Root + "/Users/anne");
    Dialog.SetBackupRestoreType(brRestore);
    // For a restore, a folder that a backup could take is refused; only the archive in it counts.
    EXPECT_FALSE(OkEnabledFor("Farm Books"));
    EXPECT_TRUE(OkEnabledFor("Farm Books/Weekly.QVBAK"));
    EXPECT_EQ(Dialog.Location(), Root + "/Farm Books/Weekly.QVBAK");
}

TEST_F(BackupControllersLocationDialog, TheImagesWarningFollowsTheCheckBox)
{
    QWidget* warning = Dialog.findChild<QWidget*>("pnlImagesWarning");
    EXPECT_TRUE(warning->isHidden());
    Dialog.SetIncludeMappingImages(true);
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(Dialog.findChild<QPlainTextEdit*>("mImagesWarning")->toPlainText(),
              "Backups that include mapping images are larger and take longer to download.");
    Dialog.SetIncludeMappingImages(false);
    EXPECT_TRUE(warning->isHidden());
}

class BackupControllersProgressDialog : public ::testing::Test
{
protected:
    TfrmBackupRestoreProgress Dialog;

    void SetUp() override
    {
        Dialog.SetBackupRestoreType(brBackup);
        Dialog.SetStageProvider(std::make_shared<TQvStageProvider>(
            QStringList({"Backing up set of books", "Verifying backup", "Copying"})));
    }
    QList<int> Images() const
    {
        return {Dialog.StageImage(0), Dialog.StageImage(1), Dialog.StageImage(2)};
    }
    // Looks for a label first and falls back to a button, so aName must belong to one or the
    // other.
    QString Text(const char* aName) const
    {
        if (auto* label = Dialog.findChild<QLabel*>(aName))
            return label->text();
        return Dialog.findChild<QPushButton*>(aName)->text();
    }
};

TEST_F(BackupControllersProgressDialog, StagesShowDoneCurrentAndComplete)
{
    using P = TfrmBackupRestoreProgress;
    EXPECT_EQ(Text("lblTitle"), "Backing Up");
    EXPECT_EQ(Text("lblDescription"), "Initialising...");
    // Stages count from 0: stage 1 of 3 is the second, so the first shows done and the third
    // nothing.
    Dialog.UpdateProgress(100, 40, 3, 1, bstProgress, "Verifying backup", nullptr);
    EXPECT_EQ(Images(), QList<int>({P::siDone, P::siCurrent, P::siNone}));
    EXPECT_EQ(Text("lblDescription"), "Verifying backup");

    // Finishing stage 1 of 3 marks that stage only; the whole task is complete once stage 2, the
    // last, finishes.
    Dialog.UpdateProgress(100, 100, 3, 1, bstFinished, QString(), nullptr);
    EXPECT_EQ(Images(), QList<int>({P::siDone, P::siDone, P::siNone}));
    EXPECT_FALSE(Dialog.TaskComplete());
    EXPECT_EQ(Text("btnOkCancel"), "&Cancel");

    Dialog.UpdateProgress(100, 100, 3, 2, bstFinished, QString(), nullptr);
    EXPECT_EQ(Images(), QList<int>({P::siDone, P::siDone, P::siDone}));
    EXPECT_TRUE(Dialog.TaskComplete());
    EXPECT_EQ(Text("lblDescription"), "Backup Complete");
    EXPECT_EQ(Text("btnOkCancel"), "&OK");
    EXPECT_FALSE(Dialog.findChild<QLabel*>("imgComplete")->isHidden());
}

TEST_F(BackupControllersProgressDialog, AnErrorOffersItsListOnlyWhenThereIsOne)
{
    using P = TfrmBackupRestoreProgress;
    QWidget* viewErrors = Dialog.findChild<QPushButton*>("btnViewErrors");
    // The list exists but is empty, which must not bring up the button for viewing errors.
    Dialog.UpdateProgress(0, 1, 3, 1, bstError, "Cancelling, please wait...", ErrorList({}));
    EXPECT_EQ(Images(), QList<int>({P::siDone, P::siError, P::siNone}));
    EXPECT_EQ(Text("btnOkCancel"), "&Close");
    EXPECT_TRUE(viewErrors->isHidden());
    Dialog.UpdateProgress(0, 1, 3, 1, bstError, "Backup verify failed. 2 errors.",
                          ErrorList({"first", "second"}));
    EXPECT_FALSE(viewErrors->isHidden());

    Dialog.UpdateProgress(0, 0, 3, 0, bstCancelling, "Cancelling, please wait...", nullptr);
    EXPECT_EQ(Images(), QList<int>({P::siNone, P::siNone, P::siNone}));
    EXPECT_FALSE(Dialog.findChild<QPushButton*>("btnOkCancel")->isEnabled());

    // Declared after the fixture's Dialog, its parent, and so destroyed first; the parent does not
    // delete it again.
    TfrmBackupErrors errors(&Dialog);
    errors.SetErrorList(ErrorList({"first", "second"}));
    EXPECT_EQ(errors.findChild<QPlainTextEdit*>("mErrors")->toPlainText(), "first\nsecond");
}

} // namespace
