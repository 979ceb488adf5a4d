/*
 * Fills the container with the mapping, style and theme services. The registrations written out
 * here are transient, and most build their object in a factory that resolves what it needs from
 * the container. Those dependencies are therefore looked up when a service is resolved, not while
 * it is being registered.
 */
#include "mapping/layers/Map.Registration.h"

#include "datasets/Qv.Session.Services.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/Map.DataRegistration.h"
#include "mapping/styles/Map.Style.DataSource.h"
#include "mapping/styles/Map.Style.Registration.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/ioc/IocContainer.h"

namespace {

// The session log where one is registered; without it log lines are dropped.
std::shared_ptr<IQvSessionLogger> SessionLogger(TContainer& aContainer)
{
    // Asking first makes the logger optional: the theme services get a null pointer when none is
    // registered.
    return aContainer.HasService<IQvSessionLogger>() ? aContainer.Resolve<IQvSessionLogger>()
                                                     : nullptr;
}

template <class TDataSource> void RegisterThemeDataSource(TContainer& aContainer, TStyleType aType)
{
    // The style type's name is the registration key. It lets the polygon, line and point sources
    // share one interface, and a caller must resolve with the same name to get the matching one.
    aContainer.RegisterType<IThemeDataSource, TDataSource>(TStyleUtils::GetStyleTypeName(aType))
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TDataSource>(*c.Resolve<TMainDatabaseFactory>(),
                                                 SessionLogger(c));
        });
}

void RegisterThemeServices(TContainer& aContainer)
{
    RegisterThemeDataSource<TPolygonThemeDataSource>(aContainer, stPolygon);
    RegisterThemeDataSource<TLineThemeDataSource>(aContainer, stLine);
    RegisterThemeDataSource<TPointThemeDataSource>(aContainer, stPoint);
    aContainer.RegisterType<IMasterThemeDataSource, TMasterThemeDataSource>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TMasterThemeDataSource>(*c.Resolve<TMainDatabaseFactory>());
        });
    aContainer.RegisterType<IThemeService, TThemeService>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TThemeService>(SessionLogger(c)); });
    aContainer.RegisterType<ILayerThemeUpdater, TLayerThemeUpdater>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // The updater takes the theme service and the master data source through their
            // interfaces, so replacing either registration changes the updater as well.
            return std::make_shared<TLayerThemeUpdater>(c.Resolve<IThemeService>(),
                                                        c.Resolve<IMasterThemeDataSource>());
        });
    aContainer.RegisterType<ILegacyThemeMapper, TLegacyThemeMapper>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // The comparer factory is resolved by name, so a registration under exactly
            // "UpgradeEquality" has to exist by the time a legacy mapper is resolved.
            return std::make_shared<TLegacyThemeMapper>(
                c.Resolve<IThemeService>(),
                c.Resolve<IStyleEqualityComparerFactory>(QStringLiteral("UpgradeEquality")));
        });
}

} // namespace

void RegisterMappingServices(TContainer& aContainer)
{
    aContainer.RegisterType<IMapViewerProvider, TMapViewerProvider>().AsTransient();
    aContainer.RegisterType<IMapProperties, TMapProperties>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TMapProperties>(c.Resolve<IMapViewerProvider>());
        });
    RegisterMappingDataServices(aContainer);
    RegisterStyleServices(aContainer);
    RegisterThemeServices(aContainer);
}
