/*
 * Runs the window that selects a set of books, and the dialogs around it, over dataset folders
 * made in a temporary directory. The fixture fills a container, records a folder in the location
 * history and opens the form, which takes its list from there. Names and details arrive after the
 * call that asked for them, so the tests poll with WaitFor. A modal dialog blocks the call that
 * opens it, so its clicks are arranged beforehand with WhenShown, and TBoxAnswerer deals with
 * message boxes. The later tests carry the choice on through TQvSessionGUI into a session.
 */
#include "ui/dialogs/MvDirDlgEx.h"
#include "ui/dialogs/Qv.UI.DataNew.h"
#include "ui/dialogs/Qv.UI.DataNewOptions.h"
#include "ui/dialogs/Qv.UI.DataSelect.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/options/QvOptionsLocationHistory.h"
#include "core/options/QvOptionsRegModule.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.Database.DIReg.h"
#include "datasets/Qv.Database.Types.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "platform/os/DesktopLauncher.h"
#include "ui/forms/Qv.UI.MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString Text(const QWidget& form, const char* name)
{
    return Child<QLabel>(form, name)->text();
}

bool Shown(const QWidget& form, const char* name)
{
    // Reads the widget's own hidden flag, so the answer does not depend on whether its parents are
    // on screen.
    return !Child<QWidget>(form, name)->isHidden();
}

void ClickLink(const QWidget& form, const char* name)
{
    auto* link = Child<QLabel>(form, name);
    // Raising the signal spares the test from finding where the anchor lies inside the label's
    // text.
    emit link->linkActivated(QStringLiteral("#"));
}

// Counts the What's New pages asked for; they go to the desktop through its launcher.
class TChangeLog : public TQvLaunchWebURL
{
public:
    TChangeLog()
        : TQvLaunchWebURL(std::make_shared<TQvVersionInfo>(11, 8, 2, 0), [] { return false; })
    {}
    bool ChangeLog() override
    {
        // Counted before the launch is tried, so a page that could not be opened counts as well.
        // The base class then does the real work, which takes the address to the launcher.
        ++Opened;
        return TQvLaunchWebURL::ChangeLog();
    }
    int Opened = 0;
};

// Records what would have gone to the desktop and answers as the test says.
struct TLauncherScope
{
    TLauncherScope()
    {
        // The lambda holds this, so the scope has to stay in place until its destructor clears the
        // launcher. Answer is read at each call, which lets a test change it between two clicks.
        QvOs::SetLauncher([this](const QvOs::TLaunchRequest& r) {
            Launched << r.Url.toString();
            return Answer;
        });
    }
    ~TLauncherScope() { QvOs::SetLauncher({}); }
    QStringList Launched;
    bool Answer = true;
};

