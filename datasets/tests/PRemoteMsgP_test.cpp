/*
 * Checks the relay that carries local signals from one program to others on the same dataset. The
 * first test compares message bytes with fixed images. The others work with real connections: a
 * signal announced locally is packed by the sending relay, passes through the server and is raised
 * under its remote key by the receiving one, where the fixture's listener collects it in fRaised.
 * Arrival depends on the event loop, so tests pump events until enough signals are in or time runs
 * out. On an embedded dataset the relay does not register, and the tests that need a server stop
 * early or are skipped.
 */
#include "datasets/PRemoteMsgP.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "platform/db/tests/DbTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// A category object of the ledger, as far as the relay sees it.
class TTestCategory : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TTestCategory)
    TRemoteCategoryValues Values;
};

// The relay knows categories through these two functions alone, so they must be installed before a
// category is sent or received.
void InstallCategoryConverters()
{
    // Answers false for null or for an object of another class, and then leaves the values
    // untouched.
    SetRemoteCategoryConverters({[](const TObjectPtr& aCategory, TRemoteCategoryValues& aValues) {
                                     const auto category =
                                         std::dynamic_pointer_cast<TTestCategory>(aCategory);
                                     if (category)
                                         aValues = category->Values;
                                     return bool(category);
                                 },
                                 [](const TRemoteCategoryValues& aValues) {
                                     auto category = std::make_shared<TTestCategory>();
                                     category->Values = aValues;
                                     return category;
                                 }});
}

// Signals carry their objects as shared pointers, so this sample is built as one. Its values fit
// the byte image of the transaction message below.
std::shared_ptr<TSignal_TransactionEdited> SampleEdit()
{
    auto edit = std::make_shared<TSignal_TransactionEdited>();
    edit->SetAccountID(12);
    edit->SetSubAcctID(3);
    edit->SetPeriod(40299.0);
    edit->SetTransNum(5);
    edit->SetDate(40300.5);
    edit->SetAction(saDelete);
    edit->SetGSTTransNum(-2);
    return edit;
}

TEST(RemoteMessageBytesTest, LayoutsMatchTheFixtures)
{
    // A plain message has 28 bytes: a length byte with 7 characters of key, a length byte with 15
    // of text, and a four-byte value, lowest byte first. The text is cut to "A text longer t", so
    // its length byte is 0f, and -2 becomes feffffff.
    EXPECT_EQ(RemoteMsg::PlainMessage(QStringLiteral("rPAY-BC"),
                                      QStringLiteral("A text longer than fifteen"), -2)
                  .toHex(),
              QByteArray("07725041592d4243"
                         "0f412074657874206c6f6e6765722074"
                         "feffffff"));
    // Short texts are filled up with zeros, so the value keeps its offset of 24.
    EXPECT_EQ(RemoteMsg::PlainMessage(QStringLiteral("rAC"), QStringLiteral("B"), 7).toHex(),
              QByteArray("03724143000000000142000000000000000000000000000007000000"));

    // The 48 bytes carry no text or value. The literals do not break at field borders: the date
    // starts with the last four bytes of the second one and ends in the third. After the action
    // byte 03 comes a filler byte, then feff for -2.
    EXPECT_EQ(RemoteMsg::TransactionMessage(QStringLiteral("rTD"), *SampleEdit()).toHex(),
              QByteArray("03725444000000000c00030000000000"
                         "0000000060ade340050000000000000000000000"
                         "90ade34003"
                         "00feff00000000"));

    TRemoteCategoryValues category;
    category.ID = 1;
    category.Code = 201;
    category.Name = QStringLiteral("Wé");
    category.Type = 1;
    category.Groups = 5;
    category.GSTClaimable = 0.125;
    category.GSTRateID = 2;
    category.GSTRate = 0.15;
    // The header differs from that of a plain message: key and text take 7 and 15 bytes, one fewer
    // each, which leaves room for 14 characters of text. The category's name is the one part of
    // variable length, with a four-byte count of 2 and then two bytes for each character.
    EXPECT_EQ(RemoteMsg::CategoryMessage(QStringLiteral("rCC"), QStringLiteral("B"), 9, &category)
                  .toHex(),
              QByteArray("03724343000000"
                         "014200000000000000000000000000"
                         "09000000"
                         "01000000"
                         "c9000000"
                         "020000005700e900"
                         "01"
                         "05000000"
                         "000000000000c03f"
                         "02000000"
                         "333333333333c33f"));
    // With no category the message ends after the header, so its length tells the reader whether
    // values follow.
    EXPECT_EQ(RemoteMsg::CategoryMessage(QStringLiteral("rCC"), QString(), 0, nullptr).size(),
              RemoteMsg::CategoryHeaderSize);
}

