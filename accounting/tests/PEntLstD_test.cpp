/*
 * Checks the two-way conversion between enterprise codes and their display text, and the
 * enterprise list that is read from a ledger database. The fixture writes rows straight into the
 * Enterpri table, so the list under test has no part in making its own data. One list object is
 * carried through the database test: it is walked, moved by ID, code or display code, and then
 * told of table changes by signals. Each stage starts from where the one before left the list.
 */
#include "accounting/PEntLstD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/signals/mvSignalClient.h"

namespace {

TEST(EnterpriseCodes, DisplayCodesBothWays)
{
    // Each number spans 26 letters, so a code is (number - 1) * 26 + letter: 10Z is 9 * 26 + 26 =
    // 260 and 99Z is 98 * 26 + 26 = 2574, the last code that has a text.
    const std::pair<int, const char*> shown[] = {{1, "1A"},    {26, "1Z"},   {27, "2A"},
                                                 {260, "10Z"}, {261, "11A"}, {2574, "99Z"},
                                                 {0, "-"},     {2575, "-"},  {-1, "-"}};
    for (const auto& [code, text] : shown)
        EXPECT_EQ(EntDisplayCode(code), QString::fromUtf8(text)) << code;
    const std::pair<const char*, int> parsed[] = {{"1A", 1}, {"10Z", 260}, {"99Z", 2574},
                                                  {"1a", 0}, {"A1", 0},    {"100A", 0},
                                                  {"", 0},   {"1", 0},     {"x1A", 0}};
    for (const auto& [text, code] : parsed)
        EXPECT_EQ(EntCodeFromDisplay(QString::fromUtf8(text)), code) << text;
}

class EnterpriseList : public LedgerTest
{
protected:
    int AddEnterprise(int aCode, const QString& aName, const QVariant& aID = QVariant())
    {
        TDbTable t(fDb.get());
        t.SetTableName("Enterpri");
        t.Open();
        t.Append();
        // A null aID leaves the field unset, so the ID that the table gave is read back after
        // Post.
        if (!aID.isNull())
            t.FieldByName("Ent ID").SetValue(aID);
        t.FieldByName("Ent Code").SetAsInteger(aCode);
        t.FieldByName("Ent Name").SetAsString(aName);
        t.Post();
        return t.FieldByName("Ent ID").AsInteger();
    }
};

TEST_P(EnterpriseList, ListedInCodeOrderWithIDsBeyondSixteenBits)
{
    const int wheat = AddEnterprise(30, "Wheat");
    // 40000 does not fit a signed 16-bit integer, whose top is 32767.
    const int sheep = AddEnterprise(2, "Sheep", 40000);
    const int cattle = AddEnterprise(11, "Cattle");
    EXPECT_EQ(sheep, 40000);

    TEnterprises list(fDb.get());
    ASSERT_EQ(list.Count(), 3);
    QStringList names;
    list.SetForEachEnt([&names](const TDBEnterprise& e) { names << e.entName(); });
    list.GetAll();
    EXPECT_EQ(names, QStringList({"Sheep", "Cattle", "Wheat"}));
    EXPECT_EQ(list.IndexToID(0), 40000);
    EXPECT_EQ(list.IndexToCode(2), 30);
    // Positions run from 0 to 2 here; one outside either end gives 0.
    EXPECT_EQ(list.IndexToCode(3), 0);
    EXPECT_EQ(list.IndexToID(-1), 0);

    list.ChangeToID(40000);
    EXPECT_TRUE(list.EnterpriseExists());
    EXPECT_EQ(list.EntName(), "Sheep");
    EXPECT_EQ(list.DisplayCode(), "1B");
    // 2D is 26 + 4 = 30, the code of Wheat.
    list.SetDisplayCode("2D");
    EXPECT_EQ(list.ID(), wheat);
    list.ChangeToCode(12);
    EXPECT_FALSE(list.EnterpriseExists());
    EXPECT_EQ(list.Code(), 0);
    EXPECT_TRUE(list.EntName().isEmpty());
    // A lower-case letter does not parse, so the list ends with no current enterprise.
    list.SetDisplayCode("1k");
    EXPECT_FALSE(list.EnterpriseExists());

    // A change keeps the current enterprise while it exists, and clears it once it is gone.
    list.ChangeToID(cattle);
    AddEnterprise(1, "Barley");
    // The row was added behind the list's back; the signal makes it count four.
    TNewSignalClient::Announce("v4EC", QString(), 0, nullptr);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ID(), cattle);
    TDbQuery q(fDb.get());
    q.SetSQL("DELETE FROM \"Enterpri\" WHERE \"Ent ID\" = :id");
    q.ParamByName("id").Value = cattle;
    q.ExecSQL();
    TNewSignalClient::Announce("rEC", QString(), 0, nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.EnterpriseExists());
}

QV_ON_EACH_ENGINE(EnterpriseList);

} // namespace
