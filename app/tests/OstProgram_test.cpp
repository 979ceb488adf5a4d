// The whole program as its entry composes it: the start-up, the main window, the dataset
// selection and the sample set of books, under the offscreen platform.

#include "app/AOstAppInit.h"
#include "app/tests/OstAppTestSupport.h"

#include "access/UacManager.h"
#include "backup/ui/Qv.Backup.Registration.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Service.AccountingPeriods.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvXMLFileStore.h"
#include "core/options/QvOptionsLocationHistory.h"
#include "datasets/Qv.Dataset.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/EExportTypes.h"
#include "export/forms/ECatMapF.h"
#include "export/forms/ECopyTransferFiles.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EWizardF.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/dialogs/Qv.UI.DataNew.h"
#include "ui/dialogs/Qv.UI.DataNewOptions.h"
#include "ui/dialogs/Qv.UI.DataSelect.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/dialogs/Suite.HelpWindowManager.h"
#include "ui/forms/MvPnlFrm.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/ui/Qv.DataUpgrade.UIRegistration.h"
#include "upgrade/ui/Qv.UI.DataUpgrade.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>

namespace {

// The sample is built once for the run in each country; each test works on a copy of its own.
QString SampleMaster(TSampleCountry aCountry)
{
    static std::map<TSampleCountry, std::unique_ptr<QTemporaryDir>> masters;
    std::unique_ptr<QTemporaryDir>& master = masters[aCountry];
    if (!master) {
        master = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(BuildSampleDataset(master->path(), TMvWinPath::GetTemplateDir(), aCountry));
    }
    return master->path();
}

void CopyFolder(const QString& aSource, const QString& aTarget)
{
    QDir().mkpath(aTarget);
    for (const QString& name : QDir(aSource).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(aSource).filePath(name), QDir(aTarget).filePath(name)));
}

QStringList TreeNames(const QTreeWidget& tree)
{
    QStringList names;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        names << tree.topLevelItem(i)->text(0);
    return names;
}

// Whatever the export puts above the main window once a dataset is open is closed.
void CloseWhatTheExportShows(QWidget& aMain)
{
    auto* timer = new QTimer(&aMain);
    timer->setInterval(20);
    // Everything the first activation shows is closed, until nothing is left.
    auto closing = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [&aMain, timer, closing] {
        if (!QvSession() || QvSession()->State() != qvsActive)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || dialog == &aMain) {
            if (*closing) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        *closing = true;
        // Closed without the questions a Cancel asks (the wizard's "Cancel the Export?").
        dialog->done(QDialog::Rejected);
    });
    timer->start();
}

class OstProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fMaster = SampleMaster(Country());
        fLocation = QvTest::TempPath("Data");
        CopyFolder(QDir(fMaster).filePath(SampleDatasetAlias),
                   QDir(fLocation).filePath(SampleDatasetAlias));
        StartUp();
    }

    // The program's start-up, as its entry runs it; the session opened fLocation before.
    void StartUp()
    {
        TQvUIMessageService::RegisterAsMessageService();
        ASSERT_TRUE(fInit.Init());
        const auto history = ServiceLocator().GetService<IQvOptionsLocationHistory>();
        history->AddEmbeddedLocation(fLocation);
        history->SetLastUsedLocation(fLocation);
    }

    void TearDown() override
    {
        QvApp::SetMainForm(nullptr);
        if (QvSession())
            QvSession()->CloseSession(false);
        FreeCommsLayer();
        fInit.Finalise();
        TQvMessageService::Register(nullptr);
        ResetProgramStartUp();
    }

    // Shows the main window; its first activation opens the selection window, where aChoose acts.
    void StartMainWindow(TfrmExportMain& aMain, std::function<void(TfrmDataSelect&)> aChoose,
                         bool aCloseExport = true)
    {
        QvApp::SetMainForm(&aMain);
        bool shown = false;
        WhenShown<TfrmDataSelect>([&](TfrmDataSelect& form) {
            shown = true;
            aChoose(form);
        });
        if (aCloseExport)
            CloseWhatTheExportShows(aMain);
        aMain.show();
        ASSERT_TRUE(WaitFor([&] { return shown; }, 20000));
        QTest::qWait(50);
    }

    // Waits for the location and the sets of books there.
    static QTreeWidget& Loaded(TfrmDataSelect& aForm, int aCount)
    {
        auto* tree = Child<QTreeWidget>(aForm, "tvAlias");
        EXPECT_TRUE(WaitFor([&] { return tree->topLevelItemCount() == aCount; }));
        return *tree;
    }

    static void Choose(TfrmDataSelect& aForm, QTreeWidget& aTree, const QString& aName)
    {
        const QList<QTreeWidgetItem*> found = aTree.findItems(aName, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << aName.toStdString();
        aTree.setCurrentItem(found.first());
        ASSERT_TRUE(WaitFor([&] {
            const auto details = aForm.Controller()->GetAliasDetails();
            return details && details->GetAlias() == aName;
        }));
        auto* open = Child<QToolButton>(aForm, "btnOpen");
        ASSERT_TRUE(WaitFor([&] { return open->isEnabled(); }));
    }

    virtual TSampleCountry Country() const { return TSampleCountry::NewZealand; }

    static bool SessionActive() { return QvSession() && QvSession()->State() == qvsActive; }

    static QAction* Action(const QWidget& aForm, const char* aName)
    {
        return Child<QAction>(aForm, aName);
    }

    TOstAppInit fInit;
    QString fMaster;
    QString fLocation;
};

