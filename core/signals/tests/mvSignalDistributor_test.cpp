#include "core/signals/mvSignalDistributor.h"

#include <QStringList>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Each test uses a distributor of its own; the process-wide one belongs to the signal clients.
class SignalDistributorTest : public ::testing::Test
{
protected:
    TClientEventDistributor Distributor;
    QStringList Calls;
    int A = 0, B = 0, C = 0;

    TEventNotifyProcedure Record(const QString& who)
    {
        return [this, who](TDistributedEvent& e) { Calls << who + ":" + e.EventName(); };
    }
};

TEST_F(SignalDistributorTest, LatestNotifierIsCalledFirstWhateverTheCase)
{
    Distributor.AddEventNotifier("v4ac", &A, Record("a"));
    Distributor.AddEventNotifier("OTHER", &C, Record("c"));
    Distributor.AddEventNotifier("V4AC", &B, Record("b"));
    Distributor.DistributeNotifyEvent("v4Ac", false, 0);
    EXPECT_EQ(Calls, QStringList({"b:v4Ac", "a:v4Ac"}));
    EXPECT_TRUE(Distributor.KeyIsInUse("V4ac"));
    EXPECT_TRUE(Distributor.KeyIsRegistered("v4AC", &A));
    EXPECT_FALSE(Distributor.KeyIsRegistered("v4AC", &C));
}

TEST_F(SignalDistributorTest, ObjectUnregisteredDuringDeliveryIsNotCalledAfterwards)
{
    Distributor.AddEventNotifier("k", &A, Record("a"));
    Distributor.AddEventNotifier("k", &C, Record("c"));
    // Filed last, so called first: removes A for this very delivery.
    Distributor.AddEventNotifier("k", &B, [this](TDistributedEvent& e) {
        Calls << "b:" + e.EventName();
        Distributor.RemoveEventNotifier("K", &A);
    });
    Distributor.DistributeNotifyEvent("k", false, 0);
    EXPECT_EQ(Calls, QStringList({"b:k", "c:k"}));
    EXPECT_FALSE(Distributor.KeyIsRegistered("k", &A));
}

TEST_F(SignalDistributorTest, NotifierRemovingItselfDuringDeliveryFinishesItsCall)
{
    Distributor.AddEventNotifier("k", &A, Record("a"));
    Distributor.AddEventNotifier("k", &B, [this](TDistributedEvent&) {
        Distributor.RemoveEventNotifiers(&B);
        Calls << "b still running";
    });
    Distributor.DistributeNotifyEvent("k", false, 0);
    EXPECT_EQ(Calls, QStringList({"b still running", "a:k"}));
    EXPECT_FALSE(Distributor.KeyIsRegistered("k", &B));
}

TEST_F(SignalDistributorTest, RaisingNotifierStopsTheDeliveryAndReachesTheDistributor)
{
    Distributor.AddEventNotifier("k", &A, Record("a"));
    Distributor.AddEventNotifier("k", &B, [](TDistributedEvent&) { throw EMvException("boom"); });
    EXPECT_THROW(Distributor.DistributeNotifyEvent("k", false, 0), EMvException);
    EXPECT_TRUE(Calls.isEmpty());
    // The finished delivery left nothing behind: a later removal and delivery work as usual.
    Distributor.RemoveEventNotifier("k", &B);
    Distributor.DistributeNotifyEvent("k", false, 0);
    EXPECT_EQ(Calls, QStringList({"a:k"}));
}

TEST_F(SignalDistributorTest, ClassNotifiersTakeOnlyTheirExactClass)
{
    const auto eventClass = TDistributedEventClass::Of<TDistributedEvent>();
    Distributor.AddEventNotifier(eventClass, &A, Record("class"));
    Distributor.DistributeEvent(std::make_shared<TDistributedEvent>("TDistributedEvent"), false,
                                false, 0);
    Distributor.DistributeEvent(std::make_shared<TIntegerEvent>("TDistributedEvent", 1), false,
                                false, 0);
    EXPECT_EQ(Calls, QStringList({"class:TDistributedEvent"}));
    Distributor.RemoveEventNotifier(eventClass, &A);
    EXPECT_FALSE(Distributor.KeyIsInUse("TDistributedEvent"));
}

