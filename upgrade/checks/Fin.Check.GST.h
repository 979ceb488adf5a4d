#pragma once

// The GST links of the dissections: every DissGST record has its source dissection, every
// transaction agrees with DissGST by its GST status and account, and every GST control
// dissection holds the claimable GST of its source.

#include "platform/db/DbRowReader.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

#include <unordered_map>
#include <vector>

class IAccountNameLookupService;
class IQvDatasetCountry;

// The key of a DissGST record (or of the dissection it names), as a row of a statement gives it.
struct TFinDissGSTKey
{
    int32_t AccountID = 0;
    int32_t SubAccountID = 0;
    TDateTime Period;
    int32_t TransNum = 0;
    int32_t DissectCount = 0;
};

class TCheckGSTBase : public TIntegrityCheck
{
public:
    explicit TCheckGSTBase(std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    // Every twentieth position.
    void DoProgress(int aCurrent, int aTotal) override;
    // The lines of a DissGST key, the sub-account always named.
    QString DissGSTText(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                        int32_t aTransNum, int32_t aDissectCount);
    QString SourceText(const TFinDissGSTKey& aKey);
    // The transaction's lines, the sub-account always named.
    QString TransactionText(const TFinDissGSTKey& aKey);
    // Error 41 for a DissGST record without its source dissection.
    void AddOrphanError(const TFinDissGSTKey& aKey);
    // The key of the first five columns of a row.
    static TFinDissGSTKey RowKey(TDbDateCache& aDates, const TDbRowReader& aRow);

    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};

class TCheckGSTLinks : public TCheckGSTBase
{
public:
    // The DissGST view gives the connection on which the check reads its rows.
    TCheckGSTLinks(std::shared_ptr<IDissGSTTable> aDissGST,
                   std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    bool ExecuteInternal() override;

private:
    std::shared_ptr<IDissGSTTable> fDissGST;
};

class TCheckGSTTransactions : public TCheckGSTBase
{
public:
    // The transactions' view gives the connection on which the check reads its rows.
    TCheckGSTTransactions(std::shared_ptr<ITransactTable> aTransact,
                          std::shared_ptr<IAccountsTable> aAccounts,
                          std::shared_ptr<IGSTRateTable> aGSTRate,
                          std::shared_ptr<IAccountNameLookupService> aAccountNameService,
                          std::shared_ptr<IQvDatasetCountry> aCountry);

protected:
    bool ExecuteInternal() override;

private:
    // A dissection of the transaction walked, with the DissGST records it is looked up by.
    struct TDissection
    {
        int32_t DissectCount = 0;
        // The first DissGST record of the dissection's key.
        bool HasGST = false;
        int32_t GSTRateID = 0;
        double Rate = 0;
        // The first DissGST record that puts its GST on this dissection as a control one, and
        // whether that record's source dissection exists.
        bool HasControlGST = false;
        bool ControlSourceExists = false;
    };
    struct TTransaction
    {
        TFinDissGSTKey Key;
        TGSTStatus Status = TGSTStatus(0);
        // Whether any DissGST record has the transaction's key.
        bool HasGST = false;
        std::vector<TDissection> Dissections;
    };
    // False when the check is to stop.
    bool CheckTransaction(const TTransaction& aTransaction);
    void CheckMarkedTransaction(const TTransaction& aTransaction);
    void CheckControlTransaction(const TTransaction& aTransaction);
    void CheckUnmarkedTransaction(const TTransaction& aTransaction);
    bool ZeroRatePasses(const TDissection& aDissection);
    bool RateExists(int32_t aRateID);
    QString Sql(bool aInOrder);
    // The walk of ExecuteInternal, in the index's order or the table's.
    bool Walk(TDbDatabase& aDb, bool aInOrder);

    std::shared_ptr<ITransactTable> fTransact;
    TAccountTypeLookup fAccounts;
    std::shared_ptr<IGSTRateTable> fGSTRate;
    // The rate ids looked up in this run, and whether each exists: a handful serve every row.
    std::unordered_map<int32_t, bool> fRates;
    std::shared_ptr<IQvDatasetCountry> fCountry;
    uint16_t fCountryCode = 0;
};

class TCheckGSTDissections : public TCheckGSTBase
{
public:
    // The DissGST view gives the connection on which the check reads its rows.
    TCheckGSTDissections(std::shared_ptr<IDissGSTTable> aDissGST,
                         std::shared_ptr<IAccountNameLookupService> aAccountNameService,
                         std::shared_ptr<IAccperTable> aPeriod);

protected:
    bool ExecuteInternal() override;

private:
    void CheckAmount(TDbDateCache& aDates, const TDbRowReader& aRow, TDateTime aBooksStart);
    QString Sql(bool aInOrder);
    // The walk of ExecuteInternal, in the index's order or the table's.
    bool Walk(TDbDatabase& aDb, bool aInOrder, TDateTime aBooksStart);

    std::shared_ptr<IDissGSTTable> fDissGST;
    std::shared_ptr<IAccperTable> fPeriod;
};
