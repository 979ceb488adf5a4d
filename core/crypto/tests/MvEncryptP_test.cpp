/*
 * Checks the string cipher against a second implementation built here directly on OpenSSL.
 * KnownCode lays out a buffer byte by byte and enciphers it, so decoding is tested on codes the
 * class did not make; DecipherTail opens codes the class did make, so encoding is tested as well.
 * A buffer is an 8-byte vector, then the enciphered part: a 4-byte padding count, 4 filler bytes,
 * the text and the padding. The last two tests cover the keys file that the cipher key comes from.
 * A change of layout touches KnownCode, PaddingFor and the size table together.
 */
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"

#include "testing/QvTest.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>

namespace {

// Reads the keys file again on each call, so tests share no key object. QV_TEST_KEYS_FILE must
// expand to a string literal, since QStringLiteral accepts nothing else.
QByteArray TestKey()
{
    return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE)).StringCipherKey();
}

QByteArray LittleEndian(uint32_t value)
{
    // Shifting fixes the byte order whatever the host's own order is: 0x01234567 gives 67 45 23
    // 01.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    // Walks UTF-16 code units, low byte first: the dash U+2014 gives 14 20. A character beyond
    // U+FFFF is two units and takes four bytes.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// One pass of a cipher straight through OpenSSL, independent of the code under test.
QByteArray Cipher(const char* name, const QByteArray& key, const QByteArray& iv,
                  const QByteArray& data, bool encipher)
{
    // BF-CBC and RC4 belong to OpenSSL's legacy provider. Loading a provider by hand stops the
    // default one from loading by itself, so both are loaded, once per process.
    static OSSL_PROVIDER* const defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* const legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
    // EXPECT rather than ASSERT, because ASSERT returns void and cannot stand in a function with a
    // result.
    EXPECT_TRUE(defaultProvider && legacyProvider);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const int direction = encipher ? 1 : 0;
    // The cipher is set without a key first: the key length has to be changed before the key
    // itself is given.
    EXPECT_EQ(1, EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, direction, nullptr));
    EXPECT_EQ(1, EVP_CIPHER_CTX_set_key_length(context, int(key.size())));
    EXPECT_EQ(1,
              EVP_CipherInit_ex2(
                  context, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                  iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData()),
                  direction, nullptr));
    // Without padding the output is as long as the input. With it, deciphering would hold back the
    // last block until a final call, which is not made here. CBC data must therefore be whole
    // 8-byte blocks.
    EVP_CIPHER_CTX_set_padding(context, 0);
    QByteArray out(data.size(), '\0');
    int written = 0;
    EXPECT_EQ(1, EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                                  reinterpret_cast<const unsigned char*>(data.constData()),
                                  int(data.size())));
    EXPECT_EQ(written, data.size());
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    return out;
}

// Enciphers bytes 8.. of a buffer: Blowfish-CBC under the key from the vector, then RC4 keyed by
// the key and the vector.
QByteArray EncipherTail(const QByteArray& key, const QByteArray& iv, const QByteArray& tail)
{
    // The RC4 key is the cipher key followed by the vector, so a new vector also gives a new key
    // stream.
    return Cipher("RC4", key + iv, QByteArray(), Cipher("BF-CBC", key, iv, tail, true), true);
}

QByteArray DecipherTail(const QByteArray& key, const QByteArray& iv, const QByteArray& tail)
{
    // RC4 was applied last, so it is taken off first; Blowfish then sees its own blocks again.
    return Cipher("BF-CBC", key, iv, Cipher("RC4", key + iv, QByteArray(), tail, false), false);
}

// A code built by the layout rules with chosen vector, filler and padding bytes.
// The padding count written may be a wrong one; the padding itself always fills the last block.
QString KnownCode(const QByteArray& key, const QByteArray& textBytes, int32_t writtenPadding)
{
    const QByteArray iv = LittleEndian(0x01234567) + LittleEndian(0x89ABCDEF);
    // From 1 to 8, never 0: 44 text bytes give 4, and 16 give a whole extra block of 8. The 16 in
    // the sum is the vector and the two leading numbers.
    const int padding = 8 - int((textBytes.size() + 16) % 8);
    // Only the written count follows the argument, so a false count leaves the block structure
    // intact; -1 is written as FF FF FF FF.
    const QByteArray tail = LittleEndian(uint32_t(writtenPadding)) + LittleEndian(123456789) +
                            textBytes + QByteArray(padding, '\x5A');
    return QString::fromLatin1((iv + EncipherTail(key, iv, tail)).toBase64());
}

