/*
 * Ties one transaction level to a C++ scope: construction begins the level and notes its depth,
 * and destruction rolls it back only while it is unfinished and still the current depth.
 */
#include "platform/db/DbTransaction.h"

#include "platform/db/DbDatabase.h"

TDbTransaction::TDbTransaction(TDbDatabase& db)
    : TDbTransaction(db, false)
{}

TDbTransaction::TDbTransaction(TDbDatabase& db, bool snapshot)
    : FDb(db)
{
    FDb.BeginTransaction(snapshot);
    FDepth = FDb.FTransactionDepth;
}

TDbTransaction::~TDbTransaction()
{
    if (FDone || !FDb.Active() || FDb.FTransactionDepth != FDepth)
        return;
    try {
        FDb.Rollback();
    } catch (...) {
        // A destructor cannot report; the engine ends the transaction with the connection.
    }
}

void TDbTransaction::Commit()
{
    if (FDone)
        throw EDbError(QStringLiteral("Transaction already ended"), DbErrorCode::BadState);
    // Set before the call, so the destructor does nothing after a Commit that throws.
    FDone = true;
    FDb.Commit();
}
