/*
 * Keeps the ledger's accounts as an in-memory list with a current position, and reloads it when an
 * account signal arrives. Execute stores the wanted groups and loads the list; each table row
 * passes through AddAccountRecord, which reads its periods and state and filters it. Transaction
 * signals refresh one account's last period without a reload. TAccountsWithSubaccounts adds a
 * sub-account lookup that follows the current account, and derives an account's state from its
 * sub-accounts. FStart is shared by both classes and holds the start period of the current
 * selection.
 */
#include "accounting/PAccLstP.h"

#include "accounting/PAcctGroupP.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/PFinancialSignalsP.h"

namespace {

// Keys that begin with "r" are reported to OnChange as remote changes by AccountsChanged.
const QStringList AccountKeys = {QStringLiteral("v4AO"), QStringLiteral("v4ACL"),
                                 QStringLiteral("v4AC"), QStringLiteral("v4ASC"),
                                 QStringLiteral("rAC"),  QStringLiteral("rACO"),
                                 QStringLiteral("rACSC")};

// An account is never merged: "G", like any letter but "A", "B", "C" and "F", is a fault.
TChangeOperation ChangeOperationOf(const QString& aText)
{
    // coNone is the result for "A" but also for letters that are not known, so the text itself has
    // to be compared to tell the two apart.
    const TChangeOperation change = ChangeOperationFromLetter(aText);
    if (change == coMerge || (change == coNone && aText != QLatin1String("A"))) {
        LegacyAssert(false, QStringLiteral("Invalid account change parameter"));
        return coNone;
    }
    return change;
}

const QString TransactionEditedKey = QStringLiteral("v4TE");

} // namespace

TAccounts::TAccounts(TDbDatabase& aDatabase)
    : fDatabase(aDatabase)
    , _sigList(std::make_unique<TNewSignalClient>())
{
    // Both handlers capture this, which is why the destructor unregisters every key registered
    // here.
    _sigList->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey, const QString& aText,
                                       int32_t aId,
                                       const TObjectPtr&) { AccountsChanged(aKey, aText, aId); });
    for (const QString& key : AccountKeys)
        _sigList->RegisterKey(key);
    // A client of its own, so that transaction edits reach their own handler and do not cause a
    // full reload.
    _sigTrans = std::make_unique<TNewSignalClient>();
    _sigTrans->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&, int32_t,
                                        const TObjectPtr& aObject) { TransactionEdited(aObject); });
    _sigTrans->RegisterKey(TransactionEditedKey);
}

TAccounts::~TAccounts()
{
    for (const QString& key : AccountKeys)
        _sigList->UnRegisterKey(key);
    _sigTrans->UnRegisterKey(TransactionEditedKey);
}

// Returns the default TDateTime when the account has no transactions; callers compare with that
// value to recognise "none".
TDateTime TAccounts::LatestTransactionPeriod(const TOneAccount& aAccount)
{
    TDateTime latest;
    // The table is opened at the first need and stays open for later calls, as a load asks once
    // per account.
    if (!FDBTrans) {
        FDBTrans =
            std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                       TReadWrite::rwReadOnly, &fDatabase);
        FDBTrans->TableOpen();
    }
    FDBTrans->ChangeKeyUsed(QStringLiteral("KEY3"));
    if (FDBTrans->TransactionsEnteredForAccount(aAccount.acctID)) {
        // Accounts outside agFinancial are asked across their sub-accounts.
        if (aAccount.acctGroup == agFinancial)
            FDBTrans->LastTransPeriod(aAccount.acctID, latest);
        else
            FDBTrans->LastTransPeriod_AnySubAccount(aAccount.acctID, latest);
    }
    return latest;
}

