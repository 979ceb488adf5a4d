/*
 * Keeps the period rows of accounts and sub-accounts in one table, where an account's own rows
 * carry sub-account 0. A period there runs up to the date of the next row, so the last row only
 * marks where the current period ends and the row before it is the current one; for sub-accounts
 * the last row itself is current. One special row holds the system start period, cached in FStart
 * when the table opens and reread on a signal. The methods share one table cursor: finders leave
 * it on a row, and helpers such as SetField and SetClosed write to whatever row it stands on. Most
 * changes run in a transaction and are announced through Signal afterwards, so that listeners
 * don't read uncommitted rows.
 */
#include "accounting/PPeriodBaseD.h"

#include "accounting/PAccSubD.h"
#include "accounting/PTransD.h"
#include "accounting/PUnitsP.h"
#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusStoredProc.h"
#include "platform/db/DbTransaction.h"

#include <QDir>

namespace {

// Searches on KEY1 pass account, sub-account and period in that order. A shorter list of values
// matches on the leading fields, so an account ID alone reaches the first row of that account.
const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString KEY3 = QStringLiteral("KEY3");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fBalance = QStringLiteral("Balance_Value");
const QString fReconciled = QStringLiteral("Reconciled");
const QString fClosed = QStringLiteral("Closed");
const QString fQuantity = QStringLiteral("Quantity");
const QString fBalance1 = QStringLiteral("Balance 1");
const QString fBalance2 = QStringLiteral("Balance 2");
// The account ID of the row that holds the system start period.
constexpr int16_t SystemStartAccount = 32767;
const QString UpdateLetter = QStringLiteral("B");
const QString NoSystemStart = QStringLiteral("System start period not available");

// Both ends are true at once only when the table, or the range set on it, has no rows. Eof alone
// would also be true after stepping past the last row.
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
    // The handler captures this object, so the destructor has to unregister the key. Until then
    // the signal makes ReadStartPeriod refresh FStart without the table being reopened.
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

// The base class must open the table first, because ReadStartPeriod returns without reading when
// the table is not active and FStart would keep its old value.
void TPeriodBase_D::TableOpen()
{
    TDataAccess::TableOpen();
    ReadStartPeriod();
}

// Opens are counted, so the units are dropped only when the last one is closed. Units() builds
// them again on demand; a reference it gave out earlier is no longer valid after that.
void TPeriodBase_D::TableClose()
{
    TDataAccess::TableClose();
    if (OpenCount() == 0)
        FUnits.reset();
}

void TPeriodBase_D::Signal(const QString& aKey, int32_t aId)
{
    FsigAccount->ChangeForKey(aKey, UpdateLetter, aId, {});
}

// Looks up the special row and caches its date in FStart; a zero date means no system start has
// been set. A closed table counts as success and leaves FStart as it was. False is returned only
// after an exception, which is handled here and not passed on.
bool TPeriodBase_D::ReadStartPeriod()
{
    TMvTable& table = DB_Table();
    if (!table.Active())
        return true;
    // The lookup needs KEY1, but the caller may be working on another index, so its name is kept
    // and set again afterwards. The cursor position is not restored.
    const QString index = table.IndexName();
    try {
        FStart = TDateTime();
        ChangeKeyUsed(KEY1);
        table.FindNearest({SystemStartAccount, 0});
        // FindNearest may stop on a different row when there is no exact match, so both IDs are
        // checked before the date is taken.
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

// Stores FStart in the system start row. The caller must have set FStart and put the table in edit
// or insert mode; in edit mode the cursor must be on the existing system start row, since that row
// is deleted.
void TPeriodBase_D::WriteStartPeriod()
{
    TMvTable& table = DB_Table();
    if (!LegacyAssert(table.State() == TDbDataSetState::dsEdit ||
                          table.State() == TDbDataSetState::dsInsert,
                      QStringLiteral("Period table not in edit mode")))
        return;
    try {
        TDbTransaction transaction(*table.Database());
        // An edit is turned into a delete and an insert, so both modes go on with a new row. The
        // pending edit is cancelled before the row under it can be deleted.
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
        // A failed Post leaves the table in edit or insert mode, which would get in the way of the
        // next use of the shared cursor. The exception still goes to the caller.
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        throw;
    }
}

// Tells whether the cursor is on a row of this account and sub-account. The empty and end tests
// come first, so no field is read without a row behind it.
bool TPeriodBase_D::IsPairRow(int16_t AAccountID, int16_t ASubAcctID)
{
    TMvTable& table = DB_Table();
    return !Empty(table) && !table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID &&
           table.FieldByName(fSubAccount).AsInteger() == ASubAcctID;
}

// Finds the first period of the account on or after the system start. On success the cursor stays
// on that row, which CloseAccount and WriteAccountOpeningBalance rely on for their writes.
// VInterval is set only when a further row follows, so callers should give it a value beforehand.
void TPeriodBase_D::ReadAccountStart(int16_t AAccountID, TDateTime& VStart,
                                     TAccountInterval& VInterval, TAccountState& VState,
                                     double& VBalance)
{
    VStart = TDateTime();
    VBalance = 0;
    VState = asNotInUse;
    // Without a system start the state stays asNotInUse, which makes the methods that write
    // through StartState leave the table alone.
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return;
    TMvTable& table = DB_Table();
    ChangeKeyUsed(KEY1);
    table.FindNearest({AAccountID, 0});
    if (!IsAccountRow(AAccountID))
        return;
    // An account that starts with the system has an extra row one interval earlier, written by
    // WriteAccountStart. With FStart at 1 July and rows for 1 June, 1 July and 1 August, June is
    // skipped, July is the start and August gives an interval of 1.
    if (DateField(table, fPeriod) < FStart)
        table.Next();
    if (!IsAccountRow(AAccountID))
        return;
    VStart = DateField(table, fPeriod);
    VBalance = table.FieldByName(fBalance).AsFloat();
    VState = table.FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
    // The interval can only be read from the next row, so the place is marked and the cursor
    // brought back for callers that write to the start row.
    const TDbBookmark start = table.GetBookmark();
    table.Next();
    if (IsAccountRow(AAccountID))
        VInterval = TAccountInterval(MonthDiff(VStart, DateField(table, fPeriod)));
    table.GotoBookmark(start);
}

// Adds one open, unreconciled row and leaves the three optional value fields null. After Post the
// cursor is on the new row, so callers can go on to fill in more fields. It opens no transaction
// and sends no signal.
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

// Replaces all rows of the account with a fresh start. The interval comes from the Accounts table
// unless aForceInterval is above 0, and is 1 if no account is found.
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
    // An interval of 0 or less would give the new rows equal or falling dates, so it is raised to
    // 1.
    interval = std::max(1, interval);

    TDateTime oldStart;
    TAccountInterval oldInterval = 0;
    TAccountState oldState = asUnknown;
    double oldBalance = 0;
    // The old start has to be read before the rows are deleted, because it decides at the end
    // whether the account is announced as opened or as having a changed start.
    ReadAccountStart(AAccountID, oldStart, oldInterval, oldState, oldBalance);

    TMvTable& table = DB_Table();
    try {
        TDbTransaction transaction(*table.Database());
        ChangeKeyUsed(KEY1);
        // The search and the loop look at the account ID alone, so rows of every sub-account go
        // too. Delete brings the next row under the cursor, so the loop needs no Next.
        table.FindNearest({AAccountID});
        while (!table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID)
            table.Delete();
        // A start equal to the system start gets an additional row one interval earlier, the one
        // ReadAccountStart steps over.
        const bool atSystemStart = AStart == FStart;
        const int rows = atSystemStart ? 3 : 2;
        TDateTime period = atSystemStart ? AStart.IncMonth(-interval) : AStart;
        // The balance goes to the second-last row, which is the start date in both cases. With
        // interval 3 and a start of 1 July equal to FStart, the rows are 1 April with 0, 1 July
        // with ABalance and 1 October with 0. For a later start of 1 August with interval 1 they
        // are 1 August with ABalance and 1 September with 0.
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

// Finds the current period as the second-last row of sub-account 0, the last row being the start
// of the period after it. On success the cursor is on the current row with no range set, which
// ChangeCurrentPeriods depends on. VInterval is written only on success.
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
        // The bookmark carries the position across CancelRange, so that callers can step to
        // neighbouring rows on the full table.
        const TDbBookmark current = table.GetBookmark();
        CancelRange();
        table.GotoBookmark(current);
        const TDateTime date = DateField(table, fPeriod);
        // A current period before the system start means the account's rows don't fit together, so
        // it is reported and refused rather than returned.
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

// Needs a row dated exactly APeriod. The interval is taken from the row after it and stays 0 when
// the account has none. The cursor is left on that following row, not on the period found.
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

// Finds the period that contains AMonth, which need not be a period's own date. With quarterly
// rows at 1 January, 1 April and 1 July, a search for 1 May lands on July and steps back to April.
bool TPeriodBase_D::ReadPeriodForMonth(int16_t AAccountID, TDateTime AMonth, TDateTime& VPeriod)
{
    VPeriod = TDateTime();
    TMvTable& table = DB_Table();
    ChangeKeyUsed(KEY1);
    table.FindNearest({AAccountID, 0, DateKey(AMonth)});
    if (IsAccountRow(AAccountID)) {
        // FindNearest does not stop before the date asked for, so this holds when the month is
        // itself the start of a period.
        if (AMonth >= DateField(table, fPeriod)) {
            VPeriod = DateField(table, fPeriod);
            return true;
        }
        // The nearest row is later than the month, so the period holding the month is the one
        // before. If that row belongs to another account, the month lies before the account's
        // first period.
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
        // The last period has no following row to end it, so it is given the length of the one
        // before. With last rows at 1 April and 1 July the length is 3 months, so August is found
        // and October is not. A single row gives a length of 0 and finds nothing. VPeriod holds
        // the last date even when the result is false.
        found = AMonth >= last && AMonth < last.IncMonth(MonthDiff(before, last));
    }
    CancelRange();
    return found;
}

// Moves VPeriod on to the account's next period, so it can be called again and again to walk
// through them. When there is no later row it returns false and leaves VPeriod unchanged.
bool TPeriodBase_D::ReadFollowingPeriod(int16_t AAccountID, TDateTime& VPeriod,
                                        TAccountInterval& VInterval, double& VBalance)
{
    VBalance = 0;
    VInterval = 0;
    TMvTable& table = DB_Table();
    // If the cursor is already on the given period, one step is enough; otherwise the row is
    // searched for from the day after, so that VPeriod itself is not found again.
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
    // Looking ahead for the interval moves the cursor, so it is put back on the period found,
    // ready for the next call. After the account's last row it is not put back; the next call then
    // searches from the date instead.
    if (IsAccountRow(AAccountID)) {
        VInterval = TAccountInterval(MonthDiff(VPeriod, DateField(table, fPeriod)));
        table.GotoBookmark(found);
    }
    return true;
}

// Runs aChange in a transaction with the cursor on the account's current row and that row's date
// as argument. An exception thrown by aChange skips the commit, is handled here and gives false;
// the signal is sent only after a commit.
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

// Changes the length of the current period by moving the row that ends it. For a current period of
// 1 June and an interval of 3, the following row is deleted and one for 1 September added with a
// zero balance.
bool TPeriodBase_D::ChangeNextPeriod(int16_t AAccountID, TAccountInterval AInterval)
{
    return ChangeCurrentPeriods(AAccountID, [this, AAccountID, AInterval](TDateTime aCurrent) {
        TMvTable& table = DB_Table();
        table.Next();
        // Throwing, rather than returning, keeps ChangeCurrentPeriods from committing and from
        // announcing a change.
        if (!IsAccountRow(AAccountID))
            throw EQvException(
                QStringLiteral("Missing current period - account ID %1").arg(AAccountID));
        table.Delete();
        AppendRow(AAccountID, 0, aCurrent.IncMonth(AInterval), 0);
    });
}

// The divisor is kept in the "Balance 1" field of the account's own row for the period. With no
// such row the result is 1, which leaves a divided amount unchanged.
void TPeriodBase_D::ReadGSTDivisor(int16_t AAccountID, TDateTime APeriod, double& VDivisor)
{
    VDivisor = 1;
    if (FindKey(KEY1, {AAccountID, 0, DateKey(APeriod)}))
        VDivisor = DB_Table().FieldByName(QStringLiteral("Balance 1")).AsFloat();
}

// Changes an existing period row only; with no row for that exact date nothing is written and the
// result is false. It sends no signal.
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

// Marks the current period reconciled, gives the next one its opening balance and adds a row to
// end it. With rows for 1 June and 1 July and an interval of 1, June is reconciled, July receives
// ABalance and 1 August is added. July is then second-last and so has become current.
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
        // The date is read before AppendRow moves the cursor to the new row.
        const TDateTime next = DateField(table, fPeriod);
        table.Edit();
        table.FieldByName(fBalance).SetAsFloat(ABalance);
        table.Post();
        AppendRow(AAccountID, 0, next.IncMonth(AInterval), 0);
    });
}

// Goes back to an earlier period by making it the second-last row again. With rows for June to
// September and APeriod in June, June is set to not reconciled, July stays as its end with a zero
// balance, and August and September are deleted.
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

// The date of the account's last row on KEY1, or a zero date when it has no rows. For an account
// with periods this is where the current one ends.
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

// Takes the account's first or last row on KEY3 and moves its date to the first of the month, so a
// row of 15 May gives 1 May. An account without rows gives a zero date, which PeriodExists uses as
// its test.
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

// Called as much for its side effect as for its result: unless the state is asNotInUse, the cursor
// is on the account's start row.
TAccountState TPeriodBase_D::StartState(int16_t AAccountID)
{
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asUnknown;
    double balance = 0;
    ReadAccountStart(AAccountID, start, interval, state, balance);
    return state;
}

// StartState runs before SetClosed and puts the cursor on the row whose flag is changed. Reopening
// sends the same signal key as the first opening of an account.
bool TPeriodBase_D::CloseAccount(int16_t AAccountID, bool AClose)
{
    return SetClosed(StartState(AAccountID), AClose, AAccountID, QStringLiteral("v4ACL"),
                     QStringLiteral("v4AO"));
}

// Runs a change in a transaction and passes exceptions on, unlike ChangeCurrentPeriods, which
// handles them and returns false. Signals belong after this call, where the commit has been made.
void TPeriodBase_D::Write(const std::function<void()>& aChange)
{
    TMvTable& table = DB_Table();
    try {
        TDbTransaction transaction(*table.Database());
        aChange();
        transaction.Commit();
    } catch (...) {
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        throw;
    }
}

// Writes one field of the row under the cursor. The caller must have found the right row first, as
// nothing here checks it.
void TPeriodBase_D::SetField(const QString& aField, const QVariant& aValue)
{
    TMvTable& table = DB_Table();
    table.Edit();
    table.FieldByName(aField).SetValue(aValue);
    table.Post();
}

// Deletes rows from the cursor onwards for as long as aKeep returns true. Each Delete brings up
// the next row, so a Next here would skip rows. The cursor must start on the first row to go.
void TPeriodBase_D::DeleteWhile(const std::function<bool()>& aKeep)
{
    TMvTable& table = DB_Table();
    while (!table.Eof() && !Empty(table) && aKeep())
        table.Delete();
}

// The new balance goes to the row on which StartState left the cursor. For an account not in use
// nothing is written and no signal is sent.
void TPeriodBase_D::WriteAccountOpeningBalance(int16_t AAccountID, double ABalance)
{
    if (StartState(AAccountID) == asNotInUse)
        return;
    Write([this, ABalance] { SetField(fBalance, ABalance); });
    Signal(QStringLiteral("v4AC"), AAccountID);
}

// The last row on KEY2 decides the result. If it belongs to a sub-account its month is used as it
// is, so 20 July gives 1 July.
TDateTime TPeriodBase_D::MostRecent()
{
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    table.Last();
    if (Empty(table))
        return TDateTime();
    const TDateTime latest = DateField(table, fPeriod);
    // For an account's own row the last date is the end of the current period, so one month is
    // taken off: 1 August gives 1 July.
    return table.FieldByName(fSubAccount).AsInteger() != 0 ? FirstDayOfMonth(latest)
                                                           : latest.IncMonth(-1);
}

namespace {

// The rows of the account's sub-account dated on that day, whatever their time.
const QString OnDay = QStringLiteral(" WHERE \"Account ID\" = :account AND \"SubAccount ID\" = "
                                     ":sub AND \"Period\" >= :dayStart AND \"Period\" < :dayEnd");

// Fills in the parameters of OnDay. The whole part of the date value is the day, so 45000.75 gives
// the span from 45000 up to, but not including, 45001, and a row is found whatever its time.
void BindDay(TDbQuery& aQuery, int16_t aAccountID, int16_t aSubAcctID, TDateTime aDay)
{
    const TDateTime start(std::floor(aDay.Value()));
    aQuery.ParamByName(QStringLiteral("account")).Value = int(aAccountID);
    aQuery.ParamByName(QStringLiteral("sub")).Value = int(aSubAcctID);
    aQuery.ParamByName(QStringLiteral("dayStart")).Value = start.ToDateTime();
    aQuery.ParamByName(QStringLiteral("dayEnd")).Value = TDateTime(start.Value() + 1).ToDateTime();
}

} // namespace

// Reads by a query of its own, so the shared cursor and its index are not disturbed. No row for
// that day gives gtbNone.
TGSTTrackingBasis TPeriodBase_D::ReadAccountingMethod(int16_t aAccountID, int16_t aSubAcctID,
                                                      TDateTime aPeriod)
{
    TDbQuery q(DB_Table().Database());
    q.SetSQL(QStringLiteral("SELECT \"AccountingMethod\" FROM \"Accper\"") + OnDay);
    BindDay(q, aAccountID, aSubAcctID, aPeriod);
    q.Open();
    if (q.Eof())
        return gtbNone;
    const int method = q.Fields(0).AsInteger();
    // The stored number is checked before the cast, so a value outside the known range is returned
    // as gtbNone and not as an invalid enum value.
    return method >= gtbNone && method <= gtbHybrid ? TGSTTrackingBasis(method) : gtbNone;
}

bool TPeriodBase_D::WriteAccountingMethod(int16_t aAccountID, int16_t aSubAcctID, TDateTime aPeriod,
                                          TGSTTrackingBasis aAccountingMethod)
{
    TDbQuery q(DB_Table().Database());
    q.SetSQL(QStringLiteral("UPDATE \"Accper\" SET \"AccountingMethod\" = :method") + OnDay);
    q.ParamByName(QStringLiteral("method")).Value = int(aAccountingMethod);
    BindDay(q, aAccountID, aSubAcctID, aPeriod);
    q.ExecSQL();
    const bool changed = q.RowsAffected() > 0;
    // The update goes past the open table, which may still hold the old row, so it is refreshed
    // when something changed.
    if (changed)
        DB_Table().Refresh();
    return changed;
}

// Asks a stored function and leaves the shared cursor alone. If the function returns no row, the
// account counts as not closed.
bool TPeriodBase_D::IsClosed(int16_t AAccountID, int16_t ASubAccountID)
{
    TMvNexusStoredFunction function(DB_Table().Database(),
                                    QStringLiteral("Fin_Account_AccountSubAccountClosed"));
    function.AddInputParam(QStringLiteral("aAccountID"), TFieldType::ftInteger, int(AAccountID));
    function.AddInputParam(QStringLiteral("aSubAccountID"), TFieldType::ftInteger,
                           int(ASubAccountID));
    function.Run();
    TDbQuery& rows = *function.Dataset();
    return !rows.Eof() && rows.FieldByName(fClosed).AsBoolean();
}

// Deletes the rows of all the account's sub-accounts as well as its own. It starts no transaction
// and sends no signal, so both are up to the caller.
void TPeriodBase_D::DeleteAccount(int16_t AAccountID)
{
    ChangeKeyUsed(KEY1);
    DB_Table().FindNearest({AAccountID});
    DeleteWhile(
        [this, AAccountID] { return DB_Table().FieldByName(fAccount).AsInteger() == AAccountID; });
}

void TPeriodBase_D::DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    ChangeKeyUsed(KEY1);
    DB_Table().FindNearest({AAccountID, ASubAcctID});
    DeleteWhile([this, AAccountID, ASubAcctID] { return IsPairRow(AAccountID, ASubAcctID); });
}

