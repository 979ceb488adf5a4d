#pragma once

// Stable integer ids of named objects, on which access rights are granted per id.

#include <QString>

#include <cstdint>
#include <memory>

class IObjectIdService
{
public:
    virtual ~IObjectIdService() = default;
    // The id of the name among the objects of aObjectType; aInsert other than 0 stores a name
    // not yet known, granting the current role aAccessTypes on aAccessItemID when that is 0 or
    // more. -1 for a name that is not stored.
    virtual int32_t GetObjectId(const QString& aName, int32_t aObjectType, int32_t aInsert,
                                int32_t aAccessItemID, int32_t aAccessTypes) = 0;
};
