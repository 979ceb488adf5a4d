#pragma once

// The stored form of a user's password: a salted PBKDF2-HMAC-SHA256 hash, never the password
// itself. The template dataset's administrator and every login share this one form:
// "PBKDF2-SHA256$<iterations>$<salt hex>$<hash hex>".

#include <QByteArray>
#include <QString>

class TMvPasswordHash
{
public:
    // A fresh random salt unless one is given.
    static QString Hash(const QByteArray& password, const QByteArray& salt = QByteArray(),
                        int iterations = Iterations);
    // False for a stored text that is not of the form above.
    static bool Verify(const QByteArray& password, const QString& stored);
    static bool Verify(const QString& password, const QString& stored)
    {
        return Verify(password.toUtf8(), stored);
    }
    // Whether the text is in the stored form (a password never is, a hash always).
    static bool IsStoredForm(const QString& stored)
    {
        return stored.startsWith(QLatin1String(Prefix));
    }
    static constexpr int Iterations = 120000;
    static constexpr char Prefix[] = "PBKDF2-SHA256$";
};
