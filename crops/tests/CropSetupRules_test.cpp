// The set-up forms' checks and deletes on the dataset: bound name checks, the tables that keep a
// product, and deletes that leave every row when they fail part-way.

#include "crops/setup/CropSetupRulesP.h"
#include "crops/tests/CropsTestSupport.h"

#include "platform/db/DbTransaction.h"

namespace {

// Runs the product and test set-up rules against a dataset and compares what its tables hold
// before and after. The fixture creates the tables, its helpers add a product alone or with one
// row in each of three detail tables, and the tests then call the rules on the fixture's database.
// The all-or-nothing checks share one pattern: take the rows, drop a table the routine needs,
// expect a throw, and compare the rows again. A dropped table is not put back, so that step closes
// its test.
class CropSetupRulesTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        CreateTables({"MeasUnit", "Product", "ProductAnimals", "ProductFeedmix", "ProductCropping",
                      "ProdH", "StrBaH", "ApplyProduct", "StrBa", "RecPrH", "RecPro", "Act",
                      "ActTestList", "AH"});
    }

    int32_t AddProduct(const QString& aName)
    {
        return Insert("Product", {{"ProductName", aName}, {"ProductTypeID", 1}}).toInt();
    }

    int32_t AddProductWithDetails(const QString& aName)
    {
        const int32_t id = AddProduct(aName);
        Insert("ProductAnimals", {{"ProductID", id}, {"AnimalTypeID", 1}, {"WHP", 7}, {"ESI", 14}});
        // The constituent 900 has to differ from the ids of the products under test: a feed-mix
        // row whose ConstituentsID is the product makes DeleteProduct answer Referenced instead of
        // Deleted.
        Insert("ProductFeedmix", {{"ProductID", id}, {"ConstituentsID", 900}, {"Qty", 2.5}});
        Insert("ProductCropping", {{"ProductID", id}, {"CropTypeID", 3}, {"Plantback", 30}});
        return id;
    }

    int Count(const QString& aTable)
    {
        QSqlQuery q =
            fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fDb->QuoteName(aTable)));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(CropSetupRulesTest, TheNameCheckBindsTheTypedName)
{
    const int32_t quoted = AddProduct(QStringLiteral("O'Brien's Mix"));
    AddProduct(QStringLiteral("  Weed Away "));
    struct TCase
    {
        const char* Name;
        std::optional<int32_t> Except;
        bool Exists;
    };
    // Names compare trimmed and without regard to case, so the padded Weed Away is found by weed
    // away, but as a whole, so Weed is not found. The second value leaves one product out, which
    // lets it keep its own name. The text with OR would match any row if it were pasted into the
    // statement; bound, it is just a name no product has.
    const TCase cases[] = {
        {"o'brien's mix", std::nullopt, true}, {" O'BRIEN'S MIX  ", std::nullopt, true},
        {"O'Brien's Mix", quoted, false},      {"weed away", std::nullopt, true},
        {"x' OR '1'='1", std::nullopt, false}, {"Weed", std::nullopt, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Exists, ProductNameExists(*fDb, QString::fromUtf8(c.Name), c.Except)) << c.Name;
    EXPECT_EQ(2, Count("Product"));
}

TEST_P(CropSetupRulesTest, AProductInUseOrNamedElsewhereIsNotDeleted)
{
    struct TCase
    {
        const char* Table;
        const char* Field;
        TProductDeleteResult Result;
    };
    const TCase cases[] = {
        {"ProdH", "ProductID", TProductDeleteResult::HasHistory},
        {"StrBaH", "ProductID", TProductDeleteResult::HasHistory},
        {"ApplyProduct", "ProductID", TProductDeleteResult::HasHistory},
        {"StrBa", "ProductID", TProductDeleteResult::HasHistory},
        {"RecPrH", "ProductID", TProductDeleteResult::Referenced},
        {"RecPro", "ProductID", TProductDeleteResult::Referenced},
        {"ProductFeedmix", "ConstituentsID", TProductDeleteResult::Referenced},
    };
    for (const TCase& c : cases) {
        const int32_t id = AddProductWithDetails(QString::fromLatin1(c.Table));
        if (QLatin1String(c.Table) == QLatin1String("ApplyProduct"))
            Insert("ApplyProduct", {{"ProductID", id}, {"EventID", 1}, {"AnimalID", 1}});
        else
            Insert(QString::fromLatin1(c.Table), {{c.Field, id}});
        // Taken after the referring row went in, because in the ProductFeedmix case that row is in
        // one of the compared tables.
        const QStringList before =
            Rows({"Product", "ProductAnimals", "ProductFeedmix", "ProductCropping"});
        EXPECT_EQ(c.Result, DeleteProduct(*fDb, id)) << c.Table;
        EXPECT_EQ(before, Rows({"Product", "ProductAnimals", "ProductFeedmix", "ProductCropping"}))
            << c.Table;
        // Empties the table outright. For ProductFeedmix that takes the products' own mixes too,
        // which no later case reads because it comes last.
        fDb->Execute(
            QStringLiteral("DELETE FROM %1").arg(fDb->QuoteName(QString::fromLatin1(c.Table))));
    }
    EXPECT_EQ(TProductDeleteResult::NotFound, DeleteProduct(*fDb, 9999));
}

TEST_P(CropSetupRulesTest, DeletingAProductRemovesItsDetailsTogetherOrNotAtAll)
{
    const int32_t kept = AddProductWithDetails(QStringLiteral("Kept"));
    const int32_t gone = AddProductWithDetails(QStringLiteral("Gone"));
    EXPECT_EQ(TProductDeleteResult::Deleted, DeleteProduct(*fDb, gone));
    for (const char* table : {"Product", "ProductAnimals", "ProductFeedmix", "ProductCropping"})
        EXPECT_EQ(1, Count(QString::fromLatin1(table))) << table;
    Q_UNUSED(kept);

    // The cropping rows go after the animals and feed-mix rows: without their table the delete
    // fails part-way.
    const QStringList tables{"Product", "ProductAnimals", "ProductFeedmix"};
    const QStringList before = Rows(tables);
    fDb->DeleteTable(QStringLiteral("ProductCropping"));
    EXPECT_ANY_THROW(DeleteProduct(*fDb, kept));
    EXPECT_EQ(before, Rows(tables));
}

TEST_P(CropSetupRulesTest, TheSprayFlagIsWrittenInTheSavesTransaction)
{
    Insert("MeasUnit", {{"Measurement Units ID", 5},
                        {"Measurement Type ID", 10},
                        {"Abbrev", "ha"},
                        {"Description", "hectare"}});
    Insert("MeasUnit", {{"Measurement Units ID", 6},
                        {"Measurement Type ID", 11},
                        {"Abbrev", "hd"},
                        {"Description", "head"}});
    // The callback inserts the product and hands back its id; Spray then follows from the
    // measurement type of the rate unit. Unit 5 has type 10 and gives true, unit 6 has type 11 and
    // gives false, and 77 has no row and gives false, not an error. The id is captured by
    // reference so that the flag can be read back.
    const auto save = [this](const QString& aName, int aRatePerUnit) {
        int32_t id = 0;
        SaveProductInTransaction(*fDb, [&] {
            id = Insert("Product", {{"ProductName", aName}, {"DefRatePerUnitID", aRatePerUnit}})
                     .toInt();
            return id;
        });
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"Spray\" FROM \"Product\" WHERE \"ProductID\" = ?"), {id});
        return q.next() ? q.value(0).toBool() : false;
    };
    EXPECT_TRUE(save(QStringLiteral("Sprayed"), 5));
    EXPECT_FALSE(save(QStringLiteral("Fed"), 6));
    EXPECT_FALSE(save(QStringLiteral("No unit"), 77));

    // When the flag cannot be worked out, the product's rows are not left half saved.
    const QStringList before = Rows({"Product"});
    fDb->DeleteTable(QStringLiteral("MeasUnit"));
    // The callback has no use for MeasUnit, so its product row may already be in when the flag
    // fails; the comparison below holds only if that row is rolled back.
    EXPECT_ANY_THROW(save(QStringLiteral("Half"), 5));
    EXPECT_EQ(before, Rows({"Product"}));
}

