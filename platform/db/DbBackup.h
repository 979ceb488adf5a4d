#pragma once

// A server database copied whole with the server's own tools, and put back in place. The dump
// is pg_dump's archive; the load drops every object of the database's schemas and runs the
// archive back in the same server transaction, so the database is either the dump's again or
// unchanged. The tools log in with the connection's address and login, the keepalives of its
// lost-connection time-out, and the password in a file only the owner can read (never on a
// command line or in the environment).

#include <QString>

class TDbDatabase;

// Raises EDbError (DbErrorCode::NoTools) when pg_dump, pg_restore or psql cannot be run or is
// older than the server of db; nothing has been changed then.
void CheckServerTools(TDbDatabase& db);
// Writes the archive of db's database to file (replaced when it exists).
void DumpServerDatabase(TDbDatabase& db, const QString& file);
// Puts the archive of file back in place of everything db's database holds now. The tools are
// checked first; db must be outside a transaction.
void LoadServerDatabase(TDbDatabase& db, const QString& file);
