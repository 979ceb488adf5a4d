#include "accounting/PRecChkX.h"

#include "accounting/PAcctGroupP.h"
#include "accounting/trading/PPeriodD.h"
#include "core/base/MvFormat.h"
#include "core/base/MvNumber.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbQuery.h"

#include <QSqlQuery>

namespace {

const QString CompareFailed = QStringLiteral("Compare Last Balance Failed");
const QString BalancesFailed = QStringLiteral("Balances Check Failed");
const QString OpeningNotZero = QStringLiteral("Non-zero opening balance for open item sub-account");

TDateTime DateOf(const QVariant& aValue)
{
    const QDateTime value = TDbDialect::ParseDateTime(aValue);
    return value.isValid() ? TDateTime::FromDateTime(value) : TDateTime();
}

QString DateText(TDateTime aDate)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

} // namespace

struct TReconciledBalanceCheck::TRow
{
    int16_t Acct = 0;
    int16_t SubAcct = 0;
    TDateTime Cleared;
    TDateTime Period;
    int TransNum = 0;
    TDateTime Date;
    QString Description;
    int Type = 0;
    double Amount = 0;

    explicit TRow(const QSqlQuery& q)
        : Acct(int16_t(q.value(0).toInt()))
        , SubAcct(int16_t(q.value(1).toInt()))
        , Cleared(DateOf(q.value(2)))
        , Period(DateOf(q.value(3)))
        , TransNum(q.value(4).toInt())
        , Date(DateOf(q.value(5)))
        , Description(q.value(6).toString())
        , Type(q.value(7).toInt())
        , Amount(q.value(8).toDouble())
    {}

    explicit TRow(TDbQuery& q)
        : Acct(int16_t(q.Fields(0).AsInteger()))
        , SubAcct(int16_t(q.Fields(1).AsInteger()))
        , Cleared(DateOf(q.Fields(2).Value()))
        , Period(DateOf(q.Fields(3).Value()))
        , TransNum(q.Fields(4).AsInteger())
        , Date(DateOf(q.Fields(5).Value()))
        , Description(q.Fields(6).AsString())
        , Type(q.Fields(7).AsInteger())
        , Amount(q.Fields(8).AsFloat())
    {}

    double Signed() const { return SignAmountForTypeCode(TAccountType(Type), Amount); }
};

namespace {

const QString TransColumns = QStringLiteral(
    "\"Account ID\", \"SubAccount ID\", \"Period Cleared\", \"Period\", \"Trans Num\", \"Date\", "
    "\"Description\", \"Type\", \"Amount\"");

} // namespace

TReconciledBalanceCheck::TReconciledBalanceCheck(const QString& ADataDir, TReadWrite AAccess,
                                                 TDbDatabase* aDatabase)
    : FDatabase(aDatabase)
    , FDBPeriod(TPeriod_D::CreateNewIDAccess(ADataDir, AAccess, aDatabase))
{
    FDBPeriod->TableOpen();
}

TReconciledBalanceCheck::~TReconciledBalanceCheck()
{
    FDBPeriod->TableClose();
}

