/*
 * Keeps the monthly periods of open item accounts: it reads balances and transactions by period,
 * rolls sub-accounts into a new month and takes the latest month back. TOpenItemPeriod_DS answers
 * questions through stored routines, while TOpenItemPeriod_D mixes those answers with its own SQL
 * and keyed table access. A roll runs from TradingPeriod_OpenNewMonthForAccount through
 * OpenNewMonthForSubAcct, TradingPeriod_ClosingBalances and WalkTransactions into NewMonthFilter,
 * which needs the FCallback_ dates set beforehand. The answers about late transactions and
 * FCancelOpenPeriod are shared by the sub-accounts of one roll, and the latter decides whether the
 * roll is committed.
 */
#include "accounting/trading/POpenItemPeriodD.h"

#include "accounting/PTransEntryTypesP.h"
#include "accounting/trading/Fin.Trading.RoutineRows.h"
#include "accounting/trading/PApplyPaymentP.h"
#include "core/base/MvDate.h"
#include "core/base/MvNumber.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fBalance = QStringLiteral("Balance_Value");
const QString fReconciled = QStringLiteral("Reconciled");
const QString fPeriodCleared = QStringLiteral("Period Cleared");
const QString fDate = QStringLiteral("Date");

// Stands for "no upper limit" when the newest period is wanted; a row dated after it would not be
// found.
TDateTime LastPeriod()
{
    return TDateTime::EncodeDate(2079, 12, 31);
}

// A null or unreadable value becomes an empty date, which callers recognise by its value instead
// of an error.
TDateTime DateOf(const QVariant& aValue)
{
    const QDateTime value = TDbDialect::ParseDateTime(aValue);
    return value.isValid() ? TDateTime::FromDateTime(value) : TDateTime();
}

// Absorbs what floating point sums leave behind: 0.0000004 counts as zero, 0.01 and -0.01 do not.
bool NearZero(double aValue)
{
    return std::abs(aValue) < 0.000001;
}

// Sets the text first and then the values by name. It does not run the query; the caller chooses
// Open or ExecSQL.
void BindQuery(TDbQuery& aQuery, const QString& aSql, const QVariantMap& aParams)
{
    aQuery.SetSQL(aSql);
    for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
        aQuery.SetParam(it.key(), it.value());
}

// Values for :a and :s, widened to int. WalkTransactions reads these two names back from the
// query, so they cannot be renamed here alone.
QVariantMap Pair(int16_t aAccount, int16_t aSub)
{
    return {{QStringLiteral("a"), int(aAccount)}, {QStringLiteral("s"), int(aSub)}};
}

// The shared tail of queries on one sub-account's periods. Callers put a SELECT list before it and
// further AND conditions after it, and bind at least the values of Pair.
const QString PairRows =
    QStringLiteral("FROM \"Accper\" WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s");

[[noreturn]] void RaisePeriodNotFound(TDateTime aDate, int16_t aAccount, int16_t aSub)
{
    throw EBalanceNotFound(
        QStringLiteral("Period not found - %1, Account ID: %2, SubAccount ID: %3")
            .arg(aDate.ToDateTime().toString(QStringLiteral("d/MM/yyyy")))
            .arg(aAccount)
            .arg(aSub));
}

} // namespace

TOpenItemPeriod_DS::TOpenItemPeriod_DS(TDbDatabase* aDatabase)
    : fAuth(AuthorisationOrPassAll(nullptr))
    , fDatabase(aDatabase)
{}

QVariant TOpenItemPeriod_DS::Value(const QString& aRoutine, const QVariantList& aValues,
                                   const QString& aColumn)
{
    QVariant value;
    ReadRoutineRows(*fAuth, fDatabase, aRoutine, aValues, [&](TDbQuery& aRows) {
        aRows.First();
        if (!aRows.Eof())
            value = aRows.FieldByName(aColumn).Value();
    });
    return value;
}

// Gives two answers: aFound tells whether there are unapplied payments, the result whether there
// are open amounts as well. With 50 unapplied and nothing open, aFound is true and the result
// false. The second routine runs only when the first total is above the tolerance.
bool TOpenItemPeriod_DS::UnappliedPaymentsForSubAcctWithUnPaidInvoices(int16_t aAcctID,
                                                                       int16_t aSubAcctID,
                                                                       TDateTime aAgingDate,
                                                                       bool& aFound)
{
    const QVariantList values{int(aAcctID), int(aSubAcctID), aAgingDate.ToDateTime()};
    aFound = Value(QStringLiteral("Fin_Trans_TotalUnappliedPaymentsForSubAcct"), values,
                   QStringLiteral("Unapplied"))
                 .toDouble() > 0.000001;
    return aFound && Value(QStringLiteral("Fin_Trans_TotalOpenForSubAcct"), values,
                           QStringLiteral("TotalOpen"))
                             .toDouble() > 0.000001;
}

bool TOpenItemPeriod_DS::HasUnappliedPaymentsWithUnpaidInvoicesForAcct(int16_t aAcctID,
                                                                       TDateTime aAgingDate)
{
    return Value(QStringLiteral("Fin_Trans_HasUnappliedWithOpenForAccount"),
                 {int(aAcctID), aAgingDate.ToDateTime()},
                 QStringLiteral("SubAcctsWithUnappliedAndOpen"))
               .toInt() > 0;
}

void TOpenItemPeriod_DS::UnappliedTransPaymentsForSubAcct(const TOnRows& aCallback, int16_t aAcctID,
                                                          int16_t aSubAcctID, TDateTime aPeriod)
{
    ReadRoutineRows(*fAuth, fDatabase, QStringLiteral("Fin_Trans_UnappliedTransPaymentsForSubAcct"),
                    {int(aAcctID), int(aSubAcctID), aPeriod.ToDateTime()}, aCallback);
}

// Finalised means that the routine lists no unfinalised sub-account, so an account for which it
// returns no rows counts as finalised.
bool TOpenItemPeriod_DS::AllSubAcctsHaveBeenFinalised(int16_t aAcctID)
{
    bool none = true;
    ReadRoutineRows(*fAuth, fDatabase, QStringLiteral("Fin_Trans_UnfinalisedSubAccts"),
                    {int(aAcctID)}, [&none](TDbQuery& aRows) {
                        aRows.First();
                        none = aRows.Eof();
                    });
    return none;
}

