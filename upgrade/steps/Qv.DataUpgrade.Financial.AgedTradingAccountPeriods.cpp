/*
 * Fills in missing master, sub-account and statement periods for accounts of type 6 or 20 with
 * closed sub-accounts, then marks their open transactions cleared, in one transaction. The order
 * matters: UpdateAccMstr adds master periods that UpdateAccper and UpdateAccStmt then read back
 * from "AccMstr". UpdateTransact comes last because it fills the "Period Cleared" nulls by which
 * UpdateAccMstr finds its work. The methods share one query object and record their name as they
 * start, so that a failure can be reported by name.
 */
#include "upgrade/steps/Qv.DataUpgrade.Financial.AgedTradingAccountPeriods.h"

#include "core/base/MvDateTime.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"

#include <set>
#include <tuple>

namespace {

constexpr int QueryTimeOut = 60000;

// The statements over the dataset's tables as it spells them; the temporary tables are the
// step's own and go with its transaction.
class TAgedTradingRepair
{
public:
    explicit TAgedTradingRepair(TDbDatabase& aDb)
        : FDb(aDb)
        , FQuery(&aDb)
    {
        FQuery.SetTimeOut(QueryTimeOut);
    }

    // Still holds the name of the method that threw when DoUpgrade builds its warning.
    const QString& Current() const { return FCurrent; }

    bool HasOIAccounts()
    {
        Name(QStringLiteral("HasOIAccounts"));
        FQuery.SetSQL(QStringLiteral("SELECT \"Account ID\"\r\nFROM %1\r\nWHERE \"Account Type\" "
                                     "IN (7, 19)")
                          .arg(T("Accounts")));
        FQuery.Open();
        const bool found = !FQuery.IsEmpty();
        FQuery.Close();
        return found;
    }

    // The next master period of every account with open transactions on a closed aged trading
    // sub-account, after that sub-account's last statement; the number of rows inserted.
    int UpdateAccMstr()
    {
        Name(QStringLiteral("UpdateAccMstr"));
        // The MAX subquery keeps just the latest statement of each sub-account, so the terms and
        // date read below come from that one. A sub-account with no statement yields no row.
        FQuery.SetSQL(
            QStringLiteral(
                "-- Update AccMstr\r\n"
                "SELECT DISTINCT t.\"Account ID\", st.\"Trading Terms\", st.\"Period\"\r\n"
                "FROM %1 t\r\n"
                "JOIN %2 a ON a.\"Account ID\" = t.\"Account ID\"\r\n"
                "JOIN %3 st ON st.\"SubAccount ID\" = t.\"SubAccount ID\"\r\n"
                "WHERE a.\"Account Type\" IN (6, 20) AND t.\"Period Cleared\" IS NULL\r\n"
                "AND EXISTS (SELECT 1 FROM %4 p WHERE p.\"SubAccount ID\" = t.\"SubAccount ID\" "
                "AND p.\"Closed\")\r\n"
                "AND st.\"Period\" = (SELECT MAX(s2.\"Period\") FROM %3 s2 WHERE "
                "s2.\"SubAccount ID\" = st.\"SubAccount ID\")")
                .arg(T("Transact"), T("Accounts"), T("AccStmt"), T("Accper")));
        // The months are the base library's: a month after 31 January is the end of February,
        // whichever engine holds the data.
        std::set<std::tuple<int, int, double>> periods;
        for (FQuery.Open(); !FQuery.Eof(); FQuery.Next()) {
            const int terms = FQuery.Fields(1).AsInteger();
            const TDateTime last = TDateTime::FromDateTime(FQuery.Fields(2).AsDateTime());
            // Terms 1 add a week and terms 2 a fortnight, so 28 March becomes 4 April or 11 April;
            // any other value adds a month.
            const TDateTime next = terms == 1   ? TDateTime(last + 7)
                                   : terms == 2 ? TDateTime(last + 14)
                                                : last.IncMonth();
            // The set merges dates that meet only after the step forward: with monthly terms, 30
            // and 31 January both lead to the end of February and give one master row.
            periods.emplace(FQuery.Fields(0).AsInteger(), terms, next.Value());
        }
        // All rows are held in memory by now, so the same query object can be reused for the
        // inserts.
        FQuery.Close();
        FQuery.SetSQL(QStringLiteral("INSERT INTO %1 (\"Account ID\", \"Trading Terms\", "
                                     "\"Period\") VALUES (:account, :terms, :period)")
                          .arg(T("AccMstr")));
        for (const auto& [account, terms, period] : periods) {
            FQuery.SetParam(QStringLiteral("account"), account);
            FQuery.SetParam(QStringLiteral("terms"), terms);
            FQuery.SetParam(QStringLiteral("period"), TDateTime(period).ToDateTime());
            FQuery.ExecSQL();
        }
        // Zero tells DoUpgrade that nothing was inserted and that the remaining updates can be
        // left out.
        return int(periods.size());
    }

