#pragma once

// Register products linked to the dataset, with their chemical constituents, and the client of
// the register itself.

#include "core/app/ApvmaPackSize.h"
#include "core/app/Qv.DataSource.ApvmaI.h"

class IApvmaService
{
public:
    virtual ~IApvmaService() = default;

    // None when the dataset holds no product of that code; the caller owns the product.
    virtual std::unique_ptr<TApvmaProduct> GetProduct(const QString& aProductCode) = 0;
    // Stores the product's constituents that the dataset does not hold yet, then the product.
    virtual void SaveProduct(const TApvmaProduct& aProduct) = 0;
    // Deletes the product, then what its deletion left unused.
    virtual void DeleteProduct(const QString& aProductCode) = 0;
    virtual QString GetLinkedQuorvelProductName(const QString& aApvmaProductCode) = 0;
};

// The national chemical register. This program registers no client: without one the product
// set-up offers no register link.
class IApvmaApi
{
public:
    virtual ~IApvmaApi() = default;

    // Products matching the text and, when one is given, the product code.
    virtual std::unique_ptr<TApvmaProductList> SearchProducts(const QString& aSearchText,
                                                              const QString& aProductCode) = 0;
    virtual std::unique_ptr<TApvmaProductConstituentList>
    FetchConstituents(const QString& aProductCode) = 0;
    // Empty when the register has none.
    virtual TApvmaPackSizeList GetProductPackSizes(const QString& aProductCode) = 0;
};
