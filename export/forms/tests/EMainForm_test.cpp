#include "backup/warehouse/Qv.Warehouse.Service.h"
#include "backup/warehouse/forms/Qv.Warehouse.KeyForms.Registration.h"
#include "export/forms/EMainForm.h"
#include "ui/dialogs/Suite.HelpWindowManager.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/MvXMLFileStore.h"
#include "datasets/Qv.Globals.h"
#include "export/forms/ECopyTransferFiles.h"
#include "export/forms/EOutputF.h"
#include "export/forms/tests/IntegrityCheckTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvPnlFrm.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

QString FieldText(const QWidget& form, const char* name)
{
    auto* field = form.findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(field, nullptr) << name;
    return field ? field->text() : QString();
}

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
        TQvUIMessageService::RegisterAsMessageService();
    }
    void TearDown() override
    {
        TQvMessageService::Register(nullptr);
        SetProgramVersionInfo(nullptr);
    }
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

    for (const char* name : {"btnExport", "btnCopy", "btnWarehouse", "btnHelp", "btnExit"}) {
        auto* button = form.findChild<QToolButton*>(name);
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << name;
    }
    auto* copy = form.findChild<QToolButton*>("btnCopy");
    ASSERT_NE(copy->menu(), nullptr);
    EXPECT_EQ(copy->menu()->actions().at(1)->text(), "Copy &Transfer Files");
}

// The main window is no dialog: Escape leaves it, and the program, running.
TEST_F(ExportMainTest, EscapeDoesNotCloseTheMainWindow)
{
    TfrmExportMain form;
    form.show();
    QTest::qWait(30);
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::qWait(30);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ExportMainTest, AboutWithoutItsWindowSaysSo)
{
    TfrmExportMain form;
    TBoxAnswerer answerer;
    Action(form, "mnuAbout")->trigger();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "This function is not available in this build.");
}

TEST_F(ExportMainTest, F1SaysWhatTheHelpEntrySays)
{
    THelpWindowManager help;
    TfrmExportMain form;
    form.show();
    QApplication::setActiveWindow(&form);
    QTest::qWait(30);
    TBoxAnswerer answerer;
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Title, "Help is not available");
    EXPECT_EQ(answerer.Last().Text, "The help for this program is not installed.");
}

// The warehouse entries reach their forms through the container's warehouse service.
TEST_F(ExportMainTest, TheWarehouseEntriesOpenTheAccessKeyForms)
{
    ResetGlobalContainer();
    RegisterQuorvelWarehouse(GlobalContainer());
    RegisterWarehouseKeyForms(GlobalContainer(),
                              TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)));
    GlobalContainer().Build();
    TfrmExportMain form;
    TBoxAnswerer answerer;
    const std::pair<const char*, const char*> entries[] = {
        {"mnuImportPermissions", "frmTokImport"},
        {"mnuImportAccessKey", "frmTokImport"},
        {"mnuRequestPermissions", "frmRequestPermissions"},
        {"mnuRequestPermissionsWarehouse", "frmRequestPermissions"}};
    for (const auto& [entry, dialog] : entries) {
        QString opened;
        // Closed once it is shown modally, however long that takes.
        WhenShown<QWidget>([&opened](QWidget& modal) {
            opened = modal.objectName();
            modal.close();
        });
        Action(form, entry)->trigger();
        EXPECT_EQ(opened, dialog) << entry;
    }
    EXPECT_TRUE(answerer.Shown.empty());
    QuorvelWarehouseDialogs() = TQuorvelWarehouseDialogs();
    ResetGlobalContainer();
}

