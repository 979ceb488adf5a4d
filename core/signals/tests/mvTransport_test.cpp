#include "core/signals/mvEvents.h"
#include "core/signals/mvStreamEndPoint.h"

#include <functional>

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

// An end point loaded with the given bytes, positioned for reading.
std::unique_ptr<TMemStreamEndPoint> Reading(const QByteArray& bytes)
{
    auto ep = std::make_unique<TMemStreamEndPoint>();
    ep->Write(bytes.constData(), static_cast<int32_t>(bytes.size()));
    ep->ResetReader();
    return ep;
}

TEST(TransportTest, TypedWritesGiveTheLittleEndianImage)
{
    struct TCase
    {
        const char* Name;
        std::function<bool(IDataWriter&)> Write;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {"Byte", [](IDataWriter& w) { return w.WriteByte(0xAB); }, QByteArray::fromHex("ab")},
        {"ShortInt", [](IDataWriter& w) { return w.WriteShortInt(-2); }, QByteArray::fromHex("fe")},
        {"Boolean", [](IDataWriter& w) { return w.WriteBoolean(true); }, QByteArray::fromHex("01")},
        {"ByteBool", [](IDataWriter& w) { return w.WriteByteBool(true); },
         QByteArray::fromHex("ff")},
        {"Char", [](IDataWriter& w) { return w.WriteChar(u'\u20ac'); },
         QByteArray::fromHex("ac20")},
        {"WideChar", [](IDataWriter& w) { return w.WriteWideChar(u'A'); },
         QByteArray::fromHex("4100")},
        {"Word", [](IDataWriter& w) { return w.WriteWord(0x1234); }, QByteArray::fromHex("3412")},
        {"SmallInt", [](IDataWriter& w) { return w.WriteSmallInt(-1); },
         QByteArray::fromHex("ffff")},
        {"WordBool", [](IDataWriter& w) { return w.WriteWordBool(false); },
         QByteArray::fromHex("0000")},
        {"LongInt", [](IDataWriter& w) { return w.WriteLongInt(0x01020304); },
         QByteArray::fromHex("04030201")},
        {"LongWord", [](IDataWriter& w) { return w.WriteLongWord(0xFFFFFFFEu); },
         QByteArray::fromHex("feffffff")},
        {"Integer", [](IDataWriter& w) { return w.WriteInteger(-2); },
         QByteArray::fromHex("feffffff")},
        {"Cardinal", [](IDataWriter& w) { return w.WriteCardinal(1); },
         QByteArray::fromHex("01000000")},
        {"LongBool", [](IDataWriter& w) { return w.WriteLongBool(true); },
         QByteArray::fromHex("ffffffff")},
        {"Single", [](IDataWriter& w) { return w.WriteSingle(1.0f); },
         QByteArray::fromHex("0000803f")},
        {"Int64", [](IDataWriter& w) { return w.WriteInt64(0x0102030405060708LL); },
         QByteArray::fromHex("0807060504030201")},
        {"Comp", [](IDataWriter& w) { return w.WriteComp(-1); },
         QByteArray::fromHex("ffffffffffffffff")},
        {"Currency", [](IDataWriter& w) { return w.WriteCurrency(12345); },
         QByteArray::fromHex("3930000000000000")},
        {"Double", [](IDataWriter& w) { return w.WriteDouble(1.5); },
         QByteArray::fromHex("000000000000f83f")},
        {"DateTime", [](IDataWriter& w) { return w.WriteDateTime(2.0); },
         QByteArray::fromHex("0000000000000040")},
        {"Extended", [](IDataWriter& w) { return w.WriteExtended(1.0L); },
         QByteArray::fromHex("0000000000000080ff3f")},
        {"ShortString", [](IDataWriter& w) { return w.WriteShortString("abc"); },
         QByteArray::fromHex("0300000003616263")},
        {"empty ShortString", [](IDataWriter& w) { return w.WriteShortString(""); },
         QByteArray::fromHex("00000000")},
        {"AnsiString", [](IDataWriter& w) { return w.WriteAnsiString("ab"); },
         QByteArray::fromHex("020000006162")},
        {"String", [](IDataWriter& w) { return w.WriteString("ab"); },
         QByteArray::fromHex("0200000061006200")},
        {"empty String", [](IDataWriter& w) { return w.WriteString(""); },
         QByteArray::fromHex("00000000")},
        {"WideString", [](IDataWriter& w) { return w.WriteWideString(QStringLiteral("\u00e9")); },
         QByteArray::fromHex("01000000e900")},
        {"PChar", [](IDataWriter& w) { return w.WritePChar("x"); },
         QByteArray::fromHex("010000007800")},
        {"no object",
         [](IDataWriter& w) {
             WriteTransmittedObject(nullptr, w);
             return true;
         },
         QByteArray::fromHex("00")},
    };
    for (const auto& c : cases) {
        TMemStreamEndPoint ep;
        EXPECT_TRUE(c.Write(ep)) << c.Name;
        EXPECT_EQ(Hex(Written(ep)), Hex(c.Expected)) << c.Name;
    }
}

