/*
 * Builds the aged-account fixture on each engine and checks three clients against expected
 * figures: the sum of their entries, their opening balance and a single statement row. One helper
 * runs all three queries with the same two parameters, and a loop over the cases compares the
 * results.
 */
#include "testing/ledger/QvAgedAccountFixture.h"

#include "database/access/tests/DbAccessTestSupport.h"

#include <QCoreApplication>

namespace {

class AgedAccountFixtureTest : public DbAccessTest
{
protected:
    // Returns the first column of the first row, so it serves a COUNT as well as a SUM. The query
    // has to contain both :a and :s, since both are bound.
    double Sum(const QString& aSql, int aAccount, int aSubAcct)
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        q.ParamByName(QStringLiteral("a")).Value = aAccount;
        q.ParamByName(QStringLiteral("s")).Value = aSubAcct;
        q.Open();
        return q.Fields(0).AsFloat();
    }
};

TEST_P(AgedAccountFixtureTest, EachClientOpensOnItsStatementWithItsJanuaryEntries)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const TAgedAccountFixture f = BuildAgedAccountFixture(*fDb, templates);
    const QString dissections =
        QStringLiteral("SELECT SUM(\"Amount\") FROM \"Dissect\" WHERE \"Account ID\" = :a AND "
                       "\"SubAccount ID\" = :s");
    const QString opening =
        QStringLiteral("SELECT SUM(\"Balance_Value\") FROM \"Accper\" WHERE \"Account ID\" = :a "
                       "AND \"SubAccount ID\" = :s");
    // The condition on :a filters nothing for a positive account; it gives the query the second
    // parameter that Sum binds.
    const QString statements =
        QStringLiteral("SELECT COUNT(*) FROM \"AccStmt\" WHERE \"SubAccount ID\" = :s AND :a > 0");
    struct TCase
    {
        int SubAcct;
        double Entries;
        double Opening;
    };
    for (const TCase& c :
         {TCase{f.HillStation, -70, 300}, TCase{f.RiverFarm, 260, 0}, TCase{f.GlenDowns, 0, 0}}) {
        SCOPED_TRACE(c.SubAcct);
        EXPECT_DOUBLE_EQ(c.Entries, Sum(dissections, f.Debtors, c.SubAcct));
        EXPECT_DOUBLE_EQ(c.Opening, Sum(opening, f.Debtors, c.SubAcct));
        EXPECT_EQ(1.0, Sum(statements, f.Debtors, c.SubAcct));
    }
    // The ledger fixture's year stays as it was beneath.
    EXPECT_EQ(64, f.Ledger.Transactions);
}

QV_ON_EACH_ENGINE(AgedAccountFixtureTest);

} // namespace
