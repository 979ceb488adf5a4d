#pragma once

// AES-256 in CBC mode from a zero vector, one chain per session: the pieces enciphered within a
// session read as one long cipher text. The 32-byte key is the key text's UTF-8 bytes, extended
// to 32 bytes by the byte i mod 255 at each added position i.

#include "core/crypto/Mv.Crypto.Intf.h"

class TMvCryptoSimpleAES : public IMvCrypto
{
public:
    TMvCryptoSimpleAES();
    ~TMvCryptoSimpleAES() override;
    TMvCryptoSimpleAES(const TMvCryptoSimpleAES&) = delete;
    TMvCryptoSimpleAES& operator=(const TMvCryptoSimpleAES&) = delete;

    void OpenCryptoSession(const QString& aKeySecret) override;
    void CloseCryptoSession() override;
    bool IsCryptoSessionOpen() const override;

    void Encrypt(QByteArray& aInput, QByteArray& aOutput, bool aPadInput) override;
    // A padding asked to be removed that is not valid raises EMvCryptoBadBlockException: the
    // text was damaged or enciphered under another key.
    void Decrypt(const QByteArray& aInput, QByteArray& aOutput, bool aUnpadInput) override;
    void EncryptString(const QString& aInput, QByteArray& aOutput, bool aPadInput) override;
    void DecryptString(const QByteArray& aInput, QString& aOutput, bool aUnpadInput) override;

    bool GetIsBlockCipher() const override { return true; }
    int GetBlockSize() const override { return BlockSize; }

    static constexpr int BlockSize = 16;
    // The length of the key made from the key text.
    static constexpr int KeyObjectLength = 32;

private:
    struct TSession;
    std::unique_ptr<TSession> fSession;
};
