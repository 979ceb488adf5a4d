// A crop product's register link as the product set-up keeps it, over the dataset's register
// tables and a register client double.

#include "crops/setup/CropApvmaDataD.h"
#include "crops/setup/CropProductApvmaLinkP.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/dialogs/tests/ApvmaRegisterDouble.h"

namespace {

// The tests put a link object between register tables in the test database and an in-memory
// register double, then read the effect of a save back through the register service. The link
// holds state between calls: a newly picked product waits in it until the save, and a loaded one
// is remembered for later saves. Product rows are written by the fixture's own helpers, so a test
// has to bring the Product table to the wanted state before it calls SaveApvmaLink.
class CropProductApvmaLinkTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip raised in the base set-up ends only that function, so without this return the
        // tables would still be created for a skipped test.
        if (IsSkipped())
            return;
        CreateTables({"ApvmaProduct", "ApvmaProdCon", "ApvmaConstituent", "Product", "MeasUnit"});
        // The factory lends out the fixture's own connection as a raw pointer. Ownership stays
        // with fDb, so the services built on it must not be used after the fixture is gone.
        const TMainDatabaseFactory database([this] { return fDb.get(); });
        fService = CreateCropApvmaService(database);
        fApi = std::make_shared<TApvmaRegisterDouble>();
        // Only 1001 is in the catalogue, with one pack size in L and one in mL. The unit checks
        // depend on both.
        fApi->Catalogue = {{"1001",
                            "Weed Away 360",
                            "HERBICIDE",
                            "Agri Co",
                            {"Glyphosate"},
                            {{"1001", "20 L"}, {"1001", "500 mL"}}}};
        fUnits = std::make_shared<TApvmaUnitsService>(CreateCropApvmaUnitsService(database));
    }

    static std::unique_ptr<TApvmaProduct> Register(const QString& aCode, const QString& aName,
                                                   const QString& aType = "HERBICIDE")
    {
        auto product = std::make_unique<TApvmaProduct>();
        product->ProductCode = aCode;
        product->Name = aName;
        product->ProductType = aType;
        return product;
    }

    int32_t AddProduct(const QString& aName, const QString& aCode)
    {
        // An empty code is stored here as empty text, while Relink stores NULL for it, so the
        // tests meet both forms of an unlinked product.
        return Insert("Product", {{"ProductName", aName}, {"ApvmaProductCode", aCode}}).toInt();
    }

    void Relink(int32_t aProductID, const QString& aCode)
    {
        fDb->Execute("UPDATE \"Product\" SET \"ApvmaProductCode\" = ? WHERE \"ProductID\" = ?",
                     {aCode.isEmpty() ? QVariant() : QVariant(aCode), aProductID});
    }

    std::shared_ptr<IApvmaService> fService;
    std::shared_ptr<TApvmaRegisterDouble> fApi;
    std::shared_ptr<TApvmaUnitsService> fUnits;
};

TEST_P(CropProductApvmaLinkTest, TheLabelOffersChangeCreateOrLinkAndNothingWithoutAClient)
{
    const TCropProductApvmaLink link(fService, fApi, fUnits);
    const TCropProductApvmaLink noClient(fService, nullptr, fUnits);
    const TApvmaLinkProduct linked{5, false, "1001", "Weed Away"};
    const TApvmaLinkProduct plain{5, false, "", "Weed Away"};
    // A record still being inserted does not count as linked, even with a code and an id. The same
    // goes for id 0 below.
    const TApvmaLinkProduct inserting{5, true, "1001", "Weed Away"};
    EXPECT_EQ("<a href=\"#\">Change APVMA Product</a>", link.LinkCaption(linked, false));
    EXPECT_EQ("<a href=\"#\">Create Product via APVMA</a>", link.LinkCaption(plain, true));
    EXPECT_EQ("<a href=\"#\">Link APVMA Product</a>", link.LinkCaption(plain, false));
    EXPECT_FALSE(TCropProductApvmaLink::HasApvmaLink(inserting));
    EXPECT_FALSE(TCropProductApvmaLink::HasApvmaLink({0, false, "1001", ""}));
    // Without a client the caption is empty even for a product that already has a link.
    EXPECT_EQ("", noClient.LinkCaption(linked, false));
    EXPECT_FALSE(noClient.HasClient());
}

