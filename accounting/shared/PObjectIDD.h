#pragma once

// Stable IDs for named objects of a caller's object type (table ObjectID), on which access
// rights are granted per ID.

#include <QStringList>
#include <cstdint>

class IDataPermissionGrant;
class TDbDatabase;

// The bodies of the object-ID routines; registering again changes nothing.
void RegisterObjectIDRoutines();

// Without a database the open dataset's is used; without a grant the access control's.
// Stores the name and, for an access item of 0 or more, grants the current role the access
// types on the new ID. Answers the ID.
int32_t ObjectIDInsert(const QString& aObjectName, int32_t aObjectType, int32_t aAccessItemID,
                       int32_t aAccessTypes, TDbDatabase* aDatabase = nullptr,
                       IDataPermissionGrant* aGrant = nullptr);
// The name's ID; a missing name is stored when aInsert asks for it, else gives -1.
int32_t ObjectIDGetID(const QString& aObjectName, int32_t aObjectType, bool aInsert,
                      int32_t aAccessItemID, int32_t aAccessTypes, TDbDatabase* aDatabase = nullptr,
                      IDataPermissionGrant* aGrant = nullptr);
// Removes the IDs of the type whose names are not in the list; an empty list removes none.
void ObjectIDDeleteUnlisted(TDbDatabase& aDatabase, const QStringList& aNames, int32_t aObjectType);
