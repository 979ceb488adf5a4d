#pragma once

// A server whose processes stop answering while its machine still acknowledges every packet
// (a frozen server, a stuck virtual machine) keeps a statement waiting forever: TCP gives up
// only on a peer that stops acknowledging. So while a statement waits long for its answer, the
// server is asked on a fresh connection whether it is there; when that goes unanswered too, the
// statement's connection is shut down and the statement fails as a lost connection. A statement
// that runs long on a live server is left alone.

#include "platform/db/DbSession.h"

#include <QSqlDatabase>

class TDbDatabase;

class TDbServerWatch
{
public:
    // Watches the connection for the life of the object (the span of one statement); an
    // embedded database is not watched.
    explicit TDbServerWatch(const TDbDatabase& db);
    TDbServerWatch(const QSqlDatabase& connection, const TDbServerSettings& server);
    ~TDbServerWatch();
    TDbServerWatch(const TDbServerWatch&) = delete;
    TDbServerWatch& operator=(const TDbServerWatch&) = delete;

    // Whether the open connection to the server broke (closed, reset or given up).
    static bool ConnectionLost(const QSqlDatabase& connection);
    // Whether the server's transaction on the connection failed and takes no statement until
    // it is rolled back.
    static bool TransactionFailed(const QSqlDatabase& connection);

private:
    void Start(const QSqlDatabase& connection, const TDbServerSettings& server);

    quint64 FId = 0; // 0: nothing watched
};