double TOpenItemPeriod_DS::UnClearedOpeningBalance(int16_t aAcctID, int16_t aSubAcctID,
                                                   TDateTime aPeriod)
{
    return Value(QStringLiteral("Fin_Trans_UnClearedOpeningBalance"),
                 {int(aAcctID), int(aSubAcctID), aPeriod.ToDateTime()},
                 QStringLiteral("UnClearedOpening"))
        .toDouble();
}

// Gives an empty date when the routine has no row for the account.
TDateTime TOpenItemPeriod_DS::CurrentPeriodForAcct(int16_t aAcctID)
{
    return DateOf(Value(QStringLiteral("Fin_Trans_CurrentPeriodForOIAcct"), {int(aAcctID)},
                        QStringLiteral("CurrentPeriod")));
}

double TOpenItemPeriod_DS::BalTransForPeriodBeforeDate(int16_t aAcctID, int16_t aSubAcctID,
                                                       TDateTime aPeriod, TDateTime aRepDate)
{
    return Value(QStringLiteral("Fin_Trans_BalTransForPeriodBeforeDate"),
                 {int(aAcctID), int(aSubAcctID), aPeriod.ToDateTime(), aRepDate.ToDateTime()},
                 QStringLiteral("PeriodTransBeforeDateBal"))
        .toDouble();
}

TOpenItemPeriod_D::TOpenItemPeriod_D(const QString& aFilePath, const QString& aIndexName,
                                     TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TPeriod_D(aFilePath, aIndexName, AReadWrite, ADatabase)
    , FDBAcctOpt(std::make_unique<TAccountOption_D>(AReadWrite, ADatabase))
    , FsigSubAccount(std::make_unique<TNewSignalClient>())
{
    // The transaction and dissection tables are looked for in the folder of the period table:
    // data/Accper.nx1 leads to data/Transact.nx1 and data/Dissect.nx1. They share its index name,
    // access mode and database.
    const QDir folder = QFileInfo(aFilePath).dir();
    FDBTrans = std::make_unique<TTrans_D>(folder.filePath(QStringLiteral("Transact.nx1")),
                                          aIndexName, AReadWrite, ADatabase);
    FDBDiss = std::make_unique<TDissect_D>(folder.filePath(QStringLiteral("Dissect.nx1")),
                                           aIndexName, AReadWrite, ADatabase);
}

std::unique_ptr<TOpenItemPeriod_D>
TOpenItemPeriod_D::CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite,
                                     TDbDatabase* aDatabase)
{
    return std::make_unique<TOpenItemPeriod_D>(
        QDir(FileDirectory).filePath(QStringLiteral("Accper.nx1")), QStringLiteral("KEY1"),
        AReadWrite, aDatabase);
}

TOpenItemPeriod_D::~TOpenItemPeriod_D() = default;

void TOpenItemPeriod_D::TableOpen()
{
    TPeriod_D::TableOpen();
    FDBTrans->TableOpen();
    FDBDiss->TableOpen();
}

void TOpenItemPeriod_D::TableClose()
{
    FDBAcctOpt->TableClose();
    FDBTrans->TableClose();
    FDBDiss->TableClose();
    TPeriod_D::TableClose();
}

TDbDatabase& TOpenItemPeriod_D::Db() const
{
    return *DB_Table().Database();
}

// Made on first use from the database of the period table, unless SetDataSource supplied one.
// Setting a null source makes the next call build the default again.
IOpenItemPeriod_DS& TOpenItemPeriod_D::DataSource()
{
    if (!FDataSource)
        FDataSource = std::make_shared<TOpenItemPeriod_DS>(&Db());
    return *FDataSource;
}

void TOpenItemPeriod_D::SetDataSource(std::shared_ptr<IOpenItemPeriod_DS> aDataSource)
{
    FDataSource = std::move(aDataSource);
}

void TOpenItemPeriod_D::Signal(const QString& aKey, int32_t aId)
{
    FsigSubAccount->ChangeForKey(aKey, QStringLiteral("B"), aId, nullptr);
}

// The list is read whole, so callers can change periods and transactions while going through it
// without a query still open on the sub-accounts. The order by ID also fixes the order in which a
// roll treats them.
QList<TOpenItemPeriod_D::TSubAcct> TOpenItemPeriod_D::SubAccounts(int16_t AAcctID)
{
    TDbQuery q(&Db());
    BindQuery(q,
              QStringLiteral("SELECT \"SubAccount ID\", \"Client ID\" FROM \"Accsub\" WHERE "
                             "\"Account ID\" = :a ORDER BY \"SubAccount ID\""),
              {{QStringLiteral("a"), int(AAcctID)}});
    q.Open();
    QList<TSubAcct> subs;
    for (; !q.Eof(); q.Next())
        subs.append({int16_t(q.Fields(0).AsInteger()), uint32_t(q.Fields(1).AsInteger())});
    return subs;
}

// Finds the newest period that is not after aUpTo. With rows for 1 January, 1 February and 1
// March, an aUpTo of 15 February gives 1 February. The date found may therefore be earlier than
// the one asked for, and callers that need an exact month must compare. Without a row the date is
// empty, the balance 0 and the result false.
bool TOpenItemPeriod_D::LatestRow(int16_t AAccountID, int16_t ASubAccountID, TDateTime aUpTo,
                                  TDateTime& VDate, double& VBalance)
{
    TDbQuery q(&Db());
    QVariantMap params = Pair(AAccountID, ASubAccountID);
    params.insert(QStringLiteral("upto"), aUpTo.ToDateTime());
    BindQuery(q,
              QStringLiteral("SELECT \"Period\", \"Balance_Value\" ") + PairRows +
                  QStringLiteral(" AND \"Period\" <= :upto ORDER BY \"Period\" DESC LIMIT 1"),
              params);
    q.Open();
    VDate = q.Eof() ? TDateTime() : DateOf(q.Fields(0).Value());
    VBalance = q.Eof() ? 0 : q.Fields(1).AsFloat();
    return !q.Eof();
}

