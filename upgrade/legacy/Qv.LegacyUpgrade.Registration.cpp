/*
 * Registers a factory that gives whoever resolves IQvLegacyUpgradeForm an object holding the
 * container. The services are resolved only in ShowModal, which packs them with the session's data
 * and startup flags into a setup, runs the window modally and returns its result.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Registration.h"

#include "core/crypto/MvCipherKeys.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "upgrade/legacy/Qv.UI.DataUpgradeLegacy.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

namespace {

QString SessionPredefDir()
{
    const TQuorvelSession* session = QvSession();
    // Without a session, or with one still undefined, the directory is an empty string.
    if (!session || session->State() == qvsUndefined)
        return {};
    return session->PredefDir();
}

// Makes the window with the running upgrade's services each time the runner shows it.
class TQvLegacyUpgradeFormShower : public IQvLegacyUpgradeForm
{
public:
    // Only a reference is kept, so the container must outlive this object.
    explicit TQvLegacyUpgradeFormShower(TContainer& aContainer)
        : FContainer(aContainer)
    {}

    int ShowModal(TMvDataBase& aDatabase) override
    {
        TQvLegacyUpgradeFormSetup setup;
        setup.Environment = FContainer.Resolve<IQvDataUpgradeEnvironment>();
        setup.Log = FContainer.Resolve<IQvDataUpgradeRunner>()->GetLogger();
        setup.LogFileName = FContainer.Resolve<IQvDataUpgradeLogging>()->GetLogFilename();
        setup.Notes = FContainer.Resolve<ICategorisedMessageLogger>();
        setup.UacSettings = TUacManagerSettings::FromKeys(*FContainer.Resolve<TMvCipherKeys>());
        setup.Force = QvStartupFlags().ForceUpgrade;
        setup.ForcePlus = QvStartupFlags().ForceUpgradePlus;
        // A function and not a date, so the identity is looked up at each call; without one the
        // result is a null QDate.
        setup.ArchiveDate = [] {
            const TDataIdentification* identity = QvDataID();
            return identity ? identity->ArchiveDate() : QDate();
        };
        setup.DataID = QvDataID();
        setup.PredefDir = SessionPredefDir();
        // With no session the log file name keeps its default.
        if (const TQuorvelSession* session = QvSession())
            setup.SessionLogFileName = session->LogFileName();
        setup.Sequence = LegacyUpgradeSequence();
        TfrmMvUpdate form(nullptr, aDatabase, std::move(setup));
        return form.exec();
    }

private:
    TContainer& FContainer;
};

} // namespace

void TQvLegacyUpgradeRegistrationModule::Load(TContainer& container)
{
    container.RegisterType<IQvLegacyUpgradeForm, TQvLegacyUpgradeFormShower>().DelegateTo(
        [](TContainer& c) { return std::make_shared<TQvLegacyUpgradeFormShower>(c); });
}
