#pragma once

// A cursor over the sub-accounts of one account, with each sub-account's first period, current
// month and state.

#include "accounting/PChangeOperationX.h"
#include "core/base/MvDateTime.h"
#include "core/signals/mvUncounted.h"
#include "datasets/PTypesX.h"

#include <QList>
#include <functional>
#include <memory>

class TDbDatabase;
class TDbTable;
class TNewSignalClient;
class TPeriodBase_D;
class TPhysicalBase_D;
class TTrans_D;

// One row of the sub-account status query.
struct TSubAccountStatusRow
{
    int16_t AccountID = 0;
    int16_t SubAccountID = 0;
    QString Name;
    TAccountType AccountType = atUndefined;
    TDateTime FirstPeriod;
    uint32_t ClientID = 0;
    int16_t UnitsID = 0;
    int16_t SecondaryUnitsID = 0;
    TDateTime CurrentPeriod;
    TAccountState State = asUnknown;
};

class TSubAccountBase
{
public:
    using TOnGetRecord = std::function<void(TSubAccountBase& aSubAccount)>;
    using TSubAccountChangeEvent =
        std::function<void(TChangeOperation AChange, bool RemoteChange, int16_t ASubAcctID)>;

    explicit TSubAccountBase(TDbDatabase* aDatabase);
    virtual ~TSubAccountBase();

    int16_t AccountId() const { return FAccountId; }
    int16_t Id() const { return FId; }
    const QString& SubAcctName() const { return FName; }
    uint32_t TradeAccountId() const { return FTradeAccountID; }
    int16_t UnitsID() const { return FUnitsID; }
    int16_t SecondaryUnitsId() const { return FSecondaryUnitsId; }
    void SetOnGetRecord(TOnGetRecord aValue) { FOnGetRecord = std::move(aValue); }
    void SetAbortIteration(bool aValue) { fAbortIteration = aValue; }
    void SetOnChange(TSubAccountChangeEvent aValue) { FOnChange = std::move(aValue); }
    // The row the last status visit is on.
    const TSubAccountStatusRow& StatusRow() const { return fStatusRow; }

    // Ranges the cursor on the account's sub-accounts, in the order of the index.
    void SetAccount(int16_t aAccountID, const QString& aIndexName = QStringLiteral("KEY4"));
    // Clears the current sub-account and the range.
    void SetToNull();
    int RecordCount();
    bool GetRecord(int16_t AAcctID, int16_t ASubAcctID);
    bool GetRecordForID(int16_t ASubAcctID);
    // For client 0 the client is taken first: of the account's sub-accounts with a client and
    // no closed period, the first by name.
    bool GetRecordForTradeID(uint32_t AClientID, int16_t AAccountID);
    // Raises EQvException "Account has no sub-accounts" on an empty range.
    void GetFirst();
    void GetAllRecords();
    // Runs the status query for the accounts and calls OnGetRecord for each row.
    void GetAllRecords(const QList<int16_t>& aAccountList);
    void NewSubAccount(int16_t AAcctID, const QString& AName, uint32_t AClientID,
                       int16_t& ANewSubID);
    TAccountIDList GetSubAccountIDs();
    int NumSubAccountsForAccount();
    int AlphabeticalPosition();
    void SetAlphabeticalPosition(int aValue);
    int16_t UnitsIDForSubAccount(int16_t ASubAcctID);
    int16_t SecondaryUnitsIDForSubAccount(int16_t ASubAcctID);
    int NumOpenSubAccountsForAccount();

    // The status of every sub-account of the accounts, in account then sub-account order.
    static QList<TSubAccountStatusRow> StatusRows(TDbDatabase& aDb,
                                                  const QList<int16_t>& aAccountList);

protected:
    virtual void ReadCurrent();
    // Takes the sub-account from a row of the status query.
    virtual void ReadFromDataSet(const TSubAccountStatusRow& aRow);
    // A change of the current sub-account reads it again, tells OnChange and announces "v4FDC".
    void SubAccountChanged(const QString& aKey, const QString& aLetter, int32_t aSubAcctID);

    TDbDatabase* fDatabase;
    std::unique_ptr<TDbTable> _DBSubAcct;
    int16_t FAccountId = 0;
    int16_t FId = 0;
    QString FName;
    uint32_t FTradeAccountID = 0;
    int16_t FUnitsID = 0;
    int16_t FSecondaryUnitsId = 0;
    TOnGetRecord FOnGetRecord;
    TSubAccountChangeEvent FOnChange;
    std::unique_ptr<TNewSignalClient> _sigList;
    bool fAbortIteration = false;
    bool _RangeSet = false;
    TSubAccountStatusRow fStatusRow;
};

// The cursor with each sub-account's start period, current month and state, read by the kind
// of its account.
class TSubAccountStatus : public TSubAccountBase
{
public:
    explicit TSubAccountStatus(TDbDatabase* aDatabase);
    ~TSubAccountStatus() override;

    TAccountType AccountType() const { return FAccountType; }
    TDateTime StartPeriod() const { return FStartPeriod; }
    TDateTime CurrentMonth() const { return FCurrentMonth; }
    TAccountState State() const { return FState; }

protected:
    void ReadCurrent() override;
    void ReadFromDataSet(const TSubAccountStatusRow& aRow) override;

private:
    TAccountType AccountTypeOf(int16_t aAccountID);
    // A transaction or movement of the current sub-account written or deleted: an asset or
    // liability sub-account reads its latest transaction period again, a commodity or livestock
    // one its latest movement date.
    void TransactionEdited(const TObjectPtr& aObject);

    std::unique_ptr<TNewSignalClient> _sigTrans;
    std::unique_ptr<TPeriodBase_D> _DBPeriods;
    std::unique_ptr<TTrans_D> _DBTrans;
    std::unique_ptr<TPhysicalBase_D> _DBPhysicTrans;
    TAccountType FAccountType = atUndefined;
    TDateTime FStartPeriod;
    TDateTime FCurrentMonth;
    TAccountState FState = asNotInUse;
};

// Pick-list texts of the open sub-accounts of the account the cursor is on, by name.
class TSubAccountLookup : public TSubAccountStatus
{
public:
    using TSubAccountStatus::TSubAccountStatus;

    // Index + 1, then a tab and the name of the open sub-account at the index when there is one.
    QString LookupItem(int Index);
    // The client ID, a tab and the name of the open sub-account at the index; Index + 1 when
    // there is none.
    QString LookupClient(int Index);

private:
    void BuildList();

    int16_t FLookupListID = -1;
    QList<TSubAccountStatusRow> FLookupList;
};
