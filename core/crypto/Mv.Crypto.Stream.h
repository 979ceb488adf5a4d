#pragma once

// Enciphers or deciphers a whole stream in chunks of ten cipher blocks through one session of a
// block cipher, padding only the final chunk.

#include "core/crypto/Mv.Crypto.Intf.h"

class TMvStreamCrypto final : public IMvStreamCrypto
{
public:
    explicit TMvStreamCrypto(std::shared_ptr<IMvCrypto> Crypto);
    ~TMvStreamCrypto() override;

    void AssignSecretKey(const QString& aSecretKey) override;
    void SetStream(QIODevice* aStream) override;
    void SetCryptoMethod(std::shared_ptr<IMvCrypto> aCrypto) override;
    QByteArray EncryptStream() override;
    QByteArray DecryptStream() override;

private:
    QByteArray Process(bool encipher);

    QIODevice* fStream = nullptr;
    std::shared_ptr<IMvCrypto> fCrypto;
    QString fKeySecret;
};
