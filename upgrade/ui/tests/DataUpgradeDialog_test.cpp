/*
 * Tests the upgrade window by sending it the pipeline's signals and reading back its page, texts,
 * links and result. A fake pipeline only counts calls, so each test plays the phases and the
 * ending itself, while the fake logging writes a real file for the window to follow.
 * DataUpgradeDialog builds the window directly; DataUpgradeRegistration gets it through the
 * container. Both walk the same table of endings through Finish, one checking the window's result
 * and the other the offer's answer.
 */
#include "upgrade/ui/Qv.DataUpgrade.UIRegistration.h"
#include "upgrade/ui/Qv.UI.DataUpgrade.h"

#include "core/base/AVersionInfoP.h"
#include "core/log/Qv.Log.Tail.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "platform/os/DesktopLauncher.h"
#include "testing/QvTest.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

namespace S = QvUpgradeSignals;

// Stands for the pipeline: records what the window asks of it and, like the pipeline, says
// that a cancel was requested.
class TFakeUpgrade : public IQvDataUpgrade
{
public:
    void UpgradeData() override { ++Upgrades; }
    void Cancel() override
    {
        // Only the request is announced. The ending does not follow by itself: a test has to send
        // S::Cancelled.
        ++Cancels;
        TQvSignalClient().SendSignal(QLatin1String(S::CancelRequested));
    }
    int Upgrades = 0;
    int Cancels = 0;
};

class TFileLogger : public IQvUpgradeLogger
{
public:
    explicit TFileLogger(QString aFile)
        : FFile(std::move(aFile))
    {}
    void Log(TLogLevel, const QString& aText) override
    {
        QFile file(FFile);
        // Opening creates a missing file but not a missing folder, so this fails if a line is
        // logged before the window has made the folder.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write((aText + QStringLiteral("\r\n")).toUtf8());
    }

private:
    QString FFile;
};

// The upgrade log in the test's own folder, in a folder the window has to make.
class TFakeLogging : public IQvDataUpgradeLogging
{
public:
    std::shared_ptr<IQvUpgradeLogger> GetLogger() override
    {
        // Each call makes a new logger, but all of them append to the same file, so what a test
        // logs reaches the file the window follows.
        return std::make_shared<TFileLogger>(File);
    }
    QString GetLogFilename() override { return File; }
    QString File = QvTest::TempDir() + QStringLiteral("/Logs/20240131_0930_Version11.9_Farm_"
                                                      "QvUpgrade.log");
};

std::shared_ptr<IQvVersionInfo> ProgramVersion()
{
    // The window's texts use this version in two forms: "Quorvel 11.9" for the upgrade and
    // "Quorvel 11" for the program that opens the books afterwards.
    auto info = std::make_shared<TQvVersionInfo>(11, 9, 0, 0);
    info->SetProductName(QStringLiteral("Quorvel"));
    return info;
}

// The outcome of S::Complete travels in aText, "-1" or "0". aValue carries the stage number of
// S::StageStarted or S::NotRestored, and stays -1 otherwise.
void Send(const char* aSignal, const QString& aText = QString(), int aValue = -1)
{
    TQvSignalClient().SendSignal(QLatin1String(aSignal), aText, aValue, nullptr);
}

void ClickLink(QWidget& aForm, const char* aName)
{
    // Emits the label's signal directly, so it works on a disabled or hidden link too. Tests that
    // care about those states check them separately.
    emit Child<QLabel>(aForm, aName)->linkActivated(QStringLiteral("#"));
}

bool Shown(const QWidget& aForm, const char* aName)
{
    // isHidden() looks at the control's own state. isVisible() would also be false for a control
    // whose page or window is not showing.
    return !Child<QWidget>(aForm, aName)->isHidden();
}

