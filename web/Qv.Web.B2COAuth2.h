#pragma once

// The address of the identity provider's sign-in page for an online account. The caller reads
// the "nonce" back from the address and compares it with the identity token's claim.

#include <QString>
#include <QUrl>

namespace TMvB2COAuth2Params {
inline constexpr char ClientId[] = "client_id";
inline constexpr char RedirectUri[] = "redirect_uri";
inline constexpr char Scope[] = "scope";
inline constexpr char ResponseType[] = "response_type";
inline constexpr char Nonce[] = "nonce";
inline constexpr char Prompt[] = "prompt";
inline constexpr char LoginHint[] = "login_hint";
} // namespace TMvB2COAuth2Params

class IMvB2COAuth2
{
public:
    virtual ~IMvB2COAuth2() = default;
    virtual QUrl Uri(const QString& aEndpoint) = 0;
};

class TMvB2COAuth2 : public IMvB2COAuth2
{
public:
    TMvB2COAuth2(QString aClientId, QString aRedirectUri);
    // A new random nonce on every call.
    QUrl Uri(const QString& aEndpoint) override;

private:
    QString fClientId;
    QString fRedirectUri;
};
