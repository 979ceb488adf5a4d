/*
 * Chooses captions, masks and tax codes by country, and checks Australian and New Zealand tax
 * numbers by their weighted digit sums. The functions keep no state of their own; GSTRateStatusAt
 * alone looks outside, asking the registered IGSTTracking service. An unknown country gets a
 * general answer or the caller's default, not an error.
 */
#include "datasets/QvCountrySettings.h"

#include "platform/ioc/ServiceLocator.h"

namespace {

const uint16_t Australia = 61;
const uint16_t NewZealand = 64;

bool IsNewZealandLocale(const QString& aLocaleName)
{
    return aLocaleName == QLatin1String("en-NZ") || aLocaleName == QLatin1String("mi-NZ");
}

// The digits of a text that must be exactly `count` ASCII digits; empty otherwise.
QList<int> Digits(const QString& aText, qsizetype count)
{
    QList<int> digits;
    // An empty list is the callers' sign of failure, so `count` must be above zero. Separators
    // count as characters: a number laid out as "99 999 999 999" has 14 and fails a check for 11,
    // so callers pass bare digits.
    if (aText.size() != count)
        return digits;
    for (QChar c : aText) {
        if (c < u'0' || c > u'9')
            return {};
        digits << (c.unicode() - u'0');
    }
    return digits;
}

} // namespace

QString TaxNumberLabel(const QString& aLocaleName)
{
    if (aLocaleName == QLatin1String("en-AU"))
        return QStringLiteral("ABN");
    if (IsNewZealandLocale(aLocaleName))
        return QStringLiteral("GST No");
    return QStringLiteral("Tax No");
}

QString TaxNumberMask(const QString& aLocaleName)
{
    if (aLocaleName == QLatin1String("en-AU"))
        return QStringLiteral("99 999 999 999");
    if (IsNewZealandLocale(aLocaleName))
        return QStringLiteral("999-999-999");
    return QString(12, u'X');
}

// MaxLength counts the literals of the visible mask but not its ";0; " tail: 11 digits and 3
// spaces make 14, 9 digits and 2 hyphens make 11.
TTaxNumberEditMask TaxNumberEditMask(uint16_t aCountryCode)
{
    if (aCountryCode == Australia)
        return {14, QStringLiteral("99 999 999 999;0; ")};
    if (aCountryCode == NewZealand)
        return {11, QStringLiteral("999-999-999;0; ")};
    return {12, QString(12, u'X')};
}

QString CashBasisLabel(uint16_t aCountryCode)
{
    return aCountryCode == NewZealand ? QStringLiteral("Payments Basis")
                                      : QStringLiteral("Cash Basis");
}

QString AccrualBasisLabel(uint16_t aCountryCode)
{
    return aCountryCode == NewZealand ? QStringLiteral("Invoice Basis")
                                      : QStringLiteral("Accrual Basis");
}

QString HybridBasisLabel(uint16_t aCountryCode)
{
    return aCountryCode == NewZealand ? QStringLiteral("Hybrid Basis")
                                      : QStringLiteral("Accrual Basis");
}

QString InvoiceOnlyLabel(uint16_t aCountryCode)
{
    return aCountryCode == Australia ? QStringLiteral("Invoice Only")
                                     : QStringLiteral("Sale Docs Only");
}

QString AccountingMethodLabel(int aMethod, uint16_t aCountryCode)
{
    switch (aMethod) {
    case gtbNone:
        return QStringLiteral("None");
    case gtbCash:
        return CashBasisLabel(aCountryCode);
    case gtbAccrual:
        return AccrualBasisLabel(aCountryCode);
    case gtbHybrid:
        return HybridBasisLabel(aCountryCode);
    default:
        return QStringLiteral("Undefined");
    }
}

QString GSTSupplyDescription(uint16_t aCountryCode, TGSTRateType aRateType)
{
    if (aCountryCode == Australia && aRateType == grtIncome)
        return QStringLiteral("Supply (sales)");
    if (aCountryCode == Australia && aRateType == grtExpense)
        return QStringLiteral("Acquisition (purchase)");
    return QStringLiteral("Description");
}

