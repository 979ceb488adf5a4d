/*
 * Proves the stored balances against the ledger's cleared transactions. The look-ups are read
 * first into sorted arrays, which the later steps search in memory. Pass one carries a running
 * total per account and sub-account from its start balance and compares it after each cleared
 * period. Pass two takes the stored balances one by one, adds what was cleared in their period and
 * compares the next stored balance. The first difference ends the run and stays in the FLast
 * fields. A separate check wants open-item sub-accounts to open at zero.
 */
#include "accounting/PRecChkX.h"

#include "accounting/PAcctGroupP.h"
#include "core/base/MvDate.h"
#include "core/base/MvFormat.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvNumber.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbSnapshotRows.h"

#include <algorithm>
#include <limits>

namespace {

// The pseudo-account whose first period is the system's start.
constexpr int16_t SystemStartAccount = 32767;
const QString CompareFailed = QStringLiteral("Compare Last Balance Failed");
const QString BalancesFailed = QStringLiteral("Balances Check Failed");
const QString OpeningNotZero = QStringLiteral("Non-zero opening balance for open item sub-account");

// A null or unreadable value becomes the zero date, which the passes take to mean not cleared.
TDateTime DateOf(const QVariant& aValue)
{
    const QDateTime value = TDbDialect::ParseDateTime(aValue);
    return value.isValid() ? TDateTime::FromDateTime(value) : TDateTime();
}

// A date of a long read, each stored text read once; none reads as no date.
TDateTime CachedDate(TDbDateCache& aDates, const QVariant& aValue)
{
    return aDates.Of(aValue).value_or(TDateTime());
}

QString DateText(TDateTime aDate)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

} // namespace

// One transaction as the checks need it. Both constructors pick the fields by position, so their
// indexes 0 to 8 have to follow the order of TransColumns.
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

    // The date and description only with aFull: they serve the details alone.
    TRow(const TDbRowReader& aRow, bool aFull, TDbDateCache& aDates)
        : Acct(int16_t(aRow.Int(0)))
        , SubAcct(int16_t(aRow.Int(1)))
        , Cleared(CachedDate(aDates, aRow.Value(2)))
        , Period(aFull ? CachedDate(aDates, aRow.Value(3)) : TDateTime())
        , TransNum(aRow.Int(4))
        , Date(aFull ? DateOf(aRow.Value(5)) : TDateTime())
        , Description(aFull ? aRow.Text(6) : QString())
        , Type(aRow.Int(7))
        , Amount(aRow.Double(8))
    {}

    // Used for the rows of the logged account, so it reads the date and description without a
    // choice.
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

    // Has to agree with SignedAmountSql: pass one adds up either the engine's signed sums or these
    // values, depending on whether details are logged.
    double Signed() const { return SignAmountForTypeCode(TAccountType(Type), Amount); }
};

// One stored balance. The array of these is sorted by account, sub-account and period, and
// sub-account 0 holds the balances of the account itself.
struct TReconciledBalanceCheck::TPeriodRow
{
    int16_t Acct = 0;
    int16_t SubAcct = 0;
    TDateTime Period;
    double Balance = 0;
};

// A statement date carries no account: statements are looked up by sub-account alone.
struct TReconciledBalanceCheck::TStatementRow
{
    int16_t SubAcct = 0;
    TDateTime Period;
};

namespace {

// The column order is fixed by the indexes in the constructors of TRow; a new column belongs at
// the end.
const QString TransColumns = QStringLiteral(
    "\"Account ID\", \"SubAccount ID\", \"Period Cleared\", \"Period\", \"Trans Num\", \"Date\", "
    "\"Description\", \"Type\", \"Amount\"");
// A row's amount signed by its entry type as SignAmountForTypeCode signs it, so that the engine
// can add up each pair's rows cleared in one period.
QString SignedAmountSql()
{
    // Seventeen significant digits bring a double back unchanged, so the engine compares with the
    // same tolerance as the program. For a type inside the range 250 becomes -250; for a type
    // outside it, or an amount within the tolerance of zero, the stored value stays.
    const QString tolerance = QString::number(double(MvTolerance), 'g', 17);
    return QStringLiteral("CASE WHEN \"Type\" BETWEEN %1 AND %2 AND (\"Amount\" <= -%3 OR "
                          "\"Amount\" >= %3) THEN -\"Amount\" ELSE \"Amount\" END")
        .arg(int(at1))
        .arg(int(atCommodity))
        .arg(tolerance);
}

} // namespace

