/*
 * Exercises the container through two small interfaces and a few components that implement them.
 * The tests compose containers of their own, following the order register, Build, resolve; only
 * the last works on the global one and resets it before and after. Object identity and running
 * counters show whether two resolutions share an instance, and real threads check the per-thread
 * and contended cases.
 */
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

class IGreeter
{
public:
    virtual ~IGreeter() = default;
    virtual QString Greet() const = 0;
};

class ICounter
{
public:
    virtual ~ICounter() = default;
    virtual int Next() = 0;
};

// Two interfaces at different offsets, so a wrong pointer adjustment shows.
class TGreeterCounter : public IGreeter, public ICounter
{
public:
    QString Greet() const override { return QStringLiteral("hello"); }
    int Next() override { return ++FValue; }

private:
    // Belongs to the object, so a fresh instance starts again at 1 and a shared one goes on
    // counting.
    int FValue = 0;
};

// Has neither a default constructor nor one taking the container, so it needs DelegateTo or a
// ready instance. The test of refused builds relies on this.
class TPolite : public IGreeter
{
public:
    explicit TPolite(QString word)
        : FWord(std::move(word))
    {}
    QString Greet() const override { return FWord; }

private:
    QString FWord;
};

// Takes its collaborator from the container it is made by.
class TCountingGreeter : public IGreeter
{
public:
    // The default factory picks this constructor by itself, so registering the class needs no
    // DelegateTo.
    explicit TCountingGreeter(TContainer& container)
        : FCounter(container.Resolve<ICounter>())
    {}
    QString Greet() const override { return QString::number(FCounter->Next()); }

private:
    std::shared_ptr<ICounter> FCounter;
};

TEST(IocContainerTest, LifetimesGiveOneOrManyInstances)
{
    // What to expect of two resolutions on one thread, and of one more on a second thread.
    struct TCase
    {
        TLifetimeType Lifetime;
        bool SameOnOneThread;
        bool SameAcrossThreads;
    };
    for (const auto& c : {TCase{TLifetimeType::Transient, false, false},
                          TCase{TLifetimeType::Singleton, true, true},
                          TCase{TLifetimeType::SingletonPerThread, true, false}}) {
        TContainer container;
        // A copy of the handle, but it refers to the same model, so the lifetime set through it
        // below still takes effect.
        auto registration = container.RegisterType<TGreeterCounter>().Implements<ICounter>();
        // Transient needs no branch because it is the lifetime a model starts with.
        if (c.Lifetime == TLifetimeType::Singleton)
            registration.AsSingleton();
        else if (c.Lifetime == TLifetimeType::SingletonPerThread)
            registration.AsSingletonPerThread();
        container.Build();

        auto first = container.Resolve<ICounter>();
        auto second = container.Resolve<ICounter>();
        std::shared_ptr<ICounter> other;
        // Joined at once, so other is written before it is compared. Holding all three pointers
        // also keeps an address from being reused, which could make different objects look equal.
        std::thread([&] { other = container.Resolve<ICounter>(); }).join();

        // Adds the lifetime's number to a failure message, since the cases share the same checks.
        SCOPED_TRACE(static_cast<int>(c.Lifetime));
        EXPECT_EQ(first == second, c.SameOnOneThread);
        EXPECT_EQ(first == other, c.SameAcrossThreads);
    }
}

TEST(IocContainerTest, OneComponentServesSeveralInterfacesWithOneSingleton)
{
    TContainer container;
    container.RegisterType<TGreeterCounter>()
        .Implements<IGreeter>()
        .Implements<ICounter>()
        .AsSingleton();
    container.Build();

    auto counter = container.Resolve<ICounter>();
    auto greeter = container.Resolve<IGreeter>();
    EXPECT_EQ(greeter->Greet(), "hello");
    EXPECT_EQ(counter->Next(), 1);
    // Gives 2 only if this resolve reached the object that already counted to 1.
    EXPECT_EQ(container.Resolve<ICounter>()->Next(), 2);
    // Compared as components, because the two interface pointers address different bases of one
    // object.
    EXPECT_EQ(dynamic_cast<TGreeterCounter*>(greeter.get()),
              dynamic_cast<TGreeterCounter*>(counter.get()));
}

