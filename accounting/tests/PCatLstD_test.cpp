/*
 * Checks a category as it is written to a stream, as the list loads it from the Category and
 * CategSub tables, and as change signals carry it. The stream test works in memory, while the
 * fixture tests use a dataset and fill the two tables through AddCategory or leave them empty. A
 * list finds a category by its code, which picks a slot, or by its ID, and the tests go through
 * both routes. Signals reach a list without a direct call: an announcement changes it and then
 * shows up in its change callback. The last test sends the same announcement through two messaging
 * objects on separate connections, so the list hears it twice.
 */
#include "accounting/PCatLstD.h"
#include "accounting/PCategoryListS.h"

#include "accounting/PEntsP.h"
#include "accounting/PGSTP.h"
#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "core/signals/mvStreamEndPoint.h"
#include "datasets/PRemoteMsgP.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// Covers a full round trip, a stream that ends early, and an enterprise. Each stream needs
// ResetReader between writing and reading.
TEST(CategorySignalObject, TravelsWholeAndStopsAtTheFirstFailedItem)
{
    TCategory fuel;
    fuel.ciID = 12;
    fuel.ciCode = 45;
    fuel.ciName = "Fuel";
    fuel.ciType = ctExpense;
    fuel.ciGroups = {cg1, cgFundTransfers};
    // A rate ID of -1 goes beside a rate of 10, so the round trip has to keep the ID's sign and
    // carry the rate as a value of its own.
    fuel.ciGSTRateID = -1;
    fuel.ciGSTRate = 10;
    fuel.ciGSTClaimable = 50;
    TMemStreamEndPoint stream;
    ASSERT_TRUE(fuel.WriteTo(stream));
    stream.ResetReader();
    TCategory read;
    ASSERT_TRUE(read.ReadFrom(stream));
    EXPECT_EQ(read.ciID, 12);
    EXPECT_EQ(read.ciCode, 45);
    EXPECT_EQ(read.ciName, "Fuel");
    EXPECT_EQ(read.ciType, ctExpense);
    EXPECT_EQ(read.ciGroups, fuel.ciGroups);
    EXPECT_EQ(read.ciGSTRateID, -1);
    EXPECT_DOUBLE_EQ(read.ciGSTRate, 10);
    EXPECT_DOUBLE_EQ(read.ciGSTClaimable, 50);

    // Only the first four items arrive.
    TMemStreamEndPoint cut;
    // These writes must follow the order in which ReadFrom takes its items: code, name, a Boolean,
    // then the groups. Changing that order in TCategory means changing it here too.
    cut.WriteInteger(45);
    cut.WriteString("Fuel");
    cut.WriteBoolean(true);
    // The set of groups travels as one integer holding its bits.
    cut.WriteInteger(int32_t(fuel.ciGroups.Bits()));
    cut.ResetReader();
    TCategory partial;
    // Values set beforehand show which fields ReadFrom leaves alone. After the failure the code,
    // name and groups are the new ones, while 7 and 3 remain, so a false result can leave a
    // half-filled category behind.
    partial.ciGSTRateID = 7;
    partial.ciGSTClaimable = 3;
    EXPECT_FALSE(partial.ReadFrom(cut));
    EXPECT_EQ(partial.ciCode, 45);
    EXPECT_EQ(partial.ciName, "Fuel");
    EXPECT_EQ(partial.ciGroups, fuel.ciGroups);
    EXPECT_EQ(partial.ciGSTRateID, 7);
    EXPECT_DOUBLE_EQ(partial.ciGSTClaimable, 3);

    TDBEnterprise sheep(40000, 2, "Sheep");
    TMemStreamEndPoint ent;
    ASSERT_TRUE(sheep.WriteTo(ent));
    ent.ResetReader();
    TDBEnterprise back;
    ASSERT_TRUE(back.ReadFrom(ent));
    EXPECT_EQ(back.entCode(), 2);
    EXPECT_EQ(back.entName(), "Sheep");
}

