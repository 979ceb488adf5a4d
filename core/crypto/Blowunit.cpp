/*
 * Enciphers and deciphers byte arrays and whole files with Blowfish. The file calls read in pieces
 * and hand each to Transform, which extends it to whole blocks and applies the chaining.
 * TransformBlocks does the bare block cipher, through OpenSSL or, when no key was kept, through
 * UnkeyedBlock on tables computed from pi. The chain value stays in fWorkingVector between calls,
 * so the pieces of one run must pass in order through one object.
 */
#include "core/crypto/Blowunit.h"

#include "core/crypto/MvBlowfishRC4.h"
#include "core/crypto/MvCipherProviders.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <openssl/bn.h>

#include <cerrno>

namespace {

// Has to be a multiple of the 8-byte block, here 512 blocks. Otherwise Transform would put zero
// bytes after every full piece instead of only at the end of the file.
constexpr int PieceSize = 4096;
constexpr int PWords = 18;
constexpr int Rounds = 16;
// The atan(1/5) series runs to about 7,200 terms at this precision. Even multiplied by 16, the
// cut-off errors add up to less than 2^18, well within these 64 low bits, which are shifted away
// at the end.
constexpr int GuardBits = 64;

// The system's error number is taken first, before anything else can change it, so that the
// exception handlers can tell a full disk from a missing file.
[[noreturn]] void RaiseFileError(const QString& aText, const QString& aPath,
                                 const QFileDevice& aFile)
{
    const int code = RtlIoErrorCode(errno);
    throw EInOutError(aText.arg(aPath, aFile.errorString()), code);
}

struct TBigNumDeleter
{
    void operator()(BIGNUM* number) const { BN_free(number); }
};
using TBigNum = std::unique_ptr<BIGNUM, TBigNumDeleter>;

void Check(bool done)
{
    if (!done)
        throw EMvCipherError(QStringLiteral("The Blowfish tables could not be computed"));
}

TBigNum NewBigNum()
{
    TBigNum number(BN_new());
    Check(number != nullptr);
    return number;
}

bool DivideBy(BIGNUM* number, BN_ULONG divisor)
{
    return BN_div_word(number, divisor) != static_cast<BN_ULONG>(-1);
}

// 2^bits * atan(1/x) as a fixed-point series; every term is cut, so the lowest bits are off by
// at most the number of terms, far fewer than the guard bits.
TBigNum AtanInverse(BN_ULONG x, int bits)
{
    TBigNum term = NewBigNum();
    Check(BN_one(term.get()) && BN_lshift(term.get(), term.get(), bits) && DivideBy(term.get(), x));
    TBigNum sum(BN_dup(term.get()));
    TBigNum part = NewBigNum();
    Check(sum != nullptr);
    // Each pass divides the running power by x squared and takes 1/(2k+1) of it: for x = 5 the
    // first pass subtracts 1/375 and the second adds 1/15625. The loop ends once whole-number
    // division has brought the power to zero.
    for (BN_ULONG k = 1; !BN_is_zero(term.get()); ++k) {
        Check(DivideBy(term.get(), x * x) && BN_copy(part.get(), term.get()) &&
              DivideBy(part.get(), 2 * k + 1));
        Check(k % 2 ? BN_sub(sum.get(), sum.get(), part.get())
                    : BN_add(sum.get(), sum.get(), part.get()));
    }
    return sum;
}

// Pi by Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), cut to the digits after the point.
TBlowFish::TTables ComputeTables()
{
    TBlowFish::TTables tables{};
    const int wordBits = int(tables.size()) * 32;
    const int bits = wordBits + GuardBits;
    TBigNum fifth = AtanInverse(5, bits);
    TBigNum inverse239 = AtanInverse(239, bits);
    TBigNum pi = NewBigNum();
    // Masking drops the whole number 3 and keeps the fraction, then the shift removes the guard
    // bits. The 1042 words need 33,344 bits, worked out with 33,408.
    Check(BN_mul_word(fifth.get(), 16) && BN_mul_word(inverse239.get(), 4) &&
          BN_sub(pi.get(), fifth.get(), inverse239.get()) && BN_mask_bits(pi.get(), bits) &&
          BN_rshift(pi.get(), pi.get(), GuardBits));
    QByteArray digits(wordBits / 8, '\0');
    // The padded form keeps leading zero bytes, so the digits stay aligned to 32-bit words. These
    // are then read high byte first, the first being 0x243F6A88.
    Check(BN_bn2binpad(pi.get(), reinterpret_cast<unsigned char*>(digits.data()),
                       int(digits.size())) == digits.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto* word = reinterpret_cast<const unsigned char*>(digits.constData()) + 4 * i;
        tables[i] = uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 |
                    uint32_t(word[3]);
    }
    return tables;
}

uint32_t Round(const TBlowFish::TTables& t, uint32_t x)
{
    // The four S-boxes follow the 18 P words, and each byte of x picks from its own box, high byte
    // first. The sums wrap at 32 bits, as the cipher needs.
    const uint32_t* s = t.data() + PWords;
    return ((s[x >> 24] + s[256 + ((x >> 16) & 0xFF)]) ^ s[512 + ((x >> 8) & 0xFF)]) +
           s[768 + (x & 0xFF)];
}

// The cipher on the initial tables, for the discarded key.
void UnkeyedBlock(bool encipher, unsigned char* block)
{
    const TBlowFish::TTables& t = TBlowFish::InitialTables();
    uint32_t left = uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 |
                    uint32_t(block[3]);
    uint32_t right = uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 |
                     uint32_t(block[7]);
    for (int i = 0; i < Rounds; ++i) {
        // Deciphering runs the same steps with the P words in reverse: the rounds take 17 down to
        // 2, leaving 1 and 0 for the two steps after the loop, where enciphering uses 16 and 17.
        left ^= t[encipher ? i : PWords - 1 - i];
        right ^= Round(t, left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= t[encipher ? Rounds : 1];
    left ^= t[encipher ? Rounds + 1 : 0];
    for (int i = 0; i < 4; ++i) {
        block[i] = static_cast<unsigned char>(left >> (24 - 8 * i));
        block[4 + i] = static_cast<unsigned char>(right >> (24 - 8 * i));
    }
}

} // namespace

struct TBlowFish::TLibraryCipher
{
    TContextPtr Context;
};

const TBlowFish::TTables& TBlowFish::InitialTables()
{
    // Computed once, on first use. If the computation throws, the next call tries again.
    static const TTables tables = ComputeTables();
    return tables;
}

TBlowFish::TBlowFish(const QString& aKey)
{
    if (aKey.size() < MinKeyLength || aKey.size() > MaxKeyLength)
        return;
    fKey.reserve(aKey.size());
    for (QChar c : aKey)
        fKey.append(char(c.unicode() & 0xFF));
}

// Stands after the definition of TLibraryCipher, since the unique_ptr members can delete only a
// complete type.
TBlowFish::~TBlowFish()
{
    fKey.fill('\0');
    fWorkingVector.fill('\0');
}

void TBlowFish::EncipherData(QByteArray& aData, bool aContinue)
{
    Transform(true, aData, aContinue);
}

void TBlowFish::DecipherData(QByteArray& aData, bool aContinue)
{
    Transform(false, aData, aContinue);
}

void TBlowFish::Transform(bool encipher, QByteArray& aData, bool aContinue)
{
    // 13 bytes become 16, while whole blocks and empty data keep their length. Deciphering never
    // shortens the data, so a caller that needs the true length must keep it.
    if (aData.size() % BlockSize != 0)
        aData.append(BlockSize - aData.size() % BlockSize, '\0');
    if (fCipherMode == TCipherMode::ECBMode) {
        TransformBlocks(encipher, aData);
        return;
    }
    // The length test catches a continued call made before any chain exists, which then starts
    // from the initial vector.
    if (!aContinue || fWorkingVector.size() != BlockSize) {
        if (fIVector.isEmpty()) {
            // Printable characters, so that the vector can be kept and passed on as text.
            for (int i = 0; i < BlockSize; ++i)
                fIVector.append(QChar(char16_t(0x21 + QRandomGenerator::system()->bounded(94))));
        }
        fWorkingVector = QByteArray(BlockSize, '\0');
        for (int i = 0; i < BlockSize && i < fIVector.size(); ++i)
            fWorkingVector[i] = char(fIVector[i].unicode() & 0xFF);
    }
    // Cipher block chaining XORs each plain block with the previous cipher block before
    // enciphering it; cipher feedback enciphers the previous cipher block and XORs the result
    // with the plain block, in both directions.
    const bool cbc = fCipherMode == TCipherMode::CBCMode;
    QByteArray block(BlockSize, '\0');
    for (qsizetype at = 0; at < aData.size(); at += BlockSize) {
        char* data = aData.data() + at;
        // A copy of its own, because data is overwritten in place while deciphering still needs
        // the cipher block as the next chain value.
        const QByteArray input(data, BlockSize);
        if (cbc && encipher) {
            for (int i = 0; i < BlockSize; ++i)
                block[i] = char(data[i] ^ fWorkingVector[i]);
            TransformBlocks(true, block);
            std::copy(block.cbegin(), block.cend(), data);
            fWorkingVector = block;
        } else if (cbc) {
            block = input;
            TransformBlocks(false, block);
            for (int i = 0; i < BlockSize; ++i)
                data[i] = char(block[i] ^ fWorkingVector[i]);
            fWorkingVector = input;
        } else {
            block = fWorkingVector;
            TransformBlocks(true, block);
            for (int i = 0; i < BlockSize; ++i)
                data[i] = char(data[i] ^ block[i]);
            fWorkingVector = encipher ? QByteArray(data, BlockSize) : input;
        }
    }
    block.fill('\0');
}

void TBlowFish::TransformBlocks(bool encipher, QByteArray& aData)
{
    if (aData.isEmpty())
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(aData.data());
    if (!IsKeyed()) {
        for (qsizetype i = 0; i < aData.size(); i += BlockSize)
            UnkeyedBlock(encipher, bytes + i);
        return;
    }
    // A context is keyed for one direction, so there are two, each made on first use; cipher
    // feedback needs only the encoder.
    std::unique_ptr<TLibraryCipher>& cipher = encipher ? fEncoder : fDecoder;
    if (!cipher) {
        // Comes before the fetch because OpenSSL 3 keeps Blowfish in its legacy provider, which is
        // not loaded by default.
        LoadCipherProviders();
        TCipherPtr algorithm(EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr));
        TContextPtr context(EVP_CIPHER_CTX_new());
        const int direction = encipher ? 1 : 0;
        // The order matters: the cipher is set without a key, then the key length, and only then
        // the key, which would otherwise be read at the default 16 bytes. Padding goes off so that
        // the update gives back every byte at once; with it on, deciphering would hold back the
        // last block.
        if (!algorithm || !context ||
            !EVP_CipherInit_ex2(context.get(), algorithm.get(), nullptr, nullptr, direction,
                                nullptr) ||
            !EVP_CIPHER_CTX_set_key_length(context.get(), int(fKey.size())) ||
            !EVP_CipherInit_ex2(context.get(), nullptr,
                                reinterpret_cast<const unsigned char*>(fKey.constData()), nullptr,
                                direction, nullptr) ||
            !EVP_CIPHER_CTX_set_padding(context.get(), 0))
            throw EMvCipherError(QStringLiteral("The Blowfish cipher refused the key"));
        cipher = std::make_unique<TLibraryCipher>(TLibraryCipher{std::move(context)});
    }
    int written = 0;
    if (!EVP_CipherUpdate(cipher->Context.get(), bytes, &written, bytes, int(aData.size())) ||
        written != aData.size())
        throw EMvCipherError(
            QStringLiteral("The Blowfish cipher failed on %1 bytes").arg(aData.size()));
}

void TBlowFish::EncipherFile(const QString& aInputPath, const QString& aOutputPath)
{
    TransformFile(true, aInputPath, aOutputPath);
}

void TBlowFish::DecipherFile(const QString& aInputPath, const QString& aOutputPath)
{
    TransformFile(false, aInputPath, aOutputPath);
}

void TBlowFish::TransformFile(bool encipher, const QString& aInputPath, const QString& aOutputPath)
{
    QFile input(aInputPath);
    if (!input.open(QIODevice::ReadOnly))
        RaiseFileError(QStringLiteral("The file %1 cannot be opened: %2"), aInputPath, input);
    // The result goes to a file beside the output and replaces it only when whole, so that a
    // file transformed in place is never left half done.
    QSaveFile output(aOutputPath);
    if (!output.open(QIODevice::WriteOnly))
        RaiseFileError(QStringLiteral("The file %1 cannot be written: %2"), aOutputPath, output);
    QByteArray piece(PieceSize, '\0');
    for (;;) {
        piece.resize(PieceSize);
        const qint64 count = input.read(piece.data(), PieceSize);
        if (count < 0)
            RaiseFileError(QStringLiteral("The file %1 cannot be read: %2"), aInputPath, input);
        piece.resize(count);
        // After the first read the position equals count, so the chain starts from the initial
        // vector; later reads leave a larger position and go on with the chain. A 10,000-byte file
        // passes as 4096, 4096 and 1808 bytes.
        Transform(encipher, piece, input.pos() > count);
        if (!piece.isEmpty() && output.write(piece) != piece.size())
            RaiseFileError(QStringLiteral("The file %1 cannot be written: %2"), aOutputPath,
                           output);
        if (count < PieceSize)
            break;
    }
    piece.fill('\0');
    if (!output.commit())
        RaiseFileError(QStringLiteral("The file %1 cannot be written: %2"), aOutputPath, output);
}

void BlowfishEncryptFile(const QString& aInputPath, const QString& aOutputPath, const QString& aKey)
{
    TBlowFish(aKey).EncipherFile(aInputPath, aOutputPath);
}

void BlowfishDecryptFile(const QString& aInputPath, const QString& aOutputPath, const QString& aKey)
{
    TBlowFish(aKey).DecipherFile(aInputPath, aOutputPath);
}
