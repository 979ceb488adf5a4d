/*
 * Registers the palette types as transient, so resolving one builds a new object; the two data
 * sources are made by delegates from other services of the container.
 */
#include "mapping/themes/Map.PaletteRegistration.h"

#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "mapping/themes/Map.PaletteDataSource.h"

TMappingPalettesRegModule::TMappingPalettesRegModule()
    : TMappingPalettesRegModule(
          [](TContainer& c) { return c.Resolve<IQvProgramDataStreamReader>(); })
{}

TMappingPalettesRegModule::TMappingPalettesRegModule(TReaderFactory aReader)
    : fReader(std::move(aReader))
{}

void TMappingPalettesRegModule::Load(TContainer& container)
{
    container.RegisterType<IPalette, TPalette>().AsTransient();
    container.RegisterType<IGradientPalette, TGradientPalette>().AsTransient();
    container.RegisterType<IPaletteList, TPaletteList>().AsTransient();
    container.RegisterType<IPaletteDatasource, TPaletteDataSource>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TPaletteDataSource>(*c.Resolve<TMainDatabaseFactory>());
        });
    // The delegate holds its own copy of fReader, so it does not depend on this module living on
    // after Load. The reader factory runs when a data source is built, not during registration.
    container.RegisterType<IStandardPaletteDS, TStandardPaletteDataSource>()
        .AsTransient()
        .DelegateTo([reader = fReader](TContainer& c) {
            return std::make_shared<TStandardPaletteDataSource>(reader(c),
                                                                c.Resolve<IPaletteDatasource>());
        });
}
