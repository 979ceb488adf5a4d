/*
 * Keeps the starting and later statement balances of trading sub-accounts by joining the inherited
 * period table with two companion tables. FDBStmt is asked for a sub-account's statement dates and
 * terms, FDBMasterStmt for those of a whole account on given terms, and the period row found
 * through KEY1 supplies the amounts. Reads usually settle the date in FDBStmt and then look for
 * the balance row of that date. The inherited table has one cursor that the methods share, so
 * several of them rely on the row a previous call left it on. Changes that span tables run through
 * InTransaction, which drops pending edits when a step throws.
 */
#include "accounting/trading/PPeriodTradD.h"

#include "accounting/PAccSubD.h"
#include "accounting/PTransD.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbTransaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString KEY1 = QStringLiteral("KEY1");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fBalance = QStringLiteral("Balance_Value");
// Two aged amounts are stored beside the total. The third has no field here and is worked out on
// reading as the total less these two.
const QString fBalance1 = QStringLiteral("Balance 1");
const QString fBalance2 = QStringLiteral("Balance 2");
const QString fClosed = QStringLiteral("Closed");
const QString NoSystemStart = QStringLiteral("System start period not available");

// The statement that every current read looks for lies on or before this date.
TDateTime LatestStatementDate()
{
    return TDateTime::EncodeDate(2079, 12, 31);
}

// A bare file name has the path ".", which becomes an empty string here; "data/Accper.nx1" gives
// "data".
QString FolderOf(const QString& aFilePath)
{
    const QString folder = QFileInfo(aFilePath).path();
    return folder == QLatin1String(".") ? QString() : folder;
}

// Guards the rule that lets the third aged amount go unstored: it must equal the balance less the
// other two. A balance of 100 aged 50, 30 and 20 passes, since 20 - (100 - 80) is 0; with 25 as
// the third amount it throws. The difference is tested with IsNearZero because sums of doubles can
// carry rounding.
void CheckAgedBalances(TAccountType AAcctType, double ABalance, double ABalAge1, double ABalAge2,
                       double ABalAge3)
{
    if (BalanceIsCreditForType(AAcctType, ABalance)) {
        // These comparisons are exact, so for a balance in credit the caller must pass true zeros
        // and not tiny remainders of a calculation.
        if (ABalAge1 != 0 || ABalAge2 != 0 || ABalAge3 != 0)
            throw EInvalidStatementBal(
                QStringLiteral("Aged balances must be zero when account is in credit"));
    } else if (!IsNearZero(ABalAge3 - (ABalance - (ABalAge1 + ABalAge2)))) {
        throw EInvalidStatementBal(QStringLiteral("Aged balances do not equal the total"));
    }
}

} // namespace

