/*
 * Holds the splitter positions in one shared object that loads itself when first needed and writes
 * back when SaveOptions is called.
 */
#include "crops/seasons/CropOptionsP.h"

#include "platform/ioc/ServiceLocator.h"

namespace {

std::unique_ptr<TCropOptions>& Instance()
{
    static std::unique_ptr<TCropOptions> instance;
    return instance;
}

} // namespace

TCropOptions::TCropOptions()
    : FQvOptions(ServiceLocator().GetService<IQvOptions>())
{
    LoadOptions();
}

void TCropOptions::LoadOptions()
{
    FQvOptions->LoadAll(*this, QString());
}

void TCropOptions::SaveOptions()
{
    FQvOptions->SaveAll(*this, QString());
}

std::vector<TOptionDescriptor> TCropOptions::OptionDescriptors()
{
    const TTypeInfo integer = TTypeInfo::Of(TTypeKind::Integer, QStringLiteral("Integer"));
    // Takes the member by reference, so the descriptor is made from the field itself; the default
    // text "-1" equals the fields' initial value.
    auto option = [&](const char* aName, int32_t& aMember) {
        return OptionField(OptionAttribute(QStringLiteral("Cropping"), TOptionType::otUserRoaming,
                                           QLatin1String(aName), QStringLiteral("-1")),
                           integer, aMember);
    };
    return {option("MachineryMainSplitter", FMachinerySplitterHome),
            option("ActivityMainSplitter", FMainSplitterHome),
            option("InventoryMainSplitter", FInventorySplitterHome)};
}

TCropOptions* CropOptions()
{
    return Instance().get();
}

TCropOptions& EnsureCropOptions()
{
    if (!Instance())
        Instance() = std::make_unique<TCropOptions>();
    return *Instance();
}

void FreeCropOptions()
{
    // Does not call SaveOptions, so changed positions have to be saved first; afterwards
    // CropOptions gives null until EnsureCropOptions builds a new object.
    Instance().reset();
}
