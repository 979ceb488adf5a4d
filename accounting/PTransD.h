#pragma once

// The older access to the dataset's transactions (table Transact): reads by key, period and
// clearing, iterations, numbering of transactions and documents, and single-row writes. Each
// row a read selects goes to the callback the caller installed before the read.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

// What account code asks of any table of entries: whether an account has some, and the periods
// they span.
class TTransBase_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;

    virtual bool TransactionsEnteredForAccount(int16_t AAccountID) = 0;
    virtual bool TransactionsEnteredForSubAccount(int16_t AAccountID, int16_t ASubAcctID) = 0;
    virtual bool LastTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                              TDateTime& APeriod) = 0;
    virtual bool FirstTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                               TDateTime& APeriod) = 0;

protected:
    // On the current index, which leads with the account (and sub-account).
    bool EntriesAtOrAfter(const QVariantList& aKey);
};

class TTrans_D : public TTransBase_D
{
public:
    using TTransBase_D::TTransBase_D;

    void SetOnGetTransaction(TOnGetDBRecord aValue) { FOnGetTrans = std::move(aValue); }
    void SetOnPostTrans(TOnGetDBRecord aValue) { FOnPostTrans = std::move(aValue); }
    void SetAfterPostTrans(TOnGetDBRecord aValue) { FAfterPostTrans = std::move(aValue); }
    void SetOnIterateTrans(TOnIterateDBRecord aValue) { FOnIterate = std::move(aValue); }

    void GetPeriod(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod);
    void GetTrans(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    void GetPeriodCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetPreviousUncleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetPreviousCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetPrevious(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetAllToPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetAllToPeriodSeqIndex(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void GetAllFuture(int16_t AAccountID, int16_t ASubAcctID, TDateTime AAfterMonth,
                      TDateTime& ALastMonth);

    void Iterate(int16_t AAccountID, int16_t ASubAccountID);
    void IterateAll(const QString& AKey);

    bool TransactionsEnteredForAccount(int16_t AAccountID) override;
    bool TransactionsEnteredForSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    bool TransExists(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                     int16_t ATransNum);
    bool Cleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod, int16_t ATransNum);
    TDateTime TransPeriodCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                                 int16_t ATransNum);
    bool GetHasUnclearedTransactions(int16_t aAccountID, int16_t aSubAcctID);

    bool LastTransPeriod(int16_t AAccountID, TDateTime& APeriod);
    bool LastTransPeriod_AnySubAccount(int16_t AAccountID, TDateTime& APeriod);
    bool LastTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                      TDateTime& APeriod) override;
    bool FirstTransPeriod(int16_t AAccountID, TDateTime& APeriod);
    bool FirstTransPeriod_AnySubAccount(int16_t AAccountID, TDateTime& APeriod);
    bool FirstTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                       TDateTime& APeriod) override;
    bool LastSystemTransPeriod(TDateTime& APeriod);
    QString NextEFTBatch(int16_t AAccountID);

    int16_t NewTransNum(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod);
    void NewDocNum(TDocumentGroup ADocGroup, TTransEntryType ATransType, int16_t& VDocGroupCount,
                   QString& VDocNum);
    void LastDocNum(TDocumentGroup ADocGroup, TTransEntryType ATransType, int16_t& VDocGroupCount,
                    QString& VDocNum);

    void Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    void Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    void Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                TAccountType AAcctType);
    void UnclearToEnd(int16_t AAccountID, int16_t ASubAccountID, TDateTime AFromPeriod);
    bool SetGSTStatus(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                      int16_t ATransNum, TGSTStatus AStatus);
    // The closed open-item transactions of the sub-account dated before ANewStartDate that no
    // payment links to a transaction from that date on; each row goes to aOnRow.
    void OITrading_GetAllClearedAndPaidToPeriod(int16_t AAccountId, int16_t ASubAccountId,
                                                TDateTime ANewStartDate,
                                                const std::function<void(TDbQuery&)>& aOnRow);

private:
    bool Locate(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    bool TransPeriod(int16_t AAccountID, int16_t ASubAcctID, bool AAnySubAccount, bool ALast,
                     TDateTime& APeriod);
    void PassCurrent();
    // Walks the range on the current key, handing each row to the read callback.
    void WalkRange(const QVariantList& aFrom, const QVariantList& aTo);

    TOnGetDBRecord FOnGetTrans;
    TOnGetDBRecord FOnPostTrans;
    TOnGetDBRecord FAfterPostTrans;
    TOnIterateDBRecord FOnIterate;
};

// A period or date as the table's key and field values take it; 0 is empty.
QVariant DateKey(TDateTime aValue);
// A date-time field's value; 0 when empty.
TDateTime DateField(TDbTable& aTable, const QString& aField);
