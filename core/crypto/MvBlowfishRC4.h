#pragma once

// The block-and-stream cipher behind the string cipher. A value is enciphered with Blowfish in
// CBC mode under the key, starting from an 8-byte vector, and the result is then run through an
// RC4 stream keyed by the key followed by the same vector, so that every vector gives both a
// fresh chain and a fresh stream. Lengths are whole 8-byte blocks; no padding is added here.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// A failure of the cryptographic library itself (provider missing, key refused).
QV_DECLARE_EXCEPTION(EMvCipherError, EMvException);

class TMvBlowfishRC4
{
public:
    // The key's bytes; it must not be empty.
    explicit TMvBlowfishRC4(const QByteArray& key);
    ~TMvBlowfishRC4();
    TMvBlowfishRC4(const TMvBlowfishRC4&) = delete;
    TMvBlowfishRC4& operator=(const TMvBlowfishRC4&) = delete;

    // Draws a vector from the operating system's random source and resets the cipher to it.
    void RandomIV(uint32_t& left, uint32_t& right);
    // Starts over from the given vector; encoding and decoding both continue from it.
    void Reset(uint32_t left, uint32_t right);

    // Enciphers or deciphers length bytes in place; length is a multiple of 8.
    void Encode(char* data, int length);
    void Decode(char* data, int length);

    // The 8 bytes of a vector as they stand in a code: both halves little-endian.
    static QByteArray VectorBytes(uint32_t left, uint32_t right);

private:
    struct TState;
    void Run(bool encipher, char* data, int length);

    QByteArray FKey;
    QByteArray FVector;
    std::unique_ptr<TState> FEncoder;
    std::unique_ptr<TState> FDecoder;
};
