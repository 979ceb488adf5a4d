/*
 * Holds one process-wide container behind a lock and hands out a stateless locator that resolves
 * through it.
 */
#include "platform/ioc/ServiceLocator.h"

namespace {

struct TGlobal
{
    std::mutex Lock;
    std::unique_ptr<TContainer> Container;
};

TGlobal& Global()
{
    static TGlobal global;
    return global;
}

} // namespace

TContainer& GlobalContainer()
{
    auto& global = Global();
    std::lock_guard lock(global.Lock);
    // Also true after ResetGlobalContainer, which leaves the pointer empty, so the replacement
    // container is made on the next access.
    if (!global.Container)
        global.Container = std::make_unique<TContainer>();
    return *global.Container;
}

void ResetGlobalContainer()
{
    std::unique_ptr<TContainer> old;
    {
        auto& global = Global();
        std::lock_guard lock(global.Lock);
        old = std::move(global.Container);
    }
    // Instances are freed outside the lock: their destructors may reach the locator.
}

const TServiceLocator& ServiceLocator()
{
    static const TServiceLocator locator;
    return locator;
}