TEST_F(OstProgramTest, TheMainWindowOpensTheSampleChosenInTheSelectionWindow)
{
    TfrmExportMain main;
    EXPECT_EQ(main.windowTitle(), "Quorvel Ostrel 11");
    QStringList menus;
    for (QAction* menu : Child<QMenuBar>(main, "mnuMain")->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Options", "&Tools", "&Help"}));
    EXPECT_FALSE(Action(main, "mnuCheckDataIntegrity")->isEnabled()) << "no dataset yet";

    StartMainWindow(main, [this](TfrmDataSelect& form) {
        // The folder from the location history, chosen, with the sample in it.
        auto* location = Child<QComboBox>(form, "cbLocation");
        ASSERT_TRUE(WaitFor([&] { return location->currentData().toString() == fLocation; }));
        QTreeWidget& tree = Loaded(form, 1);
        EXPECT_EQ(TreeNames(tree), QStringList{SampleDatasetAlias});
        ASSERT_TRUE(WaitFor(
            [&] { return Child<QLabel>(form, "lblCompany")->text() == SampleCompanyName; }));
        Choose(form, tree, SampleDatasetAlias);
        QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor(SessionActive, 30000));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));

    EXPECT_EQ(QDir::cleanPath(QvSession()->DataDir()),
              QDir::cleanPath(QDir(fLocation).filePath(SampleDatasetAlias)));
    EXPECT_EQ(Child<QLabel>(main, "showName")->text(), QvSession()->DatasetLabel());
    // The sample has no security: its administrator was logged in without a question.
    ASSERT_NE(TUACFactory::UACManager(), nullptr);
    ASSERT_NE(TUACFactory::UACManager()->GetUserProperty(), nullptr);
    EXPECT_EQ(TUACFactory::UACManager()->GetUserProperty()->UserName(), "Admin");
    EXPECT_FALSE(TUACFactory::UACManager()->UacEnabled());
    EXPECT_EQ(QvSession()->UserName(), "Admin");
    for (const char* name :
         {"mnuBackup", "mtmCodes", "mtmOutputFiles", "mnuMappingFile", "mnuCheckDataIntegrity",
          "mnuMappingandIdfiles", "mnuTransferFiles", "mnuBackupWarehouse"})
        EXPECT_TRUE(Action(main, name)->isEnabled()) << name;

    // The services of the composition answer for the open sample.
    EXPECT_EQ(ServiceLocator().GetService<IQvDataset>()->GetName1(), SampleCompanyName);
    EXPECT_EQ(ServiceLocator().GetService<IQvAccountingPeriod>()->GetAccountingPeriod(), apAprMar);
    EXPECT_FALSE(ServiceLocator().GetService<IMvApiDatasetIdAccessor>()->GetDatasetId().isNull());
    main.close();
}

