#pragma once

// The family's decryptor of its own data files: each major version of the program has its own
// stream key, kept in the installation's keys file.

#include "core/crypto/Mv.Crypto.Intf.h"

class IQvVersionInfo;
class TMvCipherKeys;

class IQvCryptoStream
{
public:
    virtual ~IQvCryptoStream() = default;
    // The deciphered content of the whole stream; damaged content raises.
    virtual QByteArray DecryptStream(QIODevice& aStream) = 0;
};

class TQvCryptoStream : public IQvCryptoStream
{
public:
    // Takes the running major version's key; a version without one fails here.
    TQvCryptoStream(std::shared_ptr<IMvStreamCrypto> aCryptoStream,
                    const std::shared_ptr<IQvVersionInfo>& aVersion, const TMvCipherKeys& aKeys);

    // Over the family's block cipher: for the tools and tests that read the data files without
    // the container.
    static std::shared_ptr<TQvCryptoStream> Create(const std::shared_ptr<IQvVersionInfo>& aVersion,
                                                   const TMvCipherKeys& aKeys);

    QByteArray DecryptStream(QIODevice& aStream) override;

    // The keys file's name of a major version's stream key.
    static QString StreamKeyName(int aMajorVersion);

private:
    std::shared_ptr<IMvStreamCrypto> fCrypto;
};