// The companion tables get the folder of the period table and the same access mode and database.
// Sharing the database is what lets one transaction cover changes to all three.
TPeriodTrad_D::TPeriodTrad_D(const QString& ATableName, const QString& AIndexName,
                             TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TPeriodBase_D(ATableName, AIndexName, AReadWrite, ADatabase)
    , FDBMasterStmt(
          TMasterStmtPeriod_D::CreateNewIDAccess(FolderOf(ATableName), AReadWrite, ADatabase))
    , FDBStmt(TStmtPeriod_D::CreateNewIDAccess(FolderOf(ATableName), AReadWrite, ADatabase))
    , FsigSubAccount(std::make_unique<TNewSignalClient>())
{}

std::unique_ptr<TPeriodTrad_D> TPeriodTrad_D::CreateNewIDAccess(const QString& FileDirectory,
                                                                TReadWrite AReadWrite,
                                                                TDbDatabase* aDatabase)
{
    return std::make_unique<TPeriodTrad_D>(
        QDir(FileDirectory).filePath(QStringLiteral("Accper.nx1")), KEY1, AReadWrite, aDatabase);
}

TPeriodTrad_D::~TPeriodTrad_D() = default;

void TPeriodTrad_D::TableOpen()
{
    TPeriodBase_D::TableOpen();
    FDBMasterStmt->TableOpen();
    FDBStmt->TableOpen();
}

// Closes in the reverse order of TableOpen, companions first and the inherited table last.
void TPeriodTrad_D::TableClose()
{
    FDBStmt->TableClose();
    FDBMasterStmt->TableClose();
    TPeriodBase_D::TableClose();
}

bool TPeriodTrad_D::StatementsEntered()
{
    return !FDBStmt->NoEntries();
}

void TPeriodTrad_D::SignalSubAccount(const QString& aKey, int16_t ASubAcctID)
{
    FsigSubAccount->ChangeForKey(aKey, QStringLiteral("B"), ASubAcctID, {});
}

// Cancels just the tables that are in the middle of an edit or insert and leaves the others as
// they are. The pointers are borrowed and are used without a null test, so each must point to a
// live object.
void TPeriodTrad_D::CancelEditsOf(std::initializer_list<TMvDataAccess*> aAccesses)
{
    for (TMvDataAccess* access : aAccesses)
        if (access->TableState() == TDbDataSetState::dsEdit ||
            access->TableState() == TDbDataSetState::dsInsert)
            access->Cancel();
}

// InTransaction calls this on failure. It is virtual, so a descendant that edits further tables
// can override it to have those edits dropped too.
void TPeriodTrad_D::CancelEdits()
{
    CancelEditsOf({this, FDBMasterStmt.get(), FDBStmt.get()});
}

// Runs aChange and commits only if it returns normally. The transaction object lives inside the
// try block, so on an exception it is destroyed uncommitted before the handler cancels the pending
// edits. The exception then goes on to the caller.
void TPeriodTrad_D::InTransaction(const std::function<void()>& aChange)
{
    try {
        TDbTransaction transaction(*DB_Table().Database());
        aChange();
        transaction.Commit();
    } catch (...) {
        CancelEdits();
        throw;
    }
}

// Statements are filed under the sub-account ID alone, so the IDs have to be gathered before
// anything is deleted. The sub-account rows must therefore still exist when this is called;
// otherwise no IDs are found and their statements stay behind.
void TPeriodTrad_D::DeleteAccount(int16_t AAccountID)
{
    InTransaction([&] {
        TSubAccount_D subAccounts(TReadWrite::rwReadOnly, DB_Table().Database());
        subAccounts.TableOpen();
        QList<int16_t> ids;
        subAccounts.IterateBySubAcctID(AAccountID, [&](TDbTable& aRow) {
            ids << int16_t(aRow.FieldByName(fSubAccount).AsInteger());
            return true;
        });
        subAccounts.TableClose();
        for (const int16_t id : ids)
            FDBStmt->Delete(id);
        TPeriodBase_D::DeleteAccount(AAccountID);
        FDBMasterStmt->Delete(AAccountID);
    });
}

// The master statements belong to the account as a whole, so they are kept when a single
// sub-account goes.
void TPeriodTrad_D::DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    InTransaction([&] {
        TPeriodBase_D::DeleteSubAccount(AAccountID, ASubAcctID);
        FDBStmt->Delete(ASubAcctID);
    });
}

// Returns false for a sub-account that is not in use, with zero aged amounts and 30 day terms as
// the default. Otherwise the aged amounts come from the start row and the terms from the statement
// of the same date.
bool TPeriodTrad_D::Trading_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                             TAccountType AAcctType, TDateTime& VStart,
                                             TTradingTermsType& VTradingTerms, double& VBalAge1,
                                             double& VBalAge2, double& VBalAge3, double& VBalance)
{
    TAccountState state = asNotInUse;
    ReadSubAccountStart(AAccountID, ASubAcctID, VStart, state, VBalance);
    VBalAge1 = VBalAge2 = VBalAge3 = 0;
    if (state == asNotInUse) {
        VTradingTerms = ttt30days;
        return false;
    }
    // Depends on ReadSubAccountStart having left the table on the start row; a call in between
    // that moves the cursor would give another row's amounts.
    VBalAge1 = DB_Table().FieldByName(fBalance1).AsFloat();
    VBalAge2 = DB_Table().FieldByName(fBalance2).AsFloat();
    // A total of 100 with 50 and 30 stored gives 100 - 80 = 20. A balance in credit has no ageing,
    // so the third amount stays 0 instead of turning negative.
    if (!BalanceIsCreditForType(AAcctType, VBalance))
        VBalAge3 = VBalance - (VBalAge1 + VBalAge2);
    FDBStmt->Read(ASubAcctID, VStart, VTradingTerms);
    return true;
}