void TAccounts::TransactionEdited(const TObjectPtr& aObject)
{
    const auto* edit = dynamic_cast<const TSignal_TransactionEdited*>(aObject.get());
    // The cast gives null for an empty pointer or another signal type. Edits on a sub-account are
    // ignored here.
    if (!edit || edit->SubAcctID() != 0)
        return;
    const int index = IDToIndex(edit->AccountID());
    if (index < 0)
        return;
    TOneAccount& account = fList[index];
    const bool none = account.acctLastTrans == TDateTime();
    // Two cases lead to a new read: an insert while no last period is known, and a delete while
    // one is. Other edits leave the entry as it is and cost no query.
    if (!((edit->Action() == saInsert && none) || (edit->Action() == saDelete && !none)))
        return;
    const TDateTime latest = LatestTransactionPeriod(account);
    // Listeners hear nothing when the read confirms the known period, for example after deleting
    // one of several transactions in the latest period.
    if (latest == account.acctLastTrans)
        return;
    account.acctLastTrans = latest;
    if (OnChange)
        OnChange(coUpdate, false, account.acctID);
}

void TAccounts::Clear()
{
    fList.clear();
    FListIndex = -1;
    FStart = TDateTime();
}

void TAccounts::Execute(TAccountGroupsSet AGroups)
{
    Clear();
    // Remembered because AccountsChanged reloads with the same groups.
    FInclude = AGroups;
    LoadAccounts();
}

void TAccounts::LoadAccounts()
{
    _Periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadOnly, &fDatabase);
    const TPeriodsOpen open(*_Periods);
    // The number of accounts at the front of the list that are not closed, and so the insert
    // position for the next one. It has to restart at 0 together with the emptied list.
    _LastOpen = 0;
    TDbTable accounts(&fDatabase);
    accounts.SetTableName(QStringLiteral("Accounts"));
    accounts.SetIndexName(QStringLiteral("Key2"));
    accounts.SetReadOnly(true);
    accounts.Open();
    // The table is scanned once per wanted group. This orders the accounts by group first and by
    // Key2 within a group.
    for (int group = agUndefined; group <= agPhysical; ++group) {
        if (!FInclude.Contains(TAccountGroupsDef(group)))
            continue;
        for (accounts.First(); !accounts.Eof(); accounts.Next())
            AddAccountRecord(accounts, TAccountGroupsDef(group));
    }
}

void TAccounts::AddAccountRecord(TDbTable& aAccounts, TAccountGroupsDef aGroup)
{
    const auto type =
        TAccountType(aAccounts.FieldByName(QStringLiteral("Account Type")).AsInteger());
    if (AccountGroupOfType(type) != aGroup)
        return;
    TOneAccount account;
    account.acctID = int16_t(aAccounts.FieldByName(QStringLiteral("Account ID")).AsInteger());
    account.acctCode =
        TAccountCode_WithNull(aAccounts.FieldByName(QStringLiteral("Account Code")).AsInteger());
    account.acctName = aAccounts.FieldByName(QStringLiteral("Account Name")).AsString();
    account.acctNumber = aAccounts.FieldByName(QStringLiteral("Account Number")).AsString();
    account.acctBSB = aAccounts.FieldByName(QStringLiteral("Account BSB")).AsString();
    account.acctType = type;
    account.acctCashflow = CashFlowAccountTypes.Contains(type);
    account.acctGSTType = TGSTType(aAccounts.FieldByName(QStringLiteral("GST Type")).AsInteger());
    account.acctGroup = aGroup;
    account.acctBalanceSheetGroup = TBalanceSheetGroup(
        aAccounts.FieldByName(QStringLiteral("Balance Sheet Group")).AsInteger());

    // Before the system is started the period, balance and state fields keep their defaults.
    if (_Periods->SystemStarted()) {
        account.acctLastTrans = LatestTransactionPeriod(account);
        if (aGroup == agFinancial) {
            TAccountInterval startInterval = 0;
            double currentBalance = 0;
            _Periods->ReadAccountStart(account.acctID, account.acctStartPer, startInterval,
                                       account.acctState, account.acctStartBal);
            // An account not in use has no current period to read, so its current fields stay at
            // their defaults.
            if (account.acctState != asNotInUse)
                _Periods->ReadAccountCurrent(account.acctID, account.acctCurrentPer,
                                             account.acctCurrentInterval, currentBalance);
        } else {
            account.acctStartPer = _Periods->PeriodStart(account.acctID);
            if (aGroup == agTrading || aGroup == agOpenItemTrading) {
                account.acctCurrentInterval = 1;
                account.acctCurrentPer = _Periods->PeriodMostRecent(account.acctID);
            }
        }
    }

    // The filters come after the period reads because the state of a financial account is not
    // known earlier.
    if (account.acctState == asClosed && !IncludeClosedAccounts)
        return;
    if (type == atGSTControl && !IncludeGSTControlAccounts)
        return;
    if (aGroup == agFinancial && account.acctState == asNotInUse && !IncludeNotInUseAccounts)
        return;
    // Closed accounts go to the end and the others before them, each part in reading order. Open
    // A, closed B and open C give A, then A B, then A C B, with _LastOpen at 2.
    if (account.acctState == asClosed) {
        fList.append(account);
    } else {
        fList.insert(_LastOpen, account);
        ++_LastOpen;
    }
}