TDbDatabase& TReconciledBalanceCheck::Database() const
{
    return FDatabase ? *FDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

void TReconciledBalanceCheck::SetOnDetailsLog(TDetailsLogEvent aValue)
{
    fOnDetailsLog = std::move(aValue);
    if (fOnDetailsLog)
        TQvMessageService::AskInput(QStringLiteral("Write log?"),
                                    QStringLiteral("Log balance details for Account ID (blank to "
                                                   "skip)"),
                                    fAcctIDToLogDetailsFor);
    bool ok = false;
    const int id = fAcctIDToLogDetailsFor.trimmed().toInt(&ok);
    fDetailAcctID = ok ? id : -1;
}

void TReconciledBalanceCheck::Progress()
{
    ++FRecCount;
    if (FOnBalanceCheck)
        FOnBalanceCheck();
}

QString TReconciledBalanceCheck::PairFilter(bool aWithSubAccount) const
{
    if (!fFiltered)
        return QString();
    return aWithSubAccount ? QStringLiteral(" AND \"Account ID\" = :fa AND \"SubAccount ID\" = :fs")
                           : QStringLiteral(" AND \"Account ID\" = :fa");
}

void TReconciledBalanceCheck::BindFilter(TDbQuery& aQuery, bool aWithSubAccount) const
{
    if (!fFiltered)
        return;
    aQuery.SetParam(QStringLiteral("fa"), fFilterACID);
    if (aWithSubAccount)
        aQuery.SetParam(QStringLiteral("fs"), fFilterSACID);
}

TAccountType TReconciledBalanceCheck::AccountType(int16_t aAcct)
{
    const auto known = FAccountTypes.constFind(aAcct);
    if (known != FAccountTypes.cend())
        return *known;
    TDbQuery q(&Database());
    q.SetSQL(QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = :a"));
    q.SetParam(QStringLiteral("a"), int(aAcct));
    q.Open();
    const TAccountType type = q.Eof() ? atUndefined : TAccountType(q.Fields(0).AsInteger());
    FAccountTypes.insert(aAcct, type);
    return type;
}

void TReconciledBalanceCheck::Detail(const TRow& aRow)
{
    if (!fOnDetailsLog || aRow.Acct != fDetailAcctID)
        return;
    fOnDetailsLog(
        MvFormat(QStringLiteral("Tr#=%d, Period=%s, Date=%s, Desc=%s, Amount=%f, "
                                "Cleared=%s"),
                 {aRow.TransNum, DateText(aRow.Period), DateText(aRow.Date), aRow.Description,
                  aRow.Amount, aRow.Cleared.Value() == 0 ? QString() : DateText(aRow.Cleared)}));
}

bool TReconciledBalanceCheck::BalancesCheck()
{
    // Each run starts from the recorded start balances: what an earlier run added is gone.
    FBalanceList.clear();
    FAccountTypes.clear();
    FRecMax = FRecCount = 0;
    FStageDesc = QStringLiteral("Pass 1 of 2");
    FLastAcctGroup = agUndefined;
    FLastAcct = 0;
    FLastSubAcct = 0;
    FLastPeriod = TDateTime();
    bool result = PassOne();
    FRecCount = 0;
    {
        TDbQuery count(&Database());
        count.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accper\" WHERE 1 = 1") +
                     PairFilter(true));
        BindFilter(count, true);
        count.Open();
        FRecMax = count.Fields(0).AsInteger();
    }
    FStageDesc = QStringLiteral("Pass 2 of 2");
    if (result)
        result = PassTwo();
    return result;
}

bool TReconciledBalanceCheck::PassOne()
{
    {
        TDbQuery count(&Database());
        count.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Transact\" WHERE 1 = 1") +
                     PairFilter(true));
        BindFilter(count, true);
        count.Open();
        FRecMax = count.Fields(0).AsInteger();
    }
    // Uncleared rows first, then by cleared period, pair, period and number: each pair's
    // cleared groups come once each, in ascending order. On the embedded engine the rows are
    // streamed, so memory does not grow with the ledger; the server's driver would drop a
    // streamed result when the steps' own reads run between its rows, so there it is read whole.
    QVariantList values;
    if (fFiltered)
        values = {fFilterACID, fFilterSACID};
    QSqlQuery q = Database().Execute(
        QStringLiteral("SELECT %1 FROM \"Transact\" WHERE 1 = 1%2 ORDER BY "
                       "(\"Period Cleared\" IS NOT NULL), \"Period Cleared\", \"Account ID\", "
                       "\"SubAccount ID\", \"Period\", \"Trans Num\"")
            .arg(TransColumns, fFiltered ? QStringLiteral(" AND \"Account ID\" = ? AND "
                                                          "\"SubAccount ID\" = ?")
                                         : QString()),
        values, Database().Dialect().Embedded());
    while (q.next())
        if (!PassOneStep(TRow(q)))
            return false;
    return CompareLastGroup();
}

