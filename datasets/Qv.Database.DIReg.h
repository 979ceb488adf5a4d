#pragma once

// The dataset layer's services in the container: the session's state, activity log, logger,
// alias and country, hosted working, support mode and the connection objects.

#include "core/app/Qv.Ioc.h"

class TDbModRegistration : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