TEST_P(CropProductApvmaLinkTest, ARegisterProductLinkedElsewhereIsRefused)
{
    AddProduct("Roundabout", "1001");
    const TCropProductApvmaLink link(fService, fApi, fUnits);
    const auto weed = Register("1001", "Weed Away 360");
    QString message;
    // The names differ only in case, so the product that holds the code may pick it again without
    // being refused.
    EXPECT_TRUE(link.ValidateApvmaProduct(*weed, "ROUNDABOUT", message)) << "same product";
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(link.ValidateApvmaProduct(*weed, "Other", message));
    EXPECT_EQ("Weed Away 360 is already linked to Quorvel product Roundabout", message);
    EXPECT_TRUE(link.ValidateApvmaProduct(*Register("2002", "Free"), "Other", message));
}

TEST_P(CropProductApvmaLinkTest, ARegisterProductFillsANewProduct)
{
    Insert("MeasUnit", {{"Measurement Units ID", 21}, {"Abbrev", "L"}, {"Description", "litre"}});
    Insert("MeasUnit",
           {{"Measurement Units ID", 22}, {"Abbrev", "mL"}, {"Description", "millilitre"}});
    const TCropProductApvmaLink link(fService, fApi, fUnits);
    // The name has 53 characters and is cut to the first 32, which gives "Weed Away 360 Herbicide
    // With Ext".
    const QString longName = "Weed Away 360 Herbicide With Extra Long Register Name";
    const TApvmaProductFill fill = link.FillFromApvmaProduct(*Register("1001", longName));
    EXPECT_EQ("1001", fill.ApvmaProductCode);
    EXPECT_EQ(longName.left(32), fill.ProductName);
    EXPECT_EQ(32, fill.ProductName.size());
    // With value_or(0) a missing value shows up as a failed comparison instead of an exception.
    EXPECT_EQ(1, fill.ProductTypeID.value_or(0));
    EXPECT_EQ(21, fill.PurchaseUnitID.value_or(0));
    EXPECT_EQ(22, fill.DefRateUnitID.value_or(0));

    // No mapped type and no pack sizes leave type and units to the user.
    const TApvmaProductFill bare =
        link.FillFromApvmaProduct(*Register("3003", "Wetter", "ADJUVANT"));
    EXPECT_FALSE(bare.ProductTypeID);
    EXPECT_FALSE(bare.PurchaseUnitID);
    EXPECT_FALSE(bare.DefRateUnitID);
    // A null register product gives empty link fields, so callers may pass on a lookup that found
    // nothing.
    EXPECT_EQ("", TCropProductApvmaLink::LinkFields(nullptr).ApvmaProductCode);
}

TEST_P(CropProductApvmaLinkTest, ASaveStoresTheNewProductAndRemovesOnlyAnUnlinkedOne)
{
    TCropProductApvmaLink link(fService, fApi, fUnits);
    const int32_t id = AddProduct("Weed Away", "1001");
    link.SetNewLinkedApvmaProduct(Register("1001", "Weed Away 360"));
    link.SaveApvmaLink({id, false, "1001", "Weed Away"});
    // The save takes over the waiting product and empties the link's slot for it, so a second save
    // does not store it again.
    EXPECT_EQ(nullptr, link.NewLinkedApvmaProduct());
    ASSERT_NE(nullptr, fService->GetProduct("1001"));

    // Viewing the link and saving other fields keeps the stored product.
    ASSERT_NE(nullptr, link.GetLinkedApvmaProduct({id, false, "1001", "Weed Away"}));
    link.SaveApvmaLink({id, false, "1001", "Weed Away renamed"});
    EXPECT_NE(nullptr, fService->GetProduct("1001"));

    // The link was loaded for this product: a save of another, unlinked product keeps it.
    const int32_t other = AddProduct("Other", "");
    link.SaveApvmaLink({other, false, "", "Other"});
    EXPECT_NE(nullptr, fService->GetProduct("1001"));

    // Unlinked while another product took up the code meanwhile: kept.
    ASSERT_NE(nullptr, link.GetLinkedApvmaProduct({id, false, "1001", "Weed Away"}));
    // When the save runs, this row no longer names 1001 but Twin does, so one product still needs
    // the register entry.
    Relink(id, "");
    const int32_t twin = AddProduct("Twin", "1001");
    link.SaveApvmaLink({id, false, "", "Weed Away"});
    EXPECT_NE(nullptr, fService->GetProduct("1001"));

    // Unlinked by the last product naming it: removed.
    ASSERT_NE(nullptr, link.GetLinkedApvmaProduct({twin, false, "1001", "Twin"}));
    Relink(twin, "");
    link.SaveApvmaLink({twin, false, "", "Twin"});
    EXPECT_EQ(nullptr, fService->GetProduct("1001"));
    // The link also lets go of its loaded product once the stored one is removed.
    EXPECT_EQ(nullptr, link.CurLinkedApvmaProduct());
}

QV_ON_EACH_ENGINE(CropProductApvmaLinkTest);

} // namespace
