#pragma once

// Symmetric ciphers over byte arrays, texts and whole streams.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// Every failure of a cipher session or of its padding.
QV_DECLARE_EXCEPTION(EMvCryptoException, EMvException);
// A block, or a padding, that cannot be what the cipher produced.
QV_DECLARE_EXCEPTION(EMvCryptoBadBlockException, EMvCryptoException);

class IMvCrypto
{
public:
    virtual ~IMvCrypto() = default;

    // The key is derived from the text; a session holds it until it is closed.
    virtual void OpenCryptoSession(const QString& aKeySecret) = 0;
    virtual void CloseCryptoSession() = 0;
    virtual bool IsCryptoSessionOpen() const = 0;

    // Calls within one session chain: a long text may be enciphered in pieces, padding only the
    // last, and deciphered in the same pieces. Padding is added in the caller's array.
    virtual void Encrypt(QByteArray& aInput, QByteArray& aOutput, bool aPadInput) = 0;
    virtual void Decrypt(const QByteArray& aInput, QByteArray& aOutput, bool aUnpadInput) = 0;
    virtual void EncryptString(const QString& aInput, QByteArray& aOutput, bool aPadInput) = 0;
    virtual void DecryptString(const QByteArray& aInput, QString& aOutput, bool aUnpadInput) = 0;

    virtual bool GetIsBlockCipher() const = 0;
    virtual int GetBlockSize() const = 0;
};

class IMvStreamCrypto
{
public:
    virtual ~IMvStreamCrypto() = default;

    virtual void AssignSecretKey(const QString& aSecretKey) = 0;
    // The stream stays the caller's.
    virtual void SetStream(QIODevice* aStream) = 0;
    virtual void SetCryptoMethod(std::shared_ptr<IMvCrypto> aCrypto) = 0;
    // The whole stream, from its start, enciphered or deciphered.
    virtual QByteArray EncryptStream() = 0;
    virtual QByteArray DecryptStream() = 0;
};
