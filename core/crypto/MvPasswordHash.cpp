#include "core/crypto/MvPasswordHash.h"

#include "core/base/MvExcept.h"

#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

QString TMvPasswordHash::Hash(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray useSalt = salt;
    if (useSalt.isEmpty()) {
        useSalt.resize(16);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(useSalt.data()), int(useSalt.size())) != 1)
            throw EMvException(QStringLiteral("No random salt for a password"));
    }
    QByteArray hash(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(useSalt.constData()),
                          int(useSalt.size()), iterations, EVP_sha256(), int(hash.size()),
                          reinterpret_cast<unsigned char*>(hash.data())) != 1)
        throw EMvException(QStringLiteral("A password could not be hashed"));
    return (QLatin1String(Prefix) + QStringLiteral("%1$%2$%3"))
        .arg(iterations)
        .arg(QString::fromLatin1(useSalt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool TMvPasswordHash::Verify(const QByteArray& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || !IsStoredForm(stored))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    // Compared in constant time, so that the time taken tells nothing about the stored hash.
    const QByteArray computed =
        Hash(password, QByteArray::fromHex(parts[2].toLatin1()), iterations).toLatin1();
    const QByteArray expected = stored.toLatin1();
    return computed.size() == expected.size() &&
           CRYPTO_memcmp(computed.constData(), expected.constData(), size_t(computed.size())) == 0;
}
