#include "accounting/PAcctsP.h"

#include "core/base/MvDate.h"
#include "core/base/MvNumber.h"

TAccountStart::TAccountStart(TPeriodBase_D& aPeriods, TTrans_D& aTrans)
    : FDbPeriod(aPeriods)
    , FDbTrans(aTrans)
{
    FDbPeriod.TableOpen();
    FDbTrans.TableOpen();
}

TAccountStart::~TAccountStart()
{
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