// KEY1 must be active before the search, because FindKey matches its values against the fields of
// the active index. On success the table stands on the row found, and callers edit or delete it
// there.
bool TOpenItemPeriod_D::FindRow(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod)
{
    ChangeKeyUsed(QStringLiteral("KEY1"));
    return DB_Table().FindKey({int(AAccountID), int(ASubAccountID), APeriod.ToDateTime()});
}

TDateTime TOpenItemPeriod_D::CurrentPeriod(int16_t AAccountID)
{
    return DataSource().CurrentPeriodForAcct(AAccountID);
}

// True says that the lookup was made, not that a period exists: without rows VCurrent is empty and
// the balance 0. When the system has not started, or for sub-account 0, the result is false and
// the arguments keep what the caller put in them.
bool TOpenItemPeriod_D::TradingPeriod_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID,
                                                  TDateTime& VCurrent, double& VBalance)
{
    if (!SystemStarted() || ASubAccountID == 0)
        return false;
    LatestRow(AAccountID, ASubAccountID, LastPeriod(), VCurrent, VBalance);
    return true;
}

bool TOpenItemPeriod_D::TradingPeriod_ReadMonth(int16_t AAccountID, int16_t ASubAccountID,
                                                TDateTime APeriod, TDateTime& VPeriodDate,
                                                double& VBalance)
{
    // Cleared before the first return, so a false result does not hand back values from an earlier
    // call.
    VPeriodDate = TDateTime();
    VBalance = 0;
    if (ASubAccountID == 0)
        return false;
    // A period of zero asks for the newest month; otherwise the month asked for or the nearest one
    // before it is taken.
    const TDateTime upTo = APeriod.Value() == 0 ? LastPeriod() : APeriod;
    return LatestRow(AAccountID, ASubAccountID, upTo, VPeriodDate, VBalance) &&
           VPeriodDate.Value() > 0;
}

// Drops the found flag; a caller sees a miss by the empty VPeriodDate.
void TOpenItemPeriod_D::TradingPeriod_Read(int16_t AAccountID, int16_t ASubAccountID,
                                           TDateTime APeriodDate, TDateTime& VPeriodDate,
                                           double& VBalance)
{
    TradingPeriod_ReadMonth(AAccountID, ASubAccountID, APeriodDate, VPeriodDate, VBalance);
}

TDateTime TOpenItemPeriod_D::TradingPeriod_ClosingDate(int16_t, int16_t, TDateTime APeriodDate)
{
    // The day before the same day of the next month: 1 March goes to 1 April and back to 31 March,
    // and a period from 15 March closes on 14 April.
    return TDateTime(APeriodDate.IncMonth(1).Value() - 1);
}

TDateTime TOpenItemPeriod_D::TradingOI_SubAcctStartDate(int16_t AAccountID, int16_t ASubAccountID)
{
    TDateTime start;
    TAccountState state;
    double balance = 0;
    ReadSubAccountStart(AAccountID, ASubAccountID, start, state, balance);
    return start;
}

void TOpenItemPeriod_D::TradingOI_AccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID,
                                                         TDateTime& VStart, TDateTime& VCurrent,
                                                         TAccountState& VState)
{
    double balance = 0;
    ReadSubAccountStart(AAccountID, ASubAcctID, VStart, VState, balance);
    // For a sub-account not in use the start is emptied and VCurrent is not written, so callers
    // should test VState before using it.
    if (VState == asNotInUse) {
        VStart = TDateTime();
        return;
    }
    LatestRow(AAccountID, ASubAcctID, LastPeriod(), VCurrent, balance);
}

// The writes stand or fall together in one transaction. The signal comes after the block, so
// listeners are told only once the change is committed; an exception leaves before that and sends
// none.
void TOpenItemPeriod_D::TradingOI_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID,
                                                    TDateTime AStart)
{
    bool hadStart = true;
    {
        TDbTransaction transaction(Db());
        try {
            const auto startOf = [&] {
                TDateTime start;
                TAccountState state;
                double balance = 0;
                ReadSubAccountStart(AAccountID, ASubAcctID, start, state, balance);
                return state != asNotInUse;
            };
            // The start is written directly unless it equals the system start. With a system start
            // of 1 July, a start of 1 July is written as 1 June, and 1 July then gets its own
            // balance of 0.
            if (AStart != SystemStart()) {
                hadStart = startOf();
                WriteSubAccountStart(AAccountID, ASubAcctID, AStart, 0);
            } else {
                // The month before the system start keeps what was open when the books began.
                WriteSubAccountStart(AAccountID, ASubAcctID, AStart.IncMonth(-1), 0);
                hadStart = startOf();
                WriteSubAccountBalance(AAccountID, ASubAcctID, AStart, 0);
            }
            transaction.Commit();
        } catch (...) {
            // Drops a row still being edited, so the shared table is not left in edit state for
            // its next user.
            DB_Table().Cancel();
            throw;
        }
    }
    Signal(hadStart ? QStringLiteral("v4SAS") : QStringLiteral("v4SAO"), ASubAcctID);
}

// Adds the signed amounts of periods strictly before AFirstPeriod; transactions of that period
// itself are left out. SUM over no rows is NULL in SQL, so COALESCE supplies the 0. Rounding
// removes the residue of adding floating point amounts.
double TOpenItemPeriod_D::TradingOI_SubAcctOpeningBalance(int16_t AAccountId, int16_t ASubAccountId,
                                                          TDateTime AFirstPeriod)
{
    TDbQuery q(&Db());
    q.SetSQL(QStringLiteral("SELECT COALESCE(SUM(%1(\"Type\", \"Amount\")), 0) AS OpeningAmount "
                            "\r\nFROM \"Transact\" \r\nWHERE \"Account ID\" = %2 and "
                            "\"SubAccount ID\" = %3 AND \"Period\" < :FIRSTPERIOD")
                 .arg(TDbDialect::SignedAmountFunction())
                 .arg(AAccountId)
                 .arg(ASubAccountId));
    q.SetParam(QStringLiteral("FIRSTPERIOD"), AFirstPeriod.ToDateTime());
    q.Open();
    return RoundToCurrency(q.Fields(0).AsFloat());
}

