/*
 * Adds PKCS #5 padding in place and measures it again later, answering 0 when the trailing bytes
 * disagree with the count they give.
 */
#include "core/crypto/Mv.Crypto.PKCS5Padding.h"

#include "core/crypto/Mv.Crypto.Intf.h"

int TPKCS5Padding::PadBlock(QByteArray& aPlaintext, int aBlockSize)
{
    // With 8-byte blocks, 13 bytes get 3 more and 16 get 8.
    const int count = aBlockSize - int(aPlaintext.size() % aBlockSize);
    aPlaintext.append(count, char(count));
    return count;
}

int TPKCS5Padding::GetPaddingByteCount(const QByteArray& aPlaintext, int aBlockSize)
{
    if (aPlaintext.size() % aBlockSize != 0)
        throw EMvCryptoBadBlockException(QStringLiteral("Plaintext not a multiple of block size"));
    if (aPlaintext.isEmpty())
        return 0;
    // A last byte of zero skips the loop and gives 0.
    const int count = uchar(aPlaintext.back());
    if (count > aPlaintext.size())
        return 0;
    for (qsizetype i = aPlaintext.size() - count; i < aPlaintext.size(); ++i) {
        if (uchar(aPlaintext.at(i)) != count)
            return 0;
    }
    return count;
}
