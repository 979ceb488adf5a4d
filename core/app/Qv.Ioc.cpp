#include "core/app/Qv.Ioc.h"

TRegistrationModule::~TRegistrationModule() = default;

void TRegistrationModuleList::Add(TRegistrationModuleRef module)
{
    FModules.push_back(std::move(module));
}

void TRegistrationModuleList::LoadAll(TContainer& container) const
{
    for (const auto& makeModule : FModules) {
        auto module = makeModule();
        module->Load(container);
    }
}

std::size_t TRegistrationModuleList::Count() const
{
    return FModules.size();
}

namespace {

// Filled at start-up on the main thread before anything loads, so it needs no lock; made on
// first use because registration may run from a static initialiser of any unit.
TRegistrationModuleList& ModuleList()
{
    static TRegistrationModuleList list;
    return list;
}

} // namespace

void TQvIoc::RegisterModule(TRegistrationModuleRef module)
{
    ModuleList().Add(std::move(module));
}

void TQvIoc::LoadModules(TContainer& container)
{
    ModuleList().LoadAll(container);
}

const TRegistrationModuleList& TQvIoc::Modules()
{
    return ModuleList();
}
