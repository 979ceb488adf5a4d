#pragma once

// The export program's composition root: its own registrations, then the registration modules
// of the service areas in their fixed order, then the container is built.

#include "core/app/Qv.Ioc.h"

#include <QString>
#include <vector>

struct TProgramModule
{
    QString Name;
    TRegistrationModuleRef Make;
};

// The program's registration modules in loading order.
const std::vector<TProgramModule>& ProgramModules();
// Hands ProgramModules to the module loader, once per process.
void RegisterProgramModules();

// Fills and builds the global container and points the system log at its writer. Called once,
// from the start-up object.
void RegisterAll();
