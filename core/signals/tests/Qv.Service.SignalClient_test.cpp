/*
 * Exercises signal clients from registration to delivery, with real clients talking through the
 * one process-wide distributor. A send from one client therefore reaches handlers of another, and
 * a registration lasts until it is removed or its client is destroyed. The first group of tests
 * covers the plain client and its single change handler; the fixture group covers per-key proxies,
 * the catch-all handler, ignoring and sends from another thread.
 */
#include "core/signals/Qv.Service.SignalClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The defaulted comparison compares Object by pointer, so an expected entry matches only if the
// very same object arrived, not an equal copy.
struct TReceived
{
    QString Key;
    QString Text;
    int32_t Number = 0;
    TObjectPtr Object;
    bool operator==(const TReceived&) const = default;
};

class TNote : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TNote)
};

TEST(NewSignalClientTest, RegisteredClientHearsAnyLetterCaseOfItsKey)
{
    TNewSignalClient listener, announcer;
    QList<TReceived> got;
    listener.SetOnSignalChange([&](TNewSignalClient* sender, const QString& key,
                                   const QString& text, int32_t number, const TObjectPtr& obj) {
        EXPECT_EQ(sender, &listener);
        got << TReceived{key, text, number, obj};
    });
    listener.RegisterKey("v4AC");
    auto note = std::make_shared<TNote>();
    announcer.ChangeForKey("V4AC", "B", 12, note);
    ASSERT_EQ(got.size(), 1);
    // The key arrives as the sender spelled it, "V4AC", not as the listener registered it, "v4AC".
    EXPECT_EQ(got.first(), (TReceived{"V4AC", "B", 12, note}));
    EXPECT_TRUE(listener.KeyIsRegistered("V4ac"));
    EXPECT_FALSE(announcer.KeyIsRegistered("v4AC"));
    EXPECT_TRUE(announcer.KeyIsInUse("v4ac"));

    listener.UnRegisterKey("v4ac");
    announcer.ChangeForKey("v4AC", "", 0, nullptr);
    EXPECT_EQ(got.size(), 1);
    // The distributor answers for all clients, so asking through the announcer shows that the
    // listener's registration, its only one, is gone.
    EXPECT_FALSE(announcer.KeyIsInUse("v4AC"));
}

