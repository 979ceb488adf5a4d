// The register products the crop products link to, stored in the dataset through the register
// service.

#include "crops/setup/CropApvmaDataD.h"
#include "crops/setup/CropServicesRegistration.h"
#include "crops/tests/CropsTestSupport.h"

#include "core/app/Qv.Service.Apvma.h"
#include "platform/ioc/IocContainer.h"

namespace {

// Runs the register product service against a dataset on the engine of the test's parameter:
// products and their constituents are saved, read back and deleted, and plain SQL then shows which
// rows are left. The fixture creates the tables, builds sample products in memory and gives the
// service a factory that returns the fixture's own database. The service is obtained in two ways,
// from its create function and from a container, and either way it must work on that same open
// dataset.
class CropApvmaDataTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base set-up ends that function but not this one, so this one has to return
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        CreateTables({"ApvmaProduct", "ApvmaProdCon", "ApvmaConstituent", "Product", "MeasUnit"});
    }

    // The factory asks the fixture for the database at each call and hands out a borrowed pointer.
    // The factory, and a service made over it, must therefore not be used after the fixture is
    // gone.
    TMainDatabaseFactory Database()
    {
        return TMainDatabaseFactory([this] { return fDb.get(); });
    }

    static std::unique_ptr<TApvmaProduct> Product(const QString& aCode,
                                                  const QStringList& aConstituents)
    {
        auto product = std::make_unique<TApvmaProduct>();
        product->ProductCode = aCode;
        product->Name = "Product " + aCode;
        product->ProductType = "HERBICIDE";
        product->Manufacturer = "Agri Co";
        product->PoisonSchedule = "S6";
        for (const QString& code : aConstituents) {
            auto c = std::make_unique<TApvmaProductConstituent>();
            c->ProductCode = aCode;
            c->ConstituentCode = code;
            c->Name = "Name of " + code;
            c->ChemicalGroup = "G";
            // The comparison is case-sensitive, so "WAT" alone gives an inactive constituent,
            // while "gly" and "GLY" are both active.
            c->IsActive = code != "WAT";
            c->Amount = 12.5;
            c->Units = "g/L";
            product->ProductConstituents()->push_back(std::move(c));
        }
        return product;
    }

    // Reads the first column of the query as text, in the order the query returns it. A query that
    // may give several rows needs an ORDER BY if the test compares the values themselves.
    QStringList Codes(const char* aSql)
    {
        QStringList codes;
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    }
};

TEST_P(CropApvmaDataTest, AStoredProductReadsBackWithItsConstituents)
{
    const auto service = CreateCropApvmaService(Database());
    EXPECT_EQ(nullptr, service->GetProduct("1001"));
    service->SaveProduct(*Product("1001", {"GLY", "WAT"}));
    // "gly" differs from "GLY" only in case and has to be kept as a constituent of its own. A
    // match that ignored case would leave three constituents instead of four.
    service->SaveProduct(*Product("1002", {"gly", "DIQ"}));
    // Saving again replaces the product and its links.
    service->SaveProduct(*Product("1001", {"GLY", "WAT"}));

    const auto stored = service->GetProduct("1001");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ("Product 1001", stored->Name);
    EXPECT_EQ("HERBICIDE", stored->ProductType);
    EXPECT_EQ("Agri Co", stored->Manufacturer);
    EXPECT_EQ("S6", stored->PoisonSchedule);
    ASSERT_EQ(2u, stored->ProductConstituents()->size());
    const TApvmaProductConstituent& first = *stored->ProductConstituents()->at(0);
    EXPECT_EQ("GLY", first.ConstituentCode);
    EXPECT_EQ("Name of GLY", first.Name);
    EXPECT_TRUE(first.IsActive);
    EXPECT_EQ(12.5, first.Amount);
    EXPECT_EQ("g/L", first.Units);
    EXPECT_FALSE(stored->ProductConstituents()->at(1)->IsActive);
    EXPECT_EQ((QStringList{"DIQ", "GLY", "WAT", "gly"}),
              Codes("SELECT \"Ccode\" FROM \"ApvmaConstituent\" ORDER BY \"Ccode\""));
    // Two links for each product. The second save of 1001 has to drop its old links first, or the
    // count would be 6.
    EXPECT_EQ(4, Codes("SELECT \"Pcode\" FROM \"ApvmaProdCon\"").size());
}

