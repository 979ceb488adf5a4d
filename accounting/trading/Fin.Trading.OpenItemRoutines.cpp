/*
 * Builds the SQL behind the open-item routines and registers each body under its routine name. A
 * body reads its call parameters, joins shared SQL fragments into one SELECT and hands the text
 * with its named values to SetResult. The fragments rely on common names: the Transact alias t,
 * and placeholders such as :account and :aged, which the body's value map has to supply. A change
 * to OpenItems or UnappliedBySubAccount therefore reaches several routines at once.
 */
#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"

#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbDialect.h"

namespace {

// Whole days from the document's due date to the ageing date.
QString DaysOverdue(const TDbDatabase& aDb)
{
    // Both forms strip the time of day first, so the difference is whole: due 1 March and aged 31
    // March gives 30. A document not yet due gives a negative number.
    return aDb.Dialect().Embedded()
               ? QStringLiteral("(julianday(date(:aged)) - julianday(date(COALESCE(t.\"DueDate\", "
                                "t.\"Date\"))))")
               : QStringLiteral("(CAST(:aged AS date) - CAST(COALESCE(t.\"DueDate\", t.\"Date\") "
                                "AS date))");
}

// The first matching branch wins. With terms of 30 days, 30 days overdue gives 1, 31 and 60 give
// 2, and 61 gives 3. With terms of 0 days, whatever is overdue goes straight to 3. An item with
// neither date has a null day count, which matches no comparison and ends in 3 unless the terms
// are negative.
QString Bucket(const TDbDatabase& aDb, const QString& aTermsDays)
{
    const QString days = DaysOverdue(aDb);
    return QStringLiteral("CASE WHEN %2 < 0 OR %1 <= 0 THEN 0 WHEN %1 <= %2 THEN 1 "
                          "WHEN %1 <= 2 * %2 THEN 2 ELSE 3 END")
        .arg(days, aTermsDays);
}

// The open items of the account's sub-accounts (t), each with what is due on it.
QString OpenItems(bool aFuture)
{
    // Starts at FROM and ends inside the WHERE, so a caller puts its SELECT list in front and can
    // add conditions with AND.
    return QStringLiteral("FROM \"Transact\" t WHERE t.\"Account ID\" = :account AND t.\"Type\" "
                          "IN (:invoice, :refund) AND t.\"Closed\" = :no%1")
        .arg(aFuture ? QString() : QStringLiteral(" AND t.\"Period\" <= :aged"));
}

// A null "OIPaid" counts as nothing paid: an amount of 100 is due in full, or 60 once 40 is paid.
const QString Due = QStringLiteral("(t.\"Amount\" - COALESCE(t.\"OIPaid\", 0))");

// What is unapplied per sub-account of the account, as "Sub" and "Unapplied".
QString UnappliedBySubAccount(bool aFuture)
{
    // The join matches all four key columns, so a payment row counts only while its transaction
    // exists. Sub-accounts with nothing unapplied get no row at all, which is why the balance
    // routines use COALESCE.
    return QStringLiteral(
               "SELECT p.\"SubAccount ID\" AS \"Sub\", SUM(p.\"Payment\") AS \"Unapplied\" FROM "
               "\"TransPayments\" p JOIN \"Transact\" t ON t.\"Account ID\" = p.\"Account ID\" "
               "AND t.\"SubAccount ID\" = p.\"SubAccount ID\" AND t.\"Period\" = p.\"Period\" AND "
               "t.\"Trans Num\" = p.\"Trans Num\" WHERE p.\"Applied\" = :no AND "
               "p.\"Account ID\" = :account%1 GROUP BY p.\"SubAccount ID\"")
        .arg(aFuture ? QString() : QStringLiteral(" AND t.\"Period\" <= :aged"));
}

// The parameter names are arguments because the routines spell them differently, such as accountID
// and accountid. The type numbers of invoices and refunds are looked up for the account.
QVariantMap OpenItemValues(TMvRoutineCall& aCall, const QString& aAccountParam,
                           const QString& aDateParam)
{
    const int account = aCall.Param(aAccountParam).toInt();
    const TOpenItemTypes types = OpenItemTypes(aCall.Database(), account);
    return {{QStringLiteral("account"), account},
            {QStringLiteral("invoice"), types.Invoice},
            {QStringLiteral("refund"), types.Refund},
            {QStringLiteral("no"), false},
            {QStringLiteral("aged"), aCall.Param(aDateParam)}};
}

void FinTransAgedBalances(TMvRoutineCall& aCall)
{
    const bool future = aCall.Param(QStringLiteral("futurePeriod")).toBool();
    QVariantMap values =
        OpenItemValues(aCall, QStringLiteral("accountID"), QStringLiteral("agedDate"));
    values.insert(QStringLiteral("sub"), aCall.Param(QStringLiteral("subAcctID")).toInt());
    values.insert(QStringLiteral("terms"), aCall.Param(QStringLiteral("terms")).toInt());
    const QString terms = aCall.Database().Dialect().Embedded()
                              ? QStringLiteral(":terms")
                              : QStringLiteral("CAST(:terms AS integer)");
    // The fixed list of four buckets is the left side of the join, so a bucket without items still
    // gives a row with 0. The sub-account condition sits inside the joined subquery; in an outer
    // WHERE it would drop those rows.
    aCall.SetResult(
        QStringLiteral("SELECT b.\"Bucket\", COALESCE(SUM(o.\"Due\"), 0) AS \"AmountDue\" FROM "
                       "(SELECT 0 AS \"Bucket\" UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL "
                       "SELECT 3) b LEFT JOIN (SELECT %1 AS \"Bucket\", %2 AS \"Due\" %3 AND "
                       "t.\"SubAccount ID\" = :sub) o ON o.\"Bucket\" = b.\"Bucket\" GROUP BY "
                       "b.\"Bucket\" ORDER BY b.\"Bucket\"")
            .arg(Bucket(aCall.Database(), terms), Due, OpenItems(future)),
        values);
}

// The sub-account's terms in days: its own options, else the account's; none is -1.
const QString TermsDays = QStringLiteral(
    "(CASE COALESCE((SELECT x.\"Trading Terms\" FROM \"Accopt\" x WHERE x.\"Account ID\" = "
    "t.\"Account ID\" AND x.\"SubAccount ID\" = t.\"SubAccount ID\"), (SELECT x.\"Trading "
    "Terms\" FROM \"Accopt\" x WHERE x.\"Account ID\" = t.\"Account ID\" AND x.\"SubAccount ID\" "
    "= 0), 0) WHEN 1 THEN 7 WHEN 2 THEN 14 WHEN 3 THEN 30 ELSE -1 END)");

// Gives one row per sub-account, with the buckets as columns. Terms come from TermsDays, not from
// a parameter, so they may differ between sub-accounts. Starting from Accsub keeps sub-accounts
// without open items, whose BalCur is 0 less anything unapplied.
void FinTransAgedBalancesForAccount(TMvRoutineCall& aCall)
{
    const bool future = aCall.Param(QStringLiteral("futurePeriod")).toBool();
    const auto bucket = [](int aBucket) {
        return QStringLiteral("COALESCE(SUM(CASE WHEN o.\"Bucket\" = %1 THEN o.\"Due\" ELSE 0 "
                              "END), 0)")
            .arg(aBucket);
    };
    // The join repeats the single unapplied value on each open item of the sub-account. MAX takes
    // it once: with three items and 30 unapplied, SUM would take off 90.
    aCall.SetResult(
        QStringLiteral(
            "SELECT s.\"SubAccount ID\", %1 - COALESCE(MAX(u.\"Unapplied\"), 0) AS \"BalCur\", "
            "%2 AS \"Bal1\", %3 AS \"Bal2\", %4 AS \"Bal3\" FROM \"Accsub\" s LEFT JOIN (SELECT "
            "t.\"SubAccount ID\" AS \"Sub\", %5 AS \"Bucket\", %6 AS \"Due\" %7) o ON o.\"Sub\" = "
            "s.\"SubAccount ID\" LEFT JOIN (%8) u ON u.\"Sub\" = s.\"SubAccount ID\" WHERE "
            "s.\"Account ID\" = :account GROUP BY s.\"SubAccount ID\" ORDER BY "
            "s.\"SubAccount ID\"")
            .arg(bucket(0), bucket(1), bucket(2), bucket(3), Bucket(aCall.Database(), TermsDays),
                 Due, OpenItems(future), UnappliedBySubAccount(future)),
        OpenItemValues(aCall, QStringLiteral("accountID"), QStringLiteral("agedDate")));
}

void FinTransTotalUnappliedPaymentsForSubAcct(TMvRoutineCall& aCall)
{
    const QVariantMap values{
        {QStringLiteral("account"), aCall.Param(QStringLiteral("accountID")).toInt()},
        {QStringLiteral("sub"), aCall.Param(QStringLiteral("subAcctID")).toInt()},
        {QStringLiteral("no"), false},
        {QStringLiteral("aged"), aCall.Param(QStringLiteral("currentPeriod"))}};
    // An aggregate without GROUP BY gives exactly one row, so a sub-account with nothing unapplied
    // reads as 0.
    aCall.SetResult(QStringLiteral("SELECT COALESCE(SUM(u.\"Unapplied\"), 0) AS \"Unapplied\" "
                                   "FROM (%1) u WHERE u.\"Sub\" = :sub")
                        .arg(UnappliedBySubAccount(false)),
                    values);
}

// Unapplied payments are not taken off here: an item of 100 with 40 paid and an unpaid one of 20
// give 80.
void FinTransTotalOpenForSubAcct(TMvRoutineCall& aCall)
{
    QVariantMap values = OpenItemValues(aCall, QStringLiteral("accountid"), QStringLiteral("aper"));
    values.insert(QStringLiteral("sub"), aCall.Param(QStringLiteral("subacctid")).toInt());
    aCall.SetResult(
        QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS \"TotalOpen\" %2 AND t.\"SubAccount ID\" "
                       "= :sub")
            .arg(Due, OpenItems(false)),
        values);
}

