/*
 * Fills category and sub-category objects from the named values of a row. In both factories the
 * one-argument GetInstance makes a new object and passes it to the two-argument one, which can
 * also refill an object that already exists. Setters are reached through the interfaces, so any
 * implementation of them can be filled.
 */
#include "accounting/PCategoryInterfacedP.h"

std::shared_ptr<ICategory> TCategoryFactory::GetInstance(const TRowValues& aValues)
{
    auto category = std::shared_ptr<ICategory>(std::make_shared<TCategoryInterfaced>());
    GetInstance(aValues, category);
    return category;
}

// Does not reset the object first: a value the row does not supply stays as it was, which for a
// new object is the member's default.
void TCategoryFactory::GetInstance(const TRowValues& aValues,
                                   const std::shared_ptr<ICategory>& aInterface)
{
    IfRowInteger(aValues, "Category Type",
                 [&](int v) { aInterface->SetCatType(TCategoryType(v)); });
    IfRowInteger(aValues, "Category Code", [&](int v) { aInterface->SetCode(TCategoryCode(v)); });
    IfRowInteger(aValues, "Category ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("SubCategory Name")))
        aInterface->SetName(aValues.value(QStringLiteral("SubCategory Name")).toString());
    // The group set is stored as an integer of bits, the same form in which TCategoryD writes it
    // through Bits().
    IfRowInteger(aValues, "Category Group",
                 [&](int v) { aInterface->SetGroup(TGroupSet::FromBits(uint32_t(v))); });
}

std::shared_ptr<ISubCategory> TSubCategoryFactory::GetInstance(const TRowValues& aValues)
{
    auto sub = std::shared_ptr<ISubCategory>(std::make_shared<TSubCategoryInterfaced>());
    GetInstance(aValues, sub);
    return sub;
}

void TSubCategoryFactory::GetInstance(const TRowValues& aValues,
                                      const std::shared_ptr<ISubCategory>& aInterface)
{
    IfRowInteger(aValues, "SubCategory ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    IfRowInteger(aValues, "SubCategory Code",
                 [&](int v) { aInterface->SetCode(TSubcategoryCode(v)); });
    // The parent is held as the category's ID, not its code.
    IfRowInteger(aValues, "SubCategory Parent",
                 [&](int v) { aInterface->SetCategoryID(int16_t(v)); });
    // The test keeps an existing name when the row lacks the column; a null value in a column that
    // is there gives an empty name.
    if (aValues.contains(QStringLiteral("SubCategory Name")))
        aInterface->SetName(aValues.value(QStringLiteral("SubCategory Name")).toString());
    IfRowInteger(aValues, "SubCat Std Code", [&](int v) { aInterface->SetAlternateCode(v); });
    IfRowInteger(aValues, "GST Rate ID", [&](int v) { aInterface->SetTaxRateID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("GST Claimable")))
        aInterface->SetTaxClaimable(ConvertToFloat(aValues.value(QStringLiteral("GST Claimable")),
                                                   QStringLiteral("GST Claimable")));
}