// The same sum over the whole account, with no condition on the sub-account.
double TOpenItemPeriod_D::TradingOI_AcctOpeningBalance(int16_t AAccountId, TDateTime AFirstPeriod)
{
    TDbQuery q(&Db());
    q.SetSQL(QStringLiteral("SELECT COALESCE(SUM(%1(\"Type\", \"Amount\")), 0) AS OpeningAmount "
                            "\r\nFROM \"Transact\" \r\nWHERE \"Account ID\" = %2 AND \"Period\" < "
                            ":FIRSTPERIOD")
                 .arg(TDbDialect::SignedAmountFunction())
                 .arg(AAccountId));
    q.SetParam(QStringLiteral("FIRSTPERIOD"), AFirstPeriod.ToDateTime());
    q.Open();
    return RoundToCurrency(q.Fields(0).AsFloat());
}

double TOpenItemPeriod_D::TradingOI_UnClearedOpeningBalance(int16_t AAccountID,
                                                            int16_t ASubAccountID,
                                                            TDateTime APeriod)
{
    return DataSource().UnClearedOpeningBalance(AAccountID, ASubAccountID, APeriod);
}

double TOpenItemPeriod_D::TradingOI_BalTransForPeriodBeforeDate(int16_t AAccountID,
                                                                int16_t ASubAccountID,
                                                                TDateTime APeriod,
                                                                TDateTime ARepDate)
{
    return DataSource().BalTransForPeriodBeforeDate(AAccountID, ASubAccountID, APeriod, ARepDate);
}

bool TOpenItemPeriod_D::TradingStmtOI_PeriodInRange(int16_t AAccountID, int16_t ASubAcctID,
                                                    TDateTime AFromStmtDate, TDateTime AtoStmtDate)
{
    TDbQuery q(&Db());
    QVariantMap params = Pair(AAccountID, ASubAcctID);
    params.insert(QStringLiteral("from"), AFromStmtDate.ToDateTime());
    BindQuery(q,
              QStringLiteral("SELECT \"Period\" ") + PairRows +
                  QStringLiteral(" AND \"Period\" >= :from ORDER BY \"Period\" LIMIT 1"),
              params);
    q.Open();
    // The query gives the earliest period from the start of the range on, so comparing that one
    // row with the end is enough. With periods 1 January and 1 April, the range 1 February to 31
    // March finds 1 April and gives false.
    return !q.Eof() && DateOf(q.Fields(0).Value()) <= AtoStmtDate;
}

int TOpenItemPeriod_D::NumOpenSubAccts(int16_t AAccountID)
{
    TMvNexusStoredFunction function(&Db(), QStringLiteral("Fin_Account_GetOpenSubAccounts"));
    function.AddInputParam(QStringLiteral("aAccountID"), TFieldType::ftInteger, int(AAccountID));
    function.Run();
    int count = 0;
    TDbQuery& rows = *function.Dataset();
    for (rows.First(); !rows.Eof(); rows.Next())
        ++count;
    return count;
}

// Looks at the two earliest rows only. A roll sets Reconciled on the month it closes, so a
// finalised month is expected at the start of the list. For sub-account 0 the condition on the
// sub-account falls away, and the first two rows of the account in sub-account order decide.
bool TOpenItemPeriod_D::HasBeenFinalised(int16_t AAccountID, int16_t ASubAccountID)
{
    TDbQuery q(&Db());
    QVariantMap params = Pair(AAccountID, ASubAccountID);
    BindQuery(
        q,
        QStringLiteral("SELECT \"Reconciled\" FROM \"Accper\" WHERE \"Account ID\" = :a%1 "
                       "ORDER BY \"SubAccount ID\", \"Period\" LIMIT 2")
            .arg(ASubAccountID == 0 ? QString() : QStringLiteral(" AND \"SubAccount ID\" = :s")),
        ASubAccountID == 0 ? QVariantMap{{QStringLiteral("a"), int(AAccountID)}} : params);
    q.Open();
    for (; !q.Eof(); q.Next())
        if (q.Fields(0).AsBoolean())
            return true;
    return false;
}

// Visits the transactions that aKeys lists and calls aCounted for those the callback accepts. The
// query must select the period and the transaction number as its first two columns and bind :a and
// :s.
void TOpenItemPeriod_D::WalkTransactions(TDbQuery& aKeys, TAccountType AAcctType,
                                         const TOnGetOpenItemTrans& aOnGetTrans,
                                         const std::function<void(TDbTable&)>& aCounted)
{
    // The keys are read first: a transaction the callback clears moves within the open ones.
    struct TKey
    {
        QVariant Period;
        int Number;
    };
    QList<TKey> keys;
    for (aKeys.Open(); !aKeys.Eof(); aKeys.Next())
        keys.append({aKeys.Fields(0).Value(), aKeys.Fields(1).AsInteger()});
    // Without a callback nothing is counted, so callers see no activity and a sum of 0.
    if (!aOnGetTrans)
        return;
    const int account = aKeys.ParamByName(QStringLiteral("a")).Value.toInt();
    const int sub = aKeys.ParamByName(QStringLiteral("s")).Value.toInt();
    // The search below passes account, sub-account, period and number in that order, so KEY3 has
    // to be active first.
    FDBTrans->ChangeKeyUsed(QStringLiteral("KEY3"));
    TDbTable& trans = FDBTrans->DB_Table();
    for (const TKey& key : keys) {
        // A transaction that can no longer be found under its key is passed over without an error.
        if (!trans.FindKey({account, sub, DateOf(key.Period).ToDateTime(), key.Number}))
            continue;
        // aCounted reads the same table after the callback, so the callback must leave it on this
        // transaction and return false for one that should not count.
        if (aOnGetTrans(trans, AAcctType))
            aCounted(trans);
    }
}

