#include "accounting/shared/PPropertyP.h"
#include "core/base/MvExcept.h"
#include "core/base/RtlExcept.h"
#include "testing/QvTest.h"

namespace {

TProperty* NewProperty(int32_t aID, const QString& aName)
{
    auto* property = new TProperty;
    property->SetPropertyId(aID);
    property->SetPropertyName(aName);
    return property;
}

std::unique_ptr<TPaddock> Paddock(int32_t aID, int32_t aParent)
{
    auto paddock = std::make_unique<TPaddock>();
    paddock->PaddockId = aID;
    paddock->ParentPaddockId = aParent;
    paddock->PaddockName = QStringLiteral("Paddock %1").arg(aID);
    return paddock;
}

TEST(Property, ModuleFlagsAreBitsOfTheModulesAndLeaveTheOthersAlone)
{
    TProperty property;
    const auto real = std::dynamic_pointer_cast<TQvProperty>(property.RealObject());
    real->SetModules(0x0101); // bits of other modules
    property.SetPropertyVisible(PropertyAvailable(qvMapping) | PropertyAvailable(qvWeather));
    EXPECT_EQ(real->Modules(), 0x0101 | 0x0010 | 0x0020);
    property.SetPropertyVisible(PropertyAvailable(qvWeather));
    EXPECT_EQ(real->Modules(), 0x0101 | 0x0020);
    EXPECT_FALSE(property.Cropping());
    real->SetCroppingEnabled(true);
    real->SetLivestockEnabled(true);
    EXPECT_EQ(real->Modules(), 0x0101 | 0x0020 | 0x0040 | 0x0008);
    EXPECT_TRUE(property.Cropping());
    EXPECT_TRUE(property.Livestock());
    EXPECT_EQ(property.PropertyVisible(), PropertyAvailable(qvLivestock) |
                                              PropertyAvailable(qvCropping) |
                                              PropertyAvailable(qvWeather));

    TProperty copy;
    property.SetPropertyAbbrev("HF");
    property.SetDeleted(true);
    real->SetTotalArea(120);
    copy.Assign(property);
    EXPECT_EQ(copy.PropertyVisible(), property.PropertyVisible());
    EXPECT_EQ(copy.PropertyAbbrev(), "HF");
    EXPECT_FALSE(copy.Deleted());
    EXPECT_EQ(copy.RealObject()->TotalArea(), 0) << "the area is not copied";
}

TEST(Properties, TheFirstOfAnIDStaysAndADeletedOneIsOnlyHidden)
{
    TProperties properties;
    EXPECT_TRUE(properties.Add(NewProperty(7, "Home")));
    EXPECT_TRUE(properties.Add(NewProperty(3, "Hill")));
    std::unique_ptr<TProperty> second(NewProperty(7, "Second"));
    EXPECT_FALSE(properties.Add(second.get()));
    EXPECT_FALSE(properties.Add(nullptr));
    ASSERT_EQ(properties.Count(), 2);
    EXPECT_EQ(properties.getPropertyByIndex(0)->PropertyName(), "Hill");
    EXPECT_EQ(properties.GetProperty(7)->PropertyName(), "Home");

    properties.Delete(7);
    properties.Delete(99);
    EXPECT_TRUE(properties.Exists(7));
    EXPECT_EQ(properties.GetProperty(7), nullptr);
    EXPECT_EQ(properties.Count(), 2);
    EXPECT_THROW(properties.getPropertyByIndex(2), EMvException);
}

TEST(Paddocks, AChildAddedBeforeItsParentIsResolvedWhenAddedAgain)
{
    TPaddocks paddocks;
    auto child = Paddock(12, 10);
    EXPECT_EQ(paddocks.Add(child), 0);
    EXPECT_FALSE(paddocks.getPaddok(0)->Resolved);
    auto parent = Paddock(10, 0);
    EXPECT_EQ(paddocks.Add(parent), 1);
    EXPECT_TRUE(paddocks.getPaddok(1)->Resolved);

    auto again = Paddock(12, 10);
    again->PaddockName = "Other";
    EXPECT_EQ(paddocks.Add(again), 0);
    ASSERT_NE(again, nullptr) << "the caller keeps a paddock that was not taken";
    EXPECT_EQ(paddocks.Count(), 2);
    EXPECT_TRUE(paddocks.getPaddok(0)->Resolved);
    EXPECT_EQ(paddocks.getPaddok(0)->ParentIndex, 1);
    EXPECT_EQ(paddocks.getPaddok(0)->PaddockName, "Paddock 12");
    EXPECT_EQ(paddocks.getPaddok(-1), nullptr);
    EXPECT_THROW(paddocks.getPaddok(2), EListError);
}

TEST(Paddocks, DeletingAPaddockHidesItAndItsChildrenButNotItsGrandchildren)
{
    TPaddocks paddocks;
    for (const auto& [id, parent] : {std::pair{10, 0}, {11, 10}, {12, 11}, {20, 0}}) {
        auto paddock = Paddock(id, parent);
        paddocks.Add(paddock);
    }
    EXPECT_EQ(paddocks.Delete(10), 0);
    EXPECT_EQ(paddocks.Delete(99), -1);
    EXPECT_EQ(paddocks.FindIndexById(10), -1);
    EXPECT_EQ(paddocks.PaddockByPaddockId(11), nullptr);
    EXPECT_EQ(paddocks.FindIndexById(12), 2);
    EXPECT_EQ(paddocks.Count(), 4);
    EXPECT_EQ(PaddockNameOf(paddocks.PaddockByPaddockId(10)), "(unknown)");
    EXPECT_EQ(PaddockNameOf(paddocks.PaddockByPaddockId(20)), "Paddock 20");
}

TEST(Paddocks, AssignKeepsTheResolutionOnlyForTheSameParent)
{
    TPaddock target;
    target.ParentPaddockId = 10;
    target.ParentIndex = 4;
    target.Ownership = true;
    auto same = Paddock(12, 10);
    target.Assign(same.get());
    EXPECT_TRUE(target.Resolved);
    EXPECT_EQ(target.ParentIndex, 4);
    EXPECT_TRUE(target.Ownership) << "ownership is not copied";
    auto moved = Paddock(12, 20);
    target.Assign(moved.get());
    EXPECT_FALSE(target.Resolved);
    EXPECT_EQ(target.ParentIndex, -1);
    EXPECT_EQ(target.ParentPaddockId, 20);
    target.Assign(nullptr);
    EXPECT_EQ(target.ParentPaddockId, 20);
}

} // namespace
