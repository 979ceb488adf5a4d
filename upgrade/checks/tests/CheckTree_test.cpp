#include "core/app/Qv.Ioc.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.IntegrityError.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/CheckTestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The stand-in of each registration that the container made last.
std::map<int, TRecordCheck*>& Latest()
{
    static std::map<int, TRecordCheck*> made;
    return made;
}

// Registered stand-ins: each class is one registration, its records set by the test.
template <int N> class TStandIn : public TRecordCheck
{
public:
    // Two good records by default, so a check that a test leaves alone passes and reports progress
    // once, at its end.
    TStandIn()
        : TRecordCheck({Ok, Ok})
    {
        Latest()[N] = this;
    }
    ~TStandIn() override
    {
        if (Latest()[N] == this)
            Latest().erase(N);
    }
    // A copy would bypass the constructor above and so never enter the map.
    TStandIn(const TStandIn&) = delete;
    TStandIn& operator=(const TStandIn&) = delete;
};

enum TStandInId { Dissections = 1, GstLinks = 3, Balances };

// Puts the global startup flags back when a test ends, also after a failed expectation. The saved
// flags are a copy by value, taken before SetUp changes them.
class TStartupFlagsGuard
{
public:
    TStartupFlagsGuard()
        : fSaved(QvStartupFlags())
    {}
    ~TStartupFlagsGuard() { QvStartupFlags() = fSaved; }
    TStartupFlagsGuard(const TStartupFlagsGuard&) = delete;
    TStartupFlagsGuard& operator=(const TStartupFlagsGuard&) = delete;

private:
    TQvStartupFlags fSaved;
};

// Two modules, loaded in this order, whose checks interleave categories.
class TFirstChecks : public TRegistrationModule
{
public:
    void Load(TContainer& aContainer) override
    {
        const auto fin = TQuorvelModules::qmFinancial;
        RegisterIntegrityCheck<TStandIn<1>>(aContainer, fin, "Transactions", "Dissections");
        RegisterIntegrityCheck<TStandIn<2>>(aContainer, TQuorvelModules::qmCropping, "Crops",
                                            "Paddocks");
        RegisterIntegrityCheck<TStandIn<3>>(aContainer, fin, "Check GST", "GST Links");
        // Joins a category that was opened before another category and another module came in
        // between, so the provider has to find the existing group again.
        RegisterIntegrityCheck<TStandIn<4>>(aContainer, fin, "Transactions", "Balances");
    }
};

class TSecondChecks : public TRegistrationModule
{
public:
    void Load(TContainer& aContainer) override
    {
        const auto fin = TQuorvelModules::qmFinancial;
        RegisterIntegrityCheck<TStandIn<5>>(aContainer, fin, "", "Loose");
        RegisterIntegrityCheck<TStandIn<6>>(aContainer, fin, "transactions", "Lower Case");
        RegisterIntegrityCheck<TStandIn<7>>(aContainer, TQuorvelModules::qmLivestock, "Stock",
                                            "Mobs");
    }
};

// One container holds both check modules and the framework's own. Both flags start as false, which
// hides the cropping check, so a tree has two modules unless a test sets a flag.
class CheckTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvStartupFlags().SupportMode = false;
        QvStartupFlags().CroppingChecks = false;
        TRegistrationModuleList modules;
        modules.Add([] { return std::make_unique<TFirstChecks>(); });
        modules.Add([] { return std::make_unique<TSecondChecks>(); });
        modules.Add([] { return std::make_unique<TQvChecksRegModule>(); });
        // Every module is loaded before Build, and nothing is resolved until after it.
        modules.LoadAll(fContainer);
        fContainer.Build();
    }

    std::shared_ptr<IIntegrityCheckTree> Tree()
    {
        return fContainer.Resolve<IIntegrityCheckProvider>()->GetChecks();
    }

    // The stand-in of the last tree.
    static TRecordCheck& Made(TStandInId aId) { return *Latest().at(aId); }

    // Declared before the container, so the flags are saved first and restored last, after the
    // container is gone.
    TStartupFlagsGuard fFlags;
    TContainer fContainer;
};

} // namespace

