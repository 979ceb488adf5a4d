/*
 * Checks the string helpers on short literals, mostly at their edges: a missing delimiter, lengths
 * and positions outside the text, empty results and characters just outside an accepted set. The
 * last test registers resource strings by number and formats them through LoadResFormat, where
 * arguments that do not fit raise EConvertError. The other helpers return a result for each input
 * tried here and do not raise.
 */
#include "core/base/MvResource.h"
#include "core/base/MvString.h"
#include "core/base/RtlExcept.h"

#include <gtest/gtest.h>

TEST(MvString, IsBlank)
{
    // QStringLiteral cannot be joined with a NUL as readably, so the character is built once and
    // added to the text.
    const QChar nul(0);
    struct Case
    {
        QString text;
        bool blank;
    };
    // Two rules meet here. Whitespace alone is blank, line ends included, and so is a mix of
    // spaces, tabs, underscores and NULs. A line end next to an underscore fits neither rule, so
    // "_\n" is not blank while "\r\n" is.
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringLiteral("\t"), true},
        {QStringLiteral("__"), true},
        {QStringLiteral("___"), true},
        {QStringLiteral("_ \t"), true},
        {QString(nul) + QStringLiteral("_") + nul, true},
        {QStringLiteral("\r\n"), true},
        {QStringLiteral("_\n"), false},
        {QStringLiteral("a"), false},
        {QStringLiteral("_x"), false},
        {QStringLiteral(" -"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBlank(c.text), c.blank) << c.text.toStdString();
}

