#include "accounting/shared/PObjectIDD.h"
#include "accounting/shared/tests/SharedTestSupport.h"
#include "accounting/tests/support/LedgerTestSupport.h"

#include <QSqlQuery>

namespace {

class ObjectIDTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"ObjectID"});
    }

    // "type:name" of every row.
    QStringList Objects()
    {
        QSqlQuery q = fDb->Execute(QStringLiteral(
            "SELECT \"ObjectType\", \"ObjectName\" FROM \"ObjectID\" ORDER BY 1, 2"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toString(), q.value(1).toString());
        return rows;
    }

    int32_t GetID(const QString& aName, int32_t aType, bool aInsert, int32_t aAccessItem = -1)
    {
        return ObjectIDGetID(aName, aType, aInsert, aAccessItem, 0, fDb.get(), &fGrants);
    }

    TGrantsRecorder fGrants;
};

TEST_P(ObjectIDTest, ANameGetsOneIDAndOnlyAnAccessItemIsGranted)
{
    EXPECT_EQ(GetID("Wheat 2011.bud", 2, false), -1);
    EXPECT_TRUE(Objects().isEmpty());
    const int32_t wheat = GetID("Wheat 2011.bud", 2, true);
    EXPECT_GE(wheat, 0);
    EXPECT_TRUE(fGrants.Grants.isEmpty()) << "access item -1 grants nothing";
    EXPECT_EQ(GetID("Wheat 2011.bud", 2, true), wheat);
    EXPECT_EQ(GetID("Wheat 2011.bud", 2, false), wheat);
    EXPECT_EQ(Objects(), QStringList{"2:Wheat 2011.bud"});

    const int32_t barley = ObjectIDInsert("Barley", 5, 40, 3, fDb.get(), &fGrants);
    EXPECT_NE(barley, wheat);
    EXPECT_EQ(fGrants.Grants, QStringList{QStringLiteral("40/%1/3").arg(barley)});
    EXPECT_EQ(GetID("Barley", 2, false), -1) << "the type is part of the key";
}

TEST_P(ObjectIDTest, UnlistedNamesOfTheTypeAloneAreRemoved)
{
    for (const QString& name : {QStringLiteral("Top 'A' block"), QStringLiteral("Old"),
                                QStringLiteral("x') OR 1=1 --"), QStringLiteral("Kept")})
        GetID(name, 2, true);
    GetID("Old", 3, true);

    ObjectIDDeleteUnlisted(*fDb, {}, 2);
    EXPECT_EQ(Objects().size(), 5) << "an empty list removes nothing";

    ObjectIDDeleteUnlisted(*fDb, {"Top 'A' block", "x') OR 1=1 --", "Kept"}, 2);
    EXPECT_EQ(Objects(), (QStringList{"2:Kept", "2:Top 'A' block", "2:x') OR 1=1 --", "3:Old"}));
    ObjectIDDeleteUnlisted(*fDb, {"Kept"}, 2);
    EXPECT_EQ(Objects(), (QStringList{"2:Kept", "3:Old"}))
        << "the names' table of the connection does not outlive a removal";
}

QV_ON_EACH_ENGINE(ObjectIDTest);

} // namespace