TReconciledBalanceCheck::TReconciledBalanceCheck(const QString& /*ADataDir*/,
                                                 TReadWrite /*AAccess*/, TDbDatabase* aDatabase)
    : FDatabase(aDatabase)
{}

TReconciledBalanceCheck::~TReconciledBalanceCheck() = default;

TDbDatabase& TReconciledBalanceCheck::Database() const
{
    return FDatabase ? *FDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

// Setting a handler asks for the account to log. Blank or non-numeric input gives -1, which
// matches no account numbered from 1. The handler alone already switches pass one from summed
// groups to single rows, even when no account was chosen.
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

// The text begins with AND, so the query it joins must already have a WHERE condition. BindFilter
// has to be called with the same flag, or the parameters will not match the text.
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

// An account missing from the look-up reads as undefined.
TAccountType TReconciledBalanceCheck::AccountType(int16_t aAcct)
{
    return FAccountTypes.value(aAcct, atUndefined);
}

// Loads what both passes and the opening check search, replacing the results of an earlier run,
// the cleared sums included. It therefore has to run before pass one, which fills those sums
// again.
void TReconciledBalanceCheck::ReadLookups()
{
    TDbDatabase& db = Database();
    FPeriods.clear();
    FStatements.clear();
    FAccountTypes.clear();
    FCleared.clear();
    // The three in one read, each row tagged with its table: the period balances, the
    // statement dates and the account types.
    TDbDateCache dates;
    // The order follows the question marks in the text: two accounts for the period balances, then
    // the sub-account for the statements. The system pseudo-account is let through a filtered read
    // because the system start is taken from its row.
    QVariantList values;
    if (fFiltered)
        values = {fFilterACID, int(SystemStartAccount), fFilterSACID};
    WalkDbRows(
        db,
        QStringLiteral("SELECT 0, \"Account ID\", \"SubAccount ID\", CAST(\"Period\" AS TEXT), "
                       "\"Balance_Value\" FROM \"Accper\"%1 UNION ALL "
                       "SELECT 1, 0, \"SubAccount ID\", CAST(\"Period\" AS TEXT), 0 FROM "
                       "\"AccStmt\"%2 UNION ALL "
                       "SELECT 2, \"Account ID\", \"Account Type\", NULL, 0 FROM \"Accounts\"")
            .arg(fFiltered ? QStringLiteral(" WHERE \"Account ID\" IN (?, ?)") : QString(),
                 fFiltered ? QStringLiteral(" WHERE \"SubAccount ID\" = ?") : QString()),
        values,
        [&](const TDbRowReader& aRow) {
            switch (aRow.Int(0)) {
            case 0:
                // A filtered read still brings in all sub-accounts of the account, so later steps
                // have to test the sub-account themselves.
                FPeriods.push_back({int16_t(aRow.Int(1)), int16_t(aRow.Int(2)),
                                    CachedDate(dates, aRow.Value(3)), aRow.Double(4)});
                break;
            case 1:
                FStatements.push_back({int16_t(aRow.Int(2)), CachedDate(dates, aRow.Value(3))});
                break;
            default:
                FAccountTypes.insert(int16_t(aRow.Int(1)),
                                     aRow.IsNull(2) ? atUndefined : TAccountType(aRow.Int(2)));
                break;
            }
            return true;
        },
        TDbWalk::Whole);
    // The joined selects promise no order, and PeriodRowAt searches by halving, which needs
    // exactly this one.
    std::sort(FPeriods.begin(), FPeriods.end(), [](const TPeriodRow& a, const TPeriodRow& b) {
        return std::tie(a.Acct, a.SubAcct, a.Period) < std::tie(b.Acct, b.SubAcct, b.Period);
    });
    // FollowingStatement depends on this order in the same way.
    std::sort(FStatements.begin(), FStatements.end(),
              [](const TStatementRow& a, const TStatementRow& b) {
                  return std::tie(a.SubAcct, a.Period) < std::tie(b.SubAcct, b.Period);
              });
    // The system's start is the first period of its own pseudo-account.
    const size_t startRow =
        PeriodRowAt(SystemStartAccount, 0, TDateTime(std::numeric_limits<double>::lowest()), false);
    // Without a row for the pseudo-account the start stays the zero date, which StartBalance
    // reports as not available.
    FSystemStart =
        IsPairRow(startRow, SystemStartAccount, 0) ? FPeriods[startRow].Period : TDateTime();
}

// Finds the first row at or after the key, or with aAfter the first one strictly after it. With
// rows for January, February and March, asking for February gives February, or March with aAfter.
// The lowest possible date gives the pair's first row. The result may be the end of the array or a
// row of the next pair, so callers test it with IsPairRow before using it.
size_t TReconciledBalanceCheck::PeriodRowAt(int16_t aAcct, int16_t aSubAcct, TDateTime aPeriod,
                                            bool aAfter) const
{
    const auto key = std::make_tuple(aAcct, aSubAcct, aPeriod);
    const auto before = [aAfter](const TPeriodRow& aRow, const auto& aKey) {
        const auto row = std::tie(aRow.Acct, aRow.SubAcct, aRow.Period);
        return aAfter ? !(aKey < row) : row < aKey;
    };
    return size_t(std::partition_point(FPeriods.begin(), FPeriods.end(),
                                       [&](const TPeriodRow& aRow) { return before(aRow, key); }) -
                  FPeriods.begin());
}

// The bound is tested first, which lets callers pass an index one past the last row.
bool TReconciledBalanceCheck::IsPairRow(size_t aRow, int16_t aAcct, int16_t aSubAcct) const
{
    return aRow < FPeriods.size() && FPeriods[aRow].Acct == aAcct &&
           FPeriods[aRow].SubAcct == aSubAcct;
}

// Gives the balance from which pass one starts its running total. A sub-account takes it from
// SubAccountStart; an account itself needs the system start, and without that or a fitting row it
// begins at zero.
double TReconciledBalanceCheck::StartBalance(int16_t aAcct, int16_t aSubAcct)
{
    // An account has no start before the system's.
    if (aSubAcct == 0 && !LegacyAssert(FSystemStart.Value() != 0,
                                       QStringLiteral("System start period not available")))
        return 0;
    if (aSubAcct != 0) {
        TDateTime start;
        double balance = 0;
        SubAccountStart(aAcct, aSubAcct, start, balance);
        return balance;
    }
    size_t row = PeriodRowAt(aAcct, 0, TDateTime(std::numeric_limits<double>::lowest()), false);
    // An account with transactions but no period row begins its total at zero.
    if (!IsPairRow(row, aAcct, 0))
        return 0;
    // An account starts at its first period from the system start.
    if (FPeriods[row].Period < FSystemStart && !IsPairRow(++row, aAcct, 0))
        return 0;
    return FPeriods[row].Balance;
}

// Differs from an account's own start in one case: a sub-account whose single row lies before the
// system start keeps that row, where an account would get zero. Without a row the answer is false,
// with a zero date and balance.
bool TReconciledBalanceCheck::SubAccountStart(int16_t aAcct, int16_t aSubAcct, TDateTime& VStart,
                                              double& VBalance) const
{
    VStart = TDateTime();
    VBalance = 0;
    size_t row =
        PeriodRowAt(aAcct, aSubAcct, TDateTime(std::numeric_limits<double>::lowest()), false);
    if (!IsPairRow(row, aAcct, aSubAcct))
        return false;
    // Its first period from the system start; one without such a period keeps its first.
    if (FPeriods[row].Period < FSystemStart && IsPairRow(row + 1, aAcct, aSubAcct))
        ++row;
    VStart = FPeriods[row].Period;
    VBalance = FPeriods[row].Balance;
    return true;
}

// VPeriod goes in as the period to start from and comes out as the one found; it is unchanged when
// there is none. VInterval is measured from the found period to the row after it and stays 0 when
// the found period is the account's last. The callers do not compare against a last row for that
// reason.
bool TReconciledBalanceCheck::FollowingPeriod(int16_t aAcct, TDateTime& VPeriod,
                                              TAccountInterval& VInterval, double& VBalance) const
{
    VBalance = 0;
    VInterval = 0;
    const size_t row = PeriodRowAt(aAcct, 0, VPeriod, true);
    if (!IsPairRow(row, aAcct, 0))
        return false;
    VBalance = FPeriods[row].Balance;
    VPeriod = FPeriods[row].Period;
    if (IsPairRow(row + 1, aAcct, 0))
        VInterval = TAccountInterval(MonthDiff(VPeriod, FPeriods[row + 1].Period));
    return true;
}

// Looks for the sub-account's next statement date, then for the pair's balance on exactly that
// date. A statement without such a balance row still counts as found, with a balance of zero.
bool TReconciledBalanceCheck::FollowingStatement(int16_t aAcct, int16_t aSubAcct,
                                                 TDateTime aStmtDate, TDateTime& VStmtDate,
                                                 double& VBalance) const
{
    VBalance = 0;
    const auto key = std::make_tuple(aSubAcct, aStmtDate);
    const auto next = std::partition_point(
        FStatements.begin(), FStatements.end(),
        [&key](const TStatementRow& aRow) { return !(key < std::tie(aRow.SubAcct, aRow.Period)); });
    // The search can end on the first statement of the next sub-account, which must not be taken
    // for this one's.
    if (next == FStatements.end() || next->SubAcct != aSubAcct)
        return false;
    VStmtDate = next->Period;
    const size_t row = PeriodRowAt(aAcct, aSubAcct, VStmtDate, false);
    if (IsPairRow(row, aAcct, aSubAcct) && FPeriods[row].Period == VStmtDate)
        VBalance = FPeriods[row].Balance;
    return true;
}

// Takes the next stored balance of the pair whatever its date, without regard to statements.
bool TReconciledBalanceCheck::NextSubAccountBalance(int16_t aAcct, int16_t aSubAcct,
                                                    TDateTime aPeriod, double& VBalance) const
{
    VBalance = 0;
    const size_t row = PeriodRowAt(aAcct, aSubAcct, aPeriod, true);
    if (!IsPairRow(row, aAcct, aSubAcct))
        return false;
    VBalance = FPeriods[row].Balance;
    return true;
}

// Writes one transaction to the details log, or nothing when no handler is set or the row belongs
// to another account. An uncleared row shows an empty cleared date.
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

// Runs the two passes in a fixed order: pass two uses the look-ups and the cleared sums that pass
// one leaves behind, and is not run when pass one has found a difference.
bool TReconciledBalanceCheck::BalancesCheck()
{
    // Each run starts from the recorded start balances: what an earlier run added is gone.
    FBalanceList.clear();
    ReadLookups();
    FRecMax = FRecCount = 0;
    FStageDesc = QStringLiteral("Pass 1 of 2");
    FLastAcctGroup = agUndefined;
    // Zero means that no group has been met yet, so the first change of group has nothing to
    // compare.
    FLastAcct = 0;
    FLastSubAcct = 0;
    FLastPeriod = TDateTime();
    bool result = PassOne();
    FRecCount = 0;
    // Under a filter the array also holds the account's other sub-accounts, hence the test of both
    // numbers.
    FRecMax = int(std::count_if(FPeriods.cbegin(), FPeriods.cend(), [this](const TPeriodRow& aRow) {
        return !fFiltered || (aRow.Acct == fFilterACID && aRow.SubAcct == fFilterSACID);
    }));
    FStageDesc = QStringLiteral("Pass 2 of 2");
    if (result)
        result = PassTwo();
    return result;
}

bool TReconciledBalanceCheck::PassOne()
{
    // Uncleared rows first, then by cleared period and pair: each pair's cleared groups come
    // once each, in ascending order. Without details the engine adds up each group and only the
    // groups travel; with them every row is read, by period and number within its group. On the
    // embedded engine the rows are streamed, so memory does not grow with the ledger; the
    // server's driver would drop a streamed result when the steps' own reads run between its
    // rows, so there it is read whole.
    QVariantList values;
    if (fFiltered)
        values = {fFilterACID, fFilterSACID};
    const QString filter =
        fFiltered ? QStringLiteral(" AND \"Account ID\" = ? AND \"SubAccount ID\" = ?") : QString();
    // The null test sorts false before true, which puts uncleared rows first whichever way the
    // engine itself sorts nulls.
    const QString groupOrder =
        QStringLiteral("(\"Period Cleared\" IS NOT NULL), \"Period Cleared\", \"Account ID\", "
                       "\"SubAccount ID\"");
    TDbDateCache dates;
    bool failed = false;
    if (!fOnDetailsLog) {
        // The groups are few (a pair's cleared periods), so they are read first and their
        // counts give the rows to go, without a count of the ledger of its own.
        struct TGroup
        {
            int16_t Acct;
            int16_t SubAcct;
            TDateTime Cleared;
            double Signed;
            int Rows;
        };
        std::vector<TGroup> groups;
        WalkDbRows(
            Database(),
            QStringLiteral("SELECT \"Account ID\", \"SubAccount ID\", CAST(\"Period "
                           "Cleared\" AS TEXT), SUM(%1), COUNT(*) FROM \"Transact\" WHERE "
                           "1 = 1%2 GROUP BY \"Account ID\", \"SubAccount ID\", \"Period "
                           "Cleared\" ORDER BY %3")
                .arg(SignedAmountSql(), filter, groupOrder),
            values,
            [&](const TDbRowReader& aRow) {
                groups.push_back({int16_t(aRow.Int(0)), int16_t(aRow.Int(1)),
                                  CachedDate(dates, aRow.Value(2)), aRow.Double(3), aRow.Int(4)});
                // Adds to the zero set at the start of the run. All groups are read before the
                // first is worked on, so progress has its full count from the beginning.
                FRecMax += aRow.Int(4);
                return true;
            },
            TDbWalk::Whole);
        for (const TGroup& group : groups)
            if (!PassOneGroup(group.Acct, group.SubAcct, group.Cleared, group.Signed, group.Rows))
                return false;
    } else {
        TDbQuery count(&Database());
        count.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Transact\" WHERE 1 = 1") +
                     PairFilter(true));
        BindFilter(count, true);
        count.Open();
        FRecMax = count.Fields(0).AsInteger();
        WalkDbRows(Database(),
                   QStringLiteral("SELECT %1 FROM \"Transact\" WHERE 1 = 1%2 ORDER BY %3, "
                                  "\"Period\", \"Trans Num\"")
                       .arg(TransColumns, filter, groupOrder),
                   values, [&](const TDbRowReader& aRow) {
                       // Period, date and description are converted just for the account being
                       // logged; other rows need no more than the key, type and amount.
                       const TRow row(aRow, aRow.Int(0) == fDetailAcctID, dates);
                       // Each row is passed as a group of one. A difference in a group shows when
                       // the first row of the next group arrives, and the false answer below then
                       // stops the walk.
                       failed = !PassOneGroup(row.Acct, row.SubAcct, row.Cleared, row.Signed(), 1);
                       if (!failed && row.Cleared.Value() != 0)
                           Detail(row);
                       return !failed;
                   });
    }
    if (failed)
        return false;
    // The last group has no successor to trigger its comparison, so it is compared here.
    return CompareLastGroup();
}