void FinTransHasUnappliedWithOpenForAccount(TMvRoutineCall& aCall)
{
    // Counts sub-accounts, not documents, so two open invoices beside one unapplied payment count
    // once. The 0.000001 limit keeps tiny remainders of floating-point sums from counting as
    // money.
    aCall.SetResult(
        QStringLiteral("SELECT COUNT(*) AS \"SubAcctsWithUnappliedAndOpen\" FROM (%1) u WHERE "
                       "u.\"Unapplied\" > 0.000001 AND EXISTS (SELECT 1 %2 AND "
                       "t.\"SubAccount ID\" = u.\"Sub\" AND %3 > 0.000001)")
            .arg(UnappliedBySubAccount(false), OpenItems(false), Due),
        OpenItemValues(aCall, QStringLiteral("accountID"), QStringLiteral("currentPeriod")));
}

// Started sub-accounts none of whose months has been finalised.
void FinTransUnfinalisedSubAccts(TMvRoutineCall& aCall)
{
    // The first EXISTS is needed because NOT EXISTS also holds for a sub-account with no months at
    // all. One reconciled month is enough to leave a sub-account out.
    aCall.SetResult(
        QStringLiteral("SELECT s.\"SubAccount ID\", s.\"Client ID\", s.\"Name\" FROM \"Accsub\" s "
                       "WHERE s.\"Account ID\" = :account AND EXISTS (SELECT 1 FROM \"Accper\" p "
                       "WHERE p.\"Account ID\" = s.\"Account ID\" AND p.\"SubAccount ID\" = "
                       "s.\"SubAccount ID\") AND NOT EXISTS (SELECT 1 FROM \"Accper\" p WHERE "
                       "p.\"Account ID\" = s.\"Account ID\" AND p.\"SubAccount ID\" = "
                       "s.\"SubAccount ID\" AND p.\"Reconciled\" = :yes) ORDER BY "
                       "s.\"SubAccount ID\""),
        {{QStringLiteral("account"), aCall.Param(QStringLiteral("accountid")).toInt()},
         {QStringLiteral("yes"), true}});
}

