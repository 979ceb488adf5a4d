/*
 * Passes each request to the session reader and stores no answer, so a changed module shows at the
 * next call.
 */
#include "core/app/Qv.Service.ActiveModuleProvider.h"

TQvActiveModuleProvider::TQvActiveModuleProvider(TSessionModule sessionModule)
    : FSessionModule(std::move(sessionModule))
{}

TQuorvelModules TQvActiveModuleProvider::ActiveModule() const
{
    return FSessionModule ? FSessionModule() : TQuorvelModules::qmNoModule;
}
