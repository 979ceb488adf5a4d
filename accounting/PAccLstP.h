#pragma once

// In-memory lists of the accounts of chosen account groups, read from table Accounts in the
// order of their groups and, within a group, of their codes; closed accounts follow the others.
// A list reads itself again when an account changes.

#include "accounting/PAccSubP.h"
#include "accounting/PAcctGroupP.h"
#include "accounting/PChangeOperationX.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"

#include <QVector>
#include <functional>
#include <memory>

class TNewSignalClient;

struct TOneAccount
{
    int16_t acctID = 0;
    TAccountCode_WithNull acctCode = 0;
    TAccountType acctType = atUndefined;
    bool acctCashflow = false;
    TAccountGroupsDef acctGroup = agUndefined;
    TBalanceSheetGroup acctBalanceSheetGroup = bsgNone;
    QString acctName;
    QString acctNumber;
    QString acctBSB;
    TGSTType acctGSTType = gtUntracked;
    TDateTime acctLastTrans;
    TDateTime acctStartPer;
    TDateTime acctCurrentPer;
    TAccountInterval acctCurrentInterval = 0;
    double acctStartBal = 0;
    TAccountState acctState = asUnknown;
    bool acctIncludeInGraph = true;
};

using TAccountChangeEvent =
    std::function<void(TChangeOperation AChange, bool RemoteChange, int16_t AAcctID)>;

class TAccounts
{
public:
    // The lists read the accounts' periods and transactions on aDatabase.
    explicit TAccounts(TDbDatabase& aDatabase);
    virtual ~TAccounts();
    TAccounts(const TAccounts&) = delete;
    TAccounts& operator=(const TAccounts&) = delete;

    void Execute(TAccountGroupsSet AGroups);
    void Clear();

    bool IncludeClosedAccounts = false;
    bool IncludeNotInUseAccounts = true;
    bool IncludeGSTControlAccounts = true;
    TAccountChangeEvent OnChange;

    int Count() const { return int(fList.size()); }
    const TOneAccount& Item(int aIndex) const { return fList.at(aIndex); }
    virtual void ChangeToID(int16_t AId);
    virtual void ChangeToCode(TAccountCode ACode);
    // The current account; null when none is current.
    const TOneAccount* Current() const;
    int16_t ID() const { return Current() ? Current()->acctID : 0; }
    // The current account's start; with sub-accounts, the current sub-account's.
    TDateTime AcctStart() const { return FStart; }
    TAccountState AcctState() const { return Current() ? Current()->acctState : asUnknown; }
    bool SubAcctsRequired() const
    {
        return Current() && AccountGroupOfType(Current()->acctType) != agFinancial;
    }

    TAccountCode_WithNull IndexToCode(int AIndex) const;
    int16_t IndexToID(int AIndex) const;
    int IDToIndex(int16_t AID) const;
    bool IDExists(int16_t AID) const { return Find(AID) != nullptr; }
    QString AccountNameForID(int16_t AId) const;
    TGSTType AccountGSTTYPEForID(int16_t AId) const;
    TAccountType AccountTypeForID(int16_t AId) const;
    int NumberOfAccts(TAccountGroupsSet AGroups) const;
    int NumberOfAcctsAvailable(TAccountGroupsSet AGroups) const;
    // -1 when no GST control account is listed.
    int16_t GSTAccount() const;
    // Customers before suppliers, open-item before aged, then by name without regard to case;
    // meant for lists of trading accounts only.
    void SortTrading();

protected:
    TDateTime FStart;

private:
    const TOneAccount* Find(int16_t AId) const;
    void LoadAccounts();
    void AddAccountRecord(TDbTable& aAccounts, TAccountGroupsDef aGroup);
    void AccountsChanged(const QString& aKey, const QString& aText, int32_t aId);
    // A transaction of an account's own (sub-account 0) written or deleted: the account's latest
    // transaction period is read again when the first comes or the last may have gone.
    void TransactionEdited(const TObjectPtr& aObject);
    TDateTime LatestTransactionPeriod(const TOneAccount& aAccount);

    TDbDatabase& fDatabase;
    TAccountGroupsSet FInclude;
    QVector<TOneAccount> fList;
    int FListIndex = -1;
    int _LastOpen = 0;
    std::unique_ptr<TPeriodBase_D> _Periods;
    std::unique_ptr<TTrans_D> FDBTrans;
    std::unique_ptr<TNewSignalClient> _sigList;
    std::unique_ptr<TNewSignalClient> _sigTrans;
};

// The list with a cursor over the sub-accounts of its current account.
class TAccountsWithSubaccounts : public TAccounts
{
public:
    explicit TAccountsWithSubaccounts(TDbDatabase& aDatabase);
    ~TAccountsWithSubaccounts() override;

    void ChangeToID(int16_t AId) override;
    void ChangeToCode(TAccountCode ACode) override;
    // Raises ESubaccountNotFound for a sub-account the account does not have.
    void ChangeToSubAcctID(int16_t AAcctID, int16_t ASubAcctID);
    TSubAccountLookup& SubAccounts() { return *FSubAccounts; }
    // Open while a sub-account is open or not in use, closed when all are closed (or there are
    // none), else unknown; an account without sub-accounts gives its own state.
    TAccountState AcctStateCalculated();
    // Open while a sub-account is open; closed when the rest are closed or not in use.
    TAccountState AcctStateCalculated_ExcludingNotInUse();

private:
    // The lookup's usual callback: the current sub-account's start is the list's.
    void FollowSubAccountStart();
    void PositionSubAccounts();
    // Counts the sub-accounts of the range by state, up to the first open one; false for an
    // account without sub-accounts.
    bool CountStates(int& aTotal);

    std::unique_ptr<TSubAccountLookup> FSubAccounts;
    int16_t fLookupAccount = 0;
    int fNumSubAccountsClosed = 0;
    int fNumSubAccountsOpen = 0;
    int fNumSubAccountsNotInUse = 0;
};
