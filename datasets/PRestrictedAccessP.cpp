/*
 * Decides whether a form, a module or a task within a module may be opened now, by taking a
 * semaphore for it, and gives that semaphore back on release. A request first maps its form or
 * module to a semaphore type; one that is not restricted is granted at once, and its release does
 * nothing. The rest goes through TakeSemaphore, which also reports the user name and start time
 * found for the semaphore. Requests and releases reach the shared FAccessSemaphore through
 * OnMainThread, whichever thread asks. A release has to pass the same form or module, and the same
 * account or task, as the grant, or the id that a group grant hands out.
 */
#include "datasets/PRestrictedAccessP.h"

#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.h"
#include "core/options/QvOptionsCommandLine.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Budget and map are held task by task. Neither is listed in IsRestrictedAccessModule, so
// ModuleAccessGranted lets both open without taking a semaphore.
bool IsModuleWithRestrictedTasks(TQuorvelModules aModule)
{
    return aModule == TQuorvelModules::qmBudget || aModule == TQuorvelModules::qmMap;
}

// Shows an exception of a release that must not reach the caller.
void ShowException(const std::exception& aError)
{
    // The log is the fallback, written only when HandleException returns false.
    if (!TQvExceptionHandlers::HandleException(aError))
        TQvSystemLog::WriteLog(QString::fromUtf8(aError.what()), plError);
}

} // namespace

TRestrictedAccess::TRestrictedAccess(TDbDatabase* aDatabase, uint32_t aUserID,
                                     std::shared_ptr<IQvOptionsCommandLine> aOptions)
    : FAccessSemaphore(std::make_unique<TAccessSemaphore>(aDatabase, aUserID))
    , fQvOptions(std::move(aOptions))
{}

