#pragma once

// The container module of the map projects' upgrade: the settings-file and field services the
// layer code asks for, and the map services the upgrade resolves.

#include "core/app/Qv.Ioc.h"

class TDataUpgradeMappingRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// The theme creator the map projects' upgrade resolves by the name "CreateThemeFromLegacyProject",
// over the map services of the container.
void RegisterLegacyThemeCreator(TContainer& container);
