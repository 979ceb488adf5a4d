#include "core/app/Qv.Service.Apvma.h"

#include <algorithm>
#include <utility>

TApvmaService::TApvmaService(std::shared_ptr<IApvmaDatasource> aApvmaData)
    : fApvmaData(std::move(aApvmaData))
{}

std::optional<TApvmaProduct> TApvmaService::GetProduct(const QString& aProductCode)
{
    return fApvmaData->GetProduct(aProductCode);
}

void TApvmaService::SaveProduct(const TApvmaProduct& aProduct)
{
    QList<TApvmaConstituent> constituents =
        CreateConstituentsFromProduct(aProduct.ProductConstituents);
    const QList<TApvmaConstituent> stored = fApvmaData->GetStoredConstituents(aProduct);
    if (constituents.size() != stored.size()) {
        for (qsizetype i = constituents.size() - 1; i >= 0; --i) {
            const TApvmaConstituent& candidate = constituents.at(i);
            if (std::any_of(stored.begin(), stored.end(),
                            [&](const TApvmaConstituent& s) { return s.SameAs(candidate); }))
                constituents.removeAt(i);
        }
        if (!constituents.isEmpty())
            fApvmaData->SaveConstituents(constituents);
    }
    fApvmaData->SaveProduct(aProduct);
}

void TApvmaService::DeleteProduct(const QString& aProductCode)
{
    fApvmaData->DeleteProduct(aProductCode);
    fApvmaData->RemoveUnused();
}

QString TApvmaService::GetLinkedQuorvelProductName(const QString& aApvmaProductCode)
{
    return fApvmaData->GetLinkedProductName(aApvmaProductCode);
}

QList<TApvmaConstituent> TApvmaService::CreateConstituentsFromProduct(
    const QList<TApvmaProductConstituent>& aProductConstituents)
{
    QList<TApvmaConstituent> constituents;
    for (const TApvmaProductConstituent& c : aProductConstituents) {
        const TApvmaConstituent candidate{c.ConstituentCode, c.Name, c.ChemicalGroup};
        if (std::none_of(constituents.begin(), constituents.end(),
                         [&](const TApvmaConstituent& known) { return known.SameAs(candidate); }))
            constituents.append(candidate);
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
        if (aProductType.contains(word, Qt::CaseSensitive))
            return code;
    }
    return -1;
}
