#pragma once

// Doubles of what the access control answers the shared records.

#include "accounting/shared/PSharedUacI.h"

#include <QStringList>

// Records each grant as "item/value/types".
class TGrantsRecorder : public IDataPermissionGrant
{
public:
    void AddPermissionToDataForCurrentRole(int32_t aAccessItemID, int32_t aDataValueID,
                                           int32_t aAccessTypes) override
    {
        Grants << QStringLiteral("%1/%2/%3").arg(aAccessItemID).arg(aDataValueID).arg(aAccessTypes);
    }
    QStringList Grants;
};