    // The closed sub-accounts of the aged trading accounts, each one's last period and the
    // balance it ends with, and each account's last master period: a sub-account that still
    // holds a balance gets a period at its account's last master period.
    void UpdateAccper()
    {
        Name(QStringLiteral("UpdateAccper"));
        Run(QStringLiteral(
                "CREATE TEMPORARY TABLE qv_closedAccts AS SELECT DISTINCT p.\"SubAccount ID\" AS "
                "sub FROM %1 p JOIN %2 a ON a.\"Account ID\" = p.\"Account ID\" WHERE p.\"Closed\" "
                "AND a.\"Account Type\" IN (6, 20)")
                .arg(T("Accper"), T("Accounts")));
        // Takes the latest period over all rows of the sub-account, not just the closed ones.
        Run(QStringLiteral("CREATE TEMPORARY TABLE qv_periods AS SELECT c.sub, MAX(p.\"Period\") "
                           "AS lastPeriod FROM qv_closedAccts c JOIN %1 p ON p.\"SubAccount ID\" = "
                           "c.sub GROUP BY c.sub")
                .arg(T("Accper")));
        // Joins back to "Accper" because the grouped table has the last date but not the balance
        // held on that row.
        Run(QStringLiteral("CREATE TEMPORARY TABLE qv_neededPeriods AS SELECT DISTINCT p.\"Account "
                           "ID\" AS acc, p.\"SubAccount ID\" AS sub, p.\"Balance_Value\" AS bal "
                           "FROM qv_periods x JOIN %1 p ON p.\"SubAccount ID\" = x.sub AND "
                           "p.\"Period\" = x.lastPeriod")
                .arg(T("Accper")));
        // Treats tiny remainders of floating-point sums as zero: 0.000004 is dropped here, while
        // -0.01 stays and gets a period.
        Run(QStringLiteral("DELETE FROM qv_neededPeriods WHERE ABS(bal) < 0.00001"));
        // Has to run after UpdateAccMstr, so that the greatest period includes the rows just
        // inserted.
        Run(QStringLiteral("CREATE TEMPORARY TABLE qv_lastMaster AS SELECT \"Account ID\" AS acc, "
                           "MAX(\"Period\") AS lastPeriod FROM %1 GROUP BY \"Account ID\"")
                .arg(T("AccMstr")));
        // The new row is open and starts with zero balances; the old balance only decides who gets
        // one. The inner join leaves out an account without any master period.
        Run(QStringLiteral("INSERT INTO %1 (\"Account ID\", \"SubAccount ID\", \"Period\", "
                           "\"Balance_Value\", \"Quantity\", \"Reconciled\", \"Closed\", \"Balance "
                           "1\", \"Balance 2\", \"AccountingMethod\") SELECT n.acc, n.sub, "
                           "m.lastPeriod, 0, 0, FALSE, FALSE, 0, 0, NULL FROM qv_neededPeriods n "
                           "JOIN qv_lastMaster m ON m.acc = n.acc")
                .arg(T("Accper")));
        // Frees the names, since creating a temporary table fails while one of that name still
        // exists on the connection.
        for (const char* table :
             {"qv_closedAccts", "qv_periods", "qv_neededPeriods", "qv_lastMaster"})
            Run(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    }

    // Gives each sub-account the master periods later than its last statement: with a last
    // statement of 31 March and master periods of 31 March and 30 April, only 30 April is added.
    // Sub-accounts without a statement drop out through the inner join. Accounts are not filtered
    // by type here.
    void UpdateAccStmt()
    {
        Name(QStringLiteral("UpdateAccStmt"));
        Run(QStringLiteral(
                "CREATE TEMPORARY TABLE qv_stmtPeriods AS SELECT s.\"SubAccount ID\" AS sub, "
                "m.\"Period\" AS period, m.\"Trading Terms\" AS terms, st.\"Period\" AS matched "
                "FROM %1 m JOIN %2 s ON s.\"Account ID\" = m.\"Account ID\" "
                "JOIN (SELECT \"SubAccount ID\" AS sub, MAX(\"Period\") AS lastPeriod FROM %3 "
                "GROUP BY \"SubAccount ID\") l ON l.sub = s.\"SubAccount ID\" "
                "LEFT JOIN %3 st ON st.\"SubAccount ID\" = s.\"SubAccount ID\" AND st.\"Period\" "
                "= m.\"Period\" WHERE m.\"Period\" > l.lastPeriod")
                .arg(T("AccMstr"), T("Accsub"), T("AccStmt")));
        Run(QStringLiteral("INSERT INTO %1 (\"SubAccount ID\", \"Period\", \"Trading Terms\") "
                           "SELECT sub, period, terms FROM qv_stmtPeriods WHERE matched IS NULL")
                .arg(T("AccStmt")));
        Run(QStringLiteral("DROP TABLE qv_stmtPeriods"));
    }

    // Clears each matching transaction in its own period. After a commit, a second run finds no
    // open ones, so UpdateAccMstr returns 0 and the step ends early.
    void UpdateTransact()
    {
        Name(QStringLiteral("UpdateTransact"));
        Run(QStringLiteral("UPDATE %1\r\nSET \"Period Cleared\" = \"Period\"\r\nWHERE \"Account "
                           "ID\" IN (SELECT \"Account ID\" FROM %2 WHERE \"Account Type\" IN (6, "
                           "20))\r\nAND \"Period Cleared\" IS NULL\r\nAND \"SubAccount ID\" "
                           "IN\r\n    (SELECT \"SubAccount ID\"\r\n     FROM %3\r\n     WHERE "
                           "\"Closed\")")
                .arg(T("Transact"), T("Accounts"), T("Accper")));
    }

private:
    QString T(const char* aTable) { return QuotedTable(FDb, QLatin1String(aTable)); }
    void Name(const QString& aName) { FCurrent = aName; }
    void Run(const QString& aSql)
    {
        FQuery.SetSQL(aSql);
        FQuery.ExecSQL();
    }

    TDbDatabase& FDb;
    TDbQuery FQuery;
    QString FCurrent;
};

} // namespace

std::shared_ptr<IQvDataUpgradeResult> TFinancialAgedTradingAccountPeriodsUpgrader::DoUpgrade()
{
    TMvDataBase& db = Database();
    // Declared outside the try block so that the handler can still ask it for the current name.
    TAgedTradingRepair repair(db);
    try {
        // Lives inside the try block, so it is already destroyed when the handler logs the
        // warning.
        TDbTransaction transaction(db);
        if (!repair.HasOIAccounts())
            return StepResult(TQvDataUpgradeStatus::durSkipped);
        // Leaving without Commit loses nothing here, as no row has been written yet.
        if (repair.UpdateAccMstr() == 0) {
            Logger().Info(QStringLiteral("Closed aged trading accounts clean up not required"));
            return StepResult(TQvDataUpgradeStatus::durOk);
        }
        repair.UpdateAccper();
        repair.UpdateAccStmt();
        repair.UpdateTransact();
        transaction.Commit();
    } catch (const std::exception&) {
        Logger().Warn(QStringLiteral("Error running query %1. There may be issues in closed aged "
                                     "trading sub accounts.")
                          .arg(repair.Current()));
        // The exception goes no further, so the upgrade is not stopped by it. A dataset without
        // accounts of type 7 or 19 gives the same status, and only the warning tells the two
        // apart.
        return StepResult(TQvDataUpgradeStatus::durSkipped);
    }
    return StepResult(TQvDataUpgradeStatus::durOk);
}