// ID 0 means "no account". The pointer leads into fList, so it must not be kept across a reload, a
// sort or Clear.
const TOneAccount* TAccounts::Find(int16_t AId) const
{
    if (AId == 0)
        return nullptr;
    for (const TOneAccount& account : fList)
        if (account.acctID == AId)
            return &account;
    return nullptr;
}

// An unknown ID, or 0, leaves nothing selected: the index becomes -1, Current returns null and
// FStart is emptied.
void TAccounts::ChangeToID(int16_t AId)
{
    FListIndex = -1;
    for (int i = 0; AId != 0 && i < fList.size() && FListIndex < 0; ++i)
        if (fList[i].acctID == AId)
            FListIndex = i;
    FStart = Current() ? Current()->acctStartPer : TDateTime();
}

// If several accounts share a code, the first in list order is selected.
void TAccounts::ChangeToCode(TAccountCode ACode)
{
    FListIndex = -1;
    for (int i = 0; i < fList.size() && FListIndex < 0; ++i)
        if (fList[i].acctCode == ACode)
            FListIndex = i;
    FStart = Current() ? Current()->acctStartPer : TDateTime();
}

const TOneAccount* TAccounts::Current() const
{
    return FListIndex >= 0 && FListIndex < fList.size() ? &fList[FListIndex] : nullptr;
}

// 0 is returned for an index outside the list.
TAccountCode_WithNull TAccounts::IndexToCode(int AIndex) const
{
    return AIndex >= 0 && AIndex < fList.size() ? fList[AIndex].acctCode : 0;
}

int16_t TAccounts::IndexToID(int AIndex) const
{
    return AIndex >= 0 && AIndex < fList.size() ? fList[AIndex].acctID : 0;
}

int TAccounts::IDToIndex(int16_t AID) const
{
    for (int i = 0; i < fList.size(); ++i)
        if (fList[i].acctID == AID)
            return i;
    return 0;
}

QString TAccounts::AccountNameForID(int16_t AId) const
{
    const TOneAccount* account = Find(AId);
    return account ? account->acctName : QString();
}

TGSTType TAccounts::AccountGSTTYPEForID(int16_t AId) const
{
    const TOneAccount* account = Find(AId);
    return account ? account->acctGSTType : gtUntracked;
}

TAccountType TAccounts::AccountTypeForID(int16_t AId) const
{
    const TOneAccount* account = Find(AId);
    return account ? account->acctType : atUndefined;
}

