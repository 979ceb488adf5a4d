/*
 * Defines the display tables and the small sign, rounding and reference-number routines that the
 * header declares. The tables are read by position, so the order of their entries has to follow
 * the matching enumeration. The sign routines compare account types by numeric code, and each of
 * them leaves a near-zero amount as it came. BalanceWithCrSuffix builds on
 * SignAmountForPurchaseTypes, and SignedAmountByDirection on TypeRangeXorFlag, which in turn uses
 * IsTypeCode11To20, so a change to one of the inner tests reaches the outer results. The QString
 * tables are built at program start, so static initialisers in other source files must not read
 * them.
 */
#include "datasets/PTypesX.h"

#include "core/base/MvNumber.h"

#include <cmath>

// Indexed by TFormType. Empty strings hold the places of forms without a display name, such as
// ftTransTrading (2) and ftUAC (20); dropping one would shift each later name onto the wrong form.
// With too few entries the array still compiles and ends in empty strings.
const std::array<QString, 34> FormTypeNames = {QString(),
                                               QStringLiteral("Trans"),
                                               QString(),
                                               QString(),
                                               QStringLiteral("Cust Stmt"),
                                               QStringLiteral("Supp Stmt"),
                                               QStringLiteral("OICust Stmt"),
                                               QStringLiteral("OISupp Stmt"),
                                               QStringLiteral("Rec"),
                                               QString(),
                                               QStringLiteral("Browse"),
                                               QStringLiteral("Analysis"),
                                               QStringLiteral("GST Return"),
                                               QStringLiteral("Pay Suppliers"),
                                               QStringLiteral("OIPay Suppliers"),
                                               QString(),
                                               QStringLiteral("File Lib"),
                                               QStringLiteral("Payment"),
                                               QStringLiteral("Age Trading"),
                                               QStringLiteral("EFT Notifications"),
                                               QString(),
                                               QStringLiteral("Schedule Transactions"),
                                               QStringLiteral("Account Graph"),
                                               QStringLiteral("Customer Messages"),
                                               QStringLiteral("Setup Invoices"),
                                               QStringLiteral("Setup Statements"),
                                               QStringLiteral("Import Payroll"),
                                               QStringLiteral("Primary Business"),
                                               QStringLiteral("Open New Month"),
                                               QStringLiteral("Bank Trans"),
                                               QStringLiteral("Bank Trans Excluded"),
                                               QStringLiteral("Bank Feed Setup & Management"),
                                               QStringLiteral("Additional Business"),
                                               QStringLiteral("Transaction Inbox")};

const std::array<QString, 4> GSTTrackingBasisNames = {
    QStringLiteral("None"), QStringLiteral("Cash Basis"), QStringLiteral("Accrual Basis"),
    QStringLiteral("Hybrid Basis")};

// In TOITradingPeriod order, so oipLastQtr (5) reads "Last Quarter".
const std::array<QString, 10> OITradingPeriodNames = {QStringLiteral("All Months to Current"),
                                                      QStringLiteral("Current Month"),
                                                      QStringLiteral("Current Quarter"),
                                                      QStringLiteral("Current Financial Year"),
                                                      QStringLiteral("Last Month"),
                                                      QStringLiteral("Last Quarter"),
                                                      QStringLiteral("Last Financial Year"),
                                                      QStringLiteral("Next Month"),
                                                      QStringLiteral("All Future"),
                                                      QStringLiteral("Past Uncleared")};

const std::array<QString, 12> OITradingShowNames = {
    QStringLiteral("All Transactions"),       QStringLiteral("All Open Transactions"),
    QStringLiteral("All Invoices"),           QStringLiteral("Open Invoices"),
    QStringLiteral("Overdue Invoices"),       QStringLiteral("Part-Paid Invoices"),
    QStringLiteral("All Payments"),           QStringLiteral("Unapplied Payments"),
    QStringLiteral("Part-Applied Payments"),  QStringLiteral("All Credit Notes"),
    QStringLiteral("Unapplied Credit Notes"), QStringLiteral("All Refunds")};

const std::array<QString, 5> InvoiceStationeryNames = {
    QStringLiteral("None"), QStringLiteral("is1"), QStringLiteral("is2"), QStringLiteral("is3"),
    QStringLiteral("is4")};

