#pragma once

// The container module of the data upgrade's services. The environment, the logging and the
// database provider live for one upgrade; everything else is made anew for each resolve.

#include "core/app/Qv.Ioc.h"

class TQvUpgradeDataRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// The snapshot service's registration, kept apart because the snapshot is its own unit.
void RegisterDataUpgradeSnapshot(TContainer& container);