// How the window ends: the pipeline's ending signal (none: the user leaves the start page), the
// control the user takes, the window's result and what the session's offer answers.
struct TEnding
{
    // Null when the window is left from the start page, before any upgrade.
    const char* Signal;
    QString Text;
    const char* Control;
    int Result;
    int Offer;
};
// Success has two ways out, told apart only by the control: btnDone gives result 6 and offer 1,
// lnkSkipIntegrityCheck gives result 7 and offer 2. The other endings all give offer 0, whether
// their result is 5 or 2.
const TEnding Endings[] = {
    {S::Complete, "-1", "btnDone", 6, 1},
    {S::Complete, "-1", "lnkSkipIntegrityCheck", 7, 2},
    {S::EndedWithError, "The disk is full.", "btnErrorDone", 5, 0},
    {S::Cancelled, "", "btnCanceledDone", 2, 0},
    {nullptr, "", "lnkCancel", 2, 0},
};

void Finish(TfrmDataUpgrade& aForm, const TEnding& aEnding)
{
    // The signal comes first, because it brings up the page that holds the control.
    if (aEnding.Signal)
        Send(aEnding.Signal, aEnding.Text);
    // The control's type decides how it is used: a push button gets a mouse click, and a name that
    // matches no push button is taken for a link label.
    if (auto* button = aForm.findChild<QPushButton*>(QLatin1String(aEnding.Control)))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        ClickLink(aForm, aEnding.Control);
}

class DataUpgradeDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new fake for each window, so the counts start at 0 again when a test calls TearDown
        // and SetUp in a loop.
        Upgrade = std::make_shared<TFakeUpgrade>();
        // No ending in the table uses -1, so it means that the window has not finished.
        Result = -1;
        Form = new TfrmDataUpgrade(nullptr, ProgramVersion(), std::make_shared<TQvSignalClient>(),
                                   Upgrade, Logging, QStringLiteral("Smith & Co."));
        QObject::connect(Form, &QDialog::finished, [this](int aResult) { Result = aResult; });
        Form->show();
    }
    // Form is a QPointer, which becomes null when the window is deleted, so deleting here does
    // nothing if the window is already gone.
    void TearDown() override { delete Form.data(); }

    QString Page() const
    {
        return Child<QStackedWidget>(*Form, "pgMain")->currentWidget()->objectName();
    }
    QString Text(const char* aName) const
    {
        // Memos are tried first, as they have no text(). Their line breaks read back as a plain
        // \n, whatever was put in.
        if (auto* memo = Form->findChild<QPlainTextEdit*>(QLatin1String(aName)))
            return memo->toPlainText();
        return Child<QLabel>(*Form, aName)->text();
    }
    void StartUpgrade()
    {
        QTest::mouseClick(Child<QPushButton>(*Form, "btnStart"), Qt::LeftButton);
    }

    std::shared_ptr<TFakeUpgrade> Upgrade = std::make_shared<TFakeUpgrade>();
    // Not replaced by SetUp, unlike Upgrade: all the windows of one test share one log file.
    std::shared_ptr<TFakeLogging> Logging = std::make_shared<TFakeLogging>();
    QPointer<TfrmDataUpgrade> Form;
    int Result = -1;
};