const std::array<QString, 5> StatementStationeryNames = {
    QStringLiteral("None"), QStringLiteral("ss1"), QStringLiteral("ss2"), QStringLiteral("ss3"),
    QStringLiteral("ss4")};

const std::array<QString, 4> TradingTermsNames = {QStringLiteral("None"), QStringLiteral("7 day"),
                                                  QStringLiteral("14 day"),
                                                  QStringLiteral("30 day")};

// Days for each TTradingTermsType. The -1 marks the absence of terms and is not a day count, so
// test for it before doing date arithmetic.
const std::array<int, 4> TradingTermsDays = {-1, 7, 14, 30};

const std::array<int, 4> AgePeriodSteps = {0, 1, 2, 3};

// The row is the trading terms and the column the age period. Each filled row counts in multiples
// of its terms: the 14 day row runs 14, 28, 42. The row for no terms is blank, so a caller gets
// empty headings and not an error.
const std::array<std::array<QString, 4>, 4> AgePeriodHeadings = {{
    {QString(), QString(), QString(), QString()},
    {QStringLiteral("Current"), QStringLiteral("7 days"), QStringLiteral("14 days"),
     QStringLiteral("21 days")},
    {QStringLiteral("Current"), QStringLiteral("14 days"), QStringLiteral("28 days"),
     QStringLiteral("42 days")},
    {QStringLiteral("Current"), QStringLiteral("30 days"), QStringLiteral("60 days"),
     QStringLiteral("90 days")},
}};

// Same layout as AgePeriodHeadings, but worded as day ranges. The last column is open-ended and
// starts where the third one stops: for 7 day terms, 8 to 14 days and then more than 14 days.
const std::array<std::array<QString, 4>, 4> AgePeriodLongHeadings = {{
    {QString(), QString(), QString(), QString()},
    {QStringLiteral("Current"), QStringLiteral("1 to 7 days"), QStringLiteral("8 to 14 days"),
     QStringLiteral("more than 14 days")},
    {QStringLiteral("Current"), QStringLiteral("1 to 14 days"), QStringLiteral("15 to 28 days"),
     QStringLiteral("more than 28 days")},
    {QStringLiteral("Current"), QStringLiteral("1 to 30 days"), QStringLiteral("31 to 60 days"),
     QStringLiteral("more than 60 days")},
}};

const std::array<QString, 10> PaymentTermsLongNames = {
    QStringLiteral("None"),
    QStringLiteral("Due on Delivery"),
    QStringLiteral("Due within 7 days"),
    QStringLiteral("Due within 14 days"),
    QStringLiteral("Due within 30 days"),
    QStringLiteral("Due within 60 days"),
    QStringLiteral("Due within 90 days"),
    QStringLiteral("Due on specified day of month"),
    QStringLiteral("Due end of invoice month"),
    QStringLiteral("Due on specified day of next month")};

// Runs parallel to PaymentTermsLongNames; an entry added to one table needs its partner at the
// same index in the other.
const std::array<QString, 10> PaymentTermsShortNames = {QStringLiteral("None"),
                                                        QStringLiteral("Delivery"),
                                                        QStringLiteral("7 Days"),
                                                        QStringLiteral("14 Days"),
                                                        QStringLiteral("30 Days"),
                                                        QStringLiteral("60 Days"),
                                                        QStringLiteral("90 Days"),
                                                        QStringLiteral("Specific Day of Month"),
                                                        QStringLiteral("End of Invoice Month"),
                                                        QStringLiteral("Specific Day Next Month")};

const std::array<QString, 3> InvoiceOutputNames = {
    QStringLiteral("None"), QStringLiteral("Printed"), QStringLiteral("Email")};

// Slot 0 is empty, so index 0 yields no message, and the wording hardens as the index rises.
const std::array<QString, 4> OverdueMessages = {QString(),
                                                QStringLiteral("Your payment is overdue"),
                                                QStringLiteral("Your payment is very overdue"),
                                                QStringLiteral("Your payment is severly overdue")};

const std::array<QString, 3> CustomerMessages = {
    QStringLiteral("Thank you for your business"),
    QStringLiteral("Please pay to the above address"),
    QStringLiteral("We appreciate prompt payment to the above address")};