TEST_F(OstProgramTest, CopyingATransferFileLooksInTheFolderTheExportLastWroteTo)
{
    TfrmExportMain main;
    StartMainWindow(main, [](TfrmDataSelect& form) {
        QTreeWidget& tree = Loaded(form, 1);
        Choose(form, tree, SampleDatasetAlias);
        QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor(SessionActive, 30000));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));

    // The export last wrote to a folder of the user's; an old file lies in the data folder.
    const QString target = QvTest::TempPath("exports");
    QDir().mkpath(target);
    {
        TMvXMLFileStore settings(SafeNameChars(QvSession()->DataDir_Long()),
                                 TMvWinPath::GetRoamingVersionDir() + "/Ostrel.xml");
        settings.WriteString("Export", "FilePath", target + "/CDS.TFR");
    }
    QvTest::WriteFile(QvSession()->DataDir() + "/SOL_651.TFR", "old file in the data folder");
    QvTest::WriteFile(target + "/CDS.TFR", "last export");
    const QString copy = GetOstrelDocsFolder() + "/CDS.TFR";
    QvTest::WriteFile(copy, "earlier copy");

    // The question whether to replace the earlier copy goes through the message service.
    TBoxAnswerer answerer;
    answerer.Answers = {"btnYes"};
    bool proposed = false;
    WhenShown<TfrmCopyTransferFiles>([&](TfrmCopyTransferFiles& form) {
        proposed = form.Source() == target + "/CDS.TFR" && form.Destination() == copy;
        EXPECT_EQ(form.Source(), target + "/CDS.TFR");
        EXPECT_EQ(form.Destination(), copy);
        QTest::mouseClick(Child<QPushButton>(form, "btnOK"), Qt::LeftButton);
    });
    Action(main, "mnuTransferFiles")->trigger();
    EXPECT_TRUE(proposed);
    ASSERT_EQ(answerer.Shown.size(), 2u);
    EXPECT_EQ(answerer.Shown[0].Title, copy + " already exists. Overwite?");
    EXPECT_EQ(answerer.Last().Text, "The transfer file was copied to " + copy + ".");
    EXPECT_EQ(QvTest::ReadFile(copy), "last export");
    main.close();
}

TEST_F(OstProgramTest, ANewSetOfBooksNeedsAPlainNameAndOpensUnderTheNameTyped)
{
    TfrmExportMain main;
    TBoxAnswerer answerer;
    QStringList refused;
    // Every window asking what to make of the new folder is counted and answered with Enter:
    // the books were asked for by name, so none is.
    int optionsAsked = 0;
    auto* options = new QTimer(&main);
    options->setInterval(20);
    QObject::connect(options, &QTimer::timeout, [&optionsAsked] {
        if (auto* form = qobject_cast<TfrmNewDataOptions*>(QApplication::activeModalWidget())) {
            ++optionsAsked;
            QTest::keyClick(Child<QWidget>(*form, "lboxSelection"), Qt::Key_Return);
        }
    });
    options->start();
    StartMainWindow(main, [&](TfrmDataSelect& form) {
        Loaded(form, 1);
        WhenShown<TfrmNewData>([&](TfrmNewData& dialog) {
            auto* name = Child<QLineEdit>(dialog, "txtAlias");
            for (const QString& typed : {QStringLiteral("a/b"), QStringLiteral("..")}) {
                name->clear();
                QTest::keyClicks(name, typed);
                QTest::keyClick(name, Qt::Key_Return);
                EXPECT_TRUE(dialog.isVisible()) << typed.toStdString();
                refused << answerer.Last().Title;
            }
            name->clear();
            QTest::keyClicks(name, "Creek Paddock");
            QTest::keyClick(name, Qt::Key_Return);
        });
        emit Child<QLabel>(form, "lnkNew")->linkActivated("#");
    });
    ASSERT_TRUE(WaitFor(SessionActive, 120000));
    QTest::qWait(100);
    EXPECT_EQ(optionsAsked, 0);
    EXPECT_EQ(refused, QStringList(2, "The given name is invalid."));
    EXPECT_FALSE(QFileInfo::exists(fLocation + "/a"));
    EXPECT_TRUE(QvSession()->NewDataSet());
    EXPECT_EQ(QDir::cleanPath(QvSession()->DataDir()), fLocation + "/Creek Paddock");
    const QString file = fLocation + "/Creek Paddock/Dataset.sqlite";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(Action(main, "mnuTransferFiles")->isEnabled());
    // The name typed is the business's name, in the company row and wherever the books are named.
    EXPECT_EQ(ServiceLocator().GetService<IQvDataset>()->GetName1(), "Creek Paddock");
    QProcess sqlite;
    sqlite.start("sqlite3", {"-readonly", file, "SELECT \"Name1\" FROM \"Company\";"});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), "Creek Paddock");
    main.close();
}