// Puts the cursor on the pair's earliest row on KEY1. When it returns true, the callers that write
// go straight on to change that row.
bool TPeriodBase_D::FindFirstOfPair(int16_t AAccountID, int16_t ASubAcctID)
{
    ChangeKeyUsed(KEY1);
    DB_Table().FindNearest({AAccountID, ASubAcctID});
    return IsPairRow(AAccountID, ASubAcctID);
}

// Reads the sub-account's start and leaves the cursor on its row. Unlike ReadAccountStart it does
// not require a system start; without one FStart is a zero date and the first row is taken.
void TPeriodBase_D::ReadSubAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                        TAccountState& VState, double& VBalance)
{
    VStart = TDateTime();
    VBalance = 0;
    VState = asNotInUse;
    if (!FindFirstOfPair(AAccountID, ASubAcctID))
        return;
    TMvTable& table = DB_Table();
    // A row before the system start is passed over only if another follows. With FStart at 1 July,
    // rows for 30 June and 31 July give 31 July, while 30 June alone is still the start, so the
    // cursor steps back to it.
    if (DateField(table, fPeriod) < FStart) {
        table.Next();
        if (!IsPairRow(AAccountID, ASubAcctID))
            table.Prior();
    }
    VStart = DateField(table, fPeriod);
    VBalance = table.FieldByName(fBalance).AsFloat();
    VState = table.FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
}

