#pragma once

// Registers the integrity-check framework: the provider of the tree of checks, the error
// register, the error record and the database provider of the checks, which works on another
// alias when the checks are pointed at one.

#include "core/app/Qv.Ioc.h"

class TQvChecksRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
