#include "upgrade/ui/Qv.Check.UIRegistration.h"
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"
#include "upgrade/ui/Qv.UI.IntegrityCheckErrors.h"

#include "testing/QvTest.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/CheckTestSupport.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <map>

namespace {

using R = TRecordCheck;

// What the test gives the stand-in of one registration before the container makes it.
struct TScript
{
    std::vector<R::TRecord> Records;
    // Before the walk, with the check's progress callback already set.
    std::function<void(TRecordCheck&)> Before;
    std::function<void(int aPosition)> OnRecord;
};

std::map<int, TScript>& Scripts()
{
    static std::map<int, TScript> scripts;
    return scripts;
}

std::map<int, TRecordCheck*>& Made()
{
    static std::map<int, TRecordCheck*> made;
    return made;
}

template <int N> class TStandIn : public TRecordCheck
{
public:
    TStandIn()
        : TRecordCheck(Scripts()[N].Records)
    {
        OnRecord = Scripts()[N].OnRecord;
        Made()[N] = this;
    }
    ~TStandIn() override
    {
        if (Made()[N] == this)
            Made().erase(N);
    }
    TStandIn(const TStandIn&) = delete;
    TStandIn& operator=(const TStandIn&) = delete;

protected:
    bool ExecuteInternal() override
    {
        if (Scripts()[N].Before)
            Scripts()[N].Before(*this);
        return TRecordCheck::ExecuteInternal();
    }
};

enum TStandInId { Dissections = 1, GstLinks, Balances, Reconciliation };

// Acts on the shown dialog once it shows aStatus with no run under way. The look of WhenShown
// can fall inside a run, in the events its progress lets through; a wait there for the run's
// end would wait on itself, so the look is only tried again later.
void WhenDone(const QString& aStatus, const std::function<void(TfrmIntegrityCheck&)>& aAct)
{
    WhenShown<TfrmIntegrityCheck>([aStatus, aAct](TfrmIntegrityCheck& aForm) {
        const bool idle = aForm.findChild<QPushButton*>("btnStart")->isEnabled();
        if (idle && aForm.findChild<QLabel*>("pnlStatus")->text() == aStatus)
            aAct(aForm);
        else
            WhenDone(aStatus, aAct);
    });
}

// Longer than the look of WhenShown takes to come round, so that it falls inside the run.
void OutlastTheLook()
{
    QThread::msleep(60);
}

class IntegrityCheckDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scripts().clear();
        for (int id : {Dissections, GstLinks, Balances, Reconciliation})
            Scripts()[id].Records = {R::Ok, R::Ok};
    }

    // The container as the program fills it, with stand-ins in place of the financial checks.
    void BuildContainer()
    {
        Container = std::make_unique<TContainer>();
        TContainer& container = *Container;
        const auto fin = TQuorvelModules::qmFinancial;
        const QString transactions = QStringLiteral("Transactions");
        RegisterIntegrityCheck<TStandIn<Dissections>>(container, fin, transactions,
                                                      QStringLiteral("Dissections"));
        RegisterIntegrityCheck<TStandIn<GstLinks>>(container, fin, QStringLiteral("Check GST"),
                                                   QStringLiteral("GST Links"));
        RegisterIntegrityCheck<TStandIn<Balances>>(container, fin, transactions,
                                                   QStringLiteral("Transaction Balances"));
        RegisterIntegrityCheck<TStandIn<Reconciliation>>(container, fin, transactions,
                                                         QStringLiteral("Reconciliation"));
        TQvChecksRegModule().Load(container);
        TIntegrityCheckUIRegistrationModule().Load(container);
        container.Build();
    }

    std::unique_ptr<TfrmIntegrityCheck> NewForm()
    {
        BuildContainer();
        auto form = std::make_unique<TfrmIntegrityCheck>(
            nullptr, Container->Resolve<IIntegrityCheckProvider>());
        form->show();
        return form;
    }

    static QTreeWidget& Tree(QWidget& aForm) { return *Child<QTreeWidget>(aForm, "vTree"); }
    static QString Text(QWidget& aForm, const char* aName)
    {
        if (auto* button = aForm.findChild<QAbstractButton*>(QLatin1String(aName)))
            return button->text();
        return Child<QLabel>(aForm, aName)->text();
    }
    static bool Enabled(QWidget& aForm, const char* aName)
    {
        return Child<QWidget>(aForm, aName)->isEnabled();
    }
    static void Click(QWidget& aForm, const char* aName)
    {
        QTest::mouseClick(Child<QPushButton>(aForm, aName), Qt::LeftButton);
    }

    // Every row as "name: result", children indented, in tree order.
    static QStringList Results(QWidget& aForm)
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(&Tree(aForm)); *it; ++it) {
            int depth = 0;
            for (auto* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            rows << QString(qsizetype(depth) * 2, u' ') + (*it)->text(0) + QStringLiteral(": ") +
                        (*it)->text(1);
        }
        return rows;
    }

    static QTreeWidgetItem* Row(QWidget& aForm, const QString& aName)
    {
        const auto found = Tree(aForm).findItems(aName, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << aName.toStdString();
        return found.value(0);
    }

    std::unique_ptr<TContainer> Container;
};

