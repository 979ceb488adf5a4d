#include "core/signals/mvEvents.h"
#include "core/signals/mvStreamEndPoint.h"

#include <gtest/gtest.h>

namespace {

QByteArray Written(const TMemStreamEndPoint& ep)
{
    return QByteArray(ep.Data(), static_cast<qsizetype>(ep.DataSize()));
}

std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

// A record that travels with signals, as the category objects of the accounts do.
class TTestRecord : public TUncountedInterfacedObject, public ITransmission
{
public:
    QV_CLASS_NAME(TTestRecord)
    int32_t Id = 0;
    QString Name;
    bool FailRead = false;
    bool WriteTo(IDataWriter& w) override { return w.WriteInteger(Id) && w.WriteString(Name); }
    bool ReadFrom(IDataReader& r) override { return r.ReadInteger(Id) && r.ReadString(Name); }
};

// Spelled like TIntegerEvent, to collide with it in the registry.
namespace other {
class TIntegerEvent : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TIntegerEvent)
};
} // namespace other

class TOpaque : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TOpaque)
};

TEST(EventsTest, RegistryAcceptsTheSameClassTwiceButNotAnotherUnderItsName)
{
    EXPECT_TRUE(IsTransmissionClassRegistered("TIntegerEvent"));
    EXPECT_NO_THROW(RegisterTransmissionClass<TIntegerEvent>());
    try {
        RegisterTransmissionClass<other::TIntegerEvent>();
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "Registrator: Class TIntegerEvent already registered with different class data");
    }
    try {
        CreateTransmissionObject("TNoSuchClass");
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Object Class not registered: TNoSuchClass\rin Class Factory");
    }
}

TEST(EventsTest, ObjectFormatRoundTripsAndLooksUpClassesWithoutCase)
{
    RegisterTransmissionClass<TTestRecord>();
    TTestRecord record;
    record.Id = 9;
    record.Name = "Wheat";
    TMemStreamEndPoint ep;
    WriteTransmittedObject(&record, ep);
    EXPECT_EQ(Hex(Written(ep)),
              Hex(QByteArray::fromHex("01"
                                      "0b000000"
                                      "540054006500730074005200650063006f0072006400"
                                      "09000000"
                                      "0500000057006800650061007400")));

    // The same bytes with the class name in capitals.
    TMemStreamEndPoint upper;
    upper.WriteBoolean(true);
    upper.WriteString("TTESTRECORD");
    record.WriteTo(upper);
    upper.ResetReader();
    auto read = std::dynamic_pointer_cast<TTestRecord>(ReadTransmittedObject(upper));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Id, 9);
    EXPECT_EQ(read->Name, "Wheat");

    TMemStreamEndPoint none;
    none.WriteBoolean(false);
    none.ResetReader();
    EXPECT_EQ(ReadTransmittedObject(none), nullptr);
}

TEST(EventsTest, ObjectFormatErrors)
{
    TOpaque opaque;
    TMemStreamEndPoint ep;
    try {
        WriteTransmittedObject(&opaque, ep);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot send an object that does not support ITransmission interface\r(TOpaque)");
    }
    TMemStreamEndPoint empty;
    try {
        ReadTransmittedObject(empty);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Could not receive object (Read ObjectIsComing)");
    }
    TMemStreamEndPoint noName;
    noName.WriteBoolean(true);
    noName.ResetReader();
    try {
        ReadTransmittedObject(noName);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Could not receive object (Read ClassName)");
    }
    // The object's data is cut short.
    RegisterTransmissionClass<TTestRecord>();
    TMemStreamEndPoint cut;
    cut.WriteBoolean(true);
    cut.WriteString("TTestRecord");
    cut.WriteInteger(1);
    cut.WriteInteger(5);
    cut.ResetReader();
    try {
        ReadTransmittedObject(cut);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Could not receive object (object.ReadFrom): TTestRecord");
    }
}

