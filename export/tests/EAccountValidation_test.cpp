/*
 * Checks account codes against the masks of the export types and against masks made up to show one
 * rule. SetValidateStr splits a mask into the segments of ValMask; Execute then judges a code and
 * leaves it laid over those segments in WorkMask. The mask and the flag for required digits stay
 * on the object between calls.
 */
#include "export/EAccountValidation.h"

#include "testing/QvTest.h"

#include <gtest/gtest.h>

namespace {

struct TCodeCase
{
    TExportType Type;
    const char* Code;
    bool Valid;
};

// The masks and flags come from the export types: "999999" HandiLedger, "999/###" APS,
// "#/##.999-###" Xlon, "ccc999##" Solution 6 MAS 4 and "### ##" MAS 3 (all numbers
// required), "x" the CSV types.
TEST(AccountValidation, CodesAgainstTheMasksOfTheExportTypes)
{
    // Under 999999 a code may be shorter than the mask but not longer, blanks are accepted at the
    // end but not inside, and a value of zero fails. Under 999/### the part after the slash may be
    // left out, so 100 passes, while /5 lacks the first group.
    const TCodeCase cases[] = {
        {etHandiSoft, "1234", true},
        {etHandiSoft, "0", false},
        {etHandiSoft, "000000", false},
        {etHandiSoft, "1234567", false},
        {etHandiSoft, "12 4", false},
        {etHandiSoft, "999999", true},
        {etHandiSoft, "1234  ", true},
        {etHandiSoft, "AB", false},
        {etAPS, "100/12", true},
        {etAPS, "12/3", true},
        {etAPS, "1000/1", false},
        {etAPS, "/5", false},
        {etAPS, "100", true},
        {etXlon, "1/23.456-789", true},
        {etXlon, "1/23.000-789", false},
        {etXlon, "1/23.456", true},
        {etXlon, "123456", false},
        {etSol651, "ABC123", true},
        {etSol651, "123", true},
        {etSol651, "ABC12345", true},
        {etSol651, "AB12", false},
        {etSol651, "A1", false},
        {etSol651, "ABC123456", false},
        {etSol651, "ABC-12", false},
        {etSol6, "123 45", true},
        {etSol6, "1 2", true},
        {etSol6, "12345", false},
        {etGenericCsv, "anything at all", true},
        {etGenericCsv, "a", true},
        {etGenericCsv, "", false},
        {etVena, "4-1000  ", true},
        {etHandiSoft, "", false},
        {etHandiSoft, "   ", false},
    };
    TAccountValidation validation;
    for (const auto& c : cases) {
        // The validator is shared by the cases, so both settings are renewed, or a case would
        // inherit the flag of the one before.
        validation.SetValidateStr(ExportTypeMasks[c.Type]);
        validation.SetAllNumbersRqd(ExportTypeAllNumbersRqd[c.Type]);
        EXPECT_EQ(validation.Execute(QString::fromLatin1(c.Code)), c.Valid)
            << "mask \"" << ExportTypeMasks[c.Type].toStdString() << "\", code \"" << c.Code
            << "\"";
    }
}

TEST(AccountValidation, MaskSegmentsAndTheCodeLaidOverThem)
{
    TAccountValidation validation;
    validation.SetValidateStr(QStringLiteral("#/##.999-###"));
    EXPECT_EQ(validation.ValMask(), QStringList({"#", "/", "##", ".", "999", "-", "###"}));
    ASSERT_TRUE(validation.Execute(QStringLiteral("1/23.456")));
    // The code stops after 456; the rest of the mask is kept as it stands and does not make the
    // code fail.
    EXPECT_EQ(validation.WorkMask(), QStringList({"1", "/", "23", ".", "456", "-", "###"}));

    // Mixed letter cases form one segment; literals stand alone even when repeated.
    validation.SetValidateStr(QStringLiteral("Cc9--#"));
    EXPECT_EQ(validation.ValMask(), QStringList({"Cc", "9", "-", "-", "#"}));

    // Required digits left unfilled keep their placeholder and fail.
    validation.SetValidateStr(QStringLiteral("ccc999##"));
    validation.SetAllNumbersRqd(true);
    // AB12 fills two of the three required digits, so the digit segment becomes 12 plus one
    // placeholder.
    EXPECT_FALSE(validation.Execute(QStringLiteral("AB12")));
    EXPECT_EQ(validation.WorkMask()[1], QStringLiteral("12") + RequiredDigitPlaceholder);
}

TEST(AccountValidation, DigitGroupsBeyondThirtyTwoBitsAreInvalid)
{
    TAccountValidation validation;
    validation.SetValidateStr(QStringLiteral("99999999999"));
    // Eleven nines are above 2147483647, so this mask fails even the code 1.
    EXPECT_FALSE(validation.Execute(QStringLiteral("1")));
    validation.SetValidateStr(QStringLiteral("2147483647"));
    EXPECT_TRUE(validation.Execute(QStringLiteral("2147483647")));
    EXPECT_FALSE(validation.Execute(QStringLiteral("2147483648")));
}

TEST(AccountValidation, RequiredLettersAndOptionalLetters)
{
    TAccountValidation validation;
    validation.SetValidateStr(QStringLiteral("CCc-99"));
    EXPECT_TRUE(validation.Execute(QStringLiteral("AB-12")));
    EXPECT_TRUE(validation.Execute(QStringLiteral("ABC-12")));
    // A capital C demands a letter and a small c allows one: CCc takes two or three letters, so a
    // single A is too few. Digits that are all zero fail as well.
    EXPECT_FALSE(validation.Execute(QStringLiteral("A-12")));
    EXPECT_FALSE(validation.Execute(QStringLiteral("AB-00")));
}

} // namespace
