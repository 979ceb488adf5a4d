#pragma once

// The folder behind an alias, or the server's name of a remote one.

#include "datasets/Qv.Dataset.ConnectionParams.h"

#include <QString>

class IQvDatasetAliasUtils
{
public:
    virtual ~IQvDatasetAliasUtils() = default;
    virtual QString GetAliasPath(const IQvDatasetConnectionParams& aParams) = 0;
};