void TPeriodBase_D::WriteSubAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStart,
                                         double ABalance)
{
    TDateTime oldStart;
    TAccountState oldState = asUnknown;
    double oldBalance = 0;
    ReadSubAccountStart(AAccountID, ASubAcctID, oldStart, oldState, oldBalance);
    // Write opens a transaction itself, so whether the caller already had one is noted before it
    // runs.
    const bool outermost = !DB_Table().Database()->InTransaction();
    Write([&] {
        // Only the periods: derived period objects delete statements and options with a
        // sub-account, which a new start keeps.
        TPeriodBase_D::DeleteSubAccount(AAccountID, ASubAcctID);
        AppendRow(AAccountID, ASubAcctID, AStart, ABalance);
        TMvTable& table = DB_Table();
        // The cursor is still on the row AppendRow has just added with these two fields null; here
        // they are set to 0.
        table.Edit();
        table.FieldByName(fBalance1).SetAsFloat(0);
        table.FieldByName(fBalance2).SetAsFloat(0);
        table.Post();
    });
    // Inside a caller's transaction the caller announces the change once it is committed.
    if (outermost)
        Signal(oldStart.Value() == 0 ? QStringLiteral("v4SAO") : QStringLiteral("v4SAS"),
               ASubAcctID);
}

void TPeriodBase_D::WriteSubAccountOpeningBalance(int16_t AAccountID, int16_t ASubAcctID,
                                                  double ABalance)
{
    if (!LegacyAssert(SystemStarted(), NoSystemStart) || !FindFirstOfPair(AAccountID, ASubAcctID))
        return;
    Write([this, ABalance] { SetField(fBalance, ABalance); });
    Signal(QStringLiteral("v4SAC"), ASubAcctID);
}

