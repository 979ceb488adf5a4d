/*
 * Fills the container with the bindings from style interfaces to classes, all transient. Point,
 * line and polygon styles are built by delegates that resolve an outline and a symbol and hand
 * them to the constructor; a label takes an outline only, and a style section takes one rule.
 * IQvSymbol is resolved by three delegates but not registered in this function, so the container
 * must know it by the time one of those styles is requested.
 */
#include "mapping/styles/Map.Style.Registration.h"

#include "mapping/styles/Map.Styles.h"
#include "mapping/styles/Map.Themes.h"
#include "platform/ioc/IocContainer.h"

void RegisterStyleServices(TContainer& aContainer)
{
    aContainer.RegisterType<IOutlineStyle, TOutlineStyle>().AsTransient();
    aContainer.RegisterType<IStyleRule, TStyleRule>().AsTransient();
    aContainer.RegisterType<IPointStyle, TPointStyle>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TPointStyle>(c.Resolve<IOutlineStyle>(), c.Resolve<IQvSymbol>());
    });
    aContainer.RegisterType<ILineStyle, TLineStyle>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TLineStyle>(c.Resolve<IOutlineStyle>(), c.Resolve<IQvSymbol>());
    });
    aContainer.RegisterType<IPolygonStyle, TPolygonStyle>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TPolygonStyle>(c.Resolve<IOutlineStyle>(),
                                                   c.Resolve<IQvSymbol>());
        });
    aContainer.RegisterType<ILabelStyle, TLabelStyle>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TLabelStyle>(c.Resolve<IOutlineStyle>()); });
    aContainer.RegisterType<IStyleSection, TStyleSection>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TStyleSection>(c.Resolve<IStyleRule>()); });
    aContainer.RegisterType<ITheme, TTheme>().AsTransient();
    aContainer.RegisterType<IThemeList, TThemeList>().AsTransient();
}