// Validates the amounts before touching any table, then writes the statement, the balance and the
// two stored aged amounts as one change. ABalAge3 is checked but not stored.
void TPeriodTrad_D::Trading_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                              TAccountType AAcctType, TDateTime AStart,
                                              TTradingTermsType ATradingTerms, double ABalAge1,
                                              double ABalAge2, double ABalAge3, double ABalance)
{
    CheckAgedBalances(AAcctType, ABalance, ABalAge1, ABalAge2, ABalAge3);
    TDateTime oldStart;
    TAccountState oldState = asNotInUse;
    double oldBalance = 0;
    // The old state must be read before the write, because it decides below whether listeners are
    // told of a newly started sub-account or of a changed start.
    ReadSubAccountStart(AAccountID, ASubAcctID, oldStart, oldState, oldBalance);
    InTransaction([&] {
        FDBStmt->WriteStart(ASubAcctID, AStart, ATradingTerms);
        WriteSubAccountStart(AAccountID, ASubAcctID, AStart, ABalance);
        // WriteSubAccountStart is given just the total, so the row is looked up again by its full
        // key to add the aged amounts. Throwing here abandons the statement written above as well.
        if (!FindKey(KEY1, {AAccountID, ASubAcctID, DateKey(AStart)}))
            throw EBalanceNotFound(QStringLiteral("Sub-account start not written"));
        TMvTable& table = DB_Table();
        table.Edit();
        table.PostChange([&] {
            table.FieldByName(fBalance1).SetAsFloat(ABalAge1);
            table.FieldByName(fBalance2).SetAsFloat(ABalAge2);
        });
    });
    // Sent after the transaction has ended, so listeners are not told of a start that failed to be
    // written.
    SignalSubAccount(oldState == asNotInUse ? QStringLiteral("v4SAO") : QStringLiteral("v4SAS"),
                     ASubAcctID);
}

// The start and state come from the period row that PeriodExistsForSubAccount leaves the table on.
// The current date comes from the statements and is fetched even when there is no such row, in
// which case the state is asNotInUse and the start is empty.
void TPeriodTrad_D::Trading_AccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID,
                                                   TDateTime& VStart, TDateTime& VCurrent,
                                                   TAccountState& VState)
{
    VStart = TDateTime();
    VState = asNotInUse;
    if (PeriodExistsForSubAccount(AAccountID, ASubAcctID)) {
        VStart = DateField(DB_Table(), fPeriod);
        VState = DB_Table().FieldByName(fClosed).AsBoolean() ? asClosed : asOpen;
    }
    VCurrent = FDBStmt->GetCurrent(ASubAcctID);
}

TDateTime TPeriodTrad_D::Trading_SubAcctStartDate(int16_t ASubAccountID)
{
    TDateTime start;
    TTradingTermsType terms = tttNone;
    FDBStmt->ReadStart(ASubAccountID, start, terms);
    return start;
}

bool TPeriodTrad_D::Trading_SubAcctHasBeenAged(int16_t ASubAcctID)
{
    return FDBStmt->HasBeenAged(ASubAcctID);
}

// Sets or clears the closed flag on the sub-account's start row, where ReadSubAccountStart left
// the table. A sub-account not in use gives false, with nothing written or signalled. Reopening
// sends the same signal as a first start.
bool TPeriodTrad_D::Trading_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose)
{
    TDateTime start;
    TAccountState state = asNotInUse;
    double balance = 0;
    ReadSubAccountStart(AAccountID, ASubAcctID, start, state, balance);
    if (state == asNotInUse)
        return false;
    TMvTable& table = DB_Table();
    table.Edit();
    table.PostChange([&] { table.FieldByName(fClosed).SetAsBoolean(AClose); });
    SignalSubAccount(AClose ? QStringLiteral("v4SACL") : QStringLiteral("v4SAO"), ASubAcctID);
    return true;
}

