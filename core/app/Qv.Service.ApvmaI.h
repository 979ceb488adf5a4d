#pragma once

// Register products linked to the dataset, with their chemical constituents.

#include "core/app/Qv.DataSource.ApvmaI.h"

class IApvmaService
{
public:
    virtual ~IApvmaService() = default;

    virtual std::optional<TApvmaProduct> GetProduct(const QString& aProductCode) = 0;
    // Stores the product's constituents that the dataset does not hold yet, then the product.
    virtual void SaveProduct(const TApvmaProduct& aProduct) = 0;
    // Deletes the product, then what its deletion left unused.
    virtual void DeleteProduct(const QString& aProductCode) = 0;
    virtual QString GetLinkedQuorvelProductName(const QString& aApvmaProductCode) = 0;
};
