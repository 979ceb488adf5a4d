// The library's low-level Blowfish serves as an independent check of the initial tables.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "core/crypto/Blowunit.h"
#include "core/crypto/MvCipherProviders.h"

#include "testing/QvTest.h"

#include <QDir>
#include <QFile>

#include <openssl/blowfish.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// A key text whose characters carry the given bytes as their low bytes.
QString KeyOf(const QByteArray& bytes, char16_t highByte = 0)
{
    QString key;
    for (char b : bytes)
        key.append(QChar(char16_t(highByte << 8 | uchar(b))));
    return key;
}

QByteArray Sample(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 13 + 5) % 253);
    return bytes;
}

QByteArray Enciphered(const QString& key, QByteArray data)
{
    TBlowFish(key).EncipherData(data);
    return data;
}

QByteArray ZeroPadded(const QByteArray& data)
{
    return data + QByteArray((8 - data.size() % 8) % 8, '\0');
}

} // namespace

TEST(BlowFish, PublishedTestVectors)
{
    struct TCase
    {
        const char* Key;
        const char* Plain;
        const char* Cipher;
    };
    for (const TCase& c : {TCase{"0000000000000000", "0000000000000000", "4ef997456198dd78"},
                           TCase{"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
                           TCase{"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
                           TCase{"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
                           TCase{"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
                           TCase{"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"}}) {
        const QString key = KeyOf(QByteArray::fromHex(c.Key));
        QByteArray block = QByteArray::fromHex(c.Plain);
        TBlowFish cipher(key);
        cipher.EncipherData(block);
        EXPECT_EQ(c.Cipher, block.toHex()) << c.Key;
        cipher.DecipherData(block);
        EXPECT_EQ(c.Plain, block.toHex()) << c.Key;
    }
}

TEST(BlowFish, InitialTablesAreTheDigitsOfPi)
{
    const TBlowFish::TTables& tables = TBlowFish::InitialTables();
    EXPECT_EQ(0x243F6A88u, tables[0]);
    EXPECT_EQ(0x8979FB1Bu, tables[17]);
    EXPECT_EQ(0xD1310BA6u, tables[18]);
    EXPECT_EQ(0x3AC372E6u, tables.back());

    // Keyed by the standard schedule over these tables, the cipher is the library's Blowfish;
    // unkeyed, it is the same rounds over the tables as they stand.
    const QByteArray keyBytes("tables!!key");
    BF_KEY keyed;
    std::copy(tables.begin(), tables.begin() + 18, keyed.P);
    std::copy(tables.begin() + 18, tables.end(), keyed.S);
    const BF_KEY unkeyed = keyed;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word = word << 8 | uchar(keyBytes.at((4 * i + b) % keyBytes.size()));
        keyed.P[i] ^= word;
    }
    BF_LONG block[2] = {0, 0};
    for (BF_LONG* entry = keyed.P; entry < keyed.P + 18 + std::ptrdiff_t(4) * 256; entry += 2) {
        BF_encrypt(block, &keyed);
        entry[0] = block[0];
        entry[1] = block[1];
    }
    const QByteArray plain = QByteArray::fromHex("0011223344556677");
    for (const auto& [key, schedule] : {std::pair<QString, const BF_KEY*>{KeyOf(keyBytes), &keyed},
                                        std::pair{QString(), &unkeyed}}) {
        QByteArray expected(8, '\0');
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(plain.constData()),
                       reinterpret_cast<unsigned char*>(expected.data()), schedule, BF_ENCRYPT);
        EXPECT_EQ(expected.toHex(), Enciphered(key, plain).toHex()) << key.size();
    }
}

TEST(BlowFish, KeysOutsideEightToSixtyFiveCharactersLeaveTheCipherUnkeyed)
{
    const QByteArray plain = Sample(24);
    const QByteArray unkeyed = Enciphered(QString(), plain);
    EXPECT_NE(plain, unkeyed);
    EXPECT_EQ(unkeyed, Enciphered(QStringLiteral("seven77"), plain));
    EXPECT_EQ(unkeyed, Enciphered(QString(66, QLatin1Char('k')), plain));
    EXPECT_NE(unkeyed, Enciphered(QStringLiteral("eight888"), plain));
    EXPECT_NE(unkeyed, Enciphered(QString(65, QLatin1Char('k')), plain));

    // Only the low byte of a character keys the cipher.
    EXPECT_EQ(Enciphered(KeyOf("accesskey"), plain), Enciphered(KeyOf("accesskey", 0x01), plain));

    QByteArray back = unkeyed;
    TBlowFish(QString()).DecipherData(back);
    EXPECT_EQ(plain, back);
}

TEST(BlowFish, FilesAreZeroPaddedToWholeBlocks)
{
    const QString key = QStringLiteral("warehouse-key");
    for (int size : {13, 8, 4096, 0, 4097, 8192, 10000}) {
        const QString plainPath = QvTest::TempPath(QStringLiteral("plain%1.tok").arg(size));
        const QString cipherPath = QvTest::TempPath(QStringLiteral("cipher%1.tok").arg(size));
        const QString backPath = QvTest::TempPath(QStringLiteral("back%1.tok").arg(size));
        const QByteArray plain = Sample(size);
        QvTest::WriteFile(plainPath, plain);
        BlowfishEncryptFile(plainPath, cipherPath, key);
        const QByteArray cipher = QvTest::ReadFile(cipherPath);
        EXPECT_EQ(ZeroPadded(plain).size(), cipher.size()) << size;
        EXPECT_EQ(Enciphered(key, plain), cipher) << size;
        BlowfishDecryptFile(cipherPath, backPath, key);
        EXPECT_EQ(ZeroPadded(plain), QvTest::ReadFile(backPath)) << size;
    }
    EXPECT_EQ(16, ZeroPadded(Sample(13)).size());
}

TEST(BlowFish, TransformsAFileInPlace)
{
    const QString path = QvTest::TempPath(QStringLiteral("keys/owner.tok"));
    const QByteArray plain = Sample(5000);
    QvTest::WriteFile(path, plain);
    BlowfishEncryptFile(path, path, QStringLiteral("warehouse-key"));
    EXPECT_EQ(Enciphered(QStringLiteral("warehouse-key"), plain), QvTest::ReadFile(path));
    BlowfishDecryptFile(path, path, QStringLiteral("warehouse-key"));
    EXPECT_EQ(ZeroPadded(plain), QvTest::ReadFile(path));
    EXPECT_EQ(QStringList{QStringLiteral("owner.tok")},
              QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden));
}

TEST(BlowFish, AFailedTransformLeavesTheTargetAsItWas)
{
    const QString folder = QvTest::TempPath(QStringLiteral("keys"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/owner.tok");
    const QByteArray plain = Sample(64 * 1024);
    QvTest::WriteFile(path, plain);

    // A file system that fills up part-way: no file of this process may grow beyond 16 KiB.
    struct rlimit previous;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = rlim_t(16) * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    EXPECT_THROW(BlowfishEncryptFile(path, path, QStringLiteral("warehouse-key")), EInOutError);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(plain, QvTest::ReadFile(path));
    EXPECT_EQ(QStringList{QStringLiteral("owner.tok")},
              QDir(folder).entryList(QDir::Files | QDir::Hidden));

    // An input that cannot be read creates no output, and its error carries the run time's
    // "file not found", which the exception handlers show.
    const QString target = folder + QStringLiteral("/copy.tok");
    try {
        BlowfishDecryptFile(folder + QStringLiteral("/missing.tok"), target,
                            QStringLiteral("warehouse-key"));
        ADD_FAILURE() << "a missing input was deciphered";
    } catch (const EInOutError& e) {
        EXPECT_EQ(2, e.ErrorCode());
    }
    EXPECT_FALSE(QFile::exists(target));
}

namespace {

// The library's own chained Blowfish over the same key and vector, without padding.
QByteArray LibraryChained(const char* algorithm, const QByteArray& key, const QByteArray& vector,
                          const QByteArray& data)
{
    LoadCipherProviders();
    TCipherPtr cipher(EVP_CIPHER_fetch(nullptr, algorithm, nullptr));
    TContextPtr context(EVP_CIPHER_CTX_new());
    EXPECT_TRUE(cipher && context);
    EXPECT_TRUE(EVP_CipherInit_ex2(context.get(), cipher.get(), nullptr, nullptr, 1, nullptr));
    EXPECT_TRUE(EVP_CIPHER_CTX_set_key_length(context.get(), int(key.size())));
    EXPECT_TRUE(EVP_CipherInit_ex2(
        context.get(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
        reinterpret_cast<const unsigned char*>(vector.constData()), 1, nullptr));
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    QByteArray out(data.size(), '\0');
    int written = 0;
    EXPECT_TRUE(EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()),
                                 &written, reinterpret_cast<const unsigned char*>(data.constData()),
                                 int(data.size())));
    return out;
}

} // namespace

TEST(BlowFish, ChainedModesAreTheStandardOnesAndGoOnAcrossCalls)
{
    const QByteArray key("chained-key-16by");
    const QByteArray vector("IV:8byte");
    const QByteArray plain = Sample(40);
    const struct
    {
        TCipherMode mode;
        const char* algorithm;
    } cases[] = {{TCipherMode::CBCMode, "BF-CBC"}, {TCipherMode::CFBMode, "BF-CFB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.algorithm);
        TBlowFish fish(KeyOf(key));
        fish.SetCipherMode(c.mode);
        fish.SetIVector(QString::fromLatin1(vector));
        QByteArray data = plain;
        fish.EncipherData(data);
        EXPECT_EQ(data, LibraryChained(c.algorithm, key, vector, plain));

        // The same run in two calls, the second going on from the first.
        QByteArray first = plain.left(16), second = plain.mid(16);
        fish.EncipherData(first);
        fish.EncipherData(second, true);
        EXPECT_EQ(first + second, data);

        fish.DecipherData(data);
        EXPECT_EQ(data, plain);
    }
}

TEST(BlowFish, AChainedRunWithoutVectorSetsAPrintableOne)
{
    TBlowFish fish(KeyOf("another-key"));
    fish.SetCipherMode(TCipherMode::CBCMode);
    QByteArray data = Sample(13);
    fish.EncipherData(data);
    const QString vector = fish.IVector();
    ASSERT_EQ(vector.size(), TBlowFish::BlockSize);
    for (QChar c : vector)
        EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F);

    TBlowFish reader(KeyOf("another-key"));
    reader.SetCipherMode(TCipherMode::CBCMode);
    reader.SetIVector(vector);
    reader.DecipherData(data);
    EXPECT_EQ(data, Sample(13) + QByteArray(3, '\0'));
}