TDateTime TPeriodTrad_D::TradingStmt_GetCurrent(int16_t ASubAccountID)
{
    return FDBStmt->GetCurrent(ASubAccountID);
}

// Looks for a balance row with exactly this date. It fills the three amounts but not the date or
// terms, which callers must set, and leaves aBalances untouched when it returns false.
bool TPeriodTrad_D::StoredBalances(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStmtDate,
                                   TStmtBalances& aBalances)
{
    if (!FindKey(KEY1, {AAccountID, ASubAcctID, DateKey(AStmtDate)}))
        return false;
    TMvTable& table = DB_Table();
    aBalances.Total = table.FieldByName(fBalance).AsFloat();
    aBalances.Aged1 = table.FieldByName(fBalance1).AsFloat();
    aBalances.Aged2 = table.FieldByName(fBalance2).AsFloat();
    return true;
}

// Finds the latest statement dated X or earlier and its amounts. Sub-account 0 gives an empty
// result, while a sub-account with no such statement raises EBalanceNotFound.
TPeriodTrad_D::TStmtBalances TPeriodTrad_D::BalancesAtOrBefore(int16_t AAccountID,
                                                               int16_t ASubAcctID, TDateTime X)
{
    TStmtBalances result;
    if (ASubAcctID == 0)
        return result;
    FDBStmt->ReadMostRecent(ASubAcctID, X, result.StmtDate, result.Terms);
    if (result.StmtDate.Value() == 0)
        throw EBalanceNotFound(QStringLiteral("Statement period not found: Sub A/c ID %1 - %2")
                                   .arg(ASubAcctID)
                                   .arg(DateTimeText(X)));
    if (StoredBalances(AAccountID, ASubAcctID, result.StmtDate, result))
        return result;
    // A statement without its own balances follows one that closed at nil.
    ChangeKeyUsed(KEY1);
    // The range runs from the sub-account's first row up to the statement date, so Last lands on
    // the nearest earlier balance. If the April statement has no row and the March row holds 0,
    // April is returned with zero amounts; if March holds 50, the gap is an error.
    SetRange({AAccountID, ASubAcctID}, {AAccountID, ASubAcctID, DateKey(result.StmtDate)});
    TMvTable& table = DB_Table();
    table.Last();
    // Eof and Bof together mean the range is empty, which counts as nil; testing this first avoids
    // reading a field with no row.
    const bool gap =
        !(table.Eof() && table.Bof()) && !IsNearZero(table.FieldByName(fBalance).AsFloat());
    // The range must go before the throw as well as before the return, or it would still restrict
    // later use of this shared table.
    CancelRange();
    if (gap)
        throw EBalanceNotFound(
            QStringLiteral("Balance should be 0 when there are gaps in the period records") +
            DateTimeText(result.StmtDate));
    return result;
}

bool TPeriodTrad_D::TradingStmt_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID,
                                            TDateTime& VCurrent, double& VBalance)
{
    double aged1 = 0;
    double aged2 = 0;
    return TradingStmt_ReadCurrent(AAccountID, ASubAccountID, VCurrent, VBalance, aged1, aged2);
}

// Clears its outputs first, so they are empty when it returns false. Sub-account 0 is refused here
// because BalancesAtOrBefore would accept it and the empty result would look like a successful
// read.
bool TPeriodTrad_D::TradingStmt_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID,
                                            TDateTime& VCurrent, double& VBalance, double& VBalAge1,
                                            double& VBalAge2)
{
    VCurrent = TDateTime();
    VBalance = VBalAge1 = VBalAge2 = 0;
    if (!LegacyAssert(SystemStarted(), NoSystemStart) || ASubAccountID == 0)
        return false;
    const TStmtBalances b = BalancesAtOrBefore(AAccountID, ASubAccountID, LatestStatementDate());
    VCurrent = b.StmtDate;
    VBalance = b.Total;
    VBalAge1 = b.Aged1;
    VBalAge2 = b.Aged2;
    return true;
}