// Counts what was loaded; accounts left out by the Include switches or by the groups given to
// Execute are missing from the result.
int TAccounts::NumberOfAccts(TAccountGroupsSet AGroups) const
{
    return int(std::count_if(fList.begin(), fList.end(), [AGroups](const TOneAccount& a) {
        return AGroups.Contains(AccountGroupOfType(a.acctType));
    }));
}

int TAccounts::NumberOfAcctsAvailable(TAccountGroupsSet AGroups) const
{
    return int(std::count_if(fList.begin(), fList.end(), [AGroups](const TOneAccount& a) {
        return AGroups.Contains(AccountGroupOfType(a.acctType)) && a.acctState != asClosed;
    }));
}

// Finds an account if the list was loaded with IncludeGSTControlAccounts set and a group that
// covers it; otherwise the result is -1.
int16_t TAccounts::GSTAccount() const
{
    for (const TOneAccount& account : fList)
        if (account.acctType == atGSTControl)
            return account.acctID;
    return -1;
}

void TAccounts::SortTrading()
{
    const auto rank = [](TAccountType aType) {
        switch (aType) {
        case atOpenItemCreditSale:
            return 1;
        case atOpenItemCreditPurchase:
            return 2;
        case atCreditSale:
            return 3;
        case atCreditPurchase:
            return 4;
        default:
            return 0;
        }
    };
    std::stable_sort(fList.begin(), fList.end(),
                     [&rank](const TOneAccount& a, const TOneAccount& b) {
                         const int ra = rank(a.acctType);
                         const int rb = rank(b.acctType);
                         if (ra == 0 || rb == 0)
                             return false;
                         if (ra != rb)
                             return ra < rb;
                         return a.acctName.compare(b.acctName, Qt::CaseInsensitive) < 0;
                     });
    // Sorting moves the entries, so the old index could point at a different account; the caller
    // has to select again.
    FListIndex = -1;
}

void TAccounts::AccountsChanged(const QString& aKey, const QString& aText, int32_t aId)
{
    const bool remote = aKey.startsWith(QLatin1Char('r'));
    const TChangeOperation change = ChangeOperationOf(aText);
    // Taken before Execute, which clears the selection. If the account is gone after the reload,
    // nothing is selected.
    const int16_t current = ID();
    try {
        Execute(FInclude);
        ChangeToID(current);
    } catch (...) {
        // Listeners are told even when the reload fails, and the exception then goes on to the
        // sender.
        if (OnChange)
            OnChange(change, remote, int16_t(aId));
        throw;
    }
    if (OnChange)
        OnChange(change, remote, int16_t(aId));
}

TAccountsWithSubaccounts::TAccountsWithSubaccounts(TDbDatabase& aDatabase)
    : TAccounts(aDatabase)
    , FSubAccounts(std::make_unique<TSubAccountLookup>(&aDatabase))
{
    FollowSubAccountStart();
}

// Installs the lookup's normal handler, which copies the start period of the sub-account just read
// into FStart. CountStates replaces it for a while and calls this to put it back.
void TAccountsWithSubaccounts::FollowSubAccountStart()
{
    FSubAccounts->SetOnGetRecord(
        [this](TSubAccountBase&) { FStart = FSubAccounts->StartPeriod(); });
}

TAccountsWithSubaccounts::~TAccountsWithSubaccounts() = default;

void TAccountsWithSubaccounts::ChangeToID(int16_t AId)
{
    TAccounts::ChangeToID(AId);
    PositionSubAccounts();
}

void TAccountsWithSubaccounts::ChangeToCode(TAccountCode ACode)
{
    TAccounts::ChangeToCode(ACode);
    PositionSubAccounts();
}

