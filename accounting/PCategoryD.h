/*
 * Declares the mapper between the category data source and the lists of value objects, behind an
 * interface through which the category list service holds it. The split between system and user
 * categories rests on one code limit, which the service also uses when it adds a category.
 */
#pragma once

// Categories and sub-categories read through the category data source.

#include "accounting/ADataMappingBaseD.h"
#include "accounting/PCategoryDS.h"
#include "accounting/PCategoryListP.h"

// Codes above this one are the system's categories; this one and below the user's.
constexpr TCategoryCode LastUserCategoryCode = 200;

class ICategoryD
{
public:
    virtual ~ICategoryD() = default;
    // Adds to both lists and does not empty them.
    virtual void Load(PCategoryListP::TCategoryList& aCategoryList,
                      PCategoryListP::TCategoryList& aCategoryListUser) = 0;
    virtual void LoadSub(int16_t aCatID, PCategoryListP::TSubCategoryList& aSubCategoryList) = 0;
    virtual void UpdateGroup(TGroupSet aGroup, int16_t aCatID) = 0;
    // Sets the new ID on aCategory itself and answers the sub-category's ID through
    // aSubCategoryID.
    virtual bool CreateCategory(const std::shared_ptr<ICategory>& aCategory,
                                int16_t& aSubCategoryID, int16_t aTaxRateID) = 0;
};

class TCategoryD : public TDataMapperBaseD<ICategoryDS>, public ICategoryD
{
public:
    explicit TCategoryD(TDbDatabase* aDatabase = nullptr);

    void Load(PCategoryListP::TCategoryList& aCategoryList,
              PCategoryListP::TCategoryList& aCategoryListUser) override;
    void LoadSub(int16_t aCatID, PCategoryListP::TSubCategoryList& aSubCategoryList) override;
    void UpdateGroup(TGroupSet aGroup, int16_t aCatID) override;
    bool CreateCategory(const std::shared_ptr<ICategory>& aCategory, int16_t& aSubCategoryID,
                        int16_t aTaxRateID) override;

private:
    // Stateless between rows: the factories return a new object for each row.
    TCategoryFactory FCategoryFactory;
    TSubCategoryFactory FSubCategoryFactory;
};
