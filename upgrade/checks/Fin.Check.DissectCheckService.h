/*
 * Turns stored dissection amounts into signed ones, for a whole transaction or for a single
 * dissection. The sum takes the entry type from its caller, whereas the single look-up reads it
 * from the transaction and hands it back. Category types are remembered for the object's life, so
 * a category changed later keeps its first type here.
 */
#pragma once

// Signed dissection amounts for the transaction-balance and open-item payment checks, read on
// the integrity checks' connection.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

#include <optional>
#include <unordered_map>

class TDissectCheckService : public IDissectCheckService
{
public:
    TDissectCheckService(std::shared_ptr<ICategoryTable> aCategory,
                         std::shared_ptr<IDissectTable> aDissect,
                         std::shared_ptr<ITransactTable> aTransact);

    int GetCount() override;
    // False when a dissection's category is missing; aTotal is then only a partial sum.
    bool SumDissecetionsForTransaction(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                                       int32_t aTransNum, TTransEntryType aTransEntryType,
                                       double& aTotal) override;
    bool SignedDissectAmount(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                             int32_t aTransNum, int32_t aDissectCount,
                             TTransEntryType_WithNull& aTransType, TCategoryType& aCatType,
                             double& aDissectAmount) override;

protected:
    // Both return false without touching their out parameter when the record is missing.
    virtual bool CategoryType(int32_t aCategoryID, TCategoryType& aCatType);
    virtual bool EntryType(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                           int32_t aTransNum, TTransEntryType_WithNull& aTransType);

private:
    std::shared_ptr<ICategoryTable> fCategory;
    std::shared_ptr<IDissectTable> fDissect;
    std::shared_ptr<ITransactTable> fTransact;
    // Each category's type as first read: the categories are few, and every dissection asks.
    std::unordered_map<int32_t, std::optional<TCategoryType>> fCategoryTypes;
};