TEST_F(OstProgramTest, AFolderWithoutADatasetIsOfferedNewBooksOrARestoreAndTheProgramGoesOn)
{
    QDir(fLocation).mkpath("Spare");
    TBoxAnswerer answerer;
    TfrmExportMain main;
    QStringList offered;
    // Empty books left, neither made nor restored, bring the selection window back; the user
    // then leaves it too.
    int chosenAgain = 0;
    // The empty folder chosen in the selection window; in its options the user takes the row.
    auto chooseSpare = [&](int aRow, const char* aButton) {
        return [&, aRow, aButton](TfrmDataSelect& form) {
            QTreeWidget& tree = Loaded(form, 2);
            Choose(form, tree, "Spare");
            WhenShown<TfrmNewDataOptions>([&, aRow, aButton](TfrmNewDataOptions& options) {
                auto* list = Child<QListWidget>(options, "lboxSelection");
                offered << list->item(aRow)->text();
                list->setCurrentRow(aRow);
                WhenShown<TfrmDataSelect>([&](TfrmDataSelect& again) {
                    ++chosenAgain;
                    again.reject();
                });
                QTest::mouseClick(Child<QPushButton>(options, aButton), Qt::LeftButton);
            });
            QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
        };
    };
    StartMainWindow(main, chooseSpare(0, "btnCancel"));
    ASSERT_TRUE(WaitFor([&] { return offered.size() == 1; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return chosenAgain == 1; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(offered, QStringList{"Create New Set of Books"});
    EXPECT_FALSE(SessionActive());
    EXPECT_FALSE(QFileInfo::exists(fLocation + "/Spare/Dataset.sqlite"));
    EXPECT_TRUE(main.isVisible()) << "the program goes on";
    EXPECT_FALSE(Action(main, "mnuTransferFiles")->isEnabled());

    // Restoring into it runs the backup form's restore into the folder; a restore the user
    // left opens nothing.
    QStringList restoredInto;
    DesktopBackupRoutines().RunDatasetRestore = [&restoredInto](const QString& aDestination) {
        restoredInto << QDir::cleanPath(aDestination);
        return false;
    };
    const auto noRestore = qScopeGuard([] { DesktopBackupRoutines().RunDatasetRestore = {}; });
    const std::size_t shownBefore = answerer.Shown.size();
    WhenShown<TfrmDataSelect>(chooseSpare(1, "btnOK"));
    Action(main, "mnuExport")->trigger();
    EXPECT_EQ(offered.value(1), "Restore from Backup");
    EXPECT_EQ(restoredInto, QStringList{fLocation + "/Spare"});
    EXPECT_EQ(chosenAgain, 2);
    EXPECT_FALSE(SessionActive());
    EXPECT_EQ(answerer.Shown.size(), shownBefore);
    EXPECT_TRUE(QDir(fLocation + "/Spare").isEmpty());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(Action(main, "mnuTransferFiles")->isEnabled());
    main.close();
}

TEST_F(OstProgramTest, HelpWithoutItsFileAndAValidationMessageBesideItsControl)
{
    THelpWindowManager help;
    TfrmExportMain main;
    StartMainWindow(main, [](TfrmDataSelect& form) { form.reject(); });
    {
        TBoxAnswerer answerer;
        Action(main, "mnuContents")->trigger();
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Last().Title, "Help is not available");
        EXPECT_EQ(answerer.Last().Text, "The help for this program is not installed.");
    }

    // A page in the main window's panel shows its message beside the entry that failed.
    auto* page = new TfrmPanelClient;
    auto* code = new QLineEdit(page);
    code->setObjectName("edtCode");
    (new QVBoxLayout(page))->addWidget(code);
    main.HostPanelForm(page, "mtmCodes");
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    TMvValidation validation(page);
    validation.Display("Please enter a code", code);
    EXPECT_TRUE(validation.isVisible());
    EXPECT_EQ(Child<QLabel>(validation, "lblValidation")->text(), "Please enter a code");
    const QRect control(code->mapTo(page, QPoint(0, 0)), code->size());
    const QRect shown = validation.geometry();
    EXPECT_TRUE(shown.bottom() < control.top() || shown.top() > control.bottom());
    EXPECT_LE(std::min(std::abs(shown.bottom() - control.top()),
                       std::abs(shown.top() - control.bottom())),
              12);
    EXPECT_TRUE(code->hasFocus()) << "the control at fault takes the focus";
    main.close();
}

TEST_F(OstProgramTest, EveryBoxAndTheLoginWindowCarryTheTitleOfTheMainWindow)
{
    THelpWindowManager help;
    TBoxAnswerer answerer;
    TfrmExportMain main;
    const QString title = main.windowTitle();
    ASSERT_EQ(title, "Quorvel Ostrel 11");
    // A folder of the location history that has gone since: the selection window says so.
    const QString gone = QDir(fLocation).filePath("Gone");
    ServiceLocator().GetService<IQvOptionsLocationHistory>()->AddEmbeddedLocation(gone);
    WhenShown<TfrmWizard>([](TfrmWizard& wizard) { wizard.done(QDialog::Rejected); });
    StartMainWindow(
        main,
        [&](TfrmDataSelect& form) {
            auto* location = Child<QComboBox>(form, "cbLocation");
            ASSERT_TRUE(WaitFor([&] { return location->currentData().toString() == fLocation; }));
            const int goneAt = location->findData(gone);
            ASSERT_GE(goneAt, 0);
            location->setCurrentIndex(goneAt);
            emit location->activated(goneAt);
            ASSERT_TRUE(WaitFor([&] { return !answerer.Shown.empty(); }));
            EXPECT_EQ(answerer.Last().Title, "Location not found.");
            EXPECT_EQ(answerer.Last().Caption, title);
            const int sampleAt = location->findData(fLocation);
            location->setCurrentIndex(sampleAt);
            emit location->activated(sampleAt);
            QTreeWidget& tree = Loaded(form, 1);
            Choose(form, tree, SampleDatasetAlias);
            QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
        },
        false);
    ASSERT_TRUE(WaitFor(SessionActive, 30000));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));

    // A box the main window shows, and one that asks for no caption at all.
    Action(main, "mnuContents")->trigger();
    EXPECT_EQ(answerer.Last().Title, "Help is not available");
    EXPECT_EQ(answerer.Last().Caption, title);
    TQvMessageService::Show([](IQvMessageService& s) { s.ShowMessage("A plain message"); });
    EXPECT_EQ(answerer.Last().Text, "A plain message");
    EXPECT_EQ(answerer.Last().Caption, title);

    // The login window, and the refusal of a name the books do not know.
    QString loginTitle;
    WhenShown<TfrmUACLogin>([&loginTitle](TfrmUACLogin& login) {
        loginTitle = login.windowTitle();
        Child<QLineEdit>(login, "edtUsername")->setText("Nobody");
        Child<QLineEdit>(login, "edtPassword")->setText("no password");
        QTest::mouseClick(Child<QPushButton>(login, "btnOk"), Qt::LeftButton);
    });
    QString name;
    EXPECT_EQ(SessionGUI()->DoUACLogin(name), 0);
    EXPECT_EQ(loginTitle, title);
    EXPECT_EQ(answerer.Last().Text, "Incorrect username or password");
    EXPECT_EQ(answerer.Last().Caption, title);
    main.close();
}

