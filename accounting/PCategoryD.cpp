/*
 * Turns category and sub-category rows into value objects and sends changes back the other way.
 * For a read, the data source runs the routine and hands the rows to a lambda here, which has a
 * factory make one object per row. For a write, the values go down as a positional list, so their
 * order has to match what the data source reads.
 */
#include "accounting/PCategoryD.h"

#include "platform/db/DbQuery.h"

TCategoryD::TCategoryD(TDbDatabase* aDatabase)
    : TDataMapperBaseD(nullptr, aDatabase)
{
    FDataSource = std::make_shared<TCategoryDS>(aDatabase);
}

// Appends without clearing, so the caller empties both lists first. A category with code 200 goes
// to aCategoryListUser, one with 201 to aCategoryList.
void TCategoryD::Load(PCategoryListP::TCategoryList& aCategoryList,
                      PCategoryListP::TCategoryList& aCategoryListUser)
{
    FDataSource->ReadAll([&](TDbQuery& rows) {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            auto category = FCategoryFactory.GetInstance(Row(rows));
            (category->Code() > LastUserCategoryCode ? aCategoryList : aCategoryListUser)
                .append(category);
        }
    });
}

void TCategoryD::LoadSub(int16_t aCatID, PCategoryListP::TSubCategoryList& aSubCategoryList)
{
    FDataSource->ReadAllSub(
        [&](TDbQuery& rows) {
            for (rows.First(); !rows.Eof(); rows.Next())
                aSubCategoryList.append(FSubCategoryFactory.GetInstance(Row(rows)));
        },
        aCatID);
}

void TCategoryD::UpdateGroup(TGroupSet aGroup, int16_t aCatID)
{
    FDataSource->UpdateGroup({int32_t(aGroup.Bits()), int(aCatID)});
}

bool TCategoryD::CreateCategory(const std::shared_ptr<ICategory>& aCategory,
                                int16_t& aSubCategoryID, int16_t aTaxRateID)
{
    int32_t catID = 0;
    int32_t subID = 0;
    const bool done =
        FDataSource->Insert({int(aCategory->Code()), int32_t(aCategory->Group().Bits()),
                             int(aCategory->CatType()), aCategory->Name(), int(aTaxRateID)},
                            catID, subID);
    // The caller's object takes its new ID here, narrowed to 16 bits, so it can be listed without
    // being read back.
    aCategory->SetID(int16_t(catID));
    aSubCategoryID = int16_t(subID);
    return done;
}
