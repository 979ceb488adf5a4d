#pragma once

// The one guard for every multi-row change:
//     TDbTransaction t(db); ... t.Commit();
// Leaving the scope without Commit rolls back; the destructor never commits. Inside an
// enclosing transaction the guard works on a savepoint, so nested guards compose.

class TDbDatabase;

class TDbTransaction
{
public:
    explicit TDbTransaction(TDbDatabase& db);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    void Commit();

private:
    friend class TDbDatabase;
    // With snapshot, an outermost transaction on the server reads one snapshot throughout, so
    // that a write over a row another writer changed since fails with a serialization error
    // instead of overwriting it (TDbDatabase::RunInTransaction retries it).
    TDbTransaction(TDbDatabase& db, bool snapshot);

    TDbDatabase& FDb;
    bool FDone = false;
    int FDepth = 0;
};