TEST_F(DataUpgradeDialog, OpensOnTheStartPageSayingWhatTheUpgradeDoes)
{
    EXPECT_EQ(Form->windowTitle(), "Quorvel Upgrade");
    EXPECT_EQ(Page(), "tabStart");
    EXPECT_EQ(Text("lblDatasetName"), "Smith & Co.");
    EXPECT_EQ(Text("lblVersion"), "Upgrade to Quorvel 11.9");
    EXPECT_EQ(Text("memStart"),
              "This will upgrade Smith & Co. to Quorvel 11.9. After the upgrade, this set of books "
              "and all its data will be accessible in Quorvel 11. You will not be able to open "
              "this set of books in a previous version of Quorvel.");
    EXPECT_EQ(Text("memSuccess"),
              "Smith & Co. has been successfully upgraded to Quorvel 11.9.\n\nIt's advised to "
              "perform an integrity check to ensure the correct operation of the set of books in "
              "the new version.");
    EXPECT_EQ(Text("memCanceled"),
              "Upgrade cancelled. The set of books has been restored to its original state.");
    EXPECT_EQ(Text("lblProgress"),
              "This process can take several minutes for large sets of books.");
    // Before the start the window can be left but there is nothing to skip and no log to open.
    EXPECT_TRUE(Shown(*Form, "lnkCancel"));
    EXPECT_FALSE(Shown(*Form, "lnkSkipIntegrityCheck"));
    EXPECT_FALSE(Shown(*Form, "lnkUpgradeLog"));
    // Without a close button in the title bar, the user leaves through the window's own controls.
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowCloseButtonHint);

    // The headings are green and red, not the other way round.
    const struct
    {
        const char* Name;
        int PointSize;
        QColor Colour;
    } headings[] = {{"lblSuccess", 24, QColor(0, 0x80, 0)},
                    {"lblError", 20, QColor(0xFF, 0, 0)},
                    {"lblCanceled", 24, QColor(0xFF, 0, 0)}};
    for (const auto& h : headings) {
        auto* label = Child<QLabel>(*Form, h.Name);
        EXPECT_EQ(label->font().pointSize(), h.PointSize) << h.Name;
        // WindowText is the palette role a QLabel draws its text in.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), h.Colour) << h.Name;
    }
}

TEST_F(DataUpgradeDialog, EachSignalShowsItsPageAndText)
{
    const QString cancelling = QStringLiteral("Cancelling the upgrade. This can take several "
                                              "minutes for large sets of books.");
    const QString failed =
        QStringLiteral("There was an error during the upgrade process and this set of books has "
                       "been restored to its original state. If ths issue continues, please "
                       "contact Morvane support.\n\nError: The disk is full.");
    const QString restoreError = QStringLiteral(
        "Error restoring file(s): /farm/Dataset.sqlite\r\nThe snapshot of this set of books lies "
        "in /kept/FFSAVE1.");
    // The error is sent with \r\n but read back from a memo, so the expected text has \n. The
    // replacement works on a copy, because restoreError itself is what the case sends.
    const QString notRestored =
        QStringLiteral("There was an error during the upgrade process and this set of books "
                       "could not be restored to its original state. Its snapshot is kept, and "
                       "the next upgrade of this set of books puts it back first. If ths issue "
                       "continues, please contact Morvane support.\n\nError: ") +
        QString(restoreError).replace("\r\n", "\n");
    struct TCase
    {
        const char* Signal;
        QString Text;
        int Value;
        const char* Page;
        const char* Control; // whose text the signal sets
        QString Shows;
        // A QProgressBar with both ends at 0 shows a moving busy bar; the other cases expect a
        // maximum of 100.
        bool Marquee;
        bool LogLink;
        bool CancelLink;
        bool SkipLink;
    };
    // Each row is the effect of one signal on a window that has just been started. For
    // S::StageStarted the value picks the text: 1 is pre migration, 2 post migration and 3 the
    // migration itself, so the numbers do not follow the order the texts suggest.
    const TCase cases[] = {
        {S::SnapshotStarted, "", -1, "tabProgress", "lblProgress",
         "Creating a snapshot of this set of books before upgrading.", true, false, true, false},
        {S::StageStarted, "", 1, "tabProgress", "lblProgress", "Performing pre migration.", true,
         false, true, false},
        {S::StageStarted, "", 2, "tabProgress", "lblProgress", "Performing post migration.", true,
         false, true, false},
        {S::StageStarted, "", 3, "tabProgress", "lblProgress", "Performing migration.", true, false,
         true, false},
        {S::MigrationStarted, "", -1, "tabProgress", "lblProgress",
         "Migrating the database structure.", false, false, true, false},
        {S::RestoreStarted, "", -1, "tabProgress", "lblProgress",
         "Restoring the snapshot for this set of books.", true, false, true, false},
        {S::CancelRequested, "", -1, "tabProgress", "lblProgress", cancelling, false, false, true,
         false},
        {S::Error, "The disk is full.", -1, "tabProgress", "memError", "", false, false, true,
         false},
        {S::Complete, "-1", -1, "tabSuccess", "lblSuccess", "Success", false, true, false, true},
        {S::Complete, "0", -1, "tabError", "lblError", "Upgrade Unsuccessful", false, true, false,
         false},
        {S::EndedWithError, "The disk is full.", -1, "tabError", "memError", failed, false, true,
         false, false},
        {S::EndedWithError, restoreError, S::NotRestored, "tabError", "memError", notRestored,
         false, true, false, false},
        {S::Cancelled, "", -1, "tabCanceled", "lblCanceled", "Cancelled", false, false, false,
         false},
    };
    for (const TCase& c : cases) {
        const std::string name = std::string(c.Signal) + " " + std::to_string(c.Value);
        // A new window for each case, so that no page, link or bar setting is left over from the
        // signal before.
        TearDown();
        SetUp();
        StartUpgrade();
        Send(c.Signal, c.Text, c.Value);
        EXPECT_EQ(Page(), c.Page) << name;
        EXPECT_EQ(Text(c.Control), c.Shows) << name;
        EXPECT_EQ(Child<QProgressBar>(*Form, "pbarMain")->maximum(), c.Marquee ? 0 : 100) << name;
        EXPECT_EQ(Shown(*Form, "lnkUpgradeLog"), c.LogLink) << name;
        EXPECT_EQ(Shown(*Form, "lnkCancel"), c.CancelLink) << name;
        EXPECT_EQ(Shown(*Form, "lnkSkipIntegrityCheck"), c.SkipLink) << name;
        // Even an ending signal only changes the page. The window finishes when the user takes a
        // control on it.
        EXPECT_EQ(Result, -1) << name << ": the window stays open";
    }
    // The fake is the one from the last SetUp, so this covers the last case alone.
    EXPECT_EQ(Upgrade->Upgrades, 1);
}

