#pragma once

// Runs a stored routine of the open dataset (or of the given database) and hands its rows to a
// callback, valid only during the call. A call the authorisation refuses reads nothing.

#include "accounting/AAccountsDS.h"

void ReadRoutineRows(IUacAuthorisation& aAuth, TDbDatabase* aDatabase, const QString& aRoutine,
                     const QVariantList& aValues, const TOnRows& aCallback);
