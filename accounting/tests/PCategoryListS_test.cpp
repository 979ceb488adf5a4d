/*
 * Checks the factories that build categories from named columns, and the service that keeps
 * categories in memory and stores new ones through a stored routine. What one service adds, a
 * second one loads, which proves that the rows reached the dataset. User and system categories are
 * held in separate lists with their own indexes. A failed add must leave both the memory and the
 * tables as they were.
 */
#include "accounting/PCategoryListS.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/RtlExcept.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"

namespace {

// A column that is not given keeps its default, such as code 0 and type ctRevenue, and a value
// that cannot be converted throws.
TEST(CategoryValues, FactoriesFillOnlyTheColumnsTheyAreGiven)
{
    TCategoryFactory categories;
    const auto onlyID = categories.GetInstance({{"Category ID", 12}});
    EXPECT_EQ(onlyID->ID(), 12);
    EXPECT_EQ(onlyID->Code(), 0);
    EXPECT_EQ(onlyID->CatType(), ctRevenue);
    EXPECT_TRUE(onlyID->Name().isEmpty());
    // The group column is a bit mask in which each group's ordinal is its bit position.
    const auto grouped = categories.GetInstance(
        {{"Category Group", int((1u << cg1) | (1u << cgCapital))}, {"SubCategory Name", "Fuel"}});
    EXPECT_EQ(grouped->Group(), TGroupSet({cg1, cgCapital}));
    EXPECT_EQ(grouped->Name(), "Fuel");

    TSubCategoryFactory subs;
    const auto sub = subs.GetInstance({{"SubCategory Parent", 5}, {"GST Claimable", 50.0}});
    EXPECT_EQ(sub->CategoryID(), 5);
    EXPECT_EQ(sub->EnterpriseID(), 0);
    EXPECT_DOUBLE_EQ(sub->TaxClaimable(), 50);
    EXPECT_THROW(subs.GetInstance({{"GST Claimable", "half"}}), EConvertError);
}

class CategoryService : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip in the base SetUp returns only from that method, so it has to be tested here
        // before going on.
        if (IsSkipped())
            return;
        // Add runs the routine Fin_Cat_Insert, so routines and bodies must be registered before a
        // test uses the service.
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
    }

    std::shared_ptr<ICategory> Category(TCategoryCode aCode, const QString& aName)
    {
        auto category = std::make_shared<TCategoryInterfaced>();
        category->SetCode(aCode);
        category->SetName(aName);
        category->SetCatType(ctExpense);
        return category;
    }
};

TEST_P(CategoryService, UserAndSystemCategoriesAndTheirSubCategories)
{
    TCategoryListSvc service(fDb.get());
    service.Load();
    // Add returns the position in the list that the category joins. Code 200 is still a user
    // category and gets 0, and 201 is a system category and gets 0 in its own list. Codes 3 and 7
    // then follow as user entries 1 and 2.
    EXPECT_EQ(service.Add(Category(200, "Fuel"), 1), 0);
    EXPECT_EQ(service.Add(Category(201, "Fuel rebate"), 1), 0);
    EXPECT_EQ(service.Add(Category(3, "Seed"), 1), 1);
    EXPECT_EQ(service.Add(Category(7, "Wages"), 99), 2);
    EXPECT_EQ(service.CountSystem(), 1);
    EXPECT_EQ(service.CountUser(), 3);

    TCategoryListSvc loaded(fDb.get());
    loaded.Load();
    ASSERT_EQ(loaded.CountSystem(), 1);
    // Count covers the user categories alone: 3 here, beside one system category. After Load they
    // stand in code order, so code 200 has moved from first to last.
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.GetCategory(0)->Name(), "Fuel rebate");
    EXPECT_EQ(loaded.GetUserCategory(0)->Code(), 3);
    EXPECT_EQ(loaded.GetUserCategory(2)->Name(), "Fuel");
    EXPECT_EQ(loaded.GetUserCategory(0)->CatType(), ctExpense);
    EXPECT_THROW(loaded.GetUserCategory(3), EListError);

    const QList<TCategoryCode>& user = loaded.AvailableUserCategoryCodes();
    // 197 is the 200 user codes less 3, 7 and 200. The longer list below leaves out 201 but still
    // offers 3, which a user category holds.
    EXPECT_EQ(user.size(), 197);
    EXPECT_FALSE(user.contains(3));
    EXPECT_TRUE(user.contains(4));
    const QList<TCategoryCode>& all = loaded.AvailableCategoryCodes();
    EXPECT_EQ(all.size(), 998);
    EXPECT_FALSE(all.contains(1000));
    EXPECT_FALSE(all.contains(201));
    EXPECT_TRUE(all.contains(3));

    // The first sub-category row is the category's heading: it carries the category's name.
    PCategoryListP::TSubCategoryList* subs = loaded.GetSubCategory(7);
    ASSERT_NE(subs, nullptr);
    ASSERT_EQ(subs->size(), 1);
    EXPECT_EQ(subs->first()->Name(), "Wages");
    EXPECT_EQ(subs->first()->Code(), 1);
    EXPECT_EQ(subs->first()->TaxRateID(), 99);
    EXPECT_EQ(subs->GetByCode(TSubcategoryCode(1)), subs->first());
    // A second call hands back the same list, and a code without a category gives null.
    EXPECT_EQ(loaded.GetSubCategory(7), subs);
    EXPECT_EQ(loaded.GetSubCategory(8), nullptr);
}

TEST_P(CategoryService, AFailedAddChangesNeitherTheListsNorTheDataset)
{
    TCategoryListSvc service(fDb.get());
    service.Load();
    service.Add(Category(5, "Fuel"), 1);
    const QStringList categories = Rows("Category");
    const QStringList subs = Rows("CategSub");
    // The routine writes its category, then fails on the sub-category.
    auto& registry = TMvStoredRoutineRegistry::Instance();
    // The registry is one shared instance, so the real body is kept and put back before the
    // checks.
    const TMvRoutineBody body = registry.Find("Fin_Cat_Insert");
    registry.Register("Fin_Cat_Insert", [this](TMvRoutineCall&) {
        TDbTable t(fDb.get());
        t.SetTableName("Category");
        t.Open();
        t.Append();
        t.FieldByName("Category Code").SetAsInteger(6);
        t.Post();
        throw EQvException("sub-category refused");
    });
    EXPECT_THROW(service.Add(Category(6, "Seed"), 1), EQvException);
    registry.Register("Fin_Cat_Insert", body);
    EXPECT_EQ(service.Count(), 1);
    EXPECT_EQ(Rows("Category"), categories);
    EXPECT_EQ(Rows("CategSub"), subs);
}

QV_ON_EACH_ENGINE(CategoryService);

} // namespace