TEST(TransportTest, ReadsGiveBackWhatWasWritten)
{
    TMemStreamEndPoint ep;
    ep.WriteByte(7);
    ep.WriteWordBool(true);
    ep.WriteSmallInt(-300);
    ep.WriteCardinal(4000000000u);
    ep.WriteInt64(-5);
    ep.WriteSingle(0.25f);
    ep.WriteDouble(-2.75);
    ep.WriteExtended(3.5L);
    ep.WriteShortString("short");
    ep.WriteAnsiString(QByteArray("an\0si", 5));
    ep.WriteString(QStringLiteral("h\u00e9llo"));
    ep.WriteMemoryStream(QByteArray::fromHex("00ff10"));
    ep.ResetReader();

    uint8_t b;
    bool wb;
    int16_t si;
    uint32_t card;
    int64_t i64;
    float single;
    double dbl;
    long double ext;
    QByteArray shortString, ansi, stream;
    QString text;
    ASSERT_TRUE(ep.ReadByte(b) && ep.ReadWordBool(wb) && ep.ReadSmallInt(si) &&
                ep.ReadCardinal(card) && ep.ReadInt64(i64) && ep.ReadSingle(single) &&
                ep.ReadDouble(dbl) && ep.ReadExtended(ext) && ep.ReadShortString(shortString) &&
                ep.ReadAnsiString(ansi) && ep.ReadString(text) && ep.ReadMemoryStream(stream));
    EXPECT_EQ(b, 7);
    EXPECT_TRUE(wb);
    EXPECT_EQ(si, -300);
    EXPECT_EQ(card, 4000000000u);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(single, 0.25f);
    EXPECT_EQ(dbl, -2.75);
    EXPECT_EQ(ext, 3.5L);
    EXPECT_EQ(shortString, "short");
    EXPECT_EQ(ansi, QByteArray("an\0si", 5));
    EXPECT_EQ(text, QStringLiteral("h\u00e9llo"));
    EXPECT_EQ(stream, QByteArray::fromHex("00ff10"));
    // Nothing left: a further read reports the short transfer.
    EXPECT_FALSE(ep.ReadByte(b));
}

TEST(TransportTest, AnyNonZeroByteBoolReadsAsTrue)
{
    bool value = false;
    EXPECT_TRUE(Reading(QByteArray::fromHex("02"))->ReadByteBool(value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(Reading(QByteArray::fromHex("0000"))->ReadWordBool(value));
    EXPECT_FALSE(value);
}

TEST(TransportTest, CorruptCountsFailTheReadWithoutSizingMemoryFromThem)
{
    QString text;
    QByteArray bytes;
    // A count of two thousand million code units with four bytes behind it.
    EXPECT_FALSE(Reading(QByteArray::fromHex("ffffff7f41004200"))->ReadString(text));
    EXPECT_FALSE(
        Reading(QByteArray::fromHex("00000070") + QByteArray(10, 'x'))->ReadWideString(text));
    EXPECT_FALSE(Reading(QByteArray::fromHex("ffffff7f6162"))->ReadAnsiString(bytes));
    EXPECT_FALSE(Reading(QByteArray::fromHex("ffffff7f6162"))->ReadMemoryStream(bytes));
    // Negative counts.
    EXPECT_FALSE(Reading(QByteArray::fromHex("ffffffff"))->ReadString(text));
    EXPECT_FALSE(Reading(QByteArray::fromHex("ffffffff"))->ReadAnsiString(bytes));
    EXPECT_FALSE(Reading(QByteArray::fromHex("feffffff"))->ReadShortString(bytes));
    // A short string longer than its target, or whose length byte disagrees with the count.
    EXPECT_FALSE(Reading(QByteArray::fromHex("0300000003616263"))->ReadShortString(bytes, 2));
    EXPECT_FALSE(Reading(QByteArray::fromHex("0300000002616263"))->ReadShortString(bytes));
    // A count that is not there at all.
    EXPECT_FALSE(Reading(QByteArray::fromHex("0100"))->ReadShortString(bytes));
    EXPECT_FALSE(Reading(QByteArray())->ReadMemoryStream(bytes));
}

TEST(TransportTest, UnreadableStringCountRaises)
{
    QString text;
    QByteArray bytes;
    try {
        Reading(QByteArray::fromHex("0100"))->ReadString(text);
        FAIL();
    } catch (const ETransportReadError& e) {
        EXPECT_EQ(e.Message(), "Read(Wide)String: cannot read");
    }
    EXPECT_THROW(Reading(QByteArray())->ReadPChar(text), ETransportReadError);
    try {
        Reading(QByteArray::fromHex("0100"))->ReadAnsiString(bytes);
        FAIL();
    } catch (const ETransportReadError& e) {
        EXPECT_EQ(e.Message(), "ReadAnsiString: Reading Length got 2 bytes");
    }
}

TEST(TransportTest, EndPointWithoutConnectionMovesNothing)
{
    TCustomEndPoint ep;
    EXPECT_FALSE(ep.WriteInteger(1));
    int32_t value;
    EXPECT_FALSE(ep.ReadInteger(value));
    EXPECT_FALSE(ep.Connected());
    EXPECT_EQ(ep.Status(), tsError);
}

TEST(TransportTest, EndPointForwardsToItsConnection)
{
    auto connection = std::make_shared<TMemStreamEndPoint>();
    TCustomEndPoint ep(connection);
    EXPECT_TRUE(ep.WriteWord(0x0102));
    EXPECT_EQ(Hex(Written(*connection)), "0201");
    EXPECT_EQ(ep.Status(), tsOK);
}

TEST(TransportTest, MemoryEndPointResetAndSeek)
{
    TMemStreamEndPoint ep;
    ep.WriteInteger(1);
    ep.WriteInteger(2);
    EXPECT_EQ(ep.DataSize(), 8);
    ep.Seek(4);
    int32_t value = 0;
    EXPECT_TRUE(ep.ReadInteger(value));
    EXPECT_EQ(value, 2);
    ep.ResetWriter();
    EXPECT_EQ(ep.DataSize(), 0);
    ep.ResetReader();
    EXPECT_FALSE(ep.ReadInteger(value));
}

} // namespace
