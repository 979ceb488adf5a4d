#pragma once

// The users of the dataset as rows of "User" with their role assignments.

#include "access/UacTypes.h"
#include "platform/db/DbDatabase.h"

#include <QVariantList>

// The users that match the condition (SQL over the user "u" with "?" for the values), one per
// user with all its roles, in user ID order. The condition is the caller's own text, never data.
std::vector<std::unique_ptr<TUser>> ReadUacUsers(TDbDatabase& aDB, const QString& aCondition,
                                                 const QVariantList& aValues);
// The users whose user name or online-account e-mail is the text, letter case aside.
std::vector<std::unique_ptr<TUser>> ReadUacUsersByLoginName(TDbDatabase& aDB,
                                                            const QString& aLoginName);
