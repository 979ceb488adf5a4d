#pragma once

// Blowfish over files and byte arrays. Electronic-codebook mode is the form in which the
// warehouse's access-key files are kept on disk: a file is extended with zero bytes to a whole
// number of 8-byte blocks and every block is enciphered on its own; deciphering gives those zero
// bytes back as content. The chained modes run over the same zero-extended blocks.

#include "core/base/RtlExcept.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

enum class TCipherMode { ECBMode, CBCMode, CFBMode };

class TBlowFish
{
public:
    static constexpr int BlockSize = 8;
    static constexpr int MinKeyLength = 8;
    static constexpr int MaxKeyLength = 65;

    // The key's bytes are the low bytes of its characters. A key of fewer than 8 or more than
    // 65 characters is discarded, and the cipher then runs unkeyed on the initial tables.
    explicit TBlowFish(const QString& aKey);
    ~TBlowFish();
    TBlowFish(const TBlowFish&) = delete;
    TBlowFish& operator=(const TBlowFish&) = delete;

    bool IsKeyed() const { return !fKey.isEmpty(); }

    TCipherMode CipherMode() const { return fCipherMode; }
    void SetCipherMode(TCipherMode aMode) { fCipherMode = aMode; }
    // The initial vector of the chained modes: the low bytes of its first 8 characters, extended
    // with zero bytes. When none is set, the first chained run sets a random printable one.
    QString IVector() const { return fIVector; }
    void SetIVector(const QString& aVector) { fIVector = aVector; }

    // Extends the data with zero bytes to whole blocks, then transforms every block in place by
    // the mode. Unless aContinue is set, a chained mode starts again from the initial vector;
    // with it, the chain goes on from the previous call.
    void EncipherData(QByteArray& aData, bool aContinue = false);
    void DecipherData(QByteArray& aData, bool aContinue = false);

    // Transforms a file into another, or into itself. The result is written beside the output
    // file and takes its place only when it is whole: a failure raises EInOutError and leaves
    // the output file as it was.
    void EncipherFile(const QString& aInputPath, const QString& aOutputPath);
    void DecipherFile(const QString& aInputPath, const QString& aOutputPath);

    // The initial P-array (18 words) followed by the four S-boxes (4 x 256 words): the
    // fractional hexadecimal digits of pi.
    using TTables = std::array<uint32_t, 18 + 4 * 256>;
    static const TTables& InitialTables();

private:
    struct TLibraryCipher;

    void Transform(bool encipher, QByteArray& aData, bool aContinue);
    void TransformBlocks(bool encipher, QByteArray& aData);
    void TransformFile(bool encipher, const QString& aInputPath, const QString& aOutputPath);

    QByteArray fKey;
    TCipherMode fCipherMode = TCipherMode::ECBMode;
    QString fIVector;
    QByteArray fWorkingVector;
    std::unique_ptr<TLibraryCipher> fEncoder;
    std::unique_ptr<TLibraryCipher> fDecoder;
};

void BlowfishEncryptFile(const QString& aInputPath, const QString& aOutputPath,
                         const QString& aKey);
void BlowfishDecryptFile(const QString& aInputPath, const QString& aOutputPath,
                         const QString& aKey);
