/*
 * Leads one backup or restore request through its questions and then runs the controller for it.
 * Execute settles the kind, runs the caller's check and, for a restore with a session open, asks
 * for consent to overwrite; a refusal at any of these steps ends it with false. The factory hands
 * out such controllers through the function it was given.
 */
#include "backup/ui/Suite.Backup.Controller.h"

#include "backup/Qv.Backup.ControllerSupport.h"
#include "core/log/Qv.MessageService.h"

TQvBackupRestoreController::TQvBackupRestoreController(std::shared_ptr<IBackupController> aBackup,
                                                       std::shared_ptr<IRestoreController> aRestore,
                                                       std::function<bool()> aSessionActive,
                                                       std::function<QString()> aDatasetName)
    : fBackup(std::move(aBackup))
    , fRestore(std::move(aRestore))
    , fSessionActive(std::move(aSessionActive))
    , fDatasetName(std::move(aDatasetName))
{}

bool TQvBackupRestoreController::Execute(TBackupRestore& aBackupRestoreType,
                                         const TBackupRestoreBeforeStart& aOnBeforeBackupRestore)
{
    // The choice goes into the caller's variable, so the caller can see it even when a later step
    // refuses.
    if (aBackupRestoreType == brUndefined && !AskBackupOrRestore(aBackupRestoreType))
        return false;
    // An empty callback counts as consent.
    if (aOnBeforeBackupRestore && !aOnBeforeBackupRestore(aBackupRestoreType))
        return false;
    switch (aBackupRestoreType) {
    case brBackup:
        return fBackup->Execute({});
    case brRestore:
        // The warning comes after the caller's check and is left out when no session is open.
        if (fSessionActive() && !ConfirmRestore())
            return false;
        return fRestore->Execute({});
    case brUndefined:
        break;
    }
    return false;
}

bool TQvBackupRestoreController::AskBackupOrRestore(TBackupRestore& aType) const
{
    const int answer = TQvMessageService::AskCommand(
        QStringLiteral("Quorvel Live Backup"), QStringLiteral("Backup or Restore?"),
        LearnMoreLink(LiveUserGuideUrl(QStringLiteral("#BackupAndRestore"))),
        {{QStringLiteral("Backup"),
          QStringLiteral("Make a backup copy of this set of books. Backup either to your local "
                         "computer, or to your Documents (H:) in Quorvel Live.")},
         {QStringLiteral("Restore"),
          QStringLiteral("Restore a set of books. Restore either from your local computer, or "
                         "from your Documents (H:) in Quorvel Live.")}},
        true, TQvMsgType::mtInformation);
    // Answers follow the order of the commands above: 0 is Backup and 1 is Restore. A negative
    // answer gives brUndefined and false, which ends Execute.
    aType = answer == 0 ? brBackup : answer == 1 ? brRestore : brUndefined;
    return answer >= 0;
}

bool TQvBackupRestoreController::ConfirmRestore() const
{
    const TQvRestoreType type = fRestore->RestoreType();
    // No warning for example data; the restore controller still runs and gives its own answer.
    if (type == rtExampleData)
        return true;
    // Only answer 0 lets the restore go on, so the consenting button must stay first in
    // RestoreOverwriteButtons.
    return TQvMessageService::AskCommand(
               type == rtLive ? QStringLiteral("Quorvel Live Restore")
                              : QStringLiteral("Quorvel Restore"),
               QStringLiteral("Data will be overwritten"),
               QStringLiteral("All data in the following set of books will be overwritten "
                              "(destroyed):\n\n\"%1\"")
                   .arg(fDatasetName()),
               RestoreOverwriteButtons(), false, TQvMsgType::mtWarning) == 0;
}

TQvBackupRestoreControllerFactory::TQvBackupRestoreControllerFactory(
    std::function<std::shared_ptr<IBackupRestoreController>()> aControllerFactory)
    : fControllerFactory(std::move(aControllerFactory))
{}

std::shared_ptr<IBackupRestoreController> TQvBackupRestoreControllerFactory::Controller()
{
    // Nothing is kept between calls: the function runs each time, and as registered it resolves
    // the controller from the container.
    return fControllerFactory();
}
