#include "core/crypto/Qv.Crypto.Stream.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/Mv.Crypto.SimpleAES.h"
#include "core/crypto/Mv.Crypto.Stream.h"
#include "core/crypto/MvCipherKeys.h"

TQvCryptoStream::TQvCryptoStream(std::shared_ptr<IMvStreamCrypto> aCryptoStream,
                                 const std::shared_ptr<IQvVersionInfo>& aVersion,
                                 const TMvCipherKeys& aKeys)
    : fCrypto(std::move(aCryptoStream))
{
    const int major = aVersion->GetMajor();
    const QString name = StreamKeyName(major);
    if (!aKeys.Contains(name))
        throw EMvCryptoException(
            QStringLiteral("There is no stream key for major version %1 of the program")
                .arg(major));
    QByteArray key = aKeys.Value(name);
    fCrypto->AssignSecretKey(QString::fromUtf8(key));
    key.fill('\0');
}

std::shared_ptr<TQvCryptoStream>
TQvCryptoStream::Create(const std::shared_ptr<IQvVersionInfo>& aVersion, const TMvCipherKeys& aKeys)
{
    return std::make_shared<TQvCryptoStream>(
        std::make_shared<TMvStreamCrypto>(std::make_shared<TMvCryptoSimpleAES>()), aVersion, aKeys);
}

QByteArray TQvCryptoStream::DecryptStream(QIODevice& aStream)
{
    fCrypto->SetStream(&aStream);
    QByteArray content = fCrypto->DecryptStream();
    fCrypto->SetStream(nullptr);
    return content;
}

QString TQvCryptoStream::StreamKeyName(int aMajorVersion)
{
    return QStringLiteral("StreamKeyV%1").arg(aMajorVersion);
}