void TPeriodTrad_D::TradingStmt_Read(int16_t AAccountID, int16_t ASubAccountID, TDateTime AStmtDate,
                                     TDateTime& VStmtDate, TTradingTermsType& VTradingTerms,
                                     double& VBalance)
{
    double aged1 = 0;
    double aged2 = 0;
    TradingStmt_Read(AAccountID, ASubAccountID, AStmtDate, VStmtDate, VTradingTerms, VBalance,
                     aged1, aged2);
}

// Tries the exact date first and otherwise falls back to the latest earlier statement. VStmtDate
// can thus be earlier than AStmtDate, and a caller that needs the exact date must compare them.
void TPeriodTrad_D::TradingStmt_Read(int16_t AAccountID, int16_t ASubAccountID, TDateTime AStmtDate,
                                     TDateTime& VStmtDate, TTradingTermsType& VTradingTerms,
                                     double& VBalance, double& VBalAge1, double& VBalAge2)
{
    TStmtBalances b;
    if (StoredBalances(AAccountID, ASubAccountID, AStmtDate, b)) {
        b.StmtDate = AStmtDate;
        FDBStmt->Read(ASubAccountID, AStmtDate, b.Terms);
    } else {
        b = BalancesAtOrBefore(AAccountID, ASubAccountID, AStmtDate);
    }
    VStmtDate = b.StmtDate;
    VTradingTerms = b.Terms;
    VBalance = b.Total;
    VBalAge1 = b.Aged1;
    VBalAge2 = b.Aged2;
}

// False means the system has not started or the month holds no statement. A statement that is
// listed but cannot be read back raises an exception instead.
bool TPeriodTrad_D::TradingStmt_ReadLastInMonth(int16_t AAccountID, int16_t ASubAccountID,
                                                TDateTime APeriod, TDateTime& VStmtDate,
                                                TTradingTermsType& VTradingTerms, double& VBalance)
{
    VStmtDate = TDateTime();
    VBalance = 0;
    if (!LegacyAssert(SystemStarted(), NoSystemStart))
        return false;
    TDateTime last;
    if (!FDBStmt->ReadLastInMonth(ASubAccountID, APeriod, last, VTradingTerms))
        return false;
    TradingStmt_Read(AAccountID, ASubAccountID, last, VStmtDate, VTradingTerms, VBalance);
    // Needed because TradingStmt_Read may answer with an earlier statement, whose balance would be
    // wrong for this month.
    if (VStmtDate != last)
        throw EBalanceNotFound(
            QStringLiteral("Statement period not found -%1, Account ID: %2, SubAccount ID: %3")
                .arg(DateTimeText(last))
                .arg(AAccountID)
                .arg(ASubAccountID));
    return true;
}

// Takes the next date from the statements and the amount through ReadSubAccountBalance, so the
// check for gaps made in BalancesAtOrBefore does not apply here. The terms read along the way are
// discarded.
bool TPeriodTrad_D::TradingStmt_ReadFollowing(int16_t AAccountID, int16_t ASubAcctID,
                                              TDateTime AStmtDate, TDateTime& VStmtDate,
                                              double& VBalance)
{
    VBalance = 0;
    TTradingTermsType terms = ttt30days;
    if (!FDBStmt->ReadFollowing(ASubAcctID, AStmtDate, VStmtDate, terms))
        return false;
    ReadSubAccountBalance(AAccountID, ASubAcctID, VStmtDate, VBalance);
    return true;
}

TDateTime TPeriodTrad_D::TradingStmt_ClosingDate(int16_t, int16_t ASubAccountID,
                                                 TDateTime AStmtDate)
{
    return FDBStmt->ClosingDate(ASubAccountID, AStmtDate);
}

bool TPeriodTrad_D::TradingStmt_PeriodInRange(int16_t ASubAcctID, TDateTime AFromStmtDate,
                                              TDateTime AtoStmtDate)
{
    return FDBStmt->PeriodInRange(ASubAcctID, AFromStmtDate, AtoStmtDate);
}

