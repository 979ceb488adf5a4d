#pragma once

// Registers the financial integrity checks and what they read: the views of the accounting
// tables on the integrity checks' connection.

#include "core/app/Qv.Ioc.h"

class TFinChecksRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
