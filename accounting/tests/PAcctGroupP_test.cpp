/*
 * Tests the rules that sort account types into groups and say which period lengths each group
 * allows. Lookups by number or position must give an answer for values out of range too, so the
 * tables of cases run past the valid ends.
 */
#include "accounting/PAcctGroupP.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"

namespace {

TEST(AccountTypes, NamesAndGroupsOfEveryKindOfValue)
{
    struct TCase
    {
        int Type;
        const char* Name;
        TAccountGroupsDef Group;
    };
    // "x" is the name given to numbers that stand for no type, and 0 has an empty name. Types 8
    // and 14 do have a name but belong to no group.
    const TCase cases[] = {{0, "", agUndefined},
                           {1, "x", agUndefined},
                           {6, "Aged Customer", agTrading},
                           {7, "Customer", agOpenItemTrading},
                           {8, "Inventory", agUndefined},
                           {9, "x", agUndefined},
                           {14, "Crop Pool", agUndefined},
                           {19, "Supplier", agOpenItemTrading},
                           {20, "Aged Supplier", agTrading},
                           {22, "Loan", agFinancial},
                           {23, "x", agUndefined},
                           {40, "x", agUndefined}};
    for (const TCase& c : cases) {
        EXPECT_EQ(AccountTypeName(c.Type), QString::fromUtf8(c.Name)) << c.Type;
        EXPECT_EQ(AccountGroupOfType(c.Type), c.Group) << c.Type;
    }
    EXPECT_EQ(GetAccountGroupFromOrdinalType(22), agFinancial);
    // Unlike AccountGroupOfType, which answers agUndefined for 23, this function raises an error.
    EXPECT_EQ(MessageOf([] { GetAccountGroupFromOrdinalType(23); }),
              "Invalid account type in GetAccountGroupFromOrdinalType");
    EXPECT_THROW(GetAccountGroupFromOrdinalType(23), EAccountGroupInvalid);
    EXPECT_EQ(DefaultBalanceSheetGroup(atLoan), bsgLongTerm);
    EXPECT_EQ(DefaultBalanceSheetGroup(atAsset), bsgLongTerm);
    EXPECT_EQ(DefaultBalanceSheetGroup(atCreditCard), bsgCurrent);
}

TEST(AccountGroups, IncludedTypesByPositionAndPositionByType)
{
    TAccountGroup_Trading trading;
    EXPECT_EQ(trading.GetIncludedType(0), atCreditSale);
    EXPECT_EQ(trading.GetIncludedType(1), atCreditPurchase);
    // The trading group has two types, so position 2 is past the end.
    EXPECT_EQ(trading.GetIncludedType(2), atUndefined);
    EXPECT_EQ(trading.GetIncludedIndex(atCreditPurchase), 1);
    EXPECT_FALSE(trading.TypeIncluded(40));
    QStringList labels;
    TAccountGroup_Reconciled().GetIncludedTypeLabels(labels);
    EXPECT_EQ(labels, QStringList({"Bank A/c", "GST Control", "Stock Firm", "Cash Sale",
                                   "Credit Card", "Loan"}));
    // The plain base group accepts even a type that belongs to no group.
    EXPECT_TRUE(TAccountGroup().TypeIncluded(atCropPool));
}

TEST(AccountGroups, AllowedIntervalsOfEachGroup)
{
    struct TCase
    {
        TAccountGroupsDef Group;
        std::vector<int> Allowed; // GetIntervalAllowed(0..5)
    };
    // Past a group's last interval the answer is 12: the financial list ends at index 4 and index
    // 5 repeats 12.
    const TCase cases[] = {{agFinancial, {1, 2, 3, 6, 12, 12}},
                           {agTrading, {1, 12, 12, 12, 12, 12}},
                           {agOpenItemTrading, {1, 12, 12, 12, 12, 12}},
                           {agAssetLiab, {12, 12, 12, 12, 12, 12}},
                           {agPhysical, {12, 12, 12, 12, 12, 12}}};
    for (const TCase& c : cases) {
        const auto group = CreateAccountGroup(c.Group);
        EXPECT_EQ(group->Group(), c.Group);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(group->GetIntervalAllowed(i), c.Allowed[size_t(i)]) << c.Group << " " << i;
    }
    // The 12 that this group returns for every position is therefore only a fallback, not an
    // interval it permits.
    EXPECT_FALSE(TAccountGroup_Physical().IntervalAllowed(12));
    EXPECT_FALSE(TAccountGroup_AssetLiab().IntervalAllowed(99));

    TAccountGroup_Reconciled reconciled;
    // The account type narrows the group's rule: 2 is refused for a bank but accepted for a GST
    // control account.
    EXPECT_FALSE(reconciled.IntervalAllowed(2, atBank));
    EXPECT_TRUE(reconciled.IntervalAllowed(3, atLoan));
    EXPECT_TRUE(reconciled.IntervalAllowed(2, atGSTControl));
    EXPECT_FALSE(reconciled.IntervalAllowed(16, atGSTControl));
}

} // namespace
