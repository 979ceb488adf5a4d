#include "backup/warehouse/Qv.Warehouse.Archive.h"

#include <QFile>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

const QByteArray Magic = QByteArrayLiteral("QVWH");
constexpr char Version = 1;
constexpr int SaltSize = 16;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr quint32 Iterations = 200000;
constexpr qint64 Chunk = 1 << 16;

using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray DeriveKey(const QString& aPassword, const QByteArray& aSalt, quint32 aIterations)
{
    const QByteArray password = aPassword.toUtf8();
    QByteArray key(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(aSalt.constData()),
                          int(aSalt.size()), int(aIterations), EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return QByteArray();
    return key;
}

unsigned char* Bytes(QByteArray& aData)
{
    return reinterpret_cast<unsigned char*>(aData.data());
}

const unsigned char* Bytes(const QByteArray& aData)
{
    return reinterpret_cast<const unsigned char*>(aData.constData());
}

QByteArray BigEndian(quint32 aValue)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((aValue >> (24 - 8 * i)) & 0xFF);
    return b;
}

} // namespace

QString WarehouseArchivePassword(const QString& aArchiveKey, const QString& aOwnerId)
{
    return aArchiveKey + aOwnerId;
}

bool EncipherWarehouseArchive(const QString& aPlainFile, const QString& aCipherFile,
                              const QString& aPassword)
{
    QFile in(aPlainFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray salt(SaltSize, '\0');
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(Bytes(salt), SaltSize) != 1 || RAND_bytes(Bytes(nonce), NonceSize) != 1)
        return false;
    const QByteArray key = DeriveKey(aPassword, salt, Iterations);
    TCipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (key.isEmpty() || !ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1)
        return false;
    QSaveFile out(aCipherFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray header = Magic + QByteArray(1, Version) + salt + BigEndian(Iterations) + nonce;
    // The header is authenticated with the content: a changed salt or count fails the tag.
    int length = 0;
    if (EVP_EncryptUpdate(ctx.get(), nullptr, &length, Bytes(header), int(header.size())) != 1)
        return false;
    out.write(header);
    QByteArray buffer;
    QByteArray cipher(Chunk + 16, '\0');
    while (!(buffer = in.read(Chunk)).isEmpty()) {
        if (EVP_EncryptUpdate(ctx.get(), Bytes(cipher), &length, Bytes(buffer),
                              int(buffer.size())) != 1)
            return false;
        out.write(cipher.constData(), length);
    }
    if (in.error() != QFile::NoError || EVP_EncryptFinal_ex(ctx.get(), Bytes(cipher), &length) != 1)
        return false;
    out.write(cipher.constData(), length);
    QByteArray tag(TagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, Bytes(tag)) != 1)
        return false;
    out.write(tag);
    return out.commit();
}

bool DecipherWarehouseArchive(const QString& aCipherFile, const QString& aPlainFile,
                              const QString& aPassword)
{
    QFile in(aCipherFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 headerSize = Magic.size() + 1 + SaltSize + 4 + NonceSize;
    const qint64 bodySize = in.size() - headerSize - TagSize;
    if (bodySize < 0)
        return false;
    const QByteArray header = in.read(headerSize);
    if (!header.startsWith(Magic) || header.at(Magic.size()) != Version)
        return false;
    const QByteArray salt = header.mid(Magic.size() + 1, SaltSize);
    quint32 iterations = 0;
    for (int i = 0; i < 4; ++i)
        iterations = (iterations << 8) | quint8(header.at(Magic.size() + 1 + SaltSize + i));
    if (iterations == 0 || iterations > 10 * Iterations)
        return false;
    const QByteArray nonce = header.right(NonceSize);
    const QByteArray key = DeriveKey(aPassword, salt, iterations);
    TCipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    if (key.isEmpty() || !ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, Bytes(header), int(header.size())) != 1)
        return false;
    // The clear archive is written whole or not at all; it takes its name only once the tag
    // has checked.
    QSaveFile out(aPlainFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray plain(Chunk + 16, '\0');
    qint64 left = bodySize;
    while (left > 0) {
        const QByteArray buffer = in.read(qMin(left, Chunk));
        if (buffer.isEmpty() || EVP_DecryptUpdate(ctx.get(), Bytes(plain), &length, Bytes(buffer),
                                                  int(buffer.size())) != 1) {
            out.cancelWriting();
            return false;
        }
        out.write(plain.constData(), length);
        left -= buffer.size();
    }
    QByteArray tag = in.read(TagSize);
    if (tag.size() != TagSize ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, Bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), Bytes(plain), &length) != 1) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