// Each test gets a new fixture, so fRaised starts out empty and counts signals from that test
// alone.
class RemoteMessagingTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        InstallCategoryConverters();
        fListener.SetOnSignalChange([this](TNewSignalClient*, const QString& key,
                                           const QString& text, int32_t value,
                                           const TObjectPtr& object) {
            fRaised << TRaised{key, text, value, object};
        });
        // The listener takes the remote keys, not the local ones, so what lands in fRaised is what
        // a relay raised. The check keeps a remote key that comes up again from being registered
        // twice.
        for (const auto& [local, remote] : RemoteMsg::RelayedKeys())
            if (!fListener.KeyIsRegistered(remote))
                fListener.RegisterKey(remote);
    }
    // The converters are set through a free function and would outlive the fixture, so they are
    // replaced by empty ones.
    void TearDown() override { SetRemoteCategoryConverters({}); }

    // Lets the relay's notifications arrive until count signals were raised or the time is up.
    void WaitFor(int aCount, int aMs = 5000)
    {
        // Running out of time is not reported here. Callers have to check the size of fRaised
        // themselves before they index into it.
        const QDeadlineTimer deadline(aMs);
        while (fRaised.size() < aCount && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Two programs on the dataset: alice's relays the local signals, bob's only listens.
    struct TPair
    {
        // Members are destroyed in reverse order, so the relays, which were given bare pointers to
        // the databases, go before the connections they use.
        std::unique_ptr<TDbDatabase> DbA, DbB;
        std::unique_ptr<TRemoteMessaging> Sender, Receiver;
    };
    TPair Pair()
    {
        // The constructor flag is what sets the two apart: true passes local signals on, false
        // just receives.
        TPair pair{Connect(), Connect(), std::make_unique<TRemoteMessaging>(true),
                   std::make_unique<TRemoteMessaging>(false)};
        pair.Sender->RegisterForRemoteMessaging(nullptr, pair.DbA.get(), QStringLiteral("alice"));
        pair.Receiver->RegisterForRemoteMessaging(nullptr, pair.DbB.get(), QStringLiteral("bob"));
        return pair;
    }

    struct TRaised
    {
        QString Key;
        QString Text;
        int32_t Value;
        TObjectPtr Object;
    };
    TNewSignalClient fListener;
    QList<TRaised> fRaised;
};

TEST_P(RemoteMessagingTest, TwoInstancesExchangeEveryRelayedKey)
{
    TPair pair = Pair();
    TRemoteMessaging& sender = *pair.Sender;
    if (!Remote()) {
        // One program holds an embedded dataset: there is nobody to relay to.
        EXPECT_FALSE(sender.Registered());
        EXPECT_EQ(sender.GetNumberOfRemoteClients(), 0);
        return;
    }
    ASSERT_TRUE(sender.Registered());
    // The count includes the sender itself: alice and bob make 2.
    EXPECT_EQ(sender.GetNumberOfRemoteClients(), 2);
    const QString description = sender.ClientDescription();
    // A second registration under another user name changes nothing while the relay is registered.
    // The description still names alice.
    sender.RegisterForRemoteMessaging(nullptr, pair.DbA.get(), QStringLiteral("carol"));
    EXPECT_EQ(sender.ClientDescription(), description);
    EXPECT_TRUE(description.startsWith(QStringLiteral("\"\",\"alice\",")));

    auto category = std::make_shared<TTestCategory>();
    category->Values.ID = 4;
    category->Values.Code = 210;
    // The quotation marks check that the name comes through unchanged as data.
    category->Values.Name = QStringLiteral("Wool \"fine\"");
    category->Values.GSTRate = 0.15;
    auto payment = std::make_shared<TSignal_Payment>();
    payment->SetAccountID(20);
    payment->SetPeriod(40299.0);
    payment->SetTransNum(8);
    payment->SetToPeriod(40330.0);
    payment->SetToTransNum(9);
    const auto edit = SampleEdit();

    int sent = 0;
    for (const auto& [local, remote] : RemoteMsg::RelayedKeys()) {
        TObjectPtr object;
        // These keys travel with an object, and the relay needs one of the right class to fill the
        // message. The remaining keys are sent with null.
        if (remote == QLatin1String("rTE") || remote == QLatin1String("rTD"))
            object = edit;
        else if (remote == QLatin1String("rPYM"))
            object = payment;
        else if (remote == QLatin1String("rCC"))
            object = category;
        TNewSignalClient::Announce(local, QStringLiteral("A text longer than fifteen"), 42, object);
        ++sent;
        // Exactly one more signal is expected per announcement, so the total sent is the number to
        // wait for.
        WaitFor(sent);
        // Stopping here also protects the next line, since last() must not be called on an empty
        // list.
        ASSERT_EQ(fRaised.size(), sent) << local.toStdString() << " never arrived";
        const TRaised& got = fRaised.last();
        SCOPED_TRACE(local.toStdString());
        EXPECT_EQ(got.Key, remote);
        if (remote == QLatin1String("rTE") || remote == QLatin1String("rTD")) {
            const auto back = std::dynamic_pointer_cast<TSignal_TransactionEdited>(got.Object);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->AccountID(), 12);
            EXPECT_EQ(back->Period().Value(), 40299.0);
            EXPECT_EQ(back->Date().Value(), 40300.5);
            EXPECT_EQ(back->Action(), saDelete);
            EXPECT_EQ(back->GSTTransNum(), -2);
            // The transaction layout has no place for a text, so the one announced is lost on the
            // way.
            EXPECT_TRUE(got.Text.isEmpty());
        } else if (remote == QLatin1String("rPYM")) {
            const auto back = std::dynamic_pointer_cast<TSignal_Payment>(got.Object);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->AccountID(), 20);
            EXPECT_EQ(back->GetToPeriod().Value(), 40330.0);
            EXPECT_EQ(back->GetToTransNum(), 9);
        } else if (remote == QLatin1String("rCC")) {
            const auto back = std::dynamic_pointer_cast<TTestCategory>(got.Object);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Values.Code, 210);
            EXPECT_EQ(back->Values.Name, QStringLiteral("Wool \"fine\""));
            EXPECT_EQ(back->Values.GSTRate, 0.15);
            // The category header holds 14 characters, one fewer than the plain message, so the
            // cut falls right after the blank.
            EXPECT_EQ(got.Text, QStringLiteral("A text longer "));
            EXPECT_EQ(got.Value, 42);
        } else {
            EXPECT_EQ(got.Text, QStringLiteral("A text longer t"));
            EXPECT_EQ(got.Value, 42);
            EXPECT_FALSE(got.Object);
        }
    }
    // Nothing came back to the sender itself, nothing twice.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    // A signal echoed to the sender or delivered twice would make this larger than the number
    // sent.
    EXPECT_EQ(fRaised.size(), sent);
}

