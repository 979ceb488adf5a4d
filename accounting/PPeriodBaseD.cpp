#include "accounting/PPeriodBaseD.h"

#include "accounting/PTransD.h"
#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"
#include "platform/db/DbTransaction.h"

#include <QDir>

namespace {

const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString KEY3 = QStringLiteral("KEY3");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fBalance = QStringLiteral("Balance_Value");
const QString fReconciled = QStringLiteral("Reconciled");
const QString fClosed = QStringLiteral("Closed");
// The account ID of the row that holds the system start period.
constexpr int16_t SystemStartAccount = 32767;
const QString UpdateLetter = QStringLiteral("B");
const QString NoSystemStart = QStringLiteral("System start period not available");

bool Empty(TDbTable& aTable)
{
    return aTable.Eof() && aTable.Bof();
}

} // namespace

TPeriodBase_D::TPeriodBase_D(const QString& ATableName, const QString& AIndexName,
                             TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(ATableName, AIndexName, AReadWrite, ADatabase)
    , FsigAccount(std::make_unique<TNewSignalClient>())
{
    FsigAccount->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&,
                                          int32_t, const TObjectPtr&) { ReadStartPeriod(); });
    FsigAccount->RegisterKey(QStringLiteral("v4SSC"));
}

std::unique_ptr<TPeriodBase_D> TPeriodBase_D::CreateNewIDAccess(const QString& FileDirectory,
                                                                TReadWrite AReadWrite,
                                                                TDbDatabase* aDatabase)
{
    return std::make_unique<TPeriodBase_D>(
        QDir(FileDirectory).filePath(QStringLiteral("Accper.nx1")), KEY1, AReadWrite, aDatabase);
}

TPeriodBase_D::~TPeriodBase_D()
{
    FsigAccount->UnRegisterKey(QStringLiteral("v4SSC"));
}

void TPeriodBase_D::TableOpen()
{
    TDataAccess::TableOpen();
    ReadStartPeriod();
}

void TPeriodBase_D::Signal(const QString& aKey, int32_t aId)
{
    FsigAccount->ChangeForKey(aKey, UpdateLetter, aId, {});
}

