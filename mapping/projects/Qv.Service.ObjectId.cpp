/*
 * Passes each id lookup on to ObjectIDGetID with the held database, turning the integer insert
 * flag into a bool.
 */
#include "mapping/projects/Qv.Service.ObjectId.h"

#include "accounting/shared/PObjectIDD.h"

int32_t TObjectIdService::GetObjectId(const QString& aName, int32_t aObjectType, int32_t aInsert,
                                      int32_t aAccessItemID, int32_t aAccessTypes)
{
    return ObjectIDGetID(aName, aObjectType, aInsert != 0, aAccessItemID, aAccessTypes, fDatabase);
}
