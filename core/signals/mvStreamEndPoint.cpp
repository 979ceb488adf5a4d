/*
 * Keeps bytes in one growable array with a single position that reads and writes share. After
 * writing, the position must go back through ResetReader or Seek before the same bytes can be
 * read.
 */
#include "core/signals/mvStreamEndPoint.h"

#include <algorithm>
#include <cstring>

TMemStreamEndPoint::TMemStreamEndPoint()
    : TCustomEndPoint(nullptr)
{}

int32_t TMemStreamEndPoint::Read(void* buffer, int32_t count)
{
    if (count <= 0 || fPosition >= fStream.size())
        return 0;
    // With 10 bytes held and the position at 8, a request for 4 copies 2 and returns 2.
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, fStream.size() - fPosition));
    std::memcpy(buffer, fStream.constData() + fPosition, n);
    fPosition += n;
    return n;
}

int32_t TMemStreamEndPoint::Write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (fPosition + count > fStream.size())
        fStream.resize(fPosition + count);
    std::memcpy(fStream.data() + fPosition, buffer, count);
    fPosition += count;
    return count;
}

void TMemStreamEndPoint::ResetWriter()
{
    fStream.clear();
    fPosition = 0;
}

void TMemStreamEndPoint::Seek(int64_t position)
{
    fPosition = std::clamp<int64_t>(position, 0, fStream.size());
}