TEST_F(DataUpgradeDialog, EachEndingClosesWithItsResult)
{
    for (const TEnding& c : Endings) {
        TearDown();
        SetUp();
        // Cancel on the start page starts nothing.
        if (c.Signal)
            StartUpgrade();
        Finish(*Form, c);
        EXPECT_EQ(Result, c.Result) << c.Control;
        // Leaving from the start page must not have started the pipeline, hence 0 for the row
        // without a signal.
        EXPECT_EQ(Upgrade->Upgrades, c.Signal ? 1 : 0) << c.Control;
        // On the start page lnkCancel closes the window and asks nothing of the pipeline. The same
        // link calls Cancel once the upgrade runs.
        EXPECT_EQ(Upgrade->Cancels, 0) << c.Control;
    }
    // Escape does not leave the window some other way.
    TearDown();
    // The last ending closed its window, so the key needs a new one.
    SetUp();
    // A plain QDialog rejects on Escape and emits finished with 0, which would show in Result.
    QTest::keyClick(Form, Qt::Key_Escape);
    EXPECT_EQ(Result, -1);
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(DataUpgradeDialog, CancelDuringTheUpgradeWaitsForThePipelinesEnding)
{
    StartUpgrade();
    Send(S::StageStarted, QString(), 1);
    // With the upgrade running, the link asks the pipeline to cancel and leaves the window open.
    ClickLink(*Form, "lnkCancel");
    EXPECT_EQ(Upgrade->Cancels, 1);
    // Disabled, so the user cannot ask a second time while the first request is being carried out.
    EXPECT_FALSE(Child<QLabel>(*Form, "lnkCancel")->isEnabled());
    EXPECT_EQ(Text("lblProgress"), "Cancelling the upgrade. This can take several minutes for "
                                   "large sets of books.");
    // A phase still running shows itself; the link stays disabled.
    Send(S::RestoreStarted);
    EXPECT_EQ(Page(), "tabProgress");
    EXPECT_FALSE(Child<QLabel>(*Form, "lnkCancel")->isEnabled());
    EXPECT_EQ(Result, -1);

    // Only the pipeline's own ending moves the window off the progress page; the request alone did
    // not.
    Send(S::Cancelled);
    EXPECT_EQ(Page(), "tabCanceled");
    EXPECT_FALSE(Shown(*Form, "lnkCancel"));
    // A cancelled upgrade offers no log, whereas a completed or failed one does.
    EXPECT_FALSE(Shown(*Form, "lnkUpgradeLog"));
}

TEST_F(DataUpgradeDialog, TheLogGrowsOnTheProgressPageAndStopsAtTheEnd)
{
    auto* memLog = Child<QPlainTextEdit>(*Form, "memLog");
    // The window was given the same Logging, so lines written here land in the file it reads.
    const std::shared_ptr<IQvUpgradeLogger> log = Logging->GetLogger();
    // Has to come before the first line is logged, as the logger cannot create the folder itself.
    StartUpgrade();
    log->Info(QStringLiteral("Data upgrade started. 11.0 to 11.9"));
    ASSERT_TRUE(WaitFor([&] { return memLog->toPlainText().contains("started"); }));
    // The logger ends its line with \r\n, yet the memo shows no empty line after it.
    EXPECT_EQ(memLog->toPlainText(), "Data upgrade started. 11.0 to 11.9");

    // Later phases show the page again; what was read is not read twice.
    Send(S::SnapshotStarted);
    Send(S::StageStarted, QString(), 1);
    log->Info(QStringLiteral("Running Budget Tables"));
    ASSERT_TRUE(WaitFor([&] { return memLog->toPlainText().contains("Budget"); }));
    // An exact comparison: had a later phase started reading from the top again, the first line
    // would appear twice.
    EXPECT_EQ(memLog->toPlainText(), "Data upgrade started. 11.0 to 11.9\nRunning Budget Tables");

    Send(S::Complete, QStringLiteral("-1"));
    log->Info(QStringLiteral("after the end"));
    // Polled by hand, a tail still following would read the line at once.
    auto* tail = Form->findChild<TQvLogTail*>(QStringLiteral("LogTail"));
    ASSERT_NE(tail, nullptr);
    tail->Poll();
    EXPECT_FALSE(memLog->toPlainText().contains("after the end"));
}

TEST_F(DataUpgradeDialog, TheLogLinkOpensThisUpgradesLog)
{
    QList<QUrl> opened;
    // Records the address and reports success, so no desktop program is started.
    QvOs::SetLauncher([&opened](const QvOs::TLaunchRequest& aRequest) {
        opened << aRequest.Url;
        return true;
    });
    // The launcher holds a reference to the local list, so it must be taken out again before this
    // test returns, however it ends.
    const auto restore = qScopeGuard([] { QvOs::SetLauncher({}); });
    StartUpgrade();
    Send(S::EndedWithError, QStringLiteral("The disk is full."));
    ClickLink(*Form, "lnkUpgradeLog");
    // Exactly one launch, of the very file the logging names.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(Logging->File)});
}

TEST_F(DataUpgradeDialog, AStepsQuestionIsAnsweredThroughTheOpenWindow)
{
    TQvUpgradeQuestion question;
    question.DialogType = mtWarning;
    question.Title = QStringLiteral("Some files could not be matched");
    question.Text = QStringLiteral("Keep them in DetachedFiles?");
    question.YesCaption = QStringLiteral("Continue the upgrade");
    question.NoCaption = QStringLiteral("Cancel the upgrade");
    // Differs from both the 7 of btnNo and the 2 passed to Ask, so each result below shows where
    // it came from.
    question.DefaultResult = 6;
    auto askFromPool = [&question] {
        // Ask runs on a pool thread while this thread goes on handling events in WaitFor, which
        // lets the window show its box. Taking the result straight away would block the thread the
        // box needs.
        QFuture<int> answer =
            QtConcurrent::run([question] { return TQvDataUpgradePrompt::Ask(question, 2); });
        EXPECT_TRUE(WaitFor([&] { return answer.isFinished(); }));
        return answer.result();
    };

    TBoxAnswerer boxes;
    boxes.Answers = {"btnNo"};
    StartUpgrade();
    // 7 is the answer of btnNo, so it came from the box and not from the default or the fallback.
    EXPECT_EQ(askFromPool(), 7);
    ASSERT_EQ(boxes.Shown.size(), 1U);
    EXPECT_EQ(boxes.Last().Title, question.Title);
    EXPECT_EQ(boxes.Last().Text, question.Text);
    EXPECT_TRUE(boxes.Last().Buttons.join('|').contains("Cancel the upgrade"));

    // Once the window is closed nobody is asked.
    Send(S::Cancelled);
    QTest::mouseClick(Child<QPushButton>(*Form, "btnCanceledDone"), Qt::LeftButton);
    // With no window to ask through, Ask gives back its second argument, 2, and not the question's
    // DefaultResult of 6.
    EXPECT_EQ(askFromPool(), 2);
    EXPECT_EQ(boxes.Shown.size(), 1U);
}

// The container's window is made from the container's services, in the order the window needs
// them; the session's offer reads its result.
class DataUpgradeRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each delegate notes its name when the container calls it, so Resolved ends up holding
        // the order in which the services were made.
        Container.RegisterType<IQvVersionInfo, TQvVersionInfo>().AsTransient().DelegateTo([this] {
            Resolved << "version";
            // ProgramVersion returns the interface, while the delegate has to supply the
            // registered class.
            return std::dynamic_pointer_cast<TQvVersionInfo>(ProgramVersion());
        });
        Container.RegisterType<IQvSignalClient, TQvSignalClient>().AsTransient().DelegateTo([this] {
            Resolved << "signals";
            return std::make_shared<TQvSignalClient>();
        });
        Container.RegisterType<IQvDataUpgrade, TFakeUpgrade>().AsTransient().DelegateTo([this] {
            Resolved << "upgrade";
            // Hands out the fixture's own fake although the registration is transient, so that the
            // test can read its counts.
            return Upgrade;
        });
        Container.RegisterType<IQvDataUpgradeLogging, TFakeLogging>().AsTransient().DelegateTo(
            [this] {
                Resolved << "logging";
                return Logging;
            });
        // The module under test is loaded beside the fakes, and Build comes after every
        // registration.
        TDataUpgradeUIRegistrationModule().Load(Container);
        Container.Build();
    }

    TContainer Container;
    QStringList Resolved;
    std::shared_ptr<TFakeUpgrade> Upgrade = std::make_shared<TFakeUpgrade>();
    std::shared_ptr<TFakeLogging> Logging = std::make_shared<TFakeLogging>();
};

