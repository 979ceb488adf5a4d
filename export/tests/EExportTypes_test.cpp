/*
 * Pins down the text and number rules that export files depend on: signs and rounding of amounts,
 * reading amounts back, file names, padded references, mask positions and totals per account code.
 * Most tests are tables of input and expected text, so a new rule usually means a new row. Amount
 * functions take their format settings as an argument, which lets the tests switch the decimal
 * separator without touching global state.
 */
#include "export/EExportTypes.h"

#include "core/base/RtlExcept.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

TFormatSettings Locale(QChar decimalSeparator = u'.')
{
    // Everything but the decimal separator keeps its default value.
    TFormatSettings fs;
    fs.DecimalSeparator = decimalSeparator;
    return fs;
}

// One row drives three formatters. Signed and Full carry opposite signs for the same input, while
// Abs never shows a minus in these rows.
struct TSignCase
{
    uint8_t CatType;
    uint8_t EntryType;
    bool Invert;
    double Amount;
    const char* Signed;
    const char* Full;
    const char* Abs;
};

// For entry types 5 to 20, category type 0 gives a minus in the signed form and 1 gives a plus.
// From entry type 21 on this turns round: category 0 is plus and 7 is minus. Invert flips the
// result once more, so {0, 25, true, 12.5} ends as "-12.50".
TEST(ExportAmounts, SignRulesByEntryAndCategoryType)
{
    // The double nearest 1.005 lies just below it, so the plain form gives 1.00 while the full
    // form gives 1.01. The doubles for 10.005 and 2.345 lie just above, so there both forms agree.
    const TSignCase cases[] = {
        {0, 5, false, 12.5, "-12.50", "12.50", "12.50"},
        {1, 5, false, 12.5, "12.50", "-12.50", "12.50"},
        {0, 15, false, 12.5, "-12.50", "12.50", "12.50"},
        {1, 15, false, 12.5, "12.50", "-12.50", "12.50"},
        {0, 25, false, 12.5, "12.50", "-12.50", "12.50"},
        {7, 25, false, 12.5, "-12.50", "12.50", "12.50"},
        {0, 5, true, 12.5, "12.50", "-12.50", "12.50"},
        {1, 5, true, 12.5, "-12.50", "12.50", "12.50"},
        {0, 15, true, 12.5, "12.50", "-12.50", "12.50"},
        {0, 25, true, 12.5, "-12.50", "12.50", "12.50"},
        // Boundaries of the payment and receipt ranges.
        {0, 10, false, 3, "-3.00", "3.00", "3.00"},
        {0, 11, false, 3, "-3.00", "3.00", "3.00"},
        {0, 20, false, 3, "-3.00", "3.00", "3.00"},
        {0, 21, false, 3, "3.00", "-3.00", "3.00"},
        // Half a cent: the full form rounds away from zero, the plain form writes the double.
        {0, 5, false, 10.005, "-10.01", "10.01", "10.01"},
        {0, 5, false, 1.005, "-1.00", "1.01", "1.00"},
        {1, 5, false, 2.345, "2.35", "-2.35", "2.35"},
        // A zero, or a dust amount that rounds to it, is written without a minus sign.
        {0, 5, false, 0, "0.00", "0.00", "0.00"},
        {1, 15, false, 0, "0.00", "0.00", "0.00"},
        {0, 15, true, 0.0000004, "0.00", "0.00", "0.00"},
        {1, 5, false, -0.001, "0.00", "0.00", "0.00"},
        {1, 5, false, 1234567.891, "1234567.89", "-1234567.89", "1234567.89"},
    };
    const TFormatSettings fs = Locale();
    for (const auto& c : cases) {
        // The casts matter: a uint8_t would be streamed as a character, not as a number.
        SCOPED_TRACE(testing::Message() << "cat " << int(c.CatType) << " entry " << int(c.EntryType)
                                        << " invert " << c.Invert << " amount " << c.Amount);
        EXPECT_EQ(FormatSignedAmount(c.CatType, c.EntryType, c.Invert, c.Amount, fs),
                  QString::fromLatin1(c.Signed));
        EXPECT_EQ(FormatSignedAmountFull(c.CatType, c.EntryType, c.Invert, c.Amount, fs),
                  QString::fromLatin1(c.Full));
        // This formatter has no invert argument, so rows that differ only in Invert must expect
        // the same text.
        EXPECT_EQ(FormatAbsAmount(c.CatType, c.EntryType, c.Amount, fs),
                  QString::fromLatin1(c.Abs));
    }
}