// Takes either a whole group with its sum or a single row. With an opening of 100, 40 cleared in
// January and -15 in February, the total is 140 when February begins and is compared with the
// balance following January; February then makes it 125. The comparison has to come before the new
// amount is added and before the FLast fields move on.
bool TReconciledBalanceCheck::PassOneGroup(int16_t aAcct, int16_t aSubAcct, TDateTime aCleared,
                                           double aSignedTotal, int aRows)
{
    for (int i = 0; i < aRows; ++i)
        Progress();
    const TPair pair(aAcct, aSubAcct);
    if (aAcct != FLastAcct || aSubAcct != FLastSubAcct || aCleared != FLastPeriod) {
        if (!CompareLastGroup())
            return false;
        // A pair comes back in each later period it has cleared rows in. Its start balance is set
        // the first time only, otherwise the running total would be lost.
        if ((aAcct != FLastAcct || aSubAcct != FLastSubAcct) && !FBalanceList.contains(pair)) {
            FBalanceList.insert(pair, StartBalance(aAcct, aSubAcct));
        }
        FLastAcct = aAcct;
        FLastSubAcct = aSubAcct;
        FLastPeriod = aCleared;
    }
    // Uncleared rows count for progress and may bring in the pair's start balance, but their
    // amounts enter no total.
    if (aCleared.Value() == 0)
        return true;
    FBalanceList[pair] += aSignedTotal;
    // Kept per period, unlike the running total, for pass two to look up.
    FCleared[TClearedKey(aAcct, aSubAcct, aCleared.Value())] += aSignedTotal;
    return true;
}

