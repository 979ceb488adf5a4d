/*
 * Reads and writes key and request files, deciphering and enciphering in memory. The token and
 * request methods only translate between plain bytes and their own form; ReadDeciphered and
 * WriteEnciphered do the disk and cipher work for them, both under the one file key the object
 * holds. An object must therefore be built from the same keys the files were enciphered with.
 * Failing to open, read or write a file raises an exception.
 */
#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "core/crypto/Blowunit.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/AnsiCodePage.h"

#include <QFile>
#include <QSaveFile>

TAccessKeyFiles::TAccessKeyFiles(const QString& aFileKey)
    : fFileKey(aFileKey)
{}

TAccessKeyFiles TAccessKeyFiles::FromKeysFile(const QString& aKeysFile)
{
    return TAccessKeyFiles(WarehouseTokenFileKey(TMvCipherKeys::LoadFromFile(aKeysFile)));
}

QByteArray TAccessKeyFiles::ReadDeciphered(const QString& aPath) const
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(aPath, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a short read
    // from a whole file.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(aPath, file.errorString()));
    TBlowFish cipher(fFileKey);
    cipher.DecipherData(bytes);
    return bytes;
}

void TAccessKeyFiles::WriteEnciphered(const QString& aPath, const QByteArray& aPlain) const
{
    QByteArray bytes = aPlain;
    TBlowFish cipher(fFileKey);
    cipher.EncipherData(bytes);
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(aPath, file.errorString()));
    // Set before the first byte is written, so the content does not lie for a moment in a file
    // with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(aPath, file.errorString()));
}

TToken TAccessKeyFiles::ReadToken(const QString& aPath) const
{
    TToken token;
    token.LoadFromBytes(ReadDeciphered(aPath));
    return token;
}

void TAccessKeyFiles::WriteToken(const QString& aPath, const TToken& aToken) const
{
    WriteEnciphered(aPath, aToken.SaveToBytes());
}

TRequestLines TAccessKeyFiles::ReadRequest(const QString& aPath) const
{
    QByteArray bytes = ReadDeciphered(aPath);
    // The cipher's blocks end in zero bytes that are no part of the text.
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    TRequestLines lines;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString text = QvOs::DecodeAnsi(line.endsWith('\r') ? line.chopped(1) : line);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // The first equals sign parts the line: "Filename=A=B" gives "Filename" and "A=B". Lines
        // without a key, such as the empty piece after the last line break, are dropped.
        if (equals > 0)
            lines.append({text.left(equals), text.mid(equals + 1)});
    }
    return lines;
}

// A key must hold no equals sign and a value no line break, or ReadRequest will part the text
// elsewhere.
void TAccessKeyFiles::WriteRequest(const QString& aPath, const TRequestLines& aLines) const
{
    QByteArray bytes;
    for (const auto& [key, value] : aLines)
        bytes += QvOs::EncodeAnsi(key + QLatin1Char('=') + value) + "\r\n";
    WriteEnciphered(aPath, bytes);
}

QString TAccessKeyFiles::RequestValue(const TRequestLines& aLines, const QString& aKey)
{
    for (const auto& [key, value] : aLines)
        if (key == aKey)
            return value;
    return QString();
}