TEST(IocContainerTest, ComponentWithoutServiceIsItsOwnService)
{
    TContainer container;
    container.RegisterType<TGreeterCounter>();
    container.Build();
    EXPECT_EQ(container.Resolve<TGreeterCounter>()->Greet(), "hello");
    // Implementing an interface in C++ is not enough: without Implements the container knows the
    // component only by its own type.
    EXPECT_FALSE(container.HasService<IGreeter>());
}

TEST(IocContainerTest, FactoriesReceiveTheContainerForTheirCollaborators)
{
    TContainer container;
    // One shared counter, so the numbers in the greetings show the order in which it was used.
    container.RegisterType<TGreeterCounter>().Implements<ICounter>().AsSingleton();
    container.RegisterType<TCountingGreeter>().Implements<IGreeter>("counting");
    // The lambda's parameter list selects the DelegateTo overload: this one takes the container,
    // the next takes nothing.
    container.RegisterType<TPolite>().Implements<IGreeter>("polite").DelegateTo([](TContainer& c) {
        return std::make_shared<TPolite>(
            QStringLiteral("good day %1").arg(c.Resolve<ICounter>()->Next()));
    });
    container.RegisterType<TPolite>().Implements<IGreeter>("plain").DelegateTo(
        [] { return std::make_shared<TPolite>(QStringLiteral("hi")); });
    container.Build();

    // The counter goes to 1 in this Greet. The factory of "polite" takes 2 while making its
    // object, "plain" takes none, and the last line, with a new transient greeter, gets 3.
    EXPECT_EQ(container.Resolve<IGreeter>("counting")->Greet(), "1");
    EXPECT_EQ(container.Resolve<IGreeter>("polite")->Greet(), "good day 2");
    EXPECT_EQ(container.Resolve<IGreeter>("plain")->Greet(), "hi");
    EXPECT_EQ(container.Resolve<IGreeter>("counting")->Greet(), "3");
}

TEST(IocContainerTest, NamedAndUnnamedRegistrations)
{
    TContainer container;
    container.RegisterInstance<IGreeter>(std::make_shared<TPolite>("a")).Implements<IGreeter>("a");
    // Without Implements the instance is registered under the type given here, IGreeter, and
    // without a name.
    container.RegisterInstance<IGreeter>(std::make_shared<TPolite>("b"));
    container.RegisterInstance<IGreeter>(std::make_shared<TPolite>("c"));
    container.RegisterInstance<IGreeter>(std::make_shared<TPolite>("d")).Implements<IGreeter>("d");
    auto only = std::make_shared<TGreeterCounter>();
    container.RegisterInstance<ICounter>(only).Implements<ICounter>("only");
    container.Build();

    EXPECT_EQ(container.Resolve<IGreeter>("a")->Greet(), "a");
    EXPECT_EQ(container.Resolve<IGreeter>("d")->Greet(), "d");
    // The last one registered without a name is the default.
    EXPECT_EQ(container.Resolve<IGreeter>()->Greet(), "c");
    // A service with a single, named registration resolves without the name as well.
    EXPECT_EQ(container.Resolve<ICounter>(), container.Resolve<ICounter>("only"));
    // The pointer must come back adjusted to the ICounter base, not to the start of the component.
    EXPECT_EQ(container.Resolve<ICounter>().get(), static_cast<ICounter*>(only.get()));
    EXPECT_TRUE(container.HasService<IGreeter>("a"));
    // Unlike a symbol's name, a registration name is matched with case.
    EXPECT_FALSE(container.HasService<IGreeter>("A"));
    EXPECT_THROW(container.Resolve<IGreeter>("x"), EResolveException);
}

TEST(IocContainerTest, SeveralNamedRegistrationsWithoutDefaultRefuseAnUnnamedResolve)
{
    TContainer container;
    container.RegisterType<TGreeterCounter>().Implements<IGreeter>("one");
    container.RegisterType<TGreeterCounter>().Implements<IGreeter>("two");
    container.Build();
    // HasService follows the same rule as Resolve, so it answers false here although two
    // registrations exist.
    EXPECT_FALSE(container.HasService<IGreeter>());
    EXPECT_THROW(container.Resolve<IGreeter>(), EResolveException);
}