TEST_F(SignalDistributorTest, TypedEventsCarryTheirValues)
{
    int32_t number = 0;
    QString text;
    Distributor.AddEventNotifier(
        "n", &A, [&](TDistributedEvent& e) { number = dynamic_cast<TIntegerEvent&>(e).Value(); });
    Distributor.AddEventNotifier(
        "s", &A, [&](TDistributedEvent& e) { text = dynamic_cast<TStringEvent&>(e).Data(); });
    Distributor.DistributeIntegerEvent("N", 42, false, 0);
    Distributor.DistributeStringEvent("S", "hay", false, 0);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "hay");
    EXPECT_THROW(Distributor.DistributeEvent(nullptr, false, false, 0), EMvException);
}

TEST_F(SignalDistributorTest, QueuedEventsWaitForTheFlushAndKeepTheirOrder)
{
    Distributor.AddEventNotifier("one", &A, Record("a"));
    Distributor.AddEventNotifier("two", &A, Record("a"));
    Distributor.DistributeNotifyEvent("one", true, 0);
    Distributor.DistributeNotifyEvent("two", true, 0);
    Distributor.DistributeNotifyEvent("one", true, 0);
    EXPECT_TRUE(Calls.isEmpty());
    Distributor.FlushEventQueue();
    EXPECT_EQ(Calls, QStringList({"a:one", "a:two", "a:one"}));
    Distributor.FlushEventQueue();
    EXPECT_EQ(Calls.size(), 3);
}

TEST_F(SignalDistributorTest, WaitForEventsDeliversWhatAnotherThreadQueued)
{
    Distributor.AddEventNotifier("late", &A, Record("a"));
    Distributor.WaitForEvents(10);
    EXPECT_TRUE(Calls.isEmpty());
    std::thread sender([this] { Distributor.DistributeIntegerEvent("late", 1, true, 0); });
    Distributor.WaitForEvents(5000);
    sender.join();
    EXPECT_EQ(Calls, QStringList({"a:late"}));
}

class TPlain : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TPlain)
};

TEST_F(SignalDistributorTest, SignalWithUnregisteredObjectIsDeliveredLocallyOnly)
{
    QStringList global;
    Distributor.SetMultiuser(false);
    Distributor.SetOnGlobalDistribution([&](TDistributedEvent& e) { global << e.EventName(); });
    Distributor.AddEventNotifier("sig", &A, Record("a"));
    Distributor.DistributeQuorvelSignal("sig", "", 0, QVariant(), std::make_shared<TPlain>(), false,
                                        0);
    Distributor.DistributeQuorvelSignal("sig", "", 0, QVariant(), nullptr, false, 0);
    EXPECT_EQ(Calls, QStringList({"a:sig", "a:sig"}));
    EXPECT_EQ(global, QStringList({"sig"}));
}

TEST_F(SignalDistributorTest, QueuedSignalSharesItsObjectWithTheSender)
{
    auto object = std::make_shared<TPlain>();
    std::weak_ptr<TPlain> watch = object;
    TObjectPtr delivered;
    Distributor.AddEventNotifier("sig", &A, [&](TDistributedEvent& e) {
        delivered = dynamic_cast<TQuorvelSignalEvent&>(e).ObjectPtr();
    });
    Distributor.DistributeQuorvelSignal("sig", "", 0, QVariant(), object, true, 0);
    Distributor.FlushEventQueue();
    // The queue let go of its share; the sender's object is intact and still the sender's.
    EXPECT_EQ(delivered, object);
    delivered.reset();
    EXPECT_EQ(watch.use_count(), 1);
}

TEST_F(SignalDistributorTest, AllowDatabaseReorganiseStartsTrue)
{
    EXPECT_TRUE(Distributor.AllowDatabaseReorganise());
    Distributor.SetAllowDatabaseReorganise(false);
    EXPECT_FALSE(Distributor.AllowDatabaseReorganise());
}

TEST(ClientEventDistributorTest, ProcessWideDistributorIsMultiuser)
{
    ASSERT_NE(ClientEventDistributor(), nullptr);
    EXPECT_EQ(ClientEventDistributor(), ClientEventDistributor());
    EXPECT_TRUE(ClientEventDistributor()->Multiuser());
}

} // namespace
