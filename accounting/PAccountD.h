#pragma once

// The chart of accounts, table Accounts: new accounts with the next free code, finding an
// account by ID or code, its type, its GST tracking and walks over every account.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

class TAccount_D : public TDataAccess
{
public:
    TAccount_D(TReadWrite AReadWrite, TDbDatabase* ADatabase);

    QString AccountName() const;
    // 0 for an empty table.
    TAccountCode_WithNull LastCode();
    TAccountInterval AccountInterval() const;
    // Raises EAccountGroupInvalid for an interval the account's type does not allow; a failed
    // store cancels the edit.
    void SetAccountInterval(TAccountInterval aValue);
    TGSTType GSTType() const;
    const TOnGetDBRecord& OnGetRecord() const { return FOnGetRecord; }
    void SetOnGetRecord(TOnGetDBRecord aValue) { FOnGetRecord = std::move(aValue); }

    // Raises EAccountNotFound when the next code would lie past the last account code.
    void NewAccount(TAccountType AAcctType, const QString& AName, int16_t& AAcctID);
    bool Get(int16_t AAccountID);
    int16_t GetCodeID(TAccountCode AAccountCode);
    TAccountType LookupAccountType(int16_t AAccountID);
    void GetAccounts();
    void ProcessAccounts(const TOnGetDBRecord& ACallback);
    bool HasAccountTypes(const TAccountSet& AAccountTypes);
    void GSTTracking(int16_t AAccountID, bool AEnable);
    void GSTInvoiceOnly(int16_t AAccountID, bool AEnable);

private:
    void SetGSTType(int16_t AAccountID, TGSTType AType);

    TOnGetDBRecord FOnGetRecord;
};
