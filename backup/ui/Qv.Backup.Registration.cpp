/*
 * Fills the container with factories for the backup services and decides which backup and restore
 * controller the program gets. Load only records the bindings; their lambdas run when a service is
 * resolved, so example data and hosted mode are judged at that moment. Resolving
 * IBackupRestoreController resolves IBackupController and IRestoreController in turn, which leads
 * to the two Select functions. The desktop controllers reach the form's routines through the one
 * struct that DesktopBackupRoutines returns, and read it when they run.
 */
#include "backup/ui/Qv.Backup.Registration.h"

#include "backup/Qv.Backup.ExampleData.h"
#include "backup/Qv.Backup.ExampleDataRestoreController.h"
#include "backup/Qv.Backup.FilenameGenerator.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "backup/Qv.Backup.LiveBackupController.h"
#include "backup/Qv.Backup.LiveRestoreController.h"
#include "backup/Qv.Backup.RestorePoint.h"
#include "backup/ui/Qv.UI.Backup.Dialogs.h"
#include "backup/ui/Suite.Backup.Controller.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/options/QvProductNames.h"
#include "core/startup/AAppStartupServices.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "datasets/Qv.Session.h"

namespace {

// HasService comes first so that a container without IQuorvelLiveMode counts as not hosted and
// Resolve is not tried.
bool HostedMode(TContainer& aContainer)
{
    return aContainer.HasService<IQuorvelLiveMode>() &&
           aContainer.Resolve<IQuorvelLiveMode>()->GetIsLiveMode();
}

// Without a registered factory the services are still built, with a null pointer handed to their
// constructors.
std::shared_ptr<TMainDatabaseFactory> DatabaseFactory(TContainer& aContainer)
{
    return aContainer.HasService<TMainDatabaseFactory>()
               ? aContainer.Resolve<TMainDatabaseFactory>()
               : nullptr;
}

} // namespace

TQvDesktopBackupRoutines& DesktopBackupRoutines()
{
    // Built on the first call, so code in other files may set the routines during static
    // initialisation. Callers share this one object, and a change also reaches controllers made
    // earlier.
    static TQvDesktopBackupRoutines routines;
    return routines;
}

std::shared_ptr<IRestoreController> SelectRestoreController(TContainer& aContainer)
{
    // Example data is tested first and so wins over hosted mode: with both true, neither the
    // session access nor the hosted services are asked for.
    if (aContainer.Resolve<IExampleDataService>()->IsExampleData())
        return std::make_shared<TQvExampleDataRestoreController>();
    const TBackupSessionAccess session = ProgramSessionAccess();
    if (HostedMode(aContainer))
        return std::make_shared<TQvLiveRestoreController>(
            aContainer.Resolve<IRestore>(), aContainer.Resolve<IBackupVerify>(),
            aContainer.Resolve<IBackupRestorePoint>(), BackupWidgetDialogs(), session);
    return std::make_shared<TQvDesktopRestoreController>(
        [](const QString& aDestination) {
            // Looked up inside the lambda, so a routine set after the controller was made is still
            // found. The test for an empty function is needed because calling one throws
            // std::bad_function_call.
            const TRunDatasetRestore& run = DesktopBackupRoutines().RunDatasetRestore;
            return run && run(aDestination);
        },
        session.DataFolder);
}

std::shared_ptr<IBackupController> SelectBackupController(TContainer& aContainer)
{
    const TBackupSessionAccess session = ProgramSessionAccess();
    // Example data plays no part here, unlike in the choice of the restore controller.
    if (HostedMode(aContainer))
        return std::make_shared<TQvLiveBackupController>(
            aContainer.Resolve<IBackup>(), aContainer.Resolve<IBackupVerify>(),
            aContainer.Resolve<IBackupFilenameGenerator>(), aContainer.Resolve<IQvVersion>(),
            BackupWidgetDialogs(), session);
    return std::make_shared<TQvDesktopBackupController>(
        [](const QString& aDataFolder, const QString& aDescription, bool aAsk, bool aBudgets) {
            const TRunDatasetBackup& run = DesktopBackupRoutines().RunDatasetBackup;
            // With no routine set the answer is 0.
            return run ? run(aDataFolder, aDescription, aAsk, aBudgets) : 0;
        },
        session.DataFolder, session.NameLines);
}

void TQvBackupRegModule::Load(TContainer& container)
{
    container.RegisterType<IBackup, TQvBackupFlexCompress>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TQvBackupFlexCompress>(DatabaseFactory(c)); });
    container.RegisterType<IRestore, TQvRestoreFlexCompress>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TQvRestoreFlexCompress>(DatabaseFactory(c)); });
    container.RegisterType<IBackupVerify, TQvBackupVerifyFlexCompress>().AsTransient();
    container.RegisterType<IBackupFilenameGenerator, TQvBackupFilenameGen>().AsTransient();
    container.RegisterType<IBackupRestorePoint, TQvBackupRestorePoint>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TQvBackupRestorePoint>(DatabaseFactory(c)); });
    container.RegisterType<IExampleDataService, TQvExampleDataService>().AsTransient().DelegateTo(
        [] {
            return std::make_shared<TQvExampleDataService>(
                [] {
                    // Read each time the service asks for the folder, not when the service is
                    // made. No session, or one whose state is qvsUndefined, gives an empty path.
                    TQuorvelSession* session = QvSession();
                    return session && session->State() != qvsUndefined ? session->DataDir_Long()
                                                                       : QString();
                },
                ReadExampleDataWorkDir);
        });
    container.RegisterType<IBackupRestoreController, TQvBackupRestoreController>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            const TBackupSessionAccess session = ProgramSessionAccess();
            // The last lambda holds its own copy of the session access, because the local one is
            // gone when it runs. value(0) gives an empty name when there are no name lines, where
            // indexing would be out of range.
            return std::make_shared<TQvBackupRestoreController>(
                c.Resolve<IBackupController>(), c.Resolve<IRestoreController>(),
                [] { return QvSession() && QvSession()->State() == qvsActive; },
                [session] { return session.NameLines().value(0); });
        });
    container.RegisterType<IBackupRestoreControllerFactory, TQvBackupRestoreControllerFactory>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            // The factory keeps this pointer and resolves through it on each call, so the
            // container must outlive the factory.
            TContainer* owner = &c;
            return std::make_shared<TQvBackupRestoreControllerFactory>(
                [owner] { return owner->Resolve<IBackupRestoreController>(); });
        });
    // The interface is bound to itself because the concrete class is known only once the Select
    // function has run.
    container.RegisterType<IRestoreController, IRestoreController>().AsTransient().DelegateTo(
        [](TContainer& c) { return SelectRestoreController(c); });
    container.RegisterType<IBackupController, IBackupController>().AsTransient().DelegateTo(
        [](TContainer& c) { return SelectBackupController(c); });
}