TEST_F(IntegrityCheckDialogTest, OpensWithEveryCheckTickedAndNotRun)
{
    auto form = NewForm();
    EXPECT_EQ(form->windowTitle(), "Quorvel Data Integrity Check");
    EXPECT_EQ(Text(*form, "pnlStatus"), "Ready");
    EXPECT_EQ(Text(*form, "btnStart"), "Run Checks");
    EXPECT_EQ(Text(*form, "btnClose"), "&Close");
    EXPECT_TRUE(Enabled(*form, "btnStart"));
    EXPECT_FALSE(Enabled(*form, "btnShowErrors"));
    EXPECT_TRUE(Tree(*form).isHidden()) << "the advanced panel starts collapsed";
    EXPECT_EQ(
        Results(*form),
        QStringList({"Financial: Not Run", "  Transactions: Not Run", "    Dissections: Not Run",
                     "    Transaction Balances: Not Run", "    Reconciliation: Not Run",
                     "  Check GST: Not Run", "    GST Links: Not Run"}));
    for (QTreeWidgetItemIterator it(&Tree(*form)); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Checked) << (*it)->text(0).toStdString();

    // Opening the panel shows the tree; unticking every row leaves nothing to run.
    QTest::mouseClick(Child<QToolButton>(*form, "catTreeHeader"), Qt::LeftButton);
    EXPECT_FALSE(Tree(*form).isHidden());
    Row(*form, "Financial")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Row(*form, "GST Links")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(Enabled(*form, "btnStart"));
    Row(*form, "GST Links")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Enabled(*form, "btnStart"));
}

// A category whose checks partly ran is not passed; the one check that found something fails
// its category and module.
TEST_F(IntegrityCheckDialogTest, ARunShowsEachRowsResultAndTheErrorCount)
{
    Scripts()[Reconciliation].Records = {R::Ok, R::Error};
    auto form = NewForm();
    Row(*form, "Transaction Balances")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Row(*form, "Transactions")->checkState(0), Qt::PartiallyChecked);
    Click(*form, "btnStart");
    EXPECT_EQ(Results(*form),
              QStringList({"Financial: Failed", "  Transactions: Failed", "    Dissections: Passed",
                           "    Transaction Balances: Not Run", "    Reconciliation: Failed",
                           "  Check GST: Passed", "    GST Links: Passed"}));
    EXPECT_EQ(Row(*form, "Dissections")->background(1).color(), QColor(0, 128, 0));
    EXPECT_EQ(Row(*form, "Reconciliation")->background(1).color(), QColor(255, 0, 0));
    EXPECT_EQ(Text(*form, "pnlStatus"), "1 Error(s)");
    EXPECT_EQ(Child<QLabel>(*form, "pnlStatus")->palette().color(QPalette::WindowText),
              QColor(0xE6, 0, 0));
    EXPECT_TRUE(Enabled(*form, "btnShowErrors"));
    EXPECT_EQ(form->ErrorCount(), 1);
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(Made()[Balances]->Runs(), 0);

    // The partly ran category stays "Not Run" once nothing in it failed.
    Scripts()[Reconciliation].Records = {R::Ok};
    Made()[Reconciliation]->SetRecords({R::Ok});
    Click(*form, "btnStart");
    EXPECT_EQ(Row(*form, "Transactions")->text(1), "Not Run");
    EXPECT_EQ(Row(*form, "Reconciliation")->text(1), "Passed");
    EXPECT_EQ(Text(*form, "pnlStatus"), "No Errors");
    EXPECT_FALSE(Enabled(*form, "btnShowErrors"));
    EXPECT_EQ(form->ErrorCount(), 0);
}

