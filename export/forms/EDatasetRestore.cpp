/*
 * Connects the backup and restore interfaces to the global functions of the backup form, and picks
 * the implementation callers get: the container's registered service, else the form's.
 */
#include "export/forms/EDatasetRestore.h"

#include "backup/forms/PBackupH.h"

bool TQvDatasetRestoreForm::RunDatasetRestore(const QString& aFolder)
{
    // The leading :: is essential: without it the name would find this method itself and recurse
    // without end.
    return ::RunDatasetRestore(aFolder);
}

int TQvDatasetBackupForm::RunDatasetBackup(const QString& aFolder, const QString& aDescription)
{
    // The integrity check is offered first; budgets are not part of this program's books.
    return ::RunDatasetBackup(aFolder, aDescription, true, false);
}

// Overrides the interface's default, which would run an ordinary backup instead.
int TQvDatasetBackupForm::RunDatasetWarehouseBackup(const QString& aFolder,
                                                    const QString& aDescription)
{
    return ::RunDatasetWarehouseBackup(aFolder, aDescription, true, false);
}

namespace {

// IsBuilt is asked before the container is queried for the service. The fallback is a new object
// on each call, so TDefault must be default constructible and convert to TInterface.
template <class TInterface, class TDefault>
std::shared_ptr<TInterface> ResolveOr(TContainer& aContainer)
{
    if (aContainer.IsBuilt() && aContainer.HasService<TInterface>())
        return aContainer.Resolve<TInterface>();
    return std::make_shared<TDefault>();
}

} // namespace

std::shared_ptr<IQvDatasetRestore> ResolveDatasetRestore(TContainer& aContainer)
{
    return ResolveOr<IQvDatasetRestore, TQvDatasetRestoreForm>(aContainer);
}

std::shared_ptr<IQvDatasetBackup> ResolveDatasetBackup(TContainer& aContainer)
{
    return ResolveOr<IQvDatasetBackup, TQvDatasetBackupForm>(aContainer);
}