TEST_F(DataUpgradeRegistration, TheFactoryMakesTheWindowOverItsOwnerFromTheContainer)
{
    QWidget owner;
    // The owner deletes the window as its child, so the test only watches it through a QPointer.
    QPointer<TfrmDataUpgrade> form = (*Container.Resolve<TDataUpgradeDialogFactory>())(&owner);
    ASSERT_TRUE(form);
    EXPECT_EQ(Resolved, QStringList({"version", "signals", "upgrade", "logging"}));
    EXPECT_EQ(form->parentWidget(), &owner);
    QTest::mouseClick(Child<QPushButton>(*form, "btnStart"), Qt::LeftButton);
    EXPECT_EQ(Upgrade->Upgrades, 1);
    // The fake pipeline logs nothing and neither does this test, so the file is there because the
    // window was started.
    EXPECT_TRUE(QFileInfo::exists(Logging->File)) << "the window follows the container's log";
}

TEST_F(DataUpgradeRegistration, TheOfferAnswersWhatTheSessionDoesNext)
{
    for (const TEnding& c : Endings) {
        // Set up before the call, because OfferDataUpgrade answers only after the window has been
        // closed.
        WhenShown<TfrmDataUpgrade>([&c](TfrmDataUpgrade& form) { Finish(form, c); });
        EXPECT_EQ(OfferDataUpgrade(Container, nullptr), c.Offer) << c.Control;
    }
    // The window freed itself each time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The windows were made without an owner, so one that was left over would be in this list even
    // while hidden.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) {
        return qobject_cast<TfrmDataUpgrade*>(w) != nullptr;
    }));
}

} // namespace
