#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"

#include "mapping/layers/Map.Registration.h"
#include "platform/ioc/IocContainer.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.DeleteUnusedFields.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyConfigFiles.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyThemes.h"

void RegisterLegacyThemeCreator(TContainer& container)
{
    container
        .RegisterType<IUpgradeMappingProjectWithSettings, TCreateThemeFromLegacyProject>(
            QStringLiteral("CreateThemeFromLegacyProject"))
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCreateThemeFromLegacyProject>(c.Resolve<ILegacyThemeMapper>(),
                                                                   c.Resolve<IThemeService>(),
                                                                   c.Resolve<IMapViewerProvider>());
        });
}

void TDataUpgradeMappingRegistrationModule::Load(TContainer& container)
{
    RegisterLegacyThemeCreator(container);
    RegisterMappingServices(container);
    container.RegisterType<IUpgradeLegacyProjectConfigs, TUpgradeLegacyConfigs>().AsTransient();
    container.RegisterType<IDeleteUnusedLayerFields, TDeleteUnusedLayerFields>().AsTransient();
}