TEST(EventsTest, EventsWriteTheirFieldsInOrder)
{
    struct TCase
    {
        std::shared_ptr<TDistributedEvent> Event;
        QByteArray Expected;
    };
    const QByteArray name = QByteArray::fromHex("02000000") + QByteArray::fromHex("45005600");
    const TCase cases[] = {
        {std::make_shared<TDistributedEvent>("EV"), name},
        {std::make_shared<TIntegerEvent>("EV", 258), name + QByteArray::fromHex("02010000")},
        {std::make_shared<TStringEvent>("EV", "z"), name + QByteArray::fromHex("010000007a00")},
        {std::make_shared<TLocalObjectEvent>("EV", nullptr), name + QByteArray::fromHex("00")},
    };
    for (const auto& c : cases) {
        TMemStreamEndPoint ep;
        EXPECT_TRUE(c.Event->WriteTo(ep)) << c.Event->ClassName().toStdString();
        EXPECT_EQ(Hex(Written(ep)), Hex(c.Expected)) << c.Event->ClassName().toStdString();
    }
}

TEST(EventsTest, SignalEventWireFormat)
{
    TQuorvelSignalEvent signal("v4AC", "B", 7, QVariant(), nullptr);
    TMemStreamEndPoint ep;
    ASSERT_TRUE(signal.WriteTo(ep));
    EXPECT_EQ(Hex(Written(ep)), Hex(QByteArray::fromHex("04000000"
                                                        "7600340041004300"
                                                        "01000000"
                                                        "4200"
                                                        "07000000"
                                                        "00")));

    ep.ResetReader();
    TQuorvelSignalEvent back;
    ASSERT_TRUE(back.ReadFrom(ep));
    EXPECT_EQ(back.EventName(), "v4AC");
    EXPECT_EQ(back.StrUserInfoParm(), "B");
    EXPECT_EQ(back.IntUserInfoParam(), 7);
    EXPECT_EQ(back.ObjectPtr(), nullptr);
}

TEST(EventsTest, SignalEventCarriesATransmittableObjectAndRefusesOthers)
{
    RegisterTransmissionClass<TTestRecord>();
    auto record = std::make_shared<TTestRecord>();
    record->Id = 3;
    TQuorvelSignalEvent withRecord("k", "", 0, QVariant(), record);
    TMemStreamEndPoint ep;
    ASSERT_TRUE(withRecord.WriteTo(ep));
    ep.ResetReader();
    TQuorvelSignalEvent back;
    ASSERT_TRUE(back.ReadFrom(ep));
    auto got = std::dynamic_pointer_cast<TTestRecord>(back.ObjectPtr());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Id, 3);
    EXPECT_NE(got, record);

    TMemStreamEndPoint refused;
    try {
        TQuorvelSignalEvent("k", "", 0, QVariant(), std::make_shared<TOpaque>()).WriteTo(refused);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "TOpaque does not support ITransmission, cannot distribute globally");
    }
    try {
        TQuorvelSignalEvent("k", "", 0, QVariant(5), nullptr).WriteTo(refused);
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "Signal Distribution: objectParm <> null, cannot distribute globally");
    }
    EXPECT_EQ(refused.DataSize(), 0);
}

TEST(EventsTest, AssignCopiesWithinOneClassOnly)
{
    TIntegerEvent target("a", 1);
    target.Assign(TIntegerEvent("b", 2));
    EXPECT_EQ(target.EventName(), "b");
    EXPECT_EQ(target.Value(), 2);
    try {
        target.Assign(TStringEvent("c", "x"));
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Cannot assign TStringEvent to TIntegerEvent");
    }
    TLocalObjectEvent local;
    EXPECT_THROW(local.Assign(TLocalObjectEvent()), EMvException);
    TQuorvelSignalEvent signal;
    try {
        signal.Assign(TQuorvelSignalEvent("k", "", 0, QVariant(), nullptr));
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Cannot assign Quorvel Signal");
    }
    EXPECT_TRUE(TDistributedEvent("v4ac").Means("V4AC"));
}

TEST(EventsTest, EventsAreReCreatedFromTheirClassNames)
{
    TMemStreamEndPoint ep;
    auto inner = std::make_shared<TIntegerEvent>("inner", -4);
    TLocalObjectEvent outer("outer", inner);
    WriteTransmittedObject(&outer, ep);
    ep.ResetReader();
    auto back = std::dynamic_pointer_cast<TLocalObjectEvent>(ReadTransmittedObject(ep));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->EventName(), "outer");
    auto backInner = std::dynamic_pointer_cast<TIntegerEvent>(back->Data());
    ASSERT_TRUE(backInner);
    EXPECT_EQ(backInner->Value(), -4);
}

} // namespace