// Adds a dated balance rounded to cents, so 10.126 is stored as 10.13. It uses no transaction of
// its own and sends no signal, so a caller can write several in one go. A failed insert is
// cancelled and the exception passed on.
void TPeriodBase_D::WriteSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID, TDateTime ADate,
                                           double ABalance)
{
    TMvTable& table = DB_Table();
    table.Append();
    try {
        table.FieldByName(fAccount).SetAsInteger(AAccountID);
        table.FieldByName(fSubAccount).SetAsInteger(ASubAcctID);
        table.FieldByName(fPeriod).SetValue(DateKey(ADate));
        table.FieldByName(fBalance).SetAsFloat(RoundTo2dp(ABalance));
        table.FieldByName(fBalance1).SetAsFloat(0);
        table.FieldByName(fBalance2).SetAsFloat(0);
        table.FieldByName(fReconciled).SetAsBoolean(false);
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// Only a row with exactly this date counts. ABalance is 0 both for a missing row and for a real
// zero balance, so the result has to be checked.
bool TPeriodBase_D::ReadSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                                          double& ABalance)
{
    ABalance = 0;
    if (!FindKey(KEY1, {AAccountID, ASubAcctID, DateKey(APeriod)}))
        return false;
    ABalance = DB_Table().FieldByName(fBalance).AsFloat();
    return true;
}

// Finds the first balance later than APeriod. With rows for 30 June and 31 July, 30 June lands on
// its own row and steps on to July, while 15 July lands on 31 July at once. False means there is
// none.
bool TPeriodBase_D::ReadNextSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID,
                                              TDateTime APeriod, double& ABalance)
{
    ABalance = 0;
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    table.FindNearest({AAccountID, ASubAcctID, DateKey(APeriod)});
    if (IsPairRow(AAccountID, ASubAcctID) && DateField(table, fPeriod) <= APeriod)
        table.Next();
    if (!IsPairRow(AAccountID, ASubAcctID))
        return false;
    ABalance = table.FieldByName(fBalance).AsFloat();
    return true;
}

