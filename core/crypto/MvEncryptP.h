#pragma once

// The string cipher: turns a text into a printable code and back with a caller's key. Stored
// secrets (mail passwords, the dataset key, user passwords, credentials on the command line) are
// kept in this form, so the code layout below must never change:
//
//   base64 of  [IV left: 4][IV right: 4] | enciphered: [P: 4][filler: 4][text: N][random: P]
//
// with P = 8 - ((N + 16) mod 8) and all integers 32-bit little-endian. The text is UTF-16LE by
// default, or 7-bit ASCII for datasets of data version 5 and older.

#include "core/base/MvDataExcept.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TMvBlowfishRC4;

class TMvEncrypt
{
public:
    // The key as 8-bit text: one byte a character, code page 1252.
    explicit TMvEncrypt(const QByteArray& key);
    ~TMvEncrypt();
    TMvEncrypt(const TMvEncrypt&) = delete;
    TMvEncrypt& operator=(const TMvEncrypt&) = delete;

    void SetKey(const QByteArray& key);

    // The text encoding is the instance's, not the code's: decode in the mode that encoded.
    void EncryptionForVersion5();
    void EncryptionForVersion6();
    bool IsAsciiMode() const { return FEncoding == TEncoding::Ascii; }

    QString EncodeToString(const QString& text);
    QString DecodeFromString(const QString& code);

private:
    enum class TEncoding { Utf16, Ascii };

    QByteArray TextBytes(const QString& text) const;
    QString BytesText(const QByteArray& bytes) const;
    QByteArray Decipher(const QString& code);

    std::unique_ptr<TMvBlowfishRC4> fBlowfish;
    QByteArray fKey;
    TEncoding FEncoding = TEncoding::Utf16;
};