// The SQL function named by the dialect takes the type before the amount. SUM over no rows is
// null, which COALESCE turns into 0.
const QString SignedSum = QStringLiteral("COALESCE(SUM(%1(t.\"Type\", t.\"Amount\")), 0)")
                              .arg(TDbDialect::SignedAmountFunction());

// What the sub-account's transactions of earlier months add up to that were not yet cleared
// into a month before the period.
void FinTransUnClearedOpeningBalance(TMvRoutineCall& aCall)
{
    // For a period of May, a March transaction cleared in April is left out; one cleared in May or
    // later, or not at all, is counted.
    aCall.SetResult(QStringLiteral("SELECT %1 AS \"UnClearedOpening\" FROM \"Transact\" t WHERE "
                                   "t.\"Account ID\" = :account AND t.\"SubAccount ID\" = :sub AND "
                                   "t.\"Period\" < :period AND (t.\"Period Cleared\" IS NULL OR "
                                   "t.\"Period Cleared\" >= :period)")
                        .arg(SignedSum),
                    {{QStringLiteral("account"), aCall.Param(QStringLiteral("accountid")).toInt()},
                     {QStringLiteral("sub"), aCall.Param(QStringLiteral("subacctid")).toInt()},
                     {QStringLiteral("period"), aCall.Param(QStringLiteral("per"))}});
}

