/*
 * Checks the unit derivation, the type mapping, the saving and deleting of products, and the
 * ownership rules of products and their lists. An in-memory data source takes the dataset's place.
 * It records each write as text, so a test can compare what was called and in which order, and it
 * keeps and hands out copies, so a product read back is separate from the one saved. Table-driven
 * tests repeat the same steps for each row and print the row's text or name when a check fails.
 */
#include "core/app/Qv.Service.Apvma.h"
#include "core/app/Qv.Service.ApvmaProductUnits.h"

#include "testing/QvTest.h"

#include <QHash>

#include <map>

namespace {

// The measurement units of a dataset, by abbreviation.
const QHash<QString, int32_t> KnownUnits = {{"kg", 11}, {"g", 12},  {"mg", 13},
                                            {"L", 21},  {"mL", 22}, {"each", 31}};

// The lookup is exact in case, so it succeeds only when the service asks with its table's
// spelling: the text "2.5 l" must arrive here as "L" to give 21.
std::optional<int32_t> FindUnit(const QString& abbreviation)
{
    const auto found = KnownUnits.constFind(abbreviation);
    return found == KnownUnits.constEnd() ? std::nullopt : std::optional(*found);
}

// A data source kept in memory that records what the service asked of it.
class TMemoryApvmaData : public IApvmaDatasource
{
public:
    // Entries must not be null, since GetProduct copies through them without a check.
    std::map<QString, std::unique_ptr<TApvmaProduct>> Products;
    QList<TApvmaConstituent> Stored;
    // Holds the writes in call order; reads leave no entry, so expected lists name writes only.
    QStringList Calls;

    std::unique_ptr<TApvmaProduct> GetProduct(const QString& aProductCode) override
    {
        const auto found = Products.find(aProductCode);
        return found == Products.end() ? nullptr : found->second->Copy();
    }
    void SaveProduct(const TApvmaProduct& aProduct) override
    {
        Calls << "SaveProduct " + aProduct.ProductCode;
        Products[aProduct.ProductCode] = aProduct.Copy();
    }
    void DeleteProduct(const QString& aProductCode) override
    {
        Calls << "DeleteProduct " + aProductCode;
        // Erasing an absent code does nothing, but the call is recorded all the same.
        Products.erase(aProductCode);
    }
    std::unique_ptr<TApvmaConstituentList> GetStoredConstituents(const TApvmaProduct&) override
    {
        // A plain list, compared by exact code: the service must not rely on its comparer.
        auto list = std::make_unique<TApvmaConstituentList>(
            [](const TApvmaConstituent& a, const TApvmaConstituent& b) {
                return a.ConstituentCode.compare(b.ConstituentCode);
            });
        for (const TApvmaConstituent& c : Stored)
            list->Add(c);
        return list;
    }
    void SaveConstituents(const TApvmaConstituentList& aConstituents) override
    {
        QStringList codes;
        for (const TApvmaConstituent& c : aConstituents) {
            codes << c.ConstituentCode;
            // What is saved counts as held from now on, so a later save through the same source
            // would find it.
            Stored << c;
        }
        // One entry covers the whole batch in list order, as in "SaveConstituents GLY,DIQ".
        Calls << "SaveConstituents " + codes.join(',');
    }
    QString GetLinkedProductName(const QString&) override { return QString(); }
    // Only recorded: Stored stays as it is, so a test sees the request and not its effect.
    void RemoveUnused() override { Calls << "RemoveUnused"; }
};

// The name differs from that of the product's constituents, so a match with a held one can rest on
// the code alone.
TApvmaConstituent Constituent(const QString& code)
{
    return {code, "name of " + code, "group"};
}

// The product code matches WeedAway. The active flag and amount differ from their defaults, so a
// copy that lost them would show.
std::unique_ptr<TApvmaProductConstituent>
ProductConstituent(const QString& aCode, const QString& aName, const QString& aGroup)
{
    auto constituent = std::make_unique<TApvmaProductConstituent>();
    constituent->ProductCode = "61234";
    constituent->ConstituentCode = aCode;
    constituent->Name = aName;
    constituent->ChemicalGroup = aGroup;
    constituent->IsActive = true;
    constituent->Amount = 360;
    constituent->Units = "g/L";
    return constituent;
}

// The text fields all hold different values, so a copy that drops or swaps one is noticed. The
// constituent list starts empty.
std::unique_ptr<TApvmaProduct> WeedAway()
{
    auto product = std::make_unique<TApvmaProduct>();
    product->ProductCode = "61234";
    product->Name = "Weed Away";
    product->ProductType = "HERBICIDE";
    product->Manufacturer = "Agri Co";
    product->PoisonSchedule = "S5";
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
        // False puts in a lookup that knows no unit, which must give 0 and not the -1 of an
        // unrecognised pack size.
        bool UnitsKnown = true;
    };
    // "blister of 10 tabs" has a number but no unit behind it, so it falls back to the item words
    // and gives "each", 31. "Tablet" gives nothing, because the words are matched with their case,
    // whereas "5 KG" is found, because the pattern ignores case. "1 L" before "20 kg" still gives
    // 11 for both: kg is tried first, and its smaller unit g was not found.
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
        // The product code stays empty, as the derivation reads only the text.
        for (const QString& text : c.PackSizes)
            packSizes.append({QString(), text});
        const TQvProductUnits units = service.TryGetProductUnits(packSizes);
        EXPECT_EQ(c.Purchase, units.PurchaseUnitId) << c.PackSizes.join('|').toStdString();
        EXPECT_EQ(c.Application, units.ApplicationUnitId) << c.PackSizes.join('|').toStdString();
    }
}