// The smallest common laptop screen less a desktop panel, and the title bar a window manager
// puts above each window's frame (the offscreen platform draws neither).
const QRect LaptopScreen(0, 0, 1366, 768);
const QRect LaptopArea = LaptopScreen.adjusted(0, 0, 0, -32);
constexpr int TitleBar = 30;

// Every visible button of the window (push, tool, radio and check buttons) that an ancestor
// cuts off; a button that scrolls with a scrolled view is left to its view.
QStringList ButtonsCutOff(const QWidget& aWindow)
{
    QStringList cut;
    for (QAbstractButton* button : aWindow.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&aWindow))
            continue;
        QRect shown = button->rect();
        bool scrolled = false;
        for (QWidget* w = button; w != &aWindow; w = w->parentWidget()) {
            QWidget* parent = w->parentWidget();
            if (qobject_cast<QAbstractScrollArea*>(parent) ||
                qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
                scrolled = true;
            shown = QRect(w->mapToParent(shown.topLeft()), shown.size()) & parent->rect();
        }
        if (!scrolled && shown.size() != button->size())
            cut << button->objectName() + " " + button->text();
    }
    return cut;
}

// The window, its title bar above it, fits the laptop's area and shows every button whole.
void ExpectFitsTheLaptop(const QWidget& aWindow)
{
    QCoreApplication::processEvents();
    const QSize frame = aWindow.frameGeometry().size() + QSize(0, TitleBar);
    EXPECT_LE(frame.width(), LaptopArea.width()) << aWindow.metaObject()->className();
    EXPECT_LE(frame.height(), LaptopArea.height()) << aWindow.metaObject()->className();
    EXPECT_EQ(ButtonsCutOff(aWindow), QStringList()) << aWindow.metaObject()->className();
    // The caption beside the icon and the three buttons of the title bar, each as wide as it is
    // high: cut short, "Import Permissions/Requests" reads "Impor…quests".
    const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(aWindow.windowTitle());
    EXPECT_GE(aWindow.width(), caption + 4 * TitleBar) << aWindow.windowTitle().toStdString();
}

