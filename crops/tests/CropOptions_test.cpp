// The cropping windows' splitter positions in the user's roaming options.

#include "core/options/QvOptionsRegModule.h"
#include "crops/seasons/CropOptionsP.h"
#include "platform/ioc/ServiceLocator.h"

#include <gtest/gtest.h>

namespace {

// Checks that splitter positions are loaded when a TCropOptions is constructed and written by
// SaveOptions, and that the shared instance is made on demand and freed on request. The options
// service comes from the global container, so SetUp has to load and build that before an options
// object is made. TearDown frees the shared instance while the container still exists, then resets
// the container.
class CropOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override
    {
        FreeCropOptions();
        ResetGlobalContainer();
    }
    // Reads a value straight from the service, past any TCropOptions. The default "none" tells a
    // value that was not stored from one stored as -1.
    static QString Stored(const char* aName)
    {
        QVariant value;
        ServiceLocator().GetService<IQvOptions>()->LoadSingle(
            QStringLiteral("Cropping"), TOptionType::otUserRoaming, QLatin1String(aName), value,
            TTypeInfo::Of(TTypeKind::String), QStringLiteral("none"));
        return value.toString();
    }
};

TEST_F(CropOptionsTest, NothingStoredReadsMinusOne)
{
    const TCropOptions options;
    EXPECT_EQ(options.MachinerySplitterHome(), -1);
    EXPECT_EQ(options.MainSplitterHome(), -1);
    EXPECT_EQ(options.InventorySplitterHome(), -1);
    EXPECT_EQ(Stored("ActivityMainSplitter"), "none") << "loading writes nothing";
}

TEST_F(CropOptionsTest, SavedPositionsReadBackAndTheOthersStayAsLoaded)
{
    {
        TCropOptions first;
        first.SetMachinerySplitterHome(180);
        first.SetInventorySplitterHome(240);
        first.SaveOptions();
    }
    TCropOptions main;
    // Both objects load 180 and 240 before either saves. The second then stores 90, but the later
    // save of the first writes all its positions and puts 240 back: the last save wins, also for
    // positions it did not change.
    TCropOptions inventory;
    inventory.SetInventorySplitterHome(90);
    inventory.SaveOptions();
    main.SetMainSplitterHome(320);
    main.SaveOptions();
    EXPECT_EQ(Stored("ActivityMainSplitter"), "320");
    EXPECT_EQ(Stored("MachineryMainSplitter"), "180");
    EXPECT_EQ(Stored("InventoryMainSplitter"), "240") << "the main window saves what it loaded";

    const TCropOptions again;
    EXPECT_EQ(again.MainSplitterHome(), 320);
    EXPECT_EQ(again.MachinerySplitterHome(), 180);
    EXPECT_EQ(again.InventorySplitterHome(), 240);
}

TEST_F(CropOptionsTest, TheProcessWideInstanceIsMadeOnceAndFreedAtShutdown)
{
    EXPECT_EQ(CropOptions(), nullptr);
    TCropOptions& options = EnsureCropOptions();
    // The addresses are compared, as two objects with equal positions would not do. The reference
    // must not be used after FreeCropOptions.
    EXPECT_EQ(&EnsureCropOptions(), &options);
    EXPECT_EQ(CropOptions(), &options);
    FreeCropOptions();
    EXPECT_EQ(CropOptions(), nullptr);
}

} // namespace
