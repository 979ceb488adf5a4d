/*
 * Tests that modules put their registrations into a container through a list of factories, and how
 * long each module lives. TJournalModule writes its loading and its destruction to a TJournal
 * owned by the test, so one string list shows order, lifetime and failure together. Four tests
 * fill a list of their own, while the last goes through the process-wide list behind TQvIoc. Names
 * are resolved only after the container has been built.
 */
#include "core/app/Qv.Ioc.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class IName
{
public:
    virtual ~IName() = default;
    virtual QString Name() const = 0;
};

class TName : public IName
{
public:
    explicit TName(QString name)
        : FName(std::move(name))
    {}
    QString Name() const override { return FName; }

private:
    QString FName;
};

// Records what each module did, so that order, loading and freeing can be checked.
struct TJournal
{
    QStringList Entries;
};

class TJournalModule : public TRegistrationModule
{
public:
    TJournalModule(TJournal& journal, QString name, bool fail = false)
        : FJournal(journal)
        , FName(std::move(name))
        , FFail(fail)
    {}
    // This entry marks the moment the loader lets go of the module, so the tests can see whether
    // that happens before the next one loads.
    ~TJournalModule() override { FJournal.Entries << "free " + FName; }
    void Load(TContainer& container) override
    {
        // Written before the throw, so a failing module still leaves its load entry.
        FJournal.Entries << "load " + FName;
        if (FFail)
            throw EMvException("cannot load " + FName);
        // Registered under the module's own name, so several modules can each offer an IName in
        // one container, and a repeated name collides.
        container.RegisterInstance<IName>(std::make_shared<TName>(FName)).Implements<IName>(FName);
    }

private:
    TJournal& FJournal;
    QString FName;
    bool FFail;
};

TRegistrationModuleRef JournalModule(TJournal& journal, const QString& name, bool fail = false)
{
    // The journal is captured by reference and must outlive the factory; name and fail are copied.
    // Each call makes a new module.
    return [&journal, name, fail] { return std::make_unique<TJournalModule>(journal, name, fail); };
}

TEST(QvIocTest, NoModuleLeavesTheContainerToItsOwnRegistrations)
{
    TRegistrationModuleList modules;
    TContainer container;
    container.RegisterInstance<IName>(std::make_shared<TName>("own"));
    modules.LoadAll(container);
    container.Build();
    EXPECT_EQ(container.Resolve<IName>()->Name(), "own");
}

TEST(QvIocTest, ModulesLoadInRegistrationOrderAndAreFreedAfterLoading)
{
    TJournal journal;
    TRegistrationModuleList modules;
    // The names are not in alphabetical order, so a list that sorted its modules would fail the
    // comparison below.
    for (const auto* name : {"zeta", "alpha", "mid"})
        modules.Add(JournalModule(journal, name));
    TContainer container;
    modules.LoadAll(container);
    container.Build();

    EXPECT_EQ(journal.Entries, QStringList({"load zeta", "free zeta", "load alpha", "free alpha",
                                            "load mid", "free mid"}));
    EXPECT_EQ(container.Resolve<IName>("alpha")->Name(), "alpha");
}

TEST(QvIocTest, FailingModuleIsFreedAndStopsTheLoading)
{
    TJournal journal;
    TRegistrationModuleList modules;
    modules.Add(JournalModule(journal, "first"));
    modules.Add(JournalModule(journal, "broken", true));
    modules.Add(JournalModule(journal, "never"));
    TContainer container;
    try {
        modules.LoadAll(container);
        FAIL() << "the failing module's exception did not come through";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "cannot load broken");
    }
    // The broken module is freed although its Load threw, and the third one is never even created,
    // as it left no entry of either kind.
    EXPECT_EQ(journal.Entries,
              QStringList({"load first", "free first", "load broken", "free broken"}));
}

TEST(QvIocTest, ModuleRegisteredTwiceLoadsTwice)
{
    TJournal journal;
    TRegistrationModuleList modules;
    modules.Add(JournalModule(journal, "twice"));
    modules.Add(JournalModule(journal, "twice"));
    TContainer container;
    modules.LoadAll(container);
    EXPECT_EQ(journal.Entries.count("load twice"), 2);
    // Both registered the same name, which the container refuses when it is built.
    EXPECT_THROW(container.Build(), ERegistrationException);
}

// A module made by its class, as the program's own modules are.
class TClassModule : public TRegistrationModule
{
public:
    // Static because the loader creates the module itself and the test has no object to ask.
    static inline int Loaded = 0;
    void Load(TContainer& container) override
    {
        ++Loaded;
        container.RegisterType<TName>().Implements<IName>().DelegateTo(
            [] { return std::make_shared<TName>("by class"); });
    }
};

TEST(QvIocTest, ProcessWideLoaderLoadsModulesRegisteredByClass)
{
    // The list is shared by the whole process, so the count is compared with its earlier value
    // instead of a fixed number.
    const auto before = TQvIoc::Modules().Count();
    TClassModule::Loaded = 0;
    TQvIoc::RegisterModule<TClassModule>();
    EXPECT_EQ(TQvIoc::Modules().Count(), before + 1);

    TContainer container;
    TQvIoc::LoadModules(container);
    container.Build();
    EXPECT_EQ(TClassModule::Loaded, 1);
    EXPECT_EQ(container.Resolve<IName>()->Name(), "by class");
}

} // namespace