TEST_P(CropSetupRulesTest, DeletingATestRemovesItsListTogetherOrNotAtAll)
{
    Insert("Act", {{"ActivityID", 7}, {"Activity", "Soil"}, {"ActivityTypeID", 50}});
    Insert("Act", {{"ActivityID", 8}, {"Activity", "Leaf"}, {"ActivityTypeID", 50}});
    // Two activities with two list rows apiece give four, so deleting 7 must leave one activity
    // and two list rows.
    for (int activity : {7, 8})
        for (int entry : {1, 2})
            Insert("ActTestList", {{"ActivityID", activity}, {"TestMasterListID", entry}});
    Insert("AH", {{"ActivityID", 8}});

    const QStringList tables{"Act", "ActTestList"};
    QStringList before = Rows(tables);
    EXPECT_EQ(TTestDeleteResult::HasHistory, DeleteTest(*fDb, 8));
    EXPECT_EQ(before, Rows(tables));

    EXPECT_EQ(TTestDeleteResult::Deleted, DeleteTest(*fDb, 7));
    EXPECT_EQ(1, Count("Act"));
    EXPECT_EQ(2, Count("ActTestList"));

    // The test row goes last: a failure there leaves its list too.
    fDb->Execute(QStringLiteral("DELETE FROM \"AH\""));
    // With AH emptied, test 8 no longer stops at HasHistory and the delete goes on to its writes.
    // Only the list is compared, as Act is dropped next.
    before = Rows({"ActTestList"});
    fDb->DeleteTable(QStringLiteral("Act"));
    EXPECT_ANY_THROW(DeleteTest(*fDb, 8));
    EXPECT_EQ(before, Rows({"ActTestList"}));
}

QV_ON_EACH_ENGINE(CropSetupRulesTest);

} // namespace
