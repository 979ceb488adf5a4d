#pragma once

#include "core/app/Qv.Service.ApvmaI.h"

#include <memory>

class TApvmaService : public IApvmaService
{
public:
    explicit TApvmaService(std::shared_ptr<IApvmaDatasource> aApvmaData);

    std::unique_ptr<TApvmaProduct> GetProduct(const QString& aProductCode) override;
    void SaveProduct(const TApvmaProduct& aProduct) override;
    void DeleteProduct(const QString& aProductCode) override;
    QString GetLinkedQuorvelProductName(const QString& aApvmaProductCode) override;

    // One constituent per code (compared without case), in the order first met, as first met.
    static std::unique_ptr<TApvmaConstituentList>
    CreateConstituentsFromProduct(const TApvmaProductConstituentList* aProductConstituents);
    // The crop products' type id for a register type text: the first of "HERBICIDE" (1),
    // "SUPPLEMENT" (2), "INSECTICIDE" (5), "FUNGICIDE" (10), "FERTILIZER" (30) that the text
    // holds, case-sensitively; -1 for none.
    static int TryMapApvmaProductType(const QString& aProductType);

private:
    std::shared_ptr<IApvmaDatasource> fApvmaData;
};