// The dataset selection as the program composes it, over folders of sets of books.
class DataSelectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
        fVersion = std::make_shared<TQvVersionInfo>(11, 8, 2, 0);
        TQvOptionsRegModule().Load(fContainer);
        TDbModRegistration().Load(fContainer);
        fContainer.RegisterInstance(fVersion).Implements<IQvVersion>();
        fContainer.RegisterInstance(fChangeLog).Implements<IQvLaunchWebURL>();
        RegisterDataSelectTypes(fContainer);
        // Every registration comes before Build, and the form and the history are resolved after
        // it.
        fContainer.Build();
        fLocation = QvTest::TempPath("books");
        AddDataset("Farm", "11.8.0.0");
        AddDataset("Old Farm", "10.2.0.0");
        QDir(fLocation).mkpath("Spare");
    }
    void TearDown() override
    {
        // The form is let go while the version info and the container it was resolved from are
        // still there.
        fForm.reset();
        SetProgramVersionInfo(nullptr);
    }

    void AddDataset(const QString& aName, const QString& aVersion)
    {
        MakeFolderDataset(fLocation, aName, aVersion);
    }

    // The folder the session opened last, as the session records it.
    void Remember(const QString& aLocation)
    {
        // Has to run before Open, since the form takes its starting folder from the history. After
        // several calls the last folder is the one opened, and the earlier ones stay in the list.
        const auto history = fContainer.Resolve<IQvOptionsLocationHistory>();
        history->AddEmbeddedLocation(aLocation);
        history->SetLastUsedLocation(aLocation);
    }

    TfrmDataSelect& Open()
    {
        // A second Open replaces the form held so far, so a reference to the earlier form or its
        // widgets must not be used afterwards.
        fForm = ResolveDataSelectForm(fContainer);
        fForm->show();
        return *fForm;
    }

    QTreeWidget& Tree() { return *Child<QTreeWidget>(*fForm, "tvAlias"); }

    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < Tree().topLevelItemCount(); ++i)
            names << Tree().topLevelItem(i)->text(0);
        return names;
    }

    QTreeWidgetItem* Node(const QString& aName)
    {
        const QList<QTreeWidgetItem*> found = Tree().findItems(aName, Qt::MatchExactly);
        // Null means no such name is in the list, which is also the case while the list is still
        // loading.
        return found.isEmpty() ? nullptr : found.first();
    }

    // Chooses the set of books and waits for its details.
    void Choose(const QString& aName)
    {
        QTreeWidgetItem* node = Node(aName);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_NE(node, nullptr) << aName.toStdString();
        if (Tree().currentItem() != node)
            Tree().setCurrentItem(node);
        // The controller may still hold the details of the set chosen before, so having details is
        // not enough: their alias must match the name as well.
        ASSERT_TRUE(WaitFor([&] {
            const auto details = fForm->Controller()->GetAliasDetails();
            return details && details->GetAlias() == aName;
        }));
        // Lets the event loop run a little longer, so that labels and buttons can follow the new
        // details.
        QTest::qWait(20);
    }

    QToolButton& OpenButton() { return *Child<QToolButton>(*fForm, "btnOpen"); }

    // Members are destroyed in reverse order, so the form goes first and the container last.
    TContainer fContainer;
    std::shared_ptr<TQvVersionInfo> fVersion;
    TLauncherScope fLauncher;
    std::shared_ptr<TChangeLog> fChangeLog = std::make_shared<TChangeLog>();
    QString fLocation;
    std::shared_ptr<TfrmDataSelect> fForm;
};

TEST_F(DataSelectDialogTest, RemembersTheFolderAndShowsWhatEachSetOfBooksIs)
{
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    EXPECT_EQ(form.windowTitle(), "Select Set of Books");
    EXPECT_EQ(Text(form, "lblLocation"), "Location Containing Sets of Books");
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    auto* location = Child<QComboBox>(form, "cbLocation");
    EXPECT_EQ(location->currentData().toString(), fLocation);
    EXPECT_EQ(location->placeholderText(), "Choose Location...");
    EXPECT_TRUE(Shown(form, "lnkNew"));
    // An empty folder can be told from a set of books by its image before anyone chooses it.
    EXPECT_EQ(Node("Spare")->data(0, TfrmDataSelect::ImageIndexRole).toInt(), 3);
    EXPECT_EQ(Node("Farm")->data(0, TfrmDataSelect::ImageIndexRole).toInt(), 0);

    Choose("Farm");
    EXPECT_EQ(Text(form, "lblCompany"), "Glenrock Pastoral");
    EXPECT_TRUE(Text(form, "lblVersion").startsWith("Quorvel 11.8"));
    EXPECT_TRUE(OpenButton().isEnabled());
    EXPECT_EQ(OpenButton().text(), "&Open");
    EXPECT_NE(OpenButton().menu(), nullptr) << "Force Data Upgrade is offered";
    EXPECT_FALSE(Shown(form, "pnlInfo"));
    EXPECT_FALSE(Shown(form, "cbExclusiveAccess")) << "single-user mode";

    Choose("Old Farm");
    EXPECT_TRUE(Shown(form, "pnlInfo"));
    EXPECT_EQ(Text(form, "lblInfo"), "Data Upgrade Required");
    auto* exclusive = Child<QCheckBox>(form, "cbExclusiveAccess");
    // An upgrade needs the books to itself, so the box is ticked and locked, and the controller
    // reports exclusive access without a click from the user.
    EXPECT_TRUE(exclusive->isChecked());
    EXPECT_FALSE(exclusive->isEnabled());
    EXPECT_TRUE(form.Controller()->GetExclusiveAccess());
    EXPECT_EQ(OpenButton().text(), "&Upgrade");
    // The button itself upgrades now, so the menu that offers a forced upgrade is gone.
    EXPECT_EQ(OpenButton().menu(), nullptr);

    Choose("Spare");
    EXPECT_EQ(Text(form, "lblCompany"), "Empty set of books");
    EXPECT_EQ(OpenButton().text(), "Create or Restore");
    EXPECT_EQ(OpenButton().menu(), nullptr);

    ClickLink(form, "lnkWhatsNew");
    EXPECT_EQ(fChangeLog->Opened, 1);
    // The address ends in all four parts of the version held by the change log object, here
    // 11.8.2.0.
    EXPECT_EQ(fLauncher.Launched, QStringList{"https://www.quorvel.com.au/whatsnew/11.8.2.0"});
}

