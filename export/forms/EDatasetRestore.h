#pragma once

// Backing up the open dataset and restoring a backup into a data folder belong to the backup part
// of the family. The main window and the data folder page reach them through the container, so
// that a test or another program can put its own in their place.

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

class IQvDatasetBackup
{
public:
    virtual ~IQvDatasetBackup() = default;
    // Backs up the dataset of aFolder, described by aDescription; 0 when the integrity prompt
    // stopped it, else 1.
    virtual int RunDatasetBackup(const QString& aFolder, const QString& aDescription) = 0;
    // The same, asked for the off-site warehouse.
    virtual int RunDatasetWarehouseBackup(const QString& aFolder, const QString& aDescription)
    {
        return RunDatasetBackup(aFolder, aDescription);
    }
};

// Both through the backup and restore form.
class TQvDatasetRestoreForm : public IQvDatasetRestore
{
public:
    bool RunDatasetRestore(const QString& aFolder) override;
};
class TQvDatasetBackupForm : public IQvDatasetBackup
{
public:
    int RunDatasetBackup(const QString& aFolder, const QString& aDescription) override;
    int RunDatasetWarehouseBackup(const QString& aFolder, const QString& aDescription) override;
};

// The container's restore and backup; the form's when the container has none.
std::shared_ptr<IQvDatasetRestore> ResolveDatasetRestore(TContainer& aContainer);
std::shared_ptr<IQvDatasetBackup> ResolveDatasetBackup(TContainer& aContainer);
