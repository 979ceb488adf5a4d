/*
 * Maps account types to display names and groups, and builds group objects that answer which types
 * and period lengths a group takes. The type sets near the top are the single source:
 * AccountGroupOfType tests them in turn, and the group constructors copy the same sets into their
 * objects, so the two views agree. Types and intervals arrive as plain integers and are
 * range-checked before they touch a set. The usual path runs from a type to its group with
 * AccountGroupOfType, then through CreateAccountGroup to an object that is asked about intervals.
 */
#include "accounting/PAcctGroupP.h"

#include "core/base/MvLegacyAssert.h"
#include "core/base/PExceptX.h"

#include <array>

namespace {

// Indexed by the ordinal of TAccountType, so an entry must stay at its type's position, and the
// reserved "x" entries keep the later names in place.
const std::array<QString, 23> TypeNames = {QString(),
                                           QStringLiteral("x"),
                                           QStringLiteral("Bank A/c"),
                                           QStringLiteral("GST Control"),
                                           QStringLiteral("Stock Firm"),
                                           QStringLiteral("Cash Sale"),
                                           QStringLiteral("Aged Customer"),
                                           QStringLiteral("Customer"),
                                           QStringLiteral("Inventory"),
                                           QStringLiteral("x"),
                                           QStringLiteral("Commodity"),
                                           QStringLiteral("x"),
                                           QStringLiteral("Livestock"),
                                           QStringLiteral("x"),
                                           QStringLiteral("Crop Pool"),
                                           QStringLiteral("x"),
                                           QStringLiteral("Asset"),
                                           QStringLiteral("x"),
                                           QStringLiteral("Credit Card"),
                                           QStringLiteral("Supplier"),
                                           QStringLiteral("Aged Supplier"),
                                           QStringLiteral("Liability"),
                                           QStringLiteral("Loan")};

// The five group sets do not overlap, so the order of the tests in AccountGroupOfType does not
// affect its result. atInventory and atCropPool are in AllAccountTypes but in none of these, and
// therefore have the group agUndefined.
const TAccountSet FinancialTypes{atBank,     atGSTControl, atStockFirm,
                                 atCashSale, atCreditCard, atLoan};
const TAccountSet AgedTradingTypes{atCreditSale, atCreditPurchase};
const TAccountSet OpenItemTypes{atOpenItemCreditSale, atOpenItemCreditPurchase};
const TAccountSet AssetLiabTypes{atAsset, atLiability};
const TAccountSet PhysicalTypes{atCommodity, atLivestock};

// Sets are 32 bits (types) and 16 bits (intervals) wide; anything beyond is no member.
bool InTypes(const TAccountSet& aSet, int aType)
{
    return aType >= 0 && aType < 32 && aSet.Contains(TAccountType(aType));
}

bool InIntervals(const TAccountIntervalSet& aSet, int aInterval)
{
    return aInterval >= 0 && aInterval < 16 && aSet.Contains(TAccountInterval(aInterval));
}

TAccountIntervalSet Intervals(std::initializer_list<int> aMonths)
{
    // Starts empty; each month must lie in 0 to 15 to fit the 16-bit set.
    TAccountIntervalSet set;
    for (int m : aMonths)
        set.Include(TAccountInterval(m));
    return set;
}

} // namespace

const TAccountSet AllAccountTypes{atBank,
                                  atGSTControl,
                                  atStockFirm,
                                  atCashSale,
                                  atCreditSale,
                                  atOpenItemCreditSale,
                                  atInventory,
                                  atCommodity,
                                  atLivestock,
                                  atCropPool,
                                  atAsset,
                                  atCreditCard,
                                  atOpenItemCreditPurchase,
                                  atCreditPurchase,
                                  atLiability,
                                  atLoan};
// The financial types without atLoan, plus the four trading types.
const TAccountSet CashFlowAccountTypes{
    atBank,          atGSTControl,         atStockFirm,  atCashSale,
    atCreditSale,    atOpenItemCreditSale, atCreditCard, atOpenItemCreditPurchase,
    atCreditPurchase};
// The aged and the open-item types together, which AccountGroupOfType keeps apart as two groups.
const TAccountSet TradingAccountTypes{atCreditSale, atOpenItemCreditSale, atOpenItemCreditPurchase,
                                      atCreditPurchase};

QString AccountTypeName(int AType)
{
    if (AType < 0 || AType >= int(TypeNames.size()))
        return QStringLiteral("x");
    return TypeNames[size_t(AType)];
}

TAccountGroupsDef AccountGroupOfType(int AType)
{
    if (InTypes(FinancialTypes, AType))
        return agFinancial;
    if (InTypes(AgedTradingTypes, AType))
        return agTrading;
    if (InTypes(OpenItemTypes, AType))
        return agOpenItemTrading;
    if (InTypes(PhysicalTypes, AType))
        return agPhysical;
    if (InTypes(AssetLiabTypes, AType))
        return agAssetLiab;
    return agUndefined;
}

TAccountGroupsDef GetAccountGroupFromOrdinalType(int AOrdinal)
{
    // Stricter than AccountGroupOfType, which answers agUndefined for a number out of range. A
    // reserved number between 0 and 22 passes this check and still gives agUndefined.
    if (AOrdinal < 0 || AOrdinal > int(atLoan))
        throw EAccountGroupInvalid(
            QStringLiteral("Invalid account type in GetAccountGroupFromOrdinalType"));
    return AccountGroupOfType(AOrdinal);
}

