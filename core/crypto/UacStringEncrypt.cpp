#include "core/crypto/UacStringEncrypt.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

[[noreturn]] void Fail(const QString& aReason)
{
    throw EMvException(QStringLiteral("NTSTATUS Error: ") + aReason);
}

const QString InvalidParameter =
    QStringLiteral("An invalid parameter was passed to a service or function.");

using TContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray Run(bool aEncipher, const QByteArray& aKey, const QByteArray& aVector,
               const QByteArray& aInput)
{
    TContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto* key = reinterpret_cast<const unsigned char*>(aKey.constData());
    const auto* vector = reinterpret_cast<const unsigned char*>(aVector.constData());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, vector,
                                      aEncipher ? 1 : 0) != 1)
        Fail(InvalidParameter);
    QByteArray output(aInput.size() + TUacStringEncrypt::BlockLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(aInput.constData()),
                         int(aInput.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        Fail(InvalidParameter);
    output.resize(written + last);
    return output;
}

// The base64 text as the run time's standard encoder writes it.
QString Lines(const QByteArray& aBase64)
{
    QString text;
    for (qsizetype at = 0; at < aBase64.size(); at += 76) {
        if (at > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromLatin1(aBase64.mid(at, 76));
    }
    return text;
}

} // namespace

TUacStringEncrypt::TUacStringEncrypt(const QByteArray& aKey)
{
    if (aKey.isEmpty())
        throw EMvException(QStringLiteral("Key cannot be blank."));
    fAesKey = QCryptographicHash::hash(aKey, QCryptographicHash::Sha256);
}

QString TUacStringEncrypt::EncodeString(const QString& aValue) const
{
    if (aValue.isEmpty())
        return QString();
    QByteArray vector(BlockLength, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(vector.data()), BlockLength) != 1)
        Fail(InvalidParameter);
    return Lines((vector + Run(true, fAesKey, vector, aValue.toUtf8())).toBase64());
}

QString TUacStringEncrypt::DecodeString(const QString& aValue) const
{
    if (aValue.isEmpty())
        return QString();
    // The line breaks of the encoder are no part of the code.
    QByteArray text = aValue.toLatin1();
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        Fail(InvalidParameter);
    const QByteArray& bytes = *decoded;
    if (bytes.size() < qsizetype(2) * BlockLength || bytes.size() % BlockLength != 0)
        Fail(QStringLiteral("Invalid buffer size - not a multiple of the block/IV length?"));
    QByteArray plain = Run(false, fAesKey, bytes.left(BlockLength), bytes.mid(BlockLength));
    while (plain.endsWith('\0'))
        plain.chop(1);
    return QString::fromUtf8(plain);
}
