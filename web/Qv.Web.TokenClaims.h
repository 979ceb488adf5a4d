#pragma once

// The claims of a compact JSON Web Token, read without checking its signature: the reader of
// tokens that the program only passes on or shows, never trusts.

#include <QJsonObject>
#include <QString>

class TIdentityTokenClaims
{
public:
    // A text that is not a compact token gives no claims.
    explicit TIdentityTokenClaims(const QString& aToken);

    bool IsValid() const { return fValid; }
    const QJsonObject& Payload() const { return FPayload; }
    // The claim at a name (a dotted path) as text; false when it is missing or no plain value.
    bool TryGetValue(const QString& aName, QString& aValue) const;

private:
    QJsonObject FPayload;
    bool fValid = false;
};
