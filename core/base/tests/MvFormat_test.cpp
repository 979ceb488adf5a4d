/*
 * Runs MvFormat over a table of format strings with their arguments and expected texts, then over
 * calls that must raise EConvertError.
 */
#include "core/base/MvFormat.h"
#include "core/base/RtlExcept.h"

#include <gtest/gtest.h>

TEST(MvFormat, Specifiers)
{
    struct Case
    {
        const char* format;
        QVariantList args;
        const char* expected;
    };
    // The argument's type sets the width of unsigned output: -1 as int gives eight F digits, as
    // qlonglong sixteen. Precision pads integers with zeros (%.4d of -7 is -0007) but counts all
    // digits for %e, so %.3e gives -1.20E-004. An explicit index also moves the position for what
    // follows: after %0:s a plain %s takes argument 1.
    const Case cases[] = {
        {"%s: %s",
         {QStringLiteral("EInvalidCodeException"), QStringLiteral("bad")},
         "EInvalidCodeException: bad"},
        {"%d%%", {42}, "42%"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"%.4d", {-7}, "-0007"},
        {"%x", {255}, "FF"},
        {"%u", {-1}, "4294967295"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {qlonglong(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%d", {qlonglong(-9000000000)}, "-9000000000"},
        {"%f", {2.5}, "2.50"},
        {"%.3f", {-1.23456}, "-1.235"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.00012}, "-1.20E-004"},
        {"%g", {0.5}, "0.5"},
        {"%.2s|", {QStringLiteral("abc")}, "ab|"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b")}, "b a b"},
        {"%*d", {4, 7}, "   7"},
        {"no arguments", {}, "no arguments"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MvFormat(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

// Nothing is converted to fit: even the text "1.5" is refused for %f. Too few arguments, an
// unknown letter and a lone % at the end raise as well.
TEST(MvFormat, ArgumentsThatDoNotFitRaise)
{
    EXPECT_THROW(MvFormat(QStringLiteral("%d"), {QStringLiteral("x")}), EConvertError);
    EXPECT_THROW(MvFormat(QStringLiteral("%s"), {3}), EConvertError);
    EXPECT_THROW(MvFormat(QStringLiteral("%f"), {QStringLiteral("1.5")}), EConvertError);
    EXPECT_THROW(MvFormat(QStringLiteral("%d %d"), {1}), EConvertError);
    EXPECT_THROW(MvFormat(QStringLiteral("%q"), {1}), EConvertError);
    EXPECT_THROW(MvFormat(QStringLiteral("50%"), {}), EConvertError);
}
