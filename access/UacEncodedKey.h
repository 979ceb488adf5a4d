#pragma once

// The administrator's recovery password: a time stamp and a dataset's recovery key, enciphered
// with the recovery cipher key. The login dialog can show a dataset's recovery key; a password
// made for it outside the program logs the administrator in once.

#include "core/crypto/MvEncryptP.h"

#include <QDateTime>
#include <QString>

class TEncodedKey
{
public:
    explicit TEncodedKey(const QByteArray& aRecoveryCipherKey);

    // Eight lower-case hexadecimal digits of fresh random bytes.
    static QString GenerateEmbeddedKey();
    // "ddmmyyyyhhnn"; an invalid time stamp is replaced by the current time.
    static QString GenerateEmbeddedTimestamp(QDateTime& aTimestamp);
    QString GeneratePassword(const QString& aEmbeddedKey, QDateTime aTimestamp);
    // False for a text that does not decipher or deciphers to nothing.
    bool DecodePassword(const QString& aPassword, QString& aKey, QDateTime& aTimestamp);

    void EncryptionForVersion5() { fEncrypt.EncryptionForVersion5(); }
    void EncryptionForVersion6() { fEncrypt.EncryptionForVersion6(); }

private:
    TMvEncrypt fEncrypt;
};
