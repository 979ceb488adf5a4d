#include "core/crypto/MvCipherKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>

TMvCipherKeys TMvCipherKeys::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EMvKeysError(QStringLiteral("The keys file %1 cannot be read: %2")
                               .arg(fileName, file.errorString()));
    TMvCipherKeys keys;
    keys.FFileName = fileName;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        const QByteArray hex = equals < 0 ? QByteArray() : line.mid(equals + 1).trimmed();
        const QByteArray value = QByteArray::fromHex(hex);
        // "Name=" is an empty key: one that the installation has not been given.
        const bool isHex = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
                               return std::isxdigit(uchar(c)) != 0;
                           });
        const QString name = QString::fromUtf8(equals < 0 ? line : line.left(equals).trimmed());
        if (equals <= 0 || name.isEmpty() || !isHex)
            throw EMvKeysError(
                QStringLiteral("Line %1 of the keys file %2 is not Name=hexadecimal bytes")
                    .arg(lineNumber)
                    .arg(fileName));
        keys.FValues.insert(name, value);
    }
    return keys;
}

QString TMvCipherKeys::DefaultFileName()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("keys/") + QStringLiteral(QV_KEYS_FILE_NAME));
}

QByteArray TMvCipherKeys::Value(const QString& name) const
{
    const auto found = FValues.constFind(name);
    if (found == FValues.constEnd())
        throw EMvKeysError(QStringLiteral("The keys file %1 holds no key %2").arg(FFileName, name));
    return *found;
}