TRestrictedAccess::~TRestrictedAccess()
{
    try {
        FAccessSemaphore.reset();
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

asTypes TRestrictedAccess::ModuleSemaphoreType(TQuorvelModules aModule)
{
    switch (aModule) {
    case TQuorvelModules::qmNoModule:
        return asNone;
    case TQuorvelModules::qmFinancial:
        return asModuleFinancial;
    case TQuorvelModules::qmBudget:
        return asModuleBudget;
    case TQuorvelModules::qmLivestock:
    case TQuorvelModules::qmGrazing:
        // A request for grazing and one for livestock ask for the same pair, asModuleLivestock
        // with value 0.
        return asModuleLivestock;
    case TQuorvelModules::qmMap:
        return asModuleMapping;
    case TQuorvelModules::qmWeather:
        return asModuleWeather;
    case TQuorvelModules::qmCropping:
        return asModuleCropping;
    case TQuorvelModules::qmOstrel:
        return asModuleOstrel;
    case TQuorvelModules::qmPayroll:
        return asModulePayroll;
    }
    // The switch has no default, so this answers for a value outside the listed modules.
    return asNone;
}

// Doubles as the list of restricted forms: one that falls to the default has no semaphore and
// opens freely. A form to be held per account needs a case here and another in
// IsRestrictedFormForAccount.
asTypes TRestrictedAccess::FormSemaphoreType(TFormType aFormType)
{
    switch (aFormType) {
    case ftReconcile:
        return asTaskReconcile;
    case ftGSTReturn:
        return asTaskGSTReturn;
    case ftSupplierPayments:
        return asTaskAgedPaySuppliers;
    case ftOpenItemSupplierPayments:
        return asTaskPaySuppliers;
    case ftEFTPayments:
        return asTaskEFTPayment;
    case ftAgeTrading:
        return asTaskAgeTrading;
    case ftEFTNotification:
        return asTaskEFTNotification;
    case ftUAC:
        return asTaskUAC;
    case ftScheduleTransaction:
        return asTaskScheduleTransaction;
    case ftMessagesSetup:
        return asTaskMessagesSetup;
    case ftSetupInvoices:
        return asTaskSetupInvoices;
    case ftSetupStatements:
        return asTaskSetupStatements;
    case ftImportPayroll:
        return asTaskImportPayroll;
    case ftPrimaryBusiness:
        return asTaskPrimaryBusiness;
    case ftOINewMonth:
        return asTaskOINewMonth;
    case ftBankTransactions:
        return asTaskBankTransactions;
    case ftBankTransactionsExcluded:
        return asTaskBankTransactionsExcluded;
    case ftSetupBankFeeds:
        return asTaskSetupBankFeeds;
    case ftAdditionalBusiness:
        return asTaskAdditionalBusiness;
    default:
        return asNone;
    }
}

bool TRestrictedAccess::IsRestrictedFormForAccount(TFormType aFormType)
{
    switch (aFormType) {
    case ftReconcile:
    case ftSupplierPayments:
    case ftOpenItemSupplierPayments:
    case ftEFTPayments:
    case ftBankTransactions:
    case ftBankTransactionsExcluded:
        return true;
    default:
        return false;
    }
}

// The two kinds of form exclude each other. ftGSTReturn has a type and is not per account, so it
// is restricted here; ftReconcile has a type too but is held per account, so FormAccessGranted
// grants it without a semaphore and only FormAccessGrantedForAccount takes one.
bool TRestrictedAccess::IsRestrictedForm(TFormType aFormType)
{
    return FormSemaphoreType(aFormType) != asNone && !IsRestrictedFormForAccount(aFormType);
}

// Grazing works on the livestock data and is held under the livestock module's semaphore.
bool TRestrictedAccess::IsRestrictedAccessModule(TQuorvelModules aModule)
{
    return aModule == TQuorvelModules::qmLivestock || aModule == TQuorvelModules::qmGrazing ||
           aModule == TQuorvelModules::qmWeather || aModule == TQuorvelModules::qmCropping;
}

bool TRestrictedAccess::AllModulesMultiUser() const
{
    // Without options the answer is false, so the module restrictions stay in force.
    return fQvOptions && fQvOptions->GetAllModulesMultiUser();
}

// Runs aWork to its end before returning, so callers may capture locals by reference. An exception
// from aWork reaches the caller on either path.
void TRestrictedAccess::OnMainThread(const std::function<void()>& aWork)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The thread test has to come first: a blocking queued call made from the main thread to
    // itself would deadlock. With no application object there is no thread to hand over to, and
    // the mutex alone keeps callers apart.
    if (!app || QThread::currentThread() == app->thread()) {
        std::lock_guard<std::recursive_mutex> guard(fCritical);
        aWork();
        return;
    }
    // The worker waits for the main thread holding nothing, so a main-thread caller is never
    // kept waiting for it.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [this, &aWork, &failure] {
            std::lock_guard<std::recursive_mutex> guard(fCritical);
            try {
                aWork();
            } catch (...) {
                // An exception must not escape into the main thread's event loop, so it is carried
                // back and rethrown in the waiting worker.
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// The common path of the grants. aUserName and aStartTime are filled on a grant as well as on a
// refusal, so only the result tells the two apart.
bool TRestrictedAccess::TakeSemaphore(asTypes aType, const QVariant& aValue, TSemaphoreGroup aGroup,
                                      QString& aUserName, TDateTime& aStartTime,
                                      uint32_t& aSemaphoreId)
{
    bool granted = false;
    OnMainThread([&] {
        granted = FAccessSemaphore->SetSemaphore(aType, aValue, aSemaphoreId, aGroup);
        if (aType == asNone)
            return;
        // Read before the delete below, while the refused request's entry is still in place.
        FAccessSemaphore->GetSemaphoreUserAndTime(aType, aValue, aStartTime, aUserName, aGroup);
        // A refused request leaves nothing behind.
        if (!granted)
            FAccessSemaphore->DeleteSemaphore(aType, aValue, aGroup);
    });
    return granted;
}

// An unrestricted form returns true with aUserName and aStartTime left as the caller passed them.
bool TRestrictedAccess::FormAccessGranted(TFormType aFormType, QString& aUserName,
                                          TDateTime& aStartTime)
{
    if (!IsRestrictedForm(aFormType))
        return true;
    uint32_t id = 0;
    return TakeSemaphore(FormSemaphoreType(aFormType), QVariant::fromValue(uint8_t(0)), sgNone,
                         aUserName, aStartTime, id);
}

void TRestrictedAccess::FormAccessRelease(TFormType aFormType)
{
    if (!IsRestrictedForm(aFormType))
        return;
    OnMainThread([&] {
        // The fixed value 0 stands for the form as a whole and has to match the one
        // FormAccessGranted passed.
        FAccessSemaphore->ClearSemaphore(FormSemaphoreType(aFormType),
                                         QVariant::fromValue(uint8_t(0)));
    });
}

bool TRestrictedAccess::FormAccessGrantedForAccount(TFormType aFormType, int16_t aAccountID,
                                                    QString& aUserName, TDateTime& aStartTime)
{
    if (!IsRestrictedFormForAccount(aFormType))
        return true;
    uint32_t id = 0;
    // The account is the semaphore's value: reconciling accounts 12 and 15 asks for
    // asTaskReconcile with 12 and with 15, two separate requests.
    return TakeSemaphore(FormSemaphoreType(aFormType), QVariant::fromValue(aAccountID), sgNone,
                         aUserName, aStartTime, id);
}

void TRestrictedAccess::FormAccessReleaseForAccount(TFormType aFormType, int16_t aAccountID)
{
    if (!IsRestrictedFormForAccount(aFormType))
        return;
    try {
        OnMainThread([&] {
            FAccessSemaphore->ClearSemaphore(FormSemaphoreType(aFormType),
                                             QVariant::fromValue(aAccountID));
        });
    } catch (const std::exception& e) {
        // A failed release is shown and goes no further, whereas FormAccessRelease lets the
        // exception through to its caller.
        ShowException(e);
    }
}

bool TRestrictedAccess::ModuleAccessGranted(TQuorvelModules aModule, QString& aUserName,
                                            TDateTime& aStartTime)
{
    if (!IsRestrictedAccessModule(aModule) || AllModulesMultiUser())
        return true;
    uint32_t id = 0;
    return TakeSemaphore(ModuleSemaphoreType(aModule), QVariant::fromValue(uint8_t(0)), sgNone,
                         aUserName, aStartTime, id);
}

void TRestrictedAccess::ModuleAccessRelease(TQuorvelModules aModule)
{
    if (!IsRestrictedAccessModule(aModule) || AllModulesMultiUser())
        return;
    OnMainThread([&] {
        FAccessSemaphore->ClearSemaphore(ModuleSemaphoreType(aModule),
                                         QVariant::fromValue(uint8_t(0)));
    });
}

// Takes the module's semaphore for a group and passes its id out, for use with SemaphoreIsSet and
// AccessRelease_ById. The outputs are cleared first, so an unrestricted module returns true with
// id 0 and no user name.
bool TRestrictedAccess::ModuleGroupAccessGranted(TQuorvelModules aModule, TSemaphoreGroup aGroup,
                                                 QString& aUserName, TDateTime& aStartTime,
                                                 uint32_t& aSemaphoreId)
{
    aUserName.clear();
    aStartTime = TDateTime();
    aSemaphoreId = 0;
    if (!IsRestrictedAccessModule(aModule) || AllModulesMultiUser())
        return true;
    return TakeSemaphore(ModuleSemaphoreType(aModule), QVariant::fromValue(uint8_t(0)), aGroup,
                         aUserName, aStartTime, aSemaphoreId);
}

// False has two meanings here: after a refusal aError is empty and aUserName and aStartTime
// describe the semaphore, while after an exception aError carries its text. The multi-user option
// is not consulted, so tasks stay restricted under it.
bool TRestrictedAccess::ModuleTaskAccessGranted(TQuorvelModules aModule, const QVariant& aTask,
                                                QString& aUserName, TDateTime& aStartTime,
                                                QString& aError)
{
    aUserName.clear();
    aStartTime = TDateTime();
    aError.clear();
    if (!IsModuleWithRestrictedTasks(aModule))
        return true;
    try {
        uint32_t id = 0;
        return TakeSemaphore(ModuleSemaphoreType(aModule), aTask, sgNone, aUserName, aStartTime,
                             id);
    } catch (const std::exception& e) {
        ShowException(e);
        aError = QString::fromUtf8(e.what());
        return false;
    }
}

void TRestrictedAccess::ModuleTaskAccessRelease(TQuorvelModules aModule, const QVariant& aTask)
{
    if (!IsModuleWithRestrictedTasks(aModule))
        return;
    try {
        OnMainThread(
            [&] { FAccessSemaphore->ClearSemaphore(ModuleSemaphoreType(aModule), aTask); });
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TRestrictedAccess::AccessRelease_ById(uint32_t aId)
{
    try {
        OnMainThread([&] { FAccessSemaphore->ClearSemaphore(aId); });
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TRestrictedAccess::AccessRelease_All()
{
    try {
        OnMainThread([&] { FAccessSemaphore->ClearAllSemaphores(); });
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

// Unlike the releases above, lets an exception reach the caller, so a failed check is not mistaken
// for a semaphore that is not set.
bool TRestrictedAccess::SemaphoreIsSet(uint32_t aId)
{
    bool set = false;
    OnMainThread([&] { set = FAccessSemaphore->SemaphoreIsSet(aId); });
    return set;
}
