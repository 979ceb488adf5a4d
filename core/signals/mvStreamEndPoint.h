#pragma once

// An end point over a growable memory buffer, used to pack records into bytes and back.

#include "core/signals/mvBaseTransport.h"

class TMemStreamEndPoint : public TCustomEndPoint
{
public:
    TMemStreamEndPoint();

    int32_t Read(void* buffer, int32_t count) override;
    // Writes at the position, growing the buffer.
    int32_t Write(const void* buffer, int32_t count) override;
    void Flush() override {}
    // Empties the buffer.
    void ResetWriter() override;
    void ResetReader() { fPosition = 0; }
    void Seek(int64_t position);

    TTransportStatus GetStatus() const override { return tsOK; }
    void SetStatus(TTransportStatus) override {}
    QString ErrorText() const override { return QString(); }

    const char* Data() const { return fStream.constData(); }
    // The position: after writing into an empty buffer, the number of bytes written.
    int64_t DataSize() const { return fPosition; }

private:
    QByteArray fStream;
    int64_t fPosition = 0;
};