TEST_F(DataSelectDialogTest, WhatsNewTellsTheUserWhenTheDesktopHasNoBrowser)
{
    TQvUIMessageService::RegisterAsMessageService();
    // A guard rather than a last line, because the ASSERT further down can leave the test early
    // and the service would stay registered for the next one.
    const auto unregister = qScopeGuard([] { TQvMessageService::Register(nullptr); });
    TBoxAnswerer answerer;
    TfrmDataSelect& form = Open();
    ClickLink(form, "lnkWhatsNew");
    EXPECT_TRUE(answerer.Shown.empty());

    fLauncher.Answer = false;
    ClickLink(form, "lnkWhatsNew");
    // The launcher notes a request before it answers, so the refused one is listed too: one
    // success and one refusal make two.
    EXPECT_EQ(fLauncher.Launched.size(), 2);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Title, "Could not open the What's New page.");
    EXPECT_TRUE(answerer.Last().Text.contains("web browser"));
}

TEST_F(DataSelectDialogTest, EnterOpensTheChosenSetOfBooksAsADoubleClickDoes)
{
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    Choose("Farm");
    // Choose has already waited for the details, so Enter closes the form within the key press and
    // no waiting is needed.
    QTest::keyClick(&Tree(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.Controller()->GetAlias(), "Farm");

    // Pressed before the list has come, Enter opens the set of books it brings first, once its
    // details have come.
    Open();
    // Makes sure Enter really comes before the list. Putting a wait between Open and the key press
    // would take away the case being tested.
    ASSERT_EQ(Tree().topLevelItemCount(), 0);
    QTest::keyClick(fForm.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !fForm->isVisible(); }));
    EXPECT_EQ(fForm->result(), 1);
    ASSERT_GT(Tree().topLevelItemCount(), 0);
    EXPECT_EQ(fForm->Controller()->GetAlias(), Tree().topLevelItem(0)->text(0));

    // Pressed while the details still load, Enter opens the books once they have come.
    Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    // Sets the item directly, since Choose would wait for the details and leave nothing pending
    // when the key arrives.
    Tree().setCurrentItem(Node("Old Farm"));
    // The keypad key has its own code, Key_Enter, where the main one is Key_Return, so both need a
    // test.
    QTest::keyClick(&Tree(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(WaitFor([&] { return !fForm->isVisible(); }));
    EXPECT_EQ(fForm->result(), 1);
    EXPECT_EQ(fForm->Controller()->GetAlias(), "Old Farm");

    // On Cancel, Enter cancels.
    Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    Choose("Farm");
    auto* cancel = Child<QPushButton>(*fForm, "btnCancel");
    // Farm is loaded and could be opened, so a result of 1 here would mean that Enter had gone
    // past the focused button.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(fForm->isVisible());
    // Cancel ends the form with 2, not with QDialog::Rejected, which is 0. Code that reads the
    // result has to compare with these values.
    EXPECT_EQ(fForm->result(), 2);
}

// A damaged set of books is named so in the list and beside it, and an Enter meant for it never
// opens the set chosen after it. The list reads each file's header and schema; a damaged page
// further in is named once the books are chosen and read through.
TEST_F(DataSelectDialogTest, ADamagedSetOfBooksIsNamedSoAndNeverOpensAnother)
{
    AddDataset("Broken", "11.8.0.0");
    AddDataset("Cut", "11.8.0.0");
    // The two sets are damaged differently. Broken still passes when the list is read and shows
    // its damage once chosen; Cut is recognised while the list is being built.
    QvTest::DamageDatabaseFile(fLocation + "/Broken/" + DatasetFileName);
    const QString cut = fLocation + "/Cut/" + DatasetFileName;
    // The helper makes several damaged variants from the healthy bytes; the one named "cut short"
    // is written back over the file.
    for (const QvTest::TDamagedFile& damaged : QvTest::DamagedDatabaseFiles(QvTest::ReadFile(cut)))
        if (qstrcmp(damaged.Name, "cut short") == 0)
            QvTest::WriteFile(cut, damaged.Bytes);
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 5; }));
    EXPECT_EQ(Node("Cut")->data(0, TfrmDataSelect::ImageIndexRole).toInt(), 7);
    EXPECT_EQ(Node("Cut")->toolTip(0), "Damaged Set of Books");
    EXPECT_EQ(Node("Farm")->toolTip(0), "");
    // Its pages are read after its details, which then say it is damaged.
    Choose("Broken");
    // Choose returns once the details are there, but the pages are read after that, so the mark in
    // the list needs a wait of its own.
    EXPECT_TRUE(WaitFor(
        [&] { return Node("Broken")->data(0, TfrmDataSelect::ImageIndexRole).toInt() == 7; }));
    EXPECT_EQ(Node("Broken")->toolTip(0), "Damaged Set of Books");
    EXPECT_EQ(Text(form, "lblCompany"), "Damaged Set of Books");
    Choose("Farm");
    // Sets a known starting point: the wait below takes any other company name as the sign that
    // the details of Broken have arrived.
    ASSERT_EQ(Text(form, "lblCompany"), "Glenrock Pastoral");

    // Enter pressed while the damaged books' details load.
    Tree().setCurrentItem(Node("Broken"));
    QTest::keyClick(&Tree(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Text(form, "lblCompany") != "Glenrock Pastoral"; }));
    EXPECT_EQ(Text(form, "lblCompany"), "Damaged Set of Books");
    EXPECT_EQ(Text(form, "lblVersion"), "");
    EXPECT_TRUE(Shown(form, "pnlInvalid"));
    EXPECT_EQ(Child<QPlainTextEdit>(form, "memInvalid")->toPlainText(),
              "The set of books is damaged and cannot be opened. Restore it from a backup, or "
              "choose another set of books.");
    EXPECT_FALSE(OpenButton().isEnabled());
    EXPECT_TRUE(form.isVisible());

    // The next set of books chosen is shown, not opened.
    Choose("Old Farm");
    // That nothing opens cannot be waited for as a condition, so a leftover Enter is given 50 ms
    // in which to act.
    QTest::qWait(50);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Text(form, "lblInfo"), "Data Upgrade Required");

    // An Enter still waiting when another set of books is chosen is dropped with it.
    Tree().setCurrentItem(Node("Broken"));
    QTest::keyClick(&Tree(), Qt::Key_Return);
    // Chosen with no wait after the key press, so Enter is still pending for Broken when the
    // choice moves to Farm.
    Tree().setCurrentItem(Node("Farm"));
    ASSERT_TRUE(WaitFor([&] { return Text(form, "lblCompany") == "Glenrock Pastoral"; }));
    QTest::qWait(50);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DataSelectDialogTest, OpenAndCancelAreButtonsOfOneSize)
{
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    Choose("Farm");
    auto* cancel = Child<QPushButton>(form, "btnCancel");
    const QToolButton& open = OpenButton();
    EXPECT_EQ(cancel->width(), cancel->sizeHint().width()) << "Cancel takes no spare width";
    EXPECT_EQ(open.height(), cancel->height());
    EXPECT_GE(open.width(), cancel->width());
    // Open may be up to a quarter wider than Cancel: beside a Cancel of 80 pixels it may take 80
    // to 100.
    EXPECT_LE(open.width(), cancel->width() * 5 / 4);
    // QRect::right() is the last pixel inside, so a button at 0 with width 80 ends at 79. Cancel
    // may then start anywhere from 80 to 98 to pass this check and the next.
    EXPECT_GT(cancel->x(), open.geometry().right());
    EXPECT_LT(cancel->x() - open.geometry().right(), 20) << "the two stand side by side";

    // A longer caption widens Open to its text.
    Choose("Spare");
    // The new caption reaches the layout through the event loop, so the width is measured after a
    // short wait.
    QTest::qWait(20);
    EXPECT_EQ(OpenButton().text(), "Create or Restore");
    EXPECT_GE(OpenButton().width(),
              OpenButton().fontMetrics().horizontalAdvance(OpenButton().text()));
}

