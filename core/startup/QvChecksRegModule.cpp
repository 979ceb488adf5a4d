#include "core/startup/QvChecksRegModule.h"

#include "database/access/ADatabaseProvider.h"

void TQvChecksRegModule::Load(TContainer& container)
{
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>();
}
