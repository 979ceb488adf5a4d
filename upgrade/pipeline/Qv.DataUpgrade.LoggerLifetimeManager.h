#pragma once

// The lifetime of the services that live for one upgrade: one instance from the first resolve
// until the upgrade ends (or the dataset closes); the next resolve then makes a new one.

#include "platform/ioc/IocContainer.h"

#include <memory>

class IQvSignalClient;

class TQvDataUpgradeLoggerLifetimeManager : public TReleasableSingletonLifetime
{
public:
    TQvDataUpgradeLoggerLifetimeManager() = default;
    ~TQvDataUpgradeLoggerLifetimeManager() override;
    TQvDataUpgradeLoggerLifetimeManager(const TQvDataUpgradeLoggerLifetimeManager&) = delete;
    TQvDataUpgradeLoggerLifetimeManager&
    operator=(const TQvDataUpgradeLoggerLifetimeManager&) = delete;

protected:
    // Starts listening for the signals that end an upgrade, once.
    void DoAfterConstruction(const std::shared_ptr<void>& instance) override;

private:
    std::shared_ptr<IQvSignalClient> FSignalClient;
};
