#pragma once

// A server database copied whole with the server's own tools, and put back in place. The dump
// is pg_dump's archive; the load drops every object of the database's schemas and runs the
// archive back in the same server transaction, so the database is either the dump's again or
// unchanged. The tools log in with the connection's address and login, the keepalives of its
// lost-connection time-out, and the password in a file only the owner can read (never on a
// command line or in the environment), removed once the tool has read it. The tools run in a
// process group of their own and end with the program; a run that shows no sign of progress for
// the lost-connection time-out is ended, and a lock the tools wait for longer than the
// database's time-out fails with a clear message. On the main thread, events other than the
// user's are processed while the tools run.

#include <QString>

class TDbDatabase;

// Raises EDbError (DbErrorCode::NoTools) when pg_dump, pg_restore or psql cannot be run or is
// older than the server of db; nothing has been changed then.
void CheckServerTools(TDbDatabase& db);
// Writes the archive of db's database to file (replaced when it exists).
void DumpServerDatabase(TDbDatabase& db, const QString& file);
// Raises EDbError (DbErrorCode::Damaged) when the archive of file holds anything the program
// never makes: other kinds of object, routines other than its own, statements of other shapes,
// commands of the client tool. Nothing is run on the server. A dump that comes from outside (a
// backup) is checked so before it is loaded.
void CheckServerDump(TDbDatabase& db, const QString& file);
// Puts the archive of file back in place of everything db's database holds now. The tools are
// checked first; db must be outside a transaction.
void LoadServerDatabase(TDbDatabase& db, const QString& file);
