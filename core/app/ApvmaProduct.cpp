/*
 * Keeps a product's constituent list under single ownership and makes deep copies. A new product
 * starts with an empty list, so the list is missing only after a caller sets none. Copying clones
 * the constituents one by one, because a vector of unique pointers cannot be copied.
 */
#include "core/app/ApvmaProduct.h"

TApvmaProduct::TApvmaProduct()
    : fProductConstituents(std::make_unique<TApvmaProductConstituentList>())
{}

TApvmaProduct::~TApvmaProduct() = default;

TApvmaProductConstituentList* TApvmaProduct::ProductConstituents() const
{
    return fProductConstituents.get();
}

void TApvmaProduct::SetProductConstituents(std::unique_ptr<TApvmaProductConstituentList> aList)
{
    // Moving the handle in here would free the very list it hands over.
    if (aList.get() == fProductConstituents.get()) {
        // Two owners of one list: this product keeps it, the caller's handle lets go.
        (void)aList.release();
        return;
    }
    fProductConstituents = std::move(aList);
}

std::unique_ptr<TApvmaProduct> TApvmaProduct::Copy() const
{
    auto copy = std::make_unique<TApvmaProduct>();
    copy->ProductCode = ProductCode;
    copy->Name = Name;
    copy->ProductType = ProductType;
    copy->Manufacturer = Manufacturer;
    copy->PoisonSchedule = PoisonSchedule;
    // Missing entries are copied as null, so positions stay the same.
    if (fProductConstituents) {
        for (const auto& constituent : *fProductConstituents)
            copy->fProductConstituents->push_back(constituent ? constituent->Copy() : nullptr);
    }
    return copy;
}