// Gives the opening balance plus the accepted transactions: an opening of 100 with accepted
// amounts of +50 and -20 makes 130. With AOpenPeriod the walk covers uncleared transactions of the
// finish month and before, however old; otherwise it covers those from start to finish, cleared or
// not. VActivity tells whether at least one was accepted, which a total of 0 cannot show.
void TOpenItemPeriod_D::TradingPeriod_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID,
                                                      TAccountType AAcctType, TDateTime APeriodDate,
                                                      const TOnGetOpenItemTrans& AOnGetTrans,
                                                      double& VBalTotal, bool& VActivity,
                                                      TDateTime AFirstPeriodDate, bool AOpenPeriod)
{
    VActivity = false;
    TDateTime found;
    double balance = 0;
    // This check passes when there is a period at or before the date, since the lookup falls back
    // to an earlier month. An exact match is demanded further down, where the opening balance is
    // taken from that month.
    if (APeriodDate.Value() > 0) {
        if (!TradingPeriod_ReadMonth(AAcctID, ASubAcctID, APeriodDate, found, balance))
            RaisePeriodNotFound(APeriodDate, AAcctID, ASubAcctID);
        if (AFirstPeriodDate.Value() > 0 &&
            !TradingPeriod_ReadMonth(AAcctID, ASubAcctID, AFirstPeriodDate, found, balance))
            RaisePeriodNotFound(AFirstPeriodDate, AAcctID, ASubAcctID);
    }
    TDateTime current;
    double opening = 0;
    // The current month serves as the default for start, finish and opening balance, and is used
    // unchanged when no period is given.
    TradingPeriod_ReadCurrent(AAcctID, ASubAcctID, current, opening);
    TDateTime start = current;
    TDateTime finish = current;
    if (APeriodDate.Value() > 0) {
        const TDateTime first = AFirstPeriodDate.Value() > 0 ? AFirstPeriodDate : APeriodDate;
        // An earlier first month needs its own opening balance; otherwise that of the current
        // month stays. With 1 March current, a first month of 1 January and a period of 1
        // February, the opening comes from the row of 1 January and the transactions from both
        // months.
        if (first < current) {
            TradingPeriod_ReadMonth(AAcctID, ASubAcctID, first, found, opening);
            if (found != first)
                RaisePeriodNotFound(first, AAcctID, ASubAcctID);
        }
        start = first;
        finish = APeriodDate;
    }
    TDbQuery keys(&Db());
    QVariantMap params = Pair(AAcctID, ASubAcctID);
    params.insert(QStringLiteral("finish"), finish.ToDateTime());
    // Only the range form of the text contains :start, so it is bound for that form alone.
    if (!AOpenPeriod)
        params.insert(QStringLiteral("start"), start.ToDateTime());
    BindQuery(
        keys,
        QStringLiteral("SELECT \"Period\", \"Trans Num\" FROM \"Transact\" WHERE \"Account ID\" "
                       "= :a AND \"SubAccount ID\" = :s AND \"Period\" <= :finish AND %1 ORDER "
                       "BY \"Period\", \"Trans Num\"")
            .arg(AOpenPeriod ? QStringLiteral("\"Period Cleared\" IS NULL")
                             : QStringLiteral("\"Period\" >= :start")),
        params);
    double sum = 0;
    WalkTransactions(keys, AAcctType, AOnGetTrans, [&](TDbTable& aTrans) {
        // Rounded after each addition, so that tiny errors cannot build up over a long list.
        sum = RoundToCurrency(
            sum + SignAmountForTypeCode(
                      TAccountType(aTrans.FieldByName(QStringLiteral("Type")).AsInteger()),
                      aTrans.FieldByName(QStringLiteral("Amount")).AsFloat()));
        VActivity = true;
    });
    VBalTotal = sum + opening;
}

// Selects by the transaction's own date, so a transaction can belong to a month after the range.
// VFuturePeriods goes in and out: at ifpAsk the user is asked at the first such transaction and
// the answer is kept for the rest, while a caller passing ifpYes or ifpNo gets no question.
// AOnGetTrans must be set.
void TOpenItemPeriod_D::TradingPeriod_FindTransactionsForDateRange(
    int16_t AAcctID, int16_t ASubAcctID, TAccountType AAcctType, TDateTime AStartDate,
    TDateTime AFinishDate, const TOnGetOpenItemTrans& AOnGetTrans, bool& VActivity,
    TIncludeFuturePeriods& VFuturePeriods)
{
    VActivity = false;
    TDbQuery keys(&Db());
    QVariantMap params = Pair(AAcctID, ASubAcctID);
    params.insert(QStringLiteral("start"), AStartDate.ToDateTime());
    params.insert(QStringLiteral("finish"), AFinishDate.ToDateTime());
    BindQuery(
        keys,
        QStringLiteral("SELECT \"Period\", \"Trans Num\" FROM \"Transact\" WHERE \"Account ID\" "
                       "= :a AND \"SubAccount ID\" = :s AND \"Date\" >= :start AND \"Date\" <= "
                       ":finish ORDER BY \"Date\", \"Period\", \"Trans Num\""),
        params);
    WalkTransactions(
        keys, AAcctType,
        [&](TDbTable& aTrans, TAccountType aType) {
            // With a finish of 31 March, a transaction dated 28 March but booked to the period of
            // 1 April is a later one.
            const bool later = DateOf(aTrans.FieldValue(fPeriod)) > AFinishDate;
            if (later && VFuturePeriods == ifpAsk)
                VFuturePeriods =
                    TQvMessageService::AskYesNo(
                        QStringLiteral("Transactions in the date range have been found in a "
                                       "future period.\r\nDo you wish to include them in the "
                                       "statement?"),
                        QString(), QString(), TQvMsgType::mtInformation, false)
                        ? ifpYes
                        : ifpNo;
            // Turned away before AOnGetTrans sees it, so it is neither reported nor counted as
            // activity.
            if (later && VFuturePeriods != ifpYes)
                return false;
            return AOnGetTrans(aTrans, aType);
        },
        [&VActivity](TDbTable&) { VActivity = true; });
}

bool TOpenItemPeriod_D::TradingPeriod_HasUnappliedPaymentsWithUnpaidInvoices(int16_t AAcctID,
                                                                             TDateTime AAgingDate)
{
    return DataSource().HasUnappliedPaymentsWithUnpaidInvoicesForAcct(AAcctID, AAgingDate);
}

