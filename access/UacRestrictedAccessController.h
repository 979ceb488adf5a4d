#pragma once

// What the rest of the program asks before opening something that one program at a time may use
// on a shared server dataset: forms, forms per account, modules, module groups and module tasks.
// The semaphores themselves are the session's restricted access; on an embedded dataset, or on a
// server dataset held exclusively, everything is granted without asking it.

#include "core/base/PExceptX.h"
#include "core/base/QvModules.h"
#include "datasets/PAccessSemaphoreD.h"
#include "datasets/PTypesX.h"

#include <QVariant>

class TRestrictedAccess;

class TRestrictedAccessController
{
public:
    // A refusal hands back who holds the slot and since when.
    static bool FormAccessGranted(TFormType aFormType, QString& aUserName, TDateTime& aStartTime);
    static bool FormAccessGrantedForAccount(TFormType aFormType, int16_t aAccountID,
                                            QString& aUserName, TDateTime& aStartTime);
    static void FormAccessRelease(TFormType aFormType);
    static void FormAccessReleaseForAccount(TFormType aFormType, int16_t aAccountID);
    static bool ModuleAccessGranted(TQuorvelModules aModuleType, QString& aUserName,
                                    TDateTime& aStartTime);
    static void ModuleAccessRelease(TQuorvelModules aModuleType);
    static bool ModuleGroupAccessGranted(TQuorvelModules aModuleType, TSemaphoreGroup aGroup,
                                         QString& aUserName, TDateTime& aStartTime,
                                         uint32_t& aSemaphoreId);
    static bool ModuleTaskAccessGranted(TQuorvelModules aModuleType, const QVariant& aTask,
                                        QString& aUserName, TDateTime& aStartTime);
    // Release failures are shown to the user; the caller goes on.
    static void ModuleTaskAccessRelease(TQuorvelModules aModuleType, const QVariant& aTask);
    static bool SemaphoreIsSet(uint32_t aSemId);
    static void AccessRelease_ById(uint32_t aId);
    static void AccessRelease_All();

    // True on an embedded dataset, or on a server dataset held exclusively: nothing is restricted.
    static bool Unrestricted();

private:
    static TRestrictedAccess& Access(const QString& aMissingText);
    static void WarnIfAllModulesForced(TQuorvelModules aModuleType);
};
