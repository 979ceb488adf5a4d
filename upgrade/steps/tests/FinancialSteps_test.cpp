/*
 * Seeds a dataset, runs one financial upgrade step on it and compares the rows left behind with
 * literal expected values, on each database engine. Each test goes the same way: rows are added
 * through the helpers of StepTest, RunStep builds and runs the step, and ordered queries read the
 * columns back. The aged trading tests share a fixture that builds a closed sub-account. Where a
 * run must change nothing, they compare snapshots of four tables taken before and after it,
 * together with the step's log lines.
 */
#include "upgrade/steps/Qv.DataUpgrade.Financial.AgedTradingAccountPeriods.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.SecondaryUnits.h"
#include "upgrade/steps/tests/StepTestSupport.h"

#include "platform/db/DbTransaction.h"

namespace {

class FinancialStepsTest : public StepTest
{
protected:
    // The step gets the same database factory as the fixture, so it works on the connection that
    // the test seeds and reads. The result is a shared pointer and stays valid after the local
    // step is gone.
    template <class TStep> std::shared_ptr<IQvDataUpgradeResult> RunStep()
    {
        TStep step(fDatabases);
        return Run(step);
    }

    // Engines hand a date-time back in different forms, so the value goes through the dialect's
    // parser before it is written as an ISO date. No rows give an empty text, and several give a
    // comma-joined list, so a surplus row fails the comparison as surely as a missing one.
    QString DateText(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        QStringList dates;
        while (q.next())
            dates << TDbDialect::ParseDateTime(q.value(0)).date().toString(Qt::ISODate);
        return dates.join(u',');
    }
};

TEST_P(FinancialStepsTest, PricesPerUnitMatchingNeitherCheckAreRecomputed)
{
    // An invalid QVariant is bound as SQL NULL, which is a different case from the 0 used in the
    // other rows.
    const QVariant none;
    struct TCase
    {
        QVariant Quantity, Amount, Price;
        double Expected;
    };
    // Expected prices are the size of amount / quantity to four decimals: 10 / 3 gives 3.3333, and
    // 1 / 32 = 0.03125 gives 0.0313. A stored price is kept if either check holds: 0.3334 is not 1
    // / 3 to four decimals, but 3 x 0.3334 = 1.0002, which is 1.00 in cents.
    const TCase cases[] = {
        {3, 10, 0, 3.3333},      // no price yet
        {3, 10, 3.3333, 3.3333}, // the amount over the quantity
        {3, -10, 0, 3.3333},     // a credit still has a price above zero
        {3, 1, 0.3334, 0.3334},  // the quantity at the price gives the amount
        {4, 10, 9, 2.5},         // matches neither
        {4, 10, -2.5, -2.5},     // the size of the price is what is checked
        {32, 1, 0, 0.0313},      // half a step rounds away from zero
        {32, -1, 0.5, 0.0313},   {3, 10, none, 3.3333}, // no price stored
        {3, none, 2, 0},                                // no amount stored
        {0, 10, 7, 7},                                  // no quantity: not visited
        {none, 10, 7, 7},
    };
    AddAccount(1, 5, "Bank");
    int number = 0;
    for (const TCase& c : cases) {
        // The counter goes up only in the insert below, so number + 1 here and ++number there are
        // the same Trans Num. The first case gets 1, and the numbers follow the order of the
        // cases.
        AddTransaction(1, 0, QDate(2010, 4, 1), number + 1);
        Sql("INSERT INTO \"Dissect\" (\"Account ID\", \"SubAccount ID\", \"Period\", \"Trans "
            "Num\", "
            "\"Dissect Count\", \"Quantity\", \"Amount\", \"PricePerUnit\") VALUES (1, 0, ?, ?, 1, "
            "?, ?, ?)",
            {Stored(QDate(2010, 4, 1)), ++number, c.Quantity, c.Amount, c.Price});
    }

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TFinancialPricePerUnitUpgrader>()->GetStatus());

    // Ordering by Trans Num puts the rows in the order of the cases, so both can be walked side by
    // side.
    QSqlQuery q = fDb->Execute("SELECT \"PricePerUnit\" FROM \"Dissect\" ORDER BY \"Trans Num\"");
    for (const TCase& c : cases) {
        // An assertion, not an expectation: without a row there is no value to read below.
        ASSERT_TRUE(q.next());
        // The comparison is exact, so the step has to store the rounded price; an unrounded
        // 3.33333... would fail.
        EXPECT_EQ(c.Expected, q.value(0).toDouble())
            << "quantity " << c.Quantity.toString().toStdString() << " amount "
            << c.Amount.toString().toStdString() << " price " << c.Price.toString().toStdString();
    }
}

