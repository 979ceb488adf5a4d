/*
 * Decodes a JSON Web Token once, in the constructor, and keeps its claims as a JSON object that
 * TryGetValue searches. A text that cannot be decoded leaves the object empty and IsValid false,
 * without an exception.
 */
#include "web/Qv.Web.TokenClaims.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <jwt.h>

#include <cstdlib>

TIdentityTokenClaims::TIdentityTokenClaims(const QString& aToken)
{
    jwt_t* jwt = nullptr;
    // No key: the signature is not checked.
    if (jwt_decode(&jwt, aToken.toUtf8().constData(), nullptr, 0) != 0 || !jwt)
        return;
    // A null name asks for all claims as one JSON text, which the caller has to free.
    char* grants = jwt_get_grants_json(jwt, nullptr);
    if (grants) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(grants));
        fValid = document.isObject();
        FPayload = document.object();
        free(grants); // NOLINT(cppcoreguidelines-no-malloc): the library allocates it
    }
    jwt_free(jwt);
}

bool TIdentityTokenClaims::TryGetValue(const QString& aName, QString& aValue) const
{
    aValue.clear();
    QJsonValue value = FPayload;
    // For "a.b" the first round steps into the object "a" and the second takes its member "b".
    for (const QString& part : aName.split(QLatin1Char('.'))) {
        if (!value.isObject() || !value.toObject().contains(part))
            return false;
        value = value.toObject().value(part);
    }
    // Seventeen significant digits keep every double exact, and 1500000000 still prints without an
    // exponent. Null, arrays and objects give false with an empty text.
    if (value.isString())
        aValue = value.toString();
    else if (value.isBool())
        aValue = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isDouble())
        aValue = QString::number(value.toDouble(), 'g', 17);
    else
        return false;
    return true;
}