TEST(ApvmaService, RegisterTypesMapToProductTypes)
{
    // The two rows that join a herbicide and an insecticide in capitals name them in opposite
    // order, yet both expect 1. The same words in lower case expect -1, like a type the table does
    // not have.
    for (const auto& [type, code] :
         {std::pair{"HERBICIDE", 1}, std::pair{"SUPPLEMENT", 2}, std::pair{"INSECTICIDE", 5},
          std::pair{"FUNGICIDE", 10}, std::pair{"FERTILIZER", 30},
          std::pair{"HERBICIDE / INSECTICIDE", 1}, std::pair{"INSECTICIDE, HERBICIDE", 1},
          std::pair{"herbicide / insecticide", -1}, std::pair{"ADJUVANT", -1}, std::pair{"", -1}})
        EXPECT_EQ(code, TApvmaService::TryMapApvmaProductType(QString::fromLatin1(type))) << type;
}

TEST(ApvmaService, SavingStoresOnlyTheConstituentsNotYetHeld)
{
    // Shared by all rows below; saving takes it as const, so each row starts from the same
    // product.
    const std::unique_ptr<TApvmaProduct> product = WeedAway();
    // Four entries make two distinct constituents: "gly" repeats "GLY" when case is ignored, and
    // the null entry is skipped.
    product->ProductConstituents()->push_back(ProductConstituent("GLY", "Glyphosate", "G"));
    product->ProductConstituents()->push_back(
        ProductConstituent("gly", "glyphosate (again)", "other"));
    product->ProductConstituents()->push_back(nullptr);
    product->ProductConstituents()->push_back(ProductConstituent("DIQ", "Diquat", "L"));
    const std::unique_ptr<TApvmaConstituentList> distinct =
        TApvmaService::CreateConstituentsFromProduct(product->ProductConstituents());
    ASSERT_EQ(2, distinct->Count());
    // The first entry met wins, so name and group come from "GLY" and not from the later "gly".
    EXPECT_EQ("Glyphosate", (*distinct)[0].Name);
    EXPECT_EQ("G", (*distinct)[0].ChemicalGroup);
    EXPECT_EQ("DIQ", (*distinct)[1].ConstituentCode);
    // No list gives an empty result, not null; SaveProduct counts on that when it reads the count.
    EXPECT_EQ(0, TApvmaService::CreateConstituentsFromProduct(nullptr)->Count());

    struct TCase
    {
        const char* Name;
        QList<TApvmaConstituent> Stored;
        QStringList Calls;
    };
    // In "one held" the counts are 2 and 1, "Gly" takes away "GLY" and only DIQ is stored. In "all
    // held" they are 2 and 3: X matches nothing, the other two empty the list, and no constituents
    // are written.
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
        // A fresh source for each row keeps its calls and held constituents out of the next.
        auto data = std::make_shared<TMemoryApvmaData>();
        data->Stored = c.Stored;
        TApvmaService service(data);
        service.SaveProduct(*product);
        EXPECT_EQ(c.Calls, data->Calls) << c.Name;
        // The product must be readable afterwards even where no constituents had to be stored.
        ASSERT_TRUE(service.GetProduct("61234")) << c.Name;
    }
}

TEST(ApvmaService, DeletingRemovesWhatTheProductLeftUnused)
{
    auto data = std::make_shared<TMemoryApvmaData>();
    // Placed in the map directly, so no "SaveProduct" entry gets into the recorded calls.
    data->Products["61234"] = WeedAway();
    TApvmaService service(data);
    service.DeleteProduct("61234");
    // The extra parentheses keep the macro from splitting the braced list at its comma. Comparing
    // the whole list also catches a reversed or additional call.
    EXPECT_EQ((QStringList{"DeleteProduct 61234", "RemoveUnused"}), data->Calls);
    EXPECT_FALSE(service.GetProduct("61234"));
}

