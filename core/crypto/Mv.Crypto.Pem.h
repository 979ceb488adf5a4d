#pragma once

// The PEM text of an RSA public key given as the modulus and exponent of a JSON Web Key: the
// X.509 SubjectPublicKeyInfo form that token verification reads.

#include <QString>

class TMvPemGenerator
{
public:
    // Both inputs are base64url (standard base64 characters are taken too). An empty input, or
    // one that is not base64url, raises EMvException naming which input it was. Lines end with
    // CR LF.
    static QString BuildPemPublicKey(const QString& aModulus, const QString& aExponent);
};