// A group keeps the place of its first registration: Balances is registered after GST Links but
// prints above it. A module node prints its number and an empty name, a category node 0 and its
// name.
TEST_F(CheckTreeTest, ModulesCategoriesAndChecksInTheOrderOfTheirFirstRegistration)
{
    // Categories compare with case; an empty category sits under its module.
    EXPECT_EQ(Shape(*Tree()), "  [1 ]\n"
                              "    [0 Transactions]\n"
                              "      Dissections\n"
                              "      Balances\n"
                              "    [0 Check GST]\n"
                              "      GST Links\n"
                              "    Loose\n"
                              "    [0 transactions]\n"
                              "      Lower Case\n"
                              "  [3 ]\n"
                              "    [0 Stock]\n"
                              "      Mobs\n");
    // The container's injections set the check's own properties.
    const auto tree = Tree();
    // The path runs from the root to the first module, its Transactions category and the first
    // check there.
    const auto check = tree->GetChildren(0)->GetChildren(0)->GetChildren(0);
    EXPECT_TRUE(check->GetIsCheck());
    EXPECT_EQ(check->GetModule(), TQuorvelModules::qmFinancial);
    EXPECT_EQ(check->GetCategory(), "Transactions");
    EXPECT_EQ(check->GetName(), "Dissections");
    // Two modules are shown, so 2 is the first index out of range. GetChildren throws there,
    // whereas GetError returns null past its end.
    EXPECT_THROW(tree->GetChildren(2), EListError);
}

TEST_F(CheckTreeTest, TheCroppingChecksOnlyUnderTheSupportOrCroppingSwitch)
{
    struct TCase
    {
        bool Support;
        bool Cropping;
        bool Shown;
    };
    // Either flag alone is enough. The container is not rebuilt between the cases, so the flags
    // must be read when a tree is made, not when the checks are registered.
    for (const TCase c : {TCase{false, false, false}, TCase{true, false, true},
                          TCase{false, true, true}, TCase{true, true, true}}) {
        QvStartupFlags().SupportMode = c.Support;
        QvStartupFlags().CroppingChecks = c.Cropping;
        const auto tree = Tree();
        const QString shape = Shape(*tree);
        EXPECT_EQ(shape.contains("  [6 ]\n    [0 Crops]\n      Paddocks\n"), c.Shown)
            << shape.toStdString();
        EXPECT_EQ(tree->GetChildCount(), c.Shown ? 3 : 2);
        if (c.Shown) {
            EXPECT_EQ(tree->GetChildren(1)->GetModule(), TQuorvelModules::qmCropping)
                << "after the module of the first check, before the later ones";
        }
    }
    // The switches set the flags.
    ReadQvStartupSwitches(false, {"Ostrel", "-cic"});
    EXPECT_TRUE(QvStartupFlags().CroppingChecks);
    ReadQvStartupSwitches(false, {"Ostrel", "\\S"});
    EXPECT_TRUE(QvStartupFlags().SupportMode);
}

TEST_F(CheckTreeTest, EveryTreeHoldsNewChecks)
{
    const auto first = Tree();
    Made(Dissections).SetRecords({TRecordCheck::Error});
    EXPECT_FALSE(first->Execute(false));
    EXPECT_EQ(first->GetErrorCount(), 1);
    // The first tree is still held, so both sets of checks are alive together and a shared error
    // list would show up in the counts.
    const auto second = Tree();
    EXPECT_EQ(second->GetErrorCount(), 0);
    EXPECT_FALSE(second->GetExecuteFinished()) << "checks that never ran";
}

