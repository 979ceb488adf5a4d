/*
 * Tests the one-way owner code and the keyed text decoder, both driven by constants from the
 * installed keys file. Code wraps the one-way call for the tests that expect success. EncodeKeyed
 * is the inverse of the decoder, so its output can be cut, mixed with other characters or paired
 * with a bad alphabet to reach the refusals.
 */
#include "core/crypto/Mv1wayEncrypt.h"
#include "core/crypto/MvCipherKeys.h"

#include "testing/QvTest.h"

#include <QFile>

namespace {

TMvCipherKeys InstalledKeys()
{
    return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
}

QString Code(const QString& text, int length = 8)
{
    // Built on the first call and shared by the later ones; Encrypt1way is const, so no call can
    // affect the next.
    static const Tmv1WayEncrypt encrypt(InstalledKeys());
    // The marker text shows up in a comparison if the call succeeds without writing a code.
    QString code = QStringLiteral("(unset)");
    EXPECT_TRUE(encrypt.Encrypt1way(code, text, length)) << text.toStdString();
    return code;
}

// The encoder that the decoder reverses: each character as two positions in the rotating
// alphabet, the low four bits first.
QString EncodeKeyed(const QString& text, QString alphabet)
{
    QString code;
    // Picks a character, then moves the alphabet's last character to the front. With
    // 0123456789ABCDEFGHIJ, "ab" (61 62 hex) asks for positions 1, 6, 2, 6 and gives 1503.
    const auto put = [&](int position) {
        code.append(alphabet.at(position));
        alphabet.prepend(alphabet.back());
        alphabet.chop(1);
    };
    // Both positions stay below 16 for characters up to U+00FF; a higher one needs a longer
    // alphabet.
    for (QChar c : text) {
        put(c.unicode() % 16);
        put(c.unicode() / 16);
    }
    return code;
}

// What the decoder returns for a refusal. It differs from the empty text, which is a valid result
// when a code holds no alphabet character.
const QString Failure(QChar(1));

} // namespace

TEST(OneWayCode, CaseSpacesAndSurroundingBlanksDoNotCount)
{
    const QString code = Code(QStringLiteral("Farm Owner Pty"));
    for (const char* same : {"farm owner pty", "FARM OWNER PTY", "  Farm Owner Pty\t",
                             "FarmOwnerPty", "F a r m  O w n e r  P t y"})
        EXPECT_EQ(code, Code(QString::fromLatin1(same))) << same;
    EXPECT_NE(code, Code(QStringLiteral("Farm Owner Ltd")));
}

TEST(OneWayCode, LengthIsKeptWithinSixToThirtyTwo)
{
    const TMvCipherKeys keys = InstalledKeys();
    const QString alphabet = QString::fromUtf8(keys.Value(QStringLiteral("OneWayAlphabet")));
    // Lengths out of range are moved to the nearer limit, not refused: 2 and -5 give 6, 40 gives
    // 32.
    for (const auto& [asked, given] : {std::pair{8, 8}, std::pair{2, 6}, std::pair{40, 32},
                                       std::pair{6, 6}, std::pair{32, 32}, std::pair{-5, 6}}) {
        const QString code = Code(QStringLiteral("Owner Name"), asked);
        EXPECT_EQ(given, code.size()) << asked;
        for (QChar c : code)
            EXPECT_TRUE(alphabet.contains(c)) << asked;
    }
}

TEST(OneWayCode, FewerThanFourSignificantCharactersGiveNoCode)
{
    const Tmv1WayEncrypt encrypt(InstalledKeys());
    QString code = QStringLiteral("previous");
    // Three characters remain once the blanks are dropped, one short of the minimum; "a b c d"
    // below just reaches it.
    EXPECT_FALSE(encrypt.Encrypt1way(code, QStringLiteral(" a b c "), 8));
    // A refusal also empties the output, so a caller cannot mistake the earlier content for a new
    // code.
    EXPECT_TRUE(code.isEmpty());
    EXPECT_TRUE(encrypt.Encrypt1way(code, QStringLiteral("a b c d"), 8));
}

TEST(OneWayCode, AnInstallationGivesTheSameOwnerIdEveryTime)
{
    // Owner ids are stored in datasets: the installed constants must keep giving this one.
    EXPECT_EQ(QStringLiteral("3MFt5Vh_"), Code(QStringLiteral("Example Owner")));
}

TEST(OneWayCode, MalformedConstantsAreRefused)
{
    const QString path = QvTest::TempPath(QStringLiteral("keys/QvKeys.conf"));
    QByteArray content = QvTest::ReadFile(QStringLiteral(QV_TEST_KEYS_FILE));
    // Two more hex digits lengthen the mask by one byte while the line itself stays readable, so
    // it is the length that is refused.
    content.replace("OneWayMask=", "OneWayMask=00");
    QvTest::WriteFile(path, content);
    EXPECT_THROW(Tmv1WayEncrypt(TMvCipherKeys::LoadFromFile(path)), EMvKeysError);
}

TEST(KeyedText, DecodesPairsOfTheRotatingAlphabet)
{
    const QString installed = KeyedTextAlphabet(InstalledKeys());
    const QString plain = QStringLiteral("Owner 42: Ünïcode");
    const QString digitsAndLetters = QStringLiteral("0123456789ABCDEFGHIJ");
    struct TCase
    {
        const char* Name;
        QString Code;
        QString Alphabet;
        QString Text;
    };
    // The refusals cover a code with half a pair at its end ("150") and alphabets that are under
    // 16 characters, hold a character twice or contain a dot. Plus and slash are allowed, and
    // characters outside the alphabet are skipped without turning it.
    const TCase cases[] = {
        {"installed alphabet", EncodeKeyed(plain, installed), installed, plain},
        {"plus and slash", EncodeKeyed(plain, "+/abcdefghijklmnop"), "+/abcdefghijklmnop", plain},
        {"foreign characters skipped", "-" + EncodeKeyed("ab", digitsAndLetters).insert(2, " .~"),
         digitsAndLetters, "ab"},
        {"no alphabet character", "-.~ !", digitsAndLetters, ""},
        {"odd count", EncodeKeyed("ab", digitsAndLetters).left(3), digitsAndLetters, Failure},
        {"15 characters", EncodeKeyed("ab", "0123456789ABCDE"), "0123456789ABCDE", Failure},
        {"repeated character", "0011", "0123456789ABCDEF0", Failure},
        {"punctuation", "0011", "0123456789ABCDEF.", Failure},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Text, DecodeKeyedText(c.Code, c.Alphabet)) << c.Name;
}
