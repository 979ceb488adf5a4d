#pragma once

// The GST links of the dissections: every DissGST record has its source dissection, every
// transaction agrees with DissGST by its GST status and account, and every GST control
// dissection holds the claimable GST of its source.

#include "upgrade/checks/Fin.DataSource.Interfaces.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

#include <unordered_map>

class IAccountNameLookupService;
class IQvDatasetCountry;

class TCheckGSTBase : public TIntegrityCheck
{
public:
    TCheckGSTBase(std::shared_ptr<IDissectTable> aDissect, std::shared_ptr<IDissGSTTable> aDissGST,
                  std::shared_ptr<IAccountNameLookupService> aAccountNameService);

protected:
    // Every twentieth position.
    void DoProgress(int aCurrent, int aTotal) override;
    // The lines of a DissGST key, the sub-account always named.
    QString DissGSTText(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                        int32_t aTransNum, int32_t aDissectCount);
    QString SourceText(IDissGSTTable& aDissGST);
    QString TransactionText(ITransactTableBase& aTable);
    // Error 41 for a DissGST record without its source dissection.
    void AddOrphanError(IDissGSTTable& aDissGST);
    static QVariantList SourceKey(IDissGSTTable& aDissGST);
    static QVariantList TransactionKey(ITransactTableBase& aTable);

    std::shared_ptr<IDissectTable> fDissect;
    std::shared_ptr<IDissGSTTable> fDissGST;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};

class TCheckGSTLinks : public TCheckGSTBase
{
public:
    using TCheckGSTBase::TCheckGSTBase;

protected:
    bool ExecuteInternal() override;
};

class TCheckGSTTransactions : public TCheckGSTBase
{
public:
    TCheckGSTTransactions(std::shared_ptr<IDissectTable> aDissect,
                          std::shared_ptr<IDissGSTTable> aDissGST,
                          std::shared_ptr<ITransactTable> aTransact,
                          std::shared_ptr<IAccountsTable> aAccounts,
                          std::shared_ptr<IGSTRateTable> aGSTRate,
                          std::shared_ptr<IDissGSTTable> aDissGSTForGST,
                          std::shared_ptr<IAccountNameLookupService> aAccountNameService,
                          std::shared_ptr<IQvDatasetCountry> aCountry);

protected:
    bool ExecuteInternal() override;

private:
    void CheckMarkedTransaction();
    void CheckControlTransaction();
    void CheckUnmarkedTransaction();
    // With the DissGST view on the dissection's record.
    bool ZeroRatePasses();
    bool RateExists(int32_t aRateID);

    std::shared_ptr<ITransactTable> fTransact;
    TAccountTypeLookup fAccounts;
    std::shared_ptr<IGSTRateTable> fGSTRate;
    // The rate ids looked up in this run, and whether each exists: a handful serve every row.
    std::unordered_map<int32_t, bool> fRates;
    std::shared_ptr<IDissGSTTable> fDissGST_GSTFields;
    std::shared_ptr<IQvDatasetCountry> fCountry;
    uint16_t fCountryCode = 0;
};

class TCheckGSTDissections : public TCheckGSTBase
{
public:
    TCheckGSTDissections(std::shared_ptr<IDissectTable> aDissect,
                         std::shared_ptr<IDissGSTTable> aDissGST,
                         std::shared_ptr<ITransactTable> aTransact,
                         std::shared_ptr<IAccountNameLookupService> aAccountNameService,
                         std::shared_ptr<IAccperTable> aPeriod);

protected:
    bool ExecuteInternal() override;

private:
    void CheckAmount(TDateTime aBooksStart);

    std::shared_ptr<ITransactTable> fTransact;
    std::shared_ptr<IAccperTable> fPeriod;
};
