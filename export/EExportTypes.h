#pragma once

// The vocabulary of the export: the fifteen export types with their names, keys and code masks,
// the entry-type words, the sign rules that turn a stored dissection amount into the signed text
// of a transfer file, the error file beside a transfer file, the character routines of the code
// masks, and the per-bank-account totals from which writers make their contra lines.
//
// Amounts are written with the decimal separator of the dataset's locale, never the process's.

#include "core/base/MvExcept.h"
#include "core/options/MvLocaleTypesX.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum TExportType : uint8_t {
    etSol651,
    etSol64a,
    etSol6,
    etXlon,
    etXlon2,
    etCeeData,
    etGenericCsv,
    etVena,
    etHandiSoft,
    etHandiSoft2,
    etAPS,
    etComparto,
    etApsGeneric,
    etMYOBOffice,
    etMYOBCSV
};
inline constexpr int ExportTypeCount = 15;

// Indexed by TExportType. The key is also the default name of the transfer file.
extern const std::array<QString, ExportTypeCount> ExportTypeNames;
extern const std::array<QString, ExportTypeCount> ExportTypeKeys;
extern const std::array<QString, ExportTypeCount> ExportTypeMasks;
// The mask's digits are required digits.
extern const std::array<bool, ExportTypeCount> ExportTypeAllNumbersRqd;
// The transfer-format page offers the description field.
extern const std::array<bool, ExportTypeCount> ExportTypeDescriptionRqd;

extern const std::array<QString, 2> PayRecWords;
extern const std::array<QString, 2> PayRecLetters;

// The kind of a code-mask segment.
enum TStringType : uint8_t { stAlpha, StRqdNumeric, StNumeric, StEmpty };

// The kind of a GST account row of the account codes.
enum TOstrelGSTAccountType : uint8_t { OGATNone, OGATAdjustment, OGATPaid, OGATCollected };

// A count and a total: the progress of a writer's preparatory sub-task.
using TProgressCallback = std::function<void(int count, int total)>;

// A transfer-file name that the export refuses before it writes anything.
QV_DECLARE_EXCEPTION(EExportFileName, EQvException);

// Amount texts. The entry type is the transaction's "Type" (1-10 payments, 11-20 receipts); a
// category type of 0 is revenue, any other value expense. A zero amount is never written with
// a minus sign.
QString FormatSignedAmount(uint8_t catType, uint8_t entryType, bool invert, double amount,
                           const TFormatSettings& fs);
// The opposite sign of FormatSignedAmount, rounded half away from zero to two decimals.
QString FormatSignedAmountFull(uint8_t catType, uint8_t entryType, bool invert, double amount,
                               const TFormatSettings& fs);
QString FormatAbsAmount(uint8_t catType, uint8_t entryType, double amount,
                        const TFormatSettings& fs);
// A GST-inclusive amount text (in the locale's notation) divided by 11, or 0 when the text is
// empty or not taxable. Raises EConvertError when the text is not a number.
QString GSTFromInclusive(const QString& amountText, bool taxable, const TFormatSettings& fs);
// "%0.2f" in the locale's notation; a zero amount carries no minus sign.
QString FormatTwoDecimals(double value, const TFormatSettings& fs);
// An amount text in the locale's notation read back as a number. Raises EConvertError when the
// text is not a number.
double AmountTextValue(const QString& text, const TFormatSettings& fs);
// The same, none when the text is not a number: for a writer that reads an empty field as 0 on
// every line, where raising and catching would cost more than the line.
std::optional<double> AmountTextNumber(const QString& text, const TFormatSettings& fs);
QString PayRecWord(uint8_t entryType);
QString PayRecLetter(uint8_t entryType);

// The error file of a transfer file: its folder, its name up to the first "." and ".Err"
// ("/data/farm.2024.TFR" gives "/data/farm.Err").
QString ErrorFileName(const QString& transferPath);
// Raises EExportFileName when the transfer file's error file would be the transfer file itself
// (a name such as "ledger.Err"), which would overwrite one with the other.
void CheckTransferFileName(const QString& transferPath);
// The path before its last folder separator; empty when it has none.
QString FolderOfPath(const QString& path);
// The text with the pad appended until it is at least the width long.
QString PadText(const QString& text, const QString& pad, int width);
// The counter's digits padded on the left with the pad character to the width, the first
// characters then replaced by the prefix; the counter moves on by one.
QString NumberedReference(const QString& prefix, QChar pad, int& counter, int width);
QString TransferFileExtension(TExportType exportType);

// Character routines of the code masks; positions are 1-based, -1 when there is none. The
// classes are ASCII only. The character 255 counts as a digit: it stands for a required digit
// not yet filled.
int FirstSymbolPos(const QString& text);
int FirstDigitPos(const QString& text);
int FirstLineWithDigit(const QStringList& lines);
inline constexpr QChar RequiredDigitPlaceholder = QChar(0xFF);
inline constexpr QChar RequiredLetterPlaceholder = QChar(0xFE);
bool IsAsciiDigit(QChar c);
bool IsAsciiLetter(QChar c);
bool IsMaskSymbol(QChar c);

// One bank account's totals.
struct TAccountAccumulatorRec
{
    int16_t QvAcctID = 0;
    int16_t QvSubAcctID = 0;
    QString AccountId; // the bank account's package code: the key of the entry
    QString Name;
    QString AccountNum;
    double Credit = 0;
    double Debit = 0;
    uint8_t TransType = 0;
    QString TransDesc;

    // Expense amounts reduce the debit total, revenue amounts add to the credit total.
    void AddAmount(double amount, uint8_t catType, uint8_t entryType);
};

// Totals per bank account in the order of first use; writers derive their own accumulators
// that print the list.
class TAccountAccumulator
{
public:
    void EnterData(const QString& packageCode, const QString& bankName, uint8_t entryType,
                   uint8_t catType, double amount, int16_t subAccountId, int16_t accountId,
                   const QString& accountNumber);
    void EnterData(const QString& packageCode, const QString& bankName, uint8_t entryType,
                   uint8_t catType, double amount, int16_t subAccountId, int16_t accountId,
                   const QString& accountNumber, const QString& description);
    // Exact, case-sensitive; the first match, -1 when none.
    int FindAccount(const QString& packageCode) const;

    const std::vector<TAccountAccumulatorRec>& List() const { return FList; }

protected:
    int AddNewAccount(const TAccountAccumulatorRec& rec);
    void AddtoAccount(int index, double amount, uint8_t catType, uint8_t entryType);

private:
    std::vector<TAccountAccumulatorRec> FList;
};
