#pragma once

// The users of the dataset as rows of "User" with their role assignments.

#include "access/UacTypes.h"
#include "platform/db/DbDatabase.h"

#include <QVariantList>

// The signal under which a changed user is announced; the manager takes the change over.
inline const QString UacUserUpdatedSignal = QStringLiteral("v9UACUU");

// The users that match the condition (SQL over the user "u" with "?" for the values), one per
// user with all its roles, in user ID order. The condition is the caller's own text, never data.
std::vector<std::unique_ptr<TUser>> ReadUacUsers(TDbDatabase& aDB, const QString& aCondition,
                                                 const QVariantList& aValues);
// The one user that matches the condition; none, with aAmbiguous set, when more than one does.
std::unique_ptr<TUser> ReadOneUacUser(TDbDatabase& aDB, const QString& aCondition,
                                      const QVariantList& aValues, bool& aAmbiguous);
// The user whose user name or online-account e-mail is the text, letter case aside. One user's
// e-mail may be another's name: when the text names more than one user, none of them is meant,
// and the answer is none with aAmbiguous set.
std::unique_ptr<TUser> ReadUacUserByLoginName(TDbDatabase& aDB, const QString& aLoginName,
                                              bool& aAmbiguous);