TEST(ExportAmounts, WrittenWithTheLocalesDecimalSeparator)
{
    const TFormatSettings fs = Locale(u',');
    EXPECT_EQ(FormatSignedAmount(0, 5, false, 12.5, fs), QStringLiteral("-12,50"));
    EXPECT_EQ(FormatSignedAmountFull(0, 5, false, 10.005, fs), QStringLiteral("10,01"));
    EXPECT_EQ(FormatAbsAmount(1, 5, 7.25, fs), QStringLiteral("7,25"));
    // The separator counts in both directions: "110,55" is read with a comma, divided by 11, and
    // written as "10,05".
    EXPECT_EQ(GSTFromInclusive(QStringLiteral("110,55"), true, fs), QStringLiteral("10,05"));
}

TEST(ExportAmounts, GstFromInclusiveAmount)
{
    const TFormatSettings fs = Locale();
    // The tax is one eleventh of the inclusive amount and keeps its sign: 110 / 11 = 10 and -55 /
    // 11 = -5. With the flag false the result is zero.
    EXPECT_EQ(GSTFromInclusive(QStringLiteral("110.00"), true, fs), QStringLiteral("10.00"));
    EXPECT_EQ(GSTFromInclusive(QStringLiteral("-55.00"), true, fs), QStringLiteral("-5.00"));
    EXPECT_EQ(GSTFromInclusive(QStringLiteral("110.00"), false, fs), QStringLiteral("0.00"));
    // Empty text counts as zero here, although AmountTextNumber gives no value for it. Malformed
    // text throws.
    EXPECT_EQ(GSTFromInclusive(QString(), true, fs), QStringLiteral("0.00"));
    EXPECT_THROW(GSTFromInclusive(QStringLiteral("12a"), true, fs), EConvertError);
}

TEST(ExportAmounts, AmountTextsAreReadInTheLocalesNotation)
{
    // An empty Value means that the text must be rejected. A point is also accepted when the
    // locale's separator is a comma.
    struct TCase
    {
        QString Text;
        QChar Separator;
        std::optional<double> Value;
    };
    const std::vector<TCase> cases = {
        {QStringLiteral("1234.56"), u'.', 1234.56},
        {QStringLiteral(" -0.10 "), u'.', -0.1},
        {QStringLiteral("-0.00"), u'.', -0.0},
        {QStringLiteral(".5"), u'.', 0.5},
        {QStringLiteral("110,55"), u',', 110.55},
        // What the writers never write still reads as a number would.
        {QStringLiteral("+7"), u'.', 7.0},
        {QStringLiteral("1e3"), u'.', 1000.0},
        {QStringLiteral("000000000000000000000000000000000012.5"), u'.', 12.5},
        {QStringLiteral("110.55"), u',', 110.55},
        {QStringLiteral("1.2.3"), u'.', std::nullopt},
        {QStringLiteral("12-"), u'.', std::nullopt},
        {QStringLiteral("-"), u'.', std::nullopt},
        {QStringLiteral("12a"), u'.', std::nullopt},
        {QString(), u'.', std::nullopt},
    };
    for (const TCase& c : cases) {
        const std::optional<double> value = AmountTextNumber(c.Text, Locale(c.Separator));
        EXPECT_EQ(value, c.Value) << c.Text.toStdString();
        // -0.0 compares equal to 0.0, so the equality check above would miss a lost minus sign.
        // Rejected texts become a positive zero on both sides and pass.
        EXPECT_EQ(std::signbit(value.value_or(0)), std::signbit(c.Value.value_or(0)))
            << c.Text.toStdString();
    }
    // Where AmountTextNumber returns no value, this variant throws.
    EXPECT_THROW(AmountTextValue(QStringLiteral("1.2.3"), Locale()), EConvertError);
}