bool TReconciledBalanceCheck::PassOneStep(const TRow& aRow)
{
    Progress();
    const TPair pair(aRow.Acct, aRow.SubAcct);
    if (aRow.Acct != FLastAcct || aRow.SubAcct != FLastSubAcct || aRow.Cleared != FLastPeriod) {
        if (!CompareLastGroup())
            return false;
        if ((aRow.Acct != FLastAcct || aRow.SubAcct != FLastSubAcct) &&
            !FBalanceList.contains(pair)) {
            TDateTime start;
            TAccountState state = asUnknown;
            double balance = 0;
            if (aRow.SubAcct != 0) {
                FDBPeriod->ReadSubAccountStart(aRow.Acct, aRow.SubAcct, start, state, balance);
            } else {
                TAccountInterval interval = 0;
                FDBPeriod->ReadAccountStart(aRow.Acct, start, interval, state, balance);
            }
            FBalanceList.insert(pair, balance);
        }
        FLastAcct = aRow.Acct;
        FLastSubAcct = aRow.SubAcct;
        FLastPeriod = aRow.Cleared;
    }
    if (aRow.Cleared.Value() == 0)
        return true;
    FBalanceList[pair] += aRow.Signed();
    Detail(aRow);
    return true;
}

bool TReconciledBalanceCheck::CompareLastGroup()
{
    if (FLastAcct == 0 || FLastPeriod.Value() == 0)
        return true;
    double read = 0;
    int transNum = 0;
    bool made = false;
    if (FLastSubAcct == 0) {
        TDateTime following = FLastPeriod;
        TAccountInterval interval = 0;
        made =
            FDBPeriod->ReadFollowingPeriod(FLastAcct, following, interval, read) && interval != 0;
        transNum = interval;
    } else {
        TDateTime following;
        made = FDBPeriod->TradingStmt_ReadFollowing(FLastAcct, FLastSubAcct, FLastPeriod, following,
                                                    read);
    }
    if (!made)
        return true;
    FLastTransTotal = FBalanceList.value(TPair(FLastAcct, FLastSubAcct));
    FLastAcctBal = read;
    if (IsNearZero(FLastTransTotal - FLastAcctBal))
        return true;
    if (fOnLog)
        fOnLog(FLastAcct, FLastSubAcct, FLastPeriod, transNum, FLastAcctBal, FLastTransTotal,
               CompareFailed);
    return false;
}

double TReconciledBalanceCheck::ClearedIn(int16_t aAcct, int16_t aSubAcct, TDateTime APeriod)
{
    TDbQuery q(&Database());
    q.SetSQL(QStringLiteral("SELECT %1 FROM \"Transact\" WHERE \"Account ID\" = :a AND "
                            "\"SubAccount ID\" = :s AND \"Period Cleared\" = :p ORDER BY "
                            "\"Period\", \"Trans Num\"")
                 .arg(TransColumns));
    q.SetParam(QStringLiteral("a"), int(aAcct));
    q.SetParam(QStringLiteral("s"), int(aSubAcct));
    q.SetParam(QStringLiteral("p"), APeriod.ToDateTime());
    q.Open();
    double total = 0;
    for (; !q.Eof(); q.Next()) {
        const TRow row(q);
        total += row.Signed();
        Detail(row);
    }
    return total;
}

void TReconciledBalanceCheck::Fail(TAccountGroupsDef aGroup, int16_t aAcct, int16_t aSubAcct,
                                   TDateTime aPeriod, double aRead)
{
    FLastAcctGroup = aGroup;
    FLastAcct = aAcct;
    FLastSubAcct = aSubAcct;
    FLastPeriod = aPeriod;
    FLastTransTotal = FEventBalance;
    FLastAcctBal = aRead;
    if (fOnLog)
        fOnLog(aAcct, aSubAcct, aPeriod, 0, FEventBalance, aRead, BalancesFailed);
}

