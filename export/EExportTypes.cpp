/*
 * Holds the per-format tables of the export and the small conversions the writers share: amounts
 * to text and back, file names, padded references, mask scans and totals per package code. The
 * format tables are parallel arrays read by one position. Amounts go out through FormatTwoDecimals
 * and come back through AmountTextNumber, so both need the same format settings. Between calls
 * only the caller's reference counter and the list inside TAccountAccumulator change.
 */
#include "export/EExportTypes.h"

#include "core/base/MvNumber.h"
#include "core/base/RtlExcept.h"
#include "datasets/PTypesX.h"

#include <QDir>

#include <charconv>
#include <cmath>

// Position i here, in the keys, the masks and the two flag arrays describes one format, so an
// entry is added or moved in all five together. A list shorter than ExportTypeCount still compiles
// and leaves its tail empty or false.
const std::array<QString, ExportTypeCount> ExportTypeNames = {
    QStringLiteral("Solution6 MAS 4 Release 5.1 or later"),
    QStringLiteral("Solution6 MAS 4 Release 4.1a/5"),
    QStringLiteral("Solution6 MAS 3"),
    QStringLiteral("Xlon Accounting (XLON1)"),
    QStringLiteral("Xlon Accounting (XLON2)"),
    QStringLiteral("CeeData"),
    QStringLiteral("Generic Export (CSV)"),
    QStringLiteral("Vena Software (CSV)"),
    QStringLiteral("HandiLedger (DOS)"),
    QStringLiteral("HandiLedger"),
    QStringLiteral("Advanced Professional Solutions"),
    QStringLiteral("Comparto Accounting"),
    QStringLiteral("Advanced Professional Solutions Generic"),
    QStringLiteral("MYOB Accountants Office"),
    QStringLiteral("MYOB AE (CSV)")};

// The last two formats share the key "MYOB", so a key alone does not lead back to a single
// position.
const std::array<QString, ExportTypeCount> ExportTypeKeys = {
    QStringLiteral("SOL_651"),   QStringLiteral("SOL_64"), QStringLiteral("SOL_6"),
    QStringLiteral("XLON1"),     QStringLiteral("XLON2"),  QStringLiteral("CDS"),
    QStringLiteral("Generic"),   QStringLiteral("Vena"),   QStringLiteral("HLEDGER_1"),
    QStringLiteral("HLEDGER_2"), QStringLiteral("APS"),    QStringLiteral("COMPARTO"),
    QStringLiteral("APSGEN"),    QStringLiteral("MYOB"),   QStringLiteral("MYOB")};

const std::array<QString, ExportTypeCount> ExportTypeMasks = {QStringLiteral("ccc999##"),
                                                              QStringLiteral("ccc999##"),
                                                              QStringLiteral("### ##"),
                                                              QStringLiteral("#/##.999-###"),
                                                              QStringLiteral("#/##.999-###"),
                                                              QStringLiteral("#/##.999-###"),
                                                              QStringLiteral("x"),
                                                              QStringLiteral("x"),
                                                              QStringLiteral("999999"),
                                                              QStringLiteral("999999"),
                                                              QStringLiteral("999/###"),
                                                              QStringLiteral("ccc999##"),
                                                              QStringLiteral("999/###"),
                                                              QStringLiteral("x"),
                                                              QStringLiteral("x")};

// True for the three Solution6 formats and Comparto, at positions 0 to 2 and 11.
const std::array<bool, ExportTypeCount> ExportTypeAllNumbersRqd = {
    true,  true,  true,  false, false, false, false, false,
    false, false, false, true,  false, false, false};

// True for the same formats as above and also for both Xlon formats and CeeData, at positions 3 to
// 5.
const std::array<bool, ExportTypeCount> ExportTypeDescriptionRqd = {
    true,  true,  true,  true, true,  true,  false, false,
    false, false, false, true, false, false, false};

const std::array<QString, 2> PayRecWords = {QStringLiteral("Pay"), QStringLiteral("Rec")};
const std::array<QString, 2> PayRecLetters = {QStringLiteral("P"), QStringLiteral("R")};

namespace {

const QChar FolderSeparator = u'/';

// The category type counts only as zero or non-zero here; the entry type is passed on as a
// TAccountType.
double ByDirection(uint8_t catType, uint8_t entryType, double amount)
{
    return SignedAmountByDirection(static_cast<TAccountType>(entryType), catType != 0, amount);
}

double Inverted(bool invert, double amount)
{
    return invert ? -amount : amount;
}

// Entry types 0 to 10 give index 0 (Pay), 11 and above give 1 (Rec). The signed formatters split
// at the same boundary, so the three must change together.
int PayRecIndex(uint8_t entryType)
{
    return entryType < 11 ? 0 : 1;
}

} // namespace

