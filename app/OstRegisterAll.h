#pragma once

// The export program's composition root: its own registrations, then the registration modules
// of the service areas in their fixed order, then the container is built.

#include "core/app/Qv.Ioc.h"

#include <QString>
#include <vector>

class TMvCipherKeys;

struct TProgramModule
{
    QString Name;
    TRegistrationModuleRef Make;
};

// The program's registration modules in loading order.
const std::vector<TProgramModule>& ProgramModules();
// Hands ProgramModules to the module loader, once per process.
void RegisterProgramModules();

// Installs the exception handlers, reads the keys file beside the program, fills and builds the
// global container, points the system log at its writer, declares the dataset's stored routines
// with the bodies the program runs and has the locale listen for the opening of a dataset.
// Installs the ledger's part of the session's open. Called once, from the start-up object.
void RegisterAll();

// Has the session's open make the access-control manager (logging the administrator in where the
// dataset has no security), the ledger data module, the category groups and the default notes of
// a new set of books, and its close free them.
void InstallLedgerOpenHooks(const TMvCipherKeys& keys);
