/*
 * Keeps the categories in two lists, system and user, filled by Load through the mapper. Lookups
 * by code, index or ID work on those lists and do not read the dataset, while sub-categories are
 * fetched at the first request for their category. Add writes to the dataset first and touches the
 * lists only after the commit, so a failed insert leaves them as they were.
 */
#include "accounting/PCategoryListS.h"

#include "core/base/RtlExcept.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbTransaction.h"

namespace {
// The upper bound of the free codes, itself excluded.
constexpr TCategoryCode TransferCategoryCode = 1000;

// Checks the index itself so that a bad one raises EListError: with three items, 0 to 2 pass and 3
// raises.
std::shared_ptr<ICategory> At(const PCategoryListP::TCategoryList& aList, int aIndex)
{
    if (aIndex < 0 || aIndex >= aList.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return aList[aIndex];
}
} // namespace

TCategoryListSvc::TCategoryListSvc(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
    , FMapper(std::make_unique<TCategoryD>(aDatabase))
{}

TDbDatabase& TCategoryListSvc::Database() const
{
    return fDatabase ? *fDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

void TCategoryListSvc::Load()
{
    // The mapper appends, so without clearing a second Load would list each category twice.
    FCategoryList.clear();
    FCategoryListUser.clear();
    FMapper->Load(FCategoryList, FCategoryListUser);
}

std::shared_ptr<ICategory> TCategoryListSvc::GetCategory(int index) const
{
    return At(FCategoryList, index);
}

std::shared_ptr<ICategory> TCategoryListSvc::GetUserCategory(int index) const
{
    return At(FCategoryListUser, index);
}

bool TCategoryListSvc::GetForCode(TCategoryCode aCategoryCode,
                                  std::shared_ptr<ICategory>& resultCategory) const
{
    resultCategory = FCategoryListUser.GetByCode(aCategoryCode);
    if (!resultCategory)
        resultCategory = FCategoryList.GetByCode(aCategoryCode);
    return resultCategory != nullptr;
}

std::shared_ptr<ICategory> TCategoryListSvc::GetUserCategoryByID(int16_t index) const
{
    for (const auto& category : FCategoryListUser)
        if (category->ID() == index)
            return category;
    return nullptr;
}

PCategoryListP::TSubCategoryList* TCategoryListSvc::GetSubCategory(TCategoryCode index)
{
    std::shared_ptr<ICategory> category;
    if (!GetForCode(index, category))
        return nullptr;
    // The hash is keyed by category ID, while callers ask by code.
    const int16_t id = category->ID();
    if (!FSubCategories.contains(id)) {
        PCategoryListP::TSubCategoryList list;
        FMapper->LoadSub(id, list);
        FSubCategories.insert(id, list);
    }
    // Points into the hash, so it should not be kept across a call for another category: the
    // insertion may move the entries.
    return &FSubCategories[id];
}

int TCategoryListSvc::Add(const std::shared_ptr<ICategory>& aCategory, int16_t aTaxRateID)
{
    TDbTransaction transaction(Database());
    int16_t subID = 0;
    // Leaves before Commit, with neither list changed.
    if (!FMapper->CreateCategory(aCategory, subID, aTaxRateID))
        return -1;
    transaction.Commit();
    // The same limit as in TCategoryD::Load, so the category lands in the list a reload would put
    // it in.
    PCategoryListP::TCategoryList& list =
        aCategory->Code() > LastUserCategoryCode ? FCategoryList : FCategoryListUser;
    list.append(aCategory);
    return int(list.size()) - 1;
}

const QList<TCategoryCode>& TCategoryListSvc::AvailableCategoryCodes()
{
    // Rebuilt at each call, as 1 to 999 less the codes of the system list. The caller gets a
    // reference to the member, whose contents the next call replaces.
    FAvailableCodes.clear();
    for (TCategoryCode code = 1; code < TransferCategoryCode; ++code)
        FAvailableCodes.append(code);
    for (const auto& category : FCategoryList)
        FAvailableCodes.removeOne(category->Code());
    return FAvailableCodes;
}

const QList<TCategoryCode>& TCategoryListSvc::AvailableUserCategoryCodes()
{
    FAvailableUserCodes.clear();
    // Here the bound is included: 200 is still a user code.
    for (TCategoryCode code = 1; code <= LastUserCategoryCode; ++code)
        FAvailableUserCodes.append(code);
    for (const auto& category : FCategoryListUser)
        FAvailableUserCodes.removeOne(category->Code());
    return FAvailableUserCodes;
}