int32_t PaddingFor(qsizetype n)
{
    // The same sum as in KnownCode, kept apart so that a test can write either the true count or
    // another one.
    return int32_t(8 - ((n + 16) % 8));
}

} // namespace

TEST(MvEncryptP, KnownCodeDecodesToItsText)
{
    const QString text = QStringLiteral("Paddock Bore 7 — Wärme");
    const QByteArray bytes = Utf16Le(text);
    TMvEncrypt encrypt(TestKey());
    EXPECT_EQ(text,
              encrypt.DecodeFromString(KnownCode(TestKey(), bytes, PaddingFor(bytes.size()))));

    // From here the text is one byte per character, so the same object must decode a buffer built
    // from plain ASCII bytes.
    encrypt.EncryptionForVersion5();
    const QByteArray ascii("secret99");
    EXPECT_EQ(QStringLiteral("secret99"),
              encrypt.DecodeFromString(KnownCode(TestKey(), ascii, PaddingFor(ascii.size()))));
}

TEST(MvEncryptP, EncodedBufferFollowsTheLayout)
{
    struct TCase
    {
        QString Text;
        int BufferSize;
        int CodeLength;
    };
    // "a" is 2 bytes and takes 6 of padding: 8 + 8 + 2 + 6 = 24 bytes, 32 base64 characters.
    // "abcd" is 8 bytes and still takes 8 more: 32 bytes, 44 characters.
    const TCase cases[] = {
        {QStringLiteral("a"), 24, 32},         {QStringLiteral("abcd"), 32, 44},
        {QStringLiteral("abc"), 24, 32},       {QStringLiteral("abcdefgh"), 40, 56},
        {QStringLiteral("Ünïcødé ✓"), 40, 56},
    };
    const QByteArray key = TestKey();
    TMvEncrypt encrypt(key);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const QString code = encrypt.EncodeToString(c.Text);
        EXPECT_EQ(c.CodeLength, code.size());
        EXPECT_FALSE(code.contains(QLatin1Char('\n')));
        const QByteArray buffer = QByteArray::fromBase64(code.toLatin1());
        // Stops the test here, since the slices and the block cipher below rely on this size.
        ASSERT_EQ(c.BufferSize, buffer.size());
        const QByteArray plain = DecipherTail(key, buffer.left(8), buffer.mid(8));
        const QByteArray textBytes = Utf16Le(c.Text);
        const int32_t padding = PaddingFor(textBytes.size());
        EXPECT_EQ(LittleEndian(uint32_t(padding)), plain.left(4));
        // Byte 7 is the high byte of the little-endian filler, so its top bit alone tells whether
        // the number passes that limit.
        EXPECT_LT(uint8_t(plain[7]), 0x80) << "the filler is below 2147483647";
        EXPECT_EQ(textBytes, plain.mid(8, textBytes.size()));
        EXPECT_EQ(c.Text, encrypt.DecodeFromString(code));
    }
}

TEST(MvEncryptP, EqualTextsGiveDifferentCodes)
{
    TMvEncrypt encrypt(TestKey());
    const QString first = encrypt.EncodeToString(QStringLiteral("hunter2"));
    const QString second = encrypt.EncodeToString(QStringLiteral("hunter2"));
    EXPECT_NE(first, second);
    // Eleven base64 characters carry 66 bits: the 64 of the vector and two of the byte after it.
    EXPECT_NE(first.left(11), second.left(11)) << "each code has its own vector";
    EXPECT_EQ(QStringLiteral("hunter2"), encrypt.DecodeFromString(first));
    EXPECT_EQ(QStringLiteral("hunter2"), encrypt.DecodeFromString(second));
}

TEST(MvEncryptP, EmptyTextAndEmptyCode)
{
    TMvEncrypt encrypt(TestKey());
    EXPECT_EQ(QString(), encrypt.EncodeToString(QString()));
    EXPECT_EQ(QString(), encrypt.DecodeFromString(QString()));
    // Fewer than 8 bytes hold no vector: an empty text, not an error.
    EXPECT_EQ(QString(), encrypt.DecodeFromString(QStringLiteral("AAECAwQ=")));
}

