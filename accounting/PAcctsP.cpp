#include "accounting/PAcctsP.h"

#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvNumber.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/Qv.Globals.h"

namespace {

const QStringList AccountStartKeys = {
    QStringLiteral("v4ASC"), QStringLiteral("v4SAS"), QStringLiteral("v4AO"),
    QStringLiteral("v4ACL"), QStringLiteral("v4SAO"), QStringLiteral("v4SACL"),
    QStringLiteral("rACO"),  QStringLiteral("rACSC"), QStringLiteral("rSAO"),
    QStringLiteral("rSASC"), QStringLiteral("v4AC")};

} // namespace

TAccountStart::TAccountStart(TPeriodBase_D& aPeriods, TTrans_D& aTrans)
    : FsigAccount(std::make_unique<TNewSignalClient>())
    , FDbPeriod(aPeriods)
    , FDbTrans(aTrans)
{
    FDbPeriod.TableOpen();
    FDbTrans.TableOpen();
    FsigAccount->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString& aText, int32_t aId,
               const TObjectPtr&) { AccountSignalChange(aKey, aText, aId); });
    for (const QString& key : AccountStartKeys)
        FsigAccount->RegisterKey(key);
}

void TAccountStart::AccountSignalChange(const QString& aKey, const QString&, int32_t aId)
{
    if (F_ID == 0)
        return;
    static const QStringList accountStart = {"v4ASC", "rACSC"},
                             subAccountStart = {"v4SAS", "rSASC"},
                             accountOpen = {"v4AO", "v4ACL", "rACO"},
                             subAccountOpen = {"v4SAO", "v4SACL", "rSAO"};
    const bool forAccount = aId == F_ID;
    const bool forSubAccount = FSubAccountID != 0 && aId == FSubAccountID;
    if ((forAccount && accountStart.contains(aKey)) ||
        (forSubAccount && subAccountStart.contains(aKey))) {
        ReadStartValues();
        ReadCurrentPeriod();
    } else if ((forAccount && accountOpen.contains(aKey)) ||
               (forSubAccount && subAccountOpen.contains(aKey))) {
        ReadStartValues();
    }
}

TAccountStart::~TAccountStart()
{
    for (const QString& key : AccountStartKeys)
        FsigAccount->UnRegisterKey(key);
    try {
        FDbTrans.TableClose();
        FDbPeriod.TableClose();
    } catch (...) {
    }
}

void TAccountStart::ClearFields()
{
    F_ID = 0;
    FSubAccountID = 0;
    FFirstPeriod = TDateTime();
}

void TAccountStart::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    ClearFields();
    F_ID = AAccountID;
    FSubAccountID = ASubAcctID;
}

bool TAccountStart::TransactionsEntered()
{
    FDbTrans.ChangeKeyUsed(QStringLiteral("KEY3"));
    return FSubAccountID == 0 ? FDbTrans.TransactionsEnteredForAccount(F_ID)
                              : FDbTrans.TransactionsEnteredForSubAccount(F_ID, FSubAccountID);
}

int TAccountStart::CurrentPeriodNumber() const
{
    const int months = MonthDiff(FFirstPeriod, FCurrentPeriod);
    if (months < 1)
        return 1;
    if (months < FCurrentInterval)
        return 2;
    return (months - FFirstInterval) / std::max<int>(1, FCurrentInterval) + 2;
}

void TAccountFinancial::ClearFields()
{
    TAccountStart::ClearFields();
    FFirstBalance = 0;
    FCurrentPeriod = TDateTime();
    FSelectedPeriod = TDateTime();
    FFirstInterval = FCurrentInterval = FSelectedInterval = 1;
}

void TAccountFinancial::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountStart::InitSubAccount(AAccountID, ASubAcctID);
    ReadStartValues();
}

void TAccountFinancial::ReadStartValues()
{
    if (!SystemHasBeenStarted())
        return;
    FDbPeriod.ReadAccountStart(F_ID, FFirstPeriod, FFirstInterval, FState, FFirstBalance);
}

void TAccountFinancial::SetMonthCountInPeriod(int16_t aValue)
{
    FMonthCount = aValue;
    FMonthInPeriod = aValue <= 1 ? FSelectedPeriod : FSelectedPeriod.IncMonth(aValue - 1);
}

void TAccountFinancial::AccumulateTransaction(TDbTable& ATransTable)
{
    const auto type = TAccountType(ATransTable.FieldByName(QStringLiteral("Type")).AsInteger());
    FEventVar_ClosingBal =
        RoundDecimal(FEventVar_ClosingBal +
                         SignAmountForTypeCode(
                             type, ATransTable.FieldByName(QStringLiteral("Amount")).AsFloat()),
                     4);
}

