#pragma once

// The integrity checks as the shared dialogs reach them: through the container, so that a
// program without the checks still offers their entries and says they are not there.

#include "platform/ioc/IocContainer.h"

#include <memory>

class IIntegrityCheckTree;

class IIntegrityCheckProvider
{
public:
    virtual ~IIntegrityCheckProvider() = default;
    virtual std::shared_ptr<IIntegrityCheckTree> GetChecks() = 0;
};

// The container's provider; none when the program has no integrity checks.
inline std::shared_ptr<IIntegrityCheckProvider>
ResolveIntegrityCheckProvider(TContainer& aContainer)
{
    if (!aContainer.HasService<IIntegrityCheckProvider>())
        return nullptr;
    return aContainer.Resolve<IIntegrityCheckProvider>();
}