TEST(NewSignalClientTest, KeyRegisteredTwiceIsHeardTwice)
{
    TNewSignalClient client;
    int calls = 0;
    client.SetOnSignalChange([&](auto*, auto&, auto&, auto, auto&) { ++calls; });
    // Registrations are not merged: two under one key make one announcement call the handler
    // twice.
    client.RegisterKey("fRAH");
    client.RegisterKey("fRAH");
    client.ChangeForKey("fRAH", "", 0, nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(NewSignalClientTest, FreedClientIsNeverCalled)
{
    // The client goes out of scope without unregistering, so its destruction alone has to withdraw
    // the key. The counter lives outside the block because the handler refers to it.
    int calls = 0;
    {
        auto client = std::make_unique<TNewSignalClient>();
        client->SetOnSignalChange([&](auto*, auto&, auto&, auto, auto&) { ++calls; });
        client->RegisterKey("v6NCS");
    }
    TNewSignalClient::Announce("v6NCS", "", 0, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ClientEventDistributor()->KeyIsInUse("v6NCS"));
}

TEST(NewSignalClientTest, ClientFreedByAnEarlierListenerIsSkippedInThatDelivery)
{
    auto doomed = std::make_unique<TNewSignalClient>();
    TNewSignalClient killer;
    int doomedCalls = 0;
    doomed->SetOnSignalChange([&](auto*, auto&, auto&, auto, auto&) { ++doomedCalls; });
    doomed->RegisterKey("v4EC");
    // The killer registers second but is called first, since the later registration is served
    // before the earlier one. It thus destroys a client whose turn in the same delivery is still
    // to come.
    killer.SetOnSignalChange([&](auto*, auto&, auto&, auto, auto&) { doomed.reset(); });
    killer.RegisterKey("v4EC");
    killer.ChangeForKey("v4EC", "", 0, nullptr);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(doomedCalls, 0);
}

TEST(NewSignalClientTest, ReorganiseFlagIsTheDistributors)
{
    TNewSignalClient client;
    ASSERT_TRUE(client.Server());
    client.SetAllowDatabaseReorganise(false);
    EXPECT_FALSE(ClientEventDistributor()->AllowDatabaseReorganise());
    // The flag belongs to the distributor and outlives this client, so it is set back to true, its
    // initial value, for whatever runs next in the process.
    client.SetAllowDatabaseReorganise(true);
    EXPECT_TRUE(client.AllowDatabaseReorganise());
}

// Client listens and Other mostly sends. Each test gets a new fixture, so the lists start empty
// and the registrations of the previous test went with its clients.
class QvSignalClientTest : public ::testing::Test
{
protected:
    TQvSignalClient Client;
    TQvSignalClient Other;
    QList<TReceived> Valued;
    QList<TReceived> Any;
    int Plain = 0;

    void SetUp() override
    {
        Client.SetOnAnySignal(
            [this](const QString& key, const QString& s, int32_t i, const TObjectPtr& o) {
                Any << TReceived{key, s, i, o};
            });
    }
    // A key handler is not told which key fired, so the name to record is passed in. It is
    // captured by value because the handler outlives this call.
    TQvSignal RecordValued(const QString& as)
    {
        return [this, as](const QString& s, int32_t i, const TObjectPtr& o) {
            Valued << TReceived{as, s, i, o};
        };
    }
};

TEST_F(QvSignalClientTest, KeyHandlerNeedsTheExactCaseButTheCatchAllDoesNot)
{
    Client.RegisterFor("v4AC")->OnSignal(RecordValued("v4AC"));
    Other.SendSignal("V4AC", "B", 1, nullptr);
    // "V4AC" still reaches the client, as the catch-all entry below shows; it is the choice of the
    // key's handler that compares letter case.
    EXPECT_TRUE(Valued.isEmpty());
    EXPECT_EQ(Any, QList<TReceived>({{"V4AC", "B", 1, nullptr}}));
    Other.SendSignal("v4AC", "B", 2, nullptr);
    EXPECT_EQ(Valued, QList<TReceived>({{"v4AC", "B", 2, nullptr}}));
    EXPECT_EQ(Any.size(), 2);
}

TEST_F(QvSignalClientTest, OneProxyServesAllKeysNewInOneCall)
{
    auto proxy = Client.RegisterFor(QStringList{"v4CC", "v4EC"});
    ASSERT_TRUE(proxy);
    proxy->OnSignal([this] { ++Plain; });
    Other.SendSignal("v4CC");
    Other.SendSignal("v4EC");
    EXPECT_EQ(Plain, 2);

    // Nothing new: nothing returned and nothing changed.
    EXPECT_EQ(Client.RegisterFor(QStringList{"v4cc", "v4EC"}), nullptr);
    // One more send raises the count from 2 to 3, not 4: "v4cc" counted as already held despite
    // its case, so no second registration was made, and the first proxy kept its handler.
    Other.SendSignal("v4CC");
    EXPECT_EQ(Plain, 3);

    // A later call that adds one new key returns a proxy for that key alone.
    auto second = Client.RegisterFor(QStringList{"v4EC", "v4MUC"});
    ASSERT_TRUE(second);
    EXPECT_NE(second, proxy);
}

TEST_F(QvSignalClientTest, MissingValuesAreEmptyTextMinusOneAndNoObject)
{
    Client.RegisterFor("v10_DUS")->OnSignal(RecordValued("v10_DUS"));
    auto note = std::make_shared<TNote>();
    Client.SendSignal("v10_DUS");
    Client.SendSignal("v10_DUS", QStringLiteral("t"));
    Client.SendSignal("v10_DUS", 5);
    Client.SendSignal("v10_DUS", TObjectPtr(note));
    // Omitted parts are filled in one by one: sending just 5 gives empty text, 5 and no object. A
    // receiver cannot tell an omitted number from a sent -1.
    EXPECT_EQ(Valued, QList<TReceived>({{"v10_DUS", "", -1, nullptr},
                                        {"v10_DUS", "t", -1, nullptr},
                                        {"v10_DUS", "", 5, nullptr},
                                        {"v10_DUS", "", -1, note}}));
}

TEST_F(QvSignalClientTest, ValuedHandlerWinsOverPlain)
{
    auto proxy = Client.RegisterFor("v6LCC");
    proxy->OnSignal([this] { ++Plain; });
    // Both handlers now sit on the same proxy, and one send runs just this one.
    proxy->OnSignal(RecordValued("v6LCC"));
    Client.SendSignal("v6LCC");
    EXPECT_EQ(Plain, 0);
    EXPECT_EQ(Valued.size(), 1);
}

TEST_F(QvSignalClientTest, IgnoredSignalsAreDroppedNotHeldBack)
{
    Client.RegisterFor("v6LCR")->OnSignal([this] { ++Plain; });
    Client.StartIgnoringSignals();
    Other.SendSignal("v6LCR");
    Client.StopIgnoringSignals();
    EXPECT_EQ(Plain, 0);
    // Ignoring silences the catch-all handler as well as the key's own.
    EXPECT_TRUE(Any.isEmpty());
    // The registration survived the pause, and the count of 1 shows that the earlier signal was
    // not replayed.
    Other.SendSignal("v6LCR");
    EXPECT_EQ(Plain, 1);
}

TEST_F(QvSignalClientTest, UnRegisterAndDestructionReleaseTheKeys)
{
    Client.RegisterFor("v9UACUU")->OnSignal([this] { ++Plain; });
    Client.UnRegister("v9UACUU");
    Other.SendSignal("v9UACUU");
    EXPECT_EQ(Plain, 0);
    {
        TQvSignalClient shortLived;
        shortLived.RegisterFor("v8STE");
        EXPECT_TRUE(ClientEventDistributor()->KeyIsInUse("v8STE"));
    }
    EXPECT_FALSE(ClientEventDistributor()->KeyIsInUse("v8STE"));
}

TEST_F(QvSignalClientTest, RaisingHandlerStopsTheAnnouncement)
{
    TQvSignalClient first;
    int later = 0;
    first.RegisterFor("v4TD")->OnSignal([&] { ++later; });
    // Registered after the other client, so this handler runs first. Its exception leaves through
    // SendSignal to the sender, and the remaining listener is not reached.
    Client.RegisterFor("v4TD")->OnSignal([] { throw EMvException("handler failed"); });
    EXPECT_THROW(Other.SendSignal("v4TD"), EMvException);
    EXPECT_EQ(later, 0);
}

TEST_F(QvSignalClientTest, AsyncSendOnTheMainThreadRunsAtOnce)
{
    Client.RegisterFor("v4GOC")->OnSignal([this] { ++Plain; });
    Other.SendSignalAsync("v4GOC");
    // No events are processed in between, so the handler must have run inside the send itself.
    EXPECT_EQ(Plain, 1);
}

TEST_F(QvSignalClientTest, AsyncSendFromAWorkerArrivesOnTheMainThread)
{
    QThread* deliveredOn = nullptr;
    Client.RegisterFor("v10_DUC")->OnSignal([&](const QString& s, int32_t i, const TObjectPtr& o) {
        deliveredOn = QThread::currentThread();
        Valued << TReceived{"v10_DUC", s, i, o};
    });
    // A weak pointer lets the test follow the object's lifetime without prolonging it.
    std::weak_ptr<TNote> watch;
    std::thread worker([&] {
        // The worker's own client and object are gone before the main thread runs the send.
        TQvSignalClient sender;
        auto note = std::make_shared<TNote>();
        watch = note;
        sender.SendSignalAsync("v10_DUC", "phase", 3, note);
    });
    // Joining first makes the worker's write to the weak pointer visible here, and guarantees that
    // the sender is destroyed before the checks.
    worker.join();
    EXPECT_TRUE(Valued.isEmpty());
    // The worker's own reference is gone, so the pending send is what keeps the object alive.
    EXPECT_FALSE(watch.expired());

    QElapsedTimer timer;
    timer.start();
    // The pending send runs only when this thread processes events. The limit of 5000 ms turns a
    // lost signal into a failed test instead of a hang.
    while (Valued.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_EQ(Valued.size(), 1);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(Valued.first().Text, "phase");
    EXPECT_EQ(Valued.first().Number, 3);
    EXPECT_EQ(Valued.first().Object, watch.lock());
    // The key handler and the catch-all each recorded a reference to the object. Both lists must
    // be emptied before it can expire, which then shows that the delivery kept none.
    Valued.clear();
    Any.clear();
    EXPECT_TRUE(watch.expired());
}

} // namespace
