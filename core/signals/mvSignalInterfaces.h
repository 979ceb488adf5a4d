#pragma once

// The transport interfaces: a connection that moves bytes, the typed reads and writes over it
// in the wire format, and objects that can write themselves to it and read themselves back.

#include <QByteArray>
#include <QString>
#include <cstdint>

enum TTransportStatus { tsOK, tsTimeout, tsListening, tsSmallBuffer, tsError, tsFatal };

class ITransportControl
{
public:
    virtual ~ITransportControl() = default;
    virtual TTransportStatus GetStatus() const = 0;
    virtual void SetStatus(TTransportStatus value) = 0;
    virtual int32_t GetErrorCode() const = 0;
    virtual void SetErrorCode(int32_t value) = 0;
    virtual bool GetConnected() const = 0;
    virtual void SetConnected(bool value) = 0;
    virtual bool Connect(const QString& hostName, const QString& hostDetails) = 0;
    virtual void Close() = 0;
    virtual QString ErrorText() const = 0;
};

class IBasicDataWriter
{
public:
    virtual ~IBasicDataWriter() = default;
    // Returns the number of bytes written.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual void Flush() = 0;
    virtual void ResetWriter() = 0;
};

class IBasicDataReader
{
public:
    virtual ~IBasicDataReader() = default;
    // Returns the number of bytes read.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
};

// Each write is true when every byte went out.
class IDataWriter
{
public:
    virtual ~IDataWriter() = default;
    virtual bool WriteByte(uint8_t value) = 0;
    virtual bool WriteChar(char16_t value) = 0;
    virtual bool WriteWideChar(char16_t value) = 0;
    virtual bool WriteByteBool(bool value) = 0;
    virtual bool WriteWordBool(bool value) = 0;
    virtual bool WriteLongBool(bool value) = 0;
    virtual bool WriteBoolean(bool value) = 0;
    virtual bool WriteWord(uint16_t value) = 0;
    virtual bool WriteShortInt(int8_t value) = 0;
    virtual bool WriteSmallInt(int16_t value) = 0;
    virtual bool WriteLongInt(int32_t value) = 0;
    virtual bool WriteLongWord(uint32_t value) = 0;
    virtual bool WriteInteger(int32_t value) = 0;
    virtual bool WriteCardinal(uint32_t value) = 0;
    virtual bool WriteInt64(int64_t value) = 0;
    virtual bool WriteSingle(float value) = 0;
    virtual bool WriteDouble(double value) = 0;
    virtual bool WriteExtended(long double value) = 0;
    virtual bool WriteComp(int64_t value) = 0;
    // In units of 1/10000.
    virtual bool WriteCurrency(int64_t value) = 0;
    // Days since 30 December 1899, the fraction being the time of day.
    virtual bool WriteDateTime(double value) = 0;
    // At most 255 characters.
    virtual bool WriteShortString(const QByteArray& value) = 0;
    virtual bool WriteAnsiString(const QByteArray& value) = 0;
    virtual bool WriteWideString(const QString& value) = 0;
    virtual bool WriteString(const QString& value) = 0;
    virtual bool WritePChar(const QString& value) = 0;
};

// Each read fills its argument and is true when every byte came in.
class IDataReader
{
public:
    virtual ~IDataReader() = default;
    virtual bool ReadByte(uint8_t& value) = 0;
    virtual bool ReadChar(char16_t& value) = 0;
    virtual bool ReadWideChar(char16_t& value) = 0;
    virtual bool ReadByteBool(bool& value) = 0;
    virtual bool ReadWordBool(bool& value) = 0;
    virtual bool ReadLongBool(bool& value) = 0;
    virtual bool ReadBoolean(bool& value) = 0;
    virtual bool ReadWord(uint16_t& value) = 0;
    virtual bool ReadShortInt(int8_t& value) = 0;
    virtual bool ReadSmallInt(int16_t& value) = 0;
    virtual bool ReadLongInt(int32_t& value) = 0;
    virtual bool ReadLongWord(uint32_t& value) = 0;
    virtual bool ReadInteger(int32_t& value) = 0;
    virtual bool ReadCardinal(uint32_t& value) = 0;
    virtual bool ReadInt64(int64_t& value) = 0;
    virtual bool ReadSingle(float& value) = 0;
    virtual bool ReadDouble(double& value) = 0;
    virtual bool ReadExtended(long double& value) = 0;
    virtual bool ReadComp(int64_t& value) = 0;
    virtual bool ReadCurrency(int64_t& value) = 0;
    virtual bool ReadDateTime(double& value) = 0;
    // capacity: the most characters the target takes (at most 255).
    virtual bool ReadShortString(QByteArray& value, int capacity = 255) = 0;
    virtual bool ReadAnsiString(QByteArray& value) = 0;
    virtual bool ReadWideString(QString& value) = 0;
    virtual bool ReadString(QString& value) = 0;
    virtual bool ReadPChar(QString& value) = 0;
};

class ITransmission
{
public:
    virtual ~ITransmission() = default;
    virtual bool WriteTo(IDataWriter& writer) = 0;
    virtual bool ReadFrom(IDataReader& reader) = 0;
};