namespace {

void ShowInformation(const QString& aTitle, const QString& aText)
{
    TQvMessageService::Show(
        [aTitle, aText](IQvMessageService& aService) { aService.ProductInfoMsgEx(aTitle, aText); });
}

// The currency string, then the amount with thousands separators and two decimals; a minus
// before both below zero.
QString ClosingBalanceText(double aBalance)
{
    const TFormatSettings settings = TQvLocaleFactory::GetQvLocale()->FormatSettings();
    QString number = QLocale::c().toString(std::abs(aBalance), 'f', 2);
    number.replace(QLatin1Char(','), QChar(0x1))
        .replace(QLatin1Char('.'), settings.DecimalSeparator)
        .replace(QChar(0x1), settings.ThousandSeparator);
    return (aBalance < 0 ? QStringLiteral("-") : QString()) + settings.CurrencyString + number;
}

QString MonthYear(TDateTime aDate)
{
    QString text;
    MonthYearText(false, aDate, text);
    return text;
}

} // namespace

bool TAccountFinancial::CloseAccount(bool AClose)
{
    if (fArchiving || !AClose)
        return StoreClose(AClose);
    if (!LegacyAssert(PeriodIsCurrent(),
                      QStringLiteral("Can only close an a/c from the most recent month")) ||
        !LegacyAssert(FCurrentInterval == 1 || FMonthInPeriod == LastMonthInCurrentPeriod(),
                      QStringLiteral("Can only close an a/c from the most recent month")))
        return false;
    double balance = 0;
    TDateTime lastMonth;
    GetClosingBalanceWithFuture(balance, lastMonth);
    if (IsNearZero(balance) && !(lastMonth > LastMonthInCurrentPeriod()))
        return StoreClose(true);
    if (IsNearZero(balance))
        ShowInformation(
            QStringLiteral("Account has future transactions - cannot close"),
            QStringLiteral("The current period is %1 but a transaction is entered in %2")
                .arg(PeriodMonthsText(FCurrentInterval, false, FCurrentPeriod),
                     MonthYear(lastMonth)));
    else
        ShowInformation(QStringLiteral("Account must balance to zero before closing"),
                        QStringLiteral("Closing balance is %1 in %2")
                            .arg(ClosingBalanceText(balance), MonthYear(lastMonth)));
    return false;
}

bool TAccountReconciled::CloseAccount(bool AClose)
{
    if (!AClose || IsNearZero(FCurrentOpeningBal) || fArchiving)
        return TAccountFinancial::CloseAccount(AClose);
    ShowInformation(QStringLiteral("Cannot close the account"),
                    QStringLiteral("The account must be reconciled with a zero balance before "
                                   "closing."));
    return false;
}

void TAccountReconciled::AccountSignalChange(const QString& aKey, const QString& aText, int32_t aId)
{
    TAccountFinancial::AccountSignalChange(aKey, aText, aId);
    if (aKey == QLatin1String("v4AC") && F_ID != 0 && aId == F_ID && aText != QLatin1String("F") &&
        SystemHasBeenStarted())
        ReadCurrentPeriod();
}

void TAccountReconciled::ClearFields()
{
    TAccountFinancial::ClearFields();
    FCurrentOpeningBal = 0;
    FSelectedOpeningBal = 0;
}

void TAccountReconciled::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (ReadCurrentPeriod())
        ReadSelectedPeriod(FCurrentPeriod);
}

bool TAccountReconciled::InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (!ReadCurrentPeriod())
        return false;
    return ReadSelectedPeriod(APeriod);
}

bool TAccountReconciled::ReadCurrentPeriod()
{
    if (!SystemHasBeenStarted() || FState == asNotInUse)
        return false;
    return FDbPeriod.ReadAccountCurrent(F_ID, FCurrentPeriod, FCurrentInterval, FCurrentOpeningBal);
}

bool TAccountReconciled::ReadSelectedPeriod(TDateTime APeriod)
{
    FSelectedPeriod = APeriod;
    FMonthInPeriod = APeriod;
    FMonthCount = 1;
    TAccountInterval interval = 0;
    const bool found = FDbPeriod.ReadPeriod(F_ID, APeriod, interval, FSelectedOpeningBal);
    FSelectedInterval = found && interval == 0 ? FCurrentInterval : std::max<int>(1, interval);
    return found;
}

void TAccountReconciled::AccumulateTransaction(TDbTable& ATransTable)
{
    TAccountFinancial::AccumulateTransaction(ATransTable);
    if (TransOnGetRecord)
        TransOnGetRecord(ATransTable);
}