TEST_F(IntegrityCheckDialogTest, TheErrorLogListsEachErrorsCodeAndDescriptionAndCopiesThem)
{
    Scripts()[Dissections].Records = {R::Error};
    Scripts()[Balances].Records = {R::Throws};
    auto form = NewForm();
    Click(*form, "btnStart");
    ASSERT_EQ(form->ErrorCount(), 2);
    const QString expected = QStringLiteral("Error Code: 21 ------------\n"
                                            "\n"
                                            "Record: 1\n"
                                            "\n"
                                            "Error Code: 999 ------------\n"
                                            "\n"
                                            "Unhandled Exception - Transaction Balances\n"
                                            "record 1 cannot be read\n");
    QApplication::clipboard()->clear();
    bool shown = false;
    WhenShown<TfrmErrorLog>([&](TfrmErrorLog& log) {
        shown = true;
        EXPECT_EQ(log.windowTitle(), "Quorvel Data Integrity Errors");
        EXPECT_EQ(Text(log, "lblErrorCount"), "2 Error(s)");
        EXPECT_EQ(Child<QPlainTextEdit>(log, "mErrors")->toPlainText(), expected);
        EXPECT_EQ(Text(log, "btnCopy"), "Copy Errors To Clipboard");
        Click(log, "btnCopy");
        Click(log, "btnClose");
    });
    Click(*form, "btnShowErrors");
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

// A check with nothing to walk says so with a total of 0, and the link check counts 1000 of
// it: the bar stands full rather than dividing by nothing or running past its end.
TEST_F(IntegrityCheckDialogTest, TheBarFollowsTheProgressWithinItsEnds)
{
    auto form = NewForm();
    auto* bar = Child<QProgressBar>(*form, "pBar");
    QStringList seen;
    auto look = [&] {
        seen << QStringLiteral("%1 %2 %3")
                    .arg(bar->value())
                    .arg(bar->text())
                    .arg(bar->isTextVisible());
    };
    Scripts()[Dissections].Records.clear();
    Scripts()[Dissections].Before = [&](TRecordCheck& check) {
        check.Progress(0, 0);
        look();
        check.Progress(1000, 0);
        look();
    };
    Made()[Dissections]->SetRecords({});
    Scripts()[Balances].Records = std::vector<R::TRecord>(400, R::Ok);
    Made()[Balances]->SetRecords(Scripts()[Balances].Records);
    Made()[Balances]->OnRecord = [&](int aPosition) {
        if (aPosition == 200)
            look();
    };
    Click(*form, "btnStart");
    EXPECT_EQ(seen, QStringList({"100 0 / 0 1", "100 1000 / 0 1", "50 200 / 400 1"}));
    EXPECT_EQ(Row(*form, "Dissections")->text(1), "Passed");
    EXPECT_EQ(bar->value(), 100);
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(Text(*form, "pnlStatus"), "No Errors");
}

// The click reaches the dialog from the progress of the running check; the check ends at its
// next test, keeping what it found, and nothing after it runs.
TEST_F(IntegrityCheckDialogTest, StopDuringTheThirdCheckLeavesTheLaterChecksNotRun)
{
    auto form = NewForm();
    Made()[Reconciliation]->SetRecords([] {
        std::vector<R::TRecord> records(300, R::Ok);
        records[9] = R::Error;
        return records;
    }());
    QStringList whileRunning;
    Made()[Reconciliation]->OnRecord = [&](int aPosition) {
        if (aPosition != 50)
            return;
        whileRunning << Text(*form, "pnlStatus") << Text(*form, "btnClose")
                     << QString::number(Enabled(*form, "btnStart"));
        QMetaObject::invokeMethod(
            form.get(), [&] { Click(*form, "btnClose"); }, Qt::QueuedConnection);
    };
    Click(*form, "btnStart");
    EXPECT_EQ(whileRunning, QStringList({"Checking Reconciliation...", "Stop", "0"}));
    EXPECT_EQ(Made()[Reconciliation]->Examined(), 100) << "stopped at the next progress";
    EXPECT_EQ(Made()[GstLinks]->Runs(), 0);
    EXPECT_EQ(Results(*form),
              QStringList({"Financial: Failed", "  Transactions: Failed", "    Dissections: Passed",
                           "    Transaction Balances: Passed", "    Reconciliation: Failed",
                           "  Check GST: Not Run", "    GST Links: Not Run"}));
    EXPECT_TRUE(form->Terminated());
    EXPECT_EQ(Text(*form, "btnClose"), "&Close");
    EXPECT_TRUE(form->isVisible());

    // The next run clears the request and runs everything again.
    Made()[Reconciliation]->OnRecord = {};
    Click(*form, "btnStart");
    EXPECT_FALSE(form->Terminated());
    EXPECT_EQ(Made()[GstLinks]->Runs(), 1);
}

TEST_F(IntegrityCheckDialogTest, AutoCloseClosesTheDialogOnlyAfterARunWithoutErrors)
{
    for (const bool withError : {false, true}) {
        Scripts()[GstLinks].Records = {withError ? R::Error : R::Ok};
        auto form = NewForm();
        form->SetAutoClose(true);
        Click(*form, "btnStart");
        QTest::qWait(30);
        EXPECT_EQ(form->isVisible(), withError) << withError;
    }
}

// A forced run starts when the dialog opens, with nothing to untick; whether it can be stopped
// or skipped is the caller's.
TEST_F(IntegrityCheckDialogTest, AForcedRunStartsAtOnceAndIsStoppedOnlyWhereAllowed)
{
    struct TCase
    {
        bool AllowAbort;
        bool ShowIsOptional;
        QStringList WhileRunning; // caption, close button, whether it is enabled
    };
    const QString caption = QStringLiteral("Quorvel Data Integrity Check");
    const TCase cases[] = {
        {false, false, {caption, "Stop", "0"}},
        {false, true, {caption, "Stop", "0"}},
        {true, false, {caption, "Stop", "1"}},
        {true, true, {caption + " (optional)", "Skip", "1"}},
    };
    for (const TCase& c : cases) {
        QStringList whileRunning;
        bool panelHidden = false;
        Scripts()[Dissections].OnRecord = [&](int aPosition) {
            if (aPosition != 1)
                return;
            auto* form = qobject_cast<TfrmIntegrityCheck*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            whileRunning << form->windowTitle() << Text(*form, "btnClose")
                         << QString::number(Enabled(*form, "btnClose"));
            panelHidden = Child<QWidget>(*form, "CategoryPanelGroup1")->isHidden();
            OutlastTheLook();
        };
        TfrmIntegrityCheck form(nullptr, [&] {
            BuildContainer();
            return Container->Resolve<IIntegrityCheckProvider>();
        }());
        form.SetForceExecute(true);
        form.SetAllowAbort(c.AllowAbort);
        form.SetShowIsOptional(c.ShowIsOptional);
        WhenDone("No Errors", [](TfrmIntegrityCheck& aForm) { aForm.close(); });
        form.exec();
        EXPECT_EQ(whileRunning, c.WhileRunning) << c.AllowAbort << c.ShowIsOptional;
        EXPECT_TRUE(panelHidden);
    }
}

// The runner is what the callers see: the dialog over a fresh tree, its error count answered.
TEST_F(IntegrityCheckDialogTest, TheRunnerShowsTheDialogAndAnswersItsErrors)
{
    Scripts()[GstLinks].Records = {R::Error, R::Error};
    BuildContainer();
    int runs = 0;
    Scripts()[Dissections].Before = [&](TRecordCheck&) {
        ++runs;
        OutlastTheLook();
    };
    WhenDone("2 Error(s)", [&runs](TfrmIntegrityCheck& aForm) {
        // Closing the error log makes the forced dialog active again, and it runs once more.
        WhenShown<TfrmErrorLog>([](TfrmErrorLog& aLog) { aLog.close(); });
        Click(aForm, "btnShowErrors");
        EXPECT_TRUE(WaitFor([&] { return runs == 2 && Enabled(aForm, "btnStart"); }));
        aForm.close();
    });
    EXPECT_EQ(Container->Resolve<IIntegrityCheckRunner>()->Execute(nullptr, true), 2);
    EXPECT_EQ(runs, 2);
}

} // namespace