bool TOpenItemPeriod_D::TradingPeriod_HasUnappliedPayments(int16_t AAcctID, TDateTime AAgingDate)
{
    // Reset first, so an account without sub-accounts gives false.
    FHasUnappliedPayments = false;
    for (const TSubAcct& sub : SubAccounts(AAcctID)) {
        // The returned value is ignored on purpose of the question asked here: only unapplied
        // payments matter, whether or not invoices are open. The walk stops at the first
        // sub-account that has some.
        DataSource().UnappliedPaymentsForSubAcctWithUnPaidInvoices(AAcctID, sub.ID, AAgingDate,
                                                                   FHasUnappliedPayments);
        if (FHasUnappliedPayments)
            break;
    }
    return FHasUnappliedPayments;
}

// Applies the unapplied payments of each sub-account in the order the routine lists them. There is
// no transaction around the whole run here, and an exception from one payment ends the run for the
// remaining ones.
void TOpenItemPeriod_D::TradingPeriod_AutoApplyPayments(int16_t aAcctID, TAccountType AAcctType,
                                                        TDateTime aPeriod)
{
    const QList<TSubAcct> subs = SubAccounts(aAcctID);
    const auto progress = ServiceLocator().HasService<IOIAutoApplyProgress>()
                              ? ServiceLocator().GetService<IOIAutoApplyProgress>()
                              : nullptr;
    // Finish is called from a destructor, so the progress display is closed on an exception too.
    // The guard is declared after progress and so is destroyed before it, while the pointer is
    // still valid.
    struct TFinish
    {
        IOIAutoApplyProgress* Progress;
        ~TFinish()
        {
            if (Progress)
                Progress->Finish();
        }
    } finish{progress.get()};
    if (progress)
        progress->Start(QStringLiteral("Automatically applying payments / credit notes"),
                        int(subs.size()));
    int done = 0;
    for (const TSubAcct& sub : subs) {
        // Counted up before the call, so the first of three sub-accounts reports 1 of 3.
        if (progress)
            progress->Step(++done, int(subs.size()));
        // The payments are read whole before any is applied: applying changes what the routine
        // would go on to read.
        struct TPayment
        {
            int16_t AcctID, SubAcctID;
            TDateTime Period;
            int16_t TransNum;
            TTransEntryType Type;
            double Amount;
        };
        QList<TPayment> payments;
        DataSource().UnappliedTransPaymentsForSubAcct(
            [&payments](TDbQuery& aRows) {
                for (aRows.First(); !aRows.Eof(); aRows.Next()) {
                    // Rows already marked as applied are left out, so they are not applied a
                    // second time.
                    if (aRows.FieldByName(QStringLiteral("Applied")).AsBoolean())
                        continue;
                    payments << TPayment{
                        int16_t(aRows.FieldByName(QStringLiteral("Account ID")).AsInteger()),
                        int16_t(aRows.FieldByName(QStringLiteral("SubAccount ID")).AsInteger()),
                        DateOf(aRows.FieldByName(QStringLiteral("Period")).Value()),
                        int16_t(aRows.FieldByName(QStringLiteral("Trans Num")).AsInteger()),
                        TTransEntryType(aRows.FieldByName(QStringLiteral("Type")).AsInteger()),
                        aRows.FieldByName(QStringLiteral("Amount")).AsFloat()};
                }
            },
            aAcctID, sub.ID, aPeriod);
        TApplyPaymentSvc service;
        for (const TPayment& p : payments)
            service.Apply(AAcctType, p.AcctID, p.SubAcctID, p.Period, p.TransNum, p.Type, p.Amount,
                          apmAutomatic, aPeriod);
    }
}

// Decides whether a transaction dated after the closing date goes into the closing month. Once an
// acceptance came with "do not show again", later ones pass without a question and use the same
// choice about the date. Without a notification service the transaction is accepted and keeps its
// date.
bool TOpenItemPeriod_D::AcceptLateTransaction(TDbTable& aTrans, TAccountType AAcctType)
{
    if (FIncludeLateTransYesToAll)
        return true;
    QString caption;
    DocTypeStr(AAcctType, aTrans.FieldByName(QStringLiteral("Type")).AsInteger(),
               TGSTStatus(aTrans.FieldByName(QStringLiteral("GST Status")).AsInteger()), false,
               caption);
    const auto question = ServiceLocator().HasService<IOIPeriodNotifications>()
                              ? ServiceLocator().GetService<IOIPeriodNotifications>()
                              : nullptr;
    bool forceDate = false;
    bool dontShowAgain = false;
    const bool include =
        !question || question->UserWantsToIncludeLateTransaction(
                         caption, aTrans.FieldByName(QStringLiteral("Reference")).AsString(),
                         aTrans.FieldByName(QStringLiteral("Description")).AsString(),
                         aTrans.FieldByName(QStringLiteral("Amount")).AsFloat(),
                         DateOf(aTrans.FieldValue(fDate)), FCallback_ClosingPeriodDate, forceDate,
                         dontShowAgain);
    if (!include) {
        // Stands to the end of the roll, whatever is answered later.
        FCancelOpenPeriod = true;
        return false;
    }
    // Stored only on acceptance, so a refusal never silences the question. NewMonthFilter reads
    // the choice about the date straight after this returns, and each new acceptance replaces it.
    FIncludeLateTransChangeDate = forceDate;
    FIncludeLateTransYesToAll = dontShowAgain;
    return true;
}