TEST(IocContainerTest, RegistrationAndResolutionErrors)
{
    TContainer container;
    container.RegisterType<TGreeterCounter>().Implements<ICounter>();
    try {
        container.Resolve<ICounter>();
        FAIL() << "resolved before Build";
    } catch (const EResolveException& e) {
        // The text is checked because an unbuilt container and a missing service throw the same
        // exception type.
        EXPECT_TRUE(e.Message().contains("not built")) << e.what();
    }
    container.Build();
    try {
        container.Resolve<IGreeter>();
        FAIL() << "resolved an unregistered service";
    } catch (const EResolveException& e) {
        EXPECT_TRUE(e.Message().contains("IGreeter")) << e.what();
    }
    EXPECT_THROW(container.RegisterType<TGreeterCounter>(), ERegistrationException);
    // A second Build is refused like a late registration.
    EXPECT_THROW(container.Build(), ERegistrationException);
}

TEST(IocContainerTest, BuildRefusesDuplicateNamesAndComponentsItCannotMake)
{
    {
        TContainer container;
        container.RegisterType<TGreeterCounter>().Implements<IGreeter>("same");
        // The duplicate is accepted at this point and surfaces only in Build, which compares names
        // per service.
        container.RegisterType<TGreeterCounter>().Implements<IGreeter>("same");
        EXPECT_THROW(container.Build(), ERegistrationException);
    }
    {
        TContainer container;
        container.RegisterType<TPolite>().Implements<IGreeter>();
        EXPECT_THROW(container.Build(), ERegistrationException);
    }
    {
        TContainer container;
        // An empty instance is refused at registration already, without waiting for Build.
        EXPECT_THROW(container.RegisterInstance<IGreeter>(nullptr), ERegistrationException);
    }
}

// Asks in its constructor for the service it is registered as, the shortest possible cycle.
class TSelfNeeding : public IGreeter
{
public:
    explicit TSelfNeeding(TContainer& c)
        : FOther(c.Resolve<IGreeter>())
    {}
    QString Greet() const override { return {}; }

private:
    std::shared_ptr<IGreeter> FOther;
};

TEST(IocContainerTest, CircularDependencyIsReportedNotRecursed)
{
    // The singleton case matters separately: its lock is held during creation, so the cycle has to
    // be found before the inner resolve tries to take that lock again.
    for (bool singleton : {false, true}) {
        TContainer container;
        auto registration = container.RegisterType<TSelfNeeding>().Implements<IGreeter>();
        if (singleton)
            registration.AsSingleton();
        container.Build();
        // The outer resolve marks the model, the constructor's resolve finds the mark and throws,
        // and unwinding removes it.
        EXPECT_THROW(container.Resolve<IGreeter>(), EResolveException);
        // The failure leaves the container usable.
        EXPECT_THROW(container.Resolve<IGreeter>(), EResolveException);
    }
}

TEST(IocContainerTest, FailingFactoryPropagatesAndSingletonIsRetried)
{
    TContainer container;
    int calls = 0;
    container.RegisterType<TPolite>().Implements<IGreeter>().AsSingleton().DelegateTo([&] {
        // Only the first call fails, and its exception must reach the caller of Resolve.
        if (++calls == 1)
            throw EMvException("not yet");
        return std::make_shared<TPolite>("ok");
    });
    container.Build();
    EXPECT_THROW(container.Resolve<IGreeter>(), EMvException);
    EXPECT_EQ(container.Resolve<IGreeter>()->Greet(), "ok");
    EXPECT_EQ(container.Resolve<IGreeter>()->Greet(), "ok");
    // One failed call and one successful one; the last resolve reused the stored singleton.
    EXPECT_EQ(calls, 2);
}