// The last row itself is the current one, as sub-accounts have no extra row to end the period.
// Rows dated after 2079 fall outside the range and are not seen. A handled error before a date was
// read gives false.
bool TPeriodBase_D::ReadSubAccountCurrent(int16_t AAccountID, int16_t ASubAcctID,
                                          TDateTime& VCurrent)
{
    VCurrent = TDateTime();
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return false;
    try {
        ChangeKeyUsed(KEY1);
        SetRange({AAccountID, ASubAcctID},
                 {AAccountID, ASubAcctID, DateKey(TDateTime::EncodeDate(2079, 12, 31))});
        TMvTable& table = DB_Table();
        table.Last();
        if (!Empty(table))
            VCurrent = DateField(table, fPeriod);
        CancelRange();
    } catch (const std::exception& e) {
        CancelRange();
        TQvExceptionHandlers::HandleException(e);
    }
    return VCurrent.Value() != 0;
}

// Takes both ends from one range, without passing over rows before the system start as
// ReadSubAccountStart does. The state comes from the first row, and with a single row both dates
// are the same.
void TPeriodBase_D::ReadSubAccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID,
                                                  TDateTime& VStart, TDateTime& VCurrent,
                                                  TAccountState& VState)
{
    VStart = VCurrent = TDateTime();
    VState = asNotInUse;
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return;
    ChangeKeyUsed(KEY1);
    SetRange({AAccountID, ASubAcctID}, {AAccountID, ASubAcctID});
    TMvTable& table = DB_Table();
    table.First();
    if (!Empty(table)) {
        VStart = DateField(table, fPeriod);
        VState = table.FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
        table.Last();
        VCurrent = DateField(table, fPeriod);
    }
    CancelRange();
}