QString GSTInPriceDescription(uint16_t aCountryCode, int32_t aRateID, TGSTRateType aRateType,
                              const QString& aDefault)
{
    // Only Australian expense rates have wordings of their own; all other combinations keep the
    // caller's text.
    if (aCountryCode != Australia || aRateType != grtExpense)
        return aDefault;
    switch (aRateID) {
    case 4:
        return QStringLiteral("No GST in price");
    case 5:
        return QStringLiteral("For making Input Taxed");
    case 14:
        return QStringLiteral("Capital: No GST");
    default:
        return aDefault;
    }
}

bool IsAustraliaCountryCode(uint16_t aCountryCode)
{
    return aCountryCode == Australia;
}

bool IsValidABN(const QString& aText)
{
    QList<int> digits = Digits(aText, 11);
    if (digits.isEmpty())
        return false;
    static const int weights[11] = {10, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
    // The first digit is lowered by one before weighting, and the sum must divide by 89. For
    // "10000000000" the lowered digit is 0, the sum is 0 and the number passes; "10000000001"
    // gives 19 and fails.
    digits[0] -= 1;
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += digits[i] * weights[i];
    return sum % 89 == 0;
}

bool IsValidIRDNumber(const QString& aText)
{
    const QList<int> digits = Digits(aText, 9);
    if (digits.isEmpty())
        return false;
    // Weights the first eight digits only; the ninth is the check digit they are compared with.
    auto remainder = [&digits](const int(&weights)[8]) {
        int sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += digits[i] * weights[i];
        return sum % 11;
    };
    static const int primary[8] = {3, 2, 7, 6, 5, 4, 3, 2};
    static const int secondary[8] = {7, 4, 3, 2, 5, 2, 7, 6};
    int r = remainder(primary);
    // A remainder of 1 would call for the check digit 10, which is no single digit, so the second
    // weights decide. For "000200007" the first sum is 12, remainder 1; the second is 4, and 11 -
    // 4 = 7 matches the last digit. If the second remainder is 1 too, no check digit exists and
    // the number is refused.
    if (r == 1) {
        r = remainder(secondary);
        if (r == 1)
            return false;
    }
    // Remainder 0 is taken apart because 11 - 0 would give 11. For "100000008" the sum is 3 and
    // the check digit 8.
    const int check = r == 0 ? 0 : 11 - r;
    return digits[8] == check;
}

int GSTRateStatusAt(int32_t aAccountID, TGSTTrackingBasis aMethod, TAccountType aAccountType,
                    TDateTime aDate, uint16_t aCountryCode)
{
    // The service is asked for first, as it may not be registered yet; the account then counts as
    // untracked.
    if (!ServiceLocator().HasService<IGSTTracking>())
        return 0;
    const auto tracking = ServiceLocator().GetService<IGSTTracking>();
    // The start date itself is already tracked: only earlier dates give 0.
    if (!tracking->GSTTracking_Full(aAccountID) || aDate < tracking->GSTTracking_StartDate())
        return 0;
    switch (aMethod) {
    case gtbCash:
        return aCountryCode == Australia ? 1 : aCountryCode == NewZealand ? 3 : 0;
    // The hybrid method goes by the account type alone; the country plays no part.
    case gtbHybrid:
        return aAccountType == atOpenItemCreditPurchase ? 3 : 2;
    default:
        return aCountryCode == Australia ? 99 : aCountryCode == NewZealand ? 1 : 0;
    }
}

// Takes characters from the text in order, one for each input position, without checking their
// kind. "999-999-999" with "123456" gives "123-456-" and three blanks: literals past the end of
// the text still appear. Text left over once the mask is used up is dropped.
QString ApplyEditMask(const QString& aMask, const QString& aText, QChar aBlank)
{
    static const QString inputChars = QStringLiteral("90LlAaCc");
    QString result;
    qsizetype next = 0;
    for (QChar m : aMask) {
        if (inputChars.contains(m))
            result += next < aText.size() ? aText.at(next++) : aBlank;
        else
            result += m;
    }
    return result;
}