class CategoryListTest : public LedgerTest
{
protected:
    // Adds a category and its sub-category rows, and returns the category's ID. The name goes into
    // the sub-category rows, as the Category row gets just a code and a type.
    int AddCategory(int aCode, TCategoryType aType,
                    const QList<std::pair<QString, QVariant>>& aSubs)
    {
        TDbTable c(fDb.get());
        c.SetTableName("Category");
        c.Open();
        c.Append();
        c.FieldByName("Category Code").SetAsInteger(aCode);
        c.FieldByName("Category Type").SetAsInteger(aType);
        c.Post();
        // The ID is not set above, so it can be read only once the row is posted. The rows below
        // need it as their parent.
        const int id = c.FieldByName("Category ID").AsInteger();
        TDbTable s(fDb.get());
        s.SetTableName("CategSub");
        s.Open();
        int code = 0;
        for (const auto& [name, rate] : aSubs) {
            s.Append();
            s.FieldByName("SubCategory Parent").SetAsInteger(id);
            // Codes count from 1 in the order of aSubs, so "Seed" gets 1 and "Wheat seed" gets 2.
            // The first pair is therefore the heading.
            s.FieldByName("SubCategory Code").SetAsInteger(++code);
            s.FieldByName("SubCategory Name").SetAsString(name);
            // The rate is passed on as a QVariant so that a caller can give an empty one, as the
            // transfer category does.
            s.FieldByName("GST Rate ID").SetValue(rate);
            s.FieldByName("GST Claimable").SetAsFloat(75);
            s.Post();
        }
        return id;
    }
};

TEST_P(CategoryListTest, HeadingRowsNameTheCategoriesAndTheSecondRowHoldsTheGST)
{
    // Seed has a heading and a second row, while Repairs has a heading alone. That difference
    // decides the GST values expected below.
    const int seed = AddCategory(1, ctExpense, {{"Seed", 1}, {"Wheat seed", 1}});
    const int heading = AddCategory(7, ctExpense, {{"Repairs", 1}});
    const int transfer = AddCategory(1000, ctRevenue, {{"Transfers", QVariant()}});
    auto gst = std::make_unique<TGST>(fDb.get(), 61, "Australia");
    // The default rates must exist before FillList, which turns rate ID 1 into the 10 expected
    // below.
    gst->GSTRate_D().CreateDefaultRates(61);

    TCategoryList list(fDb.get());
    ASSERT_TRUE(list.FillList(gst.get(), Day(2024, 7, 1)));
    // Count gives the number of slots, not of categories: three were added and it is still 1000.
    // Exists tells whether a slot is filled.
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_TRUE(list.Exists(1));
    EXPECT_TRUE(list.Exists(1000));
    EXPECT_FALSE(list.Exists(2));
    EXPECT_FALSE(list.Exists(1001));

    TCategoryCode code = 0;
    QString name;
    TCategoryType type = ctRevenue;
    TGroupSet groups;
    int32_t rateID = 0;
    double rate = 0;
    double claimable = 0;
    ASSERT_TRUE(list.GetCatByID(int16_t(seed), code, name, type, groups, rateID, rate, claimable));
    EXPECT_EQ(name, "Seed");
    EXPECT_EQ(rateID, 1);
    EXPECT_DOUBLE_EQ(rate, 10);
    EXPECT_DOUBLE_EQ(claimable, 75);
    ASSERT_TRUE(
        list.GetCatByID(int16_t(heading), code, name, type, groups, rateID, rate, claimable));
    EXPECT_EQ(code, 7);
    // Repairs has rate ID 1 and 75 claimable on its heading row, yet none of it is reported,
    // because the GST is taken from a second row and there is none.
    EXPECT_EQ(rateID, -1);
    EXPECT_DOUBLE_EQ(rate, 0);
    EXPECT_DOUBLE_EQ(claimable, 0);
    EXPECT_FALSE(list.GetCatByID(999, code, name, type, groups, rateID, rate, claimable));
    // An unknown ID still overwrites the output arguments. The claimable part becomes -1, which
    // differs from the 0 of a known category without GST.
    EXPECT_EQ(rateID, -1);
    EXPECT_DOUBLE_EQ(claimable, -1.0);

    // For the transfer category the sign of the amount decides: -5.00 gives expense and 0.00 gives
    // revenue. Seed stays an expense with a positive amount.
    EXPECT_EQ(list.GetCatTypeForID(int16_t(transfer), -5.00), ctExpense);
    EXPECT_EQ(list.GetCatTypeForID(int16_t(transfer), 0.00), ctRevenue);
    EXPECT_EQ(list.GetCatTypeForID(int16_t(seed), 5), ctExpense);
    EXPECT_TRUE(list.IsTransferCat(int16_t(transfer)));
    // Indexes start at 0 and codes at 1, so index 999 is code 1000. Index 1000 is past the end and
    // gives 0.
    EXPECT_EQ(list.IndexToCode(999), 1000);
    EXPECT_EQ(list.IndexToCode(1000), 0);
    EXPECT_EQ(MessageOf([&] { list.UpdateCat(1001, 1, "x", ctRevenue, {}, -1, 0, 0); }),
              "Category code 1001 has been found but is out of bounds.\nPlease call technical "
              "support");

    // Signals: "C" empties the slot but keeps its ID; "B" takes the carried category.
    QList<TChangeOperation> seen;
    list.SetOnChange([&seen](TChangeOperation op, TCategoryCode,
                             const std::shared_ptr<TCategory>&) { seen << op; });
    TNewSignalClient::Announce("v4CC", "C", 7, nullptr);
    EXPECT_FALSE(list.Exists(7));
    // The kept ID still leads from the code to the category row, even though Exists now says no.
    EXPECT_EQ(list.CodeToID(7), heading);
    auto carried = std::make_shared<TCategory>();
    carried->ciID = 55;
    carried->ciName = "Contract";
    // The carried category has no code of its own set, so slot 9 comes from the announcement. The
    // name is then found through the carried ID 55.
    TNewSignalClient::Announce("rCC", "B", 9, carried);
    EXPECT_EQ(list.GetCatNameForID(55), "Contract");
    EXPECT_EQ(seen, QList<TChangeOperation>({coDelete, coUpdate}));
}

