#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/signals/Qv.Service.SignalClient.h"

TQvDataUpgradeRunnerLegacy::TQvDataUpgradeRunnerLegacy(
    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
    std::shared_ptr<IQvSignalClient> aSignalClient,
    const std::shared_ptr<IQvDataUpgradeLogging>& aLogging)
    : FEnvironment(std::move(aEnvironment))
    , FSignalClient(std::move(aSignalClient))
    , FLogger(aLogging->GetLogger())
{}

std::shared_ptr<IQvDataUpgradeResult> TQvDataUpgradeRunnerLegacy::DoUpgrade()
{
    FSignalClient->SendSignalAsync(QString::fromLatin1(QvUpgradeSignals::LegacyStarted));
    FLogger->Info(QStringLiteral("Legacy data version ") +
                  FEnvironment->GetDataVersion()->ToDataVersionString() +
                  QStringLiteral(" detected. Starting legacy upgrade."));
    const auto result = NewDataUpgradeResult(TQvDataUpgradeStatus::durError);
    const QString unavailable = QStringLiteral(
        "The upgrade of data older than version 9.5 is not available in this build.");
    result->AddError(unavailable);
    FLogger->Error(unavailable);
    FLogger->Error(QStringLiteral("Legacy data upgrade failed."));
    FSignalClient->SendSignalAsync(QString::fromLatin1(QvUpgradeSignals::LegacyComplete));
    return result;
}
