#pragma once

// The family's display names of its modules and the registry key paths under which each
// program version keeps its per-user state.

#include "core/base/QvModules.h"

#include <QString>
#include <functional>

enum TModuleNameAttr : unsigned { mnaSuiteName = 1, mnaShowBeta = 2 };
using TModuleNameAttrs = unsigned;

// The display name of a module as the table of module names gives it.
QString QuorvelModuleName(TQuorvelModules module);

class TQvProductNameProvider
{
public:
    using TActiveModule = std::function<TQuorvelModules()>;

    // The active module is asked on every call.
    explicit TQvProductNameProvider(TActiveModule activeModule);
    QString ActiveModuleName(TModuleNameAttrs aNameAttrs) const;

    // Where the program's active module comes from when no provider is given: this source when
    // one is set, else the container's active-module service, else the export program.
    static void SetActiveModuleSource(TActiveModule source);
    static TQuorvelModules DefaultActiveModule();

private:
    TActiveModule FActiveModule;
};

QString GetActiveModuleTitle();
QString GetSuiteName();
QString GetProgramBaseName();
QString GetProgramMajorVersionText();

QString GetRegistryRootKey();
QString GetProductRegistryKey();
QString GetBackupRegistryKey();
QString GetRestoreRegistryKey();
QString GetFormStatesRegistryKey();
QString GetWarehouseRegistryKey();
QString GetCroppingRegistryKey();
QString GetCroppingFormStatesRegistryKey();
QString GetCroppingGridsRegistryKey();
QString GetLivestockRegistryKey();
QString GetLivestockFormStatesRegistryKey();
QString GetLivestockGridsRegistryKey();
QString GetWeatherRegistryKey();
QString GetWeatherFormStatesRegistryKey();

// The machine-wide value "ExampleDataWorkDir" of the product key; empty when missing.
QString ReadExampleDataWorkDir();
// The file of the key-value store that stands for the machine's hive.
QString MachineRegistryFilePath();