const std::array<QString, 3> StatementTypeNames = {
    QStringLiteral("None"), QStringLiteral("Activity"), QStringLiteral("Unpaid Invoices")};

// Each set is contained in the one before it. The second drops inventory, commodity, livestock,
// crop pool, asset, liability and loan; the third keeps just the four credit sale and credit
// purchase types. The reserved numbered types and atUndefined are in none of them.
const std::array<TAccountSet, 3> AccountTypeSets = {
    TAccountSet{atBank, atGSTControl, atStockFirm, atCashSale, atCreditSale, atOpenItemCreditSale,
                atInventory, atCommodity, atLivestock, atCropPool, atAsset, atCreditCard,
                atOpenItemCreditPurchase, atCreditPurchase, atLiability, atLoan},
    TAccountSet{atBank, atGSTControl, atStockFirm, atCashSale, atCreditSale, atOpenItemCreditSale,
                atCreditCard, atOpenItemCreditPurchase, atCreditPurchase},
    TAccountSet{atCreditSale, atOpenItemCreditSale, atOpenItemCreditPurchase, atCreditPurchase}};

const std::array<QString, 4> AccountStateNames = {QStringLiteral("Unknown"),
                                                  QStringLiteral("Not In Use"),
                                                  QStringLiteral("Open"), QStringLiteral("Closed")};

const std::array<QString, 2> CategoryTypeNames = {QStringLiteral("Income"),
                                                  QStringLiteral("Expense")};

const QString TransferAbbreviation = QStringLiteral("Tfer");

const std::array<QString, 3> EligibilityNames = {QString(), QStringLiteral("Eligible"),
                                                 QStringLiteral("Ineligible")};

const std::array<QString, 5> LivestockAgeSexNames = {
    QStringLiteral("Age/Sex"), QStringLiteral("Adult Male"), QStringLiteral("Adult Female"),
    QStringLiteral("Castrate"), QStringLiteral("Young")};

// The month is not padded, so the length varies: number 42 gives "30042" in March and "110042" in
// November. Four digits is a minimum width, so 12345 is written in full and not cut.
QString DatePartAndNumberText(uint16_t ANumber, TDateTime ADate)
{
    return QString::number(ADate.ToDate().month()) +
           QStringLiteral("%1").arg(ANumber, 4, 10, QLatin1Char('0'));
}

// QString::number takes the uint8_t as an integer, so 7 with "Feed" gives "7-Feed" and not a
// control character.
QString NumberPrefixedText(uint8_t ANumber, const QString& AText)
{
    return ANumber != 0 ? QString::number(ANumber) + QLatin1Char('-') + AText : AText;
}

// Relies on the enumerators' order: at11 is 11 and atCreditPurchase is 20, both included, and the
// reserved slots between them count too.
bool IsTypeCode11To20(TAccountType AType)
{
    return AType >= at11 && AType <= atCreditPurchase;
}

// Flips the sign for codes 1 to 10: 25 becomes -25 for atBank (2) but stays 25 for atLivestock
// (12). Skipping near-zero amounts keeps 0.0 from turning into -0.0, which could show up as a
// minus sign in formatted text.
double SignAmountForTypeCode(TAccountType AType, double AAmount)
{
    return (!IsNearZero(AAmount) && AType >= at1 && AType <= atCommodity) ? -AAmount : AAmount;
}

// True when exactly one of the two holds: the type lies in 11 to 20, or the flag is set.
bool TypeRangeXorFlag(bool AFlag, TAccountType AType)
{
    return IsTypeCode11To20(AType) != AFlag;
}

// Keeps the amount when type range and flag differ and negates it when they agree. With 40, atBank
// gives 40 for a set flag and -40 for a clear one; atAsset (16) gives the reverse. Types above 20,
// such as atLoan, behave like atBank.
double SignedAmountByDirection(TAccountType AType, bool AFlag, double AAmount)
{
    return (TypeRangeXorFlag(AFlag, AType) || IsNearZero(AAmount)) ? AAmount : -AAmount;
}

double NegateIfFlag(bool AFlag, double AAmount)
{
    return (AFlag && !IsNearZero(AAmount)) ? -AAmount : AAmount;
}

