/*
 * Checks number, money and pattern formatting and strict number reading against explicit format
 * records. Most cases are rows of a table run under two records, an Australian one and a
 * continental one with swapped separators, so a result that ignored the record would fail in one
 * of them. No dataset or option store is involved.
 */
#include "core/base/RtlExcept.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/MvLocaleP.h"

#include <gtest/gtest.h>

namespace {

TFormatSettings Australian()
{
    // Asks for en-AU by name, so the expectations do not depend on the locale of the machine.
    const auto locale = CreateOsLocale();
    return locale->GetFormatSettings(locale->GetLocaleIDForRFC4646(QStringLiteral("en-AU")));
}

TFormatSettings Continental()
{
    // Only the separators and the money fields differ from the Australian record. Format 3 puts
    // the symbol after a blank, and 8 does the same behind a leading minus: "-1.234,50 €".
    TFormatSettings fs = Australian();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    fs.CurrencyString = QStringLiteral("€");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    return fs;
}

} // namespace

TEST(FormatSettings, NumbersAndMoneyUnderAnExplicitRecord)
{
    struct Case
    {
        const char* Format;
        QVariantList Args;
        const char* Australian;
        const char* Continental;
    };
    // Halves round away from zero, so -1234.5 gives "-1,235" without decimals. A star takes the
    // precision from the arguments, 3 for 0.5 giving "0.500". A value that rounds to zero loses
    // its sign, as -0.001 does.
    const Case cases[] = {
        {"%n", {1234567.891}, "1,234,567.89", "1.234.567,89"},
        {"%.0n", {-1234.5}, "-1,235", "-1.235"},
        {"%.*n", {3, 0.5}, "0.500", "0,500"},
        {"%.2n", {-0.001}, "0.00", "0,00"},
        {"%m", {-1234.5}, "-$1,234.50", "-1.234,50 €"},
        {"%.0m", {12.0}, "$12", "12 €"},
        {"%s %m %s",
         {QStringLiteral("Total"), 5.0, QStringLiteral("/ha")},
         "Total $5.00 /ha",
         "Total 5,00 € /ha"},
        {"%.1f", {2.24}, "2.2", "2,2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.Australian),
                  MvFormatSettings::Format(QString::fromUtf8(c.Format), c.Args, Australian()))
            << c.Format;
        EXPECT_EQ(QString::fromUtf8(c.Continental),
                  MvFormatSettings::Format(QString::fromUtf8(c.Format), c.Args, Continental()))
            << c.Format;
    }
    // Without a thousand separator none is written.
    TFormatSettings plain = Australian();
    // A null character means no grouping, not a null written between the digits.
    plain.ThousandSeparator = QChar();
    EXPECT_EQ("1234567.89", MvFormatSettings::FormatNumber(1234567.891, 2, plain));
    EXPECT_EQ("$1234.50", MvFormatSettings::FormatCurr(1234.5, plain));
    // Without a currency string no blank stands where it would.
    TFormatSettings bare = Continental();
    // Formats 3 and 8 call for a blank before the symbol; with no symbol the blank has to go as
    // well.
    bare.CurrencyString.clear();
    EXPECT_EQ("-1.234,50", MvFormatSettings::FormatCurr(-1234.5, bare));
    EXPECT_EQ("1.234,50", MvFormatSettings::FormatCurr(1234.5, bare));
    // Text that is no number raises an error for a money placeholder instead of printing as zero.
    EXPECT_THROW(MvFormatSettings::Format(QStringLiteral("%m"), {QStringLiteral("x")}, plain),
                 EConvertError);
}

TEST(FormatSettings, FloatFormatPatterns)
{
    struct Case
    {
        const char* Pattern;
        double Value;
        const char* Australian;
        const char* Continental;
    };
    // Sections are split by semicolons into positive, negative and zero. With ",0.00;,(0.00);#"
    // the value 0 takes the third section and prints nothing. "#" drops a digit that is not
    // needed, so 0.5 under "#.##" is ".5", while "0" pads, so 7 under "000" is "007".
    const Case cases[] = {
        {"#,##0.##", 1234.5, "1,234.5", "1.234,5"},
        {"#,##0.##", 1234.0, "1,234", "1.234"},
        {"#,##0.##", 0.004, "0", "0"},
        {"#,##0.##", -1234.567, "-1,234.57", "-1.234,57"},
        {"#,##0", 1234567.0, "1,234,567", "1.234.567"},
        {"0.00;-0.00", -1.5, "-1.50", "-1,50"},
        {"0.00;-0.00", 1.5, "1.50", "1,50"},
        {",0.00;,(0.00);#", -1234.5, "(1,234.50)", "(1.234,50)"},
        {",0.00;,(0.00);#", 0.0, "", ""},
        {"0.00", -0.001, "0.00", "0,00"},
        {"#.##", 0.5, ".5", ",5"},
        {"'$'0.00", 2.0, "$2.00", "$2,00"},
        {"000", 7.0, "007", "007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            QString::fromUtf8(c.Australian),
            MvFormatSettings::FormatFloat(QString::fromUtf8(c.Pattern), c.Value, Australian()))
            << c.Pattern << " " << c.Value;
        EXPECT_EQ(
            QString::fromUtf8(c.Continental),
            MvFormatSettings::FormatFloat(QString::fromUtf8(c.Pattern), c.Value, Continental()))
            << c.Pattern << " " << c.Value;
    }
}

TEST(FormatSettings, StrictReading)
{
    struct Case
    {
        const char* Text;
        bool Read;
        double Value;
    };
    // Blanks around the number are accepted, but not between sign and digits. "1,5" fails here
    // since the comma is not the Australian decimal separator and grouping is not read.
    const Case cases[] = {{"12.5", true, 12.5}, {" -3 ", true, -3},  {".5", true, 0.5},
                          {"7.", true, 7},      {"1e3", true, 1000}, {"12-34", false, 0},
                          {"1,5", false, 0},    {"", false, 0},      {"- 3", false, 0},
                          {"1.2.3", false, 0}};
    for (const Case& c : cases) {
        // A marker value: a failed read must leave the variable untouched, so -99 has to survive.
        double value = -99;
        EXPECT_EQ(c.Read, MvFormatSettings::TryTextToFloat(c.Text, value, Australian())) << c.Text;
        EXPECT_EQ(c.Read ? c.Value : -99, value) << c.Text;
    }
    double value = 0;
    // The text refused above is read as 1.5 once the record makes the comma the decimal separator.
    EXPECT_TRUE(MvFormatSettings::TryTextToFloat("1,5", value, Continental()));
    EXPECT_EQ(1.5, value);
}