TEST_F(DataSelectDialogTest, AFolderWithoutBooksOrAMissingFolderSaysSo)
{
    const QString gone = QvTest::TempPath("gone");
    const QString bare = QvTest::TempPath("bare");
    // This folder exists but holds no books, while the other path is never created. Remembered
    // last, it is the one the form opens, and the missing one waits in the list.
    QDir().mkpath(bare);
    Remember(gone);
    Remember(bare);
    TfrmDataSelect& form = Open();
    auto* tree = static_cast<TQvAliasTree*>(&Tree());
    ASSERT_TRUE(
        WaitFor([&] { return tree->EmptyListMessage() == "No Valid Quorvel Books Found"; }));
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // A remembered folder that has gone is offered for removal from the list.
    auto* locations = Child<QComboBox>(form, "cbLocation");
    const int goneItem = locations->findData(gone);
    // findData answers -1 for a folder that is not in the list.
    ASSERT_GE(goneItem, 0);
    TBoxAnswerer answerer;
    answerer.Answers = {"btnYes"};
    // A combo box raises activated when a user picks an entry, not when code changes the index, so
    // the test raises it itself.
    emit locations->activated(goneItem);
    ASSERT_TRUE(WaitFor([&] { return !answerer.Shown.empty(); }));
    EXPECT_EQ(answerer.Last().Title, "Location not found.");
    EXPECT_EQ(answerer.Last().Text, "The Location '" + gone + "' could not be found.");
    EXPECT_TRUE(answerer.Last().Buttons.contains("Remove"));
    // The count is checked as well, because a list that is empty for a moment while being refilled
    // would also lack the folder.
    ASSERT_TRUE(WaitFor([&] { return locations->count() > 0 && locations->findData(gone) < 0; }));
    EXPECT_NE(form.Controller()->GetLocation(), gone);
}

