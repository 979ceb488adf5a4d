#pragma once

// One product of the national chemical register, with the constituents it owns.

#include "core/app/ApvmaProductConstituent.h"

#include <QString>

#include <memory>
#include <vector>

class TApvmaProduct
{
public:
    TApvmaProduct();
    ~TApvmaProduct();
    TApvmaProduct(const TApvmaProduct&) = delete;
    TApvmaProduct& operator=(const TApvmaProduct&) = delete;

    // None once the list was set to none.
    TApvmaProductConstituentList* ProductConstituents() const;
    // The product owns the new list and drops the one it held, unless that is the same list.
    void SetProductConstituents(std::unique_ptr<TApvmaProductConstituentList> aList);

    // Shares nothing with this product; a product without a list copies to an empty one.
    std::unique_ptr<TApvmaProduct> Copy() const;

private:
    std::unique_ptr<TApvmaProductConstituentList> fProductConstituents;

public:
    QString ProductCode;
    QString Name;
    QString ProductType;
    QString Manufacturer;
    QString PoisonSchedule;
};

// A list that owns its products; an entry may be missing.
using TApvmaProductList = std::vector<std::unique_ptr<TApvmaProduct>>;
