/*
 * Checks the conversion between QString and the bytes of a code page, with the default page and
 * with one named in the call. The chosen page and the C locale are settings of the whole process,
 * so the tests that change them put them back. The long-text test at the end relies on the default
 * again.
 */
#include "platform/os/AnsiCodePage.h"

#include "testing/QvTest.h"

#include <clocale>
#include <string>

namespace {

TEST(AnsiCodePage, DefaultIsWindows1252)
{
    EXPECT_EQ(QvOs::AnsiCodePage(), "windows-1252");
    // The expected literal is split before the 5 because a hex escape takes in every hex digit
    // that follows it.
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("Café €5 – “x”")), QByteArray("Caf\xe9 \x80"
                                                                               "5 \x96 \x93x\x94"));
    EXPECT_EQ(QvOs::DecodeAnsi(QByteArray("Caf\xe9 \x80")), QString::fromUtf8("Café €"));
}

TEST(AnsiCodePage, CharactersTheCodePageCannotHoldBecomeQuestionMarks)
{
    // A character outside the basic plane is one "?" too, not two.
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("a漢b😀c")), QByteArray("a?b?c"));
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("Ωx"), "ISO-8859-1"), QByteArray("?x"));
}

TEST(AnsiCodePage, ALetterTheCodePageLacksBecomesItsNearestLetter)
{
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("Whānau Trust Tūī")),
              QByteArray("Whanau Trust Tui"));
    // A decomposed letter as well as a composed one.
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("Ta\u0304ne")), QByteArray("Tane"));
    EXPECT_EQ(QvOs::EncodeAnsi(QString::fromUtf8("Łódź"), "ISO-8859-1"), QByteArray("L\xf3"
                                                                                    "dz"));
    // Whatever locale the program was started in.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // The old name was copied into a string first, as a later setlocale call may overwrite the
    // text the earlier one returned.
    std::setlocale(LC_CTYPE, "C");
    const QByteArray inC = QvOs::EncodeAnsi(QString::fromUtf8("Tūī"));
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(inC, QByteArray("Tui"));
}

TEST(AnsiCodePage, TheSettingChoosesTheCodePage)
{
    QvOs::SetAnsiCodePage("windows-1251");
    const QByteArray cyrillic = QvOs::EncodeAnsi(QString::fromUtf8("Да"));
    // Put back before the checks, so the last one can show that the default has returned.
    QvOs::SetAnsiCodePage(QString());
    EXPECT_EQ(cyrillic, QByteArray("\xc4\xe0"));
    EXPECT_EQ(QvOs::AnsiCodePage(), "windows-1252");
}

TEST(AnsiCodePage, UnknownCodePageRaises)
{
    EXPECT_THROW(QvOs::EncodeAnsi("x", "no-such-page"), QvOs::ECodePageError);
    EXPECT_THROW(QvOs::DecodeAnsi("x", "no-such-page"), QvOs::ECodePageError);
}

TEST(AnsiCodePage, LongTextsSurviveTheBufferBoundaries)
{
    const QString text = QString::fromUtf8("é漢").repeated(5000);
    // Each pair gives two bytes, E9 for the accented letter and one question mark for the other,
    // so 10000 characters become 10000 bytes.
    EXPECT_EQ(QvOs::EncodeAnsi(text), QByteArray("\xe9?").repeated(5000));
    EXPECT_EQ(QvOs::DecodeAnsi(QByteArray("\xe9").repeated(9000)),
              QString::fromUtf8("é").repeated(9000));
}

} // namespace
