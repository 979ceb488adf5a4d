#pragma once

// What the financial checks share in their findings: the lines that name a transaction or a
// dissection, amounts in the open dataset's money format, and the sign an amount takes in the
// balance of its transaction.

#include "core/base/MvDateTime.h"
#include "core/options/MvLocaleTypesX.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class IAccountNameLookupService;
class ITransactTableBase;

namespace FinCheckText {

inline const QString LineBreak = QStringLiteral("\r\n");

// The open dataset's formats: the checks never write by the process locale.
TFormatSettings Formats();
// The format routine under the dataset's formats ("%d", "%s", "%m", "%g").
QString Format(const QString& aFormat, const QVariantList& aArgs);
// "MMM yyyy" in the dataset's month names.
QString PeriodText(TDateTime aPeriod);
// The amount in the dataset's currency format with four decimals, as the currency type keeps it.
QString Money4(double aAmount);

// "AccountID %d: %s", "SubAccountID %d: %s" (without it for sub-account 0 unless aSubAlways),
// "Period: %s" and "TransNum: %s".
QStringList TransactionLines(IAccountNameLookupService& aNames, int32_t aAccountID,
                             int32_t aSubAccountID, TDateTime aPeriod, int32_t aTransNum,
                             bool aSubAlways);
// The same for the record on which aTable stands.
QStringList TransactionLines(IAccountNameLookupService& aNames, ITransactTableBase& aTable,
                             bool aSubAlways);

} // namespace FinCheckText

// The amount as it moves the balance of a transaction of the entry type.
double SignedByEntryAndCategory(TTransEntryType_WithNull aEntryType, TCategoryType aCategoryType,
                                double aAmount);
