#pragma once

// A long read of one statement from the server, on a connection of its own: the rows stream
// from a cursor in a read-only transaction that sees the dataset as it stood when the read
// began, fetched many at a time, the next fetch on its way while the caller reads the rows of
// the one before (a walk's rows come from the statement itself, one by one as the server sends
// them, the server held back while the caller is behind). The caller's own connection stays free
// for its look-ups and writes, which never land in the read's transaction, and the server holds no
// copy of the whole result.
//
// What the caller's connection has written and not yet committed is not seen by another
// connection: a read inside a transaction of the caller's stays on the caller's connection
// (Available).

#include "platform/db/DbDatabase.h"
#include "platform/db/DbRowReader.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

struct pg_conn;

// How the server plans a read: as it would plan the statement alone, read through a cursor a
// fetch at a time; or as a walk (WalkDbRows), which looks up the rows of each key it meets, and
// is read as one statement whose rows come one by one as the server makes them, so that the
// server may plan it in parallel (it never does so for a cursor).
enum class TDbReadPlan { Statement, KeyWalk };

class TDbSnapshotRows
{
public:
    // Whether a read of aDb can go through a connection of its own: on the server, outside a
    // transaction of aDb's.
    static bool Available(const TDbDatabase& aDb);

    // Opens the connection to aDb's dataset and declares the cursor of aSql with aValues bound
    // in order of its placeholders; the first fetch is on its way when this returns (a walk:
    // aSql itself is sent, and aFetchRows is not used). Raises the layer's error. With
    // aSnapshot (the server's name of a snapshot that another transaction exported and still
    // holds), the rows are read as that transaction sees the dataset.
    TDbSnapshotRows(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                    int aFetchRows, const QString& aSnapshot = QString(),
                    TDbReadPlan aPlan = TDbReadPlan::Statement);
    // Ends the transaction and closes the connection, however far the rows were read.
    ~TDbSnapshotRows();
    // As the end, earlier; then there are no more rows.
    void Close();
    TDbSnapshotRows(const TDbSnapshotRows&) = delete;
    TDbSnapshotRows& operator=(const TDbSnapshotRows&) = delete;

    // Moves to the first row, then to each next one; false past the last.
    bool Next();
    // The current row.
    const TDbRowReader& Row() const { return FReader; }
    // Statements sent to the server so far, the connection's opening left out.
    qint64 StatementsRun() const { return FStatements; }

private:
    // Begins the read's transaction on the connection.
    void Begin(TDbReadPlan aPlan);
    void Send();
    // Takes the fetch on its way as the current rows; false when it brought none.
    bool Receive();
    // Runs a statement without rows and waits for it.
    void Run(const QByteArray& aSql);
    // The next row of a statement read whole (KeyWalk); false past the last.
    bool NextStreamed();
    // Waits for the statement sent last, aFirst its first result when already taken, and
    // gives its last result; an error is raised.
    pg_result* Answer(const QString& aContext, pg_result* aFirst = nullptr);

    std::unique_ptr<TDbDatabase> FConnection;
    pg_conn* FServer = nullptr;
    QByteArray FFetch;
    int FFetchRows = 0;
    pg_result* FRows = nullptr;
    TDbServerRow FRow;
    TDbRowReader FReader{FRow};
    int FCount = 0;
    bool FPending = false;  // a fetch sent and not yet received
    bool FLast = false;     // the last fetch was received
    bool FBegun = false;    // the transaction is open
    bool FStreamed = false; // the statement is read whole, a row at a time, without a cursor
    QString FStatement;     // the statement read whole
    qint64 FStatements = 0;
};

// While one lives, the reads of this thread through a connection of their own (TDbSnapshotRows)
// take the connection the one before used on the same books instead of opening one each: a run
// of several long reads (the integrity checks) logs in once. Each read still has a transaction
// of its own, so it sees the books as they stand when it begins. The connection closes with it.
class TDbKeptReadConnection
{
public:
    TDbKeptReadConnection();
    ~TDbKeptReadConnection();
    TDbKeptReadConnection(const TDbKeptReadConnection&) = delete;
    TDbKeptReadConnection& operator=(const TDbKeptReadConnection&) = delete;

    // The connection kept for aDb's books on this thread (aKept), or a new one, open.
    static std::unique_ptr<TDbDatabase> Take(TDbDatabase& aDb, bool& aKept);
    // Keeps aConnection, idle, for the next read of this thread; closes it when none is kept.
    static void Give(std::unique_ptr<TDbDatabase> aConnection);

private:
    std::unique_ptr<TDbDatabase> FConnection;
    TDbKeptReadConnection* FOuter = nullptr;
};

// How WalkDbRows reads the server's rows: a long read streams through a TDbSnapshotRows, so
// that no more than a fetch of it is held; a short one is read whole on the caller's
// connection, where a connection of its own would cost more than its rows.
enum class TDbWalk { Streamed, Whole };

// Runs a read and hands each row over until aRow answers false. Embedded, the rows come
// straight from the engine's statement; on the server a streamed walk reads them through a
// TDbSnapshotRows where one is Available (the values as the server sends them), else whole on
// aDb. Raises the layer's error.
void WalkDbRows(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                const std::function<bool(const TDbRowReader&)>& aRow,
                TDbWalk aWalk = TDbWalk::Streamed);
