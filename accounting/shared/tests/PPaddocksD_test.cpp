#include "accounting/shared/PPaddocksD.h"
#include "accounting/tests/support/LedgerTestSupport.h"

#include <QSqlQuery>

namespace {

// Two properties; paddock 10 (with sub-paddock 12, whose own sub-paddock is 13) now lies on
// property 2 while the rows that depend on it still name property 1.
class PaddockSyncTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables(
            {"Property", "Paddock", "AH", "PAH", "WeatherStation", "WeatherStationPaddocks"});
        for (int id : {1, 2})
            Run("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\") VALUES (?, ?)",
                {id, QStringLiteral("Property %1").arg(id)});
        for (const auto& [id, property, parent] :
             {std::tuple{10, 2, 0}, {12, 1, 10}, {13, 1, 12}, {20, 1, 0}})
            Run("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\", "
                "\"ParentPaddockID\") VALUES (?, ?, ?, ?)",
                {id, QStringLiteral("Paddock %1").arg(id), property, parent});
        for (int activity : {1, 2})
            Run("INSERT INTO \"AH\" (\"ActivityHistoryID\") VALUES (?)", {activity});
        for (const auto& [activity, paddock] : {std::pair{1, 10}, {2, 10}, {1, 20}})
            Run("INSERT INTO \"PAH\" (\"ActivityHistoryID\", \"PaddockID\", \"PropertyID\") "
                "VALUES (?, ?, 1)",
                {activity, paddock});
        for (const auto& [station, property] : {std::pair{1, 1}, {2, 2}})
            Run("INSERT INTO \"WeatherStation\" (\"WeatherStationID\", \"PropertyID\", \"Name\") "
                "VALUES (?, ?, 'Gauge')",
                {station, property});
        for (const auto& [station, paddock] : {std::pair{1, 10}, {2, 10}, {1, 20}})
            Run("INSERT INTO \"WeatherStationPaddocks\" (\"WeatherStationID\", \"PaddockID\") "
                "VALUES (?, ?)",
                {station, paddock});
    }

    void Run(const char* aSql, const QVariantList& aValues)
    {
        fDb->Execute(QString::fromLatin1(aSql), aValues);
    }

    QStringList Rows(const char* aSql)
    {
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toString(), q.value(1).toString());
        return rows;
    }

    QStringList PAH()
    {
        return Rows("SELECT \"PaddockID\", \"PropertyID\" FROM \"PAH\" ORDER BY \"PadActHistID\"");
    }
    QStringList Links()
    {
        return Rows("SELECT \"WeatherStationID\", \"PaddockID\" FROM \"WeatherStationPaddocks\" "
                    "ORDER BY 2, 1");
    }
    QStringList Paddocks()
    {
        return Rows("SELECT \"PaddockID\", \"PropertyID\" FROM \"Paddock\" ORDER BY 1");
    }
};

TEST_P(PaddockSyncTest, AMovedPaddockTakesItsHistoryStationsAndSubPaddocksAlong)
{
    TPaddocksService(*fDb).UpdatePropertyId(10);
    EXPECT_EQ(PAH(), (QStringList{"10:2", "10:2", "20:1"}));
    EXPECT_EQ(Links(), QStringList{"1:20"})
        << "a station of another property takes every station link of the paddock";
    EXPECT_EQ(Paddocks(), (QStringList{"10:2", "12:2", "13:1", "20:1"}))
        << "direct sub-paddocks only";
}

TEST_P(PaddockSyncTest, APaddockWithNothingDependingOnItChangesNothing)
{
    Run("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\") "
        "VALUES (30, 'Lonely', 2)",
        {});
    const QStringList pah = PAH();
    const QStringList links = Links();
    const QStringList paddocks = Paddocks();
    TPaddocksService(*fDb).UpdatePropertyId(30);
    EXPECT_EQ(PAH(), pah);
    EXPECT_EQ(Links(), links);
    EXPECT_EQ(Paddocks(), paddocks);
}

TEST_P(PaddockSyncTest, AFailingStepUndoesTheWholeSynchronisation)
{
    fDb->Execute(QStringLiteral("DROP TABLE \"WeatherStationPaddocks\""));
    EXPECT_THROW(TPaddocksService(*fDb).UpdatePropertyId(10), EDbError);
    EXPECT_EQ(PAH(), (QStringList{"10:1", "10:1", "20:1"}));
    EXPECT_EQ(Paddocks(), (QStringList{"10:2", "12:1", "13:1", "20:1"}));
}

QV_ON_EACH_ENGINE(PaddockSyncTest);

} // namespace
