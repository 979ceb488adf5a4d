#pragma once

// Which module of the family is running, as the process-wide session records it.

#include "core/base/QvModules.h"

#include <functional>

class IQvActiveModuleProvider
{
public:
    virtual ~IQvActiveModuleProvider() = default;
    virtual TQuorvelModules ActiveModule() const = 0;
};

class TQvActiveModuleProvider : public IQvActiveModuleProvider
{
public:
    using TSessionModule = std::function<TQuorvelModules()>;

    // Reads the session's module on every call; without a session reader the answer is the
    // value for no module.
    explicit TQvActiveModuleProvider(TSessionModule sessionModule = nullptr);

    TQuorvelModules ActiveModule() const override;

private:
    TSessionModule FSessionModule;
};
