/*
 * Adds to the plain data source the order of its writes and the reduction of a product's
 * constituents to distinct codes. Saving builds the distinct list, takes away what the dataset
 * holds, stores any remainder and then the product. The data source must not be null, as no call
 * checks it.
 */
#include "core/app/Qv.Service.Apvma.h"

#include <utility>

TApvmaService::TApvmaService(std::shared_ptr<IApvmaDatasource> aApvmaData)
    : fApvmaData(std::move(aApvmaData))
{}

std::unique_ptr<TApvmaProduct> TApvmaService::GetProduct(const QString& aProductCode)
{
    return fApvmaData->GetProduct(aProductCode);
}

void TApvmaService::SaveProduct(const TApvmaProduct& aProduct)
{
    const std::unique_ptr<TApvmaConstituentList> constituents =
        CreateConstituentsFromProduct(aProduct.ProductConstituents());
    const std::unique_ptr<TApvmaConstituentList> stored =
        fApvmaData->GetStoredConstituents(aProduct);
    // A missing stored list counts as nothing held.
    const qsizetype storedCount = stored ? stored->Count() : 0;
    if (constituents->Count() != storedCount) {
        if (stored) {
            // Removal goes by the comparer of the product's own list, so a held "Gly" takes away
            // "GLY" whatever comparer the stored list has.
            for (const TApvmaConstituent& held : *stored)
                constituents->Remove(held);
        }
        if (constituents->Count() > 0)
            fApvmaData->SaveConstituents(*constituents);
    }
    fApvmaData->SaveProduct(aProduct);
}

void TApvmaService::DeleteProduct(const QString& aProductCode)
{
    // The product goes first: while it is there, its constituents and links still count as used.
    fApvmaData->DeleteProduct(aProductCode);
    fApvmaData->RemoveUnused();
}

QString TApvmaService::GetLinkedQuorvelProductName(const QString& aApvmaProductCode)
{
    return fApvmaData->GetLinkedProductName(aApvmaProductCode);
}

std::unique_ptr<TApvmaConstituentList> TApvmaService::CreateConstituentsFromProduct(
    const TApvmaProductConstituentList* aProductConstituents)
{
    auto constituents = TApvmaConstituent::CreateNewList();
    if (!aProductConstituents)
        return constituents;
    for (const auto& c : *aProductConstituents) {
        if (!c)
            continue;
        const TApvmaConstituent candidate{c->ConstituentCode, c->Name, c->ChemicalGroup};
        if (!constituents->Contains(candidate))
            constituents->Add(candidate);
    }
    return constituents;
}

int TApvmaService::TryMapApvmaProductType(const QString& aProductType)
{
    static const std::pair<QLatin1String, int> types[] = {
        {QLatin1String("HERBICIDE"), 1},   {QLatin1String("SUPPLEMENT"), 2},
        {QLatin1String("INSECTICIDE"), 5}, {QLatin1String("FUNGICIDE"), 10},
        {QLatin1String("FERTILIZER"), 30},
    };
    for (const auto& [word, code] : types) {
        // The table's order decides, not the place in the text: "INSECTICIDE, HERBICIDE" gives 1
        // because HERBICIDE is tried first.
        if (aProductType.contains(word, Qt::CaseSensitive))
            return code;
    }
    return -1;
}