bool TReconciledBalanceCheck::PassTwo()
{
    // The real accounts only: the system pseudo-account holds no balances to prove.
    TDbQuery q(&Database());
    q.SetSQL(QStringLiteral("SELECT \"Account ID\", \"SubAccount ID\", \"Period\", "
                            "\"Balance_Value\" FROM \"Accper\" WHERE \"Account ID\" BETWEEN 1 AND "
                            "32766%1 ORDER BY \"Account ID\", \"SubAccount ID\", \"Period\"")
                 .arg(PairFilter(true)));
    BindFilter(q, true);
    q.Open();
    const TDateTime start = FDBPeriod->SystemStart();
    for (; !q.Eof(); q.Next()) {
        Progress();
        const auto acct = int16_t(q.Fields(0).AsInteger());
        const auto subAcct = int16_t(q.Fields(1).AsInteger());
        const TDateTime period = DateOf(q.Fields(2).Value());
        FEventBalance = q.Fields(3).AsFloat();
        if (period < start)
            continue;
        double read = 0;
        if (subAcct == 0) {
            FEventBalance += ClearedIn(acct, 0, period);
            TDateTime following = period;
            TAccountInterval interval = 0;
            if (FDBPeriod->ReadFollowingPeriod(acct, following, interval, read) && interval != 0 &&
                !IsNearZero(FEventBalance - read)) {
                Fail(agFinancial, acct, 0, following, read);
                return false;
            }
            continue;
        }
        const TAccountGroupsDef group = AccountGroupOfType(AccountType(acct));
        if (group == agTrading) {
            FEventBalance += ClearedIn(acct, subAcct, period);
            TDateTime following;
            if (FDBPeriod->TradingStmt_ReadFollowing(acct, subAcct, period, following, read) &&
                !IsNearZero(FEventBalance - read)) {
                Fail(agTrading, acct, subAcct, following, read);
                return false;
            }
        } else if (group == agOpenItemTrading) {
            FEventBalance += ClearedIn(acct, subAcct, period);
            if (FDBPeriod->ReadNextSubAccountBalance(acct, subAcct, period, read) &&
                !IsNearZero(FEventBalance - read)) {
                Fail(agOpenItemTrading, acct, subAcct, period, read);
                return false;
            }
        }
    }
    return true;
}

bool TReconciledBalanceCheck::OIOpeningBalancesCheck()
{
    FRecMax = FRecCount = 0;
    FLastAcct = 0;
    FOIOpeningBalCheckOK = true;
    TDbQuery accounts(&Database());
    accounts.SetSQL(QStringLiteral("SELECT \"Account ID\" FROM \"Accounts\" WHERE \"Account Type\" "
                                   "IN (:t1, :t2) ORDER BY \"Account ID\""));
    accounts.SetParam(QStringLiteral("t1"), int(atOpenItemCreditSale));
    accounts.SetParam(QStringLiteral("t2"), int(atOpenItemCreditPurchase));
    accounts.Open();
    for (; !accounts.Eof() && FOIOpeningBalCheckOK; accounts.Next()) {
        const auto acct = int16_t(accounts.Fields(0).AsInteger());
        TDbQuery subs(&Database());
        subs.SetSQL(QStringLiteral("SELECT \"SubAccount ID\" FROM \"Accsub\" WHERE \"Account ID\" "
                                   "= :a ORDER BY \"SubAccount ID\""));
        subs.SetParam(QStringLiteral("a"), int(acct));
        subs.Open();
        if (acct != FLastAcct) {
            FRecMax = subs.RecordCount();
            FRecCount = 0;
            FLastAcct = acct;
        }
        for (subs.First(); !subs.Eof(); subs.Next()) {
            const auto subAcct = int16_t(subs.Fields(0).AsInteger());
            Progress();
            TDateTime start;
            TAccountState state = asUnknown;
            double balance = 0;
            FDBPeriod->ReadSubAccountStart(acct, subAcct, start, state, balance);
            // Exactly zero: an open-item sub-account carries its opening as journals.
            if (balance == 0.0)
                continue;
            FOIOpeningBalCheckOK = false;
            FLastAcctGroup = agOpenItemTrading;
            FLastSubAcct = subAcct;
            FLastPeriod = start;
            FLastTransTotal = 0;
            FLastAcctBal = balance;
            if (fOnLog)
                fOnLog(acct, subAcct, start, 0, 0.0, balance, OpeningNotZero);
            break;
        }
    }
    return FOIOpeningBalCheckOK;
}

bool TReconciledBalanceCheck::CheckAccountBal(int ACID, int SACID)
{
    fFilterACID = ACID;
    fFilterSACID = SACID;
    fFiltered = true;
    bool result = false;
    try {
        result = BalancesCheck();
    } catch (...) {
        fFiltered = false;
        throw;
    }
    fFiltered = false;
    return result;
}
