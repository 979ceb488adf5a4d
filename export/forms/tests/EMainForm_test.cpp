#include "export/forms/EMainForm.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

QAction* Action(const QWidget& form, const char* name)
{
    QAction* action = form.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

class ExportMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0, "/opt/q/Ostrel"));
    }
    void TearDown() override { SetProgramVersionInfo(nullptr); }
};

TEST_F(ExportMainTest, TitleMenusAndEntriesThatNeedAnOpenDataset)
{
    TfrmExportMain form;
    form.show();
    QTest::qWait(30);
    EXPECT_EQ(form.windowTitle(), "Quorvel Ostrel 11");
    QStringList menus;
    for (QAction* menu : form.findChild<QMenuBar*>("mnuMain")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Options", "&Tools", "&Help"}));
    EXPECT_EQ(form.findChild<QLabel*>("showName")->text(), "Quorvel Ostrel");
    EXPECT_EQ(Action(form, "mnuExit")->statusTip(), "Close down Quorvel Ostrel");
    EXPECT_EQ(Action(form, "mnuExport")->toolTip(), "Wizard");
    EXPECT_FALSE(Action(form, "mnuEnableExceptionLog")->isVisible());
    // No dataset opened on the first activation: the entries bound to one stay disabled.
    for (const char* name :
         {"mnuBackup", "mtmCodes", "mtmOutputFiles", "mnuMappingFile", "mnuCheckDataIntegrity",
          "mnuMappingandIdfiles", "mnuTransferFiles", "mnuBackupWarehouse"})
        EXPECT_FALSE(Action(form, name)->isEnabled()) << name;
    EXPECT_TRUE(Action(form, "mnuExport")->isEnabled());
    {
        TBoxAnswerer answerer;
        Action(form, "mnuBackup")->setEnabled(true);
        Action(form, "mnuBackup")->trigger();
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Text, "Quorvel session not active");
    }

    QAction* include = Action(form, "mnuIncludeAssetLiability");
    EXPECT_TRUE(include->isChecked());
    EXPECT_TRUE(form.IncludeAssetLiability());
    include->trigger();
    EXPECT_FALSE(form.IncludeAssetLiability());

    auto* copy = form.findChild<QToolButton*>("btnCopy");
    ASSERT_NE(copy->menu(), nullptr);
    EXPECT_EQ(copy->menu()->actions().at(1)->text(), "Copy &Transfer Files");
}

TEST_F(ExportMainTest, FunctionsOfLaterBuildsSaySo)
{
    TfrmExportMain form;
    TBoxAnswerer answerer;
    Action(form, "mnuImportPermissions")->trigger();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "This function is not available in this build.");
}

TEST_F(ExportMainTest, WindowTakesNineTenthsOfTheScreenUpToItsLimit)
{
    TfrmExportMain form;
    form.PlaceOnScreen(QRect(0, 0, 2560, 1440));
    EXPECT_EQ(form.geometry(), QRect(128, 72, 1440, 900));
    form.PlaceOnScreen(QRect(0, 0, 1280, 800));
    EXPECT_EQ(form.geometry(), QRect(64, 40, 1152, 720));
}

TEST_F(ExportMainTest, BusyMessagesDriveTheCursor)
{
    TfrmExportMain form;
    QvApp::SetMainForm(&form);
    BeginBusy();
    EXPECT_TRUE(form.Busy());
    EndBusy();
    EXPECT_FALSE(form.Busy());
    QvApp::SetMainForm(nullptr);
}

} // namespace
