/*
 * Tests the access control string cipher against the openssl command line tool, and the password
 * hash on its own. OpensslEnc runs the tool with the same key and vector, so each side reads what
 * the other wrote; those two tests are skipped where the tool is not installed. A code is base64
 * over a 16-byte vector followed by AES-256-CBC blocks, in lines of 76 characters.
 */
#include "core/crypto/MvPasswordHash.h"
#include "core/crypto/UacStringEncrypt.h"

#include "testing/QvTest.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Not used as the AES key directly: its SHA-256 hash is, which gives the 32 bytes AES-256 needs
// for a key text of any length.
const QByteArray Key = "a key text of the access control, long enough to be like the real one";

// Runs the openssl tool over a file with the cipher's key and the given vector.
QByteArray OpensslEnc(bool aDecipher, const QByteArray& aVector, const QByteArray& aInput)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    // Callers look for the tool first and skip, so this empty result is not taken for a cipher
    // text.
    if (openssl.isEmpty())
        return QByteArray();
    const QString in = QvTest::TempPath(QStringLiteral("in.bin"));
    const QString out = QvTest::TempPath(QStringLiteral("out.bin"));
    QvTest::WriteFile(in, aInput);
    // -K and -iv pass the raw key and vector in hex, so the tool derives nothing from a password
    // and writes no salt header before the blocks.
    QStringList args{
        QStringLiteral("enc"),
        QStringLiteral("-aes-256-cbc"),
        QStringLiteral("-K"),
        QString::fromLatin1(QCryptographicHash::hash(Key, QCryptographicHash::Sha256).toHex()),
        QStringLiteral("-iv"),
        QString::fromLatin1(aVector.toHex()),
        QStringLiteral("-in"),
        in,
        QStringLiteral("-out"),
        out};
    if (aDecipher)
        args << QStringLiteral("-d");
    QProcess process;
    process.start(openssl, args);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().toStdString();
    return QvTest::ReadFile(out);
}

TEST(UacStringEncrypt, ReadsWhatTheOpensslToolEnciphersWithTheSameKeyAndVector)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "the openssl tool is not installed";
    // 96 bytes in UTF-8, padded to 112; with the vector that makes 128 bytes, or 172 base64
    // characters. The ü and € show that UTF-8 is the encoding inside.
    const QString text = QStringLiteral("9f1c2e3a-Schlüssel-ü€-") + QString(70, QLatin1Char('x'));
    const QByteArray vector = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray cipher = OpensslEnc(false, vector, text.toUtf8());
    ASSERT_FALSE(cipher.isEmpty());
    // Long enough to need two lines of base64.
    const QByteArray code = (vector + cipher).toBase64();
    ASSERT_GT(code.size(), 76);
    // The line break falls inside the base64, so the decoder has to pass over CR LF.
    const QString lines = QString::fromLatin1(code.left(76) + "\r\n" + code.mid(76));
    EXPECT_EQ(text, TUacStringEncrypt(Key).DecodeString(lines));
}

TEST(UacStringEncrypt, TheToolReadsWhatTheCipherWritesInLinesOf76Characters)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "the openssl tool is not installed";
    // 100 bytes are padded to 112 and the vector makes 128: 172 characters, more than two full
    // lines.
    const QString text = QString(100, QLatin1Char('k'));
    const QString code = TUacStringEncrypt(Key).EncodeString(text);
    const QStringList lines = code.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(76, lines.first().size());
    const QByteArray bytes = QByteArray::fromBase64(lines.join(QString()).toLatin1());
    // The first 16 bytes are the vector and the rest the blocks, the same split DecodeString has
    // to make.
    EXPECT_EQ(text.toUtf8(), OpensslEnc(true, bytes.left(16), bytes.mid(16)));
}

TEST(UacStringEncrypt, OneTextTwiceGivesTwoCodesThatBothDecode)
{
    const TUacStringEncrypt cipher(Key);
    const QString first = cipher.EncodeString(QStringLiteral("dataset key"));
    const QString second = cipher.EncodeString(QStringLiteral("dataset key"));
    // The vector is new for each call, so codes cannot be compared to find equal texts; decode
    // them first.
    EXPECT_NE(first, second);
    EXPECT_EQ(QStringLiteral("dataset key"), cipher.DecodeString(first));
    EXPECT_EQ(QStringLiteral("dataset key"), cipher.DecodeString(second));
    // Empty stands for empty both ways: no vector and no padding block is written.
    EXPECT_EQ(QString(), cipher.EncodeString(QString()));
    EXPECT_EQ(QString(), cipher.DecodeString(QString()));
}

TEST(UacStringEncrypt, RefusesABlankKeyADamagedCodeAndAnotherKeysCode)
{
    try {
        // The braces matter: with parentheses this line would declare a function and construct
        // nothing.
        TUacStringEncrypt cipher{QByteArray()};
        FAIL() << "a blank key was taken";
    } catch (const EMvException& e) {
        EXPECT_EQ(QStringLiteral("Key cannot be blank."), e.Message());
    }
    const TUacStringEncrypt cipher(Key);
    const QString code = cipher.EncodeString(QStringLiteral("dataset key"));
    EXPECT_THROW(cipher.DecodeString(QStringLiteral("not base64 at all!")), EMvException);
    // The cut takes base64 digits off the end, so the last block is no longer whole.
    EXPECT_THROW(cipher.DecodeString(code.left(code.size() - 4)), EMvException);
    try {
        // 40 bytes leave 24 after the vector, one and a half blocks.
        cipher.DecodeString(QString::fromLatin1(QByteArray(40, 'A').toBase64()));
        FAIL() << "a code of no whole blocks was read";
    } catch (const EMvException& e) {
        EXPECT_EQ(QStringLiteral("NTSTATUS Error: Invalid buffer size - not a multiple of the "
                                 "block/IV length?"),
                  e.Message());
    }
    // Another key almost never yields a valid padding; when it does the text differs.
    QString other;
    try {
        other = TUacStringEncrypt("another key").DecodeString(code);
    } catch (const EMvException&) {
    }
    // other stays empty when decoding raised, so that outcome passes here too.
    EXPECT_NE(QStringLiteral("dataset key"), other);
}

TEST(MvPasswordHash, VerifiesTheRightPasswordOnlyAndRefusesOtherForms)
{
    // The stored text has fields parted by dollar signs: the scheme, the round count given here,
    // then two more.
    const QString stored = TMvPasswordHash::Hash("s3cret pass", QByteArray(), 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("PBKDF2-SHA256$1000$")));
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("s3cret pass"), stored));
    // The blank at the end counts: passwords are compared without trimming.
    EXPECT_FALSE(TMvPasswordHash::Verify(QStringLiteral("s3cret pass "), stored));
    // With the empty second argument the same password gives another text each time, so a stored
    // hash can only be checked through Verify.
    EXPECT_NE(stored, TMvPasswordHash::Hash("s3cret pass", QByteArray(), 1000));
    // A stored value of any other form gives false and raises nothing: empty, the bare password, a
    // count that is no number, or another scheme.
    for (const QString& bad :
         {QString(), QStringLiteral("s3cret pass"), QStringLiteral("PBKDF2-SHA256$x$00$00"),
          QStringLiteral("MD5$1000$00$00")})
        EXPECT_FALSE(TMvPasswordHash::Verify(QStringLiteral("s3cret pass"), bad))
            << bad.toStdString();
}

} // namespace