// Compares the running total of the group just finished with the next stored balance. There is
// nothing to compare before the first group or after an uncleared one, and a group with no later
// balance to prove passes as well.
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
        // A following period that is the account's last has no interval and is left out of the
        // comparison.
        made = FollowingPeriod(FLastAcct, following, interval, read) && interval != 0;
        transNum = interval;
    } else {
        TDateTime following;
        made = FollowingStatement(FLastAcct, FLastSubAcct, FLastPeriod, following, read);
    }
    if (!made)
        return true;
    // Both figures go into the fields before the test, so after a failure the caller finds them
    // there together with the pair and period.
    FLastTransTotal = FBalanceList.value(TPair(FLastAcct, FLastSubAcct));
    FLastAcctBal = read;
    if (IsNearZero(FLastTransTotal - FLastAcctBal))
        return true;
    if (fOnLog)
        fOnLog(FLastAcct, FLastSubAcct, FLastPeriod, transNum, FLastAcctBal, FLastTransTotal,
               CompareFailed);
    return false;
}

// Gives the signed sum cleared by the pair in one period, zero when nothing was. For the logged
// account the rows are read again so that each can be written out on the way.
double TReconciledBalanceCheck::ClearedIn(int16_t aAcct, int16_t aSubAcct, TDateTime APeriod)
{
    // Pass 1 summed them; only an account whose details are written reads its rows again.
    if (!fOnDetailsLog || aAcct != fDetailAcctID)
        return FCleared.count(TClearedKey(aAcct, aSubAcct, APeriod.Value())) != 0
                   ? FCleared.at(TClearedKey(aAcct, aSubAcct, APeriod.Value()))
                   : 0.0;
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

// Leaves a difference from pass two in the same fields pass one uses, so a caller reads either in
// one way. The calculated balance is taken from FEventBalance, which must be complete by then.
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

// Proves each stored balance on its own: a row of 140 with -15 cleared in its period must be
// followed by one of 125. A wrong balance is thus found where it first departs, without a running
// total. Account types outside the trading and open-item groups are not compared at sub-account
// level.
bool TReconciledBalanceCheck::PassTwo()
{
    // The real accounts only: the system pseudo-account holds no balances to prove. The
    // periods read for the look-ups are in the table's order.
    const TDateTime start = FSystemStart;
    for (const TPeriodRow& row : FPeriods) {
        if (row.Acct < 1 || row.Acct >= SystemStartAccount ||
            (fFiltered && (row.Acct != fFilterACID || row.SubAcct != fFilterSACID)))
            continue;
        Progress();
        const int16_t acct = row.Acct;
        const int16_t subAcct = row.SubAcct;
        const TDateTime period = row.Period;
        FEventBalance = row.Balance;
        // Balances from before the system start are counted for progress but not proved.
        if (period < start)
            continue;
        double read = 0;
        if (subAcct == 0) {
            FEventBalance += ClearedIn(acct, 0, period);
            TDateTime following = period;
            TAccountInterval interval = 0;
            // As in pass one, the account's last row is not compared against.
            if (FollowingPeriod(acct, following, interval, read) && interval != 0 &&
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
            // A trading sub-account is proved from statement to statement, so one without a later
            // statement passes.
            if (FollowingStatement(acct, subAcct, period, following, read) &&
                !IsNearZero(FEventBalance - read)) {
                Fail(agTrading, acct, subAcct, following, read);
                return false;
            }
        } else if (group == agOpenItemTrading) {
            FEventBalance += ClearedIn(acct, subAcct, period);
            // Open-item sub-accounts are compared with their next balance row instead, and a
            // difference is reported under the period being proved, not the following one.
            if (NextSubAccountBalance(acct, subAcct, period, read) &&
                !IsNearZero(FEventBalance - read)) {
                Fail(agOpenItemTrading, acct, subAcct, period, read);
                return false;
            }
        }
    }
    return true;
}

// Looks for the first open-item sub-account with an opening balance other than zero and stops
// there, leaving its account, sub-account, start and balance in the FLast fields.
bool TReconciledBalanceCheck::OIOpeningBalancesCheck()
{
    FRecMax = FRecCount = 0;
    FLastAcct = 0;
    FOIOpeningBalCheckOK = true;
    ReadLookups();
    // The open-item accounts with their sub-accounts (a row without one for an account that
    // has none), in one read.
    QList<int16_t> accounts;
    // The list keeps the accounts in the order read, which the hash would not.
    QHash<int16_t, QList<int16_t>> subAccounts;
    WalkDbRows(
        Database(),
        QStringLiteral("SELECT a.\"Account ID\", s.\"SubAccount ID\" FROM \"Accounts\" a "
                       "LEFT JOIN \"Accsub\" s ON s.\"Account ID\" = a.\"Account ID\" "
                       "WHERE a.\"Account Type\" IN (%1, %2) ORDER BY a.\"Account ID\", "
                       "s.\"SubAccount ID\"")
            .arg(int(atOpenItemCreditSale))
            .arg(int(atOpenItemCreditPurchase)),
        {},
        [&](const TDbRowReader& aRow) {
            const auto acct = int16_t(aRow.Int(0));
            // Comparing with the last entry is enough to avoid duplicates because the rows come
            // ordered by account.
            if (accounts.isEmpty() || accounts.constLast() != acct)
                accounts << acct;
            if (!aRow.IsNull(1))
                subAccounts[acct] << int16_t(aRow.Int(1));
            return true;
        },
        TDbWalk::Whole);
    for (qsizetype a = 0; a < accounts.size() && FOIOpeningBalCheckOK; ++a) {
        const int16_t acct = accounts[a];
        const QList<int16_t> subs = subAccounts.value(acct);
        if (acct != FLastAcct) {
            // Progress starts again for each account, with its number of sub-accounts as the
            // maximum.
            FRecMax = int(subs.size());
            FRecCount = 0;
            FLastAcct = acct;
        }
        for (const int16_t subAcct : subs) {
            Progress();
            TDateTime start;
            double balance = 0;
            // The answer is not needed: a sub-account without a period row gives a balance of zero
            // and so passes.
            SubAccountStart(acct, subAcct, start, balance);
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
            // Leaves the sub-accounts; the flag in the outer loop's condition then ends the
            // accounts as well.
            break;
        }
    }
    return FOIOpeningBalCheckOK;
}

// Runs the full check narrowed to one pair; sub-account 0 proves the account's own balances. The
// filter is lifted on the error path too, since a later full check would otherwise cover this pair
// alone.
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
