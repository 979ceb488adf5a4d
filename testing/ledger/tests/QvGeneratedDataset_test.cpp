#include "testing/ledger/QvGeneratedDataset.h"

#include "database/access/tests/DbAccessTestSupport.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

class GeneratedDatasetTest : public DbAccessTest
{};

int Count(TDbDatabase& aDb, const QString& aSql)
{
    QSqlQuery q = aDb.Execute(aSql);
    return q.next() ? q.value(0).toInt() : -1;
}

TEST_P(GeneratedDatasetTest, WritesTheGivenNumbersOfTransactionsAndDissections)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const TGeneratedDatasetCounts counts = BuildGeneratedDataset(*fDb, templates, 30, 75, 7);
    EXPECT_EQ(counts.Transactions, 30);
    EXPECT_EQ(counts.Dissections, 75);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Transact\""), 30);
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(*) FROM \"Dissect\""), 75);
    // Spread over twelve periods, each numbered from 1.
    EXPECT_EQ(Count(*fDb, "SELECT COUNT(DISTINCT \"Period\") FROM \"Transact\""), 12);
    EXPECT_EQ(Count(*fDb, "SELECT MAX(\"Trans Num\") FROM \"Transact\""), 3);
    EXPECT_EQ(Count(*fDb, "SELECT MIN(\"Dissect Count\") FROM \"Dissect\""), 1);
}

QV_ACCESS_ENGINES(GeneratedDatasetTest);

} // namespace