// The callback of the roll: true means the transaction was cleared and counts towards the closing
// balance. With a closing date of 31 March, one in the period of 1 April stays open, and one in
// the period of 1 March dated 2 April is late and needs acceptance.
bool TOpenItemPeriod_D::NewMonthFilter(TDbTable& aTrans, TAccountType AAcctType)
{
    if (DateOf(aTrans.FieldValue(fPeriod)) > FCallback_ClosingPeriodDate)
        return false;
    const bool late = DateOf(aTrans.FieldValue(fDate)) > FCallback_ClosingPeriodDate;
    if (late && !AcceptLateTransaction(aTrans, AAcctType))
        return false;
    try {
        aTrans.Edit();
        // Stamped with the first day of the month being closed, not the closing date;
        // ReopenSubAcct finds the transactions again by this exact value.
        aTrans.FieldByName(fPeriodCleared).SetValue(FCallback_TransClearedPeriod.ToDateTime());
        // A late transaction whose date is to be changed moves to the last day of the month.
        if (late && FIncludeLateTransChangeDate)
            aTrans.FieldByName(fDate).SetValue(FCallback_ClosingPeriodDate.ToDateTime());
        aTrans.Post();
    } catch (...) {
        // Set before the exception goes on, so the account's handler sees the roll as cancelled
        // and leaves out its own message about the sub-account.
        FCancelOpenPeriod = true;
        throw;
    }
    return true;
}

void TOpenItemPeriod_D::OpenNewMonthForSubAcct(int16_t AAcctID, TAccountType AAcctType,
                                               const TSubAcct& aSub, TDateTime ANewMonth)
{
    // Called before the check for skipping, so the caller hears of a skipped sub-account as well.
    if (FOnBeforeNewMonthSubAcct)
        FOnBeforeNewMonthSubAcct(uint16_t(aSub.ID), aSub.ClientID);
    TDateTime current;
    double opening = 0;
    TradingPeriod_ReadCurrent(AAcctID, aSub.ID, current, opening);
    // A sub-account already in the new month or beyond is left alone; rolling it again would add a
    // second row or go backwards.
    if (ANewMonth <= current) {
        LogToSession(
            QStringLiteral("Opening new period skipped for sub a/c# %1 (new period date is before "
                           "the current period)")
                .arg(aSub.ClientID));
        return;
    }
    // Both dates must be set before TradingPeriod_ClosingBalances, since NewMonthFilter reads
    // them. For a new month of 1 April the closing date is 31 March.
    FCallback_TransClearedPeriod = current;
    FCallback_ClosingPeriodDate = TDateTime(ANewMonth.Value() - 1);
    // What the month holds and is dated within it is cleared at once, as the filter would clear
    // it without a question; the rest is walked one by one.
    QVariantMap month = Pair(AAcctID, aSub.ID);
    month.insert(QStringLiteral("closing"), FCallback_ClosingPeriodDate.ToDateTime());
    month.insert(QStringLiteral("finish"), current.ToDateTime());
    const QString inMonth = QStringLiteral(
        "WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s AND \"Period Cleared\" IS NULL AND "
        "\"Period\" <= :finish AND \"Period\" <= :closing AND \"Date\" <= :closing");
    TDbQuery datedInMonth(&Db());
    BindQuery(datedInMonth,
              QStringLiteral("SELECT COALESCE(SUM(%1(\"Type\", \"Amount\")), 0) FROM "
                             "\"Transact\" ")
                      .arg(TDbDialect::SignedAmountFunction()) +
                  inMonth,
              month);
    // The sum has to be read before the update: both use the condition that Period Cleared is
    // null, which the update ends for these same rows.
    datedInMonth.Open();
    const double cleared = datedInMonth.Fields(0).AsFloat();
    // Added only now, because the text of the sum has no :cleared.
    month.insert(QStringLiteral("cleared"), current.ToDateTime());
    TDbQuery clear(&Db());
    BindQuery(clear,
              QStringLiteral("UPDATE \"Transact\" SET \"Period Cleared\" = :cleared ") + inMonth,
              month);
    clear.ExecSQL();
    double closing = 0;
    bool activity = false;
    // The transactions cleared above no longer match the open ones, so the walk sees only the rest
    // and counts nothing twice. Passing the current month makes its stored balance the opening.
    TradingPeriod_ClosingBalances(
        AAcctID, aSub.ID, AAcctType, current,
        [this](TDbTable& aTrans, TAccountType aType) { return NewMonthFilter(aTrans, aType); },
        closing, activity, TDateTime(), true);
    // With an opening of 200, 50 cleared at once and an accepted late transaction of 10, the walk
    // returns 210 and the closing balance becomes 260.
    closing = RoundToCurrency(closing + cleared);
    // Puts the table on the month being closed for the edit below. A sub-account without a period
    // row ends here, and the exception stops the roll of the whole account.
    if (!FindRow(AAcctID, aSub.ID, current))
        throw EQvException(QStringLiteral("No previous period to close when opening new month"));
    TDbTable& periods = DB_Table();
    periods.Edit();
    periods.FieldByName(fReconciled).SetAsBoolean(true);
    periods.Post();
    // The closed row is posted before the new one is begun, as the table holds one pending row at
    // a time. In the example the old month becomes reconciled and the new one starts with 260, not
    // reconciled.
    periods.Append();
    periods.FieldByName(fAccount).SetAsInteger(AAcctID);
    periods.FieldByName(fSubAccount).SetAsInteger(aSub.ID);
    periods.FieldByName(fPeriod).SetValue(ANewMonth.ToDateTime());
    periods.FieldByName(fBalance).SetAsFloat(RoundTo2dp(closing));
    periods.FieldByName(QStringLiteral("Balance 1")).SetAsFloat(0);
    periods.FieldByName(QStringLiteral("Balance 2")).SetAsFloat(0);
    periods.FieldByName(fReconciled).SetAsBoolean(false);
    periods.Post();
}