double TAccountReconciled::Sum(double aOpening, const std::function<void()>& aWalk)
{
    if (FState == asNotInUse)
        return 0;
    FEventVar_ClosingBal = aOpening;
    FDbTrans.SetOnGetTransaction([this](TDbTable& aTable) { AccumulateTransaction(aTable); });
    try {
        aWalk();
    } catch (...) {
        FDbTrans.SetOnGetTransaction({});
        throw;
    }
    FDbTrans.SetOnGetTransaction({});
    return FEventVar_ClosingBal;
}

void TAccountReconciled::AddMonths(TDateTime aStart, int aCount, bool aCleared)
{
    if (FSelectedInterval < 2)
        return;
    for (int month = 0; month < aCount; ++month) {
        const TDateTime period = aStart.IncMonth(month);
        aCleared ? FDbTrans.GetPeriodCleared(F_ID, 0, period) : FDbTrans.GetPeriod(F_ID, 0, period);
    }
}

double TAccountReconciled::ClosingBalance()
{
    if (PeriodIsPastUncleared())
        return Sum(FFirstBalance, [this] { FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod); });
    if (PeriodIsOneAfterCurrent())
        return Sum(FCurrentOpeningBal, [this] {
            FDbTrans.GetPrevious(F_ID, 0, FCurrentPeriod);
            AddMonths(FCurrentPeriod, FCurrentInterval - 1, false);
            FDbTrans.GetPeriod(F_ID, 0, FCurrentPeriod.IncMonth(FCurrentInterval - 1));
            if (FCurrentInterval > 1)
                AddMonths(FSelectedPeriod, FMonthCount - 1, false);
            FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod);
        });
    return Sum(FSelectedOpeningBal, [this] {
        FDbTrans.GetPrevious(F_ID, 0, FSelectedPeriod);
        AddMonths(FSelectedPeriod, FMonthCount - 1, false);
        FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod);
    });
}

double TAccountReconciled::ClosingReconciledBalance()
{
    if (PeriodIsPastUncleared())
        return Sum(FFirstBalance, [this] { FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod); });
    if (PeriodIsOneAfterCurrent())
        return Sum(FCurrentOpeningBal, [this] {
            FDbTrans.GetPeriodCleared(F_ID, 0, FCurrentPeriod.IncMonth(FCurrentInterval - 1));
            if (FCurrentInterval > 1)
                AddMonths(FSelectedPeriod, FMonthCount - 1, true);
            FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod);
        });
    return Sum(FSelectedOpeningBal, [this] {
        AddMonths(FSelectedPeriod, FMonthCount - 1, true);
        FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod);
    });
}

double TAccountReconciled::CurrentClosingBalance()
{
    return Sum(FCurrentOpeningBal, [this] {
        FDbTrans.GetPrevious(F_ID, 0, FCurrentPeriod);
        AddMonths(FCurrentPeriod, FSelectedInterval - 1, false);
        FDbTrans.GetPeriod(F_ID, 0, FCurrentPeriod.IncMonth(FSelectedInterval - 1));
    });
}

void TAccountReconciled::GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth)
{
    ABalance = 0;
    if (FState == asNotInUse)
        return;
    const double current = CurrentClosingBalance();
    ABalance = Sum(current, [this, &ALastMonth] {
        FDbTrans.GetAllFuture(F_ID, 0, FCurrentPeriod.IncMonth(FSelectedInterval - 1), ALastMonth);
    });
}

bool TAccountReconciled::OpenNextPeriod(TAccountInterval AInterval, double ABalance)
{
    const TDateTime selected = FSelectedPeriod;
    if (!FDbPeriod.OpenNextPeriod(F_ID, AInterval, ABalance))
        return false;
    return ReadCurrentPeriod() && ReadSelectedPeriod(selected);
}

bool TAccountReconciled::MakePeriodCurrent(TDateTime APeriod)
{
    if (!FDbPeriod.MakePeriodCurrent(F_ID, APeriod))
        return false;
    return ReadCurrentPeriod() && ReadSelectedPeriod(APeriod);
}

QString TAccountReconciled::NextEFTBatch()
{
    const QString last = FDbTrans.NextEFTBatch(F_ID);
    if (last.trimmed().isEmpty())
        return QStringLiteral("AA");
    if (last.size() < 2)
        return last;
    QChar first = last.at(0);
    QChar second = last.at(1);
    if (first > QLatin1Char('Y') && second > QLatin1Char('Y'))
        return last.left(2);
    if (second >= QLatin1Char('Z')) {
        second = QLatin1Char('A');
        first = QChar(first.unicode() + 1);
    } else {
        second = QChar(second.unicode() + 1);
    }
    return QString(first) + second;
}
