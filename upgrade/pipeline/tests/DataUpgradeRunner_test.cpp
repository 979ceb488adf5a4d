/*
 * Runs the upgrade runner over scripted steps and checks which of them run, which result comes
 * back and which lines reach the log. A test fills TStepScript objects, registers them under
 * distinct TStep<N> classes and calls RunStage, which builds a new container, environment and
 * runner for that call. The registry is static and outlives a test, so it is emptied around each
 * one. The log belongs to the fixture, so a test that loops has to renew both before its next
 * round.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"

#include "core/signals/Qv.Service.SignalClient.h"
#include "platform/ioc/IocContainer.h"

#include <gtest/gtest.h>

using namespace UpgradeTest;

namespace {

// Distinct classes, so that each registers under a name of its own in the container.
template <int N> class TStep : public TScriptedStep
{
public:
    using TScriptedStep::TScriptedStep;
};

class RunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { TQvDataUpgradeRegistry::Clear(); }
    void TearDown() override { TQvDataUpgradeRegistry::Clear(); }

    template <int N>
    void Register(const QString& aName, const QString& aFrom, const QString& aTarget,
                  TQvDataUpgradeStage aStage, TStepScript& aScript)
    {
        // The factory keeps only this pointer, so the script must outlive RunStage. That also lets
        // a test read Runs from its own script afterwards.
        TStepScript* script = &aScript;
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep<N>>(
            aName, aFrom, aTarget, aStage,
            [script](TContainer&) { return std::make_unique<TStep<N>>(*script); });
    }

    // A runner over the registered steps, made through the container as the program makes it.
    std::shared_ptr<IQvDataUpgradeResult> RunStage(TQvDataUpgradeStage aStage,
                                                   const std::shared_ptr<IQvVersion>& aDataVersion)
    {
        TContainer container;
        // Load takes over what the registry holds at this moment, so steps must be registered
        // before RunStage is called, and Build comes after Load.
        TQvDataUpgradeItemRegistration().Load(container);
        container.Build();
        TQvDataUpgradeSessionFacts facts;
        facts.DataVersion = [aDataVersion] { return aDataVersion; };
        auto environment = std::make_shared<TQvDataUpgradeEnvironment>(
            nullptr, std::make_shared<TQvSignalClient>(), facts, nullptr);
        // The resolver borrows the container by pointer. That holds because the container is
        // declared before the runner and so is destroyed after it.
        TContainer* owner = &container;
        TQvDataUpgradeRunner runner(
            Logging,
            [owner](std::type_index aType) {
                // Steps are looked up by a name derived from their class, not by the display name
                // given to Register. Two steps of one class would share that name, hence the
                // number in TStep.
                return owner->Resolve<TQvDataUpgradeItem>(DataUpgradeStepServiceName(aType));
            },
            environment);
        EXPECT_EQ(runner.GetLogger(), Logging->Logger);
        return runner.RunStage(aStage);
    }

    QStringList Lines() const { return Logging->Logger->Lines(); }

    // Tests that loop put a new object here, so that Lines() holds one round only. RunStage reads
    // the pointer at each call and picks up the new one.
    std::shared_ptr<TMemoryLogging> Logging = std::make_shared<TMemoryLogging>();
};

// A stage with nothing registered still counts as succeeded, though its status is not durOk.
TEST_F(RunnerTest, StageWithoutStepsIsNotApplicableAndLogsBothLines)
{
    const auto result = RunStage(TQvDataUpgradeStage::dusPreDbMigration, Version(10, 0));
    EXPECT_TRUE(result->GetSucceeded());
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durNotApplicable);
    EXPECT_EQ(Lines(), QStringList({"I: Starting upgrade stage: dusPreDbMigration",
                                    "I: Finished upgrade stage: dusPreDbMigration"}));
}

TEST_F(RunnerTest, VersionBoundsFromInclusiveTargetExclusive)
{
    struct Case
    {
        const char* From;
        const char* Target;
        std::shared_ptr<IQvVersion> Data;
        bool Runs;
    } cases[] = {
        {"", "10.1", Version(10, 1), false},         // at the target
        {"", "10.1", Version(10, 1, 0, 5), false},   // past it by the build
        {"", "10.1", Version(10, 0, 9, 9), true},    // just below
        {"9.0", "10.1", Version(9, 0), true},        // at the from version
        {"9.0", "10.1", Version(8, 9, 9, 9), false}, // below it
        {" ", " ", Version(0, 0), true},             // no bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1..%2 at %3").arg(c.From, c.Target, c.Data->ToString()).toStdString());
        // The step of the previous round points at a script that went out of scope with that
        // round, so it must leave the registry before the stage runs again.
        TQvDataUpgradeRegistry::Clear();
        Logging = std::make_shared<TMemoryLogging>();
        TStepScript script;
        script.Run = [] { return ResultOf(TQvDataUpgradeStatus::durOk); };
        Register<1>("Bounded", c.From, c.Target, TQvDataUpgradeStage::dusPostDbMigration, script);
        const auto result = RunStage(TQvDataUpgradeStage::dusPostDbMigration, c.Data);
        EXPECT_EQ(script.Runs, c.Runs ? 1 : 0);
        // Skipping by version leaves the stage at durOk, unlike a stage with no steps at all,
        // which gives durNotApplicable.
        EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
        EXPECT_EQ(Lines().contains("I: Bounded -- skipped; version not applicable"), !c.Runs);
    }
}

TEST_F(RunnerTest, StopsAtTheFirstStepThatDoesNotSucceed)
{
    // Both statuses stop the stage: a step that ends with durNone is treated like one that reports
    // an error.
    for (const auto status : {TQvDataUpgradeStatus::durNone, TQvDataUpgradeStatus::durError}) {
        TQvDataUpgradeRegistry::Clear();
        Logging = std::make_shared<TMemoryLogging>();
        TStepScript first, failing, after;
        // durSkipped counts as success, so the stage goes on to the failing step.
        first.Run = [] { return ResultOf(TQvDataUpgradeStatus::durSkipped); };
        failing.Run = [status] { return ResultOf(status, {"one", "two"}, {"told"}); };
        after.Run = [] { return ResultOf(TQvDataUpgradeStatus::durOk); };
        Register<1>("First", "", "", TQvDataUpgradeStage::dusPreDbMigration, first);
        Register<2>("Failing", "", "", TQvDataUpgradeStage::dusPreDbMigration, failing);
        Register<3>("After", "", "", TQvDataUpgradeStage::dusPreDbMigration, after);

        const auto result = RunStage(TQvDataUpgradeStage::dusPreDbMigration, Version(11, 0));
        EXPECT_FALSE(result->GetSucceeded());
        // The failing step's own error texts come back in the stage's result, in order and counted
        // from zero.
        EXPECT_EQ(result->GetErrorCount(), 2);
        EXPECT_EQ(result->GetError(1), "two");
        EXPECT_EQ(after.Runs, 0);
        // The whole log is compared, so it also shows what is absent: no line for the third step,
        // no closing line for the stage, and no line for the errors "one" and "two", which only
        // the result carries. The message "told" is logged after the step's finished line.
        EXPECT_EQ(
            Lines(),
            QStringList({"I: Starting upgrade stage: dusPreDbMigration", "I: First -- started",
                         "I: step body", "I: First -- finished", "I: Failing -- started",
                         "I: step body", "I: Failing -- finished", "I: Failing: told"}));
    }
}

// Status alone decides whether the stage goes on, not the presence of error texts. Since the
// stage's result drops those texts, the log is the only place where they remain: messages as
// information, errors as warnings.
TEST_F(RunnerTest, SuccessfulStepWithErrorsGoesOnAndItsReportIsLogged)
{
    TStepScript warned, next;
    warned.Run = [] { return ResultOf(TQvDataUpgradeStatus::durOk, {"half done"}, {"note"}); };
    next.Run = [] { return ResultOf(TQvDataUpgradeStatus::durOk); };
    Register<1>("Warned", "", "", TQvDataUpgradeStage::dusPostDbMigration, warned);
    Register<2>("Next", "", "", TQvDataUpgradeStage::dusPostDbMigration, next);

    const auto result = RunStage(TQvDataUpgradeStage::dusPostDbMigration, Version(11, 0));
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_EQ(result->GetErrorCount(), 0) << "a stage gathers no step's texts";
    EXPECT_EQ(next.Runs, 1);
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains("I: Warned: note"));
    EXPECT_TRUE(lines.contains("W: Warned: half done"));
    EXPECT_EQ(lines.last(), "I: Finished upgrade stage: dusPostDbMigration");
}

TEST_F(RunnerTest, RaisingStepIsFinishedBeforeTheErrorGoesOn)
{
    TStepScript raising, after;
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void and would not fit Run.
    raising.Run = []() -> std::shared_ptr<IQvDataUpgradeResult> {
        throw EMvException(QStringLiteral("table gone"));
    };
    after.Run = [] { return ResultOf(TQvDataUpgradeStatus::durOk); };
    Register<1>("Raising", "", "", TQvDataUpgradeStage::dusPreDbMigration, raising);
    Register<2>("After", "", "", TQvDataUpgradeStage::dusPreDbMigration, after);

    EXPECT_THROW(RunStage(TQvDataUpgradeStage::dusPreDbMigration, Version(11, 0)), EMvException);
    // The step's closing line is written while the exception passes through, and the stage's
    // closing line is not written at all.
    EXPECT_EQ(Lines().last(), "I: Raising -- finished");
    EXPECT_EQ(after.Runs, 0);
}

TEST_F(RunnerTest, ContainerMakesAFreshStepForEveryResolve)
{
    TStepScript script;
    Register<1>("One", "", "", TQvDataUpgradeStage::dusPreDbMigration, script);
    TContainer container;
    TQvDataUpgradeItemRegistration().Load(container);
    container.Build();
    const QString name = DataUpgradeStepServiceName(typeid(TStep<1>));
    const auto first = container.Resolve<TQvDataUpgradeItem>(name);
    EXPECT_NE(dynamic_cast<TStep<1>*>(first.get()), nullptr);
    // The first step is still held here, so the second cannot reuse its address and the comparison
    // really tells two objects apart.
    EXPECT_NE(first, container.Resolve<TQvDataUpgradeItem>(name));
}

} // namespace