TEST_F(ExportMainTest, CheckDataIntegrityOpensTheIntegrityCheckWindow)
{
    RegisterIntegrityCheckWindow({TRecordCheck::Ok});
    TfrmExportMain form;
    form.show();
    QStringList shown;
    WhenShown<TfrmIntegrityCheck>([&](TfrmIntegrityCheck& aCheck) {
        shown << aCheck.windowTitle() << QString::number(aCheck.parentWidget() == &form)
              << QString::number(aCheck.ForceExecute());
        aCheck.close();
    });
    // Its entry needs an open dataset, as the menu test shows.
    Action(form, "mnuCheckDataIntegrity")->setEnabled(true);
    Action(form, "mnuCheckDataIntegrity")->trigger();
    EXPECT_EQ(shown, QStringList({"Quorvel Data Integrity Check", "1", "0"}));
    ResetGlobalContainer();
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

TEST_F(ExportMainTest, CopyTransferFilesProposesTheFirstTypesFileOfTheLastTargetFolder)
{
    // Without an open dataset the export writes to the documents folder.
    const QString folder = TMvWinPath::GetMyDocumentsDir();
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TfrmCopyTransferFiles empty;
        EXPECT_EQ(empty.windowTitle(), "Copy Transfer Files");
        EXPECT_EQ(FieldText(empty, "EdtSource"), "");
        EXPECT_EQ(FieldText(empty, "EdtDest"), "");
    }
    QvTest::WriteFile(folder + "/CDS.TFR", "cee data");
    QvTest::WriteFile(folder + "/SOL_651.TFR", "solution 6");
    {
        TfrmCopyTransferFiles form;
        EXPECT_EQ(FieldText(form, "EdtSource"), folder + "/SOL_651.TFR");
        // The file lies where a copy would go: the user names another place.
        EXPECT_EQ(FieldText(form, "EdtDest"), "");
    }

    // The file the last export wrote comes first, whatever its name and folder.
    const QString last = QvTest::TempPath("exports/Farm April.csv");
    QDir().mkpath(QvTest::TempPath("exports"));
    QvTest::WriteFile(last, "generic csv");
    TMvXMLFileStore(SafeNameChars(QString()), ExportSettingsFileName())
        .WriteString("Export", "FilePath", last);
    TfrmCopyTransferFiles form;
    EXPECT_EQ(FieldText(form, "EdtSource"), last);
    EXPECT_EQ(FieldText(form, "EdtDest"), folder + "/Farm April.csv");
}

TEST_F(ExportMainTest, CopyTransferFilesCopiesIntoTheFolderNamedAndSaysSo)
{
    const QString source = QvTest::TempPath("out/SOL_651.TFR");
    QDir().mkpath(QvTest::TempPath("out"));
    QvTest::WriteFile(source, "transfer file");
    TBoxAnswerer answerer;
    TfrmCopyTransferFiles form;
    form.show();

    // Nothing to copy, or nowhere to: the dialog says what is missing and stays.
    form.SetSource(QString());
    form.SetDestination(QvTest::TempPath("usb"));
    form.accept();
    EXPECT_EQ(answerer.Last().Text, "Choose the transfer file to copy.");
    form.SetSource(source);
    form.SetDestination(QString());
    form.accept();
    EXPECT_EQ(answerer.Last().Text, "Choose the folder to copy the transfer file to.");
    form.SetDestination(source);
    form.accept();
    EXPECT_TRUE(answerer.Last().Text.startsWith("The destination is the transfer file itself"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QvTest::ReadFile(source), "transfer file");

    // A folder that does not exist is made and the file copied into it under its own name.
    form.SetDestination(QvTest::TempPath("usb/client"));
    form.accept();
    EXPECT_EQ(QvTest::ReadFile(QvTest::TempPath("usb/client/SOL_651.TFR")), "transfer file");
    EXPECT_FALSE(QFileInfo(QvTest::TempPath("usb/client")).isFile());
    EXPECT_EQ(answerer.Last().Text, "The transfer file was copied to " +
                                        QvTest::TempPath("usb/client/SOL_651.TFR") + ".");
    EXPECT_FALSE(form.isVisible());

    // An existing folder takes it too; its older copy is replaced only when the user says so.
    QvTest::WriteFile(source, "newer transfer file");
    const int shown = int(answerer.Shown.size());
    answerer.Answers = {"btnYes", ""};
    TfrmCopyTransferFiles again;
    again.show();
    again.SetSource(source);
    again.SetDestination(QvTest::TempPath("usb/client"));
    again.accept();
    ASSERT_EQ(int(answerer.Shown.size()), shown + 2);
    EXPECT_EQ(answerer.Shown[shown].Title,
              QvTest::TempPath("usb/client/SOL_651.TFR") + " already exists. Overwite?");
    EXPECT_EQ(QvTest::ReadFile(QvTest::TempPath("usb/client/SOL_651.TFR")), "newer transfer file");
}

TEST_F(ExportMainTest, CopyingATransferFileAsksBeforeReplacingAndStaysOpenWhenNothingWasCopied)
{
    const QString source = QvTest::TempPath("out/SOL_651.TFR");
    QDir().mkpath(QvTest::TempPath("out"));
    QvTest::WriteFile(source, "new transfer file");
    const QString target = QvTest::TempPath("client/disk/SOL_651.TFR");

    TfrmExportMain main;
    TBoxAnswerer answerer;
    answerer.Answers = {"", "btnNo", "btnYes", ""};
    int closedWith = -1;
    QPointer<TfrmCopyTransferFiles> shown;
    WhenShown<TfrmCopyTransferFiles>([&](TfrmCopyTransferFiles& form) {
        shown = &form;
        form.SetSource(source);
        form.SetDestination(target);
        form.accept();
        // A folder that was missing is made and the file copied whole.
        EXPECT_EQ(QvTest::ReadFile(target), "new transfer file");
        EXPECT_FALSE(form.isVisible());
        closedWith = form.result();
    });
    Action(main, "mnuTransferFiles")->setEnabled(true);
    Action(main, "mnuTransferFiles")->trigger();
    EXPECT_EQ(closedWith, QDialog::Accepted);
    QTest::qWait(10);
    EXPECT_TRUE(shown.isNull()) << "the dialog frees itself";

    // The target exists now: "No" keeps it and the dialog.
    QvTest::WriteFile(source, "newer transfer file");
    TfrmCopyTransferFiles again;
    again.SetSource(source);
    again.SetDestination(target);
    again.show();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "The transfer file was copied to " + target + ".");
    again.accept();
    ASSERT_EQ(answerer.Shown.size(), 2u);
    EXPECT_EQ(answerer.Last().Title, target + " already exists. Overwite?");
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(QvTest::ReadFile(target), "new transfer file");
    again.accept();
    EXPECT_EQ(QvTest::ReadFile(target), "newer transfer file");
    EXPECT_FALSE(again.isVisible());

    // A source that is not there is reported and copies nothing.
    TfrmCopyTransferFiles missing;
    missing.SetSource(QvTest::TempPath("out/CDS.TFR"));
    missing.SetDestination(QvTest::TempPath("client/CDS.TFR"));
    missing.show();
    missing.accept();
    EXPECT_EQ(answerer.Last().Text,
              "The transfer file " + QvTest::TempPath("out/CDS.TFR") + " was not found.");
    EXPECT_TRUE(missing.isVisible());
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("client/CDS.TFR")));
}

