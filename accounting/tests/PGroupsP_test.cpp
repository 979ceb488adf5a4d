/*
 * Checks the rules for sets of category groups, and the repair of the stored group table when a
 * group list is built on it. Group codes and list positions are not the same numbers, because a
 * reserved code has no position. The table test first damages the table on purpose, then builds a
 * list and reads the repaired names and codes from it. A second list over the same table shows
 * that the repair settles.
 */
#include "accounting/PGroupsP.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"

namespace {

TEST(CategoryGroups, PositionsCodesAndChangesOfAGroupSet)
{
    EXPECT_EQ(TGroups::Index(cg26), 26);
    // Non-operating has code 28 but position 27, since reserved code 27 is skipped. Position 0
    // stands for both no group and the reserved one.
    EXPECT_EQ(TGroups::Index(cgNonOperating), 27);
    EXPECT_EQ(TGroups::Index(cgReserved1), 0);
    EXPECT_EQ(TGroups::Index(cgNone), 0);
    EXPECT_EQ(TGroups::NumberOfGroups(), 30);
    struct TChange
    {
        TGroupSet Old;
        TGroupSet New;
        TGroupSet Result;
    };
    // A newly added special group replaces the ordinary ones, and a newly added ordinary group
    // pushes the special one out. If several arrive at once, the ordinary group wins, then capital
    // over equity. Taking a group away needs no correction.
    const TChange changes[] = {{{cg1}, {cg1, cgEquity}, {cgEquity}},
                               {{cgEquity}, {cg2, cgEquity}, {cg2}},
                               {{cg1, cg2}, {cg1}, {cg1}},
                               {{}, {cg3, cgCapital, cgEquity}, {cg3}},
                               {{}, {cgCapital, cgEquity}, {cgCapital}}};
    for (const TChange& c : changes)
        EXPECT_EQ(TGroups::ValidateChange(c.Old, c.New), c.Result) << c.New.Bits();
    // Bits 1 and 31 are set. Bit 31 is the sign bit of the stored integer, so the value is
    // negative and must still come back unchanged.
    EXPECT_EQ(CategoryGroupsToInt(IntToCategoryGroups(int32_t(0x80000002u))), int32_t(0x80000002u));
    EXPECT_TRUE(IntToCategoryGroups(int32_t(0x80000002u)).Contains(cgFundTransfers));
}

class CategoryGroupTable : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip in the base SetUp ends just that function, so without this test the table would
        // be created on a database that may not be there.
        if (IsSkipped())
            return;
        fDb->CreateTable(BuildTableDefinition("CategGrp")->Table);
    }
    void AddGroup(int aCode, const QString& aName)
    {
        TDbTable t(fDb.get());
        t.SetTableName("CategGrp");
        t.Open();
        t.Append();
        t.FieldByName("Category Group").SetAsInteger(aCode);
        t.FieldByName("Group Name").SetAsString(aName);
        t.Post();
    }
};

TEST_P(CategoryGroupTable, RepairAddsTheMissingGroupsAndDropsStrayCodes)
{
    // Codes 5 and 30 are missing groups to be repaired, while 27 is the reserved code.
    for (int code = 1; code <= 31; ++code)
        if (code != 5 && code != 30 && code != 27)
            AddGroup(code, QStringLiteral("G%1").arg(code));
    AddGroup(40, "Stray");
    TNewSignalClient listener;
    int announced = 0;
    // Registered before the list is built, because the repair and its announcement happen in the
    // constructor.
    listener.RegisterKey("v4CGPA");
    listener.SetOnSignalChange([&announced](TNewSignalClient*, const QString&, const QString&,
                                            int32_t, const TObjectPtr&) { ++announced; });
    QStringList activity;
    QStringList errors;
    TGroups groups(
        fDb.get(), [&errors](const QString& text) { errors << text; },
        [&activity](const QString& text) { activity << text; });
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(activity, QStringList({"Group repair", "Group repair"}));
    // Thirty groups plus the Unallocated entry at position 0.
    ASSERT_EQ(groups.List().size(), 31);
    EXPECT_EQ(groups.List().first(), "Unallocated");
    EXPECT_TRUE(groups.GetName(cg5).trimmed().isEmpty());
    EXPECT_FALSE(groups.NameIsEntered(5));
    // The restored equity group gets its standard name, while an ordinary group such as 5 comes
    // back blank.
    EXPECT_EQ(groups.GetName(cgEquity), "Equity");
    EXPECT_EQ(groups.GetNameByIndex(27), "G28");
    EXPECT_EQ(groups.GetName(cgReserved1), "");
    EXPECT_EQ(FieldOf("CategGrp", "Category Group", 40, "Category Group"), -1);

    EXPECT_EQ(groups.Code(27), cgNonOperating);
    EXPECT_EQ(groups.Code(30), cgFundTransfers);
    EXPECT_TRUE(errors.isEmpty());
    // Position 31 is one past the end: the error goes to the callback and the result is no group,
    // without an exception.
    EXPECT_EQ(groups.Code(31), cgNone);
    EXPECT_EQ(errors, QStringList({"Invalid group index"}));

    // A table already whole is left alone.
    TGroups again(fDb.get(), {}, [&activity](const QString& text) { activity << text; });
    // Both lists write to the same activity log, so a size still at 2 means the second one
    // repaired nothing.
    EXPECT_EQ(activity.size(), 2);
    EXPECT_EQ(announced, 1);
}

QV_ON_EACH_ENGINE(CategoryGroupTable);

} // namespace
