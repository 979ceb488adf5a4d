/*
 * Passes requests for forms, modules, tasks and semaphores to the session's restricted access,
 * after first testing whether the dataset is restricted at all. The methods keep no state: the
 * communication layer and the session are looked up again on every call. When nothing is
 * restricted, grants answer true and releases do nothing, so callers can pair them without knowing
 * the kind of dataset. When restrictions apply but the session has no restricted access, a grant
 * throws, while some of the releases report the problem and return.
 */
#include "access/UacRestrictedAccessController.h"

#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvOptionsCommandLine.h"
#include "datasets/PRestrictedAccessP.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "datasets/qvCommsDM.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString NotAvailable = QStringLiteral("Restricted access control is not available.");

// Runs a release so that a std::exception doesn't reach the caller. The exception handler gets it
// first, and only what it declines is written to the log as an error. An exception of another type
// still passes through.
void Guarded(const std::function<void()>& aRelease)
{
    try {
        aRelease();
    } catch (const std::exception& e) {
        if (!TQvExceptionHandlers::HandleException(e))
            TQvSystemLog::WriteLog(QString::fromUtf8(e.what()), plError);
    }
}

} // namespace

bool TRestrictedAccessController::Unrestricted()
{
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    // The order matters: without a layer there is nothing to ask, and exclusivity is tested only
    // for a remote server. A remote server that isn't held exclusively is the one case that gives
    // false.
    return !layer || !layer->RemoteServer() || layer->Exclusive();
}

// A missing session and a session without restricted access end in the same exception, with the
// caller's text. The reference belongs to the session, so it is used at once and not kept.
TRestrictedAccess& TRestrictedAccessController::Access(const QString& aMissingText)
{
    TQuorvelSession* session = QvSession();
    TRestrictedAccess* access = session ? session->RestrictedAccess() : nullptr;
    if (!access)
        throw ERestrictedAccessControlNotInstantiated(aMissingText);
    return *access;
}

void TRestrictedAccessController::WarnIfAllModulesForced(TQuorvelModules aModuleType)
{
    // The checks run from the module to the container to the service: the locator is asked for the
    // options only once the container is built, and the options are read only if they are
    // registered. Early calls thus return quietly.
    if (!TRestrictedAccess::IsRestrictedAccessModule(aModuleType) || !GlobalContainer().IsBuilt() ||
        !ServiceLocator().HasService<IQvOptionsCommandLine>())
        return;
    if (!ServiceLocator().GetService<IQvOptionsCommandLine>()->GetAllModulesMultiUser())
        return;
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductTechnicalMsg(QStringLiteral("Multi-user access to all modules is currently "
                                             "forced.\r\nThis is STRICTLY for development "
                                             "purposes only."),
                              QString(), QString(), QString(), TQvMsgType::mtInformation);
    });
}

bool TRestrictedAccessController::FormAccessGranted(TFormType aFormType, QString& aUserName,
                                                    TDateTime& aStartTime)
{
    // On this path the user name and start time are left as the caller passed them; they tell
    // something only after a refusal.
    if (Unrestricted())
        return true;
    return Access(NotAvailable).FormAccessGranted(aFormType, aUserName, aStartTime);
}

bool TRestrictedAccessController::FormAccessGrantedForAccount(TFormType aFormType,
                                                              int16_t aAccountID,
                                                              QString& aUserName,
                                                              TDateTime& aStartTime)
{
    if (Unrestricted())
        return true;
    return Access(NotAvailable)
        .FormAccessGrantedForAccount(aFormType, aAccountID, aUserName, aStartTime);
}

void TRestrictedAccessController::FormAccessRelease(TFormType aFormType)
{
    // Unlike the task release and the releases by id, this one isn't guarded: a failure reaches
    // the caller as an exception. The account and module releases behave the same way.
    if (!Unrestricted())
        Access(NotAvailable).FormAccessRelease(aFormType);
}

void TRestrictedAccessController::FormAccessReleaseForAccount(TFormType aFormType,
                                                              int16_t aAccountID)
{
    if (!Unrestricted())
        Access(NotAvailable).FormAccessReleaseForAccount(aFormType, aAccountID);
}

bool TRestrictedAccessController::ModuleAccessGranted(TQuorvelModules aModuleType,
                                                      QString& aUserName, TDateTime& aStartTime)
{
    if (Unrestricted())
        return true;
    // The restricted access is fetched before the warning, so that a missing one throws without
    // first showing a message about forced modules.
    TRestrictedAccess& access = Access(NotAvailable);
    WarnIfAllModulesForced(aModuleType);
    return access.ModuleAccessGranted(aModuleType, aUserName, aStartTime);
}

void TRestrictedAccessController::ModuleAccessRelease(TQuorvelModules aModuleType)
{
    if (!Unrestricted())
        Access(NotAvailable).ModuleAccessRelease(aModuleType);
}

bool TRestrictedAccessController::ModuleGroupAccessGranted(TQuorvelModules aModuleType,
                                                           TSemaphoreGroup aGroup,
                                                           QString& aUserName,
                                                           TDateTime& aStartTime,
                                                           uint32_t& aSemaphoreId)
{
    if (Unrestricted())
        return true;
    TRestrictedAccess& access = Access(NotAvailable);
    WarnIfAllModulesForced(aModuleType);
    // Emptied so that a name left over from an earlier request can't be taken for the holder of
    // this group.
    aUserName.clear();
    return access.ModuleGroupAccessGranted(aModuleType, aGroup, aUserName, aStartTime,
                                           aSemaphoreId);
}

bool TRestrictedAccessController::ModuleTaskAccessGranted(TQuorvelModules aModuleType,
                                                          const QVariant& aTask, QString& aUserName,
                                                          TDateTime& aStartTime)
{
    if (Unrestricted())
        return true;
    // Receives the error text of the call, which is dropped here; the caller learns only whether
    // access was granted.
    QString error;
    return Access(NotAvailable)
        .ModuleTaskAccessGranted(aModuleType, QVariant(aTask), aUserName, aStartTime, error);
}

void TRestrictedAccessController::ModuleTaskAccessRelease(TQuorvelModules aModuleType,
                                                          const QVariant& aTask)
{
    if (Unrestricted())
        return;
    // The lookup is inside the guard too, so a session without restricted access is reported like
    // any other failed release.
    Guarded([&] { Access(NotAvailable).ModuleTaskAccessRelease(aModuleType, aTask); });
}

bool TRestrictedAccessController::SemaphoreIsSet(uint32_t aSemId)
{
    // With nothing restricted no semaphore is consulted, so any id counts as not set.
    if (Unrestricted())
        return false;
    return Access(QStringLiteral("Restriced access control is not available."))
        .SemaphoreIsSet(aSemId);
}

void TRestrictedAccessController::AccessRelease_ById(uint32_t aId)
{
    if (Unrestricted())
        return;
    Guarded([&] { Access(NotAvailable).AccessRelease_ById(aId); });
}

void TRestrictedAccessController::AccessRelease_All()
{
    if (Unrestricted())
        return;
    Guarded([&] { Access(NotAvailable).AccessRelease_All(); });
}
