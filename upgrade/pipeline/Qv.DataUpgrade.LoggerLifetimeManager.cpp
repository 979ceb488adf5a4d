#include "upgrade/pipeline/Qv.DataUpgrade.LoggerLifetimeManager.h"

#include "core/signals/Qv.Service.SignalClient.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

TQvDataUpgradeLoggerLifetimeManager::~TQvDataUpgradeLoggerLifetimeManager() = default;

void TQvDataUpgradeLoggerLifetimeManager::DoAfterConstruction(const std::shared_ptr<void>& instance)
{
    TReleasableSingletonLifetime::DoAfterConstruction(instance);
    if (FSignalClient)
        return;
    FSignalClient = std::make_shared<TQvSignalClient>();
    using namespace QvUpgradeSignals;
    if (auto ended = FSignalClient->RegisterFor(
            {QString::fromLatin1(Complete), QString::fromLatin1(Cancelled),
             QString::fromLatin1(EndedWithError), QString::fromLatin1(DatasetClosed)}))
        ended->OnSignal([this] { Release(); });
}