TEST_F(CheckTreeTest, ErrorsAreCountedAndIndexedAcrossTheChildren)
{
    const auto tree = Tree();
    auto& dissections = Made(Dissections);
    auto& balances = Made(Balances);
    auto& links = Made(GstLinks);
    // Dissections gets two errors, Balances none and GST Links one. In tree order the first two
    // have indexes 0 and 1, and the third has index 2.
    dissections.SetRecords({TRecordCheck::Error, TRecordCheck::Ok, TRecordCheck::Error});
    balances.SetRecords({TRecordCheck::Ok});
    links.SetRecords({TRecordCheck::Ok, TRecordCheck::Error});
    // The checks are run one by one, because a group stops at its first failing check and would
    // not get past Dissections.
    dissections.Execute(false);
    balances.Execute(false);
    links.Execute(false);

    EXPECT_EQ(tree->GetErrorCount(), 3);
    EXPECT_EQ(tree->GetChildren(0)->GetChildren(0)->GetErrorCount(), 2);
    EXPECT_EQ(tree->GetError(1)->GetDescription(), "\r\nRecord: 3");
    EXPECT_EQ(tree->GetError(2), links.GetError(0)) << "the first error of the next check";
    EXPECT_EQ(tree->GetError(3), nullptr);
    EXPECT_EQ(tree->GetError(99), nullptr);
}

TEST_F(CheckTreeTest, TerminateOnTheRootReachesEveryNodeAndIsClearedThere)
{
    const auto tree = Tree();
    EXPECT_FALSE(tree->GetTerminate());
    tree->SetTerminate(true);
    // A std::function, because the lambda calls itself by name, which an auto variable does not
    // allow in its own initializer.
    std::function<void(IIntegrityCheckTree&)> expectAll = [&](IIntegrityCheckTree& aNode) {
        EXPECT_TRUE(aNode.GetTerminate()) << aNode.GetName().toStdString();
        for (int i = 0; i < aNode.GetChildCount(); ++i)
            expectAll(*aNode.GetChildren(i));
    };
    expectAll(*tree);
    EXPECT_TRUE(Made(GstLinks).GetTerminate());

    // Clearing one leaf leaves the request standing elsewhere, so the root still reports it.
    // Clearing it on the root takes it off the leaves too.
    Made(GstLinks).SetTerminate(false);
    EXPECT_TRUE(tree->GetTerminate()) << "one child still asked to stop";
    tree->SetTerminate(false);
    EXPECT_FALSE(tree->GetTerminate());
    EXPECT_FALSE(Made(Balances).GetTerminate());
}

TEST_F(CheckTreeTest, AGroupRunsItsChecksUpToTheFirstThatFails)
{
    const auto tree = Tree();
    const auto transactions = tree->GetChildren(0)->GetChildren(0);
    // A third check in the category, added the way the provider adds one.
    auto third = std::make_shared<TRecordCheck>(std::vector{TRecordCheck::Ok});
    transactions->AddChild(std::static_pointer_cast<IIntegrityCheck>(third));
    // Balances fails on its second record. The group then stops although it is run with false,
    // which lets a single check go on past its errors but not a group past a failed check.
    Made(Balances).SetRecords({TRecordCheck::Ok, TRecordCheck::Error});

    int progress = 0;
    transactions->SetProgressCallback([&progress](IIntegrityCheck&, int, int) { ++progress; });
    EXPECT_FALSE(transactions->Execute(false));
    EXPECT_TRUE(Made(Dissections).GetExecuteFinished());
    EXPECT_EQ(Made(Balances).GetErrorCount(), 1);
    EXPECT_EQ(third->Runs(), 0);
    EXPECT_FALSE(third->GetExecuteFinished());
    EXPECT_FALSE(transactions->GetExecuteFinished());
    EXPECT_TRUE(third->GetProgressCallback()) << "the callback reaches the check not run";
    // Dissections and Balances hold two records each, too few for a report on the way, so each
    // makes one call.
    EXPECT_EQ(progress, 2) << "the end of each check run";

    // Balances still holds one error here, so the count of 0 shows that clearing the group clears
    // its checks.
    transactions->Clear();
    EXPECT_EQ(transactions->GetErrorCount(), 0);
}

