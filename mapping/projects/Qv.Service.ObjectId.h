#pragma once

#include "mapping/projects/Qv.Service.ObjectId.Interfaces.h"

class TDbDatabase;

// The object ids of the dataset's ObjectID table.
class TObjectIdService : public IObjectIdService
{
public:
    // Without a database the open dataset's.
    explicit TObjectIdService(TDbDatabase* aDatabase = nullptr)
        : fDatabase(aDatabase)
    {}
    int32_t GetObjectId(const QString& aName, int32_t aObjectType, int32_t aInsert,
                        int32_t aAccessItemID, int32_t aAccessTypes) override;

private:
    TDbDatabase* fDatabase;
};