// A relay logged in ahead, on another thread, joins and carries messages as one logged in when
// it joins; one never joined leaves no connection behind.
TEST_P(RemoteMessagingTest, ARelayLoggedInAheadJoinsAndCarriesMessages)
{
    if (!Remote())
        GTEST_SKIP() << "the relay joins a server dataset only";
    // Asks the server how many sessions the dataset has, so that a connection opened inside the
    // relay is counted as well. A query without a row gives -1, which no real count equals.
    const auto connections = [this] {
        QSqlQuery q = FDb->Execute(QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int before = connections();
    {
        // Logs in ahead but never joins. Unregistering and leaving the block must be enough to
        // close the prepared connection.
        TRemoteMessaging unused(false);
        unused.PrepareRelayConnection(*FDb);
        unused.UnRegisterRemoteMessaging();
    }
    // The server drops a closed session with some delay, so the count is polled until it is back
    // at its first value or five seconds are over.
    const QDeadlineTimer gone(5000);
    while (connections() != before && !gone.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(connections(), before);

    TPair pair{Connect(), Connect(), std::make_unique<TRemoteMessaging>(true),
               std::make_unique<TRemoteMessaging>(false)};
    // Preparing has to come before registering, which then joins over the connection that is
    // already logged in.
    pair.Sender->PrepareRelayConnection(*pair.DbA);
    pair.Receiver->PrepareRelayConnection(*pair.DbB);
    pair.Sender->RegisterForRemoteMessaging(nullptr, pair.DbA.get(), QStringLiteral("alice"));
    pair.Receiver->RegisterForRemoteMessaging(nullptr, pair.DbB.get(), QStringLiteral("bob"));
    ASSERT_TRUE(pair.Sender->Registered());
    ASSERT_TRUE(pair.Receiver->Registered());
    EXPECT_EQ(pair.Receiver->GetNumberOfRemoteClients(), 2);
    TNewSignalClient::Announce(QStringLiteral("v4AC"), QString(), 7, nullptr);
    WaitFor(1);
    ASSERT_EQ(fRaised.size(), 1);
    EXPECT_EQ(fRaised[0].Value, 7);
}

TEST_P(RemoteMessagingTest, DisabledSendingIsNestedAndResumes)
{
    if (!Remote())
        GTEST_SKIP() << "the relay joins a server dataset only";
    TPair pair = Pair();
    TRemoteMessaging& sender = *pair.Sender;
    // Switching off is counted. Two calls with false need two with true, so after the single one
    // below sending is still off.
    sender.SetRemoteMessageSendEnabled(false);
    sender.SetRemoteMessageSendEnabled(false);
    sender.SetRemoteMessageSendEnabled(true);
    TNewSignalClient::Announce(QStringLiteral("v4AC"), QString(), 1, nullptr);
    // Nothing should arrive, so this wait runs its full length and is kept short.
    WaitFor(1, 500);
    EXPECT_TRUE(fRaised.isEmpty());
    sender.SetRemoteMessageSendEnabled(true);
    TNewSignalClient::Announce(QStringLiteral("v4AC"), QString(), 2, nullptr);
    WaitFor(1);
    // One signal with value 2 shows that the one announced while sending was off was dropped and
    // not kept for later.
    ASSERT_EQ(fRaised.size(), 1);
    EXPECT_EQ(fRaised[0].Value, 2);
}

TEST_P(RemoteMessagingTest, MessagesForAnotherDatasetOrMalformedAreLoggedAndRaiseNothing)
{
    // Captures the log so that each refused payload can be matched with a warning.
    TLogCapture log;
    TRemoteMessaging receiver(false);
    auto dbB = Connect();
    receiver.RegisterForRemoteMessaging(nullptr, dbB.get(), QStringLiteral("bob"));
    const QByteArray plain = RemoteMsg::PlainMessage(QStringLiteral("rAC"), QString(), 1);
    // The first byte is the length of the key. 8 is more than the seven characters the field can
    // hold.
    QByteArray tooLong = plain;
    tooLong[0] = 8;
    // The payloads fail at different stages: another dataset, text that does not parse, 27 bytes
    // instead of 28, a bad key length, an unknown key, 40 of the 48 bytes of a transaction, and
    // two stray bytes after a category header that are too few for its values.
    const QStringList payloads{
        RemoteMsg::Payload(QStringLiteral("OtherDataset"), plain),
        QStringLiteral("no relay message"),
        QStringLiteral("@@@.AAAA"),
        RemoteMsg::Payload(QString(), plain.left(27)),
        RemoteMsg::Payload(QString(), tooLong),
        RemoteMsg::Payload(QString(), RemoteMsg::PlainMessage(QStringLiteral("rXX"), QString(), 1)),
        RemoteMsg::Payload(
            QString(),
            RemoteMsg::TransactionMessage(QStringLiteral("rTE"), *SampleEdit()).left(40)),
        RemoteMsg::Payload(
            QString(),
            RemoteMsg::CategoryMessage(QStringLiteral("rCC"), QString(), 0, nullptr) + "\x01\x02"),
    };
    // The payloads are handed over directly, without a server, so this part runs on the embedded
    // engine as well.
    for (const QString& payload : payloads)
        EXPECT_NO_THROW(receiver.MessageReceived(payload)) << payload.toStdString();
    EXPECT_TRUE(fRaised.isEmpty());
    // One warning per payload: none is dropped in silence and none is logged twice.
    EXPECT_EQ(log.Lines(plWarn).size(), payloads.size());
    EXPECT_TRUE(log.Lines(plWarn).first().contains(QStringLiteral("OtherDataset")));

    // A message without a dataset, or for this one, is taken.
    receiver.MessageReceived(RemoteMsg::Payload(QString(), plain));
    ASSERT_EQ(fRaised.size(), 1);
    EXPECT_EQ(fRaised[0].Key, QStringLiteral("rAC"));

    if (!Remote())
        return;
    // The same over the wire, from another program on the server.
    fRaised.clear();
    auto other = Connect();
    other->Execute(QStringLiteral("SELECT pg_notify('qv_relay', ?)"), {QStringLiteral("garbage")});
    other->Execute(QStringLiteral("SELECT pg_notify('qv_relay', ?)"),
                   {RemoteMsg::Payload(QStringLiteral("OtherDataset"), plain)});
    // The count is taken before events are pumped, and the loop then waits for two more warnings,
    // one for each notification sent above.
    const int before = int(log.Lines(plWarn).size());
    const QDeadlineTimer deadline(3000);
    while (log.Lines(plWarn).size() < before + 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(log.Lines(plWarn).size(), before + 2);
    EXPECT_TRUE(fRaised.isEmpty());
}

QV_ON_EACH_ENGINE(RemoteMessagingTest);

} // namespace
