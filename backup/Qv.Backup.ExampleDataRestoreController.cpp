/*
 * Answers each restore request with a message and false; the caller's before-start check is not
 * called, since no restore will follow.
 */
#include "backup/Qv.Backup.ExampleDataRestoreController.h"

#include "core/log/Qv.MessageService.h"

bool TQvExampleDataRestoreController::Execute(const TBackupBeforeStart&)
{
    TQvMessageService::Show([](IQvMessageService& service) {
        service.ProductInfoMsgEx(QStringLiteral("Cannot restore into Example Data"),
                                 QStringLiteral("Restoring a backup is not available when using "
                                                "Example Data."));
    });
    return false;
}