TEST(MvEncryptP, AsciiModeRoundTripsAndIsNotUtf16)
{
    TMvEncrypt encrypt(TestKey());
    encrypt.EncryptionForVersion5();
    const QString ascii = QStringLiteral("Admin password 1!");
    const QString code = encrypt.EncodeToString(ascii);
    EXPECT_EQ(ascii, encrypt.DecodeFromString(code));
    // A character with no ASCII form comes back as a question mark, so this mode does not keep
    // such text.
    EXPECT_EQ(QStringLiteral("caf?"),
              encrypt.DecodeFromString(encrypt.EncodeToString(QStringLiteral("café"))));

    // The mode belongs to the object, not to the code: the same code now has its bytes read in
    // pairs as UTF-16 units.
    encrypt.EncryptionForVersion6();
    EXPECT_NE(ascii, encrypt.DecodeFromString(code));
}

TEST(MvEncryptP, BadCodesRaiseInvalidCode)
{
    const QByteArray key = TestKey();
    TMvEncrypt encrypt(key);
    // "ab" is 4 bytes with 4 of real padding, so the enciphered part is 16 bytes. A count of 1000
    // exceeds all of it, and -1 is no count.
    const QString tooLong = KnownCode(key, Utf16Le(QStringLiteral("ab")), 1000);
    const QString negative = KnownCode(key, Utf16Le(QStringLiteral("ab")), -1);
    // Enough for the vector, but only half a block follows it.
    const QString twelveBytes = QString::fromLatin1(QByteArray(12, 'x').toBase64());
    for (const QString& code : {QStringLiteral("not base64 at all!"), twelveBytes, tooLong,
                                negative, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAA==")}) {
        SCOPED_TRACE(code.toStdString());
        try {
            encrypt.DecodeFromString(code);
            // Records the failure and goes on, so one accepted code does not hide the result of
            // the others.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidCodeException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("EDecodingError: "))) << e.what();
        }
    }
}

TEST(MvEncryptP, AnotherKeyDoesNotGiveTheText)
{
    TMvEncrypt encrypt(TestKey());
    const QString code = encrypt.EncodeToString(QStringLiteral("the dataset key"));
    TMvEncrypt other(QByteArray("0123456789abcdef"));
    // Another key turns the padding count into an arbitrary number, so decoding may raise or may
    // return some other text. Either outcome passes.
    try {
        EXPECT_NE(QStringLiteral("the dataset key"), other.DecodeFromString(code));
    } catch (const EInvalidCodeException&) {
    }
    // A new key takes effect on an object that has already been used.
    other.SetKey(TestKey());
    EXPECT_EQ(QStringLiteral("the dataset key"), other.DecodeFromString(code));
}

TEST(MvCipherKeys, ReadsTheInstalledKeysFile)
{
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    const QByteArray key = keys.StringCipherKey();
    EXPECT_EQ(64, key.size());
    // The cast matters where char is signed: without it no byte would ever compare above 127.
    EXPECT_TRUE(std::any_of(key.begin(), key.end(), [](char c) { return uchar(c) > 127; }));
}

TEST(MvCipherKeys, RejectsMissingFilesBadLinesAndUnknownNames)
{
    EXPECT_THROW(TMvCipherKeys::LoadFromFile(QvTest::TempPath("none.conf")), EMvKeysError);

    const QString bad = QvTest::TempPath("bad.conf");
    // "zz" is not a hex pair, so the value cannot be turned into bytes.
    QvTest::WriteFile(bad, "# comment\nStringCipherKey=zz12\n");
    EXPECT_THROW(TMvCipherKeys::LoadFromFile(bad), EMvKeysError);

    const QString good = QvTest::TempPath("good.conf");
    // The blank line, the comment and the blanks around name and value are ignored; 41ff becomes
    // the two bytes 41 and FF.
    QvTest::WriteFile(good, "\n# comment\n  Other = 41ff  \n");
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(good);
    EXPECT_EQ(QByteArray("A\xff"), keys.Value(QStringLiteral("Other")));
    // A file without the cipher key still loads; the error comes only when that key is asked for.
    EXPECT_THROW(keys.StringCipherKey(), EMvKeysError);
}
