#pragma once

// Table AccSub: the sub-accounts of every account but the financial ones.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

class TSubAccount_D : public TDataAccess
{
public:
    TSubAccount_D(TReadWrite AReadWrite, TDbDatabase* ADatabase);

    int16_t SubAcctID() const;
    QString SubAcctName() const;
    int16_t AcctID() const;
    uint32_t ClientID() const;

    bool GetRecordForID(int16_t ASubAcctID);
    // In sub-account ID order; stops when the callback answers false.
    void IterateBySubAcctID(int16_t AAcctID, const TOnIterateDBRecord& ACallback);
    int GetNumSubAccts(int16_t AAcctID);
};