bool TOpenItemPeriod_D::TradingPeriod_OpenNewMonthForAccount(
    int16_t AAcctID, TAccountType AAcctType, const TOnBeforeAgeSubAcct& AOnBeforeNewMonthSubAcct)
{
    FOnBeforeNewMonthSubAcct = AOnBeforeNewMonthSubAcct;
    // Declared outside the try block, so it lives until after the handler, which still works on
    // the tables.
    const TPeriodsOpen open(*this);
    uint32_t clientID = 0;
    try {
        // Read once for the account and used for each sub-account, so they are rolled towards the
        // same month and one that is ahead is skipped.
        const TDateTime newMonth = CurrentPeriod(AAcctID).IncMonth(1);
        TDbTransaction transaction(Db());
        // Answers from an earlier roll must not carry over. From here on they hold across
        // sub-accounts, so a "do not show again" given for the first also covers the next.
        FCancelOpenPeriod = false;
        FIncludeLateTransYesToAll = false;
        FIncludeLateTransChangeDate = false;
        for (const TSubAcct& sub : SubAccounts(AAcctID)) {
            TDateTime start;
            TAccountState state = asNotInUse;
            double balance = 0;
            ReadSubAccountStart(AAcctID, sub.ID, start, state, balance);
            // Sub-accounts in other states get no new month.
            if (state != asOpen && state != asClosed)
                continue;
            // Noted before the work starts, so the message in the handler can name the sub-account
            // that failed.
            clientID = sub.ClientID;
            OpenNewMonthForSubAcct(AAcctID, AAcctType, sub, newMonth);
        }
        // A refused late transaction in one sub-account keeps the whole account from being
        // committed, though the others were still walked. The result is true even then: it means
        // that no error occurred, not that the month was opened.
        if (!FCancelOpenPeriod)
            transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        // Both tables may hold a half-made edit: the periods from the roll itself, the
        // transactions from NewMonthFilter.
        DB_Table().Cancel();
        FDBTrans->Cancel();
        TQvExceptionHandlers::HandleException(e);
        if (!FCancelOpenPeriod)
            TQvMessageService::Show([clientID](IQvMessageService& aService) {
                aService.ProductInfoMsgEx(
                    QString(), QStringLiteral("Error occurred with sub-account %1").arg(clientID));
            });
        return false;
    }
}

void TOpenItemPeriod_D::ReopenSubAcct(int16_t AAcctID, const TSubAcct& aSub, TDateTime ACurrent)
{
    if (FOnBeforeNewMonthSubAcct)
        FOnBeforeNewMonthSubAcct(uint16_t(aSub.ID), aSub.ClientID);
    // Only the sub-account's own current month is taken back: one that is a month ahead keeps
    // the month it has finalised.
    TDateTime current;
    double balance = 0;
    // The order matters: the cheaper refusals come first, and FindRow comes last because it places
    // the table on the row that Delete removes. A sub-account that was not finalised, or whose
    // newest month differs from the account's, is left unchanged.
    if (!HasBeenFinalised(AAcctID, aSub.ID) ||
        !TradingPeriod_ReadCurrent(AAcctID, aSub.ID, current, balance) || current != ACurrent ||
        !FindRow(AAcctID, aSub.ID, ACurrent))
        return;
    const TDateTime previous = ACurrent.IncMonth(-1);
    DB_Table().Delete();
    // The deletion takes the table off its row, so the month before is searched for anew. For a
    // current month of 1 April that is 1 March, which becomes unreconciled and so the newest
    // again.
    if (FindRow(AAcctID, aSub.ID, previous)) {
        DB_Table().Edit();
        DB_Table().FieldByName(fReconciled).SetAsBoolean(false);
        DB_Table().Post();
    }
    // Undoes the clearing by the stamp the roll wrote: reopening 1 March frees what has 1 March in
    // Period Cleared and leaves older months cleared.
    TDbQuery clear(&Db());
    QVariantMap params = Pair(AAcctID, aSub.ID);
    params.insert(QStringLiteral("p"), previous.ToDateTime());
    BindQuery(
        clear,
        QStringLiteral("UPDATE \"Transact\" SET \"Period Cleared\" = NULL WHERE \"Account ID\" = "
                       ":a AND \"SubAccount ID\" = :s AND \"Period Cleared\" = :p"),
        params);
    clear.ExecSQL();
}

bool TOpenItemPeriod_D::TradingPeriod_ReopenMonth(
    int16_t AAcctID, TAccountType, const TOnBeforeAgeSubAcct& AOnBeforeNewMonthSubAcct)
{
    FOnBeforeNewMonthSubAcct = AOnBeforeNewMonthSubAcct;
    const TPeriodsOpen open(*this);
    try {
        // Read before the loop, because deleting period rows can change what the account's current
        // period is.
        const TDateTime current = CurrentPeriod(AAcctID);
        TDbTransaction transaction(Db());
        for (const TSubAcct& sub : SubAccounts(AAcctID))
            ReopenSubAcct(AAcctID, sub, current);
        // One commit for the account: an exception in a single sub-account leaves before it, so
        // none of the reopened months is committed.
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        DB_Table().Cancel();
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
}

TTradingStatus TOpenItemPeriod_D::TradingOI_Status(int16_t AAccountID, int16_t ASubAcctID,
                                                   TDateTime AFromStmtDate, TDateTime AToStmtDate)
{
    const TDateTime current = CurrentPeriod(AAccountID);
    // Uncleared transactions belong to the account's current month, so they count as activity only
    // when that month falls within the statement range.
    const bool currentInRange = current >= AFromStmtDate && current <= AToStmtDate;
    TDbQuery activity(&Db());
    QVariantMap params = Pair(AAccountID, ASubAcctID);
    params.insert(QStringLiteral("from"), AFromStmtDate.ToDateTime());
    params.insert(QStringLiteral("to"), AToStmtDate.ToDateTime());
    BindQuery(activity,
              QStringLiteral("SELECT COUNT(*) FROM \"Transact\" WHERE \"Account ID\" = :a AND "
                             "\"SubAccount ID\" = :s AND ((\"Period Cleared\" >= :from AND "
                             "\"Period Cleared\" <= :to)%1)")
                  .arg(currentInRange ? QStringLiteral(" OR (\"Period Cleared\" IS NULL AND "
                                                       "\"Period\" <= :to)")
                                      : QString()),
              params);
    activity.Open();
    // Activity wins over the balance, so a sub-account with transactions is tsCurrent even when
    // its balance is zero.
    if (activity.Fields(0).AsInteger() > 0)
        return tsCurrent;
    TDateTime date;
    double balance = 0;
    // The row found may be older than the range, so its date is checked too. For March without
    // transactions, a row of 1 March with 75 gives tsNonZero, while a balance of 0, or a newest
    // row of 1 February, gives tsNone.
    if (LatestRow(AAccountID, ASubAcctID, AToStmtDate, date, balance) && !NearZero(balance) &&
        date >= AFromStmtDate)
        return tsNonZero;
    return tsNone;
}
