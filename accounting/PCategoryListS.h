#pragma once

// The dataset's categories in memory, split into the system's and the user's, with their
// sub-categories read on demand and the codes still free.

#include "accounting/PCategoryD.h"

#include <QHash>

class TCategoryListSvc
{
public:
    explicit TCategoryListSvc(TDbDatabase* aDatabase = nullptr);

    int CountSystem() const { return int(FCategoryList.size()); }
    int Count() const { return int(FCategoryListUser.size()); }
    int CountUser() const { return Count(); }
    const PCategoryListP::TCategoryList& UserCategories() const { return FCategoryListUser; }

    void Load();
    // Raise EListError for an index outside the list.
    std::shared_ptr<ICategory> GetCategory(int index) const;
    std::shared_ptr<ICategory> GetUserCategory(int index) const;
    // The user category first, then the system one.
    bool GetForCode(TCategoryCode aCategoryCode, std::shared_ptr<ICategory>& resultCategory) const;
    std::shared_ptr<ICategory> GetUserCategoryByID(int16_t index) const;
    // Read once per category and kept; null for a code that no category has.
    PCategoryListP::TSubCategoryList* GetSubCategory(TCategoryCode index);
    // The index in its list, -1 when nothing was created. All or nothing in the dataset.
    int Add(const std::shared_ptr<ICategory>& aCategory, int16_t aTaxRateID);
    const QList<TCategoryCode>& AvailableCategoryCodes();
    const QList<TCategoryCode>& AvailableUserCategoryCodes();

private:
    TDbDatabase& Database() const;

    TDbDatabase* fDatabase;
    std::unique_ptr<ICategoryD> FMapper;
    PCategoryListP::TCategoryList FCategoryList;
    PCategoryListP::TCategoryList FCategoryListUser;
    QHash<int16_t, PCategoryListP::TSubCategoryList> FSubCategories;
    QList<TCategoryCode> FAvailableCodes;
    QList<TCategoryCode> FAvailableUserCodes;
};