bool TPeriodTrad_D::TradingStmt_PeriodExists(int16_t ASubAcctID, TDateTime AStmtDate)
{
    return FDBStmt->PeriodExists(ASubAcctID, AStmtDate);
}

// Walks the statements of one period and terms and reports those whose sub-account belongs to
// AAccountID. The account and callback are held in members during the walk, so the callback must
// not call this method on the same object: the inner call would replace both and clear the
// callback on its way out.
void TPeriodTrad_D::IterateSubAccts(int16_t AAccountID, TDateTime AStmtPeriod,
                                    TStmtStartOrEnd AStartOrEnd, TTradingTermsType ATradingTerms,
                                    const TOnIterateStmtSubAccts& AOnIterate)
{
    FEvent_AccountID = AAccountID;
    FEvent_OnIterate = AOnIterate;
    TSubAccount_D subAccounts(TReadWrite::rwReadOnly, DB_Table().Database());
    subAccounts.TableOpen();
    // The statement walk is not given an account, so each sub-account is looked up to find its
    // owner. Rows of other accounts are passed over and the walk goes on.
    const auto report = [&](uint16_t ASubAcctID, TDateTime ADate) {
        if (subAccounts.GetRecordForID(int16_t(ASubAcctID)) &&
            subAccounts.AcctID() == FEvent_AccountID && FEvent_OnIterate)
            FEvent_OnIterate(ASubAcctID, ADate);
        return true;
    };
    try {
        if (AStartOrEnd == sorStmtEndPeriod)
            FDBStmt->IterateForEndingPeriod(AStmtPeriod, ATradingTerms, report);
        else
            FDBStmt->Iterate(AStmtPeriod, ATradingTerms, report);
    } catch (...) {
        // The callback may refer to the caller's local variables, so it is dropped on failure too
        // and does not outlive the call.
        subAccounts.TableClose();
        FEvent_OnIterate = nullptr;
        throw;
    }
    subAccounts.TableClose();
    FEvent_OnIterate = nullptr;
}

bool TPeriodTrad_D::TradingStmt_MasterPeriodExists(int16_t AAccountID,
                                                   TTradingTermsType ATradingTerms,
                                                   TDateTime AStmtDate)
{
    return FDBMasterStmt->PeriodExists(AAccountID, ATradingTerms, AStmtDate);
}

TDateTime TPeriodTrad_D::TradingStmt_MasterGetCurrent(int16_t AAccountID,
                                                      TTradingTermsType ATradingTerms)
{
    return FDBMasterStmt->GetCurrent(AAccountID, ATradingTerms);
}

TDateTime TPeriodTrad_D::TradingStmt_MasterGetMostRecent(int16_t AAccountID,
                                                         TTradingTermsType ATradingTerms,
                                                         TDateTime AStmtDate)
{
    return FDBMasterStmt->GetMostRecent(AAccountID, ATradingTerms, AStmtDate);
}

TDateTime TPeriodTrad_D::TradingStmt_MasterGetLastAged(int16_t AAccountID,
                                                       TTradingTermsType ATradingTerms)
{
    return FDBMasterStmt->GetLastAged(AAccountID, ATradingTerms);
}

TDateTime TPeriodTrad_D::TradingStmt_MasterGetClosingStmtDate(int16_t AAccountID,
                                                              TTradingTermsType ATradingTerms,
                                                              TDateTime AStmtDate)
{
    return FDBMasterStmt->GetClosingStmtDate(AAccountID, ATradingTerms, AStmtDate);
}

// Opens no transaction of its own. A caller that needs the master period to stand or fall with the
// sub-accounts' statements has to make the call within a transaction.
void TPeriodTrad_D::TradingStmt_MasterAddPeriod(int16_t AAccountID, TDateTime ANewPeriod,
                                                TTradingTermsType ATradingTerms)
{
    FDBMasterStmt->AddPeriod(AAccountID, ANewPeriod, ATradingTerms);
}
