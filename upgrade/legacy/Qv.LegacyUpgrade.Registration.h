#pragma once

// The legacy upgrade window in the container, for the upgrade's legacy runner.

#include "core/app/Qv.Ioc.h"

class TQvLegacyUpgradeRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