TEST_F(CheckTreeTest, ARunFromTheRootReportsProgressAndStopsOnRequest)
{
    const auto tree = Tree();
    auto& dissections = Made(Dissections);
    auto& balances = Made(Balances);
    auto& links = Made(GstLinks);
    // 250 records give reports at 100 and 200 and a separate one at the end.
    dissections.SetRecords(std::vector(250, TRecordCheck::Ok));
    balances.SetRecords(std::vector(3, TRecordCheck::Ok));

    QStringList seen;
    tree->SetProgressCallback([&](IIntegrityCheck& aSender, int aCurrent, int aTotal) {
        seen << QStringLiteral("%1 %2/%3").arg(aSender.GetName()).arg(aCurrent).arg(aTotal);
    });
    // The dialog's Stop during the second check: the click sets the request on the root.
    balances.OnRecord = [&tree](int aPosition) {
        // The request is set on the root while Balances is at record 2 of 3. It has to travel down
        // to the running check, which then ends without a progress call.
        if (aPosition == 2)
            tree->SetTerminate(true);
    };
    // False here means that the run was cut short, not that something was found: the error count
    // below stays 0.
    EXPECT_FALSE(tree->Execute(false));
    EXPECT_EQ(seen,
              (QStringList{"Dissections 100/250", "Dissections 200/250", "Dissections 250/250"}))
        << "the callback set on the root before the tree ran";
    EXPECT_TRUE(dissections.GetExecuteFinished());
    EXPECT_EQ(balances.Examined(), 2);
    EXPECT_FALSE(balances.GetExecuteFinished());
    EXPECT_EQ(links.Runs(), 0) << "later checks are not run";
    EXPECT_EQ(tree->GetErrorCount(), 0);
}

// With no checks registered there is still a root. It counts as finished before any run, and
// running it succeeds.
TEST(CheckTree, AnEmptyTree)
{
    TContainer container;
    TQvChecksRegModule().Load(container);
    container.Build();
    const auto tree = container.Resolve<IIntegrityCheckProvider>()->GetChecks();
    EXPECT_EQ(tree->GetChildCount(), 0);
    EXPECT_EQ(tree->GetErrorCount(), 0);
    EXPECT_TRUE(tree->GetExecuteFinished());
    EXPECT_TRUE(tree->Execute(true));
    EXPECT_FALSE(tree->GetIsCheck());
    EXPECT_EQ(tree->GetName(), "");
}

// Both objects of a pair are held until they have been compared, so a freed address cannot be
// reused and pass for the same object.
TEST(CheckRegistration, TheFrameworkGivesANewObjectPerResolution)
{
    TContainer container;
    TQvChecksRegModule().Load(container);
    container.Build();
    EXPECT_NE(container.Resolve<IIntegrityCheckProvider>(),
              container.Resolve<IIntegrityCheckProvider>());
    EXPECT_NE(container.Resolve<IIntegrityErrorRegister>(),
              container.Resolve<IIntegrityErrorRegister>());
    const auto builder = container.Resolve<IIntegrityErrorBuilder>();
    EXPECT_NE(dynamic_cast<TIntegrityError*>(builder.get()), nullptr);
    EXPECT_EQ(builder->GetSummary(), "Error Summary");
    // The two come back under different interfaces, so both are cast to their common class before
    // the pointers are compared.
    EXPECT_NE(std::dynamic_pointer_cast<TIntegrityError>(container.Resolve<IIntegrityError>()),
              std::dynamic_pointer_cast<TIntegrityError>(builder));
    const auto provider = container.Resolve<IIntegrityCheckDatabaseProvider>();
    EXPECT_NE(dynamic_cast<TIntegrityCheckDatabaseProvider*>(provider.get()), nullptr);
    EXPECT_NE(provider, container.Resolve<IIntegrityCheckDatabaseProvider>());
}