// More dissections than one statement writes, so that every batch and the rest are seen.
TEST_P(FinancialStepsTest, PricesPerUnitOfManyDissectionsEachGetTheirOwn)
{
    // 1203 is 3 x 401, so each of the three kinds of starting price below occurs 401 times.
    constexpr int Count = 1203;
    AddAccount(1, 5, "Bank");
    AddTransaction(1, 0, QDate(2010, 4, 1), 1);
    {
        // One transaction spares a commit for each of the 1203 inserts, and it is over before the
        // step runs.
        TDbTransaction transaction(*fDb);
        // Every row has the quantity 2 and the amount i, so its right price is i / 2 and no two
        // rows share one; a price written to the wrong row shows. Row 1 starts at 0, row 2 at 2.0
        // where 1.0 is right, and row 3 at 1.5, which is right already.
        QSqlQuery insert = fDb->Prepare(
            "INSERT INTO \"Dissect\" (\"Account ID\", \"SubAccount ID\", \"Period\", \"Trans "
            "Num\", \"Dissect Count\", \"Quantity\", \"Amount\", \"PricePerUnit\") VALUES (1, 0, "
            "?, 1, ?, 2, ?, ?)");
        // Every third price stands already; the others are none or wrong.
        for (int i = 1; i <= Count; ++i)
            fDb->ExecutePrepared(insert, {Stored(QDate(2010, 4, 1)), i, i,
                                          i % 3 == 0 ? i / 2.0 : (i % 3 == 1 ? 0.0 : 1.0 * i)});
        transaction.Commit();
    }

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TFinancialPricePerUnitUpgrader>()->GetStatus());

    QSqlQuery q = fDb->Execute(
        "SELECT \"Dissect Count\", \"PricePerUnit\" FROM \"Dissect\" ORDER BY \"Dissect Count\"");
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_EQ(q.value(0).toInt() / 2.0, q.value(1).toDouble()) << q.value(0).toInt();
    }
    // The loop above would pass on an empty table too; this count makes sure that no row was lost
    // or added.
    EXPECT_EQ(Count, rows);
}

TEST_P(FinancialStepsTest, SecondaryUnitsGoToEveryAccountOfTheDualQuantityType)
{
    AddAccount(1, 12, "Wool");
    AddAccount(2, 12, "Wool Too");
    AddAccount(3, 5, "Bank");
    // Account 2 is of type 12 and has a measurement type that must be overwritten; account 3 has
    // the same value but another type and must keep it.
    Sql("UPDATE \"Accounts\" SET \"SecondaryMeasurementTypeId\" = 4 WHERE \"Account ID\" IN (2, "
        "3)");
    AddSubAccount(2, 20, "Fleece");
    AddSubAccount(3, 30, "Cheque");

    EXPECT_EQ(TQvDataUpgradeStatus::durOk,
              RunStep<TFinancialSecondaryUnitsUpgrader>()->GetStatus());

    EXPECT_EQ("11,11,4", Column("SELECT \"SecondaryMeasurementTypeId\" FROM \"Accounts\" ORDER BY "
                                "\"Account ID\""));
    // Each text is sub-account, unit and percent. COALESCE turns a NULL into an empty text, as
    // joining a NULL would make the whole text NULL; so "30::" means that both fields are still
    // unset. The cast to INTEGER makes the engines write 53 alike, without decimals.
    EXPECT_EQ("20:15:53,30::", Column("SELECT \"SubAccount ID\" || ':' || "
                                      "COALESCE(CAST(\"SecondaryMeasurementUnitsId\" AS TEXT), '') "
                                      "|| ':' || COALESCE(CAST(CAST(\"DressedPercent\" AS INTEGER) "
                                      "AS TEXT), '') FROM \"Accsub\" ORDER BY \"SubAccount ID\""));
}

// A closed aged trading sub-account (account 1, sub-account 10) with an open transaction, its
// last statement in the period given, and an open-item account that makes the step apply.
class AgedTradingTest : public FinancialStepsTest
{
protected:
    void AddClosedSubAccount(const QDate& aLastStatement, int aTerms)
    {
        AddAccount(1, 6, "Debtors");
        // Type 7 makes the step apply; a later test gets the same effect with type 19.
        AddAccount(2, 7, "Open Items");
        AddSubAccount(1, 10, "Smith");
        Sql("INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
            "\"Balance_Value\", \"Closed\") VALUES (1, 10, ?, 250, ?)",
            {Stored(aLastStatement), true});
        Sql("INSERT INTO \"AccStmt\" (\"SubAccount ID\", \"Period\", \"Trading Terms\") VALUES "
            "(10, ?, ?)",
            {Stored(aLastStatement.addMonths(-1)), aTerms});
        Sql("INSERT INTO \"AccStmt\" (\"SubAccount ID\", \"Period\", \"Trading Terms\") VALUES "
            "(10, ?, ?)",
            {Stored(aLastStatement), aTerms});
        // The transaction lies in the last statement's period and is not closed, so the step has
        // something to clear.
        AddTransaction(1, 10, aLastStatement, 1);
    }

    // Holds the rows of four tables the repair concerns, in a fixed table order. Accounts is left
    // out, so a test may add an account between two snapshots and still compare them.
    QStringList Tables()
    {
        return Rows("AccMstr") + Rows("Accper") + Rows("AccStmt") + Rows("Transact");
    }
};

