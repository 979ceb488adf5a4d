#pragma once

// The upgrade of data older than 9.5: shows the legacy upgrade window on a connection of the
// upgrade's own and reports whether the window ended with the data current.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

class IQvSignalClient;
class TMainDatabaseFactory;

class TQvDataUpgradeRunnerLegacy : public IQvDataUpgradeRunnerLegacy
{
public:
    // Without a window the upgrade of such data fails.
    TQvDataUpgradeRunnerLegacy(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               std::shared_ptr<IQvSignalClient> aSignalClient,
                               std::shared_ptr<TMainDatabaseFactory> aDatabases,
                               const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                               std::shared_ptr<IQvLegacyUpgradeForm> aForm);

    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<IQvSignalClient> FSignalClient;
    std::shared_ptr<TMainDatabaseFactory> FDatabases;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
    std::shared_ptr<IQvLegacyUpgradeForm> FForm;
};
