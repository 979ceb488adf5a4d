#include "core/crypto/Mv.Crypto.Stream.h"

#include <QIODevice>

TMvStreamCrypto::TMvStreamCrypto(std::shared_ptr<IMvCrypto> Crypto)
{
    SetCryptoMethod(std::move(Crypto));
}

TMvStreamCrypto::~TMvStreamCrypto()
{
    fKeySecret.fill(QChar(0));
}

void TMvStreamCrypto::AssignSecretKey(const QString& aSecretKey)
{
    fKeySecret = aSecretKey;
}

void TMvStreamCrypto::SetStream(QIODevice* aStream)
{
    fStream = aStream;
}

void TMvStreamCrypto::SetCryptoMethod(std::shared_ptr<IMvCrypto> aCrypto)
{
    if (!aCrypto)
        throw EMvException(QStringLiteral("Encryption method cannot be nil"));
    fCrypto = std::move(aCrypto);
}

QByteArray TMvStreamCrypto::EncryptStream()
{
    return Process(true);
}

QByteArray TMvStreamCrypto::DecryptStream()
{
    return Process(false);
}

QByteArray TMvStreamCrypto::Process(bool encipher)
{
    if (!fStream)
        throw EMvException(QStringLiteral("No stream to encrypt"));
    const int chunkSize = fCrypto->GetBlockSize() * 10;
    if (!fStream->isSequential() && !fStream->seek(0))
        throw EMvException(QStringLiteral("The stream cannot be read from its start: %1")
                               .arg(fStream->errorString()));
    fCrypto->OpenCryptoSession(fKeySecret);
    QByteArray output;
    try {
        bool last = false;
        while (!last) {
            QByteArray chunk = fStream->read(chunkSize);
            // At the end of a sized stream after a whole chunk the read ahead sees nothing more,
            // so the padding still goes on the chunk that holds the last bytes.
            last = chunk.size() < chunkSize || fStream->atEnd();
            if (chunk.isEmpty())
                continue;
            QByteArray result;
            if (encipher)
                fCrypto->Encrypt(chunk, result, last);
            else
                fCrypto->Decrypt(chunk, result, last);
            output.append(result);
        }
    } catch (...) {
        fCrypto->CloseCryptoSession();
        throw;
    }
    fCrypto->CloseCryptoSession();
    return output;
}