// Flips the directed amount for entry types above 10, then applies the caller's inversion. A
// directed amount of 50 gives "50.00" for type 10 and "-50.00" for type 11.
QString FormatSignedAmount(uint8_t catType, uint8_t entryType, bool invert, double amount,
                           const TFormatSettings& fs)
{
    double value = ByDirection(catType, entryType, amount);
    if (entryType > 10)
        value = -value;
    return FormatTwoDecimals(Inverted(invert, value), fs);
}

// Flips the opposite half of the entry types from FormatSignedAmount, so equal arguments give the
// opposite sign: a directed 50 becomes "-50.00" for type 10 and "50.00" for type 11. The value
// also goes through RoundDecimal before it is formatted.
QString FormatSignedAmountFull(uint8_t catType, uint8_t entryType, bool invert, double amount,
                               const TFormatSettings& fs)
{
    double value = ByDirection(catType, entryType, amount);
    if (entryType <= 10)
        value = -value;
    return FormatTwoDecimals(RoundDecimal(Inverted(invert, value), 2), fs);
}

QString FormatAbsAmount(uint8_t catType, uint8_t entryType, double amount,
                        const TFormatSettings& fs)
{
    return FormatTwoDecimals(std::fabs(ByDirection(catType, entryType, amount)), fs);
}

QString FormatTwoDecimals(double value, const TFormatSettings& fs)
{
    QString text = QString::number(value, 'f', 2);
    // A small negative such as -0.004 formats as "-0.00"; the sign is dropped so that zero has one
    // spelling. The test must come before the separator is replaced, since it compares with a dot.
    if (text == QStringLiteral("-0.00"))
        text.remove(0, 1);
    text.replace(u'.', fs.DecimalSeparator);
    return text;
}

