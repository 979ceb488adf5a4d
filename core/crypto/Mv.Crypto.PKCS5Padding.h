#pragma once

// Block padding as in PKCS #5 / PKCS #7: P bytes of value P, 1 <= P <= the block size.

#include <QByteArray>

class TPKCS5Padding
{
public:
    // Pads in place and returns the number of bytes added: a whole block when the length is
    // already a multiple of the block size.
    static int PadBlock(QByteArray& aPlaintext, int aBlockSize);
    // The padding length of a padded text, or 0 when its padding is not valid; a length that is
    // not a multiple of the block size raises EMvCryptoBadBlockException.
    static int GetPaddingByteCount(const QByteArray& aPlaintext, int aBlockSize);
};