// The account's month: the earliest of its sub-accounts' current (latest) months, so that a
// sub-account left behind is rolled on first.
void FinTransCurrentPeriodForOIAcct(TMvRoutineCall& aCall)
{
    // With latest months of May and March on two sub-accounts the answer is March. Sub-account 0
    // and months after 2079 are ignored. If no month is left, MIN still gives one row, holding
    // null.
    aCall.SetResult(
        QStringLiteral(
            "SELECT MIN(c.\"Current\") AS \"CurrentPeriod\" FROM (SELECT "
            "MAX(p.\"Period\") AS \"Current\" FROM \"Accper\" p WHERE p.\"Account ID\" = "
            ":account AND p.\"SubAccount ID\" <> 0 AND p.\"Period\" <= :last GROUP BY "
            "p.\"SubAccount ID\") c"),
        {{QStringLiteral("account"), aCall.Param(QStringLiteral("accountid")).toInt()},
         {QStringLiteral("last"), QDateTime(QDate(2079, 12, 31), QTime(0, 0))}});
}

void FinTransBalTransForPeriodBeforeDate(TMvRoutineCall& aCall)
{
    // For March and a date of 15 March, a March transaction dated the 14th counts and one dated
    // the 15th does not. An earlier one that belongs to February is left out too.
    aCall.SetResult(
        QStringLiteral("SELECT %1 AS \"PeriodTransBeforeDateBal\" FROM \"Transact\" t WHERE "
                       "t.\"Account ID\" = :account AND t.\"SubAccount ID\" = :sub AND "
                       "t.\"Period\" = :period AND t.\"Date\" < :date")
            .arg(SignedSum),
        {{QStringLiteral("account"), aCall.Param(QStringLiteral("aAccountID")).toInt()},
         {QStringLiteral("sub"), aCall.Param(QStringLiteral("aSubAccountID")).toInt()},
         {QStringLiteral("period"), aCall.Param(QStringLiteral("aPeriod"))},
         {QStringLiteral("date"), aCall.Param(QStringLiteral("aRepDate"))}});
}

} // namespace

// The data source passes these same strings to ReadRoutineRows, so a name has to change on both
// sides together. Registration has to come before the first call.
void RegisterOpenItemRoutineBodies()
{
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register(QStringLiteral("Fin_Trans_AgedBalances"), FinTransAgedBalances);
    registry.Register(QStringLiteral("Fin_Trans_AgedBalances_For_Account"),
                      FinTransAgedBalancesForAccount);
    registry.Register(QStringLiteral("Fin_Trans_TotalUnappliedPaymentsForSubAcct"),
                      FinTransTotalUnappliedPaymentsForSubAcct);
    registry.Register(QStringLiteral("Fin_Trans_TotalOpenForSubAcct"), FinTransTotalOpenForSubAcct);
    registry.Register(QStringLiteral("Fin_Trans_HasUnappliedWithOpenForAccount"),
                      FinTransHasUnappliedWithOpenForAccount);
    registry.Register(QStringLiteral("Fin_Trans_UnfinalisedSubAccts"), FinTransUnfinalisedSubAccts);
    registry.Register(QStringLiteral("Fin_Trans_UnClearedOpeningBalance"),
                      FinTransUnClearedOpeningBalance);
    registry.Register(QStringLiteral("Fin_Trans_CurrentPeriodForOIAcct"),
                      FinTransCurrentPeriodForOIAcct);
    registry.Register(QStringLiteral("Fin_Trans_BalTransForPeriodBeforeDate"),
                      FinTransBalTransForPeriodBeforeDate);
}
