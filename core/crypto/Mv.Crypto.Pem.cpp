#include "core/crypto/Mv.Crypto.Pem.h"

#include "core/base/MvExcept.h"

#include <QByteArray>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct TOpenSslDeleter
{
    void operator()(BIGNUM* number) const { BN_free(number); }
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
template <class T> using TOwned = std::unique_ptr<T, TOpenSslDeleter>;

TOwned<BIGNUM> Number(const QString& text, const QString& name)
{
    if (text.isEmpty())
        throw EMvException(QStringLiteral("The RSA %1 is empty").arg(name));
    QByteArray base64 = text.toLatin1();
    base64.replace('_', '/').replace('-', '+');
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw EMvException(QStringLiteral("The RSA %1 is not base64url").arg(name));
    TOwned<BIGNUM> number(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                  int(decoded.decoded.size()), nullptr));
    if (!number)
        throw EMvException(QStringLiteral("The RSA %1 cannot be read").arg(name));
    return number;
}

} // namespace

QString TMvPemGenerator::BuildPemPublicKey(const QString& aModulus, const QString& aExponent)
{
    const TOwned<BIGNUM> modulus = Number(aModulus, QStringLiteral("modulus"));
    const TOwned<BIGNUM> exponent = Number(aExponent, QStringLiteral("exponent"));

    TOwned<OSSL_PARAM_BLD> builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, modulus.get()) ||
        !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get()))
        throw EMvException(QStringLiteral("The RSA public key cannot be built"));
    TOwned<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(builder.get()));
    TOwned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* created = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &created, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        throw EMvException(QStringLiteral("The RSA public key cannot be built"));
    const TOwned<EVP_PKEY> key(created);

    TOwned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        throw EMvException(QStringLiteral("The RSA public key cannot be written as PEM"));
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    QByteArray pem(data, size);
    pem.replace("\n", "\r\n");
    return QString::fromLatin1(pem);
}
