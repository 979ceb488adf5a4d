#pragma once

// The module loader of the container: each service area contributes its registrations through
// a registration module, and the composition root has them all load before it builds.

#include "platform/ioc/IocContainer.h"

#include <functional>
#include <memory>
#include <vector>

class TRegistrationModule
{
public:
    virtual ~TRegistrationModule();
    // Registers the area's types. Resolves nothing: the container is built only after every
    // module has loaded, so a registration may rely on types of a later module.
    virtual void Load(TContainer& container) = 0;
};

// Makes a fresh module, standing for the module's class.
using TRegistrationModuleRef = std::function<std::unique_ptr<TRegistrationModule>()>;

// The ordered module classes. Keeps duplicates and never drops an entry.
class TRegistrationModuleList
{
public:
    void Add(TRegistrationModuleRef module);
    // Makes, loads and frees each module in list order; a failing Load ends the loading with
    // its exception once that module is freed.
    void LoadAll(TContainer& container) const;
    std::size_t Count() const;

private:
    std::vector<TRegistrationModuleRef> FModules;
};

class TQvIoc
{
public:
    static void RegisterModule(TRegistrationModuleRef module);

    template <class TModule> static void RegisterModule()
    {
        static_assert(std::is_base_of_v<TRegistrationModule, TModule>);
        RegisterModule([] { return std::unique_ptr<TRegistrationModule>(new TModule()); });
    }

    static void LoadModules(TContainer& container);

    // The process-wide list that RegisterModule fills.
    static const TRegistrationModuleList& Modules();
};
