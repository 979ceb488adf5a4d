#pragma once

// Small routines that many subsystems call: tests on a folder that may hold a dataset, the
// legacy identity-file swap of the upgrade, date, period and trading-term texts, bank-number
// edit masks, the standard physical movement types, which program of the family runs, the
// locale's format settings, and whether a task needing the dataset to itself may run.

#include "core/base/MvDateTime.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvLocaleTypesX.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbTypes.h"

#include <QString>
#include <QStringList>

class TNewSignalClient;

// What a folder holds, as DatasetFolderKind answers.
enum TDatasetFolderKind : uint8_t {
    dfkMissing = 0,      // the folder does not exist
    dfkEmpty = 1,        // no files
    dfkOtherFiles = 2,   // files, but no dataset marker
    dfkVersion5 = 3,     // "INIT.MCJ"
    dfkVersion6 = 4,     // "IDENT.QRL"
    dfkVersion7 = 5,     // "IDENT7.QRL"
    dfkLegacyIdFile = 6, // "Id.qvn" or "Id.qvf" (or a current dataset under a program below 6)
    dfkCurrent = 7       // the dataset file holds the identity table
};

// Whether the folder's dataset file holds the table (a folder holds a dataset when it does).
bool FolderDatabaseHoldsTable(const QString& aFolder, const QString& aTableName);

int DatasetFolderKind(const QString& aFolder);
bool IsDatasetFolder(const QString& aFolder);
// True when the folder may not hold data; unless silent, tells the user why.
bool IsInvalidDataFolder(const QString& aFolder, TDbServerMode aServerMode, bool aSilent);
bool FoldersAccessible(const QString& aFirst, const QString& aSecond, bool aSilent);
// In the dataset's folder: true renames "Id.qvn" to "Id-old.qvn", false renames it back.
bool RenameLegacyIdFile(const QString& aFolder, bool aToOld);
QString FileNameWithoutPathAndExt(const QString& aPath);

// For a date other than 0, the locale's short month name and the year; for 0 the output is
// left as it was.
void MonthYearText(bool aYearFirst, TDateTime aDate, QString& aText);
QString DateRangeText(bool aArrow, TDateTime aFirst, TDateTime aSecond);
QString PeriodMonthsText(int aMonths, bool aShortYear, TDateTime aDate);
QString TradingTermsText(TTradingTermsSet aTerms, const QString& aPrefix);
QString BankAccountEditMask(uint16_t aCountryCode);
QString BankBranchEditMask(uint16_t aCountryCode);
QString LeftChars(const QString& aText, int aCount);
// 1-based position of the last occurrence, 0 when none.
int LastPos(const QString& aSub, const QString& aText);
// Every character outside 0-9, A-Z, a-z and codes 161-255 becomes "_".
QString SafeNameChars(const QString& aText);
// The technical message box: the message, and the detail folded under "Technical".
void ShowTechnicalMessage(const QString& aMessage, const QString& aDetail, TQvMsgType aKind,
                          const QString& aCaption);

bool BalanceIsCreditForType(TAccountType aType, double aAmount);
// Fills the record for standard movement types 1 to 32; any other number leaves it alone.
void PhysicalMovementTypeInfo(int aType, TMovementTypeRec& aRec);

// Whether the running program is the family's budget program; its file names come from the
// computer-wide option "BudgetExecutables" of section "Program" (separated by ";").
bool IsBudgetExecutable();
// A parameter from the second on that, less its first character, is "OIAPIU".
bool HasOIAPIUSwitch();
bool HasOIAPIUSwitch(const QStringList& aArguments);
// The start-up switch "S" (any switch sign, any letter case), placed as "OIAPIU" is.
bool SwitchSGiven();
bool SwitchSGiven(const QStringList& aArguments);

// The open dataset's locale format, or the user's default locale's before one is open.
void LocaleFormatSettings(TFormatSettings& aSettings);

// Whether a task that needs the dataset to itself may run now.
bool DatabaseReorganiseAllowed(TNewSignalClient* aSignalClient);
QString ExclusiveAccessTaskMessage(const QString& aTaskName);
