/*
 * Tests the building of a PEM public key from the base64url modulus and exponent of a JSON Web
 * Key. A fresh RSA key is taken apart by Param, rebuilt by the generator and read back by OpenSSL,
 * while Parse checks the text form on the way. ErrorOf turns a raised exception into its message
 * for the table of bad inputs.
 */
#include "core/crypto/Mv.Crypto.Pem.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QStringList>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

QString Base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray Param(EVP_PKEY* key, const char* name)
{
    // Starting from null makes OpenSSL allocate the number, which then belongs to this function
    // and is freed below. The bytes come out big-endian without leading zeros.
    BIGNUM* number = nullptr;
    EXPECT_EQ(1, EVP_PKEY_get_bn_param(key, name, &number));
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return bytes;
}

struct TPem
{
    QStringList Body;
    QByteArray Der;
};

// Splits a PEM text with CR LF line ends into its body lines and DER bytes.
TPem Parse(const QString& pem)
{
    EXPECT_TRUE(pem.startsWith("-----BEGIN PUBLIC KEY-----\r\n"));
    EXPECT_TRUE(pem.endsWith("\r\n-----END PUBLIC KEY-----\r\n"));
    // The text ends with a line break, so the split yields an empty last piece. It is taken off
    // before the BEGIN and END lines, or the END line would stay in the body.
    QStringList lines = pem.split(QStringLiteral("\r\n"));
    EXPECT_EQ(QString(), lines.takeLast());
    lines.removeFirst();
    lines.removeLast();
    TPem parsed{lines, QByteArray::fromBase64(lines.join(QString()).toLatin1())};
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains('\n'));
        EXPECT_LE(line.size(), 64);
    }
    return parsed;
}

QString ErrorOf(const QString& modulus, const QString& exponent)
{
    try {
        TMvPemGenerator::BuildPemPublicKey(modulus, exponent);
    } catch (const EMvException& e) {
        return e.Message();
    }
    // Matches no expected message, so an input that is accepted fails the comparison.
    return QStringLiteral("(nothing raised)");
}

} // namespace

TEST(PemGenerator, AJsonWebKeyReadsBackAsTheSameRsaKey)
{
    EVP_PKEY* generated = EVP_RSA_gen(2048);
    ASSERT_TRUE(generated);
    const QByteArray modulus = Param(generated, OSSL_PKEY_PARAM_RSA_N);
    const QByteArray exponent = Param(generated, OSSL_PKEY_PARAM_RSA_E);
    EVP_PKEY_free(generated);
    ASSERT_EQ(256, modulus.size());
    // With the top bit set, the DER integer needs the extra zero byte that is checked below.
    ASSERT_GE(uchar(modulus.at(0)), 0x80);
    ASSERT_EQ(QStringLiteral("AQAB"), Base64Url(exponent));

    const QString pem = TMvPemGenerator::BuildPemPublicKey(Base64Url(modulus), Base64Url(exponent));
    const TPem parsed = Parse(pem);
    // The modulus reads as positive: a leading zero byte and a length of 257.
    EXPECT_TRUE(parsed.Der.contains(QByteArray::fromHex("0282010100") + modulus));
    // The exponent is the last field of the structure: a 3-byte integer, 01 00 01, which is 65537.
    EXPECT_TRUE(parsed.Der.endsWith(QByteArray::fromHex("0203010001")));

    const QByteArray text = pem.toLatin1();
    // The BIO reads the bytes in place, so text has to outlive it.
    BIO* bio = BIO_new_mem_buf(text.constData(), int(text.size()));
    EVP_PKEY* read = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_TRUE(read);
    EXPECT_EQ(modulus, Param(read, OSSL_PKEY_PARAM_RSA_N));
    EXPECT_EQ(exponent, Param(read, OSSL_PKEY_PARAM_RSA_E));
    EVP_PKEY_free(read);
}

TEST(PemGenerator, ABodyOfSixtyFourCharactersIsOneLine)
{
    // 19 modulus bytes below 0x80 make a 48-byte key structure: 64 base64 characters.
    const QByteArray modulus = QByteArray::fromHex("7f0102030405060708090a0b0c0d0e0f101113");
    // The two integers take 21 and 5 bytes and their sequence 28; the bit string makes that 31,
    // the algorithm 15 more, and the outer header brings it to 48.
    const TPem parsed = Parse(TMvPemGenerator::BuildPemPublicKey(Base64Url(modulus), "AQAB"));
    // A break written after every 64 characters, even at the end of the data, would leave an empty
    // second line here.
    ASSERT_EQ(1, parsed.Body.size());
    EXPECT_EQ(64, parsed.Body.first().size());
    // The first byte is below 0x80, so the length stays 19 (13 hex) with no zero byte in front.
    EXPECT_TRUE(parsed.Der.contains(QByteArray::fromHex("0213") + modulus));
}

TEST(PemGenerator, EmptyOrMalformedInputsAreNamed)
{
    struct TCase
    {
        QString Modulus;
        QString Exponent;
        QString Message;
    };
    // One input is bad in each case, so the message must name the right one. A blank inside the
    // value is refused, not skipped.
    for (const TCase& c : {TCase{"", "AQAB", "The RSA modulus is empty"},
                           TCase{"AQAB", "", "The RSA exponent is empty"},
                           TCase{"ab$c", "AQAB", "The RSA modulus is not base64url"},
                           TCase{"AQAB", "AQ AB", "The RSA exponent is not base64url"}})
        EXPECT_EQ(c.Message, ErrorOf(c.Modulus, c.Exponent));
}