TEST(ApvmaModel, ACopySharesNothingWithItsSource)
{
    auto source = WeedAway();
    source->ProductConstituents()->push_back(ProductConstituent("GLY", "Glyphosate", "G"));
    source->ProductConstituents()->push_back(ProductConstituent("DIQ", "Diquat", "L"));
    std::unique_ptr<TApvmaProduct> copy = source->Copy();
    // Kept only to compare addresses; it must not be dereferenced once the source is gone.
    const TApvmaProductConstituent* sourceFirst = source->ProductConstituents()->at(0).get();
    // The source is destroyed before the checks, so a copy that still leaned on it would be
    // reading freed memory.
    source.reset();

    EXPECT_EQ("61234", copy->ProductCode);
    EXPECT_EQ("Weed Away", copy->Name);
    EXPECT_EQ("HERBICIDE", copy->ProductType);
    EXPECT_EQ("Agri Co", copy->Manufacturer);
    EXPECT_EQ("S5", copy->PoisonSchedule);
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(2u, copy->ProductConstituents()->size());
    const TApvmaProductConstituent& first = *copy->ProductConstituents()->at(0);
    // The copy was made while the source's constituent was alive, so two separate objects must
    // have different addresses.
    EXPECT_NE(sourceFirst, &first);
    EXPECT_EQ("61234", first.ProductCode);
    EXPECT_EQ("GLY", first.ConstituentCode);
    EXPECT_EQ("Glyphosate", first.Name);
    EXPECT_EQ("G", first.ChemicalGroup);
    EXPECT_TRUE(first.IsActive);
    EXPECT_EQ(360.0, first.Amount);
    EXPECT_EQ("g/L", first.Units);
    EXPECT_EQ("DIQ", copy->ProductConstituents()->at(1)->ConstituentCode);

    // Destroying a copy leaves its source whole.
    auto kept = copy->Copy();
    copy.reset();
    ASSERT_EQ(2u, kept->ProductConstituents()->size());
    EXPECT_EQ("Diquat", kept->ProductConstituents()->at(1)->Name);
}

TEST(ApvmaModel, ConstituentListsAreSetReplacedAndCopiedWhenNone)
{
    auto product = WeedAway();
    // A borrowed pointer: the product still owns the list and frees it when another one replaces
    // it.
    TApvmaProductConstituentList* held = product->ProductConstituents();
    ASSERT_NE(nullptr, held);
    EXPECT_TRUE(held->empty());

    // Writing the list the product holds keeps it.
    held->push_back(ProductConstituent("GLY", "Glyphosate", "G"));
    // The temporary handle is a second owner of the held list. The setter must make it let go, or
    // the list would be freed at the end of this statement.
    product->SetProductConstituents(std::unique_ptr<TApvmaProductConstituentList>(held));
    EXPECT_EQ(held, product->ProductConstituents());
    EXPECT_EQ(1u, product->ProductConstituents()->size());

    auto replacement = std::make_unique<TApvmaProductConstituentList>();
    replacement->push_back(ProductConstituent("DIQ", "Diquat", "L"));
    // Frees the first list, so held is no longer valid from here on.
    product->SetProductConstituents(std::move(replacement));
    ASSERT_EQ(1u, product->ProductConstituents()->size());
    EXPECT_EQ("DIQ", product->ProductConstituents()->at(0)->ConstituentCode);

    // Setting none is allowed and is not the same as an empty list: the getter then returns null.
    product->SetProductConstituents(nullptr);
    EXPECT_EQ(nullptr, product->ProductConstituents());
    const auto copy = product->Copy();
    ASSERT_NE(nullptr, copy->ProductConstituents());
    EXPECT_TRUE(copy->ProductConstituents()->empty());
}

TEST(ApvmaModel, TheConstituentListComparesCodesFoldingOnlyAToZ)
{
    auto list = TApvmaConstituent::CreateNewList();
    list->Add({"gly-01", "Glyphosate", "G"});
    list->Add({"DIQ", "Diquat", "L"});
    list->Add({"\u00e9T", "Accented", "X"});
    list->Add({"ATR", "Atrazine", "C"});

    struct TCase
    {
        QString Code;
        qsizetype Index;
    };
    // The accented entry ends in a capital T. Asking with a small t finds it at 2, but a capital
    // accented letter gives -1, as only a to z are folded. "GLY" gives -1 because whole codes are
    // compared, not beginnings.
    const TCase cases[] = {{"GLY-01", 0},  {"gly-01", 0},   {"diq", 1},  {"Atr", 3},
                           {"\u00e9t", 2}, {"\u00c9T", -1}, {"GLY", -1}, {"", -1}};
    for (const TCase& c : cases) {
        // Name and group are left empty, since the comparer looks at the code alone.
        EXPECT_EQ(c.Index, list->IndexOf({c.Code, {}, {}})) << c.Code.toStdString();
        EXPECT_EQ(c.Index >= 0, list->Contains({c.Code, {}, {}})) << c.Code.toStdString();
    }

    // Added order holds until the list is sorted.
    EXPECT_EQ("Diquat", (*list)[1].Name);
    // ATR moves from index 3 to 0 and "gly-01" from 0 to 2, while the accented code goes behind
    // the plain letters.
    list->Sort();
    QStringList order;
    for (const TApvmaConstituent& c : *list)
        order << c.ConstituentCode;
    EXPECT_EQ((QStringList{"ATR", "DIQ", "gly-01", "\u00e9T"}), order);

    // The result is the place after sorting, 2, where "gly-01" stood at 0 before. The second
    // removal finds nothing and leaves the remaining three alone.
    EXPECT_EQ(2, list->Remove({"GLY-01", {}, {}}));
    EXPECT_EQ(-1, list->Remove({"GLY-01", {}, {}}));
    EXPECT_EQ(3, list->Count());
}
