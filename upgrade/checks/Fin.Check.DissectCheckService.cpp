/*
 * Reads dissection amounts through three table views and gives each the sign that its
 * transaction's entry type and its category's type call for. The constructor picks the index of
 * each view, and the later searches pass their values in that index's field order. The sum walks a
 * range over one transaction's dissections, while the single look-up finds the dissection, then
 * its transaction, then its category. Both use the same category look-up, which keeps what it has
 * read in a map.
 */
#include "upgrade/checks/Fin.Check.DissectCheckService.h"

#include "accounting/PTransD.h"
#include "upgrade/checks/Fin.Check.Text.h"

TDissectCheckService::TDissectCheckService(std::shared_ptr<ICategoryTable> aCategory,
                                           std::shared_ptr<IDissectTable> aDissect,
                                           std::shared_ptr<ITransactTable> aTransact)
    : fCategory(std::move(aCategory))
    , fDissect(std::move(aDissect))
    , fTransact(std::move(aTransact))
{
    // Each index must match the keys passed further down: one value for a category, up to five for
    // a dissection, four for a transaction. Another index here means other keys there.
    fCategory->SetIndexName(QStringLiteral("Key2"));
    fDissect->SetIndexName(QStringLiteral("Key1"));
    fTransact->SetIndexName(QStringLiteral("Key3"));
}

int TDissectCheckService::GetCount()
{
    return fDissect->GetRecordCount();
}

bool TDissectCheckService::SumDissecetionsForTransaction(int32_t aAccountID, int32_t aSubAccountID,
                                                         TDateTime aPeriod, int32_t aTransNum,
                                                         TTransEntryType aTransEntryType,
                                                         double& aTotal)
{
    aTotal = 0;
    bool result = true;
    // Four values leave the dissect count open, so equal ends still take in all dissections of the
    // one transaction.
    const QVariantList key = {aAccountID, aSubAccountID, DateKey(aPeriod), aTransNum};
    fDissect->SetRange(key, key);
    try {
        for (fDissect->First(); !fDissect->GetEof(); fDissect->Next()) {
            TCategoryType type = ctRevenue;
            // An unknown category ends the sum: with amounts 100 and 50 and no category for the
            // second, the result is false and aTotal holds only the signed 100.
            if (!CategoryType(fDissect->GetCategoryID(), type)) {
                result = false;
                break;
            }
            aTotal += SignedByEntryAndCategory(aTransEntryType, type, fDissect->GetAmount());
        }
    } catch (...) {
        // The view is a member, so a range left on it would outlast this call.
        fDissect->CancelRange();
        throw;
    }
    fDissect->CancelRange();
    return result;
}

bool TDissectCheckService::SignedDissectAmount(int32_t aAccountID, int32_t aSubAccountID,
                                               TDateTime aPeriod, int32_t aTransNum,
                                               int32_t aDissectCount,
                                               TTransEntryType_WithNull& aTransType,
                                               TCategoryType& aCatType, double& aDissectAmount)
{
    // On false the amount is 0, but aTransType may already be set when only the category was
    // missing.
    aDissectAmount = 0;
    if (!fDissect->FindKey({aAccountID, aSubAccountID, DateKey(aPeriod), aTransNum, aDissectCount}))
        return false;
    if (!EntryType(aAccountID, aSubAccountID, aPeriod, aTransNum, aTransType))
        return false;
    if (!CategoryType(fDissect->GetCategoryID(), aCatType))
        return false;
    aDissectAmount = SignedByEntryAndCategory(aTransType, aCatType, fDissect->GetAmount());
    return true;
}

bool TDissectCheckService::CategoryType(int32_t aCategoryID, TCategoryType& aCatType)
{
    auto known = fCategoryTypes.find(aCategoryID);
    if (known == fCategoryTypes.end()) {
        // A missing category is stored too, as an empty value, so it is searched for once.
        std::optional<TCategoryType> type;
        if (fCategory->FindKey({aCategoryID}))
            type = fCategory->GetCategoryType();
        known = fCategoryTypes.emplace(aCategoryID, type).first;
    }
    const std::optional<TCategoryType> type = known->second;
    if (!type)
        return false;
    aCatType = *type;
    return true;
}

bool TDissectCheckService::EntryType(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                                     int32_t aTransNum, TTransEntryType_WithNull& aTransType)
{
    if (!fTransact->FindKey({aAccountID, aSubAccountID, DateKey(aPeriod), aTransNum}))
        return false;
    aTransType = fTransact->GetTransType();
    return true;
}
