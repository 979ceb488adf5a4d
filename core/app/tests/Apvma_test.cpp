#include "core/app/Qv.Service.Apvma.h"
#include "core/app/Qv.Service.ApvmaProductUnits.h"

#include "testing/QvTest.h"

#include <QHash>

namespace {

// The measurement units of a dataset, by abbreviation.
const QHash<QString, int32_t> KnownUnits = {{"kg", 11}, {"g", 12},  {"mg", 13},
                                            {"L", 21},  {"mL", 22}, {"each", 31}};

std::optional<int32_t> FindUnit(const QString& abbreviation)
{
    const auto found = KnownUnits.constFind(abbreviation);
    return found == KnownUnits.constEnd() ? std::nullopt : std::optional(*found);
}

// A data source kept in memory that records what the service asked of it.
class TMemoryApvmaData : public IApvmaDatasource
{
public:
    QHash<QString, TApvmaProduct> Products;
    QList<TApvmaConstituent> Stored;
    QStringList Calls;

    std::optional<TApvmaProduct> GetProduct(const QString& aProductCode) override
    {
        const auto found = Products.constFind(aProductCode);
        return found == Products.constEnd() ? std::nullopt : std::optional(*found);
    }
    void SaveProduct(const TApvmaProduct& aProduct) override
    {
        Calls << "SaveProduct " + aProduct.ProductCode;
        Products.insert(aProduct.ProductCode, aProduct);
    }
    void DeleteProduct(const QString& aProductCode) override
    {
        Calls << "DeleteProduct " + aProductCode;
        Products.remove(aProductCode);
    }
    QList<TApvmaConstituent> GetStoredConstituents(const TApvmaProduct&) override { return Stored; }
    void SaveConstituents(const QList<TApvmaConstituent>& aConstituents) override
    {
        QStringList codes;
        for (const TApvmaConstituent& c : aConstituents)
            codes << c.ConstituentCode;
        Calls << "SaveConstituents " + codes.join(',');
        Stored += aConstituents;
    }
    QString GetLinkedProductName(const QString&) override { return QString(); }
    void RemoveUnused() override { Calls << "RemoveUnused"; }
};

TApvmaConstituent Constituent(const QString& code)
{
    return {code, "name of " + code, "group"};
}

TApvmaProductConstituent ProductConstituent(const QString& aCode, const QString& aName,
                                            const QString& aGroup)
{
    TApvmaProductConstituent constituent;
    constituent.ConstituentCode = aCode;
    constituent.Name = aName;
    constituent.ChemicalGroup = aGroup;
    return constituent;
}

TApvmaProduct WeedAway(const QList<TApvmaProductConstituent>& aConstituents)
{
    TApvmaProduct product;
    product.ProductCode = "61234";
    product.Name = "Weed Away";
    product.ProductType = "HERBICIDE";
    product.ProductConstituents = aConstituents;
    return product;
}

} // namespace

TEST(ApvmaUnitsService, PackSizesGiveThePurchaseAndApplicationUnits)
{
    struct TCase
    {
        QStringList PackSizes;
        int32_t Purchase;
        int32_t Application;
        bool UnitsKnown = true;
    };
    const TCase cases[] = {
        {{"20 L", "1000 mL"}, 21, 22},
        {{"5kg", "500 g"}, 11, 12},
        {{"100 x 10 mL vials"}, 22, 22},
        {{"tablet"}, 31, 31},
        {{"blister of 10 tabs"}, 31, 31},
        {{"5 KG"}, 11, 11},
        {{"2.5 l", "250 ML"}, 21, 22},
        {{"1 L", "20 kg"}, 11, 11},
        {{"500 g", "250 mg tablet"}, 12, 12},
        {{"Tablet"}, -1, -1},
        {{}, -1, -1},
        {{"bulk", "by arrangement"}, -1, -1},
        {{"20 L", "1000 mL"}, 0, 0, false},
    };
    for (const TCase& c : cases) {
        TApvmaUnitsService service(c.UnitsKnown
                                       ? TQvMeasUnitIdByAbbrev(FindUnit)
                                       : [](const QString&) { return std::optional<int32_t>(); });
        QList<TApvmaPackSize> packSizes;
        for (const QString& text : c.PackSizes)
            packSizes.append({text});
        const TQvProductUnits units = service.TryGetProductUnits(packSizes);
        EXPECT_EQ(c.Purchase, units.PurchaseUnitId) << c.PackSizes.join('|').toStdString();
        EXPECT_EQ(c.Application, units.ApplicationUnitId) << c.PackSizes.join('|').toStdString();
    }
}

TEST(ApvmaService, RegisterTypesMapToProductTypes)
{
    for (const auto& [type, code] :
         {std::pair{"HERBICIDE", 1}, std::pair{"SUPPLEMENT", 2}, std::pair{"INSECTICIDE", 5},
          std::pair{"FUNGICIDE", 10}, std::pair{"FERTILIZER", 30},
          std::pair{"HERBICIDE / INSECTICIDE", 1}, std::pair{"INSECTICIDE, HERBICIDE", 1},
          std::pair{"herbicide / insecticide", -1}, std::pair{"ADJUVANT", -1}, std::pair{"", -1}})
        EXPECT_EQ(code, TApvmaService::TryMapApvmaProductType(QString::fromLatin1(type))) << type;
}

TEST(ApvmaService, SavingStoresOnlyTheConstituentsNotYetHeld)
{
    const TApvmaProduct product =
        WeedAway({ProductConstituent("GLY", "Glyphosate", "G"),
                  ProductConstituent("gly", "glyphosate (again)", "other"),
                  ProductConstituent("DIQ", "Diquat", "L")});
    const QList<TApvmaConstituent> distinct =
        TApvmaService::CreateConstituentsFromProduct(product.ProductConstituents);
    ASSERT_EQ(2, distinct.size());
    EXPECT_EQ("Glyphosate", distinct.at(0).Name);
    EXPECT_EQ("G", distinct.at(0).ChemicalGroup);
    EXPECT_EQ("DIQ", distinct.at(1).ConstituentCode);

    struct TCase
    {
        const char* Name;
        QList<TApvmaConstituent> Stored;
        QStringList Calls;
    };
    const TCase cases[] = {
        {"none held", {}, {"SaveConstituents GLY,DIQ", "SaveProduct 61234"}},
        {"one held", {Constituent("Gly")}, {"SaveConstituents DIQ", "SaveProduct 61234"}},
        {"all held",
         {Constituent("DIQ"), Constituent("gly"), Constituent("X")},
         {"SaveProduct 61234"}},
        // As many held as the product has: taken as the same constituents.
        {"same count", {Constituent("X"), Constituent("Y")}, {"SaveProduct 61234"}},
    };
    for (const TCase& c : cases) {
        auto data = std::make_shared<TMemoryApvmaData>();
        data->Stored = c.Stored;
        TApvmaService service(data);
        service.SaveProduct(product);
        EXPECT_EQ(c.Calls, data->Calls) << c.Name;
        ASSERT_TRUE(service.GetProduct("61234")) << c.Name;
    }
}

TEST(ApvmaService, DeletingRemovesWhatTheProductLeftUnused)
{
    auto data = std::make_shared<TMemoryApvmaData>();
    data->Products.insert("61234", WeedAway({}));
    TApvmaService service(data);
    service.DeleteProduct("61234");
    EXPECT_EQ((QStringList{"DeleteProduct 61234", "RemoveUnused"}), data->Calls);
    EXPECT_FALSE(service.GetProduct("61234"));
}
