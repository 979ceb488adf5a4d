/*
 * Registers the factory of the upgrade window in the container and gives the opening session two
 * calls: one offers the upgrade, the other puts back an interrupted one.
 */
#include "upgrade/ui/Qv.DataUpgrade.UIRegistration.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/ui/Qv.UI.DataUpgrade.h"

void TDataUpgradeUIRegistrationModule::Load(TContainer& container)
{
    // The factory keeps this pointer, so the container must outlive it. The services are resolved
    // when a window is made, not here, so they may be registered later than this module.
    TContainer* services = &container;
    container.RegisterInstance(
        std::make_shared<TDataUpgradeDialogFactory>([services](QWidget* aOwner) {
            auto versionInfo = services->Resolve<IQvVersionInfo>();
            auto signalClient = services->Resolve<IQvSignalClient>();
            auto dataUpgrade = services->Resolve<IQvDataUpgrade>();
            auto logging = services->Resolve<IQvDataUpgradeLogging>();
            return new TfrmDataUpgrade(aOwner, std::move(versionInfo), std::move(signalClient),
                                       std::move(dataUpgrade), logging);
        }));
}

void PutBackInterruptedUpgrade(TContainer& aContainer)
{
    PutBackInterruptedUpgrade(aContainer.Resolve<IQvDataUpgradeEnvironment>(),
                              aContainer.Resolve<IQvDataUpgradeLogging>(), OpenDatasetLocation());
}

// The window deletes itself on closing, so after exec only its result may be used, not the form.
int OfferDataUpgrade(TContainer& aContainer, QWidget* aOwner)
{
    TfrmDataUpgrade* form = (*aContainer.Resolve<TDataUpgradeDialogFactory>())(aOwner);
    switch (form->exec()) {
    case TfrmDataUpgrade::drIntegrityCheck:
        return 1;
    case TfrmDataUpgrade::drSkipIntegrityCheck:
        return 2;
    // Failed, cancelled and any other result all count as not upgraded.
    default:
        return 0;
    }
}
