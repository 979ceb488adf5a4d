// The container module of the map projects' upgrade: what the layer code and the upgrade
// resolve, and that the layer code reaches the upgrade's own settings and field services.

#include "core/startup/QvDatabaseRegModule.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/Map.Common.ProjDirProviderI.h"
#include "mapping/projects/Map.StyleEquality.Interfaces.h"
#include "mapping/styles/Map.Style.DataSource.h"
#include "mapping/styles/Map.Style.Interfaces.h"
#include "mapping/themes/Map.Layers.Convert.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisLayer.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.DeleteUnusedFields.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyConfigFiles.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyThemes.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;

// Gives each test a freshly built global container with the upgrade module's registrations, since
// the code under test finds its services there and not through parameters.
class MappingRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The container is shared by the whole process, so what an earlier test registered is
        // dropped before the module loads.
        ResetGlobalContainer();
        TDataUpgradeMappingRegistrationModule().Load(GlobalContainer());
        // The theme tables' services open the dataset only when they are used.
        GlobalContainer().RegisterInstance(
            std::make_shared<TMainDatabaseFactory>([]() -> TMvDataBase* { return nullptr; }));
        // Build comes after the last registration and before the first Resolve in a test.
        GlobalContainer().Build();
    }
    // Leaves nothing behind for tests of other fixtures that run later in the same process.
    void TearDown() override { ResetGlobalContainer(); }
};

// Where the concrete class matters, the resolved interface is cast to it, and a wrong class gives
// a null pointer that fails the check. For the other services it is enough that something is
// resolved.
TEST_F(MappingRegistrationTest, TheUpgradesServicesAndTheMapServicesResolve)
{
    TContainer& c = GlobalContainer();
    EXPECT_TRUE(std::dynamic_pointer_cast<TCreateThemeFromLegacyProject>(
        c.Resolve<IUpgradeMappingProjectWithSettings>("CreateThemeFromLegacyProject")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TUpgradeLegacyConfigs>(
        c.Resolve<IUpgradeLegacyProjectConfigs>()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TDeleteUnusedLayerFields>(c.Resolve<IDeleteUnusedLayerFields>()));
    // A new one for every resolve.
    EXPECT_NE(c.Resolve<IDeleteUnusedLayerFields>(), c.Resolve<IDeleteUnusedLayerFields>());

    // Registered under a name, so the same name must be used to get the upgrade's own comparer.
    EXPECT_TRUE(c.Resolve<IStyleEqualityComparerFactory>("UpgradeEquality"));
    EXPECT_TRUE(c.Resolve<ILayerThemeUpdater>());
    EXPECT_TRUE(c.Resolve<ILegacyThemeMapper>());
    EXPECT_TRUE(c.Resolve<IMapViewerProvider>());
    EXPECT_TRUE(c.Resolve<IThemeService>());
    // The data sources are told apart by geometry name. They are only looked up, not resolved, as
    // the fixture's database factory gives no dataset.
    for (const char* name : {"Polygon", "Line", "Point"})
        EXPECT_TRUE(c.HasService<IThemeDataSource>(name)) << name;
    EXPECT_TRUE(c.Resolve<ITheme>());
    EXPECT_TRUE(c.Resolve<IStyleSection>());
    EXPECT_TRUE(c.Resolve<IStyleRule>());
    EXPECT_TRUE(c.Resolve<IPointStyle>());
    EXPECT_TRUE(c.Resolve<ILineStyle>());
    EXPECT_TRUE(c.Resolve<IPolygonStyle>());
    EXPECT_TRUE(c.Resolve<ILabelStyle>());
    EXPECT_TRUE(c.Resolve<IOutlineStyle>());
    EXPECT_TRUE(c.Resolve<IQvSymbol>());
    EXPECT_TRUE(c.Resolve<IMapProperties>());
    EXPECT_TRUE(c.Resolve<IProjDirProvider>());
}

// TLayerConvert is handed just a file name or a layer here, so what it does must come from the
// services in the container. The first half changes a settings file, the second the fields of a
// shapefile.
TEST_F(MappingRegistrationTest, TheLayerCodeUpgradesThroughTheModulesServices)
{
    const QString path = QvTest::TempPath("layers/paddocks.shp");
    // The settings file's name is derived from the layer's path. The write, the upgrade and the
    // read all take it from the same function, so they meet in one file.
    QvTest::WriteFile(TLayerConvert::LegacyConfigFileName(path),
                      "[TatukGIS Layer]\r\nMarker.Symbol=Circle.bmp\r\n");
    TLayerConvert::UpgradeLegacyConfigFile(TLayerConvert::LegacyConfigFileName(path));
    // Opened anew after the upgrade, so the check sees what was written to disk: Circle.bmp has
    // become LIBSVG:std:Circle01.
    const auto config = TGIS_Config::Open(TLayerConvert::LegacyConfigFileName(path));
    EXPECT_EQ(config->ReadString("TatukGIS Layer", "Marker.Symbol"), "LIBSVG:std:Circle01");

    // One point with two fields, of which SYMBOLCODE is the one to go. It holds a value, 3, which
    // does not keep it from being removed.
    WriteShapefile(path, TFixtureGeometry::Point,
                   {{"NAME", TFixtureFieldType::String, 10, 0},
                    {"SYMBOLCODE", TFixtureFieldType::Integer, 5, 0}},
                   {{{{{1, 1}}}, {"gate", 3}}}, 28356);
    TGIS_LayerSHP layer;
    layer.SetPath(path);
    layer.Open();
    TLayerConvert::RemoveUnusedFields(layer);
    // FindField gives -1 for a field that is not there.
    EXPECT_EQ(layer.FindField("SYMBOLCODE"), -1);
    // Shapes count from 1, so this is the only record. Its NAME must still read as "gate" once the
    // neighbouring field is gone.
    EXPECT_EQ(layer.GetShape(1)->GetField("NAME").toString(), "gate");
}

} // namespace
