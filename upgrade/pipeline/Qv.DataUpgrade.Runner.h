#pragma once

// Runs the registered steps of one stage: those whose version bounds fit the dataset, in
// registration order, each logged, until the first that does not succeed.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"

#include <functional>
#include <memory>
#include <typeindex>

// Makes a fresh step of the given class, with the collaborators its maker resolves.
using TQvDataUpgradeStepFactory =
    std::function<std::shared_ptr<TQvDataUpgradeItem>(std::type_index)>;

class TQvDataUpgradeRunner : public IQvDataUpgradeRunner
{
public:
    TQvDataUpgradeRunner(const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                         TQvDataUpgradeStepFactory aStepFactory,
                         std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment);

    std::shared_ptr<IQvUpgradeLogger> GetLogger() override { return FLogger; }
    std::shared_ptr<IQvDataUpgradeResult> RunStage(TQvDataUpgradeStage aStage) override;

private:
    std::shared_ptr<IQvDataUpgradeResult> Run(const TQvDataUpgradeRegisteredItem& aEntry);
    bool IsStepApplicable(const TQvDataUpgradeRegisteredItem& aEntry) const;
    // What a step reports beside its status, which its result alone would not keep.
    void LogReport(const TQvDataUpgradeRegisteredItem& aEntry, const IQvDataUpgradeResult& aResult);

    std::shared_ptr<IQvUpgradeLogger> FLogger;
    TQvDataUpgradeStepFactory FStepFactory;
    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
};
