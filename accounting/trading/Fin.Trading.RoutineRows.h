#pragma once

// What the trading accounts' objects share in reading the ledger: a stored routine's rows, a
// single value of a statement, and a line in the session's log.

#include "accounting/AAccountsDS.h"

// Runs a stored routine of the open dataset (or of the given database) and hands its rows to a
// callback, valid only during the call. A call the authorisation refuses reads nothing.
void ReadRoutineRows(IUacAuthorisation& aAuth, TDbDatabase* aDatabase, const QString& aRoutine,
                     const QVariantList& aValues, const TOnRows& aCallback);

// The first column of the first row of the statement with its named values; null without a row.
QVariant Scalar(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aParams);

// A line in the open session's log; nothing without a session.
void LogToSession(const QString& aText);
