#pragma once

// The customer and supplier sub-accounts that link one card-file entry to the trading ledger,
// for one group of trading accounts (aged or open-item), and the card file's validation error.

#include "core/base/MvExcept.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TAccountOption;
class TAccounts;
class TDbDatabase;
class TNewSignalClient;
class TPeriodBase_D;
class TTrans_D;

// A validation error of the card file. Field names the column it belongs to (empty for none);
// the card file form focuses the control of that column.
class EClientError : public EQvException
{
public:
    EClientError(const QString& aMessage, const QString& aField)
        : EQvException(aMessage)
        , Field(aField)
    {}
    QString Field;
    int32_t Index = -1;
};

// The statement with every <Name> replaced by the engine's quoting of that table or column name.
QString CardFileSql(TDbDatabase& aDb, const QString& aText);

// Keeps the error in aKeep (the owner's last error) and raises it.
[[noreturn]] void RaiseClientError(EClientError& aKeep, const QString& aMessage,
                                   const QString& aField);

// What the card file asks the account object of a trading group about one sub-account.
class IClientTradingAccount
{
public:
    virtual ~IClientTradingAccount() = default;
    virtual void InitSubAccount(int16_t aAccountID, int16_t aSubAcctID) = 0;
    // Whether the sub-account set by InitSubAccount has transactions.
    virtual bool TransactionsEntered() = 0;
    // Removes the periods of the sub-account set by InitSubAccount; false (and nothing removed)
    // when it has transactions.
    virtual bool DeleteSubAccount() = 0;
    // Whether the sub-account may move to another trading term.
    virtual bool OKToChangeToTerm(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm) = 0;
    // The state of the sub-account set by InitSubAccount.
    virtual TAccountState State() = 0;
};

// The answers straight from the dataset's transactions and periods.
class TClientLedgerAccount : public IClientTradingAccount
{
public:
    using TTermCheck = std::function<bool(int16_t, int16_t, int)>;
    // aTermCheck answers OKToChangeToTerm; without one every term change is allowed.
    explicit TClientLedgerAccount(TDbDatabase& aDatabase, TTermCheck aTermCheck = {});
    ~TClientLedgerAccount() override;

    void InitSubAccount(int16_t aAccountID, int16_t aSubAcctID) override;
    bool TransactionsEntered() override;
    bool DeleteSubAccount() override;
    bool OKToChangeToTerm(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm) override;
    TAccountState State() override;

private:
    std::unique_ptr<TTrans_D> FTrans;
    std::unique_ptr<TPeriodBase_D> FPeriods;
    TTermCheck FTermCheck;
    int16_t FAccountID = 0;
    int16_t FSubAcctID = 0;
};

class TClientTrading
{
public:
    TClientTrading(TDbDatabase& aDatabase, TNewSignalClient* aSignal, TAccountGroupsDef aAcctGroup,
                   std::unique_ptr<IClientTradingAccount> aAccount);
    ~TClientTrading();
    TClientTrading(const TClientTrading&) = delete;
    TClientTrading& operator=(const TClientTrading&) = delete;

    void IntializeDataProperties();
    void Load(int32_t aClientID, const TAccounts& aAcctList, TAccountType aSaleAcctType,
              TAccountType aPurchaseAcctType);
    void PostCustomerEntry(int32_t aClientID, const QString& aClientName, bool& aNewSubAccount);
    void PostSupplierEntry(int32_t aClientID, const QString& aClientName, bool& aNewSubAccount);
    void DeleteCustomerSubaccount(int32_t aClientID, int16_t aAcctID, const QString& aClientName);
    void DeleteSupplierSubaccount(int32_t aClientID, int16_t aAcctID, const QString& aClientName);
    // The entry's sub-account (its "SubAccount ID") under an account of aAcctType; 0 for none.
    int16_t SubAccountOfType(int32_t aClientID, TAccountType aAcctType, const TAccounts& aAcctList);
    bool OKToChangeTerm(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm);
    // Nothing is held between calls: every write is one statement inside the caller's
    // transaction, which the caller rolls back.
    void CancelEdit() {}

    TAccountGroupsDef AccountGroup() const { return FAccountGroup; }
    IClientTradingAccount& Account() { return *FAccount; }

    int16_t CustomerAccountID() const { return FCustomer.AccountID; }
    void SetCustomerAccountID(int16_t aValue) { SetAccountID(FCustomer, aValue); }
    int16_t CustomerSubAcctID() const { return FCustomer.SubAcctID; }
    QString CustomerSubAcctName() const { return FCustomer.SubAcctName; }
    int16_t SupplierAccountID() const { return FSupplier.AccountID; }
    void SetSupplierAccountID(int16_t aValue) { SetAccountID(FSupplier, aValue); }
    int16_t SupplierSubAcctID() const { return FSupplier.SubAcctID; }
    QString SupplierSubAcctName() const { return FSupplier.SubAcctName; }
    bool CustomerModified() const { return FCustomer.Modified; }
    void SetCustomerModified(bool aValue) { SetModified(FCustomer, aValue); }
    bool SupplierModified() const { return FSupplier.Modified; }
    void SetSupplierModified(bool aValue) { SetModified(FSupplier, aValue); }
    bool CustomerChangeOK() { return ChangeOK(1); }
    bool SupplierChangeOK() { return ChangeOK(2); }
    // The stored links, as last loaded or posted.
    int16_t CurCustomerAccountID() const { return FCustomer.CurAccountID; }
    int16_t CurSupplierAccountID() const { return FSupplier.CurAccountID; }
    int16_t CurCustomerSubAcctID() const { return FCustomer.CurSubAcctID; }
    int16_t CurSupplierSubAcctID() const { return FSupplier.CurSubAcctID; }

    TAccountOption* CustomerOption = nullptr;
    TAccountOption* SupplierOption = nullptr;

    const EClientError& ClientError() const { return FClientError; }

private:
    struct TSide
    {
        int16_t AccountID = 0;
        int16_t SubAcctID = 0;
        QString SubAcctName;
        int16_t CurAccountID = 0;
        int16_t CurSubAcctID = 0;
        bool Modified = false;
    };
    void SetAccountID(TSide& aSide, int16_t aValue);
    static void SetModified(TSide& aSide, bool aValue);
    bool ChangeOK(int aIndex);
    void PostEntry(TSide& aSide, bool aCustomer, int32_t aClientID, const QString& aClientName,
                   bool& aNewSubAccount);
    void DeleteSubaccount(TSide& aSide, bool aCustomer, int32_t aClientID, int16_t aAcctID,
                          const QString& aClientName);
    [[noreturn]] void Raise(const QString& aMessage, const QString& aField);

    TDbDatabase& FDb;
    TNewSignalClient* FCardFileChange;
    TAccountGroupsDef FAccountGroup;
    std::unique_ptr<IClientTradingAccount> FAccount;
    EClientError FClientError{QString(), QString()};
    TSide FCustomer;
    TSide FSupplier;
};
