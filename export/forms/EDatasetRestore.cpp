#include "export/forms/EDatasetRestore.h"

#include "ui/forms/MvMsgBox.h"

bool TQvDatasetRestoreUnavailable::RunDatasetRestore(const QString&)
{
    ErrorMsg(QStringLiteral("Restoring a backup is not available in this build."));
    return false;
}

std::shared_ptr<IQvDatasetRestore> ResolveDatasetRestore(TContainer& aContainer)
{
    if (aContainer.IsBuilt() && aContainer.HasService<IQvDatasetRestore>())
        return aContainer.Resolve<IQvDatasetRestore>();
    return std::make_shared<TQvDatasetRestoreUnavailable>();
}