TEST(ExportTexts, EntryTypeWordsAndExtensions)
{
    // The wording changes between 10 and 11, whereas the sign rules treat both alike.
    EXPECT_EQ(PayRecWord(10), QStringLiteral("Pay"));
    EXPECT_EQ(PayRecWord(11), QStringLiteral("Rec"));
    EXPECT_EQ(PayRecLetter(1), QStringLiteral("P"));
    EXPECT_EQ(PayRecLetter(25), QStringLiteral("R"));
    for (int type = 0; type < ExportTypeCount; ++type) {
        // A type added to the range is expected to use TFR unless it is listed here.
        const bool csv = type == etGenericCsv || type == etVena || type == etMYOBCSV;
        EXPECT_EQ(TransferFileExtension(TExportType(type)),
                  csv ? QStringLiteral("CSV") : QStringLiteral("TFR"))
            << type;
    }
}

TEST(ExportTexts, ErrorFileBesideTheTransferFile)
{
    // The name is cut at its first dot, not its last, so "farm.2024.TFR" loses "2024" too. Dots in
    // folder names are left alone.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/Data/SOL_651.TFR"), QStringLiteral("/Data/SOL_651.Err")},
        {QStringLiteral("/Exports/farm.2024.TFR"), QStringLiteral("/Exports/farm.Err")},
        {QStringLiteral("/my.exports/ledger"), QStringLiteral("/my.exports/ledger.Err")},
        {QStringLiteral("/ledger.TFR"), QStringLiteral("/ledger.Err")},
        {QStringLiteral("ledger.TFR"), QStringLiteral("ledger.Err")},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(ErrorFileName(path), expected) << path.toStdString();
    EXPECT_EQ(FolderOfPath(QStringLiteral("/a/b/c.TFR")), QStringLiteral("/a/b"));
    EXPECT_EQ(FolderOfPath(QStringLiteral("c.TFR")), QString());
}

TEST(ExportTexts, TransferFileThatWouldBeItsOwnErrorFileIsRefused)
{
    // A name is refused when deriving its error file gives the same name back. "ledger.Err.TFR"
    // passes because its error file is "ledger.Err", a different file.
    EXPECT_THROW(CheckTransferFileName(QStringLiteral("/exports/ledger.Err")), EExportFileName);
    EXPECT_THROW(CheckTransferFileName(QStringLiteral("/exports/./ledger.Err")), EExportFileName);
    EXPECT_THROW(CheckTransferFileName(QStringLiteral("ledger.Err")), EExportFileName);
    EXPECT_NO_THROW(CheckTransferFileName(QStringLiteral("/exports/ledger.TFR")));
    EXPECT_NO_THROW(CheckTransferFileName(QStringLiteral("/exports/ledger.Err.TFR")));
    // Names differing in case are different files here.
    EXPECT_NO_THROW(CheckTransferFileName(QStringLiteral("/exports/ledger.err")));
}

TEST(ExportTexts, PaddingAndNumberedReferences)
{
    EXPECT_EQ(PadText(QStringLiteral("9"), QStringLiteral("0"), 6), QStringLiteral("900000"));
    EXPECT_EQ(PadText(QStringLiteral("1234567"), QStringLiteral("0"), 6),
              QStringLiteral("1234567"));
    // The fill is appended whole until the length is reached, so a longer fill can overshoot: "9",
    // "9ab", "9abab" is five characters for a requested four. An empty fill could never reach the
    // length, and the text comes back unchanged.
    EXPECT_EQ(PadText(QStringLiteral("9"), QStringLiteral("ab"), 4), QStringLiteral("9abab"));
    EXPECT_EQ(PadText(QStringLiteral("9"), QString(), 4), QStringLiteral("9"));

    // The counter is passed by reference and moves on with each call, so consecutive calls give
    // consecutive references.
    int counter = 1;
    EXPECT_EQ(NumberedReference(QStringLiteral("8"), u'0', counter, 6), QStringLiteral("800001"));
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(NumberedReference(QStringLiteral("8"), u'0', counter, 6), QStringLiteral("800002"));
    // A number too long for its place loses its leading digits: 1234567 becomes 34567. The
    // two-letter prefix stays whole, which makes seven characters despite the requested six.
    counter = 1234567;
    EXPECT_EQ(NumberedReference(QStringLiteral("PX"), u' ', counter, 6), QStringLiteral("PX34567"));
}

