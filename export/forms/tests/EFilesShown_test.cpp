// What the main window and its forms tell the user about files and folders: the dataset file
// where a text sends the user to look, where a copy went, where the transfer files are, which
// books are open, and a printout of the category map that goes through the report preview.

#include "export/forms/tests/SessionTestSupport.h"

#include "core/base/MvWin32.h"
#include "core/options/QvOptionsRegModule.h"
#include "datasets/Qv.Dataset.Check.h"
#include "export/EExportSession.h"
#include "export/forms/ECatMapF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/ECopyMappingF.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EMappingFileF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/EWizardF.h"
#include "platform/os/DesktopLauncher.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

class FilesShownTest : public ExportSessionTest
{
protected:
    // The program's options too: the report preview keeps its place in them.
    void SetUp() override
    {
        ExportSessionTest::SetUp();
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().RegisterType<IQvDatasetCountry, TQvDatasetCountry>().AsSingleton();
        GlobalContainer().Build();
    }

    // The folder the transfer-file dialog of the View menu opens in; the dialog is cancelled.
    static QString TransferFilesDialogFolder(TfrmExportMain& aForm)
    {
        QString folder;
        QTimer::singleShot(0, [&folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        aForm.findChild<QAction*>("mtmOutputFiles")->trigger();
        return folder;
    }
};

// A text that sends the user to look for a file names the dataset file the user can find there,
// never a table file of the old engine.
TEST_F(FilesShownTest, TextsThatSendTheUserToAFileNameTheDatasetFile)
{
    const QString farm = QvSession()->DataDir();
    const QString empty = QvTest::TempPath(QStringLiteral("Empty"));
    QDir().mkpath(empty);

    TfrmSource source;
    source.findChild<QLineEdit*>("edtSourceDirectory")->setText(empty);
    EXPECT_FALSE(source.GetValid());
    TfrmCatMap map;
    map.ExecuteInPanel(true, 1);
    TfrmCodeMap codes;
    codes.ExecuteWithUserSelectedDirectory();
    TFrmCopyMappingFile copy;
    TfrmWizard wizard;
    wizard.show();
    ASSERT_TRUE(wizard.ValidatePage(TfrmWizard::pgDataFolder));
    ASSERT_TRUE(wizard.EnterPage(TfrmWizard::pgMappingFile));

    const struct
    {
        const char* What;
        QString Shown;
        QString Names;
    } cases[] = {
        {"the data folder page's refusal", source.Invalid(), "\"Dataset.sqlite\""},
        {"the category map's caption", map.windowTitle(), farm + "/Dataset.sqlite"},
        {"the code editor's caption", codes.windowTitle(), farm + "/Dataset.sqlite"},
        {"the copy's source", copy.findChild<QLineEdit*>("EdtSource")->text(),
         farm + "/Dataset.sqlite"},
        {"the copy's target", copy.findChild<QLineEdit*>("EdtDest")->text(),
         GetOstrelDocsFolder() + "/CategMap.sqlite"},
        {"the new map's warning",
         wizard.MappingPage()->findChild<QLabel*>("lblWarning")->statusTip(),
         "CategMap in " + farm + "/Dataset.sqlite"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.Shown.contains(c.Names)) << c.What << ": " << c.Shown.toStdString();
        EXPECT_FALSE(c.Shown.contains(".nx1")) << c.What << ": " << c.Shown.toStdString();
    }
}

TEST_F(FilesShownTest, AFinishedCopyOfTheMappingFilesSaysWhereTheyWent)
{
    const QString client = QvTest::TempPath(QStringLiteral("Client"));
    TFrmCopyMappingFile copy;
    copy.findChild<QLineEdit*>("EdtDest")->setText(client + "/CategMap.sqlite");
    QTest::mouseClick(copy.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_EQ(copy.result(), QDialog::Accepted);
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_EQ(Boxes->Last().Title,
              "The mapping files were copied to " + client + "/CategMap.sqlite.");
}

TEST_F(FilesShownTest, TheTransferFilesAreLookedForWhereTheLastExportWroteThem)
{
    // Before any export: the documents folder, and the export's own folder once it exists.
    {
        QDir().mkpath(TMvWinPath::GetMyDocumentsDir());
        TfrmExportMain form;
        form.UpdateMenus();
        EXPECT_EQ(TransferFilesDialogFolder(form), TMvWinPath::GetMyDocumentsDir());
        QDir().mkpath(GetOstrelDocsFolder());
        EXPECT_EQ(TransferFilesDialogFolder(form), GetOstrelDocsFolder());
    }
    // The target the format page keeps for these books, in a later run of the program.
    const QString kept = QvTest::TempPath(QStringLiteral("Kept"));
    QDir().mkpath(kept);
    {
        TfrmOutput page;
        page.Execute(GetOstrelDocsFolder());
        page.findChild<QLineEdit*>("edtTargetFile")->setText(kept + "/SOL_651.TFR");
    }
    TfrmExportMain form;
    form.UpdateMenus();
    EXPECT_EQ(TransferFilesDialogFolder(form), kept);
    // The file this run's export wrote.
    const QString written = QvTest::TempPath(QStringLiteral("Written"));
    QDir().mkpath(written);
    Boxes->Answers = {"btnNo"};
    form.OfferTransferFileFolder(written + "/MYOB.TFR");
    EXPECT_EQ(TransferFilesDialogFolder(form), written);
    EXPECT_NE(QvSession()->DataDir_Long(), written);
}

TEST_F(FilesShownTest, ShowInFolderTellsTheUserWhenTheDesktopHasNoFileManager)
{
    QStringList launched;
    QvOs::SetLauncher([&launched](const QvOs::TLaunchRequest& aRequest) {
        launched << aRequest.Url.toLocalFile();
        return false;
    });
    const auto restore = qScopeGuard([] { QvOs::SetLauncher({}); });
    const QString folder = QvTest::TempPath(QStringLiteral("Out"));
    QvTest::WriteFile(folder + "/MYOB.TFR", "H\r\n");
    TfrmExportMain form;
    Boxes->Answers = {"btnYes"};
    form.OfferTransferFileFolder(folder + "/MYOB.TFR");
    EXPECT_EQ(launched, QStringList{folder});
    ASSERT_EQ(Boxes->Shown.size(), 2u);
    EXPECT_EQ(Boxes->Last().Title, "Could not open the folder " + folder + ".");
    EXPECT_TRUE(Boxes->Last().Text.contains("file manager"));
}

// Another set of books chosen with "Select..." in the wizard.
class TOtherBooksGUI : public TQvSessionGUIDefault
{
public:
    explicit TOtherBooksGUI(QString aFolder)
        : FFolder(std::move(aFolder))
    {}
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override
    {
        QString location;
        QString alias;
        if (!TQvDatasetCheckEmbedded().IsQuorvelDataset(FFolder, location, alias))
            return false;
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(TDbServerMode::smEmbedded);
        params->SetLocation(location);
        params->SetAlias(alias);
        aParams = params;
        return true;
    }

private:
    QString FFolder;
};

TEST_F(FilesShownTest, TheMainWindowShowsTheBooksChosenInTheWizardAtOnce)
{
    BuildFolder(QStringLiteral("Other"));
    const QString other = Folder(QStringLiteral("Other"));
    SetSessionGUI(std::make_shared<TOtherBooksGUI>(other));
    const auto restore = qScopeGuard([] { SetSessionGUI(nullptr); });
    TfrmExportMain form;
    auto* shown = form.findChild<QLabel*>("showName");
    QString duringWizard;
    QString sourceShown;
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TfrmWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        QTest::mouseClick(wizard->findChild<QPushButton*>("btnSelect"), Qt::LeftButton);
        duringWizard = shown->text();
        sourceShown = wizard->findChild<QLineEdit*>("edtSourceDirectory")->text();
        Boxes->Answers = {"btnYes"};
        QTest::mouseClick(wizard->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    form.findChild<QAction*>("mnuExport")->trigger();
    EXPECT_EQ(sourceShown, other);
    EXPECT_EQ(duringWizard, QvSession()->DatasetLabel());
    EXPECT_EQ(duringWizard, other);
}

// The category map prints as a report of the family: through its preview, headed with the
// title, the farm and the column headings, dated, each cell in its own column.
TEST_F(FilesShownTest, TheCategoryMapPrintsThroughThePreviewInColumns)
{
    TfrmCatMap map;
    map.ExecuteInPanel(true, 1);
    std::shared_ptr<TPageStore> pages;
    QStringList otherWindows;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* preview = qobject_cast<TMvRPPreviewForm*>(shown))
            pages = preview->Report().Pages;
        else if (shown)
            otherWindows << shown->metaObject()->className();
        if (shown)
            shown->close();
    });
    closer.start(20);
    QTest::mouseClick(map.findChild<QPushButton*>("btnPrint"), Qt::LeftButton);
    closer.stop();
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join(' ').toStdString();
    ASSERT_TRUE(pages) << "no preview was shown";
    EXPECT_TRUE(Boxes->Shown.empty()) << "a printer run warns of the missing printer";
    ASSERT_GE(pages->PageCount(), 1);

    const TReportPage page = pages->Page(0);
    const QStringList lines = page.TextLines();
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Category Mapping Codes")) << all.toStdString();
    EXPECT_TRUE(all.contains("Creek Farm")) << all.toStdString();
    EXPECT_TRUE(lines.contains("Quorvel Code Category Name Sub-category Name SubCat Alt Code"))
        << all.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression("^\\d{1,2}/\\d{1,2}/\\d{2,4} at ")).size() == 1)
        << all.toStdString();

    // The texts of one line, left to right.
    const auto lineOf = [&page](const QString& aFirst) {
        std::vector<TPageItem> found;
        double top = -1;
        for (const TPageItem& item : page.Items)
            if (item.Kind == TPageItemKind::Text && item.Text == aFirst)
                top = item.Box.top();
        for (const TPageItem& item : page.Items)
            if (item.Kind == TPageItemKind::Text && qAbs(item.Box.top() - top) < 0.01)
                found.push_back(item);
        std::sort(found.begin(), found.end(), [](const TPageItem& a, const TPageItem& b) {
            return a.Box.left() < b.Box.left();
        });
        return found;
    };
    const std::vector<TPageItem> headings = lineOf("Quorvel Code");
    const std::vector<TPageItem> row = lineOf("101A");
    ASSERT_EQ(headings.size(), 4u);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1].Text, "Livestock sales");
    EXPECT_EQ(row[2].Text, "Cattle sales");
    EXPECT_EQ(row[3].Text, "4100");
    // Each cell and heading lies within its column: from the heading's left edge to short of
    // the next heading (the code keeps its blanks of right alignment).
    for (size_t c = 0; c < row.size(); ++c) {
        EXPECT_GE(row[c].Box.left(), headings[c].Box.left() - 0.01) << row[c].Text.toStdString();
        if (c + 1 < row.size()) {
            EXPECT_LT(row[c].Box.right(), headings[c + 1].Box.left()) << row[c].Text.toStdString();
            EXPECT_LT(headings[c].Box.right(), headings[c + 1].Box.left())
                << headings[c].Text.toStdString();
        }
    }
}

} // namespace