TEST_F(ExportMainTest, AfterAnExportTheFolderOfTheTransferFileIsOffered)
{
    TfrmExportMain form;
    TBoxAnswerer answerer;
    answerer.Answers = {"Escape"};
    form.OfferTransferFileFolder("/exports/SOL_651.TFR");
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Title, "Transfer file created...");
    EXPECT_EQ(answerer.Last().Text,
              "Show the folder location of the transfer file?\r\n\r\n(/exports/SOL_651.TFR)");
    EXPECT_EQ(answerer.Last().DefaultButton, "Show in folder");
    EXPECT_TRUE(answerer.Last().Buttons.contains("Don't show"));
    EXPECT_EQ(form.TargetFile(), "/exports/SOL_651.TFR");
    EXPECT_FALSE(form.Busy());
}

TEST_F(ExportMainTest, AFormInThePanelIsActivatedCheckedAndFreedWhenItCloses)
{
    TfrmExportMain main;
    main.show();
    QPointer<TfrmPanelClient> view = new TfrmPanelClient;
    QObject* activatedBy = nullptr;
    view->OnActivate = [&](QObject* sender) { activatedBy = sender; };
    main.HostPanelForm(view, "mtmOutputFiles");
    EXPECT_EQ(main.PanelForm(), view.data());
    EXPECT_EQ(activatedBy, &main);
    EXPECT_TRUE(Action(main, "mtmOutputFiles")->isChecked());
    EXPECT_TRUE(Action(main, "mnuIncludeAssetLiability")->isChecked());

    // Another view takes the place of the first, which goes.
    QPointer<TfrmPanelClient> map = new TfrmPanelClient;
    main.HostPanelForm(map, "mnuMappingFile");
    QTest::qWait(10);
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(Action(main, "mtmOutputFiles")->isChecked());
    EXPECT_TRUE(Action(main, "mnuMappingFile")->isChecked());

    map->close();
    QTest::qWait(10);
    EXPECT_TRUE(map.isNull());
    EXPECT_EQ(main.PanelForm(), nullptr);
    EXPECT_FALSE(Action(main, "mnuMappingFile")->isChecked());
}

} // namespace
