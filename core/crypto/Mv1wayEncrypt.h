#pragma once

// Short fixed-length codes of texts that cannot be worked back (owner ids of datasets), and the
// decoder of texts stored as pairs of characters of a rotating keyed alphabet. The salts, mixing
// constants, mask and alphabet are the installation's, from its keys file: equal inputs give
// equal codes wherever the same keys file is installed.

#include "core/base/MvExcept.h"

#include <QString>

#include <array>
#include <cstdint>

class TMvCipherKeys;

class Tmv1WayEncrypt
{
public:
    // Reads the code's constants; a missing or malformed one raises EMvKeysError.
    explicit Tmv1WayEncrypt(const TMvCipherKeys& aKeys);

    // The code of the input, of iOutLen characters (kept within 6 .. 32). Case, spaces and blanks
    // around the text do not count; fewer than 4 characters left give false and an empty code.
    bool Encrypt1way(QString& sOutput, const QString& sInput, int iOutLen) const;

private:
    QString fPrefix;
    QString fSuffix;
    std::array<uint64_t, 8> fMixing{};
    uint64_t fMask = 0;
    QString fAlphabet;
};

// The text of a code made of pairs of characters of the key alphabet, which rotates by one
// after every character. Characters outside the alphabet are skipped; a code that keeps none
// gives the empty text. An unacceptable alphabet (fewer than 16 characters, a repeated one, or
// anything but digits, Latin letters, "+" and "/") or an odd count gives the failure text, the
// single character with code 1.
QString DecodeKeyedText(const QString& aCode, const QString& aKeyAlphabet);

// The key alphabet of the values the program keeps in keyed form.
QString KeyedTextAlphabet(const TMvCipherKeys& aKeys);
