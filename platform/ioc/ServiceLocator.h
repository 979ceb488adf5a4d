#pragma once

// The process-wide container and the locator through which services are resolved by type
// where no constructor hands them over.

#include "platform/ioc/IocContainer.h"

// The container that the composition root fills and builds, created on first use.
TContainer& GlobalContainer();

// Drops the global container with every instance it holds and starts an empty one. For the end
// of the process and for tests that compose a container of their own; nothing may be resolving
// from the old container at the time.
void ResetGlobalContainer();

// Resolves from the global container.
class TServiceLocator
{
public:
    template <class TService> std::shared_ptr<TService> GetService() const
    {
        return GlobalContainer().Resolve<TService>();
    }
    template <class TService> std::shared_ptr<TService> GetService(const QString& name) const
    {
        return GlobalContainer().Resolve<TService>(name);
    }
    template <class TService> std::vector<std::shared_ptr<TService>> GetAllServices() const
    {
        return GlobalContainer().ResolveAll<TService>();
    }
    template <class TService> bool HasService() const
    {
        return GlobalContainer().HasService<TService>();
    }
    template <class TService> bool HasService(const QString& name) const
    {
        return GlobalContainer().HasService<TService>(name);
    }
};

const TServiceLocator& ServiceLocator();