TEST_P(CategoryListTest, AChangedCategoryReachesTheOtherProgramsWithItsValues)
{
    // Without a server there is no second program to reach, so the test has nothing to check.
    if (!Remote())
        GTEST_SKIP() << "the relay joins a server dataset only";
    RegisterCategoryTransmission();
    auto dbA = Connect();
    auto dbB = Connect();
    TRemoteMessaging sender(true), receiver(false);
    sender.RegisterForRemoteMessaging(nullptr, dbA.get(), QStringLiteral("alice"));
    receiver.RegisterForRemoteMessaging(nullptr, dbB.get(), QStringLiteral("bob"));

    TCategoryList list(fDb.get());
    QList<std::shared_ptr<TCategory>> carried;
    list.SetOnChange(
        [&carried](TChangeOperation, TCategoryCode, const std::shared_ptr<TCategory>& aCategory) {
            carried << aCategory;
        });
    auto wool = std::make_shared<TCategory>();
    wool->ciID = 40;
    wool->ciCode = 210;
    // The quotation marks check that the name survives being put into a message and taken out
    // again.
    wool->ciName = QStringLiteral("Wool \"fine\"");
    wool->ciType = ctExpense;
    wool->ciGroups = {cg1, cgFundTransfers};
    wool->ciGSTRateID = 3;
    wool->ciGSTRate = 15;
    wool->ciGSTClaimable = 50;
    TNewSignalClient::Announce("v4CC", "B", 210, wool);

    // The local announcement first, then the relayed one with a category made from the message.
    const QDeadlineTimer deadline(5000);
    // The relayed message arrives through the event loop, so events must be processed while
    // waiting. The deadline of 5000 ms turns a lost message into a failed size check instead of an
    // endless loop.
    while (carried.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // This must stop the test on failure, as carried[1] is read next.
    ASSERT_EQ(carried.size(), 2);
    const std::shared_ptr<TCategory>& relayed = carried[1];
    ASSERT_TRUE(relayed);
    // Compares the pointers: a different object shows that the values came through the message and
    // not through the shared pointer.
    EXPECT_NE(relayed, wool);
    EXPECT_EQ(relayed->ciID, 40);
    EXPECT_EQ(relayed->ciCode, 210);
    EXPECT_EQ(relayed->ciName, wool->ciName);
    EXPECT_EQ(relayed->ciType, ctExpense);
    EXPECT_EQ(relayed->ciGroups, wool->ciGroups);
    EXPECT_EQ(relayed->ciGSTRateID, 3);
    EXPECT_DOUBLE_EQ(relayed->ciGSTRate, 15);
    EXPECT_DOUBLE_EQ(relayed->ciGSTClaimable, 50);
    EXPECT_EQ(list.GetCatNameForID(40), wool->ciName);
    // Takes the converters away again so that they do not stay set for tests that run later in the
    // same process.
    SetRemoteCategoryConverters({});
}

QV_ON_EACH_ENGINE(CategoryListTest);

} // namespace