bool TPeriodBase_D::PeriodExistsForSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    return FindFirstOfPair(AAccountID, ASubAcctID);
}

bool TPeriodBase_D::PeriodExistsForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                              TDateTime APeriod)
{
    return FindKey(KEY1, {AAccountID, ASubAcctID, DateKey(APeriod)});
}

// Sets the flag on the row under the cursor, so the call that produced aState must also have
// placed the cursor. Only asNotInUse stops it; asUnknown goes through and is for the caller to
// rule out.
bool TPeriodBase_D::SetClosed(TAccountState aState, bool AClose, int32_t aSignalID,
                              const QString& aCloseKey, const QString& aOpenKey)
{
    if (aState == asNotInUse)
        return false;
    SetField(fClosed, AClose);
    Signal(AClose ? aCloseKey : aOpenKey, aSignalID);
    return true;
}

// For sub-account 0 only the date of the account's first row is given, whichever sub-account it
// belongs to. The state stays asUnknown and the balance 0, so a zero VStart is the sign that there
// are no rows.
void TPeriodBase_D::AssetLiab_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                               TDateTime& VStart, TAccountState& VState,
                                               double& VBalance)
{
    if (ASubAcctID != 0) {
        ReadSubAccountStart(AAccountID, ASubAcctID, VStart, VState, VBalance);
        return;
    }
    VBalance = 0;
    VState = asUnknown;
    VStart = TDateTime();
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    table.FindNearest({AAccountID});
    if (!Empty(table) && !table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID)
        VStart = DateField(table, fPeriod);
}

