/*
 * Builds small datasets of 30 transactions and 75 dissections and compares the counts that the
 * generator returns with what the tables hold. The first test looks at the totals, the spread over
 * the periods and the connection's settings. The second asks for the ledger detail with the last
 * argument and joins GST rows and movements back to the dissections they point at.
 */
#include "testing/ledger/QvGeneratedDataset.h"

#include "database/access/tests/DbAccessTestSupport.h"
#include "platform/db/DbDialect.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

class GeneratedDatasetTest : public DbAccessTest
{};

// Returns -1 when the query gives no row, so that a missing result cannot pass for a count of
// zero.
int Count(TDbDatabase& aDb, const QString& aSql)
{
    QSqlQuery q = aDb.Execute(aSql);
    return q.next() ? q.value(0).toInt() : -1;
}

// The embedded connection's settings that a bulk write may change for its own time.
QString BulkSettings(TDbDatabase& aDb)
{
    if (!aDb.Dialect().Embedded())
        return {};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Count(aDb, "PRAGMA temp_store"))
        .arg(Count(aDb, "PRAGMA cache_size"))
        .arg(Count(aDb, "PRAGMA synchronous"))
        .arg(Count(aDb, "PRAGMA wal_autocheckpoint"));
}

TEST_P(GeneratedDatasetTest, WritesTheGivenNumbersOfTransactionsAndDissections)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    // Has to be read before the build, which is what may change the settings.
    const QString settings = BulkSettings(*fDb);
    const TGeneratedDatasetCounts counts = BuildGeneratedDataset(*fDb, templates, 30, 75, 7);
    EXPECT_EQ(BulkSettings(*fDb), settings) << "the connection's own settings come back";
    EXPECT_EQ(counts.Transactions, 30);
    EXPECT_EQ(counts.Dissections, 75);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Transact\""), 30);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Dissect\""), 75);
    // Spread over twelve periods, each numbered from 1.
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(DISTINCT \"Period\") FROM \"Transact\""), 12);
    // 30 transactions over 12 periods make two each with six left over, so the fullest periods
    // reach number 3.
    EXPECT_EQ(Count(*fDb, "SELECT MAX(\"Trans Num\") FROM \"Transact\""), 3);
    EXPECT_EQ(Count(*fDb, "SELECT MIN(\"Dissect Count\") FROM \"Dissect\""), 1);
}

TEST_P(GeneratedDatasetTest, TheLedgerDetailLinksGstRowsControlsAndMovementsToTheDissections)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const TGeneratedDatasetCounts counts = BuildGeneratedDataset(*fDb, templates, 30, 75, 7, true);
    EXPECT_EQ(counts.Dissections, 75);
    // Every other transaction is GST-linked: 15 of them, the first ones with three dissections.
    EXPECT_EQ(counts.GstLinks, 15 * 2 + 8);
    EXPECT_EQ(counts.Movements, 7);
    // The generator's own counts are compared with the tables first, because the joins below use
    // them as the expected values.
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"DissGST\""), counts.GstLinks);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"PhyTrans\""), counts.Movements);
    // Every GST row finds its control dissection, and every movement its dissection.
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"DissGST\" g JOIN \"Dissect\" c ON "
                          "c.\"Account ID\" = g.\"GST Account ID\" AND c.\"SubAccount ID\" = 0 "
                          "AND c.\"Period\" = g.\"GST Period\" AND c.\"Trans Num\" = "
                          "g.\"GST Trans Num\" AND c.\"Dissect Count\" = g.\"Dissect Count\""),
              counts.GstLinks);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"PhyTrans\" p JOIN \"Dissect\" d ON "
                          "d.\"Account ID\" = p.\"Link Account ID\" AND d.\"Period\" = "
                          "p.\"Link Period\" AND d.\"Trans Num\" = p.\"Link Trans Num\" AND "
                          "d.\"Dissect Count\" = p.\"Link Dissect Count\""),
              counts.Movements);
    // Sub-account 0 is the account itself, which the account names already hold.
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Accsub\" WHERE \"SubAccount ID\" = 0"), 0);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"CategMap\""), counts.Categories);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Dissect\" WHERE \"SubCategory ID\" = 0 AND "
                          "\"Account ID\" = " +
                              QString::number(counts.BankAccount)),
              0);
}

QV_ON_EACH_ENGINE(GeneratedDatasetTest);

} // namespace
