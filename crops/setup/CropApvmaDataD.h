#pragma once

// The register products linked to crop products, kept in the dataset: the products, their
// constituents and the links between them.

#include "core/app/Qv.Service.ApvmaI.h"
#include "core/app/Qv.Service.ApvmaProductUnits.h"
#include "core/startup/QvDatabaseRegModule.h"

class TCropApvmaData : public IApvmaDatasource
{
public:
    explicit TCropApvmaData(TMainDatabaseFactory aDatabase);

    std::unique_ptr<TApvmaProduct> GetProduct(const QString& aProductCode) override;
    // Replaces a stored product of the same code with its links, in one transaction.
    void SaveProduct(const TApvmaProduct& aProduct) override;
    void DeleteProduct(const QString& aProductCode) override;
    std::unique_ptr<TApvmaConstituentList>
    GetStoredConstituents(const TApvmaProduct& aProduct) override;
    void SaveConstituents(const TApvmaConstituentList& aConstituents) override;
    QString GetLinkedProductName(const QString& aApvmaProductCode) override;
    void RemoveUnused() override;

private:
    TMainDatabaseFactory fDatabase;
};

// The register services over the open dataset's tables.
std::shared_ptr<IApvmaService> CreateCropApvmaService(TMainDatabaseFactory aDatabase);
// Units looked up by abbreviation in the dataset's measurement units.
TApvmaUnitsService CreateCropApvmaUnitsService(TMainDatabaseFactory aDatabase);