void TPeriodBase_D::AssetLiab_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                                TDateTime AStart, double ABalance)
{
    WriteSubAccountStart(AAccountID, ASubAcctID, AStart, ABalance);
}

bool TPeriodBase_D::AssetLiab_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose)
{
    TDateTime start;
    TAccountState state = asUnknown;
    double balance = 0;
    AssetLiab_ReadAccountStart(AAccountID, ASubAcctID, start, state, balance);
    // Without a row of the account the cursor stands on another account's row.
    if (start.Value() == 0)
        return false;
    return SetClosed(state, AClose, ASubAcctID, QStringLiteral("v4SACL"), QStringLiteral("v4SAO"));
}

// Opened read-only on first use, on the same database as the period table, and then kept for later
// calls. Unlike the units, TableClose does not drop it.
TSubAccount_D& TPeriodBase_D::SubAccounts()
{
    if (!FDBSubAcct) {
        FDBSubAcct = std::make_unique<TSubAccount_D>(TReadWrite::rwReadOnly, DB_Table().Database());
        FDBSubAcct->TableOpen();
    }
    return *FDBSubAcct;
}

TMeasurementUnits& TPeriodBase_D::Units()
{
    if (!FUnits)
        FUnits = std::make_unique<TMeasurementUnits>(*DB_Table().Database());
    return *FUnits;
}

