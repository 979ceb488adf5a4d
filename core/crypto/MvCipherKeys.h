#pragma once

// The installation's keys and built-in passwords. They are deployment data, never literals in
// the code: a text file installed beside the program ("keys/QvKeys.conf") holds one Name=value
// line each, the value as the key's bytes in hexadecimal; "Name=" holds an empty key.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <QHash>
#include <QString>

QV_DECLARE_EXCEPTION(EMvKeysError, EMvException);

class TMvCipherKeys
{
public:
    // Reads the keys file; a missing or unreadable file, or a line that is not Name=hex, fails.
    static TMvCipherKeys LoadFromFile(const QString& fileName);
    // The keys file beside the running program, in its "keys" folder.
    static QString DefaultFileName();

    bool Contains(const QString& name) const { return FValues.contains(name); }
    // The named key's bytes; a name the file does not hold fails.
    QByteArray Value(const QString& name) const;

    // The 64-character key of the string cipher.
    QByteArray StringCipherKey() const { return Value(QStringLiteral("StringCipherKey")); }
    // The 16-character key of the administrator's recovery passwords.
    QByteArray RecoveryCipherKey() const { return Value(QStringLiteral("RecoveryCipherKey")); }

private:
    QString FFileName;
    QHash<QString, QByteArray> FValues;
};