std::optional<double> AmountTextNumber(const QString& text, const TFormatSettings& fs)
{
    // The writers read back amounts they wrote ("-1234.56" in the locale's notation) on every
    // line: such a text is read without the general parser, which costs more than the rest of
    // the line. Both give the nearest double; anything else goes to the general parser.
    const QStringView plain = QStringView(text).trimmed();
    std::array<char, 32> digits{};
    // The size check keeps the loop inside the 32-character buffer; a longer text takes the
    // general parser.
    if (!plain.isEmpty() && plain.size() <= qsizetype(digits.size())) {
        qsizetype length = 0;
        for (const QChar c : plain) {
            // With a comma as separator "-1234,56" is copied as "-1234.56", the notation
            // from_chars reads. A minus is accepted only in front; any other character ends the
            // copy, and the length test below then rejects the fast path.
            if (c == fs.DecimalSeparator)
                digits[length] = '.';
            else if ((c >= u'0' && c <= u'9') || (c == u'-' && length == 0))
                digits[length] = char(c.unicode());
            else
                break;
            ++length;
        }
        double value = 0;
        const char* end = digits.data() + length;
        if (length == plain.size()) {
            const auto [stop, error] = std::from_chars(digits.data(), end, value);
            // The whole text must have been consumed. A lone "-", two separators or a value out of
            // range falls through to the general parser, which decides whether it is a number.
            if (error == std::errc() && stop == end)
                return value;
        }
    }
    QString number = text.trimmed();
    number.replace(fs.DecimalSeparator, u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// For callers that need a number: where AmountTextNumber answers with none, as for an empty text,
// this raises EConvertError.
double AmountTextValue(const QString& text, const TFormatSettings& fs)
{
    const std::optional<double> value = AmountTextNumber(text, fs);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}

QString GSTFromInclusive(const QString& amountText, bool taxable, const TFormatSettings& fs)
{
    // A price including 10 % tax holds one eleventh of itself as tax: "110.00" gives "10.00". An
    // empty or non-taxable amount gives "0.00" and is not parsed, so only a taxable text can raise
    // EConvertError.
    const double gst = !amountText.isEmpty() && taxable ? AmountTextValue(amountText, fs) / 11 : 0;
    return FormatTwoDecimals(gst, fs);
}

QString PayRecWord(uint8_t entryType)
{
    return PayRecWords[PayRecIndex(entryType)];
}

QString PayRecLetter(uint8_t entryType)
{
    return PayRecLetters[PayRecIndex(entryType)];
}

QString ErrorFileName(const QString& transferPath)
{
    const QString name = transferPath.mid(transferPath.lastIndexOf(FolderSeparator) + 1);
    // The name is cut at its first dot: "ledger.2.TFR" gives "ledger.Err". Without a dot indexOf
    // answers -1 and left keeps the whole name.
    QString errorName = name.left(name.indexOf(u'.')) + QStringLiteral(".Err");
    const QString folder = FolderOfPath(transferPath);
    // A bare file name keeps its error file beside it, not in the root folder.
    if (folder.isEmpty() && !transferPath.startsWith(FolderSeparator))
        return errorName;
    return folder + FolderSeparator + errorName;
}

void CheckTransferFileName(const QString& transferPath)
{
    // Both paths are cleaned first, so doubled slashes or "./" cannot hide a match. "ledger.Err"
    // is refused because its error file is itself; "ledger.TFR" passes.
    if (QDir::cleanPath(ErrorFileName(transferPath)) == QDir::cleanPath(transferPath))
        throw EExportFileName(
            QStringLiteral("The transfer file \"%1\" cannot be written: its error file would have "
                           "the same name and overwrite it.\r\nPlease choose a file name whose "
                           "extension is not \"Err\".")
                .arg(transferPath));
}

// The result has no trailing separator. It is empty both for "x.TFR" and for "/x.TFR", which is
// why ErrorFileName also looks at the first character.
QString FolderOfPath(const QString& path)
{
    const int at = path.lastIndexOf(FolderSeparator);
    return at < 0 ? QString() : path.left(at);
}

QString PadText(const QString& text, const QString& pad, int width)
{
    QString result = text;
    if (pad.isEmpty())
        return result;
    // The pad is added whole, so one of several characters can overshoot: "abc" padded with "xy"
    // to width 4 becomes "abcxy". Longer text is never cut, and an empty pad returned above
    // because it would loop forever.
    while (result.size() < width)
        result += pad;
    return result;
}

QString NumberedReference(const QString& prefix, QChar pad, int& counter, int width)
{
    QString result = QString::number(counter).rightJustified(width, pad);
    // The prefix overwrites the leading characters instead of being inserted, so the width stays:
    // prefix "QV", pad "0", counter 12 and width 6 turn "000012" into "QV0012". The width must
    // leave room for prefix and digits.
    result.replace(0, prefix.size(), prefix);
    ++counter;
    return result;
}

QString TransferFileExtension(TExportType exportType)
{
    switch (exportType) {
    case etGenericCsv:
    case etVena:
    case etMYOBCSV:
        return QStringLiteral("CSV");
    // A new export type gets "TFR" unless it is listed above.
    default:
        return QStringLiteral("TFR");
    }
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Anything but an ASCII letter or digit counts, including spaces and accented letters.
bool IsMaskSymbol(QChar c)
{
    return !IsAsciiDigit(c) && !IsAsciiLetter(c);
}

// Positions count from 1, with -1 for none: "999/###" gives 4.
int FirstSymbolPos(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        if (IsMaskSymbol(text[i]))
            return i + 1;
    return -1;
}

int FirstDigitPos(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        if (IsAsciiDigit(text[i]) || text[i] == RequiredDigitPlaceholder)
            return i + 1;
    return -1;
}

// Unlike the position functions, this answers an index from 0, ready for use on the list.
int FirstLineWithDigit(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (FirstDigitPos(lines[i]) != -1)
            return i;
    return -1;
}

void TAccountAccumulatorRec::AddAmount(double amount, uint8_t catType, uint8_t)
{
    // The category type alone picks the side; the entry type is accepted but plays no part.
    if (catType != 0)
        Debit += NegateIfFlag(true, amount);
    else
        Credit += amount;
}

void TAccountAccumulator::EnterData(const QString& packageCode, const QString& bankName,
                                    uint8_t entryType, uint8_t catType, double amount,
                                    int16_t subAccountId, int16_t accountId,
                                    const QString& accountNumber)
{
    EnterData(packageCode, bankName, entryType, catType, amount, subAccountId, accountId,
              accountNumber, QString());
}

void TAccountAccumulator::EnterData(const QString& packageCode, const QString& bankName,
                                    uint8_t entryType, uint8_t catType, double amount,
                                    int16_t subAccountId, int16_t accountId,
                                    const QString& accountNumber, const QString& description)
{
    int index = FindAccount(packageCode);
    // Only the first entry of a package code sets the names, ids, type and description; later
    // entries with that code just add their amount.
    if (index < 0) {
        TAccountAccumulatorRec rec;
        rec.QvAcctID = accountId;
        rec.QvSubAcctID = subAccountId;
        rec.AccountId = packageCode;
        rec.Name = bankName;
        rec.AccountNum = accountNumber;
        rec.TransType = entryType;
        rec.TransDesc = description;
        index = AddNewAccount(rec);
    }
    AddtoAccount(index, amount, catType, entryType);
}

int TAccountAccumulator::FindAccount(const QString& packageCode) const
{
    // Codes match exactly, including case. At most one record per code exists as long as records
    // are added through EnterData, which searches first.
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].AccountId == packageCode)
            return int(i);
    return -1;
}

int TAccountAccumulator::AddNewAccount(const TAccountAccumulatorRec& rec)
{
    FList.push_back(rec);
    return int(FList.size()) - 1;
}

void TAccountAccumulator::AddtoAccount(int index, double amount, uint8_t catType, uint8_t entryType)
{
    // The at() call raises std::out_of_range for an index outside the list, including the -1 of a
    // failed FindAccount.
    FList.at(size_t(index)).AddAmount(amount, catType, entryType);
}
