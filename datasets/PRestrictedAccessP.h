#pragma once

// The family's rules for work that only one program instance at a time may do on a shared
// dataset: restricted modules, whole forms, forms per account and module tasks, each guarded by
// an access semaphore. Every semaphore operation runs on the main thread, which owns the
// semaphore tables; a caller on another thread hands the work over and waits for it without
// holding any lock, so the main thread never waits for it in turn.

#include "core/base/QvModules.h"
#include "datasets/PAccessSemaphoreD.h"
#include "datasets/PTypesX.h"

#include <functional>
#include <memory>
#include <mutex>

class IQvOptionsCommandLine;

class TRestrictedAccess
{
public:
    TRestrictedAccess(TDbDatabase* aDatabase, uint32_t aUserID,
                      std::shared_ptr<IQvOptionsCommandLine> aOptions);
    // Every semaphore still held is dropped with the tables that hold it.
    ~TRestrictedAccess();
    TRestrictedAccess(const TRestrictedAccess&) = delete;
    TRestrictedAccess& operator=(const TRestrictedAccess&) = delete;

    // A refusal hands back the holder's name (in capitals) and start time; a grant, our own.
    bool FormAccessGranted(TFormType aFormType, QString& aUserName, TDateTime& aStartTime);
    void FormAccessRelease(TFormType aFormType);
    bool FormAccessGrantedForAccount(TFormType aFormType, int16_t aAccountID, QString& aUserName,
                                     TDateTime& aStartTime);
    void FormAccessReleaseForAccount(TFormType aFormType, int16_t aAccountID);
    bool ModuleAccessGranted(TQuorvelModules aModule, QString& aUserName, TDateTime& aStartTime);
    void ModuleAccessRelease(TQuorvelModules aModule);
    static bool IsRestrictedAccessModule(TQuorvelModules aModule);
    bool ModuleGroupAccessGranted(TQuorvelModules aModule, TSemaphoreGroup aGroup,
                                  QString& aUserName, TDateTime& aStartTime,
                                  uint32_t& aSemaphoreId);
    bool ModuleTaskAccessGranted(TQuorvelModules aModule, const QVariant& aTask, QString& aUserName,
                                 TDateTime& aStartTime, QString& aError);
    void ModuleTaskAccessRelease(TQuorvelModules aModule, const QVariant& aTask);
    void AccessRelease_ById(uint32_t aId);
    void AccessRelease_All();
    bool SemaphoreIsSet(uint32_t aId);

    static asTypes ModuleSemaphoreType(TQuorvelModules aModule);
    static asTypes FormSemaphoreType(TFormType aFormType);
    static bool IsRestrictedForm(TFormType aFormType);
    static bool IsRestrictedFormForAccount(TFormType aFormType);

private:
    bool TakeSemaphore(asTypes aType, const QVariant& aValue, TSemaphoreGroup aGroup,
                       QString& aUserName, TDateTime& aStartTime, uint32_t& aSemaphoreId);
    // Runs the work on the main thread and waits for it; its exception reaches the caller.
    void OnMainThread(const std::function<void()>& aWork);
    bool AllModulesMultiUser() const;

    std::unique_ptr<TAccessSemaphore> FAccessSemaphore;
    std::shared_ptr<IQvOptionsCommandLine> fQvOptions;
    // Held only while the semaphore work runs on the main thread, never while waiting for it.
    std::recursive_mutex fCritical;
};
