#pragma once

// Table Accopt: the options of trading and open-item accounts, per account (sub-account 0) and
// per sub-account, a sub-account without its own row using its account's.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

class TAccountOption_D : public TDataAccess
{
public:
    TAccountOption_D(TReadWrite AReadWrite, TDbDatabase* ADatabase);

    void SetOnGetRecord(TOnGetDBRecord aValue) { FOnGetRecord = std::move(aValue); }

    bool Get(int32_t AAccountID, int32_t ASubAcctID);
    void GetSubAccounts(int32_t AAccountID);
    void Delete(int32_t AAccountID);
    void DeleteSubAcct(int32_t AAccountID, int32_t ASubAcctID);
    // The four readers raise EAccountNotFound when neither the pair's row nor the account's is
    // there.
    TTradingTermsType TradingTerms(int32_t AAccountID, int32_t ASubAcctID);
    bool PrintStmt(int32_t AAccountID, int32_t ASubAcctID);
    TDocumentGroup DocumentGroup(int32_t AAccountID, int32_t ASubAcctID);
    TStatementType StatementType(int32_t AAccountID);

private:
    // The pair's row, else for a sub-account the account's own row.
    bool FindPairOrAccount(int32_t AAccountID, int32_t ASubAcctID);
    bool FindAccountAlone(int32_t AAccountID);

    TOnGetDBRecord FOnGetRecord;
};

// Whether a note is some account's remittance note.
class TAccountOptionsDS
{
public:
    explicit TAccountOptionsDS(TDbDatabase* aDatabase);
    bool RemitNoteIDExists(int32_t ANoteID);

private:
    TDbDatabase* fDatabase;
};
