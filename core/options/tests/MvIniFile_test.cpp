/*
 * Writes small ini files byte by byte and checks what ReadIniFile makes of them. The reader gets
 * nothing but a path, so it must find the encoding and the line ends from the bytes themselves.
 * Its result is a list of sections in file order, each with a name and ordered pairs of key and
 * value. Input that yields no section despite having text, or a file that is missing, must end in
 * EMvException instead of an empty list.
 */
#include "core/options/MvIniFile.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QStringEncoder>

namespace {

QString IniPath()
{
    return QvTest::TempPath(QStringLiteral("ini/Settings.ini"));
}

QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text)
{
    // No WriteBom flag is given, so the result has no byte order mark; a case that wants one puts
    // the two bytes in front itself.
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

TEST(MvIniFile, EncodingsAndLineEndsOfEverySystemAreRecognised)
{
    const QString crlf = QString::fromUtf8("; settings\r\n[First]\r\nA=1\r\n[Caf\xc3\xa9]\r\nB = "
                                           "\xc3\xa9t\xc3\xa9\r\n");
    // Dropping the line feeds from CR LF leaves the carriage return as the sole line end.
    QString cr = crlf;
    cr.remove(u'\n');
    const struct
    {
        const char* Why;
        QByteArray Data;
    } cases[] = {
        {"UTF-8, CR LF", crlf.toUtf8()},
        {"UTF-8, CR alone", cr.toUtf8()},
        {"UTF-16 LE without mark", Encoded(QStringConverter::Utf16LE, crlf)},
        {"UTF-16 BE without mark", Encoded(QStringConverter::Utf16BE, crlf)},
        {"UTF-16 LE without mark, CR alone", Encoded(QStringConverter::Utf16LE, cr)},
        {"UTF-16 LE with mark", "\xff\xfe" + Encoded(QStringConverter::Utf16LE, crlf)},
    };
    for (const auto& c : cases) {
        QvTest::WriteFile(IniPath(), c.Data);
        const QList<TIniSection> sections = ReadIniFile(IniPath());
        // ASSERT stops the test here, because at(0) and at(1) below need two sections to exist.
        ASSERT_EQ(sections.size(), 2) << c.Why;
        EXPECT_EQ(sections.at(0).Name, "First") << c.Why;
        EXPECT_EQ(sections.at(0).Values, (QList<std::pair<QString, QString>>{{"A", "1"}})) << c.Why;
        EXPECT_EQ(sections.at(1).Name, QString::fromUtf8("Caf\xc3\xa9")) << c.Why;
        EXPECT_EQ(sections.at(1).Values, (QList<std::pair<QString, QString>>{
                                             {"B", QString::fromUtf8("\xc3\xa9t\xc3\xa9")}}))
            << c.Why;
    }
}

// UTF-16 is known by its pattern, not by a zero byte somewhere: a file of one-byte text with a
// stray NUL, at an odd or an even offset, is still read as that text.
TEST(MvIniFile, AStrayZeroByteIsNoUtf16)
{
    // "[First]\r\nA=" takes 11 bytes, so the NUL falls at offset 12 after "x" and at offset 13
    // after "xy".
    for (const QByteArray& value : {QByteArray("x"), QByteArray("xy")}) {
        const QByteArray data = "[First]\r\nA=" + value + QByteArray(1, '\0') + "z\r\nB=2\r\n";
        QvTest::WriteFile(IniPath(), data);
        const QList<TIniSection> sections = ReadIniFile(IniPath());
        ASSERT_EQ(sections.size(), 1) << value.size();
        EXPECT_EQ(sections.at(0).Name, "First");
        EXPECT_EQ(sections.at(0).Values,
                  (QList<std::pair<QString, QString>>{
                      {"A", QString::fromLatin1(value) + QChar(0) + u'z'}, {"B", "2"}}));
    }
}

TEST(MvIniFile, TextWithoutASectionIsAnError)
{
    // The second text does have a section, but in UTF-32, which the reader does not recognise.
    for (const QByteArray& data :
         {QByteArray("A=1\r\nB=2\r\n"), Encoded(QStringConverter::Utf32LE, "[First]\r\nA=1\r\n")}) {
        QvTest::WriteFile(IniPath(), data);
        EXPECT_THROW(ReadIniFile(IniPath()), EMvException) << data.toHex().toStdString();
    }
    // Nothing but blanks and comments is an empty ini file.
    for (const QByteArray& data : {QByteArray(), QByteArray("\r\n; nothing yet\r\n  \r\n")}) {
        QvTest::WriteFile(IniPath(), data);
        EXPECT_TRUE(ReadIniFile(IniPath()).isEmpty());
    }
    EXPECT_THROW(ReadIniFile(QvTest::TempPath(QStringLiteral("ini/Missing.ini"))), EMvException);
}

} // namespace
