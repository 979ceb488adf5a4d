#pragma once

// The data source that keeps the register products linked to crop products, and their
// constituents, in the dataset. The crop records provide it; the services here only use it.

#include "core/app/ApvmaConstituent.h"
#include "core/app/ApvmaProduct.h"

#include <memory>

class IApvmaDatasource
{
public:
    virtual ~IApvmaDatasource() = default;

    // None when the dataset holds no product of that register code.
    virtual std::unique_ptr<TApvmaProduct> GetProduct(const QString& aProductCode) = 0;
    virtual void SaveProduct(const TApvmaProduct& aProduct) = 0;
    virtual void DeleteProduct(const QString& aProductCode) = 0;
    // The constituents the dataset already holds for the product.
    virtual std::unique_ptr<TApvmaConstituentList>
    GetStoredConstituents(const TApvmaProduct& aProduct) = 0;
    virtual void SaveConstituents(const TApvmaConstituentList& aConstituents) = 0;
    // The name of the dataset's product linked to the register code; empty when none is.
    virtual QString GetLinkedProductName(const QString& aApvmaProductCode) = 0;
    // Removes the constituents and links that no product uses any more.
    virtual void RemoveUnused() = 0;
};