// Terms 0 and 3 move the period on by a calendar month, 1 by 7 days and 2 by 14 days: from 31
// January 2011 that is 28 February, 7 February and 14 February. The leap year 2012 gives 29
// February.
TEST_P(AgedTradingTest, AClosedSubAccountGetsItsNextPeriodByItsTradingTerms)
{
    struct TCase
    {
        QDate LastStatement;
        int Terms;
        QDate Next;
    };
    // Months by the calendar: a month after 31 January is the end of February.
    const TCase cases[] = {{QDate(2011, 1, 31), 0, QDate(2011, 2, 28)},
                           {QDate(2012, 1, 31), 3, QDate(2012, 2, 29)},
                           {QDate(2011, 1, 31), 1, QDate(2011, 2, 7)},
                           {QDate(2011, 1, 31), 2, QDate(2011, 2, 14)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Next.toString(Qt::ISODate).toStdString());
        // Every case adds the same ids again, so the rows of the case before, with those the step
        // added, have to go first.
        for (const char* table : {"Accounts", "Accsub", "Accper", "AccStmt", "AccMstr", "Transact"})
            Sql(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
        AddClosedSubAccount(c.LastStatement, c.Terms);

        EXPECT_EQ(TQvDataUpgradeStatus::durOk,
                  RunStep<TFinancialAgedTradingAccountPeriodsUpgrader>()->GetStatus());

        const QString next = c.Next.toString(Qt::ISODate);
        EXPECT_EQ(next, DateText("SELECT \"Period\" FROM \"AccMstr\" WHERE \"Account ID\" = 1 AND "
                                 "\"Trading Terms\" = ?",
                                 {c.Terms}));
        // The sub-account still owes: it gets a period at the new master period.
        EXPECT_EQ(next, DateText("SELECT \"Period\" FROM \"Accper\" WHERE \"SubAccount ID\" = 10 "
                                 "AND NOT \"Closed\""));
        EXPECT_EQ(next,
                  DateText("SELECT MAX(\"Period\") FROM \"AccStmt\" WHERE \"SubAccount ID\" = 10"));
        // The open transaction is cleared at the old last statement, not at the new period.
        EXPECT_EQ(c.LastStatement.toString(Qt::ISODate),
                  DateText("SELECT \"Period Cleared\" FROM \"Transact\""));
    }
}

// Two separate reasons for doing nothing. Without an open-item account the step is skipped and
// logs nothing; with one but no closed sub-account it ends as done and says so in the log.
TEST_P(AgedTradingTest, WithoutOpenItemAccountsOrClosedSubAccountsNothingChanges)
{
    AddAccount(1, 6, "Debtors");
    AddSubAccount(1, 10, "Smith");
    AddTransaction(1, 10, QDate(2011, 1, 31), 1);
    const QStringList before = Tables();
    EXPECT_EQ(TQvDataUpgradeStatus::durSkipped,
              RunStep<TFinancialAgedTradingAccountPeriodsUpgrader>()->GetStatus());
    EXPECT_EQ(before, Tables());
    EXPECT_TRUE(Lines().isEmpty());

    AddAccount(2, 19, "Open Items");
    EXPECT_EQ(TQvDataUpgradeStatus::durOk,
              RunStep<TFinancialAgedTradingAccountPeriodsUpgrader>()->GetStatus());
    EXPECT_EQ(before, Tables());
    EXPECT_EQ(QStringList{"Info: Closed aged trading accounts clean up not required"}, Lines());
}

TEST_P(AgedTradingTest, AFailingStatementUndoesTheWholeRepair)
{
    // Terms 0 after 31 January 2011 lead to 28 February, which is the period of the row inserted
    // next.
    AddClosedSubAccount(QDate(2011, 1, 31), 0);
    // The period the repair adds is there already, with a balance: the insert of "UpdateAccper"
    // is refused after "UpdateAccMstr" wrote its row.
    Sql("INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", \"Period\", \"Balance_Value\", "
        "\"Closed\") VALUES (1, 10, ?, 80, ?)",
        {Stored(QDate(2011, 2, 28)), false});
    // Taken after the conflicting row is in, so that row has to survive the undo as well.
    const QStringList before = Tables();

    // The failed statement does not surface as an exception: the step reports itself skipped and
    // leaves a warning.
    EXPECT_EQ(TQvDataUpgradeStatus::durSkipped,
              RunStep<TFinancialAgedTradingAccountPeriodsUpgrader>()->GetStatus());

    EXPECT_EQ(before, Tables());
    EXPECT_EQ(QStringList{"Warn: Error running query UpdateAccper. There may be issues in closed "
                          "aged trading sub accounts."},
              Lines());
    // The connection is fit for the next step.
    EXPECT_EQ("1,2", Column("SELECT \"Account ID\" FROM \"Accounts\" ORDER BY \"Account ID\""));
}

// Parameterised tests run only for a suite that is instantiated. The derived fixture is a suite of
// its own and needs its own line.
QV_ON_EACH_ENGINE(FinancialStepsTest);
QV_ON_EACH_ENGINE(AgedTradingTest);

} // namespace