// What the program's child is told: the folder of the sample and of the damaged books beside it.
constexpr char ChildLocation[] = "QV_PROGRAM_CHILD_LOCATION";
const QString DamagedAlias = QStringLiteral("Damaged Farm");

// The program in a process of its own, started and ended as its entry does (the start-up's end,
// then the process's), so that what outlives the end shows.
class OstProgramChildTest : public OstProgramTest
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(ChildLocation))
            GTEST_SKIP() << "runs only as the child of OstProgramTest's test of damaged books";
        fLocation = qEnvironmentVariable(ChildLocation);
        StartUp();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        QvApp::SetMainForm(nullptr);
        fInit.Finalise();
    }
};

// The sample opened; on the wizard's first page the damaged books are typed. Every box shown is
// printed for the parent.
TEST_F(OstProgramChildTest, DamagedBooksAreTypedOnTheWizardsFirstPage)
{
    TBoxAnswerer answerer;
    bool typed = false;
    {
        TfrmExportMain main;
        StartMainWindow(
            main,
            [&](TfrmDataSelect& form) {
                Choose(form, Loaded(form, 2), SampleDatasetAlias);
                WhenShown<TfrmWizard>([&](TfrmWizard& wizard) {
                    Child<QLineEdit>(wizard, "edtSourceDirectory")
                        ->setText(QDir(fLocation).filePath(DamagedAlias));
                    QTest::mouseClick(Child<QPushButton>(wizard, "btnForward"), Qt::LeftButton);
                    typed = true;
                    wizard.done(QDialog::Rejected);
                });
                QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
            },
            false);
        ASSERT_TRUE(WaitFor([&] { return typed && !QApplication::activeModalWidget(); }, 30000));
        EXPECT_FALSE(SessionActive());
        main.close();
    }
    for (const TShownBox& box : answerer.Shown)
        std::cout << "Box: " << box.Title.toStdString() << std::endl;
}

// Books whose damaged page lies in the catalogue that the open reads are reported as damaged,
// left byte for byte as they were, and the program ends cleanly.
TEST_F(OstProgramTest, BooksDamagedInTheCatalogueTheOpenReadsAreReportedAndTheProgramEndsCleanly)
{
    const QString damaged = QDir(fLocation).filePath(DamagedAlias);
    CopyFolder(QDir(fMaster).filePath(SampleDatasetAlias), damaged);
    const QString file = QDir(damaged).filePath(DatasetFileName);
    ASSERT_GT(QvTest::DamageTablePage(file, "__qv_tabledefs"), 0);
    const QByteArray bytes = QvTest::ReadFile(file);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildLocation), fLocation);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OstProgramChildTest.DamagedBooksAreTypedOnTheWizardsFirstPage"});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromUtf8(child.readAllStandardError()).right(3000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.right(3000).toStdString() << errors.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.right(3000).toStdString();
    EXPECT_TRUE(out.contains("Box: The set of books \"" + damaged +
                             "\" is damaged and cannot be opened.\r\n\r\nRestore it from a "
                             "backup, or choose another set of books."))
        << out.right(3000).toStdString();
    EXPECT_EQ(QvTest::ReadFile(file), bytes);
}

// Australian books, for which the wizard offers all fifteen types.
class OstProgramAustraliaTest : public OstProgramTest
{
protected:
    TSampleCountry Country() const override { return TSampleCountry::Australia; }
};