// Brings the lookup in line with the current account. Without a current account the lookup stays
// as it was.
void TAccountsWithSubaccounts::PositionSubAccounts()
{
    const TOneAccount* account = Current();
    if (!account)
        return;
    if (!SubAcctsRequired()) {
        FSubAccounts->SetToNull();
        // 0 records that the lookup is not set to the range of an account, so the next call sets
        // it again.
        fLookupAccount = 0;
        return;
    }
    // Selecting the same account again keeps the lookup on its present sub-account.
    if (fLookupAccount == account->acctID)
        return;
    const bool trading = TradingAccountTypes.Contains(account->acctType);
    FSubAccounts->SetAccount(account->acctID,
                             trading ? QStringLiteral("KEY5") : QStringLiteral("KEY4"));
    fLookupAccount = account->acctID;
    if (FSubAccounts->RecordCount() > 0)
        FSubAccounts->GetFirst();
}

void TAccountsWithSubaccounts::ChangeToSubAcctID(int16_t AAcctID, int16_t ASubAcctID)
{
    // Calls the base version to drop the selection first, without moving the lookup; an account ID
    // of 0 ends there with nothing selected.
    TAccounts::ChangeToID(0);
    if (AAcctID == 0)
        return;
    ChangeToID(AAcctID);
    if (!SubAcctsRequired())
        return;
    // The lookup leaves the account's range to find the pair.
    fLookupAccount = 0;
    // On failure the account stays selected while the exception reports the missing sub-account.
    if (!FSubAccounts->GetRecord(AAcctID, ASubAcctID))
        throw ESubaccountNotFound(QStringLiteral("Sub-account ID %1 not found\rfor account %2")
                                      .arg(ASubAcctID)
                                      .arg(Current()->acctName));
}

// Counts sub-accounts by state and returns false when the account has none to consult; the callers
// then use the account's own state. When it returns true, the lookup has been moved through the
// records.
bool TAccountsWithSubaccounts::CountStates(int& aTotal)
{
    if (!SubAcctsRequired())
        return false;
    PositionSubAccounts();
    fNumSubAccountsClosed = fNumSubAccountsOpen = fNumSubAccountsNotInUse = 0;
    aTotal = FSubAccounts->RecordCount();
    FSubAccounts->SetOnGetRecord([this](TSubAccountBase&) {
        switch (FSubAccounts->State()) {
        case asOpen:
            ++fNumSubAccountsOpen;
            // One open sub-account already decides both calculations, so the walk is told to stop.
            // The other counters may then be incomplete, which is why callers test the open count
            // first.
            FSubAccounts->SetAbortIteration(true);
            break;
        case asClosed:
            ++fNumSubAccountsClosed;
            break;
        case asNotInUse:
            ++fNumSubAccountsNotInUse;
            break;
        default:
            break;
        }
    });
    try {
        FSubAccounts->GetAllRecords();
    } catch (...) {
        // The normal handler has to come back on failure too, or later reads would go on counting
        // and leave FStart stale.
        FollowSubAccountStart();
        throw;
    }
    FollowSubAccountStart();
    return true;
}

// A sub-account not in use counts as open here. With two closed and one not in use this gives
// asOpen, whereas AcctStateCalculated_ExcludingNotInUse adds 2 + 1 = 3 and gives asClosed.
TAccountState TAccountsWithSubaccounts::AcctStateCalculated()
{
    int total = 0;
    if (!CountStates(total))
        return AcctState();
    if (fNumSubAccountsOpen > 0 || fNumSubAccountsNotInUse > 0)
        return asOpen;
    // With no sub-accounts at all, 0 equals 0 and the account counts as closed. asUnknown remains
    // when a record had none of the three counted states.
    return fNumSubAccountsClosed == total ? asClosed : asUnknown;
}

TAccountState TAccountsWithSubaccounts::AcctStateCalculated_ExcludingNotInUse()
{
    int total = 0;
    if (!CountStates(total))
        return AcctState();
    if (fNumSubAccountsOpen > 0)
        return asOpen;
    // Closed and unused sub-accounts together must account for every record.
    return fNumSubAccountsClosed + fNumSubAccountsNotInUse == total ? asClosed : asUnknown;
}
