#pragma once

// The account-type vocabulary: display names, the group of each type, and the account-group
// objects that say which types and period lengths a group takes.

#include "datasets/PTypesX.h"

#include <memory>

#include <QString>
#include <QStringList>

enum TAccountDeleteResult : uint8_t { adrUnknown, adrSuccess, adrExcludeFailed, adrFailed };

extern const TAccountSet AllAccountTypes;
extern const TAccountSet CashFlowAccountTypes;
extern const TAccountSet TradingAccountTypes;

// Empty for 0, "x" for a reserved value or one above 22.
QString AccountTypeName(int AType);
// agUndefined when no group holds the type (also above 31).
TAccountGroupsDef AccountGroupOfType(int AType);
// Raises EAccountGroupInvalid for an ordinal of 23 or more.
TAccountGroupsDef GetAccountGroupFromOrdinalType(int AOrdinal);
TBalanceSheetGroup DefaultBalanceSheetGroup(TAccountType AType);

class TAccountGroup
{
public:
    TAccountGroup();
    virtual ~TAccountGroup() = default;

    TAccountGroupsDef Group() const { return FGroup; }
    void SetGroup(TAccountGroupsDef aValue) { FGroup = aValue; }
    TAccountSet AccountTypes() const { return acIncludedTypes; }

    bool TypeIncluded(int AAcctType) const;
    TAccountType GetIncludedType(int AIndex) const;
    // -1, after the assertion "Invalid account type", for a type the group does not take.
    int GetIncludedIndex(TAccountType AAcctType) const;
    void GetIncludedTypeLabels(QStringList& AAcctStrings) const;
    bool IntervalAllowed(int AInterval) const;
    // 12 when there are not that many allowed intervals.
    TAccountInterval GetIntervalAllowed(int AIndex) const;
    TAccountGroupsDef CheckAcctGroup(TAccountType AAcctType) const;

protected:
    TAccountGroupsDef FGroup = agUndefined;
    TAccountSet acIncludedTypes;
    TAccountIntervalSet acIntervalsAllowed;
};

class TAccountGroup_Reconciled : public TAccountGroup
{
public:
    TAccountGroup_Reconciled();
    using TAccountGroup::IntervalAllowed;
    // The intervals refined by the type; the assertion "Invalid reconciled account type" and
    // false for a type outside the group.
    bool IntervalAllowed(int AInterval, TAccountType AType) const;
};

class TAccountGroup_Trading : public TAccountGroup
{
public:
    TAccountGroup_Trading();
};

class TAccountGroup_OpenItemTrading : public TAccountGroup
{
public:
    TAccountGroup_OpenItemTrading();
};

class TAccountGroup_AssetLiab : public TAccountGroup
{
public:
    TAccountGroup_AssetLiab();
};

class TAccountGroup_Physical : public TAccountGroup
{
public:
    TAccountGroup_Physical();
};

// The group object of the group (agUndefined gives the base), owned by the caller.
std::unique_ptr<TAccountGroup> CreateAccountGroup(TAccountGroupsDef aGroup);
