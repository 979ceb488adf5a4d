#pragma once

// What the session keeps of the logged-in user's e-mail configuration. The mail subsystem stands
// above the session, so it registers the factory that makes the configuration.

#include <cstdint>
#include <memory>

class IQvSessionEmailConfig
{
public:
    virtual ~IQvSessionEmailConfig() = default;
    // The chosen e-mail method by its stored number (0: not yet chosen).
    virtual int32_t EmailMethodNumber() = 0;
};
using IQvSessionEmailConfigPtr = std::shared_ptr<IQvSessionEmailConfig>;

class IQvEmailConfigFactory
{
public:
    virtual ~IQvEmailConfigFactory() = default;
    // A new configuration, loaded for the logged-in user.
    virtual IQvSessionEmailConfigPtr NewEmailConfig() = 0;
};