TEST_F(DataSelectDialogTest, OkWithoutASetOfBooksKeepsTheWindowOpen)
{
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    Tree().setCurrentItem(nullptr);
    TBoxAnswerer answerer;
    // Goes straight to done with the OK result, without a button. The form itself refuses there,
    // so whichever way leads to OK meets the same check.
    form.done(1);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Title, "Please select a Set of Books.");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DataSelectDialogTest, ANewSetOfBooksNeedsAPlainName)
{
    Remember(fLocation);
    TfrmDataSelect& form = Open();
    ASSERT_TRUE(WaitFor([&] { return Tree().topLevelItemCount() == 3; }));
    TBoxAnswerer answerer;
    QStringList refused;
    // This handler runs inside the ClickLink call below, which returns after the dialog has
    // closed. By then refused holds its three titles.
    WhenShown<TfrmNewData>([&](TfrmNewData& dialog) {
        EXPECT_EQ(dialog.Location(), fLocation);
        auto* create = Child<QPushButton>(dialog, "btnCreate");
        EXPECT_FALSE(create->isEnabled()) << "no name yet";
        // One name that means the parent folder, one with a path separator and one with a
        // wildcard; each is refused and the dialog stays open for another try.
        for (const QString& name :
             {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("Farm*")}) {
            dialog.SetAlias(name);
            QTest::mouseClick(create, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << name.toStdString();
            refused << answerer.Shown.back().Title;
        }
        // The blanks around the name are dropped: " Creek Paddock " reaches the controller as
        // "Creek Paddock".
        dialog.SetAlias(" Creek Paddock ");
        QTest::mouseClick(create, Qt::LeftButton);
    });
    ClickLink(form, "lnkNew");
    EXPECT_EQ(refused, QStringList(3, "The given name is invalid."));
    EXPECT_TRUE(answerer.Last().Text.contains("must not contain any of the following characters"));
    EXPECT_EQ(form.result(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Controller()->GetNewData());
    EXPECT_EQ(form.Controller()->GetAlias(), "Creek Paddock");
}

TEST_F(DataSelectDialogTest, ChoosingADatasetHandsItsParametersAndTheForcedUpgradeToTheSession)
{
    Remember(fLocation);
    for (const bool force : {true, false}) {
        // The GUI gets a function rather than a form, so a new window is resolved each time it is
        // asked to show one.
        TQvSessionGUI gui([this] { return ResolveDataSelectForm(fContainer); });
        WhenShown<TfrmDataSelect>([&](TfrmDataSelect& form) {
            fForm.reset();
            auto* tree = Child<QTreeWidget>(form, "tvAlias");
            ASSERT_TRUE(WaitFor([&] { return tree->topLevelItemCount() == 3; }));
            tree->setCurrentItem(tree->findItems("Farm", Qt::MatchExactly).first());
            auto* open = Child<QToolButton>(form, "btnOpen");
            ASSERT_TRUE(WaitFor([&] { return open->isEnabled(); }));
            // A forced upgrade is chosen from the button's menu, a plain open with the button
            // itself.
            if (force)
                open->menu()->actions().first()->trigger();
            else
                QTest::mouseClick(open, Qt::LeftButton);
        });
        // Starts from the opposite value, so the flag has to be written in both rounds: false
        // becomes true when forced, true becomes false when not.
        QvStartupFlags().ForceUpgrade = !force;
        IQvDatasetConnectionParamsPtr params;
        ASSERT_TRUE(gui.ShowDataSelect(params));
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->GetLocation(), fLocation);
        EXPECT_EQ(params->GetAlias(), "Farm");
        // A forced upgrade takes exclusive access, just as a needed one does, though Farm opens
        // without it otherwise.
        EXPECT_EQ(params->GetExclusiveAccess(), force);
        EXPECT_EQ(QvStartupFlags().ForceUpgrade, force);
    }
    // The flag outlives the test, so it is put back for those that follow.
    QvStartupFlags().ForceUpgrade = false;

    TQvSessionGUI gui([this] { return ResolveDataSelectForm(fContainer); });
    WhenShown<TfrmDataSelect>([](TfrmDataSelect& form) {
        QTest::mouseClick(Child<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    });
    IQvDatasetConnectionParamsPtr params;
    EXPECT_FALSE(gui.ShowDataSelect(params));
    // Cancel leaves the parameters null, so a caller has to look at the answer before using them.
    EXPECT_EQ(params, nullptr);
}

// Built once for the run: every new set of books copies its rows.
QString TemplateFolder()
{
    // Static, so the folder lasts until the process ends and is then removed with its content.
    static QTemporaryDir folder;
    // The variable is there to run the build: a static local is initialised on the first call and
    // skipped on later ones. The folder is declared first because the build writes into it.
    static const bool built = [] {
        TMvTemplateDataset::Build(QStringLiteral(QV_SCHEMA_SEEDS), QStringLiteral(QV_SCHEMA_KEYS),
                                  QDir(folder.path()).filePath(TemplateDatasetFileName));
        return true;
    }();
    Q_UNUSED(built);
    return folder.path();
}

TEST_F(DataSelectDialogTest, TheSessionOpensANewSetOfBooksOrLeavesAnEmptyFolderAlone)
{
    Remember(fLocation);
    SetSchemaTemplateDir(TemplateFolder());
    TQvUIMessageService::RegisterAsMessageService();
    // The factory holds the fixture's this, so the GUI has to be unset before the test ends, as
    // the last lines do.
    SetSessionGUI(std::make_shared<TQvSessionGUI>(
        [this] { return ResolveDataSelectForm(fContainer); }, TQvSessionGUI::TTextFunction(),
        [] { return QStringLiteral("Ostrel"); }));
    TQuorvelSession::TServices services;
    services.DbAlias = std::make_shared<TQvDatabaseAlias>();
    services.SessionState = std::make_shared<TQvSessionState>();
    // The log is built on the session state, so the state has to exist before it.
    services.SessionLog = std::make_shared<TQvSessionLog>(services.SessionState);
    TQuorvelSession session(services);
    TBoxAnswerer answerer;

    // An empty folder chosen in the window: the user cancels the new set of books, which takes
    // them back to the window to choose another folder.
    QStringList offered;
    int chosenAgain = 0;
    // The handlers are nested in the order the windows appear: selection, options, selection
    // again. Each is set up before the click that opens its window, since that click does not
    // return until the window closes.
    WhenShown<TfrmDataSelect>([&](TfrmDataSelect& form) {
        auto* tree = Child<QTreeWidget>(form, "tvAlias");
        ASSERT_TRUE(WaitFor([&] { return tree->topLevelItemCount() == 3; }));
        tree->setCurrentItem(tree->findItems("Spare", Qt::MatchExactly).first());
        auto* open = Child<QToolButton>(form, "btnOpen");
        ASSERT_TRUE(WaitFor([&] { return open->isEnabled(); }));
        WhenShown<TfrmNewDataOptions>([&](TfrmNewDataOptions& options) {
            offered << Child<QListWidget>(options, "lboxSelection")->item(0)->text();
            WhenShown<TfrmDataSelect>([&](TfrmDataSelect& again) {
                ++chosenAgain;
                QTest::mouseClick(Child<QPushButton>(again, "btnCancel"), Qt::LeftButton);
            });
            QTest::mouseClick(Child<QPushButton>(options, "btnCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(open, Qt::LeftButton);
    });
    session.NewSession(QString(), false);
    EXPECT_EQ(offered, QStringList{"Create New Set of Books"});
    EXPECT_EQ(chosenAgain, 1);
    EXPECT_EQ(session.State(), qvsUndefined);
    // Backing out leaves the folder as it was, with no dataset file in it.
    EXPECT_FALSE(QFileInfo::exists(fLocation + "/Spare/" + DatasetFileName));

    // A new set of books named in the window is created and opened at once: the name was the
    // answer, so nobody is asked again what to make of the new folder.
    int optionsAsked = 0;
    QTimer options;
    options.setInterval(20);
    // The options window should not appear this time, so a timer looks for it. If it did, OK would
    // be pressed so that NewSession could not hang, and the count would give it away.
    QObject::connect(&options, &QTimer::timeout, [&optionsAsked] {
        if (auto* form = qobject_cast<TfrmNewDataOptions*>(QApplication::activeModalWidget())) {
            ++optionsAsked;
            QTest::mouseClick(Child<QPushButton>(*form, "btnOK"), Qt::LeftButton);
        }
    });
    options.start();
    WhenShown<TfrmDataSelect>([&](TfrmDataSelect& form) {
        auto* tree = Child<QTreeWidget>(form, "tvAlias");
        ASSERT_TRUE(WaitFor([&] { return tree->topLevelItemCount() == 3; }));
        WhenShown<TfrmNewData>([](TfrmNewData& dialog) {
            dialog.SetAlias("Creek Paddock");
            QTest::mouseClick(Child<QPushButton>(dialog, "btnCreate"), Qt::LeftButton);
        });
        ClickLink(form, "lnkNew");
    });
    session.NewSession(QString(), false);
    options.stop();
    EXPECT_EQ(optionsAsked, 0);
    EXPECT_EQ(session.State(), qvsActive);
    EXPECT_TRUE(session.NewDataSet());
    EXPECT_EQ(session.DataDir(), fLocation + "/Creek Paddock");
    EXPECT_TRUE(QFileInfo::exists(fLocation + "/Creek Paddock/" + DatasetFileName));

    // The session is closed first, while the GUI, the message service and the template folder it
    // was given are still set. These are process-wide and are then cleared one by one.
    session.CloseSession(false);
    FreeCommsLayer();
    SetSessionGUI(nullptr);
    TQvMessageService::Register(nullptr);
    SetSchemaTemplateDir(QString());
}

TEST(NewDataOptions, TheExportProgramOnlyRestoresIntoAnEmptyFolder)
{
    QvTest::TempDir();
    struct TCase
    {
        QString Program;
        int Row;
        const char* Button;
        QStringList Answers;
        int Expected;
    };
    // The result is 0 for nothing, 1 for create and 2 for restore. Under the plain name, row and
    // button decide alone. Under the .exe name, in either case of letters, row 0 asks whether to
    // restore, for OK and Cancel alike: No gives 0, Yes gives 2. Row 1 with OK gives 2 unasked. An
    // empty Answers list means that no question may appear.
    const TCase cases[] = {
        {"Ostrel", 0, "btnOK", {}, 1},
        {"Ostrel", 1, "btnOK", {}, 2},
        {"Ostrel", 0, "btnCancel", {}, 0},
        {"OSTREL.EXE", 0, "btnOK", {"btnNo"}, 0},
        {"Ostrel.exe", 0, "btnCancel", {"btnYes"}, 2},
        {"Ostrel.exe", 1, "btnOK", {}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program.toStdString() + " " + c.Button + " " + std::to_string(c.Row));
        // The first function stays empty because this test never opens the selection window.
        TQvSessionGUI gui(
            {}, [] { return QStringLiteral("/srv/books/New"); }, [&] { return c.Program; });
        WhenShown<TfrmNewDataOptions>([&](TfrmNewDataOptions& form) {
            EXPECT_EQ(Text(form, "showFolder"), "Folder: /srv/books/New");
            auto* list = Child<QListWidget>(form, "lboxSelection");
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(1)->text(), "Restore from Backup");
            list->setCurrentRow(c.Row);
            QTest::mouseClick(Child<QPushButton>(form, c.Button), Qt::LeftButton);
        });
        TBoxAnswerer answerer;
        answerer.Answers = {c.Answers.begin(), c.Answers.end()};
        EXPECT_EQ(gui.ShowNewDataOptions(), c.Expected);
        EXPECT_EQ(answerer.Shown.size(), size_t(c.Answers.size()));
        if (!c.Answers.isEmpty()) {
            EXPECT_TRUE(answerer.Last().Text.contains("Restore Quorvel backup?"));
        }
    }
}

TEST(InvalidAliasName, ListsEachForbiddenPrintableCharacterOnce)
{
    class TValidator : public TQvAliasNameValidator
    {
    public:
        // The tab, character 9, cannot be printed and is left out of the message. The dollar sign
        // stands in both lists but is named once, which gives "* $ ~", with the general characters
        // before the leading ones.
        QList<QChar> GetInvalidAliasNameChars() const override { return {QChar(9), '*', '$'}; }
        QList<QChar> GetInvalidAliasNameLeadingChars() const override { return {'$', '~'}; }
    };
    TBoxAnswerer answerer;
    TQvMsgInvalidAliasName(std::make_shared<TValidator>()).ShowInvalidAliasName();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Title, "The given name is invalid.");
    EXPECT_EQ(answerer.Last().Text,
              "The name must be less than 32 characters long, and must not contain any of the "
              "following characters:\n* $ ~");
}

TEST(SelectDirectory, RestrictedPickerKeepsOutSystemFoldersAndRefusesBadNames)
{
    QvTest::TempDir();
    TfrmSelectDirectoryEx restricted(nullptr, true);
    TfrmSelectDirectoryEx open(nullptr, false);
    // A system folder, a folder below one, and a Windows program folder name in the middle of a
    // path: the restricted picker refuses all three, the open one takes them.
    for (const QString& path : {QStringLiteral("/usr"), QStringLiteral("/etc/cron.d"),
                                QStringLiteral("/mnt/Program Files/x")}) {
        EXPECT_FALSE(restricted.FolderAllowed(path)) << path.toStdString();
        EXPECT_TRUE(open.FolderAllowed(path)) << path.toStdString();
    }
    EXPECT_TRUE(restricted.FolderAllowed(QvTest::TempDir()));
    // The callback adds to the built-in check: the temporary folder was allowed above, and a name
    // ending in "hidden" is now refused.
    restricted.AllowDirectory = [](const QString& path) { return !path.endsWith("hidden"); };
    EXPECT_FALSE(restricted.FolderAllowed(QvTest::TempPath("hidden")));

    restricted.show();
    TBoxAnswerer answerer;
    auto* ok = Child<QPushButton>(restricted, "btnOk");
    // The message names the offending character, and the picker stays open so that the name can be
    // corrected.
    restricted.SetDirectory(QvTest::TempDir() + "/a<b");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "Cannot use the < character in the name.");
    EXPECT_TRUE(restricted.isVisible());

    // Neither "new" nor "books" exists yet. OK creates the whole path without asking, so the
    // number of boxes stays at one.
    const QString made = QvTest::TempDir() + "/new/books";
    restricted.SetDirectory(made);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(answerer.Shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(restricted.result(), 1);
}

} // namespace
