#pragma once

// Restoring a backup into a data folder belongs to the backup part of the family. The data folder
// page reaches it through the container, so that a program without it still offers the button
// and tells the user that it is not there.

#include "platform/ioc/IocContainer.h"

#include <QString>
#include <memory>

class IQvDatasetRestore
{
public:
    virtual ~IQvDatasetRestore() = default;
    // Restores a backup that the user chooses into aFolder; true when one was restored.
    virtual bool RunDatasetRestore(const QString& aFolder) = 0;
};

// The stand-in of a program without the backup part: says so and restores nothing.
class TQvDatasetRestoreUnavailable : public IQvDatasetRestore
{
public:
    bool RunDatasetRestore(const QString& aFolder) override;
};

// The container's restore; the stand-in when the container has none.
std::shared_ptr<IQvDatasetRestore> ResolveDatasetRestore(TContainer& aContainer);