TEST_P(CropApvmaDataTest, DeletingAProductDropsItsLinksAndTheConstituentsNoProductUses)
{
    const auto service = CreateCropApvmaService(Database());
    service->SaveProduct(*Product("1001", {"GLY", "WAT"}));
    service->SaveProduct(*Product("1002", {"GLY"}));
    service->DeleteProduct("1001");
    EXPECT_EQ(nullptr, service->GetProduct("1001"));
    // GLY stays because 1002 still links to it, while WAT was used by 1001 alone and goes with it.
    EXPECT_EQ((QStringList{"GLY"}), Codes("SELECT \"Ccode\" FROM \"ApvmaConstituent\""));
    EXPECT_EQ((QStringList{"1002"}), Codes("SELECT \"Pcode\" FROM \"ApvmaProdCon\""));
}

TEST_P(CropApvmaDataTest, TheLinkedProductNameAndUnitsComeFromTheDataset)
{
    Insert("Product", {{"ProductName", "Roundabout"}, {"ApvmaProductCode", "1001"}});
    const auto service = CreateCropApvmaService(Database());
    EXPECT_EQ("Roundabout", service->GetLinkedQuorvelProductName("1001"));
    // Just 1001 is linked to a product row, so 9999 stands for a code without a match.
    EXPECT_EQ("", service->GetLinkedQuorvelProductName("9999"));

    Insert("MeasUnit", {{"Measurement Units ID", 21}, {"Abbrev", "L"}, {"Description", "litre"}});
    Insert("MeasUnit",
           {{"Measurement Units ID", 22}, {"Abbrev", "mL"}, {"Description", "millilitre"}});
    const TApvmaUnitsService units = CreateCropApvmaUnitsService(Database());
    // The unit is taken from the text of the pack size: "20 L" finds abbreviation L, id 21, and
    // "500 mL" finds mL, id 22.
    const TQvProductUnits found = units.TryGetProductUnits({{"1001", "20 L"}, {"1001", "500 mL"}});
    EXPECT_EQ(21, found.PurchaseUnitId);
    EXPECT_EQ(22, found.ApplicationUnitId);
}

TEST_P(CropApvmaDataTest, TheContainerGivesTheRegisterServicesOverTheOpenDataset)
{
    TContainer container;
    // The crop services reach the dataset through this instance, so it has to be in the container
    // before Build and before the first Resolve.
    container.RegisterInstance(std::make_shared<TMainDatabaseFactory>(Database()));
    RegisterCropServices(container);
    container.Build();

    EXPECT_NE(nullptr,
              std::dynamic_pointer_cast<TCropApvmaData>(container.Resolve<IApvmaDatasource>()));
    const auto service = container.Resolve<IApvmaService>();
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<TApvmaService>(service));
    service->SaveProduct(*Product("1001", {"GLY"}));
    // Resolved a second time: the product must be found whether or not the container returns the
    // same object, because it lies in the dataset.
    const auto stored = container.Resolve<IApvmaService>()->GetProduct("1001");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ("Product 1001", stored->Name);
    EXPECT_EQ((QStringList{"1001"}), Codes("SELECT \"PCode\" FROM \"ApvmaProduct\""));

    Insert("MeasUnit", {{"Measurement Units ID", 21}, {"Abbrev", "L"}, {"Description", "litre"}});
    const auto units = container.Resolve<TApvmaUnitsService>();
    ASSERT_NE(nullptr, units);
    EXPECT_EQ(21, units->TryGetProductUnits({{"1001", "20 L"}}).PurchaseUnitId);
}

QV_ON_EACH_ENGINE(CropApvmaDataTest);

} // namespace