// Tests the two purchase types by name and not by range, so atCreditCard (18), their neighbour in
// the enumeration, keeps its sign.
double SignAmountForPurchaseTypes(TAccountType AType, double AAmount)
{
    const bool purchase = AType == atOpenItemCreditPurchase || AType == atCreditPurchase;
    return (purchase && !IsNearZero(AAmount)) ? -AAmount : AAmount;
}

// Both outputs are written on each call, so a suffix left over from an earlier call cannot
// survive. For atCreditPurchase an amount of 50 turns into -50 first and then comes out as 50 with
// "Cr", while -50 comes out as 50 with no suffix.
void BalanceWithCrSuffix(TAccountType AType, double& AResult, QString& ASuffix, double AAmount)
{
    AResult = SignAmountForPurchaseTypes(AType, AAmount);
    // The sign is judged after the purchase flip, and through a tolerance, so that a tiny negative
    // remainder is not labelled as a credit.
    if (IsBelowTolerance(AResult)) {
        ASuffix = QStringLiteral("Cr");
        AResult = std::fabs(AResult);
    } else {
        ASuffix.clear();
    }
}

namespace {

// Scaled in extended precision and rounded with the default mode, which sends ties to even.
double RoundScaled(double AAmount, long double AFactor)
{
    // 0.125 scales to exactly 12.5 and gives 0.12, while 0.375 scales to 37.5 and gives 0.38.
    // nearbyintl follows the current floating-point rounding mode, so code that changes the mode
    // also changes these results.
    return double(std::nearbyintl(static_cast<long double>(AAmount) * AFactor) / AFactor);
}

} // namespace

double RoundTo2dp(double AAmount)
{
    return RoundScaled(AAmount, 100.0L);
}

// Does not pass through RoundScaled; how ties fall is decided by RoundToCurrency.
double RoundTo4dp(double AAmount)
{
    return RoundToCurrency(AAmount);
}

// Finds a run of digits that reaches the end of the text and adds one to it, without ever changing
// the text's length. Text that does not end in an ASCII digit comes back unchanged, as "INV12X"
// does.
QString IncrementNumberInText(const QString& AText)
{
    if (AText.isEmpty())
        return AText;
    const auto len = AText.size();
    // This start value serves text with no digit from 1 to 9: "INV000" counts up its last zero and
    // gives "INV001".
    qsizetype p = len - 1; // 0-based start of the counter field
    // Starting at the first non-zero digit leaves leading zeros out of the field, where the step
    // at the end can use one of them for a carry.
    for (qsizetype i = 0; i < len; ++i) {
        if (AText.at(i) >= u'1' && AText.at(i) <= u'9') {
            p = i;
            break;
        }
    }
    // isDigit also accepts digits of other scripts; the 0x7f limit keeps them out, because the
    // counting below works on the characters '0' to '9'.
    auto allDigits = [&AText](qsizetype from) {
        for (qsizetype i = from; i < AText.size(); ++i)
            if (!AText.at(i).isDigit() || AText.at(i).unicode() > 0x7f)
                return false;
        return true;
    };
    // Digits earlier in the text can belong to a prefix. In "A1B23" the search moves from the 1
    // past the B to "23", giving "A1B24".
    while (p < len && !allDigits(p))
        ++p;
    if (p >= len)
        return AText;

    // Count the field up by one, keeping its width; a carry out of it falls into the zero that
    // may stand before it.
    QString field = AText.mid(p);
    // Adds one from the right: a 9 turns into 0 and passes the carry on, and any other digit
    // absorbs it and ends the loop. A carry still set afterwards means that the whole field was
    // nines.
    bool carry = true;
    for (qsizetype i = field.size() - 1; i >= 0 && carry; --i) {
        if (field[i] == u'9') {
            field[i] = u'0';
        } else {
            field[i] = QChar(field[i].unicode() + 1);
            carry = false;
        }
    }
    // The zero before the field is replaced, not kept beside a new digit, so the width holds:
    // "INV0099" has the field "99", which becomes "00", and the zero before it becomes 1. Without
    // such a zero the carry is dropped.
    if (p > 0 && AText.at(p - 1) == u'0')
        return AText.left(p - 1) + (carry ? QLatin1Char('1') : QLatin1Char('0')) + field;
    return AText.left(p) + field;
}
