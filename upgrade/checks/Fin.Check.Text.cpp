/*
 * Builds the text pieces that the findings are put together from. Formats supplies the settings
 * for every number, amount and period written here, and both TransactionLines forms end in the
 * same four-part list, the table form only reading the key from the current record.
 */
#include "upgrade/checks/Fin.Check.Text.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"

namespace FinCheckText {

TFormatSettings Formats()
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return fs;
}

QString Format(const QString& aFormat, const QVariantList& aArgs)
{
    return MvFormatSettings::Format(aFormat, aArgs, Formats());
}

QString PeriodText(TDateTime aPeriod)
{
    // An invalid QTime with a valid date gives midnight, so only the date counts.
    return MvFormatSettings::FormatDateTime(QStringLiteral("MMM yyyy"),
                                            QDateTime(aPeriod.ToDate(), QTime()), Formats());
}

QString Money4(double aAmount)
{
    return MvFormatSettings::FormatCurr(RoundToCurrency(aAmount), 4, Formats());
}

QStringList TransactionLines(IAccountNameLookupService& aNames, int32_t aAccountID,
                             int32_t aSubAccountID, TDateTime aPeriod, int32_t aTransNum,
                             bool aSubAlways)
{
    QStringList lines;
    lines << Format(QStringLiteral("AccountID %d: %s"),
                    {aAccountID, aNames.GetAccountName(aAccountID)});
    // Without aSubAlways a negative sub-account is left out as well as 0, so the list has three or
    // four lines.
    if (aSubAlways || aSubAccountID > 0)
        lines << Format(QStringLiteral("SubAccountID %d: %s"),
                        {aSubAccountID, aNames.GetSubAccountName(aAccountID, aSubAccountID)});
    lines << Format(QStringLiteral("Period: %s"), {PeriodText(aPeriod)});
    lines << Format(QStringLiteral("TransNum: %s"),
                    {DatePartAndNumberText(uint16_t(aTransNum), aPeriod)});
    return lines;
}

QStringList TransactionLines(IAccountNameLookupService& aNames, ITransactTableBase& aTable,
                             bool aSubAlways)
{
    // The getters read the current record, so the caller must have placed the table on one.
    return TransactionLines(aNames, aTable.GetAccountID(), aTable.GetSubAccountID(),
                            aTable.GetPeriod(), aTable.GetTransNum(), aSubAlways);
}

} // namespace FinCheckText

double SignedByEntryAndCategory(TTransEntryType_WithNull aEntryType, TCategoryType aCategoryType,
                                double aAmount)
{
    // Only ctExpense is told apart; every other category type is passed on as false.
    return SignedAmountByDirection(TAccountType(aEntryType), aCategoryType == ctExpense, aAmount);
}
