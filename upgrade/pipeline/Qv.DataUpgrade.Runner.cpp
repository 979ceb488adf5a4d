#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"

#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.Interfaces.h"

TQvDataUpgradeRunner::TQvDataUpgradeRunner(const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                                           TQvDataUpgradeStepFactory aStepFactory,
                                           std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment)
    : FLogger(aLogging->GetLogger())
    , FStepFactory(std::move(aStepFactory))
    , FEnvironment(std::move(aEnvironment))
{}

bool TQvDataUpgradeRunner::IsStepApplicable(const TQvDataUpgradeRegisteredItem& aEntry) const
{
    const std::shared_ptr<IQvVersion> data = FEnvironment->GetDataVersion();
    if (aEntry.VersionFrom && data->LessThan(*aEntry.VersionFrom))
        return false;
    return !aEntry.TargetVersion || data->LessThan(*aEntry.TargetVersion);
}

void TQvDataUpgradeRunner::LogReport(const TQvDataUpgradeRegisteredItem& aEntry,
                                     const IQvDataUpgradeResult& aResult)
{
    for (int i = 0; i < aResult.GetUserMessageCount(); ++i)
        FLogger->Info(aEntry.Name + QStringLiteral(": ") + aResult.GetUserMessage(i));
    // A failed step's errors become the upgrade's error, which is logged where it is reported.
    if (aResult.GetSucceeded())
        for (int i = 0; i < aResult.GetErrorCount(); ++i)
            FLogger->Warn(aEntry.Name + QStringLiteral(": ") + aResult.GetError(i));
}

std::shared_ptr<IQvDataUpgradeResult>
TQvDataUpgradeRunner::Run(const TQvDataUpgradeRegisteredItem& aEntry)
{
    if (!IsStepApplicable(aEntry)) {
        FLogger->Info(aEntry.Name + QStringLiteral(" -- skipped; version not applicable"));
        return NewDataUpgradeResult(TQvDataUpgradeStatus::durNotApplicable);
    }
    FLogger->Info(aEntry.Name + QStringLiteral(" -- started"));
    std::shared_ptr<IQvDataUpgradeResult> result;
    try {
        std::shared_ptr<TQvDataUpgradeItem> step = FStepFactory(aEntry.Type);
        if (!step)
            throw EMvException(
                QStringLiteral("The upgrade step \"%1\" could not be made").arg(aEntry.Name));
        step->SetLogger(FLogger);
        result = step->DoUpgrade();
    } catch (...) {
        FLogger->Info(aEntry.Name + QStringLiteral(" -- finished"));
        throw;
    }
    FLogger->Info(aEntry.Name + QStringLiteral(" -- finished"));
    // A step that hands back nothing has not said it succeeded.
    if (!result)
        result = NewDataUpgradeResult(TQvDataUpgradeStatus::durNone);
    LogReport(aEntry, *result);
    return result;
}

std::shared_ptr<IQvDataUpgradeResult> TQvDataUpgradeRunner::RunStage(TQvDataUpgradeStage aStage)
{
    FLogger->Info(QStringLiteral("Starting upgrade stage: ") + DataUpgradeStageName(aStage));
    const auto stageResult = NewDataUpgradeResult();
    const std::vector<TQvDataUpgradeRegisteredItem>& entries =
        TQvDataUpgradeRegistry::ItemsForStage(aStage);
    if (entries.empty()) {
        stageResult->SetStatus(TQvDataUpgradeStatus::durNotApplicable);
    } else {
        for (const TQvDataUpgradeRegisteredItem& entry : entries) {
            std::shared_ptr<IQvDataUpgradeResult> result = Run(entry);
            if (!result->GetSucceeded())
                return result;
        }
        stageResult->SetStatus(TQvDataUpgradeStatus::durOk);
    }
    FLogger->Info(QStringLiteral("Finished upgrade stage: ") + DataUpgradeStageName(aStage));
    return stageResult;
}
