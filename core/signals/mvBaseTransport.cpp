/*
 * Encodes typed values as little-endian bytes over a connection, and sends whole objects by class
 * name. Typed reads and writes rest on ReadBytes and WriteBytes, which demand the full count;
 * strings and streams put a four-byte count in front. The object functions send a flag, the name
 * and the object's own data, and the reader uses the name to find a factory in a registry shared
 * by the process. Plain values carry no type mark, so reads must follow the order and widths of
 * the writes.
 */
#include "core/signals/mvBaseTransport.h"

#include "core/signals/mvEvents.h"

#include <QHash>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <mutex>

// Text is moved as the memory image of its UTF-16 code units, which the wire fixes as
// little-endian.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the wire format is the little-endian image");
// ReadExtended and WriteExtended move the first ten bytes of a long double, which hold the whole
// value only in this format. Where long double is just a double, the build stops here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "Extended needs the x87 80-bit format");

namespace {

// Memory for a string is sized from what has actually arrived, never from the count alone, so
// that a corrupt or hostile count cannot claim gigabytes before the read fails.
constexpr int32_t FirstChunk = 64 * 1024;

template <class T>
bool WriteLE(TCustomEndPoint& ep, T value, bool (TCustomEndPoint::*write)(const void*, int32_t))
{
    const T le = qToLittleEndian(value);
    return (ep.*write)(&le, sizeof le);
}

} // namespace

TCustomEndPoint::TCustomEndPoint(std::shared_ptr<TAbstractEndPoint> connection)
    : fConnection(std::move(connection))
{}

// Without a connection there is nowhere to send to: the end point reports an error state and
// moves no bytes.
TTransportStatus TCustomEndPoint::GetStatus() const
{
    return fConnection ? fConnection->GetStatus() : tsError;
}

void TCustomEndPoint::SetStatus(TTransportStatus value)
{
    if (fConnection)
        fConnection->SetStatus(value);
}

int32_t TCustomEndPoint::GetErrorCode() const
{
    // Zero does not mean success: without a connection the status is tsError while this code stays
    // 0.
    return fConnection ? fConnection->GetErrorCode() : 0;
}

void TCustomEndPoint::SetErrorCode(int32_t value)
{
    if (fConnection)
        fConnection->SetErrorCode(value);
}

bool TCustomEndPoint::GetConnected() const
{
    return fConnection && fConnection->GetConnected();
}

void TCustomEndPoint::SetConnected(bool value)
{
    if (fConnection)
        fConnection->SetConnected(value);
}

bool TCustomEndPoint::Connect(const QString& hostName, const QString& hostDetails)
{
    return fConnection && fConnection->Connect(hostName, hostDetails);
}

void TCustomEndPoint::Close()
{
    if (fConnection)
        fConnection->Close();
}

QString TCustomEndPoint::ErrorText() const
{
    return fConnection ? fConnection->ErrorText() : QStringLiteral("No connection");
}

int32_t TCustomEndPoint::Read(void* buffer, int32_t count)
{
    return fConnection ? fConnection->Read(buffer, count) : 0;
}

int32_t TCustomEndPoint::Write(const void* buffer, int32_t count)
{
    return fConnection ? fConnection->Write(buffer, count) : 0;
}

void TCustomEndPoint::Flush()
{
    if (fConnection)
        fConnection->Flush();
}

void TCustomEndPoint::ResetWriter()
{
    if (fConnection)
        fConnection->ResetWriter();
}

bool TCustomEndPoint::ReadBytes(void* buffer, int32_t count)
{
    // A short read counts as failure, so callers never have to deal with part of a value. A count
    // of zero succeeds without touching the connection, even when there is none.
    return count == 0 || Read(buffer, count) == count;
}

bool TCustomEndPoint::WriteBytes(const void* buffer, int32_t count)
{
    return count == 0 || Write(buffer, count) == count;
}

// --- reads ----------------------------------------------------------------------------------