TBalanceSheetGroup DefaultBalanceSheetGroup(TAccountType AType)
{
    return AType == atAsset || AType == atLiability || AType == atLoan ? bsgLongTerm : bsgCurrent;
}

// The base object takes every account type but no interval, since acIntervalsAllowed is left
// empty. Derived constructors replace the type set.
TAccountGroup::TAccountGroup()
    : acIncludedTypes(AllAccountTypes)
{}

bool TAccountGroup::TypeIncluded(int AAcctType) const
{
    return InTypes(acIncludedTypes, AAcctType);
}

TAccountType TAccountGroup::GetIncludedType(int AIndex) const
{
    // Positions follow ascending type ordinals. Starting at -1 gives the first member position 0,
    // so an index that is negative or past the last member matches nothing and falls through to
    // atUndefined.
    int count = -1;
    for (int t = 0; t < 32; ++t)
        if (TypeIncluded(t) && ++count == AIndex)
            return TAccountType(t);
    return atUndefined;
}

int TAccountGroup::GetIncludedIndex(TAccountType AAcctType) const
{
    if (!TypeIncluded(AAcctType)) {
        LegacyAssertFailed(QStringLiteral("Invalid account type"));
        return -1;
    }
    // The reverse of GetIncludedType: counts the members up to and including the type, then takes
    // one off. The third member gives a count of 3 and so index 2.
    int count = 0;
    for (int t = 0; t <= int(AAcctType); ++t)
        if (TypeIncluded(t))
            ++count;
    return count - 1;
}

void TAccountGroup::GetIncludedTypeLabels(QStringList& AAcctStrings) const
{
    // The labels come out in the same order as GetIncludedType counts, so row n of the list
    // belongs to GetIncludedType(n).
    AAcctStrings.clear();
    for (int t = 0; t < 32; ++t)
        if (TypeIncluded(t))
            AAcctStrings << AccountTypeName(t);
}

bool TAccountGroup::IntervalAllowed(int AInterval) const
{
    return InIntervals(acIntervalsAllowed, AInterval);
}

TAccountInterval TAccountGroup::GetIntervalAllowed(int AIndex) const
{
    int count = -1;
    // Takes the allowed months in ascending order. With 1, 2, 3, 6, 12 index 3 gives 6, and index
    // 5 finds nothing and falls back to 12.
    for (int m = 0; m <= 12; ++m)
        if (IntervalAllowed(m) && ++count == AIndex)
            return TAccountInterval(m);
    return 12;
}

TAccountGroupsDef TAccountGroup::CheckAcctGroup(TAccountType AAcctType) const
{
    // Answers for the type alone; the group of this object plays no part.
    return AccountGroupOfType(AAcctType);
}

TAccountGroup_Reconciled::TAccountGroup_Reconciled()
{
    FGroup = agFinancial;
    acIncludedTypes = FinancialTypes;
    // Covers what any type of the group may have. The overload with a type narrows it.
    acIntervalsAllowed = Intervals({1, 2, 3, 6, 12});
}

bool TAccountGroup_Reconciled::IntervalAllowed(int AInterval, TAccountType AType) const
{
    // Two months is the difference between the sets: only atGSTControl accepts it. A new financial
    // type needs a case below as well as a place in FinancialTypes, or it ends in the assertion.
    static const TAccountIntervalSet quarterly = Intervals({1, 3, 6, 12});
    static const TAccountIntervalSet gst = Intervals({1, 2, 3, 6, 12});
    switch (AType) {
    case atBank:
    case atStockFirm:
    case atCashSale:
    case atCreditCard:
    case atLoan:
        return InIntervals(quarterly, AInterval);
    case atGSTControl:
        return InIntervals(gst, AInterval);
    default:
        LegacyAssertFailed(QStringLiteral("Invalid reconciled account type"));
        return false;
    }
}

TAccountGroup_Trading::TAccountGroup_Trading()
{
    FGroup = agTrading;
    acIncludedTypes = AgedTradingTypes;
    acIntervalsAllowed = Intervals({1});
}

TAccountGroup_OpenItemTrading::TAccountGroup_OpenItemTrading()
{
    FGroup = agOpenItemTrading;
    acIncludedTypes = OpenItemTypes;
    acIntervalsAllowed = Intervals({1});
}

TAccountGroup_AssetLiab::TAccountGroup_AssetLiab()
{
    FGroup = agAssetLiab;
    acIncludedTypes = AssetLiabTypes;
    // Asset and liability accounts run in whole years only.
    acIntervalsAllowed = Intervals({12});
}

TAccountGroup_Physical::TAccountGroup_Physical()
{
    FGroup = agPhysical;
    // No intervals are set, so IntervalAllowed refuses every length for this group.
    acIncludedTypes = PhysicalTypes;
}

std::unique_ptr<TAccountGroup> CreateAccountGroup(TAccountGroupsDef aGroup)
{
    switch (aGroup) {
    case agFinancial:
        return std::make_unique<TAccountGroup_Reconciled>();
    case agTrading:
        return std::make_unique<TAccountGroup_Trading>();
    case agOpenItemTrading:
        return std::make_unique<TAccountGroup_OpenItemTrading>();
    case agAssetLiab:
        return std::make_unique<TAccountGroup_AssetLiab>();
    case agPhysical:
        return std::make_unique<TAccountGroup_Physical>();
    // agUndefined and any value without a case get the base object, so the result is never null.
    default:
        return std::make_unique<TAccountGroup>();
    }
}
