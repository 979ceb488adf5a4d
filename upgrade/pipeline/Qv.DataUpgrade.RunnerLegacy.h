#pragma once

// The upgrade of data older than 9.5. This build has no legacy upgrade form: such data gets a
// failed result, logged, so the upgrade puts the snapshot back and ends as cancelled.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

class IQvSignalClient;

class TQvDataUpgradeRunnerLegacy : public IQvDataUpgradeRunnerLegacy
{
public:
    TQvDataUpgradeRunnerLegacy(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               std::shared_ptr<IQvSignalClient> aSignalClient,
                               const std::shared_ptr<IQvDataUpgradeLogging>& aLogging);

    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<IQvSignalClient> FSignalClient;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
};
