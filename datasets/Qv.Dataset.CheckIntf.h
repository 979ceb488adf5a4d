#pragma once

// Whether a folder holds a dataset, as the session asks it before opening a folder.

#include <QString>
#include <memory>

class IQvDatasetCheck
{
public:
    virtual ~IQvDatasetCheck() = default;
    // The folder is the location combined with the alias, or the location alone.
    virtual bool IsQuorvelDataset(const QString& aLocation, const QString& aAlias) = 0;
    // On success the folder's parent and its own name; both empty otherwise.
    virtual bool IsQuorvelDataset(const QString& aFolder, QString& aLocation, QString& aAlias) = 0;
};
using IQvDatasetCheckPtr = std::shared_ptr<IQvDatasetCheck>;
