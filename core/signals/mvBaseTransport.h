#pragma once

// End points with the typed reads and writes of the wire format, and the registry through which
// an object is written by class name and re-created when it is read back.

#include "core/base/MvExcept.h"
#include "core/signals/mvSignalInterfaces.h"
#include "core/signals/mvUncounted.h"

#include <functional>
#include <memory>
#include <typeindex>

// A string whose count could not be read.
QV_DECLARE_EXCEPTION(ETransportReadError, EMvException);

class TAbstractEndPoint : public ITransportControl, public IBasicDataWriter, public IBasicDataReader
{
public:
    TTransportStatus Status() const { return GetStatus(); }
    int32_t ErrorCode() const { return GetErrorCode(); }
    bool Connected() const { return GetConnected(); }
};

class TCustomAbstractEndPoint : public TAbstractEndPoint, public IDataWriter, public IDataReader
{
public:
    // A 32-bit byte count, then the bytes.
    virtual bool ReadMemoryStream(QByteArray& stream) = 0;
    virtual bool WriteMemoryStream(const QByteArray& stream) = 0;
};

// Implements every typed read and write over its own Read and Write, which go to the connection.
class TCustomEndPoint : public TCustomAbstractEndPoint
{
public:
    explicit TCustomEndPoint(std::shared_ptr<TAbstractEndPoint> connection = nullptr);

    TTransportStatus GetStatus() const override;
    void SetStatus(TTransportStatus value) override;
    int32_t GetErrorCode() const override;
    void SetErrorCode(int32_t value) override;
    bool GetConnected() const override;
    void SetConnected(bool value) override;
    bool Connect(const QString& hostName, const QString& hostDetails) override;
    void Close() override;
    QString ErrorText() const override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    void Flush() override;
    void ResetWriter() override;

    bool ReadByte(uint8_t& value) override;
    bool ReadChar(char16_t& value) override;
    bool ReadWideChar(char16_t& value) override;
    bool ReadByteBool(bool& value) override;
    bool ReadWordBool(bool& value) override;
    bool ReadLongBool(bool& value) override;
    bool ReadBoolean(bool& value) override;
    bool ReadWord(uint16_t& value) override;
    bool ReadShortInt(int8_t& value) override;
    bool ReadSmallInt(int16_t& value) override;
    bool ReadLongInt(int32_t& value) override;
    bool ReadLongWord(uint32_t& value) override;
    bool ReadInteger(int32_t& value) override;
    bool ReadCardinal(uint32_t& value) override;
    bool ReadInt64(int64_t& value) override;
    bool ReadSingle(float& value) override;
    bool ReadDouble(double& value) override;
    bool ReadExtended(long double& value) override;
    bool ReadComp(int64_t& value) override;
    bool ReadCurrency(int64_t& value) override;
    bool ReadDateTime(double& value) override;
    bool ReadShortString(QByteArray& value, int capacity = 255) override;
    bool ReadAnsiString(QByteArray& value) override;
    bool ReadWideString(QString& value) override;
    bool ReadString(QString& value) override;
    bool ReadPChar(QString& value) override;

    bool WriteByte(uint8_t value) override;
    bool WriteChar(char16_t value) override;
    bool WriteWideChar(char16_t value) override;
    bool WriteByteBool(bool value) override;
    bool WriteWordBool(bool value) override;
    bool WriteLongBool(bool value) override;
    bool WriteBoolean(bool value) override;
    bool WriteWord(uint16_t value) override;
    bool WriteShortInt(int8_t value) override;
    bool WriteSmallInt(int16_t value) override;
    bool WriteLongInt(int32_t value) override;
    bool WriteLongWord(uint32_t value) override;
    bool WriteInteger(int32_t value) override;
    bool WriteCardinal(uint32_t value) override;
    bool WriteInt64(int64_t value) override;
    bool WriteSingle(float value) override;
    bool WriteDouble(double value) override;
    bool WriteExtended(long double value) override;
    bool WriteComp(int64_t value) override;
    bool WriteCurrency(int64_t value) override;
    bool WriteDateTime(double value) override;
    bool WriteShortString(const QByteArray& value) override;
    bool WriteAnsiString(const QByteArray& value) override;
    bool WriteWideString(const QString& value) override;
    bool WriteString(const QString& value) override;
    bool WritePChar(const QString& value) override;

    bool ReadMemoryStream(QByteArray& stream) override;
    bool WriteMemoryStream(const QByteArray& stream) override;

protected:
    bool ReadBytes(void* buffer, int32_t count);
    bool WriteBytes(const void* buffer, int32_t count);

private:
    // Reads count units into a buffer grown as the bytes arrive.
    template <class TBuffer> bool ReadChunked(int32_t count, TBuffer& value);
    bool ReadCountedText(QString& value);

    std::shared_ptr<TAbstractEndPoint> fConnection;
};

using TTransmissionFactory = std::function<TObjectPtr()>;

// Files the class under its upper-case name. The same class again is accepted; another class
// under a taken name is refused.
void RegisterTransmissionClass(const QString& className, std::type_index type,
                               TTransmissionFactory factory);

template <class T> void RegisterTransmissionClass()
{
    RegisterTransmissionClass(T::StaticClassName(), typeid(T),
                              [] { return std::make_shared<T>(); });
}

// A new, empty instance of the class registered under the name (compared without case).
TObjectPtr CreateTransmissionObject(const QString& className);
bool IsTransmissionClassRegistered(const QString& className);

// The object format: a Boolean "object follows", then the class name and the object's own data.
void WriteTransmittedObject(TUncountedInterfacedObject* object, IDataWriter& writer);
TObjectPtr ReadTransmittedObject(IDataReader& reader);
