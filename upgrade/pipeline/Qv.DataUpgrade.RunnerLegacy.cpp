/*
 * Brackets a modal window with a started and a completion signal, and turns the window's answer
 * into an upgrade result. The caller learns of a missing or unsuccessful window from the status,
 * not from an exception.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

// aLogging is not kept, only asked for its logger here, so it must not be null.
TQvDataUpgradeRunnerLegacy::TQvDataUpgradeRunnerLegacy(
    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
    std::shared_ptr<IQvSignalClient> aSignalClient,
    std::shared_ptr<TMainDatabaseFactory> aDatabases,
    const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
    std::shared_ptr<IQvLegacyUpgradeForm> aForm)
    : FEnvironment(std::move(aEnvironment))
    , FSignalClient(std::move(aSignalClient))
    , FDatabases(std::move(aDatabases))
    , FLogger(aLogging->GetLogger())
    , FForm(std::move(aForm))
{}

std::shared_ptr<IQvDataUpgradeResult> TQvDataUpgradeRunnerLegacy::DoUpgrade()
{
    FSignalClient->SendSignalAsync(QString::fromLatin1(QvUpgradeSignals::LegacyStarted));
    // The ending signal goes out however the window ends.
    struct TComplete
    {
        IQvSignalClient& Signals;
        ~TComplete()
        {
            // Runs at scope exit, after the outcome is logged, and also while an exception from
            // ShowModal unwinds.
            Signals.SendSignalAsync(QString::fromLatin1(QvUpgradeSignals::LegacyComplete));
        }
    } complete{*FSignalClient};
    FLogger->Info(QStringLiteral("Legacy data version ") +
                  FEnvironment->GetDataVersion()->ToDataVersionString() +
                  QStringLiteral(" detected. Starting legacy upgrade."));
    // Starting from durError means only an answer of 1 yields success; an answer of 0 or 2 leaves
    // the error standing.
    auto result = NewDataUpgradeResult(TQvDataUpgradeStatus::durError);
    if (!FForm) {
        const QString missing = QStringLiteral("The legacy upgrade window is not registered.");
        result->AddError(missing);
        FLogger->Error(missing);
    } else if (FForm->ShowModal(StepDatabase(*FDatabases)) == 1)
        result->SetStatus(TQvDataUpgradeStatus::durOk);
    // A missing window logs two errors: its own and the general one below.
    if (result->GetStatus() == TQvDataUpgradeStatus::durOk)
        FLogger->Info(QStringLiteral("Legacy data upgrade successful."));
    else
        FLogger->Error(QStringLiteral("Legacy data upgrade failed."));
    return result;
}