TEST(MvString, CuttingAndPadding)
{
    const QString s = QStringLiteral("a|b");
    // Both halves keep the delimiter. When it does not occur, both return the whole text, so a
    // caller cannot tell from the result alone whether it was found at the end.
    EXPECT_EQ(CopyUpToChar(s, u'|'), QStringLiteral("a|"));
    EXPECT_EQ(CopyFromChar(s, u'|'), QStringLiteral("|b"));
    EXPECT_EQ(CopyUpToChar(s, u'#'), s);
    EXPECT_EQ(CopyFromChar(s, u'#'), s);

    EXPECT_EQ(LeftPart(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(LeftPart(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    // A negative length gives an empty string, where QString::left would return the whole text.
    EXPECT_EQ(LeftPart(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(RightPart(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(RightPart(QStringLiteral("ab"), 5), QStringLiteral("ab"));

    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, u'0'), QStringLiteral("007"));
    // The number is the width to reach, not the count to add, and longer text is not cut.
    EXPECT_EQ(PadRight(QStringLiteral("abcd"), 2, u'_'), QStringLiteral("abcd"));
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 4, u'.'), QStringLiteral("ab.."));
    EXPECT_EQ(MakeCharString(3, u'x'), QStringLiteral("xxx"));
    EXPECT_EQ(MakeCharString(0, u'x'), QString());

    // Positions count from 1, so 2 puts the dash in front of the second character. 0 means the
    // front, and a position past the end appends.
    EXPECT_EQ(InsertChar(QStringLiteral("abc"), u'-', 2), QStringLiteral("a-bc"));
    EXPECT_EQ(InsertChar(QStringLiteral("abc"), u'-', 0), QStringLiteral("-abc"));
    EXPECT_EQ(InsertChar(QStringLiteral("abc"), u'-', 9), QStringLiteral("abc-"));
}

TEST(MvString, StrippingAndTrimming)
{
    EXPECT_EQ(StripLeadingChar(QStringLiteral("00120"), u'0'), QStringLiteral("120"));
    EXPECT_EQ(StripTrailingChar(QStringLiteral("1.500"), u'0'), QStringLiteral("1.5"));
    EXPECT_EQ(RemoveChar(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));
    EXPECT_EQ(CountChar(QStringLiteral("a-b-c"), u'-'), 2);

    EXPECT_EQ(TrimChars(QStringLiteral("--a-b--"), QStringLiteral("-")), QStringLiteral("a-b"));
    EXPECT_EQ(TrimChars(QStringLiteral("---"), QStringLiteral("-")), QString());
    // The second argument is a set of characters, not a prefix: "*-" is removed although the set
    // is written "-*".
    EXPECT_EQ(TrimLeftChars(QStringLiteral("*-a-*"), QStringLiteral("-*")), QStringLiteral("a-*"));
    EXPECT_EQ(TrimRightChars(QStringLiteral("*-a-*"), QStringLiteral("-*")), QStringLiteral("*-a"));

    EXPECT_EQ(StripEnclosingQuotes(QStringLiteral("\"a b\"")), QStringLiteral("a b"));
    EXPECT_EQ(StripEnclosingQuotes(QStringLiteral(" x ")), QStringLiteral("x"));
    EXPECT_EQ(StripEnclosingQuotes(QStringLiteral("\" padded \"")), QStringLiteral("padded"));
    // Quotes are looked for before blanks are trimmed. Here the text starts with a blank, so the
    // quotes stay and just the blank goes; in the line above the quotes go first and then the
    // padding inside them.
    EXPECT_EQ(StripEnclosingQuotes(QStringLiteral(" \"q\"")), QStringLiteral("\"q\""));
    EXPECT_EQ(StripEnclosingQuotes(QStringLiteral("\"\"")), QString());
}

TEST(MvString, AlphaNumericSet)
{
    const QString mixed = QStringLiteral("A-b_9 \u00e9\u00a1\u00a0\u0100!");
    EXPECT_EQ(StripNonAlphaNumeric(mixed), QStringLiteral("Ab9\u00e9\u00a1"));
    EXPECT_EQ(ReplaceNonAlphaNumeric(mixed, u'.'), QStringLiteral("A.b.9.\u00e9\u00a1..."));

    // Characters outside the set are skipped and a-z are folded, so both sides compare as "AB12".
    // In the same way "A-Z" below counts as "AZ", which sorts before "B".
    EXPECT_EQ(CompareAlphaNumeric(QStringLiteral("ab-12"), QStringLiteral("AB 12")), 0);
    EXPECT_LT(CompareAlphaNumeric(QStringLiteral("ab1"), QStringLiteral("AB2")), 0);
    EXPECT_GT(CompareAlphaNumeric(QStringLiteral("b"), QStringLiteral("A-Z")), 0);
    EXPECT_LT(CompareAlphaNumeric(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    // Only a-z fold; other letters compare as they are.
    EXPECT_NE(CompareAlphaNumeric(QStringLiteral("\u00e9"), QStringLiteral("\u00c9")), 0);

    // Empty text passes, as it holds no character that is not a digit; a caller that needs a
    // number has to check for it separately.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("\u0661")));
}

TEST(MvString, Ampersands)
{
    // A run of any length shrinks to one ampersand, whereas DoubleAmpersands doubles each one, so
    // a pair becomes four.
    EXPECT_EQ(CollapseAmpersands(QStringLiteral("a&&&b")), QStringLiteral("a&b"));
    EXPECT_EQ(CollapseAmpersands(QStringLiteral("&&x&&")), QStringLiteral("&x&"));
    EXPECT_EQ(DoubleAmpersands(QStringLiteral("a&b")), QStringLiteral("a&&b"));
    EXPECT_EQ(DoubleAmpersands(QStringLiteral("a&&b&")), QStringLiteral("a&&&&b&&"));
}

TEST(MvString, FirstWordsAndReplace)
{
    EXPECT_EQ(FirstWords(QStringLiteral("North paddock east fence"), 2),
              QStringLiteral("North paddock"));
    EXPECT_EQ(FirstWords(QStringLiteral("One"), 3), QStringLiteral("One"));
    // Text that begins with a blank gives nothing, even though a word follows.
    EXPECT_EQ(FirstWords(QStringLiteral(" leading"), 2), QString());
    EXPECT_EQ(FirstWords(QStringLiteral("a b"), 0), QString());

    EXPECT_EQ(ReplaceCharStr(QStringLiteral("a.b.c"), QStringLiteral("."), QStringLiteral("::")),
              QStringLiteral("a::b::c"));
    // The search respects case, so the capital A stays.
    EXPECT_EQ(ReplaceCharStr(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("x")),
              QStringLiteral("xAx"));
}

TEST(MvString, LoadResFormat)
{
    // The specifier %:s has a colon without an index and takes the first argument.
    RegisterResString(64001, QStringLiteral("Selected data folder %:s\nis not empty."));
    RegisterResString(64002, QStringLiteral("%d rows in %s"));
    EXPECT_EQ(LoadResFormat(64001, {QStringLiteral("/data")}),
              QStringLiteral("Selected data folder /data\nis not empty."));
    EXPECT_EQ(LoadResFormat(64002, {12, QStringLiteral("Accounts")}),
              QStringLiteral("12 rows in Accounts"));
    // The arguments are in the wrong order for %d and %s, and neither is converted to suit.
    EXPECT_THROW(LoadResFormat(64002, {QStringLiteral("x"), 1}), EConvertError);
    EXPECT_THROW(LoadResFormat(64002, {12}), EConvertError);
    // No string is registered under this number, which gives an empty result and not an exception.
    EXPECT_EQ(LoadResFormat(64003, {}), QString());
}
