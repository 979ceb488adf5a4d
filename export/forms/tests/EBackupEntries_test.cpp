/*
 * Triggers the main window's two backup actions on an open dataset and reads the form that each
 * brings up. A trigger first raises the integrity question, which Boxes answers with No, and then
 * the form, which a handler set beforehand reads and closes.
 */
#include "export/forms/tests/SessionTestSupport.h"

#include "backup/forms/PBackupH.h"
#include "core/base/MvFiles.h"
#include "export/forms/EMainForm.h"

#include <QAction>
#include <QLabel>

namespace {

using BackupEntriesTest = ExportSessionTest;

// Both of the main window's backup entries open the form on the open dataset's folder, after the
// offer of the integrity check.
TEST_F(BackupEntriesTest, TheMainWindowsBackupEntriesOpenTheBackupForm)
{
    TfrmExportMain main;
    main.UpdateMenus();
    const QString name = main.findChild<QLabel*>("showName")->text();
    for (const char* entry : {"mnuBackup", "mnuBackupWarehouse"}) {
        SCOPED_TRACE(entry);
        // Boxes serves both rounds, so the first round's boxes and answers must not reach the
        // second.
        Boxes->Shown.clear();
        Boxes->Answers = {"btnNo"};
        int mode = 0;
        QString caption;
        QString source;
        // Set before the trigger, which would otherwise wait on the open form. The values are
        // copied out because the form may be gone when they are compared.
        WhenShown<TfrmMvBackup>([&](TfrmMvBackup& aForm) {
            mode = aForm.Mode();
            caption = aForm.windowTitle();
            source = aForm.findChild<QLabel*>("showBackupFrom")->text();
            QTest::mouseClick(Child<QPushButton>(aForm, "btnClose"), Qt::LeftButton);
        });
        auto* action = main.findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        ASSERT_FALSE(Boxes->Shown.empty());
        EXPECT_EQ(Boxes->Shown.front().Title, "Check data integrity before backing up?");
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(caption, "Backup Data - " + name);
        EXPECT_EQ(source, ShortenPath(QvSession()->DataDir_Long(), 36));
        for (const TShownBox& box : Boxes->Shown)
            EXPECT_FALSE((box.Title + box.Text).contains("not available in this build"));
    }
}

} // namespace
