/*
 * Runs the SQL texts that the date helpers build against a real table and checks which rows come
 * back, once per engine. SetUp fills table Moves with five rows around the leap day of 2024,
 * numbered from 1 in ID, and Ids turns a condition into the list of matching numbers. The test
 * depends on that numbering, and its last step changes row 1.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/sql/MvSets.h"

// The date texts end up in statements of both engines: they must select the rows they say.
class SqlDateTextTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base SetUp ends that function alone, so without this return the code below
        // would go on to use fDb.
        if (IsSkipped())
            return;
        TDbTableDef def;
        def.TableName = "Moves";
        def.Fields = {FieldDef("ID", TDbFieldType::ftInt32),
                      FieldDef("Date", TDbFieldType::ftDateTime)};
        fDb->CreateTable(def);
        TDbTable moves(fDb.get());
        moves.SetTableName("Moves");
        moves.Open();
        // Rows 1 and 4 lie just outside 29 February, half a second before it and at the midnight
        // that ends it. The invalid fifth date leaves its field unset.
        const QList<QDateTime> dates = {QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59, 500)),
                                        QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
                                        QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 5)),
                                        QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime()};
        for (int i = 0; i < dates.size(); ++i) {
            moves.Append();
            moves.FieldByName("ID").SetAsInteger(i + 1);
            if (dates[i].isValid())
                moves.FieldByName("Date").SetAsDateTime(dates[i]);
            moves.Post();
        }
    }

    // The ids of the rows that the condition selects.
    QStringList Ids(const QString& aCondition)
    {
        TDbQuery query(fDb.get());
        query.SetSQL("SELECT \"ID\" FROM \"Moves\" WHERE " + aCondition + " ORDER BY \"ID\"");
        query.Open();
        QStringList ids;
        for (query.First(); !query.Eof(); query.Next())
            ids << query.Fields(0).AsString();
        return ids;
    }
};
QV_ON_EACH_ENGINE(SqlDateTextTest);

TEST_P(SqlDateTextTest, ConditionsSelectTheRowsOfTheirDay)
{
    const TDateTime leap =
        TDateTime::EncodeDate(2024, 2, 29) + TDateTime::EncodeTime(13, 45, 30, 5);
    EXPECT_EQ(Ids(SqlOnDayCondition("Date", leap)), (QStringList{"2", "3"}));
    EXPECT_EQ(Ids(SqlOnOrAfterDayCondition("Date", leap)), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(Ids(SqlOnOrBeforeDayCondition("Date", leap)), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Ids("\"Date\"" + SqlTimestampCondition(true, leap)), QStringList{"3"});
    // With false the time of day is dropped: 13:45:30.005 becomes midnight, which is row 2.
    EXPECT_EQ(Ids("\"Date\"" + SqlTimestampCondition(false, leap)), QStringList{"2"});
    // A zero date stands for null, so the condition has to find the row without a date.
    EXPECT_EQ(Ids("\"Date\"" + SqlTimestampCondition(true, 0)), QStringList{"5"});

    fDb->Execute("UPDATE \"Moves\" SET \"Date\"" + SqlTimestampAssignment(true, 0) +
                 " WHERE \"ID\" = 1");
    EXPECT_EQ(Ids("\"Date\"" + SqlTimestampCondition(true, 0)), (QStringList{"1", "5"}));
}
