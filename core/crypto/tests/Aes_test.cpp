#include "core/base/AVersionInfoP.h"
#include "core/crypto/Mv.Crypto.PKCS5Padding.h"
#include "core/crypto/Mv.Crypto.SimpleAES.h"
#include "core/crypto/Mv.Crypto.Stream.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/Qv.Crypto.Stream.h"

#include "testing/QvTest.h"

#include <QBuffer>
#include <QFile>

#include <openssl/evp.h>

namespace {

// AES-256-CBC from a zero vector with standard padding, in one pass straight through OpenSSL:
// what a whole stream enciphered chunk by chunk must equal.
QByteArray OneShotAes(const QByteArray& keyText, const QByteArray& plain)
{
    QByteArray key = keyText;
    for (qsizetype i = key.size(); i < 32; ++i)
        key.append(char(i % 255));
    const unsigned char vector[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EXPECT_EQ(1, EVP_EncryptInit_ex2(context, EVP_aes_256_cbc(),
                                     reinterpret_cast<const unsigned char*>(key.constData()),
                                     vector, nullptr));
    QByteArray out(plain.size() + 16, '\0');
    int first = 0;
    int last = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    EXPECT_EQ(1, EVP_EncryptUpdate(context, bytes, &first,
                                   reinterpret_cast<const unsigned char*>(plain.constData()),
                                   int(plain.size())));
    EXPECT_EQ(1, EVP_EncryptFinal_ex(context, bytes + first, &last));
    EVP_CIPHER_CTX_free(context);
    out.resize(first + last);
    return out;
}

QByteArray Sample(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

struct TStream
{
    std::shared_ptr<TMvCryptoSimpleAES> Aes = std::make_shared<TMvCryptoSimpleAES>();
    TMvStreamCrypto Crypto{Aes};

    QByteArray Run(bool encipher, QIODevice& device, const QString& key = QStringLiteral("key"))
    {
        Crypto.AssignSecretKey(key);
        Crypto.SetStream(&device);
        return encipher ? Crypto.EncryptStream() : Crypto.DecryptStream();
    }
};

QByteArray RunOnFile(bool encipher, const QByteArray& content, const QString& key = "key")
{
    const QString path = QvTest::TempPath(QStringLiteral("stream.bin"));
    QvTest::WriteFile(path, content);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    TStream stream;
    return stream.Run(encipher, file, key);
}

template <class E> QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace

TEST(Pkcs5Padding, PadsOneToAWholeBlock)
{
    struct TCase
    {
        int Length;
        int Added;
    };
    for (const TCase& c : {TCase{16, 16}, TCase{0, 16}, TCase{15, 1}, TCase{17, 15}}) {
        QByteArray text(c.Length, 'x');
        EXPECT_EQ(c.Added, TPKCS5Padding::PadBlock(text, 16)) << c.Length;
        EXPECT_EQ(text, QByteArray(c.Length, 'x') + QByteArray(c.Added, char(c.Added)));
        EXPECT_EQ(c.Added, TPKCS5Padding::GetPaddingByteCount(text, 16));
    }
}

TEST(Pkcs5Padding, InvalidPaddingCountsZeroAndAShortBlockRaises)
{
    struct TCase
    {
        QByteArray Tail;
        int Count;
    };
    for (const TCase& c : {TCase{QByteArray("\x03\x03\x03"), 3}, TCase{QByteArray("\x02\x03"), 0},
                           TCase{QByteArray(1, '\0'), 0}, TCase{QByteArray(1, char(17)), 0}}) {
        const QByteArray block = QByteArray(16 - c.Tail.size(), 'a') + c.Tail;
        EXPECT_EQ(c.Count, TPKCS5Padding::GetPaddingByteCount(block, 16)) << c.Tail.toHex().data();
    }
    EXPECT_EQ("Plaintext not a multiple of block size", MessageOf<EMvCryptoBadBlockException>([] {
                  TPKCS5Padding::GetPaddingByteCount(QByteArray(15, '\1'), 16);
              }));
}

TEST(MvStreamCrypto, EnciphersWholeStreamsAsOnePaddedChain)
{
    struct TCase
    {
        int Plain;
        int Cipher;
    };
    for (const TCase& c : {TCase{160, 176}, TCase{161, 176}, TCase{0, 0}, TCase{1, 16},
                           TCase{16, 32}, TCase{320, 336}, TCase{1000, 1008}}) {
        const QByteArray plain = Sample(c.Plain);
        const QByteArray cipher = RunOnFile(true, plain);
        EXPECT_EQ(c.Cipher, cipher.size()) << c.Plain;
        if (c.Plain > 0) {
            EXPECT_EQ(OneShotAes("key", plain), cipher) << c.Plain;
        }
        EXPECT_EQ(plain, RunOnFile(false, cipher)) << c.Plain;
    }
}

TEST(MvStreamCrypto, ReadsAStreamFromItsStart)
{
    const QByteArray plain = Sample(480);
    QBuffer buffer;
    buffer.setData(OneShotAes("key", plain));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(100);
    TStream stream;
    EXPECT_EQ(plain, stream.Run(false, buffer));
}

TEST(MvStreamCrypto, DamageOrAWrongKeyInTheFinalBlockRaises)
{
    const QByteArray plain = Sample(200);
    QByteArray damaged = OneShotAes("key", plain);
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x5A);
    for (const auto& [cipher, key] : {std::pair{damaged, QStringLiteral("key")},
                                      std::pair{OneShotAes("key", plain), QStringLiteral("kez")}}) {
        QBuffer buffer;
        buffer.setData(cipher);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TStream stream;
        EXPECT_THROW(stream.Run(false, buffer, key), EMvCryptoBadBlockException);
        // The session closes also when the stream fails.
        EXPECT_FALSE(stream.Aes->IsCryptoSessionOpen());
    }
}

TEST(MvCryptoSimpleAES, SessionRulesAndTheirMessages)
{
    TMvCryptoSimpleAES aes;
    QByteArray input("0123456789abcdef");
    QByteArray output;
    EXPECT_EQ("Crypto session must be opened before encrypting",
              MessageOf<EMvCryptoException>([&] { aes.Encrypt(input, output, false); }));
    EXPECT_EQ("Crypto session must be opened before decrypting",
              MessageOf<EMvCryptoException>([&] { aes.Decrypt(input, output, false); }));
    EXPECT_EQ("Crypto session not open",
              MessageOf<EMvCryptoException>([&] { aes.CloseCryptoSession(); }));
    EXPECT_EQ("Key secret produced 33 bytes, only want 32", MessageOf<EMvCryptoException>([&] {
                  aes.OpenCryptoSession(QString(33, QLatin1Char('k')));
              }));
    EXPECT_FALSE(aes.IsCryptoSessionOpen());

    // A key of exactly 32 bytes, two of them one character.
    aes.OpenCryptoSession(QString(30, QLatin1Char('k')) + QStringLiteral("é"));
    EXPECT_EQ("Crypto session already open",
              MessageOf<EMvCryptoException>([&] { aes.OpenCryptoSession("key"); }));
    QByteArray unpadded("fifteen bytes..");
    EXPECT_TRUE(MessageOf<EMvCryptoException>([&] {
                    aes.Encrypt(unpadded, output, false);
                }).startsWith("Encrypt error finding result length (should input be padded?): "));
    aes.CloseCryptoSession();

    // Texts travel as UTF-8 and a session can be opened again.
    aes.OpenCryptoSession("key");
    aes.EncryptString(QStringLiteral("Ünïcode"), output, true);
    aes.CloseCryptoSession();
    aes.OpenCryptoSession("key");
    QString text;
    aes.DecryptString(output, text, true);
    aes.CloseCryptoSession();
    EXPECT_EQ(QStringLiteral("Ünïcode"), text);

    TMvStreamCrypto stream(std::make_shared<TMvCryptoSimpleAES>());
    EXPECT_EQ("No stream to encrypt", MessageOf<EMvException>([&] { stream.DecryptStream(); }));
    EXPECT_EQ("Encryption method cannot be nil",
              MessageOf<EMvException>([&] { stream.SetCryptoMethod(nullptr); }));
}

TEST(QvCryptoStream, UsesTheKeyOfTheRunningMajorVersion)
{
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    for (int major = 8; major <= 11; ++major) {
        const QString key = QString::fromUtf8(keys.Value(TQvCryptoStream::StreamKeyName(major)));
        ASSERT_LE(key.toUtf8().size(), TMvCryptoSimpleAES::KeyObjectLength);
        const QByteArray plain = Sample(300 + major);
        QBuffer buffer;
        buffer.setData(OneShotAes(key.toUtf8(), plain));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TQvCryptoStream crypto(
            std::make_shared<TMvStreamCrypto>(std::make_shared<TMvCryptoSimpleAES>()),
            std::make_shared<TQvVersionInfo>(major, 0, 0, 0), keys);
        EXPECT_EQ(plain, crypto.DecryptStream(buffer)) << major;
    }

    const QString message = MessageOf<EMvCryptoException>([&] {
        TQvCryptoStream(std::make_shared<TMvStreamCrypto>(std::make_shared<TMvCryptoSimpleAES>()),
                        std::make_shared<TQvVersionInfo>(12, 0, 0, 0), keys);
    });
    EXPECT_TRUE(message.contains("major version 12")) << message.toStdString();
}
