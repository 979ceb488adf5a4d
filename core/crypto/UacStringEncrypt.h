#pragma once

// The access control's string cipher: AES-256 in CBC mode with PKCS 7 padding, keyed by the
// SHA-256 digest of the key text. Every code carries its own random vector, so one text
// enciphered twice gives two codes. A code is the base64 text of vector and cipher text, in lines
// of 76 characters separated by CR LF.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <QString>

class TUacStringEncrypt
{
public:
    // The key text's bytes; an empty key raises "Key cannot be blank.".
    explicit TUacStringEncrypt(const QByteArray& aKey);

    // Empty gives empty.
    QString EncodeString(const QString& aValue) const;
    // Empty gives empty; a damaged code or one made under another key raises EMvException.
    QString DecodeString(const QString& aValue) const;

    static constexpr int BlockLength = 16;

private:
    QByteArray fAesKey;
};
