#pragma once

// The integrity checks as the shared dialogs reach them: through the container, whose
// registrations of the upgrade's library supply the tree of checks and the dialog that runs them.

#include "platform/ioc/IocContainer.h"

#include <memory>

class IIntegrityCheckTree;
class QWidget;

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

// Shows the integrity-check dialog modally over aOwner, over a fresh tree of checks.
class IIntegrityCheckRunner
{
public:
    virtual ~IIntegrityCheckRunner() = default;
    // With aForceExecute the checks run as soon as the dialog opens, none of them can be left
    // out and the run cannot be stopped. Answers the errors of the last run: 0 when the data
    // passed or nothing ran.
    virtual int Execute(QWidget* aOwner, bool aForceExecute) = 0;
};
