#pragma once

// The server's own connection under an open server dataset, for what the Qt driver cannot send
// (statements it would prepare, streamed fetches). Raises the not-connected error without one.

#include <libpq-fe.h>

class TDbDatabase;

PGconn* ServerHandle(const TDbDatabase& db);