TEST_F(OstProgramAustraliaTest, EveryWindowFitsALaptopScreenWithItsButtonsShown)
{
    TfrmExportMain main;
    bool wizardSeen = false;
    StartMainWindow(
        main,
        [&](TfrmDataSelect& form) {
            Choose(form, Loaded(form, 1), SampleDatasetAlias);
            ExpectFitsTheLaptop(form);
            WhenShown<TfrmWizard>([&](TfrmWizard& wizard) {
                wizardSeen = true;
                QTest::mouseClick(Child<QPushButton>(wizard, "btnForward"), Qt::LeftButton);
                ASSERT_TRUE(
                    WaitFor([&] { return wizard.PageIndex() == TfrmWizard::pgTransferFormat; }));
                EXPECT_EQ(
                    Child<QGroupBox>(wizard, "rgrpFormat")->findChildren<QRadioButton*>().size(),
                    15);
                ExpectFitsTheLaptop(wizard);
                // Below the main window's toolbar, as the main window places it, on the laptop
                // with and without a desktop panel.
                for (const QRect& area : {LaptopArea, LaptopScreen}) {
                    main.PlaceOnScreen(area);
                    auto* toolbar = Child<QToolBar>(main, "tbarMain");
                    const QPoint corner = toolbar->mapToGlobal(QPoint(
                        0, toolbar->height() + Child<QWidget>(main, "pnlDataName")->height()));
                    wizard.PlaceAt(corner.y(), corner.x(), area);
                    const QRect placed(wizard.pos(), wizard.size() + QSize(0, TitleBar));
                    EXPECT_TRUE(area.contains(placed))
                        << corner.y() << ": " << placed.top() << " to " << placed.bottom();
                }
                // No transfer file named: the page's message shows by the notebook, clear of Back.
                Child<QLineEdit>(wizard, "edtTargetFile")->clear();
                QTest::mouseClick(Child<QPushButton>(wizard, "btnForward"), Qt::LeftButton);
                ASSERT_EQ(wizard.PageIndex(), TfrmWizard::pgTransferFormat);
                auto* message = Child<QLabel>(wizard, "lblValidation");
                ASSERT_TRUE(message->isVisible());
                const QRect shown(message->mapTo(&wizard, QPoint()), message->size());
                auto* back = Child<QPushButton>(wizard, "btnBack");
                EXPECT_FALSE(shown.intersects(QRect(back->mapTo(&wizard, QPoint()), back->size())));
                wizard.done(QDialog::Rejected);
            });
            QTest::mouseClick(Child<QToolButton>(form, "btnOpen"), Qt::LeftButton);
        },
        false);
    ASSERT_TRUE(WaitFor(SessionActive, 30000));
    ASSERT_TRUE(WaitFor([&] { return wizardSeen && !QApplication::activeModalWidget(); }));
    main.PlaceOnScreen(LaptopArea);
    ExpectFitsTheLaptop(main);
    const QRect frame = main.frameGeometry().adjusted(0, -TitleBar, 0, 0);
    EXPECT_TRUE(LaptopArea.contains(frame)) << frame.y() << " " << frame.height();

    // The mapping view in the main window's panel shows every heading whole.
    Action(main, "mnuMappingFile")->trigger();
    auto* view = main.findChild<TfrmCatMap*>();
    ASSERT_NE(view, nullptr);
    for (QTreeWidget* tree : view->findChildren<QTreeWidget*>())
        for (int column = 0; column < tree->columnCount(); ++column)
            EXPECT_GE(tree->columnWidth(column), tree->header()->sectionSizeHint(column))
                << tree->objectName().toStdString() << " "
                << tree->headerItem()->text(column).toStdString();

    // The dialogs of the menus, each measured as it opens.
    for (const char* name : {"mnuCheckDataIntegrity", "mnuTransferFiles", "mnuMappingandIdfiles",
                             "mnuImportPermissions", "mnuRequestPermissions"}) {
        bool shown = false;
        WhenShown<QDialog>([&](QDialog& dialog) {
            shown = true;
            ExpectFitsTheLaptop(dialog);
            dialog.done(QDialog::Rejected);
        });
        Action(main, name)->trigger();
        EXPECT_TRUE(WaitFor([&] { return shown; })) << name;
    }
    QPointer<TfrmDataUpgrade> upgrade =
        (*GlobalContainer().Resolve<TDataUpgradeDialogFactory>())(&main);
    upgrade->show();
    ExpectFitsTheLaptop(*upgrade);
    delete upgrade.data();
    main.close();
}

} // namespace