// Reads the start of an account held in quantities: Quantity holds the amount in standard units
// and the balance field the unit value. It also sets FUnitsID, which the writing methods use
// afterwards, and leaves the cursor on the row found.
void TPeriodBase_D::Physical_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                              TDateTime& VStart, TAccountState& VState,
                                              double& VQuantity, double& VUnitValue)
{
    VStart = TDateTime();
    VQuantity = 0;
    VUnitValue = 0;
    VState = asNotInUse;
    Units();
    TSubAccount_D& subAccounts = SubAccounts();
    // Set before the early return below, so that a sub-account without any rows yet can still have
    // its quantity converted when its start is written. An unknown sub-account gets units ID 0.
    FUnitsID = subAccounts.GetRecordForID(ASubAcctID)
                   ? int16_t(subAccounts.DB_Table()
                                 .FieldByName(QStringLiteral("Measurement Units ID"))
                                 .AsInteger())
                   : int16_t(0);
    if (!LegacyAssert(SystemStarted(), NoSystemStart) || !FindFirstOfPair(AAccountID, ASubAcctID))
        return;
    TMvTable& table = DB_Table();
    VStart = DateField(table, fPeriod);
    VQuantity = Units().ConvertToUsed(FUnitsID, table.FieldByName(fQuantity).AsFloat());
    VUnitValue = table.FieldByName(fBalance).AsFloat();
    VState = table.FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
}

TAccountState TPeriodBase_D::PhysicalStartState(int16_t AAccountID, int16_t ASubAcctID,
                                                TDateTime& VStart)
{
    TAccountState state = asUnknown;
    double quantity = 0;
    double unitValue = 0;
    Physical_ReadAccountStart(AAccountID, ASubAcctID, VStart, state, quantity, unitValue);
    return state;
}

// The quantity comes in the sub-account's own units and is stored in standard units, while the
// unit value goes into the balance field.
void TPeriodBase_D::Physical_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                               TDateTime AStart, double AQuantity,
                                               double AUnitValue)
{
    TDateTime oldStart;
    // Needed for two things: the old start, which decides the signal, and FUnitsID, which the
    // conversion on the next line uses.
    PhysicalStartState(AAccountID, ASubAcctID, oldStart);
    const double standard = Units().ConvertToStandard(FUnitsID, AQuantity);
    Write([&] {
        TPeriodBase_D::DeleteSubAccount(AAccountID, ASubAcctID);
        AppendRow(AAccountID, ASubAcctID, AStart, AUnitValue);
        // AppendRow leaves the quantity null and the cursor on the new row, so it can be filled in
        // here within the same transaction.
        SetField(fQuantity, standard);
    });
    Signal(oldStart.Value() == 0 ? QStringLiteral("v4SAO") : QStringLiteral("v4SAS"), ASubAcctID);
}

// PhysicalStartState both finds the row to change and sets FUnitsID, so it has to come before the
// conversion and the write.
void TPeriodBase_D::WriteFirstQuantity(int16_t AAccountID, int16_t ASubAcctID,
                                       double AFirstQuantity)
{
    TDateTime start;
    if (!LegacyAssert(PhysicalStartState(AAccountID, ASubAcctID, start) != asNotInUse,
                      QStringLiteral("Account Start not Available")) ||
        !LegacyAssert(SystemStarted(), NoSystemStart))
        return;
    const double standard = Units().ConvertToStandard(FUnitsID, AFirstQuantity);
    Write([this, standard] { SetField(fQuantity, standard); });
    Signal(QStringLiteral("v4SAC"), ASubAcctID);
}

// The unit value needs no conversion, so the row is found directly without loading the units or
// the sub-account.
void TPeriodBase_D::WriteFirstUnitValue(int16_t AAccountID, int16_t ASubAcctID, double AFirstUnit)
{
    if (!LegacyAssert(SystemStarted(), NoSystemStart) || !FindFirstOfPair(AAccountID, ASubAcctID))
        return;
    Write([this, AFirstUnit] { SetField(fBalance, AFirstUnit); });
    Signal(QStringLiteral("v4SAC"), ASubAcctID);
}

bool TPeriodBase_D::Physical_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose)
{
    TDateTime start;
    return SetClosed(PhysicalStartState(AAccountID, ASubAcctID, start), AClose, ASubAcctID,
                     QStringLiteral("v4SACL"), QStringLiteral("v4SAO"));
}