namespace {

// Reads into a local first, so value is left as it was when the bytes do not arrive in full.
template <class T>
bool ReadLE(TCustomEndPoint& ep, T& value, bool (TCustomEndPoint::*read)(void*, int32_t))
{
    T le;
    if (!(ep.*read)(&le, sizeof le))
        return false;
    value = qFromLittleEndian(le);
    return true;
}

// Copies the representation instead of casting a pointer, which would break the aliasing rules.
// Both types must have the same size, because memcpy takes the size of the result.
template <class TBits, class TFloat> TFloat FromBits(TBits bits)
{
    TFloat value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <class TBits, class TFloat> TBits ToBits(TFloat value)
{
    TBits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Usable only inside TCustomEndPoint members, because of *this. The width on the wire is the size
// of the variable passed, so changing that variable's type changes the format.
#define QV_READ_LE(value) ReadLE(*this, value, &TCustomEndPoint::ReadBytes)
#define QV_WRITE_LE(value) WriteLE(*this, value, &TCustomEndPoint::WriteBytes)

bool TCustomEndPoint::ReadByte(uint8_t& value)
{
    return ReadBytes(&value, 1);
}

bool TCustomEndPoint::ReadChar(char16_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadWideChar(char16_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadByteBool(bool& value)
{
    uint8_t raw;
    if (!ReadBytes(&raw, 1))
        return false;
    value = raw != 0;
    return true;
}

bool TCustomEndPoint::ReadWordBool(bool& value)
{
    uint16_t raw;
    if (!QV_READ_LE(raw))
        return false;
    value = raw != 0;
    return true;
}

bool TCustomEndPoint::ReadLongBool(bool& value)
{
    uint32_t raw;
    if (!QV_READ_LE(raw))
        return false;
    value = raw != 0;
    return true;
}

// Takes the same single byte as ReadByteBool, so it accepts both the 1 of WriteBoolean and the
// 0xFF of WriteByteBool.
bool TCustomEndPoint::ReadBoolean(bool& value)
{
    return ReadByteBool(value);
}

bool TCustomEndPoint::ReadWord(uint16_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadShortInt(int8_t& value)
{
    return ReadBytes(&value, 1);
}

bool TCustomEndPoint::ReadSmallInt(int16_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadLongInt(int32_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadLongWord(uint32_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadInteger(int32_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadCardinal(uint32_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadInt64(int64_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadSingle(float& value)
{
    uint32_t bits;
    if (!QV_READ_LE(bits))
        return false;
    value = FromBits<uint32_t, float>(bits);
    return true;
}

bool TCustomEndPoint::ReadDouble(double& value)
{
    uint64_t bits;
    if (!QV_READ_LE(bits))
        return false;
    value = FromBits<uint64_t, double>(bits);
    return true;
}

bool TCustomEndPoint::ReadExtended(long double& value)
{
    // Starts at zero so that the bytes past the ten read are defined, and is copied out only after
    // a full read.
    long double read = 0;
    if (!ReadBytes(&read, 10))
        return false;
    value = read;
    return true;
}

bool TCustomEndPoint::ReadComp(int64_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadCurrency(int64_t& value)
{
    return QV_READ_LE(value);
}

bool TCustomEndPoint::ReadDateTime(double& value)
{
    return ReadDouble(value);
}

// Reads count units, bytes for QByteArray and 16-bit characters for QString, into a buffer that
// grows as they arrive. For 200000 units the steps are 65536, 131072 and 3392. The result is
// assigned only at the end, so a stream that breaks off leaves value as it was. Callers must limit
// count so that a step measured in bytes still fits an int32_t.
template <class TBuffer> bool TCustomEndPoint::ReadChunked(int32_t count, TBuffer& value)
{
    using TUnit = std::remove_reference_t<decltype(*value.data())>;
    TBuffer buffer;
    int32_t done = 0;
    int32_t chunk = FirstChunk;
    while (done < count) {
        const int32_t step = std::min(chunk, count - done);
        buffer.resize(done + step);
        if (!ReadBytes(buffer.data() + done, step * static_cast<int32_t>(sizeof(TUnit))))
            return false;
        done += step;
        // Doubling stops at 2^30, since one more would overflow int32_t.
        if (chunk <= std::numeric_limits<int32_t>::max() / 2)
            chunk *= 2;
    }
    value = buffer;
    return true;
}

// Fails in two ways: it throws when the count itself cannot be read, and returns false for a bad
// count or a text that breaks off. Callers have to expect both.
bool TCustomEndPoint::ReadCountedText(QString& value)
{
    int32_t count;
    if (!ReadInteger(count))
        throw ETransportReadError(QStringLiteral("Read(Wide)String: cannot read"));
    // A count that cannot fit the bytes of a string is corrupt.
    if (count < 0 || count > std::numeric_limits<int32_t>::max() / 2)
        return false;
    if (count == 0) {
        value.clear();
        return true;
    }
    return ReadChunked(count, value);
}

bool TCustomEndPoint::ReadShortString(QByteArray& value, int capacity)
{
    int32_t count;
    if (!ReadInteger(count))
        return false;
    if (count < 0 || count > capacity || count > 255)
        return false;
    // An empty string is the count alone, as WriteShortString sends it; reading a length byte here
    // would swallow the first byte of the next value.
    if (count == 0) {
        value.clear();
        return true;
    }
    uint8_t length;
    // The length byte repeats the count; one that disagrees marks a corrupt stream.
    if (!ReadByte(length) || length != count)
        return false;
    return ReadChunked(count, value);
}

bool TCustomEndPoint::ReadAnsiString(QByteArray& value)
{
    int32_t count = 0;
    // Read directly, not through ReadInteger, so that the message can say how many bytes came; a
    // negative result is reported as 0.
    const int32_t got = Read(&count, sizeof count);
    if (got != static_cast<int32_t>(sizeof count))
        throw ETransportReadError(
            QStringLiteral("ReadAnsiString: Reading Length got %1 bytes").arg(std::max(got, 0)));
    count = qFromLittleEndian(count);
    if (count < 0)
        return false;
    if (count == 0) {
        value.clear();
        return true;
    }
    return ReadChunked(count, value);
}

bool TCustomEndPoint::ReadWideString(QString& value)
{
    return ReadCountedText(value);
}

bool TCustomEndPoint::ReadString(QString& value)
{
    return ReadCountedText(value);
}

bool TCustomEndPoint::ReadPChar(QString& value)
{
    return ReadCountedText(value);
}

bool TCustomEndPoint::ReadMemoryStream(QByteArray& stream)
{
    int32_t count;
    // A count that cannot be read returns false here, where ReadAnsiString throws, although both
    // use the same layout on the wire.
    if (!ReadInteger(count) || count < 0)
        return false;
    if (count == 0)
        return true;
    return ReadChunked(count, stream);
}

// --- writes ---------------------------------------------------------------------------------

bool TCustomEndPoint::WriteByte(uint8_t value)
{
    return WriteBytes(&value, 1);
}

bool TCustomEndPoint::WriteChar(char16_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteWideChar(char16_t value)
{
    return QV_WRITE_LE(value);
}

// The wide booleans write true with every bit set, as the platform's own byte, word and long
// booleans do; any non-zero value reads back as true.
bool TCustomEndPoint::WriteByteBool(bool value)
{
    return WriteByte(value ? 0xFF : 0);
}

bool TCustomEndPoint::WriteWordBool(bool value)
{
    return WriteWord(value ? 0xFFFF : 0);
}

bool TCustomEndPoint::WriteLongBool(bool value)
{
    return WriteLongWord(value ? 0xFFFFFFFFu : 0);
}

bool TCustomEndPoint::WriteBoolean(bool value)
{
    return WriteByte(value ? 1 : 0);
}

bool TCustomEndPoint::WriteWord(uint16_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteShortInt(int8_t value)
{
    return WriteBytes(&value, 1);
}

bool TCustomEndPoint::WriteSmallInt(int16_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteLongInt(int32_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteLongWord(uint32_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteInteger(int32_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteCardinal(uint32_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteInt64(int64_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteSingle(float value)
{
    // The inner parentheses keep the comma between the template arguments from splitting the macro
    // argument. The value 1.0 goes out as 00 00 80 3F.
    return QV_WRITE_LE((ToBits<uint32_t, float>(value)));
}

bool TCustomEndPoint::WriteDouble(double value)
{
    return QV_WRITE_LE((ToBits<uint64_t, double>(value)));
}

bool TCustomEndPoint::WriteExtended(long double value)
{
    // The value sits in the first ten bytes; the rest of the variable is padding.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, 10);
    return WriteBytes(bytes, 10);
}

bool TCustomEndPoint::WriteComp(int64_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteCurrency(int64_t value)
{
    return QV_WRITE_LE(value);
}

bool TCustomEndPoint::WriteDateTime(double value)
{
    return WriteDouble(value);
}

bool TCustomEndPoint::WriteShortString(const QByteArray& value)
{
    if (value.size() > 255)
        return false;
    const auto count = static_cast<int32_t>(value.size());
    if (!WriteInteger(count))
        return false;
    if (count == 0)
        return true;
    // The length is sent twice, as four bytes and as one: abc becomes 03 00 00 00 03 61 62 63.
    return WriteByte(static_cast<uint8_t>(count)) && WriteBytes(value.constData(), count);
}

// The bytes go out as they are, with no mark of their character set, so the reader must know the
// encoding. An empty value is the count alone.
bool TCustomEndPoint::WriteAnsiString(const QByteArray& value)
{
    const auto count = static_cast<int32_t>(value.size());
    return WriteInteger(count) && WriteBytes(value.constData(), count);
}

// The count is in UTF-16 code units and not in bytes, hence the doubling below: Hi goes out as 02
// 00 00 00 48 00 69 00. A character that needs a surrogate pair counts as two.
bool TCustomEndPoint::WriteWideString(const QString& value)
{
    const auto count = static_cast<int32_t>(value.size());
    return WriteInteger(count) && WriteBytes(value.utf16(), count * 2);
}

bool TCustomEndPoint::WriteString(const QString& value)
{
    return WriteWideString(value);
}

bool TCustomEndPoint::WritePChar(const QString& value)
{
    return WriteWideString(value);
}

bool TCustomEndPoint::WriteMemoryStream(const QByteArray& stream)
{
    const auto count = static_cast<int32_t>(stream.size());
    return WriteInteger(count) && WriteBytes(stream.constData(), count);
}

// --- transmission registry ------------------------------------------------------------------

namespace {

// Type tells a repeated registration from a clash of names; Factory makes the instance that
// ReadFrom then fills.
struct TRegisteredClass
{
    std::type_index Type;
    TTransmissionFactory Factory;
};

struct TRegistry
{
    TRegistry()
    {
        // The event classes belong to every registry; adding them here, and not from a static
        // initialiser of their own unit, keeps them registered whatever the linker keeps.
        AddEventTransmissionClasses(
            [this](const QString& name, std::type_index type, TTransmissionFactory factory) {
                // Goes straight into the map: calling RegisterTransmissionClass here would enter
                // Registry() again while its static object is still being constructed.
                Classes.insert(name.toUpper(), {type, std::move(factory)});
            });
    }
    std::mutex Lock;
    QHash<QString, TRegisteredClass> Classes;
};

TRegistry& Registry()
{
    // Built on first use, so it is ready even for registrations made by static initialisers
    // elsewhere; the language guarantees a single construction when threads race to it.
    static TRegistry registry;
    return registry;
}

} // namespace

void RegisterTransmissionClass(const QString& className, std::type_index type,
                               TTransmissionFactory factory)
{
    auto& registry = Registry();
    std::lock_guard lock(registry.Lock);
    const auto key = className.toUpper();
    auto it = registry.Classes.constFind(key);
    if (it != registry.Classes.cend()) {
        // Repeating a name with the same type has no effect and keeps the first factory; the same
        // name with another type throws. Keys are in upper case, so TItem and TITEM are one name.
        if (it->Type == type)
            return;
        throw EMvException(QStringLiteral("Registrator: Class ") + className +
                           QStringLiteral(" already registered with different class data"));
    }
    registry.Classes.insert(key, {type, std::move(factory)});
}

TObjectPtr CreateTransmissionObject(const QString& className)
{
    // Copied under the lock and called after its release, so that a factory may itself use the
    // registry without deadlocking on the mutex.
    TTransmissionFactory factory;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.Lock);
        auto it = registry.Classes.constFind(className.toUpper());
        if (it == registry.Classes.cend())
            throw EMvException(QStringLiteral("Object Class not registered: ") + className +
                               QStringLiteral("\rin Class Factory"));
        factory = it->Factory;
    }
    return factory();
}

bool IsTransmissionClassRegistered(const QString& className)
{
    auto& registry = Registry();
    std::lock_guard lock(registry.Lock);
    return registry.Classes.contains(className.toUpper());
}

void WriteTransmittedObject(TUncountedInterfacedObject* object, IDataWriter& writer)
{
    if (!object) {
        writer.WriteBoolean(false);
        return;
    }
    const auto className = object->ClassName();
    auto* transmission = dynamic_cast<ITransmission*>(object);
    // Tested before the first byte is written, so an unsuitable object throws without leaving a
    // partial message behind.
    if (!transmission)
        throw EMvException(
            QStringLiteral("Cannot send an object that does not support ITransmission interface") +
            QStringLiteral("\r(") + className + QStringLiteral(")"));
    if (!writer.WriteBoolean(true) || !writer.WriteString(className))
        throw EMvException(QStringLiteral("Could not send object (Write ClassName): ") + className);
    if (!transmission->WriteTo(writer))
        throw EMvException(
            QStringLiteral("Could not send object (object.WriteTo returned false): ") + className);
}

TObjectPtr ReadTransmittedObject(IDataReader& reader)
{
    bool coming = false;
    if (!reader.ReadBoolean(coming))
        throw EMvException(QStringLiteral("Could not receive object (Read ObjectIsComing)"));
    if (!coming)
        return nullptr;
    QString className;
    bool named = false;
    // ReadString can throw as well as return false; both end in the one message below, which says
    // what was being received.
    try {
        named = reader.ReadString(className);
    } catch (const ETransportReadError&) {
    }
    if (!named)
        throw EMvException(QStringLiteral("Could not receive object (Read ClassName)"));
    TObjectPtr object = CreateTransmissionObject(className);
    auto* transmission = dynamic_cast<ITransmission*>(object.get());
    // A null result from the factory ends up here too, since casting a null pointer gives null.
    if (!transmission)
        throw EMvException(QStringLiteral("Received object from factory that does not support "
                                          "ITransmission \rclass: ") +
                           className);
    const QString failed =
        QStringLiteral("Could not receive object (object.ReadFrom): ") + className;
    // The exceptions caught here and a plain false are all reported with the class name in front.
    // When ReadFrom reads nested objects through this function, the names therefore line up from
    // the outer object to the one that failed.
    bool read = false;
    try {
        read = transmission->ReadFrom(reader);
    } catch (const EMvException& e) {
        throw EMvException(failed + QStringLiteral("\r") + e.Message());
    } catch (const std::exception& e) {
        throw EMvException(failed + QStringLiteral("\r") + QString::fromUtf8(e.what()));
    }
    if (!read)
        throw EMvException(failed);
    return object;
}
