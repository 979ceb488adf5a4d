/*
 * Builds and reads recovery passwords: a 12-character time stamp followed by an 8-character key,
 * enciphered as one text. GeneratePassword and DecodePassword must agree on these positions, and
 * on the cipher version chosen beforehand.
 */
#include "access/UacEncodedKey.h"

#include "core/base/MvExcept.h"

#include <openssl/rand.h>

TEncodedKey::TEncodedKey(const QByteArray& aRecoveryCipherKey)
    : fEncrypt(aRecoveryCipherKey)
{}

QString TEncodedKey::GenerateEmbeddedKey()
{
    // Four bytes give the eight hexadecimal digits that DecodePassword cuts out.
    QByteArray bytes(4, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw EMvException(QStringLiteral("No random bytes for a recovery key"));
    return QString::fromLatin1(bytes.toHex());
}

QString TEncodedKey::GenerateEmbeddedTimestamp(QDateTime& aTimestamp)
{
    if (!aTimestamp.isValid())
        aTimestamp = QDateTime::currentDateTime();
    return aTimestamp.toString(QStringLiteral("ddMMyyyyHHmm"));
}

QString TEncodedKey::GeneratePassword(const QString& aEmbeddedKey, QDateTime aTimestamp)
{
    // The time stamp is a copy, so replacing an invalid one does not reach the caller.
    return fEncrypt.EncodeToString(GenerateEmbeddedTimestamp(aTimestamp) + aEmbeddedKey);
}

bool TEncodedKey::DecodePassword(const QString& aPassword, QString& aKey, QDateTime& aTimestamp)
{
    QString text;
    try {
        text = fEncrypt.DecodeFromString(aPassword);
    } catch (const std::exception&) {
        return false;
    }
    if (text.isEmpty())
        return false;
    // Characters 0 to 11 are the time stamp, 12 to 19 the key. A shorter text yields a shorter or
    // empty key and still answers true, so the caller has to compare the key.
    aKey = text.mid(12, 8);
    // A part that is not a number reads as 0; the time stamp is not checked.
    const auto part = [&text](int aFrom, int aLength) { return text.mid(aFrom, aLength).toInt(); };
    aTimestamp =
        QDateTime(QDate(part(4, 4), part(2, 2), part(0, 2)), QTime(part(8, 2), part(10, 2)));
    return true;
}