bool TPeriodBase_D::ReadStartPeriod()
{
    TMvTable& table = DB_Table();
    if (!table.Active())
        return true;
    const QString index = table.IndexName();
    try {
        FStart = TDateTime();
        ChangeKeyUsed(KEY1);
        table.FindNearest({SystemStartAccount, 0});
        if (!Empty(table) && table.FieldByName(fAccount).AsInteger() == SystemStartAccount &&
            table.FieldByName(fSubAccount).AsInteger() == 0)
            FStart = DateField(table, fPeriod);
        ChangeKeyUsed(index);
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    return true;
}

void TPeriodBase_D::WriteStartPeriod()
{
    TMvTable& table = DB_Table();
    if (!LegacyAssert(table.State() == TDbDataSetState::dsEdit ||
                          table.State() == TDbDataSetState::dsInsert,
                      QStringLiteral("Period table not in edit mode")))
        return;
    try {
        TDbTransaction transaction(*table.Database());
        if (table.State() == TDbDataSetState::dsEdit) {
            table.Cancel();
            table.Delete();
            table.Insert();
        }
        table.FieldByName(fAccount).SetAsInteger(SystemStartAccount);
        table.FieldByName(fSubAccount).SetAsInteger(0);
        table.FieldByName(fPeriod).SetValue(DateKey(FStart));
        table.Post();
        transaction.Commit();
    } catch (...) {
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        throw;
    }
}

bool TPeriodBase_D::IsAccountRow(int16_t AAccountID)
{
    TMvTable& table = DB_Table();
    return !Empty(table) && !table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID &&
           table.FieldByName(fSubAccount).AsInteger() == 0;
}

void TPeriodBase_D::ReadAccountStart(int16_t AAccountID, TDateTime& VStart,
                                     TAccountInterval& VInterval, TAccountState& VState,
                                     double& VBalance)
{
    VStart = TDateTime();
    VBalance = 0;
    VState = asNotInUse;
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return;
    TMvTable& table = DB_Table();
    ChangeKeyUsed(KEY1);
    table.FindNearest({AAccountID, 0});
    if (!IsAccountRow(AAccountID))
        return;
    if (DateField(table, fPeriod) < FStart)
        table.Next();
    if (!IsAccountRow(AAccountID))
        return;
    VStart = DateField(table, fPeriod);
    VBalance = table.FieldByName(fBalance).AsFloat();
    VState = table.FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
    const TDbBookmark start = table.GetBookmark();
    table.Next();
    if (IsAccountRow(AAccountID))
        VInterval = TAccountInterval(MonthDiff(VStart, DateField(table, fPeriod)));
    table.GotoBookmark(start);
}

void TPeriodBase_D::AppendRow(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                              double ABalance)
{
    TMvTable& table = DB_Table();
    table.Append();
    table.FieldByName(fAccount).SetAsInteger(AAccountID);
    table.FieldByName(fSubAccount).SetAsInteger(ASubAcctID);
    table.FieldByName(fPeriod).SetValue(DateKey(APeriod));
    table.FieldByName(fBalance).SetAsFloat(ABalance);
    table.FieldByName(fReconciled).SetAsBoolean(false);
    table.FieldByName(fClosed).SetAsBoolean(false);
    table.FieldByName(QStringLiteral("Quantity")).Clear();
    table.FieldByName(QStringLiteral("Balance 1")).Clear();
    table.FieldByName(QStringLiteral("Balance 2")).Clear();
    table.Post();
}

void TPeriodBase_D::WriteAccountStart(int16_t AAccountID, TDateTime AStart, double ABalance,
                                      int16_t SACID, int aForceInterval)
{
    int interval = 1;
    {
        TDbTable accounts(DB_Table().Database());
        accounts.SetTableName(QStringLiteral("Accounts"));
        accounts.SetIndexName(QStringLiteral("Key1"));
        accounts.Open();
        if (accounts.FindKey({AAccountID}))
            interval = accounts.FieldByName(QStringLiteral("Account Interval")).AsInteger();
    }
    if (aForceInterval > 0)
        interval = aForceInterval;
    interval = std::max(1, interval);

    TDateTime oldStart;
    TAccountInterval oldInterval = 0;
    TAccountState oldState = asUnknown;
    double oldBalance = 0;
    ReadAccountStart(AAccountID, oldStart, oldInterval, oldState, oldBalance);

    TMvTable& table = DB_Table();
    try {
        TDbTransaction transaction(*table.Database());
        ChangeKeyUsed(KEY1);
        table.FindNearest({AAccountID});
        while (!table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID)
            table.Delete();
        const bool atSystemStart = AStart == FStart;
        const int rows = atSystemStart ? 3 : 2;
        TDateTime period = atSystemStart ? AStart.IncMonth(-interval) : AStart;
        for (int row = 0; row < rows; ++row, period = period.IncMonth(interval))
            if (!FindKey(KEY1, {AAccountID, SACID, DateKey(period)}))
                AppendRow(AAccountID, SACID, period, row == rows - 2 ? ABalance : 0);
        transaction.Commit();
    } catch (...) {
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        throw;
    }
    Signal(oldStart.Value() == 0 ? QStringLiteral("v4AO") : QStringLiteral("v4ASC"), AAccountID);
}

bool TPeriodBase_D::ReadAccountCurrent(int16_t AAccountID, TDateTime& VCurrent,
                                       TAccountInterval& VInterval, double& VBalance)
{
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return false;
    VCurrent = TDateTime();
    VBalance = 0;
    try {
        ChangeKeyUsed(KEY1);
        SetRange({AAccountID, 0}, {AAccountID, 0, DateKey(TDateTime::EncodeDate(3000, 12, 31))});
        TMvTable& table = DB_Table();
        table.Last();
        if (Empty(table)) {
            CancelRange();
            return false;
        }
        const TDateTime next = DateField(table, fPeriod);
        table.Prior();
        const TDbBookmark current = table.GetBookmark();
        CancelRange();
        table.GotoBookmark(current);
        const TDateTime date = DateField(table, fPeriod);
        if (date < FStart)
            return LegacyAssert(
                false, QStringLiteral("Invalid current period - account ID %1").arg(AAccountID));
        if (!IsAccountRow(AAccountID))
            return LegacyAssert(
                false, QStringLiteral("Missing current period - account ID %1").arg(AAccountID));
        VCurrent = date;
        VInterval = TAccountInterval(MonthDiff(date, next));
        VBalance = table.FieldByName(fBalance).AsFloat();
        return true;
    } catch (const std::exception& e) {
        CancelRange();
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
}

bool TPeriodBase_D::ReadPeriod(int16_t AAccountID, TDateTime APeriod, TAccountInterval& VInterval,
                               double& VBalance)
{
    VBalance = 0;
    VInterval = 0;
    if (!FindKey(KEY1, {AAccountID, 0, DateKey(APeriod)}))
        return false;
    TMvTable& table = DB_Table();
    VBalance = table.FieldByName(fBalance).AsFloat();
    table.Next();
    if (IsAccountRow(AAccountID))
        VInterval = TAccountInterval(MonthDiff(APeriod, DateField(table, fPeriod)));
    return true;
}

bool TPeriodBase_D::ReadPeriodForMonth(int16_t AAccountID, TDateTime AMonth, TDateTime& VPeriod)
{
    VPeriod = TDateTime();
    TMvTable& table = DB_Table();
    ChangeKeyUsed(KEY1);
    table.FindNearest({AAccountID, 0, DateKey(AMonth)});
    if (IsAccountRow(AAccountID)) {
        if (AMonth >= DateField(table, fPeriod)) {
            VPeriod = DateField(table, fPeriod);
            return true;
        }
        table.Prior();
        if (table.Bof() || !IsAccountRow(AAccountID))
            return false;
        VPeriod = DateField(table, fPeriod);
        return true;
    }
    // Past the account's last row: the month may lie in its next period.
    SetRange({AAccountID, 0}, {AAccountID, 0});
    table.Last();
    bool found = false;
    if (!Empty(table)) {
        const TDateTime last = DateField(table, fPeriod);
        table.Prior();
        const TDateTime before = DateField(table, fPeriod);
        VPeriod = last;
        found = AMonth >= last && AMonth < last.IncMonth(MonthDiff(before, last));
    }
    CancelRange();
    return found;
}

bool TPeriodBase_D::ReadFollowingPeriod(int16_t AAccountID, TDateTime& VPeriod,
                                        TAccountInterval& VInterval, double& VBalance)
{
    VBalance = 0;
    VInterval = 0;
    TMvTable& table = DB_Table();
    if (IsAccountRow(AAccountID) && DateField(table, fPeriod) == VPeriod) {
        table.Next();
    } else {
        ChangeKeyUsed(KEY1);
        table.FindNearest({AAccountID, 0, DateKey(TDateTime(VPeriod.Value() + 1))});
    }
    if (!IsAccountRow(AAccountID))
        return false;
    VBalance = table.FieldByName(fBalance).AsFloat();
    VPeriod = DateField(table, fPeriod);
    const TDbBookmark found = table.GetBookmark();
    table.Next();
    if (IsAccountRow(AAccountID)) {
        VInterval = TAccountInterval(MonthDiff(VPeriod, DateField(table, fPeriod)));
        table.GotoBookmark(found);
    }
    return true;
}

bool TPeriodBase_D::ChangeCurrentPeriods(int16_t AAccountID,
                                         const std::function<void(TDateTime)>& aChange)
{
    TDateTime current;
    TAccountInterval interval = 0;
    double balance = 0;
    if (!ReadAccountCurrent(AAccountID, current, interval, balance))
        return false;
    TMvTable& table = DB_Table();
    try {
        TDbTransaction transaction(*table.Database());
        aChange(current);
        transaction.Commit();
    } catch (const std::exception& e) {
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    Signal(QStringLiteral("v4AC"), AAccountID);
    return true;
}

bool TPeriodBase_D::ChangeNextPeriod(int16_t AAccountID, TAccountInterval AInterval)
{
    return ChangeCurrentPeriods(AAccountID, [this, AAccountID, AInterval](TDateTime aCurrent) {
        TMvTable& table = DB_Table();
        table.Next();
        if (!IsAccountRow(AAccountID))
            throw EQvException(
                QStringLiteral("Missing current period - account ID %1").arg(AAccountID));
        table.Delete();
        AppendRow(AAccountID, 0, aCurrent.IncMonth(AInterval), 0);
    });
}

void TPeriodBase_D::ReadGSTDivisor(int16_t AAccountID, TDateTime APeriod, double& VDivisor)
{
    VDivisor = 1;
    if (FindKey(KEY1, {AAccountID, 0, DateKey(APeriod)}))
        VDivisor = DB_Table().FieldByName(QStringLiteral("Balance 1")).AsFloat();
}

bool TPeriodBase_D::WriteGSTDivisor(int16_t AAccountID, TDateTime APeriod, double ADivisor)
{
    if (!FindKey(KEY1, {AAccountID, 0, DateKey(APeriod)}))
        return false;
    TMvTable& table = DB_Table();
    table.Edit();
    table.FieldByName(QStringLiteral("Balance 1")).SetAsFloat(ADivisor);
    table.Post();
    return true;
}

bool TPeriodBase_D::OpenNextPeriod(int16_t AAccountID, TAccountInterval AInterval, double ABalance)
{
    return ChangeCurrentPeriods(AAccountID, [this, AAccountID, AInterval, ABalance](TDateTime) {
        TMvTable& table = DB_Table();
        table.Edit();
        table.FieldByName(fReconciled).SetAsBoolean(true);
        table.Post();
        table.Next();
        if (!IsAccountRow(AAccountID)) {
            LegacyAssert(false,
                         QStringLiteral("Missing current period - account ID %1").arg(AAccountID));
            return;
        }
        const TDateTime next = DateField(table, fPeriod);
        table.Edit();
        table.FieldByName(fBalance).SetAsFloat(ABalance);
        table.Post();
        AppendRow(AAccountID, 0, next.IncMonth(AInterval), 0);
    });
}

bool TPeriodBase_D::MakePeriodCurrent(int16_t AAccountID, TDateTime APeriod)
{
    TMvTable& table = DB_Table();
    try {
        TDbTransaction transaction(*table.Database());
        if (FindKey(KEY1, {AAccountID, 0, DateKey(APeriod)})) {
            table.Edit();
            table.FieldByName(fReconciled).SetAsBoolean(false);
            table.Post();
            table.Next();
            if (!IsAccountRow(AAccountID))
                return false;
            table.Edit();
            table.FieldByName(fBalance).SetAsFloat(0);
            table.FieldByName(fReconciled).SetAsBoolean(false);
            table.Post();
            table.Next();
            while (!table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID)
                table.Delete();
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    Signal(QStringLiteral("v4AC"), AAccountID);
    return true;
}

TDateTime TPeriodBase_D::NextPeriod(int16_t AAcctID)
{
    ChangeKeyUsed(KEY1);
    SetRange({AAcctID}, {AAcctID});
    TMvTable& table = DB_Table();
    table.Last();
    const TDateTime result = Empty(table) ? TDateTime() : DateField(table, fPeriod);
    CancelRange();
    return result;
}

TDateTime TPeriodBase_D::EdgePeriodOnKey3(int16_t AAccountID, bool ALast)
{
    ChangeKeyUsed(KEY3);
    SetRange({AAccountID}, {AAccountID});
    TMvTable& table = DB_Table();
    ALast ? table.Last() : table.First();
    const TDateTime result =
        Empty(table) ? TDateTime() : FirstDayOfMonth(DateField(table, fPeriod));
    CancelRange();
    return result;
}

TDateTime TPeriodBase_D::PeriodStart(int16_t AAccountID)
{
    return EdgePeriodOnKey3(AAccountID, false);
}

TDateTime TPeriodBase_D::PeriodMostRecent(int16_t AAccountID)
{
    return EdgePeriodOnKey3(AAccountID, true);
}

bool TPeriodBase_D::PeriodExists(int16_t AAccountID)
{
    return PeriodStart(AAccountID).Value() != 0;
}

bool TPeriodBase_D::CloseAccount(int16_t AAccountID, bool AClose)
{
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 0;
    ReadAccountStart(AAccountID, start, interval, state, balance);
    if (state == asNotInUse)
        return false;
    TMvTable& table = DB_Table();
    table.Edit();
    table.FieldByName(fClosed).SetAsBoolean(AClose);
    table.Post();
    Signal(AClose ? QStringLiteral("v4ACL") : QStringLiteral("v4AO"), AAccountID);
    return true;
}