class TSlowSingleton : public ICounter
{
public:
    // Shared by all objects of the class, which is why the test sets it to 0 before it starts.
    static inline std::atomic<int> Created{0};
    TSlowSingleton()
    {
        ++Created;
        // Widens the window in which other threads arrive while the first is still creating.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int Next() override { return 0; }
};

TEST(IocContainerTest, SingletonIsCreatedOnceUnderContention)
{
    TSlowSingleton::Created = 0;
    TContainer container;
    container.RegisterType<TSlowSingleton>().Implements<ICounter>().AsSingleton();
    container.Build();

    // Sized in advance so that each thread writes its own element, with no reallocation and no
    // lock.
    std::vector<std::shared_ptr<ICounter>> got(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = container.Resolve<ICounter>(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(TSlowSingleton::Created.load(), 1);
    for (const auto& g : got)
        EXPECT_EQ(g, got.front());
}

TEST(IocContainerTest, PerThreadInstanceIsReleasedWhenItsThreadEnds)
{
    TContainer container;
    container.RegisterType<TGreeterCounter>().Implements<ICounter>().AsSingletonPerThread();
    container.Build();

    std::weak_ptr<ICounter> seen;
    std::thread([&] {
        auto a = container.Resolve<ICounter>();
        // A weak pointer watches the instance without prolonging its life.
        seen = a;
        EXPECT_EQ(container.Resolve<ICounter>(), a);
    }).join();
    // The local pointer ended with the lambda, and the store's pointer was released by the exit
    // guard of the thread.
    EXPECT_TRUE(seen.expired());
}

TEST(IocContainerTest, PerThreadStoreMayDieBeforeItsThreads)
{
    std::atomic<bool> resolved{false}, release{false};
    // Held by pointer so that the container can be destroyed while the worker still runs.
    auto container = std::make_unique<TContainer>();
    container->RegisterType<TGreeterCounter>().Implements<ICounter>().AsSingletonPerThread();
    container->Build();
    std::weak_ptr<ICounter> seen;
    std::thread worker([&] {
        // The temporary strong pointer is gone after this statement, which leaves the store as the
        // sole owner. Setting resolved afterwards also makes the write to seen visible to the main
        // thread.
        seen = container->Resolve<ICounter>();
        resolved = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!resolved)
        std::this_thread::yield();
    EXPECT_FALSE(seen.expired()) << "the thread's instance lives while the thread runs";
    // Destroys the store first; the worker's guard later finds its weak pointer expired and has
    // nothing to release.
    container.reset();
    release = true;
    worker.join();
    // Neither the store's end nor the thread's leaves the instance behind.
    EXPECT_TRUE(seen.expired());
}

// Counts the instances it saw made, as a manager that watches for its release signal would.
class TCountingLifetime : public TReleasableSingletonLifetime
{
public:
    // A plain int is enough: in the test both instances are made on the main thread, and the other
    // thread only gets an existing one.
    int Constructed = 0;

protected:
    void DoAfterConstruction(const std::shared_ptr<void>& instance) override
    {
        EXPECT_NE(instance, nullptr);
        ++Constructed;
    }
};

TEST(IocContainerTest, ReleasedSingletonIsMadeAnewOnTheNextResolve)
{
    auto lifetime = std::make_shared<TCountingLifetime>();
    TContainer container;
    container.RegisterType<TGreeterCounter>().Implements<ICounter>().AsReleasableSingleton(
        lifetime);
    container.Build();

    // Build makes nothing; the first resolve does.
    EXPECT_FALSE(lifetime->HasInstance());
    auto first = container.Resolve<ICounter>();
    std::shared_ptr<ICounter> fromOtherThread;
    std::thread([&] { fromOtherThread = container.Resolve<ICounter>(); }).join();
    EXPECT_EQ(first, fromOtherThread);
    EXPECT_EQ(first->Next(), 1);
    // Two resolutions on two threads, but one construction, so the hook ran once.
    EXPECT_EQ(lifetime->Constructed, 1);

    lifetime->Release();
    EXPECT_FALSE(lifetime->HasInstance());
    // The holder keeps the released instance; the container makes a fresh one.
    EXPECT_EQ(first->Next(), 2);
    auto second = container.Resolve<ICounter>();
    EXPECT_NE(first, second);
    // Counts from 1 again, while the released object held by first had reached 2.
    EXPECT_EQ(second->Next(), 1);
    EXPECT_EQ(container.Resolve<ICounter>(), second);
    EXPECT_EQ(lifetime->Constructed, 2);

    // The missing manager is reported by the registration call itself, so this container needs no
    // Build.
    EXPECT_THROW(TContainer().RegisterType<TGreeterCounter>().AsReleasableSingleton(nullptr),
                 ERegistrationException);
}

TEST(IocContainerTest, ResolveAllGivesEveryRegistrationInOrder)
{
    TContainer container;
    container.RegisterType<TPolite>().Implements<IGreeter>("x").DelegateTo(
        [] { return std::make_shared<TPolite>("first"); });
    // Its IGreeter service is the second of the three, hence index 1 in the identity check below.
    container.RegisterType<TGreeterCounter>().Implements<ICounter>().Implements<IGreeter>();
    container.RegisterInstance<IGreeter>(std::make_shared<TPolite>("third"));
    container.Build();

    QStringList greetings;
    for (const auto& greeter : container.ResolveAll<IGreeter>())
        greetings << greeter->Greet();
    EXPECT_EQ(greetings, QStringList({"first", "hello", "third"}));
    // Transient registrations give new objects on every call.
    EXPECT_NE(container.ResolveAll<IGreeter>()[1], container.ResolveAll<IGreeter>()[1]);
    // TPolite was registered as IGreeter, which replaces being its own service, and an unknown
    // service yields an empty list here instead of an exception.
    EXPECT_TRUE(container.ResolveAll<TPolite>().empty());
}

class TLabelled : public IGreeter
{
public:
    QString Greet() const override { return Category + "/" + Name; }
    QString Category;
    QString Name;
};

TEST(IocContainerTest, InjectedPropertiesAreSetOnEveryNewInstance)
{
    TContainer container;
    int injected = 0;
    // The injections add up rather than replace one another, so each may set its own property.
    container.RegisterType<TLabelled>()
        .Implements<IGreeter>()
        .InjectProperties([&](TLabelled& l) {
            l.Category = "Transactions";
            ++injected;
        })
        .InjectProperties([](TLabelled& l) { l.Name = "Dissections"; });
    container.Build();
    EXPECT_EQ(container.Resolve<IGreeter>()->Greet(), "Transactions/Dissections");
    container.Resolve<IGreeter>();
    // The registration is transient, so two resolutions make two objects and run the injection
    // twice.
    EXPECT_EQ(injected, 2);
}

TEST(IocContainerTest, LazyResolvesOnFirstUseOnly)
{
    TContainer container;
    int made = 0;
    container.RegisterType<TPolite>().Implements<IGreeter>("late").DelegateTo([&] {
        ++made;
        return std::make_shared<TPolite>("late");
    });
    container.Build();
    // Only stores the container and the name; the factory has not run yet, as the next two checks
    // show.
    TLazy<IGreeter> lazy(container, "late");
    EXPECT_FALSE(lazy.IsValueCreated());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(lazy->Greet(), "late");
    EXPECT_EQ(lazy.Value(), lazy.Value());
    // Three uses after the first check, yet one call of the factory, because the value is kept.
    EXPECT_EQ(made, 1);
    // A service that is not registered goes unnoticed until its value is asked for.
    TLazy<ICounter> missing(container);
    EXPECT_THROW(missing.Value(), EResolveException);
}

TEST(IocContainerTest, FactoryFunctionsAreServicesToo)
{
    using TGreeterFactory = std::function<std::shared_ptr<IGreeter>(const QString&)>;
    TContainer container;
    // The function type itself serves as the key, so the very same std::function type must be
    // named when resolving.
    container.RegisterInstance(std::make_shared<TGreeterFactory>(
        [](const QString& word) { return std::make_shared<TPolite>(word); }));
    container.Build();
    EXPECT_EQ((*container.Resolve<TGreeterFactory>())("made")->Greet(), "made");
}

TEST(IocContainerTest, GlobalLocatorResolvesFromTheGlobalContainer)
{
    // Starts from an empty container, whatever ran earlier in the process.
    ResetGlobalContainer();
    GlobalContainer().RegisterType<TGreeterCounter>().Implements<IGreeter>().AsSingleton();
    // The locator adds no checks of its own: the container's refusal to resolve before Build comes
    // through.
    EXPECT_THROW(ServiceLocator().GetService<IGreeter>(), EResolveException);
    GlobalContainer().Build();
    EXPECT_EQ(ServiceLocator().GetService<IGreeter>()->Greet(), "hello");
    EXPECT_EQ(ServiceLocator().GetService<IGreeter>(), GlobalContainer().Resolve<IGreeter>());
    EXPECT_TRUE(ServiceLocator().HasService<IGreeter>());
    EXPECT_FALSE(ServiceLocator().HasService<IGreeter>("x"));
    EXPECT_EQ(ServiceLocator().GetAllServices<IGreeter>().size(), 1u);
    ResetGlobalContainer();
    // The reset leaves an empty container that can be registered with again.
    EXPECT_FALSE(GlobalContainer().IsBuilt());
}

} // namespace