TEST(ExportMaskCharacters, PositionsOfSymbolsAndDigits)
{
    // Positions count from 1, with -1 for no match.
    EXPECT_EQ(FirstSymbolPos(QStringLiteral("ab1-2")), 4);
    EXPECT_EQ(FirstSymbolPos(QStringLiteral("ab12")), -1);
    // Letters outside ASCII are symbols to the masks.
    EXPECT_EQ(FirstSymbolPos(QStringLiteral("aé")), 2);
    EXPECT_EQ(FirstDigitPos(QStringLiteral("ab3")), 3);
    // The placeholder for a required digit counts as a digit.
    EXPECT_EQ(FirstDigitPos(QStringLiteral("c") + RequiredDigitPlaceholder), 2);
    EXPECT_EQ(FirstDigitPos(QStringLiteral("abc")), -1);
    EXPECT_EQ(
        FirstLineWithDigit({QStringLiteral("ccc"), QStringLiteral("#"), QStringLiteral("x0")}), 2);
    EXPECT_EQ(FirstLineWithDigit({QStringLiteral("ccc"), QStringLiteral("##")}), -1);
}

TEST(ExportAccumulator, TotalsPerPackageCodeInOrderOfFirstUse)
{
    TAccountAccumulator acc;
    // The fourth argument picks the side: 0 adds to the credit, 1 to the debit, which is held as a
    // negative sum. For "1-100" that gives 200 + 25 = 225 credit and -50 debit.
    acc.EnterData(QStringLiteral("1-100"), QStringLiteral("Cheque"), 15, 0, 200.0, 0, 3,
                  QStringLiteral("062-000 1234"));
    acc.EnterData(QStringLiteral("1-200"), QStringLiteral("Savings"), 5, 1, 10.0, 2, 4,
                  QStringLiteral("062-000 9"), QStringLiteral("fees"));
    acc.EnterData(QStringLiteral("1-100"), QStringLiteral("ignored"), 5, 1, 50.0, 9, 9,
                  QStringLiteral("ignored"), QStringLiteral("ignored"));
    acc.EnterData(QStringLiteral("1-100"), QStringLiteral("ignored"), 5, 0, 25.0, 9, 9, QString());

    // An assert, because the lines below index into the list.
    ASSERT_EQ(acc.List().size(), 2u);
    const TAccountAccumulatorRec& cheque = acc.List()[0];
    // Name, number, ids and type stay as the first entry gave them; later entries for the same
    // code change the totals alone.
    EXPECT_EQ(cheque.AccountId, QStringLiteral("1-100"));
    EXPECT_EQ(cheque.Name, QStringLiteral("Cheque"));
    EXPECT_EQ(cheque.AccountNum, QStringLiteral("062-000 1234"));
    EXPECT_EQ(cheque.QvAcctID, 3);
    EXPECT_EQ(cheque.QvSubAcctID, 0);
    EXPECT_EQ(cheque.TransType, 15);
    // A description left out at first is not filled in by a later entry either.
    EXPECT_EQ(cheque.TransDesc, QString());
    EXPECT_DOUBLE_EQ(cheque.Credit, 225.0);
    EXPECT_DOUBLE_EQ(cheque.Debit, -50.0);
    EXPECT_EQ(acc.List()[1].TransDesc, QStringLiteral("fees"));
    EXPECT_DOUBLE_EQ(acc.List()[1].Debit, -10.0);

    // The result is an index into the list. The whole code has to match, so the prefix "1-2" finds
    // nothing.
    EXPECT_EQ(acc.FindAccount(QStringLiteral("1-200")), 1);
    EXPECT_EQ(acc.FindAccount(QStringLiteral("1-2")), -1);
}

TEST(ExportAccumulator, PackageCodesCompareWithCase)
{
    TAccountAccumulator acc;
    acc.EnterData(QStringLiteral("abc"), QString(), 5, 0, 1.0, 0, 1, QString());
    acc.EnterData(QStringLiteral("ABC"), QString(), 5, 0, 2.0, 0, 1, QString());
    EXPECT_EQ(acc.List().size(), 2u);
    EXPECT_EQ(acc.FindAccount(QStringLiteral("ABC")), 1);
}

} // namespace
